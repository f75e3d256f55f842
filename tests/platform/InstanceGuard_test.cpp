#include "platform/InstanceGuard.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A second process that takes the guard and keeps it until killed; "held" or "refused".
class Holder {
public:
    explicit Holder(const QString& folder) {
        process_.start(QStringLiteral(VELTORIN_GUARD_HOLDER_EXE), {QStringLiteral("Prog"), folder});
    }
    ~Holder() {
        process_.kill();
        process_.waitForFinished();
    }
    QByteArray answer() {
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        return process_.readLine().trimmed();
    }
    // Killed without a chance to clean up (SIGKILL on POSIX, TerminateProcess on Windows).
    bool kill() {
        process_.kill();
        return process_.waitForFinished(30000) && process_.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess process_;
};

}  // namespace

TEST(InstanceGuard, SecondGuardOfTheSameNameFindsTheFirst) {
    support::TempFolder dir;
    auto first = std::make_unique<platform::InstanceGuard>("Prog", dir.path());
    EXPECT_FALSE(first->anotherInstanceRunning());
    {
        // Within one process QLockFile also refuses a second holder.
        platform::InstanceGuard second("Prog", dir.path());
        EXPECT_TRUE(second.anotherInstanceRunning());
    }
    Holder other(dir.path());
    EXPECT_EQ(other.answer(), "refused");
    first.reset();
    platform::InstanceGuard third("Prog", dir.path());
    EXPECT_FALSE(third.anotherInstanceRunning());
}

// A program killed outright leaves its lock file behind; the next start goes through all the same,
// and holds the guard against the one after it.
TEST(InstanceGuard, LockOfAKilledProgramLetsTheNextStartThrough) {
    support::TempFolder dir;
    {
        Holder killed(dir.path());
        ASSERT_EQ(killed.answer(), "held");
        EXPECT_TRUE(platform::InstanceGuard("Prog", dir.path()).anotherInstanceRunning());
        ASSERT_TRUE(killed.kill());
    }
    EXPECT_TRUE(QFile::exists(dir.path("Prog.instance.lock"))) << "the killed program left no lock";
    platform::InstanceGuard next("Prog", dir.path());
    EXPECT_FALSE(next.anotherInstanceRunning());
    Holder after(dir.path());
    EXPECT_EQ(after.answer(), "refused");
}
