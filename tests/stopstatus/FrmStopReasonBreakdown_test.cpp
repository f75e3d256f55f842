// The stop-reason breakdown window under the offscreen platform: the figures and chart it
// shows, how it follows the list, its export read back by an independent reader (and refused in
// words of the program's own), the clipboard, what a screen reader is told.
#include "ChartPicture.h"
#include "SeededStopList.h"

#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/modStopList.h"

#include "xls/XlsWriterReadBack.h"
#include "platform/Clock.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#ifndef Q_OS_WIN
#include "support/TmpfsMount.h"
#endif

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace stopstatus;

namespace {

class BreakdownWindowTest : public ::testing::Test, protected stopstatus_test::SeededStopList {
protected:
    QString cell(int table, int row, int col) {
        const QTableWidgetItem* item = window->table(table)->item(row, col);
        return item ? item->text() : QStringLiteral("<none>");
    }
    QStringList column(int table, int col) {
        QStringList out;
        for (int r = 0; r < window->table(table)->rowCount(); ++r)
            out << cell(table, r, col);
        return out;
    }
    // The chart's bars from the top: their names, and their fees as labelled.
    QStringList barNames() {
        QStringList out;
        for (const ChartBar& b : window->chart()->chartLayout().bars)
            out << b.name;
        return out;
    }
    QStringList barFees() {
        QStringList out;
        for (const ChartBar& b : window->chart()->chartLayout().bars)
            out << b.feeText;
        return out;
    }
    static QString outputFolder() {
        const QString dir = QStringLiteral(VELTORIN_BINARY_DIR "/e2e-output/breakdown");
        QDir().mkpath(dir);
        return dir;
    }
    void open() {
        window = std::make_unique<FrmStopReasonBreakdown>(StopListRows(*sp.spreadModel()));
        window->show();
    }

    support::ScriptedUi ui;
    std::unique_ptr<FrmStopReasonBreakdown> window;
};

}  // namespace

