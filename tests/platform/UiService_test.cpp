// The UI service's interface on its own, in a program without widgets: what a box does when no
// service is installed, and services installed for a while put back what was there.
#include "platform/AppError.h"
#include "platform/UiService.h"

#include "support/ScriptedUi.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Collects every message sent to the Qt log while Record is the installed handler.
QStringList g_logged;
void Record(QtMsgType, const QMessageLogContext&, const QString& message) { g_logged << message; }

}  // namespace

TEST(UiServiceWithoutScreen, BoxesGoToTheLogAndTakeTheirDefaultButton) {
    // setUi returns the service it replaces, so null here shows that boxes take the fallback with
    // no screen.
    ASSERT_EQ(setUi(nullptr), nullptr) << "a QtCore program has no service installed";
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Record);
    const int ok = ui().msgBox(QStringLiteral("저장했습니다."), kInformation, QStringLiteral("제목"));
    const int yes = ui().msgBox(QStringLiteral("지울까요?"), kYesNo | kQuestion, QString());
    // kDefaultButton2 makes No the default, so the same question answers No.
    const int no = ui().msgBox(QStringLiteral("지울까요?"), kYesNo | kQuestion | kDefaultButton2, QString());
    // With no service, the input box gives an empty optional rather than its default text.
    const auto typed = ui().inputBox(QStringLiteral("이름"), QString(), QStringLiteral("기본"));
    ShowProcError(AppError(9), QStringLiteral("Load"), QStringLiteral("modFoo"));
    qInstallMessageHandler(previous);

    EXPECT_EQ(ok, kAnswerOk);
    EXPECT_EQ(yes, kAnswerYes);
    EXPECT_EQ(no, kAnswerNo);
    EXPECT_FALSE(typed.has_value());
    EXPECT_FALSE(ui().openWithShell(QStringLiteral("/tmp")));
    // Each of the three message boxes, the input box and the error report logs one message, in
    // call order.
    ASSERT_EQ(g_logged.size(), 5);
    EXPECT_TRUE(g_logged[0].contains(QStringLiteral("저장했습니다."))) << g_logged[0].toStdString();
    EXPECT_TRUE(g_logged[0].contains(QStringLiteral("제목")));
    EXPECT_TRUE(g_logged[3].contains(QStringLiteral("이름")));
    EXPECT_TRUE(g_logged[4].contains(QStringLiteral("Error 9 (Subscript out of range) in procedure Load")));
}

TEST(UiServiceWithoutScreen, AServiceInstalledForAWhilePutsBackTheOneBefore) {
    support::ScriptedUi outer;
    {
        support::ScriptedUi inner;
        // Constructing a ScriptedUi installs it, so this box reaches inner and not outer.
        ui().msgBox(QStringLiteral("안"), kOkOnly, QString());
        EXPECT_EQ(inner.boxes.size(), 1u);
    }
    ui().msgBox(QStringLiteral("밖"), kOkOnly, QString());
    ASSERT_EQ(outer.boxes.size(), 1u);
    EXPECT_EQ(outer.boxes[0].text, QStringLiteral("밖"));
    // Getting outer back shows that inner's destruction restored it. The next line reinstalls
    // outer before it goes out of scope.
    EXPECT_EQ(setUi(nullptr), &outer);
    setUi(&outer);
}
