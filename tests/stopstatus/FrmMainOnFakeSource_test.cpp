// The main window on a source of the test's own, with no server: F5, an edit, F6, the breakdown
// and the trend, each checked against what the source was given and what it was sent.
#include "FakeStopListSource.h"

#include "stopstatus/ClaimMarks.h"
#include "stopstatus/FilterSettings.h"
#include "stopstatus/RowClaims.h"
#include "stopstatus/FrmMain.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/StopListSql.h"
#include "stopstatus/modStopList.h"

#include "forms/FrmFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "grid/modSpread60.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "support/Controls.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace stopstatus;
using stopstatus_test::FakeStopListSource;

namespace {

const QString kApp = QStringLiteral("FrmMainOnFakeSourceTest");

class FrmMainOnFakeSource : public ::testing::Test {
protected:
    void SetUp() override {
        for (const FilterSetting& s : {kStopExceptSetting, kProcessedSetting, kThreeMonthSetting})
            platform::DeleteSetting(kApp, "Config", QString::fromUtf8(s.key));
        platform::SetNowSource([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); });
    }
    void TearDown() override {
        platform::SetNowSource({});
        forms::FrmFloatMsg::unload();
    }
    std::unique_ptr<FrmMain> load() {
        FrmMain::Options o;
        o.openSession = [](const QString&) {};
        o.source = source;
        o.appTitle = kApp;
        auto w = std::make_unique<FrmMain>(o);
        w->Form_Load();
        w->show();
        return w;
    }
    // n rows "u1".."un" of product 7, fee 1000 * i + 0.25, a reason where reasonOf gives one.
    void addRows(int n, const std::function<QString(int)>& reasonOf) {
        for (int i = 1; i <= n; ++i)
            source->addRow({QStringLiteral("7"), QStringLiteral("쿼린 유통"), QStringLiteral("u%1").arg(i),
                            QStringLiteral("%1.25").arg(1000 * i), QString(), reasonOf(i)});
    }
    static grid::SpreadGrid& spMain(FrmMain& w) { return *w.findChild<grid::SpreadGrid*>("spMain"); }
    static QString statusText(FrmMain& w) { return w.findChild<QLabel*>("stopcnt")->text(); }
    static QString activeUser(FrmMain& w) {
        return grid::GetSpreadText(spMain(w), kColUserId, spMain(w).activeRow());
    }

    support::ScriptedUi ui;
    std::shared_ptr<FakeStopListSource> source = std::make_shared<FakeStopListSource>();
};

}  // namespace

TEST_F(FrmMainOnFakeSource, F5ListsTheSourcesRowsForTheWindowsFilter) {
    addRows(3, [](int i) { return i == 2 ? QStringLiteral("폐업") : QString(); });
    auto w = load();
    QTest::keyClick(&spMain(*w), Qt::Key_F5);
    ASSERT_EQ(source->listReads.size(), 1);
    EXPECT_EQ(source->listReads[0], BuildStopListSql(w->currentFilter()));
    EXPECT_EQ(spMain(*w).maxRows(), 3);
    EXPECT_EQ(grid::GetSpreadText(spMain(*w), kColUserId, 3), "u3");
    // 1000.25 + 2000.25 + 3000.25 = 6000.75, shown whole.
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 3 건, 중지금액 : 6,001"));

    // A failing read leaves the grid empty with the zero status.
    source->failList = true;
    w->cmdQuery_Click();
    EXPECT_EQ(spMain(*w).maxRows(), 0);
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 0 건, 중지금액 : 0"));
}

TEST_F(FrmMainOnFakeSource, AnEditWritesTheRowsOwnKeyAndShowsOnlyWhatWasStored) {
    addRows(3, [](int i) { return i == 1 ? QStringLiteral("연락두절") : QString(); });
    auto w = load();
    w->cmdQuery_Click();
    grid::SpreadGrid& sp = spMain(*w);
    // Sorted by fee, largest first: the first row is u3's.
    sp.sortRows(kColFee, Qt::DescendingOrder);
    ASSERT_EQ(grid::GetSpreadText(sp, kColUserId, 1), "u3");

    ui.answerInput(QStringLiteral("  폐업 "));
    w->spMain_DblClick(kColStopReason, 1);
    ASSERT_EQ(ui.inputs.size(), 1u);
    EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("사용중지 사유"));  // the column's heading
    EXPECT_EQ(ui.inputs[0].completions, QStringList{QStringLiteral("연락두절")});
    ASSERT_EQ(source->writes.size(), 1u);
    EXPECT_EQ(source->writes[0].key.userId, "u3");
    EXPECT_EQ(source->writes[0].key.appId, "7");
    EXPECT_EQ(source->writes[0].field, StopField::Reason);
    EXPECT_EQ(source->writes[0].value, QStringLiteral("폐업"));
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopReason, 1), QStringLiteral("폐업"));

    // A text longer than the field allows is refused and offered again as typed.
    source->rules = StopTextRules{4, {"utf8mb4"}};
    ui.answerInput(QStringLiteral("다섯글자다"));
    ui.answerInput(std::nullopt);
    w->spMain_DblClick(kColStopName, 2);
    ASSERT_EQ(ui.inputs.size(), 3u);
    EXPECT_EQ(ui.inputs[2].defaultText, QStringLiteral("다섯글자다"));
    EXPECT_EQ(source->writes.size(), 1u) << "a refused text was written";

    // Nothing changed in the database: the cell keeps its text.
    source->writeResult = 0;
    w->spMain_Click(kColStopExcept, 2);
    ASSERT_EQ(source->writes.size(), 2u);
    EXPECT_EQ(source->writes[1].field, StopField::Except);
    EXPECT_EQ(source->writes[1].value, "1");
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopExcept, 2), "0");
    EXPECT_EQ(ui.boxes.back().text, QStringLiteral("이미 수정되었거나 수정도중 오류가 발생했습니다."));
}