TEST_F(BreakdownWindowTest, ShowsTheFiguresAndTheChartLargestFirstWithTheRestFolded) {
    // Twelve reasons of 12,000 down to 1,000, one written with blanks, and two rows without one.
    for (int i = 12; i >= 1; --i)
        add(QStringLiteral("쿼린 유통"), i % 2 ? QStringLiteral("김지훈") : QString(),
            QStringLiteral("사유 %1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i * 1000));
    add(QStringLiteral("쿼린 회계"), QStringLiteral("이서연"), QStringLiteral("  사유 12 "),
        QStringLiteral("500.25"));
    add(QStringLiteral("쿼린 회계"), QString(), QString(), QStringLiteral("7000.25"));
    add(QStringLiteral("쿼린 회계"), QString(), QStringLiteral(" "), QStringLiteral("0.25"));
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("중지사유 분석"));

    // Summary: the count and the total as the status bar shows them.
    // Handled: a reason recorded (13 rows, 78,500.25); the handlers on a line of their own.
    EXPECT_EQ(column(0, 0), (QStringList{QStringLiteral("전체"), QStringLiteral("처리 (중지사유 입력)"),
                                         QStringLiteral("미처리 (중지사유 미입력)"), QStringLiteral("담당자 입력")}));
    EXPECT_EQ(column(0, 1), (QStringList{"15", "13", "2", "7"}));
    EXPECT_EQ(column(0, 2),
              (QStringList{"85,501", "78,500", "7,001", "36,500"}));  // 85,500.75 = 78,500.25 + 7,000.50

    // Reasons: largest fee first, blanks around a reason ignored, no reason a line of its own.
    ASSERT_EQ(window->table(1)->rowCount(), 13);
    EXPECT_EQ(cell(1, 0, 0), QStringLiteral("사유 12"));
    EXPECT_EQ(cell(1, 0, 1), "2");
    EXPECT_EQ(cell(1, 0, 2), "12,500");
    EXPECT_EQ(cell(1, 0, 3), "14.6");
    EXPECT_EQ(cell(1, 5, 0), QStringLiteral("(미입력)"));  // 7,000.50 between 8,000 and 7,000
    EXPECT_EQ(cell(1, 5, 1), "2");
    EXPECT_EQ(cell(1, 5, 2), "7,001");
    EXPECT_EQ(cell(1, 6, 0), QStringLiteral("사유 07"));
    EXPECT_EQ(column(2, 0),
              (QStringList{QStringLiteral("(미입력)"), QStringLiteral("김지훈"), QStringLiteral("이서연")}));
    EXPECT_EQ(column(2, 1), (QStringList{"8", "6", "1"}));
    EXPECT_EQ(column(3, 0), (QStringList{QStringLiteral("쿼린 유통"), QStringLiteral("쿼린 회계")}));
    EXPECT_EQ(column(3, 2), (QStringList{"78,000", "7,501"}));

    // Chart: ten bars from the largest down and "기타" for the three smallest.
    const QStringList names = barNames();
    ASSERT_EQ(names.size(), 11);
    EXPECT_EQ(names.first(), QStringLiteral("사유 12"));
    EXPECT_EQ(barFees().first(), "12,500");  // 12,500.25 in whole units, as the table shows it
    EXPECT_EQ(names[5], QStringLiteral("(미입력)"));
    EXPECT_EQ(names.last(), QStringLiteral("기타"));
    EXPECT_EQ(barFees().last(), "6,000");  // 3,000 + 2,000 + 1,000

    // The look, kept for people to see.
    EXPECT_TRUE(window->grab().save(outputFolder() + QStringLiteral("/breakdown.png")));
}

// Fees of millions are written as money on the bars and the axis; in the window at its usual
// width and at a narrow one the chart follows the width, its bars painted to their fees and
// every label whole, clear of its neighbours.
TEST_F(BreakdownWindowTest, ChartWritesFeesAsMoneyAndFollowsTheWindowsWidth) {
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), QStringLiteral("2013000"));
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("연락두절"), QStringLiteral("905000.50"));
    add(QStringLiteral("쿼린 회계"), QString(), QStringLiteral("가격"), QStringLiteral("3300"));
    open();
    FeeBarChart* chart = window->chart();
    EXPECT_EQ(barFees(), (QStringList{"2,013,000", "905,001", "3,300"}));
    QStringList ticks;
    for (const AxisTick& t : chart->chartLayout().ticks)
        ticks << t.text;
    EXPECT_EQ(ticks, (QStringList{"0", "500,000", "1,000,000", "1,500,000", "2,000,000", "2,500,000"}));

    int previousWidth = 0;
    for (const int width : {1100, 520}) {
        SCOPED_TRACE(width);
        window->resize(width, 680);
        // The chart reaches to the window's right edge, less the layout's margin.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const int right = chart->mapTo(window.get(), QPoint(chart->width(), 0)).x();
                return right <= width && right > width - 30;
            },
            5000))
            << "the chart never followed the window's width";
        EXPECT_NE(chart->width(), previousWidth);
        previousWidth = chart->width();

        const FeeChartLayout layout = chart->chartLayout();
        const QImage image = stopstatus_test::Picture(*chart);
        stopstatus_test::ExpectLabelsPlaced(layout, image, QFontMetricsF(chart->font(), chart));
        const stopstatus_test::Span largest = stopstatus_test::ColourSpan(
            image, FeeBarChart::barColor(), int(layout.bars[0].bar.top()), int(layout.bars[0].bar.bottom()));
        const stopstatus_test::Span second = stopstatus_test::ColourSpan(
            image, FeeBarChart::barColor(), int(layout.bars[1].bar.top()), int(layout.bars[1].bar.bottom()));
        EXPECT_GT(largest.length(), chart->width() / 3);
        EXPECT_NEAR(second.length(), 905001.0 / 2013000.0 * largest.length(), 1.5);
        EXPECT_TRUE(
            window->grab().save(outputFolder() + QStringLiteral("/breakdown-millions-%1.png").arg(width)));
    }
}

