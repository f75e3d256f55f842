// Information and Yes/No boxes: title, style codes, answer and the focus given back.
#include "forms/modMsgBox.h"
#include "platform/AppInfo.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(MsgBox, TitlesStylesAndAnswers) {
    support::ScriptedUi ui;
    forms::MsgInfo(QStringLiteral("정보"), QString());
    forms::MsgInfo(QStringLiteral("정보"), QStringLiteral("제목"));
    ui.answerBox(platform::kAnswerYes);
    EXPECT_EQ(forms::MsgYesNo(QStringLiteral("질문"), QString(), true), platform::kAnswerYes);
    ui.answerBox(platform::kAnswerNo);
    EXPECT_EQ(forms::MsgYesNo(QStringLiteral("질문"), QStringLiteral("T"), false), platform::kAnswerNo);

    ASSERT_EQ(ui.boxes.size(), 4u);
    const QString app = platform::AppInfo::title();
    ASSERT_FALSE(app.isEmpty());
    const struct {
        int style;
        QString title;
    } expected[] = {{64, app}, {64, QStringLiteral("제목")}, {36, app}, {292, QStringLiteral("T")}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ui.boxes[i].style, expected[i].style) << i;
        EXPECT_EQ(ui.boxes[i].title, expected[i].title) << i;
    }
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("정보"));
}

TEST(MsgBox, FocusGoesBackToTheControlThatHadIt) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->setFocus();
    ASSERT_TRUE(second->hasFocus());

    support::ScriptedUi ui;
    // While the box is up the focus is elsewhere, as a real box takes it.
    ui.onBox = [&](const support::ShownBox&) { first->setFocus(); };
    forms::MsgInfo(QStringLiteral("x"));
    EXPECT_TRUE(second->hasFocus());
    forms::MsgYesNo(QStringLiteral("x"));
    EXPECT_TRUE(second->hasFocus());

    // A control disabled meanwhile can't take it back, and that is no error.
    ui.onBox = [&](const support::ShownBox&) {
        first->setFocus();
        second->setEnabled(false);
    };
    forms::MsgInfo(QStringLiteral("x"));
    EXPECT_TRUE(first->hasFocus());
}

TEST(MsgBox, EnterAnswersNoWhenNoIsTheDefault) {
    // The real box: Enter presses the default button.
    for (bool defaultYes : {false, true}) {
        QTimer::singleShot(200, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(forms::MsgYesNo(QStringLiteral("질문"), QString(), defaultYes),
                  defaultYes ? platform::kAnswerYes : platform::kAnswerNo);
    }
}
