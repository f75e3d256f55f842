// The stop-reason breakdown window under the offscreen platform: the figures and chart it
// shows, how it follows the list, its export read back by an independent reader, the clipboard.
#include "SeededStopList.h"

#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/modStopList.h"

#include "xls/XlsWriterReadBack.h"
#include "platform/Clock.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QJsonArray>
#include <QHorizontalBarSeries>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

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
    QBarSet* bars() {
        const auto series = window->chart()->series();
        if (series.size() != 1)
            return nullptr;
        const auto sets = static_cast<QHorizontalBarSeries*>(series[0])->barSets();
        return sets.size() == 1 ? sets[0] : nullptr;
    }
    QStringList categories() {
        const auto axes = window->chart()->axes(Qt::Vertical);
        return axes.size() == 1 ? static_cast<QBarCategoryAxis*>(axes[0])->categories() : QStringList();
    }
    void open() {
        window = std::make_unique<FrmStopReasonBreakdown>(sp);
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
    EXPECT_EQ(column(0, 0), (QStringList{QStringLiteral("전체"), QStringLiteral("처리 (담당자 입력)"),
                                         QStringLiteral("미처리 (담당자 미입력)")}));
    EXPECT_EQ(column(0, 1), (QStringList{"15", "7", "8"}));
    EXPECT_EQ(column(0, 2),
              (QStringList{"85,501", "36,500", "49,001"}));  // 85,500.75 = 36,500.25 + 49,000.50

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

    // Chart: ten bars and "기타" for the three smallest, the largest at the top (drawn last).
    QBarSet* set = bars();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count(), 11);
    const QStringList names = categories();
    ASSERT_EQ(names.size(), 11);
    EXPECT_EQ(names.last(), QStringLiteral("사유 12"));
    EXPECT_EQ(set->at(10), 12500.0);  // 12,500.25 in whole units, as the table shows it
    EXPECT_EQ(names[5], QStringLiteral("(미입력)"));
    EXPECT_EQ(names.first(), QStringLiteral("기타"));
    EXPECT_EQ(set->at(0), 6000.0);  // 3,000 + 2,000 + 1,000

    // The look, kept for people to see.
    QTest::qWait(50);
    const QString dir = QStringLiteral(VELTORIN_BINARY_DIR "/e2e-output/breakdown");
    QDir().mkpath(dir);
    EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/breakdown.png")));
}

// Fees of millions are written as money on the bars and the axis, and every bar's label shows
// whole: past the bar's end, or inside a bar too long for the room left, never over a bar's end
// or outside the plot, also for a bar of a few pixels and in a narrow window.
TEST_F(BreakdownWindowTest, ChartWritesFeesAsMoneyAndEveryLabelHasRoom) {
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), QStringLiteral("2013000"));
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("연락두절"), QStringLiteral("905000.50"));
    add(QStringLiteral("쿼린 회계"), QString(), QStringLiteral("가격"), QStringLiteral("3300"));
    open();
    FeeBarChart* chart = window->chart();
    QStringList texts;
    for (const QGraphicsSimpleTextItem* label : chart->feeLabels())
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{"3,300", "905,001", "2,013,000"}));  // from the bottom
    const auto feeAxes = chart->axes(Qt::Horizontal);
    ASSERT_EQ(feeAxes.size(), 1);
    auto* feeAxis = qobject_cast<QCategoryAxis*>(feeAxes[0]);
    ASSERT_NE(feeAxis, nullptr);
    EXPECT_EQ(feeAxis->categoriesLabels(),
              (QStringList{"0", "500,000", "1,000,000", "1,500,000", "2,000,000", "2,500,000"}));
    EXPECT_EQ(feeAxis->min(), 0);
    EXPECT_EQ(feeAxis->max(), 2500000);

    const auto chartView = window->findChild<QChartView*>(QStringLiteral("chtReason"));
    const double fees[] = {3300, 905001, 2013000};
    for (const int width : {1100, 520}) {
        SCOPED_TRACE(width);
        window->resize(width, 680);
        QTRY_VERIFY(qAbs(chart->size().width() - chartView->viewport()->width()) < 2);
        QCoreApplication::processEvents();
        const QRectF plot = chart->plotArea();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QGraphicsSimpleTextItem* label = chart->feeLabels()[size_t(i)];
            const QRectF box = label->mapRectToParent(label->boundingRect());
            const qreal zero = chart->mapToPosition(QPointF(0, i)).x();
            const qreal end = chart->mapToPosition(QPointF(fees[i], i)).x();
            EXPECT_TRUE(plot.contains(box))
                << box.x() << " " << box.right() << " in " << plot.x() << " " << plot.right();
            EXPECT_TRUE(box.left() > end || (box.left() > zero && box.right() < end))
                << box.left() << "-" << box.right() << " against the bar " << zero << "-" << end;
        }
        // The smallest bar, of a pixel or two, has its label beside it.
        EXPECT_GT(chart->feeLabels()[0]->pos().x(), chart->mapToPosition(QPointF(fees[0], 0)).x());
        QTest::qWait(20);
        const QString dir = QStringLiteral(VELTORIN_BINARY_DIR "/e2e-output/breakdown");
        QDir().mkpath(dir);
        EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/breakdown-millions-%1.png").arg(width)));
    }
}