TEST_F(BreakdownWindowTest, FollowsTheListWhenItIsEditedOrRefilled) {
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), QStringLiteral("33000"));
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("연락두절"), QStringLiteral("22000"));
    open();
    EXPECT_EQ(column(1, 0), (QStringList{QStringLiteral("폐업"), QStringLiteral("연락두절")}));

    // An edited reason (the editing writes the cell after the database took it).
    sp.setText(kColStopReason, 2, QStringLiteral("폐업"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->table(1)->rowCount() == 1; }, 5000))
        << "the edited reason never merged into one line";
    EXPECT_EQ(cell(1, 0, 1), "2");
    EXPECT_EQ(cell(0, 0, 2), "55,000");

    // A refill: nothing is read while the list is being filled with its drawing off.
    sp.setReDraw(false);
    sp.setMaxRows(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(0, 0, 1), "2");
    add(QStringLiteral("쿼린 회계"), QStringLiteral("이서연"), QStringLiteral("가격"),
        QStringLiteral("11000"));
    sp.setReDraw(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(0, 0, 1) == QStringLiteral("1"); }, 5000))
        << "the refilled list was never read: " << cell(0, 0, 1).toStdString();
    EXPECT_EQ(column(1, 0), QStringList{QStringLiteral("가격")});
    EXPECT_EQ(barNames(), QStringList{QStringLiteral("가격")});

    // An empty list: zero figures, an empty chart.
    sp.setMaxRows(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(0, 0, 1) == QStringLiteral("0"); }, 5000))
        << "the emptied list was never read: " << cell(0, 0, 1).toStdString();
    EXPECT_EQ(window->table(1)->rowCount(), 0);
    EXPECT_TRUE(barNames().isEmpty());
}

TEST_F(BreakdownWindowTest, FollowsASortOfTheList) {
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("가격"), QStringLiteral("22000"));
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("연락두절"), QStringLiteral("22000"));
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), QStringLiteral("33000"));
    open();
    EXPECT_EQ(column(1, 0),
              (QStringList{QStringLiteral("폐업"), QStringLiteral("가격"), QStringLiteral("연락두절")}));
    // Equal fees keep the order of the list as it is shown now.
    sp.sortRows(kColStopReason, Qt::DescendingOrder);
    const QStringList sorted{QStringLiteral("폐업"), QStringLiteral("연락두절"), QStringLiteral("가격")};
    ASSERT_TRUE(QTest::qWaitFor([&] { return column(1, 0) == sorted; }, 5000))
        << "the sort never reached the reasons: " << column(1, 0).join(' ').toStdString();
    EXPECT_EQ(cell(0, 0, 2), "77,000");
}