// More rows than the window shows: F6 goes to the next row without a reason, wherever it lies,
// and brings it into view.
TEST_F(FrmMainOnFakeSource, F6BringsTheNextUnhandledRowIntoView) {
    addRows(120, [](int i) { return i == 5 || i == 110 ? QString() : QStringLiteral("폐업"); });
    auto w = load();
    w->resize(900, 400);
    w->cmdQuery_Click();
    grid::SpreadGrid& sp = spMain(*w);
    sp.setActiveCell(kColAppName, 1);
    sp.scrollToTop();
    auto shown = [&] {
        const QModelIndex at = sp.model()->index(sp.activeRow() - 1, kColAppName - 1);
        return sp.viewport()->rect().contains(sp.visualRect(at).center());
    };
    QTest::keyClick(&sp, Qt::Key_F6);
    EXPECT_EQ(activeUser(*w), "u5");
    QTest::keyClick(&sp, Qt::Key_F6);
    EXPECT_EQ(activeUser(*w), "u110");
    EXPECT_TRUE(shown()) << "row 110 was made active but not scrolled into view";
    QTest::keyClick(&sp, Qt::Key_F6);
    EXPECT_EQ(activeUser(*w), "u5");
    EXPECT_TRUE(shown()) << "the wrap to row 5 was not scrolled into view";
    EXPECT_TRUE(source->writes.empty());
}

TEST_F(FrmMainOnFakeSource, TheBreakdownSumsTheRowsAsListedAndFollowsAnEdit) {
    addRows(4, [](int i) { return i % 2 ? QStringLiteral("폐업") : QString(); });
    auto w = load();
    w->cmdQuery_Click();
    QTest::keyClick(&spMain(*w), Qt::Key_F9);
    FrmStopReasonBreakdown* b = w->breakdown();
    ASSERT_NE(b, nullptr);
    auto figure = [&](int table, int row, int col) {
        const QTableWidgetItem* item = b->table(table)->item(row, col);
        return item ? item->text() : QString();
    };
    // 1000.25 + 3000.25 with a reason, 2000.25 + 4000.25 without: 4,001 and 6,001 of 10,001.
    EXPECT_EQ(QStringLiteral("중지건수 : ") + figure(0, 0, 1) + QStringLiteral(" 건, 중지금액 : ") +
                  figure(0, 0, 2),
              statusText(*w));
    EXPECT_EQ(figure(1, 0, 0), QStringLiteral("(미입력)"));  // no reason: the larger fee first
    EXPECT_EQ(figure(1, 0, 2), QStringLiteral("6,001"));
    EXPECT_EQ(figure(1, 1, 0), QStringLiteral("폐업"));
    EXPECT_EQ(figure(1, 1, 2), QStringLiteral("4,001"));

    // A sort moves each row's fee with it; an edit moves 4,000.25 to the reason given.
    spMain(*w).sortRows(kColFee, Qt::DescendingOrder);
    ui.answerInput(QStringLiteral("폐업"));
    w->spMain_DblClick(kColStopReason, 1);  // u4
    ASSERT_TRUE(QTest::qWaitFor([&] { return figure(1, 0, 0) == QStringLiteral("폐업"); }, 5000))
        << "the breakdown did not follow the edit";
    EXPECT_EQ(figure(1, 0, 2), QStringLiteral("8,001"));
    EXPECT_EQ(figure(1, 1, 2), QStringLiteral("2,000"));
}

