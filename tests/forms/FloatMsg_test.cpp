// The floating message: one at a time, timer close, clicks and Enter only while the timer runs.
#include "forms/FrmFloatMsg.h"
#include "forms/modFloatMsg.h"

#include "platform/ui/Twips.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using forms::FrmFloatMsg;

namespace {
class FloatMsg : public ::testing::Test {
protected:
    // Closing any form left open and flushing deferred deletes means each test starts with no
    // floating message.
    void TearDown() override {
        FrmFloatMsg::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
}  // namespace

TEST_F(FloatMsg, DesignSizeFontAndTopmost) {
    // ShowFloatMsg takes the text, a delay in milliseconds and a modal flag. Here the delay is 5 s
    // and the call is modeless, so it returns at once.
    forms::ShowFloatMsg(QStringLiteral("저장되었습니다."), 5000, 0);
    FrmFloatMsg* form = FrmFloatMsg::loaded();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->lblMsg()->text(), QStringLiteral("저장되었습니다."));
    // The design size is 6390 by 765 twips, converted separately on each axis because the
    // horizontal and vertical pixel scales can differ.
    EXPECT_EQ(form->size(), QSize(platform::TwipsToPixelsX(6390), platform::TwipsToPixelsY(765)));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    const QFont font = form->lblMsg()->font();
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSize(), 12);
    // The face is "굴림" or, where that is missing, a Korean font that really draws Hangul.
    const QString face = QFontInfo(font).family();
    EXPECT_TRUE(face.contains(QRegularExpression(QStringLiteral("굴림|Gulim|Nanum|나눔"),
                                                 QRegularExpression::CaseInsensitiveOption)))
        << face.toStdString();
}

TEST_F(FloatMsg, SecondMessageClosesTheFirstAtOnce) {
    forms::ShowFloatMsg(QStringLiteral("첫째"), 5000, 0);
    // QPointer goes null once the first form is deleted, which shows it is removed and not just
    // hidden.
    QPointer<FrmFloatMsg> first = FrmFloatMsg::loaded();
    forms::ShowFloatMsg(QStringLiteral("둘째"), 5000, 0);
    FrmFloatMsg* second = FrmFloatMsg::loaded();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_FALSE(first && first->timerRunning());
    EXPECT_EQ(second->lblMsg()->text(), QStringLiteral("둘째"));
    // The first form is deleted later, not at once, so pending deletes must be flushed before its
    // pointer clears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(FloatMsg, ModalMessageReturnsAfterItsDelayWithTheWindowGone) {
    QElapsedTimer t;
    t.start();
    forms::ShowFloatMsg(QStringLiteral("조회된 자료가 없습니다."), 500, 1);
    // A modal call blocks until its delay runs out. The 50 ms margin allows for timer slack.
    EXPECT_GE(t.elapsed(), 450);
    EXPECT_EQ(FrmFloatMsg::loaded(), nullptr);
}

TEST_F(FloatMsg, ClickOrEnterBeforeTheDelayCloses) {
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        // The timer fires inside the modal wait. The three passes close the form by clicking the
        // label, clicking the form itself at (2,2), and pressing Return.
        QTimer::singleShot(100, [how] {
            FrmFloatMsg* form = FrmFloatMsg::loaded();
            if (!form)
                return;
            if (how == 0)
                QTest::mouseClick(form->lblMsg(), Qt::LeftButton);
            else if (how == 1)
                QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(2, 2));
            else
                QTest::keyClick(form, Qt::Key_Return);
        });
        QElapsedTimer t;
        t.start();
        forms::ShowFloatMsg(QStringLiteral("클릭"), 20000, 1);  // modal: returns once closed
        // Closing must end the modal wait well before the 20 s delay.
        EXPECT_LT(t.elapsed(), 15000);
        EXPECT_EQ(FrmFloatMsg::loaded(), nullptr);
    }
}

TEST_F(FloatMsg, WithoutDelayClicksAndEnterAreIgnored) {
    forms::ShowFloatMsg(QStringLiteral("그대로"), 0, 0);
    FrmFloatMsg* form = FrmFloatMsg::loaded();
    ASSERT_NE(form, nullptr);
    // A delay of 0 starts no timer, and without a running timer clicks and both Enter keys are
    // ignored.
    EXPECT_FALSE(form->timerRunning());
    QTest::mouseClick(form->lblMsg(), Qt::LeftButton);
    QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(form, Qt::Key_Return);
    QTest::keyClick(form, Qt::Key_Enter);
    // Lets the queued input be processed before checking that the form is still shown.
    QTest::qWait(50);
    EXPECT_EQ(FrmFloatMsg::loaded(), form);
    EXPECT_TRUE(form->isVisible());
    // The next message replaces it.
    forms::ShowFloatMsg(QStringLiteral("다음"), 0, 0);
    EXPECT_NE(FrmFloatMsg::loaded(), form);
}
