// Long work on the window's thread: nothing shows for short work; after the delay a progress bar
// in the status bar tells how far it is; input to the window (a click, a key, closing it) is
// dropped meanwhile while other windows still take theirs; everything is back when it ends.
#include "stopstatus/LongWork.h"

#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using stopstatus::LongWork;

TEST(LongWorkTest, ShowsHowFarItIsDropsInputToTheWindowAndLeavesNothingBehind) {
    QMainWindow window;
    auto* statusBar = new QStatusBar;
    window.setStatusBar(statusBar);
    auto* button = new QPushButton(QStringLiteral("F5"));
    window.setCentralWidget(button);
    window.show();
    QPushButton other(QStringLiteral("message box"));  // another window, e.g. a box the work shows
    other.show();
    int clicks = 0, otherClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });

    {
        LongWork shortWork(window, *statusBar, 60000);
        shortWork.step(10, 100);
        EXPECT_EQ(shortWork.bar(), nullptr) << "short work shows no bar";
    }
    {
        LongWork work(window, *statusBar, 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        window.close();
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(window.isVisible());
        QTest::mouseClick(&other, Qt::LeftButton);
        EXPECT_EQ(otherClicks, 1);

        work.step(250, 1000);
        ASSERT_NE(work.bar(), nullptr);
        EXPECT_TRUE(work.bar()->isVisible());
        EXPECT_EQ(work.bar()->maximum(), 1000);
        EXPECT_EQ(work.bar()->value(), 250);
        EXPECT_EQ(work.bar()->text(), QStringLiteral("250 / 1,000"));
    }
    {
        LongWork rowsComing(window, *statusBar, 0);
        rowsComing.step(12500, 0);
        ASSERT_NE(rowsComing.bar(), nullptr);
        EXPECT_EQ(rowsComing.bar()->maximum(), 0) << "a busy bar while the count is not known";
        EXPECT_EQ(rowsComing.bar()->format(), QStringLiteral("12,500"));
    }
    {
        // A window the work reads for (the breakdown, the find dialog) is held too.
        LongWork work(window, *statusBar, 0);
        work.holdToo(other);
        QTest::mouseClick(&other, Qt::LeftButton);
        EXPECT_EQ(otherClicks, 1);
    }
    EXPECT_TRUE(statusBar->findChildren<QProgressBar*>().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(otherClicks, 2);
}