TEST_F(BreakdownWindowTest, ExportIsReadBackAndCopyIsTabSeparated) {
    add(QStringLiteral("쿼린 유통"), QStringLiteral("김지훈"), QStringLiteral("폐업"),
        QStringLiteral("33000.50"));
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("연락\t두절"), QStringLiteral("22000"));
    open();
    // Export and copy read the list as it is now, even before the window caught up with a change.
    add(QStringLiteral("쿼린 회계"), QStringLiteral("김지훈"), QString(), QStringLiteral("11000"));
    platform::SetNowSource([] { return QDateTime(QDate(2026, 12, 7), QTime(16, 15, 30)); });
    support::TempFolder folder;
    const QString path = window->cmdExcel_Click(folder.path());
    platform::SetNowSource({});
    EXPECT_EQ(path, folder.path(QStringLiteral("중지사유분석_261207_161530.XLS")));
    EXPECT_EQ(ui.opened, QStringList{path});
    EXPECT_TRUE(ui.boxes.empty());

    const support_xls::ReadBack book = support_xls::ReadXls(path);
    ASSERT_READ_BACK(book);
    EXPECT_EQ(book.sheet.value("sheets").toArray().at(0).toString(), QStringLiteral("중지사유 분석"));
    EXPECT_EQ(book.value(0, 0).toString(), QStringLiteral("요약"));
    EXPECT_TRUE(book.bold(0, 0));
    EXPECT_EQ(book.value(1, 2).toString(), QStringLiteral("금액"));
    EXPECT_TRUE(book.bold(1, 2));
    EXPECT_EQ(book.value(2, 0).toString(), QStringLiteral("전체"));
    EXPECT_EQ(book.kind(2, 1), "number");
    EXPECT_EQ(book.value(2, 1).toDouble(), 3);
    EXPECT_EQ(book.value(2, 2).toDouble(), 66001);  // 66,000.50 as the window shows it
    EXPECT_FALSE(book.bold(2, 0));
    // An empty line, then the reasons with their shares.
    EXPECT_EQ(book.kind(6, 0), "empty");
    EXPECT_EQ(book.value(7, 0).toString(), QStringLiteral("중지사유별"));
    EXPECT_EQ(book.value(8, 3).toString(), QStringLiteral("비율(%)"));
    EXPECT_EQ(book.value(9, 0).toString(), QStringLiteral("폐업"));
    EXPECT_EQ(book.value(9, 3).toDouble(), 50.0);
    EXPECT_EQ(book.value(10, 0).toString(), QStringLiteral("연락\t두절"));
    EXPECT_EQ(book.value(11, 0).toString(), QStringLiteral("(미입력)"));
    EXPECT_EQ(book.value(11, 3).toDouble(), 16.7);

    window->cmdCopy_Click();
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QStringLiteral(
            "요약\n구분\t건수\t금액\n전체\t3\t66,001\n처리 (중지사유 입력)\t2\t55,001\n"
            "미처리 (중지사유 미입력)\t1\t11,000\n담당자 입력\t2\t44,001\n\n"
            "중지사유별\n중지사유\t건수\t금액\t비율(%)\n폐업\t1\t33,001\t50.0\n연락 두절\t1\t22,000\t33.3\n"
            "(미입력)\t1\t11,000\t16.7\n\n"
            "담당자별\n담당자\t건수\n김지훈\t2\n(미입력)\t1\n\n"
            "프로그램별\n프로그램\t건수\t금액\n쿼린 유통\t2\t55,001\n쿼린 회계\t1\t11,000\n"));
}

// A refused export says why in the words the list's own export uses, never the writer's or the
// system's English: a folder that can't be made (its name taken by a file), and on real file
// systems a folder mounted read-only and a full disk. Nothing is opened, no file is left.
TEST_F(BreakdownWindowTest, ExportThatCannotBeWrittenSaysWhyInKoreanAndOpensNothing) {
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), QStringLiteral("33000"));
    open();
    const QString failed = QStringLiteral("엑셀로 내보내기에 실패했습니다.\n");
    support::TempFolder folder;
    struct Case {
        const char* name;
        QString dir;
        QString mountOptions;  // "": no mount
        bool fill = false;
        QString reason;
    };
    const QString underAFile = folder.path(QStringLiteral("file/sub"));
    const QString mounted = folder.path(QStringLiteral("mounted"));
    std::vector<Case> cases{
        {"a folder under a file", underAFile, QString(), false,
         QStringLiteral("폴더에 파일을 쓸 수 없습니다: ") + QDir::toNativeSeparators(underAFile)}};
#ifndef Q_OS_WIN
    cases.push_back({"read-only", mounted, QStringLiteral("ro"), false,
                     QStringLiteral("폴더에 파일을 쓸 수 없습니다: ") + QDir::toNativeSeparators(mounted)});
    cases.push_back(
        {"full", mounted, QStringLiteral("size=64k"), true, QStringLiteral("디스크 공간이 부족합니다.")});
#endif
    QFile blocker(folder.path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
#ifndef Q_OS_WIN
        std::optional<support::TmpfsMount> disk;
        if (!c.mountOptions.isEmpty()) {
            disk.emplace(c.dir, c.mountOptions);
            ASSERT_TRUE(disk->mounted());
            if (c.fill)
                disk->fill();
        }
#endif
        const QStringList before = QDir(c.dir).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(window->cmdExcel_Click(c.dir), "");
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, failed + c.reason);
        EXPECT_EQ(ui.boxes[0].style, platform::kExclamation);
        EXPECT_TRUE(ui.opened.isEmpty());
        EXPECT_EQ(QDir(c.dir).entryList(QDir::Files | QDir::Hidden), before);
    }
}

