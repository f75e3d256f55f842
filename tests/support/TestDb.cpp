#include "support/TestDb.h"

#include "BuiltIn.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <mysql.h>

#ifndef Q_OS_WIN
#include <csignal>
#endif

namespace support {

QString TestDb::licenseHost() { return QString::fromLatin1(builtin::kLicenseHost); }
QString TestDb::inhouseHost() { return QString::fromLatin1(builtin::kInhouseHost); }
QString TestDb::rootPassword() { return QStringLiteral(VELTORIN_TEST_ROOT_PASSWORD); }

TestDb::TestDb(const QString& host) {
    mysql_ = mysql_init(nullptr);
    mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray h = host.toLatin1();
    if (!mysql_real_connect(mysql_, h.constData(), "root", VELTORIN_TEST_ROOT_PASSWORD, nullptr, 3306,
                            nullptr, 0)) {
        ADD_FAILURE() << "cannot reach the test MariaDB at " << h.constData() << ": " << mysql_error(mysql_);
    }
}

TestDb::~TestDb() {
    if (mysql_)
        mysql_close(mysql_);
}

void TestDb::exec(const QString& sql) {
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0) {
        ADD_FAILURE() << "SQL failed: " << mysql_error(mysql_) << "\n" << q.constData();
        return;
    }
    if (MYSQL_RES* r = mysql_store_result(mysql_))
        mysql_free_result(r);
}

std::vector<QStringList> TestDb::rows(const QString& sql) {
    std::vector<QStringList> out;
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0) {
        ADD_FAILURE() << "SQL failed: " << mysql_error(mysql_) << "\n" << q.constData();
        return out;
    }
    MYSQL_RES* r = mysql_store_result(mysql_);
    if (!r)
        return out;
    const unsigned n = mysql_num_fields(r);
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        unsigned long* len = mysql_fetch_lengths(r);
        QStringList l;
        for (unsigned i = 0; i < n; ++i)
            l.append(row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(len[i]))
                            : QStringLiteral("<NULL>"));
        out.push_back(l);
    }
    mysql_free_result(r);
    return out;
}

QString TestDb::scalar(const QString& sql) {
    const auto r = rows(sql);
    return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
}

void TestDb::resetAll() {
    for (const char* t : {"qv_inhouse.config", "qv_inhouse.user_mac", "qv_inhouse.user", "app_admin.app_priv",
                          "app_admin.app_user", "app_admin.app"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

namespace {

QString mariadbCtl() { return QStringLiteral(VELTORIN_SOURCE_DIR "/scripts/lib/mariadb-ctl"); }

bool runCtl(const QStringList& arguments) {
    QProcess ctl;
    ctl.setProcessChannelMode(QProcess::MergedChannels);
    ctl.start(mariadbCtl(), arguments);
    const bool ok =
        ctl.waitForFinished(180000) && ctl.exitStatus() == QProcess::NormalExit && ctl.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << "mariadb-ctl " << arguments.join(QLatin1Char(' ')).toStdString() << " failed:\n"
                      << ctl.readAll().toStdString();
    return ok;
}

}  // namespace

OwnMariaDb::OwnMariaDb(const QString& name, const QString& address, const QStringList& serverOptions)
    : dir_(QStringLiteral(VELTORIN_BINARY_DIR "/test-mariadb-") + name), address_(address) {
    runCtl(QStringList{QStringLiteral("start"), dir_, address_, QString::number(TestDb::port()),
                       TestDb::rootPassword(), QStringLiteral("--")} +
           serverOptions);
}

OwnMariaDb::~OwnMariaDb() {
    resume();
    runCtl({QStringLiteral("stop"), dir_});
}

#ifdef Q_OS_WIN
void OwnMariaDb::pause() { ADD_FAILURE() << "a server can't be paused from here"; }
void OwnMariaDb::resume() {}
#else
namespace {

QByteArray procFile(long long pid, const char* name) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

void OwnMariaDb::pause() {
    // The pid of this server (checked against its command line, for pids are shared with the
    // servers of other tests on the machine), stopped for sure before the test goes on.
    QFile pidFile(dir_ + QStringLiteral("/mariadbd.pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        pid_ = pidFile.readAll().trimmed().toLongLong();
    if (pid_ <= 0 || !procFile(pid_, "cmdline").contains(dir_.toUtf8())) {
        ADD_FAILURE() << "no server of " << dir_.toStdString() << " at pid " << pid_;
        return;
    }
    if (::kill(static_cast<pid_t>(pid_), SIGSTOP) != 0) {
        ADD_FAILURE() << "SIGSTOP failed";
        return;
    }
    paused_ = true;
    for (int i = 0; i < 200; ++i) {
        // "pid (comm) S ...": the state follows the closing parenthesis.
        const QByteArray stat = procFile(pid_, "stat");
        const qsizetype close = stat.lastIndexOf(')');
        if (close >= 0 && stat.mid(close + 2, 1) == "T")
            return;
        QThread::msleep(10);
    }
    ADD_FAILURE() << "the server did not stop";
}

void OwnMariaDb::resume() {
    if (paused_ && ::kill(static_cast<pid_t>(pid_), SIGCONT) == 0)
        paused_ = false;
}
#endif

}  // namespace support