// The trend is read from the source with the window's filter, and read again with the new one
// when a filter changes: what it shows is what the source gave for that read.
TEST_F(FrmMainOnFakeSource, TheTrendShowsWhatTheSourceGivesForTheFilterNowSet) {
    addRows(1, [](int) { return QString(); });
    source->trend = std::vector<TrendGroup>{{"2024-01", "", 3, "30000.50"}};
    auto w = load();
    support::Control<QDateEdit>(*w, "dpDate", 1)->setDate(QDate(2024, 2, 20));  // January last
    w->cmdQuery_Click();
    w->cmdBreakdown_Click();
    FrmStopReasonBreakdown* b = w->breakdown();
    ASSERT_NE(b, nullptr);
    b->showTrend();
    ASSERT_EQ(source->trendReads.size(), 1);
    EXPECT_EQ(source->trendReads[0], BuildStopTrendSql(w->currentFilter()));
    ASSERT_TRUE(b->trend().has_value());
    EXPECT_EQ(b->trend()->months.back().count, 3);
    EXPECT_EQ(b->trendTable()->item(11, 2)->text(), QStringLiteral("30,001"));

    // Only handled rows: the source's answer for that filter is what shows.
    source->trend = std::vector<TrendGroup>{{"2024-01", "폐업", 2, "500"}};
    support::Control<QComboBox>(*w, "cmbYn")->setCurrentIndex(kProcessedYes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->trendReads.size() >= 2; }, 5000))
        << "a filter change did not read the trend again";
    EXPECT_EQ(source->trendReads.back(), BuildStopTrendSql(w->currentFilter()));
    EXPECT_TRUE(source->trendReads.back().contains(QStringLiteral("p.stop_reason <> ''")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->trend() && b->trend()->months.back().count == 2; }, 5000));
    EXPECT_EQ(b->trend()->months.back().handled, 2);
    EXPECT_EQ(b->trendTable()->item(11, 2)->text(), QStringLiteral("500"));
}

// The marks of claimed rows: one question for all the rows on screen (of a 60-row screen), the
// row's header coloured with its tip, none while the window is minimised, and none after a source
// without claims said so once, until F5.
TEST_F(FrmMainOnFakeSource, ClaimMarksAskOnceForTheRowsOnScreenAndPauseWhileMinimised) {
    addRows(200, [](int) { return QString(); });
    source->othersClaim = {QStringLiteral("u3")};
    auto w = load();
    w->resize(1000, 1400);
    w->cmdQuery_Click();
    grid::SpreadGrid& sp = spMain(*w);
    sp.setActiveCell(kColAppName, 1);
    sp.scrollToTop();
    ClaimMarks* marks = w->claimMarks();
    ASSERT_NE(marks, nullptr);
    const int before = source->claimQuestions;
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks->marked(2); }, ClaimMarks::kEveryMs + 2000));
    EXPECT_EQ(source->claimQuestions, before + 1) << "not one question per look";
    EXPECT_FALSE(marks->marked(1));
    EXPECT_EQ(sp.spreadModel()->headerData(2, Qt::Vertical, Qt::ToolTipRole).toString(), ClaimMarks::kTip);
    // A sort moves the mark with its row.
    sp.sortRows(kColFee, Qt::DescendingOrder);
    EXPECT_TRUE(marks->marked(197));
    EXPECT_FALSE(marks->marked(2));

    w->showMinimized();
    const int minimised = source->claimQuestions;
    QTest::qWait(ClaimMarks::kEveryMs + 500);
    EXPECT_EQ(source->claimQuestions, minimised) << "asked while minimised";
    w->showNormal();

    source->claimsAvailable = false;
    marks->look();
    EXPECT_FALSE(marks->marked(197));
    const int off = source->claimQuestions;
    QTest::qWait(ClaimMarks::kEveryMs + 500);
    EXPECT_EQ(source->claimQuestions, off) << "asked again after the source said it has no claims";
}

// Without claims (an old server) every row is worked on as before: the box opens, the write goes,
// F6 takes the next row without a reason.
TEST_F(FrmMainOnFakeSource, WithoutClaimsEverythingWorksAsBefore) {
    addRows(3, [](int) { return QString(); });
    source->claimsAvailable = false;
    source->othersClaim = {QStringLiteral("u1"), QStringLiteral("u2")};
    auto w = load();
    w->cmdQuery_Click();
    ui.answerInput(QStringLiteral("폐업"));
    w->spMain_DblClick(kColStopReason, 1);
    ASSERT_EQ(source->writes.size(), 1u);
    w->bntHelpmark_Click();
    EXPECT_EQ(ui.boxes.size(), 1u);
    spMain(*w).setActiveCell(kColAppName, 1);
    w->cmdNextUnhandled_Click();
    EXPECT_EQ(activeUser(*w), "u2");
    EXPECT_TRUE(source->ours.isEmpty());
}

// With claims, the window's claim is given up when the box closes, at F5 and at closing.
TEST_F(FrmMainOnFakeSource, ClaimsEndWithTheBoxF5AndTheWindow) {
    addRows(3, [](int) { return QString(); });
    auto w = load();
    w->cmdQuery_Click();
    ui.answerInput(QStringLiteral("폐업"));
    w->spMain_DblClick(kColStopReason, 1);
    EXPECT_EQ(source->claimCalls.first(), "u1");
    EXPECT_TRUE(source->ours.isEmpty());
    ASSERT_TRUE(w->claims()->take({QStringLiteral("u2"), QStringLiteral("7")}));
    w->cmdQuery_Click();
    EXPECT_TRUE(source->ours.isEmpty());
    ASSERT_TRUE(w->claims()->take({QStringLiteral("u2"), QStringLiteral("7")}));
    w->close();
    EXPECT_TRUE(source->ours.isEmpty());
}
