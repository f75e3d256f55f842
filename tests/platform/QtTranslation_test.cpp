// Qt's own texts in Korean: the buttons of the message and input boxes as a Korean Windows shows
// them, answered by the same keys as before.
#include "platform/ui/QtTranslation.h"
#include "platform/ui/QtUiService.h"
#include "platform/UiService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class QtTranslation : public ::testing::Test {
protected:
    // Runs once before the suite's tests and fails the whole suite with this message when the
    // translation cannot be installed.
    static void SetUpTestSuite() { ASSERT_TRUE(InstallQtTranslation()) << "qtbase_ko.qm not found"; }
};

// Sorted so that the comparisons do not depend on the order in which the platform lays out its
// buttons.
QStringList buttonTexts(QWidget& box) {
    QStringList texts;
    for (QAbstractButton* b : box.findChild<QDialogButtonBox*>()->buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

// Runs play on the modal box once it is open; records that it ran.
void onModal(bool& played, const std::function<void(QWidget&)>& play) {
    // A zero-delay single shot fires only once an event loop runs, which here is the modal loop of
    // the box opened after this call. played is captured by reference, so the caller's flag must
    // outlive the box.
    QTimer::singleShot(0, [&played, play] {
        QWidget* box = QApplication::activeModalWidget();
        // With no modal widget, play is skipped and played stays false, which the caller's check
        // then reports.
        if (!box) {
            ADD_FAILURE() << "no modal box";
            return;
        }
        played = true;
        play(*box);
    });
}

// Opens a yes/no question box, presses key on it and returns the service's answer. It also checks
// that the box showed just the Korean yes and no labels with their mnemonics.
int questionAnswered(int key) {
    bool played = false;
    QStringList texts;
    onModal(played, [&](QWidget& box) {
        texts = buttonTexts(box);
        // The Y and N mnemonics in the translated labels are what let these keys still answer the
        // box.
        QTest::keyClick(&box, static_cast<Qt::Key>(key));
    });
    QtUiService service;
    const int answer = service.msgBox(QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?"), kYesNo | kQuestion,
                                      QString());
    EXPECT_TRUE(played);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("아니요(&N)"), QStringLiteral("예(&Y)")}));
    return answer;
}

}  // namespace

TEST_F(QtTranslation, QuestionBoxShowsKoreanYesNoAndTheKeysStillAnswer) {
    EXPECT_EQ(questionAnswered(Qt::Key_Y), kAnswerYes);
    EXPECT_EQ(questionAnswered(Qt::Key_N), kAnswerNo);
    EXPECT_EQ(questionAnswered(Qt::Key_Return), kAnswerYes);  // the default button
    EXPECT_EQ(questionAnswered(Qt::Key_Escape), kAnswerNo);
}

TEST_F(QtTranslation, InformationBoxShowsKoreanOk) {
    bool played = false;
    QStringList texts;
    onModal(played, [&](QWidget& box) {
        texts = buttonTexts(box);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    QtUiService service;
    EXPECT_EQ(service.msgBox(QStringLiteral("저장되었습니다."), kOkOnly | kInformation, QString()), kAnswerOk);
    EXPECT_TRUE(played);
    EXPECT_EQ(texts, QStringList{QStringLiteral("확인")});
}

TEST_F(QtTranslation, InputBoxShowsKoreanOkAndCancel) {
    // Two runs: Return accepts the given default text, and Escape cancels and gives an empty
    // optional.
    for (const auto& [key, expected] : {std::pair{Qt::Key_Return, std::optional<QString>(QStringLiteral("폐업"))},
                                        std::pair{Qt::Key_Escape, std::optional<QString>()}}) {
        bool played = false;
        QStringList texts;
        onModal(played, [&, key = key](QWidget& box) {
            texts = buttonTexts(box);
            // The key goes to whichever widget has focus, falling back to the box itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, key);
        });
        QtUiService service;
        EXPECT_EQ(service.inputBox(QStringLiteral("사용중지 사유"), QString(), QStringLiteral("폐업"), {}), expected);
        EXPECT_TRUE(played);
        EXPECT_EQ(texts, (QStringList{QStringLiteral("취소"), QStringLiteral("확인")}));
    }
}