// Every control names itself in Korean for a screen reader, as its caption does; the chart
// tells its bars.
TEST_F(BreakdownWindowTest, EveryControlHasAKoreanAccessibleName) {
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), QStringLiteral("2013000"));
    add(QStringLiteral("쿼린 유통"), QString(), QString(), QStringLiteral("905000.50"));
    open();
    auto nameOf = [](QObject* o) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
        return a ? a->text(QAccessible::Name) : QStringLiteral("<no interface>");
    };
    auto named = [&](const char* objectName) {
        return nameOf(window->findChild<QWidget*>(QString::fromLatin1(objectName)));
    };
    EXPECT_EQ(nameOf(window.get()), QStringLiteral("중지사유 분석"));
    EXPECT_EQ(named("tblSummary"), QStringLiteral("요약 표"));
    EXPECT_EQ(named("tblReason"), QStringLiteral("중지사유별 표"));
    EXPECT_EQ(named("tblHandler"), QStringLiteral("담당자별 표"));
    EXPECT_EQ(named("tblProgram"), QStringLiteral("프로그램별 표"));
    EXPECT_EQ(named("cmdExcel"), QStringLiteral("엑셀로 내보내기"));
    EXPECT_EQ(named("cmdCopy"), QStringLiteral("클립보드 복사"));
    EXPECT_EQ(named("cmdClose"), QStringLiteral("닫기"));
    EXPECT_EQ(named("chtReason"), QStringLiteral("중지사유별 금액 차트"));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window->chart());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->text(QAccessible::Description), QStringLiteral("폐업 2,013,000; (미입력) 905,001"));

    // And any control added later: buttons, tables, group boxes, the chart.
    static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
                             qobject_cast<FeeBarChart*>(w) ||
                             (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w));
        if (control && w->isVisibleTo(window.get())) {
            EXPECT_TRUE(nameOf(w).contains(hangul))
                << w->metaObject()->className() << " " << w->objectName().toStdString() << ": "
                << nameOf(w).toStdString();
        }
    }
}

// Each table of the period is as tall as its rows where the window allows: the handler and
// program tables of a few rows show them all beside a long reason table, which takes the room
// left and scrolls. In a short window every table still shows its headings and two rows. The
// window opened without the main window's filters has no trend tab; Esc closes it.
TEST_F(BreakdownWindowTest, TablesAreAsTallAsTheirRowsAndEscCloses) {
    for (int i = 0; i < 30; ++i)
        add(i % 2 ? QStringLiteral("쿼린 유통") : QStringLiteral("쿼린 회계"),
            QStringList{QStringLiteral("김지훈"), QStringLiteral("이서연"), QString(), QStringLiteral("박민수")}[i % 4],
            QStringLiteral("사유 %1").arg(i), QStringLiteral("1000"));
    open();
    window->resize(1100, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->tabs()->count(), 1);
    auto wholeRows = [&](int t) {
        QTableWidget* table = window->table(t);
        return table->viewport()->height() >= table->verticalHeader()->length();
    };
    auto shownRows = [&](int t) {
        QTableWidget* table = window->table(t);
        return table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    };
    QCoreApplication::processEvents();
    EXPECT_TRUE(wholeRows(0));
    EXPECT_TRUE(wholeRows(2)) << shownRows(2);
    EXPECT_TRUE(wholeRows(3)) << shownRows(3);
    EXPECT_FALSE(wholeRows(1));  // thirty reasons: the room left, scrolling
    EXPECT_GT(shownRows(1), 10);

    // Laid out as the size changes, not a pass of the event loop later: no picture of the
    // tables at the heights of the previous size.
    window->resize(1100, 420);
    for (int t = 1; t < 4; ++t)
        EXPECT_GE(shownRows(t), 2) << t;
    window->resize(1100, 900);
    EXPECT_GT(shownRows(1), 10);

    QTest::keyClick(window->table(1), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}