TEST_F(BreakdownWindowTest, FollowsTheListWhenItIsEditedOrRefilled) {
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), QStringLiteral("33000"));
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("연락두절"), QStringLiteral("22000"));
    open();
    EXPECT_EQ(column(1, 0), (QStringList{QStringLiteral("폐업"), QStringLiteral("연락두절")}));

    // An edited reason (the editing writes the cell after the database took it).
    sp.setText(kColStopReason, 2, QStringLiteral("폐업"));
    QTRY_COMPARE(window->table(1)->rowCount(), 1);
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
    QTRY_COMPARE(cell(0, 0, 1), QStringLiteral("1"));
    EXPECT_EQ(column(1, 0), QStringList{QStringLiteral("가격")});
    EXPECT_EQ(bars()->count(), 1);
    EXPECT_EQ(categories(), QStringList{QStringLiteral("가격")});

    // An empty list: zero figures, an empty chart.
    sp.setMaxRows(0);
    QTRY_COMPARE(cell(0, 0, 1), QStringLiteral("0"));
    EXPECT_EQ(window->table(1)->rowCount(), 0);
    EXPECT_EQ(bars()->count(), 0);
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
    QTRY_COMPARE(column(1, 0),
                 (QStringList{QStringLiteral("폐업"), QStringLiteral("연락두절"), QStringLiteral("가격")}));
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
    EXPECT_EQ(book.kind(5, 0), "empty");
    EXPECT_EQ(book.value(6, 0).toString(), QStringLiteral("중지사유별"));
    EXPECT_EQ(book.value(7, 3).toString(), QStringLiteral("비율(%)"));
    EXPECT_EQ(book.value(8, 0).toString(), QStringLiteral("폐업"));
    EXPECT_EQ(book.value(8, 3).toDouble(), 50.0);
    EXPECT_EQ(book.value(9, 0).toString(), QStringLiteral("연락\t두절"));
    EXPECT_EQ(book.value(10, 0).toString(), QStringLiteral("(미입력)"));
    EXPECT_EQ(book.value(10, 3).toDouble(), 16.7);

    window->cmdCopy_Click();
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QStringLiteral(
            "요약\n구분\t건수\t금액\n전체\t3\t66,001\n처리 (담당자 입력)\t2\t44,001\n"
            "미처리 (담당자 미입력)\t1\t22,000\n\n"
            "중지사유별\n중지사유\t건수\t금액\t비율(%)\n폐업\t1\t33,001\t50.0\n연락 두절\t1\t22,000\t33.3\n"
            "(미입력)\t1\t11,000\t16.7\n\n"
            "담당자별\n담당자\t건수\n김지훈\t2\n(미입력)\t1\n\n"
            "프로그램별\n프로그램\t건수\t금액\n쿼린 유통\t2\t55,001\n쿼린 회계\t1\t11,000\n"));
}

TEST_F(BreakdownWindowTest, ExportThatCannotBeWrittenSaysWhyAndOpensNothing) {
    add(QStringLiteral("쿼린 유통"), QString(), QStringLiteral("폐업"), QStringLiteral("33000"));
    open();
    support::TempFolder folder;
    QFile blocker(folder.path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(window->cmdExcel_Click(folder.path(QStringLiteral("file/sub"))), "");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("엑셀로 내보내기에 실패했습니다.\n")))
        << ui.boxes[0].text.toStdString();
    EXPECT_GT(ui.boxes[0].text.size(), QStringLiteral("엑셀로 내보내기에 실패했습니다.\n").size());
    EXPECT_TRUE(ui.opened.isEmpty());
}
