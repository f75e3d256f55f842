// Where a window goes so that it lies wholly inside the work area of its screen: the geometry
// alone, on the screens staff have (1,366 x 768 and 1,920 x 1,080 at 100 to 200 %), and the
// choice of screen when monitors come and go.
#include "platform/ui/WorkArea.h"

#include "support/QtTestPrinters.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::FitInWorkArea;
using platform::ScreenOf;

namespace {

// A taskbar 40 of Qt's pixels high along the bottom of a screen of this many physical pixels at
// this scaling (Qt's pixels are physical pixels / scaling).
QRect workAreaOf(QSize physical, double scaling) {
    const QSize logical(int(std::floor(physical.width() / scaling)),
                        int(std::floor(physical.height() / scaling)));
    return QRect(QPoint(0, 0), logical - QSize(0, 40));
}

const QMargins kFrame(8, 31, 8, 8);  // a title bar and thin borders

}  // namespace

TEST(WorkArea, TheMainWindowKeepsItsDesignWhereItFitsAndShrinksToTheWorkAreaWhereNot) {
    // The main window as designed: 1,020 x 708, centred along the top of the work area.
    const QSize design(1020, 708);
    const QSize least(309, 333);
    struct Case {
        QSize screen;
        double scaling;
        bool designFits;
        bool leastFits = true;
    };
    // At 200 % a 1,366 x 768 screen leaves 344 pixels above the taskbar: less than the window's
    // least height with its title bar; the least size stays, and the title bar stays in reach.
    for (const Case& c :
         {Case{{1366, 768}, 1.0, false}, Case{{1366, 768}, 1.25, false}, Case{{1366, 768}, 1.5, false},
          Case{{1366, 768}, 2.0, false, false}, Case{{1920, 1080}, 1.0, true},
          Case{{1920, 1080}, 1.25, false}, Case{{1920, 1080}, 1.5, false}, Case{{1920, 1080}, 2.0, false},
          Case{{2560, 1440}, 1.0, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.screen.width() << "x" << c.screen.height() << " at " << c.scaling);
        const QRect area = workAreaOf(c.screen, c.scaling);
        const QRect wanted(area.left() + (area.width() - design.width()) / 2, area.top(), design.width(),
                           design.height());
        const QRect got = FitInWorkArea(wanted, kFrame, area, least);
        const QRect frame = got.marginsAdded(kFrame);
        EXPECT_EQ(area.contains(frame), c.leastFits) << frame << " in " << area;
        EXPECT_EQ(frame.topLeft().y(), area.top());
        if (c.designFits) {
            EXPECT_EQ(got.size(), design);
            EXPECT_EQ(got.x(), wanted.x());  // centred as designed, only below the title bar
        } else {
            // As large as the work area allows, never below the least size.
            EXPECT_EQ(got.width(), std::min(design.width(), std::max(area.width() - 16, least.width())));
            EXPECT_EQ(got.height(), std::min(design.height(), std::max(area.height() - 39, least.height())));
        }
    }
}

TEST(WorkArea, AWindowIsMovedInAsLittleAsItTakes) {
    const QRect area(0, 0, 1366, 728);
    struct Case {
        const char* what;
        QRect wanted;
        QRect expected;
    };
    const Case cases[] = {
        {"inside: unchanged", QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
        {"its title bar above the top", QRect(100, 10, 400, 300), QRect(100, 31, 400, 300)},
        {"past the right edge", QRect(1200, 100, 400, 300), QRect(1366 - 8 - 400, 100, 400, 300)},
        {"behind the taskbar", QRect(100, 600, 400, 300), QRect(100, 728 - 8 - 300, 400, 300)},
        {"left of the screen", QRect(-500, 100, 400, 300), QRect(8, 100, 400, 300)},
        {"saved on a larger monitor", QRect(300, 200, 1800, 1000), QRect(8, 31, 1350, 689)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitInWorkArea(c.wanted, kFrame, area), c.expected);
    }
}

TEST(WorkArea, TheLeastSizeWinsOverTheWorkAreaAndTheWindowGoesToItsCorner) {
    // A work area smaller than the window can be: its top left stays in reach.
    const QRect area(0, 0, 240, 320);
    EXPECT_EQ(FitInWorkArea(QRect(50, 50, 1020, 708), kFrame, area, QSize(309, 333)), QRect(8, 31, 309, 333));
    // A work area that does not start at the screen's corner (a taskbar at the top or left).
    EXPECT_EQ(FitInWorkArea(QRect(0, 0, 400, 300), QMargins(), QRect(60, 48, 1306, 720)),
              QRect(60, 48, 400, 300));
}

TEST(WorkArea, AWindowOpensOnTheScreenHoldingMostOfItOrTheNearest) {
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case {
        QRect frame;
        int expected;
    };
    const Case cases[] = {
        {QRect(100, 100, 800, 600), 0},      // on the first screen
        {QRect(1800, 100, 800, 600), 1},     // mostly on the second
        {QRect(1500, 100, 800, 600), 0},     // mostly on the first
        {QRect(3300, 200, 800, 600), 1},     // right of the second (its monitor removed)
        {QRect(1000, 1200, 800, 600), 0},    // below the first
        {QRect(-2000, 300, 800, 600), 0},    // left of everything
        {QRect(5000, 5000, 1500, 1200), 1},  // far off, nearest to the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame);
        EXPECT_EQ(ScreenOf(c.frame, screens), c.expected);
    }
    EXPECT_EQ(ScreenOf(QRect(0, 0, 10, 10), {}), -1);
}
