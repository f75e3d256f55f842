// The main window under the offscreen platform against the real server: first start, filters,
// keys, clicks on the grid, the month selector, resizing and the layout file.
#include "StopStatusDb.h"

#include "stopstatus/CallScript.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/FilterSettings.h"
#include "stopstatus/FrmMain.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/MonthFeeChart.h"
#include "stopstatus/modStopList.h"

#include "BuiltIn.h"
#include "forms/FrmFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/Settings.h"
#include "platform/ui/Twips.h"
#include "support/Controls.h"
#include "support/FileBytes.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#include "xls/XlsWriterReadBack.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QMouseEvent>
#include <QClipboard>
#include <QJsonArray>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace stopstatus;
using stopstatus_test::StopStatusDb;

namespace {

const QString kApp = QStringLiteral("FrmMainTest");

class FrmMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const FilterSetting& s : {kStopExceptSetting, kProcessedSetting, kThreeMonthSetting})
            platform::DeleteSetting(kApp, "Config", QString::fromUtf8(s.key));
        QFile::remove(platform::AppInfo::programPath(QStringLiteral("FormIni/FrmMain.ini")));
        platform::SetNowSource([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); });
        seed.addApp(7, QStringLiteral("쿼린 유통"));
        seed.addUser(QStringLiteral("user01"), QStringLiteral("고객"));
        seed.addPriv(QStringLiteral("user01"), 7,
                     QStringLiteral("2024-02-05"),  // inside today-30 .. today-20
                     QStringLiteral("monfee = 33000, stop_reason = '연락두절'"));
    }
    void TearDown() override { platform::SetNowSource({}); }

    std::unique_ptr<FrmMain> load() {
        FrmMain::Options o;
        o.openSession = LicensingSessionOpener(
            [this](const QString& host) {
                hostsAsked << host;
                return stopstatus_test::KnownDbUser();
            },
            [](const QString&) { return stopstatus_test::KnownDbPassword(); });
        o.source = LicensingStopListSource();
        o.appTitle = kApp;
        auto w = std::make_unique<FrmMain>(o);
        w->Form_Load();
        return w;
    }
    static grid::SpreadGrid* spMain(FrmMain& w) { return w.findChild<grid::SpreadGrid*>("spMain"); }
    static QString statusText(FrmMain& w) { return w.findChild<QLabel*>("stopcnt")->text(); }
    QString setting(const FilterSetting& s) {
        return platform::GetSetting(kApp, "Config", QString::fromUtf8(s.key));
    }

    support::ScriptedUi ui;
    StopStatusDb seed;
    QStringList hostsAsked;
};

// The window needs no server of its own: it opens the session it is given, at the step after the
// title shows the host and before the filters and the grid are set up.
TEST(FrmMainWithoutServer, OpensTheGivenSessionAtItsLoadStep) {
    support::ScriptedUi ui;
    QStringList opened;
    FrmMain::Options o;
    o.appTitle = kApp;
    o.authServerHost = QStringLiteral("10.1.2.3");
    std::unique_ptr<FrmMain> w;
    o.openSession = [&](const QString& host) {
        opened << host << w->windowTitle()
               << QString::number(w->findChild<grid::SpreadGrid*>("spMain")->maxCols());
    };
    w = std::make_unique<FrmMain>(o);
    w->Form_Load();
    ASSERT_EQ(opened.size(), 3) << "the session was not opened once";
    EXPECT_EQ(opened[0], QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("(인증서버: 10.1.2.3)"))) << qPrintable(opened[1]);
    EXPECT_EQ(opened[2], QStringLiteral("0")) << "the grid was designed before the session opened";
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ(w->findChild<grid::SpreadGrid*>("spMain")->maxCols(), 53);
    EXPECT_TRUE(ui.boxes.empty());
}

// A sort by a heading runs as long work: the window turns its loop between the steps, and input
// to it that arrives meanwhile (a click on 닫기) is dropped, not handled during or after the sort.
TEST(FrmMainWithoutServer, ASortHoldsTheWindowsInputOff) {
    support::ScriptedUi ui;
    FrmMain::Options o;
    o.appTitle = kApp;
    o.openSession = [](const QString&) {};
    FrmMain w(o);
    w.Form_Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    grid::SpreadGrid* sp = w.findChild<grid::SpreadGrid*>("spMain");
    sp->setMaxRows(3);
    for (int r = 1; r <= 3; ++r)
        sp->setText(kColFee, r, QString::number(4 - r));
    bool closed = false;
    QObject::connect(&w, &QObject::destroyed, [&] { closed = true; });
    // A click on 닫기, waiting in the queue when the sort starts.
    auto* close = support::Control<QPushButton>(w, "cmdClose");
    ASSERT_NE(close, nullptr);
    const QPointF at(close->width() / 2, close->height() / 2);
    const QPointF global = close->mapToGlobal(at);
    QCoreApplication::postEvent(
        close, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        close, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    emit sp->horizontalHeader()->sectionClicked(kColFee - 1);
    EXPECT_EQ(grid::GetSpreadText(*sp, kColFee, 1), QStringLiteral("1"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible()) << "the close posted before the sort was handled after it";
    EXPECT_FALSE(closed);
}

TEST_F(FrmMainTest, FirstStartShowsDefaultsAndAnEmptyGrid) {
    auto w = load();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Veltorin v%1.%2.%3 (인증서버: %4)")
                                    .arg(builtin::kVersionMajor)
                                    .arg(builtin::kVersionMinor)
                                    .arg(builtin::kVersionRevision)
                                    .arg(QString::fromLatin1(builtin::kLicenseHost)));
    EXPECT_EQ(w->authServerHost(), QString::fromLatin1(builtin::kLicenseHost));
    EXPECT_EQ(hostsAsked, QStringList{QString::fromLatin1(builtin::kLicenseHost)});
    EXPECT_EQ(support::Control<QComboBox>(*w, "cmbStopExcept")->currentText(), QStringLiteral("제외아닌건"));
    EXPECT_EQ(support::Control<QComboBox>(*w, "cmbYn")->currentText(), QStringLiteral("전체"));
    EXPECT_FALSE(support::Control<QCheckBox>(*w, "chk3MonthLimit")->isChecked());
    EXPECT_EQ(support::Control<QDateEdit>(*w, "dpDate", 0)->date(), QDate(2024, 1, 31));
    EXPECT_EQ(support::Control<QDateEdit>(*w, "dpDate", 1)->date(), QDate(2024, 3, 1));
    EXPECT_EQ(support::Control<QPushButton>(*w, "btnDate")->text(), "2024-02");
    EXPECT_EQ(w->selectedDay(), "01");
    EXPECT_EQ(spMain(*w)->maxRows(), 0);
    EXPECT_EQ(spMain(*w)->maxCols(), 53);
    // Loading set the filters without storing them or querying.
    EXPECT_EQ(setting(kStopExceptSetting), "");
    EXPECT_EQ(statusText(*w), "");
    // One count panel, the stretching one after the date and the time in the status bar (the
    // notice of a wait on the server beside them is a panel of its own, hidden now), and the note
    // of reads that went past the read replica, hidden without one.
    const QList<QLabel*> panels = w->statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 4);
    EXPECT_EQ(panels[0]->objectName(), "date");
    EXPECT_EQ(panels[1]->objectName(), "time");
    EXPECT_EQ(panels[2]->objectName(), "stopcnt");
    EXPECT_EQ(panels[3]->objectName(), "readnote");
    EXPECT_FALSE(panels[3]->isVisible());
    EXPECT_EQ(w->findChildren<QLabel*>("stopcnt").size(), 1);
}

TEST_F(FrmMainTest, RememberedFiltersAreRestoredAndDamagedOnesFallBack) {
    platform::SaveSetting(kApp, "Config", QString::fromUtf8(kStopExceptSetting.key), "2");
    platform::SaveSetting(kApp, "Config", QString::fromUtf8(kProcessedSetting.key), "x");
    platform::SaveSetting(kApp, "Config", QString::fromUtf8(kThreeMonthSetting.key), "1");
    auto w = load();
    EXPECT_EQ(support::Control<QComboBox>(*w, "cmbStopExcept")->currentIndex(), 2);
    EXPECT_EQ(support::Control<QComboBox>(*w, "cmbYn")->currentIndex(), 0);
    EXPECT_TRUE(support::Control<QCheckBox>(*w, "chk3MonthLimit")->isChecked());
}

TEST_F(FrmMainTest, FilterChangeWhileShownStoresItsKeyAndQueries) {
    auto w = load();
    w->show();
    ui.pointers.clear();
    support::Control<QComboBox>(*w, "cmbYn")->setCurrentIndex(1);
    EXPECT_EQ(setting(kProcessedSetting), "1");
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 0 건, 중지금액 : 0"));  // no reason-less rows
    support::Control<QComboBox>(*w, "cmbYn")->setCurrentIndex(2);
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 1 건, 중지금액 : 33,000"));
    support::Control<QCheckBox>(*w, "chk3MonthLimit")->setChecked(true);
    EXPECT_EQ(setting(kThreeMonthSetting), "1");
    support::Control<QComboBox>(*w, "cmbStopExcept")->setCurrentIndex(0);
    EXPECT_EQ(setting(kStopExceptSetting), "0");
    // Every query showed the hourglass and put the pointer back.
    ASSERT_FALSE(ui.pointers.empty());
    EXPECT_EQ(ui.pointers.front(), platform::kPointerHourglass);
    EXPECT_EQ(ui.mousePointer, platform::kPointerDefault);
}

TEST_F(FrmMainTest, F5WorksWhereverTheFocusIs) {
    auto w = load();
    w->show();
    QDateEdit* from = support::Control<QDateEdit>(*w, "dpDate", 0);
    from->setFocus();
    QTest::keyClick(from, Qt::Key_F5);
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 1 건, 중지금액 : 33,000"));
    EXPECT_EQ(spMain(*w)->activeRow(), 1);
    EXPECT_EQ(spMain(*w)->activeCol(), 2);
    seed.db().exec("UPDATE app_admin.app_priv SET monfee = 1000");
    QTest::keyClick(spMain(*w), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 1 건, 중지금액 : 1,000"));
}

TEST_F(FrmMainTest, GridClicksEditOnlyTheirColumns) {
    auto w = load();
    w->show();
    w->cmdQuery_Click();
    ASSERT_EQ(spMain(*w)->maxRows(), 1);
    const long before = seed.updatesRun();
    w->spMain_DblClick(kColStopExcept, 1);  // the flag flips by single click only
    w->spMain_Click(kColStopReason, 1);     // the reason is asked on double click only
    w->spMain_Click(kColStopExcept, 0);     // header row
    EXPECT_EQ(seed.updatesRun(), before);
    EXPECT_TRUE(ui.inputs.empty());
    w->spMain_Click(kColStopExcept, 1);
    EXPECT_EQ(seed.privValue("user01", 7, "stopexcept"), "1");
    ui.answerInput(QStringLiteral("재계약 안함"));
    w->spMain_DblClick(kColStopReason, 1);
    EXPECT_EQ(seed.privValue("user01", 7, "stop_reason"), QStringLiteral("재계약 안함"));
}

TEST_F(FrmMainTest, F9OpensOneBreakdownThatFollowsTheList) {
    seed.addUser(QStringLiteral("user02"), QStringLiteral("고객2"));
    seed.addPriv(QStringLiteral("user02"), 7, QStringLiteral("2024-02-06"),
                 QStringLiteral("monfee = 11000.50, stop_reason = '폐업', stopname = '김지훈'"));
    auto w = load();
    w->show();
    QTest::keyClick(spMain(*w), Qt::Key_F5);
    QTest::keyClick(spMain(*w), Qt::Key_F9);
    auto* breakdown = w->findChild<FrmStopReasonBreakdown*>();
    ASSERT_NE(breakdown, nullptr);
    EXPECT_TRUE(breakdown->isVisible());
    EXPECT_EQ(breakdown->windowTitle(), QStringLiteral("중지사유 분석"));
    auto figure = [&](int table, int row, int col) {
        const QTableWidgetItem* item = breakdown->table(table)->item(row, col);
        return item ? item->text() : QString();
    };
    auto summary = [&] {
        return QStringLiteral("중지건수 : ") + figure(0, 0, 1) + QStringLiteral(" 건, 중지금액 : ") +
               figure(0, 0, 2);
    };
    EXPECT_EQ(summary(), statusText(*w));
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 2 건, 중지금액 : 44,001"));
    EXPECT_EQ(figure(1, 0, 0), QStringLiteral("연락두절"));

    // An edited reason shows at once, with the box offering the list's reasons.
    ui.answerInput(QStringLiteral("폐업"));
    w->spMain_DblClick(kColStopReason, 1);
    EXPECT_EQ(ui.inputs.back().completions,
              (QStringList{QStringLiteral("연락두절"), QStringLiteral("폐업")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return breakdown->table(1)->rowCount() == 1; }, 5000))
        << "the breakdown never showed the one reason left";
    EXPECT_EQ(figure(1, 0, 0), QStringLiteral("폐업"));
    EXPECT_EQ(figure(1, 0, 1), "2");

    // The button brings the same window; a new query is followed too.
    support::Control<QPushButton>(*w, "cmdBreakdown")->click();
    EXPECT_EQ(w->findChildren<FrmStopReasonBreakdown*>().size(), 1);
    seed.db().exec("UPDATE app_admin.app_priv SET monfee = 1000");
    w->cmdQuery_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return figure(0, 0, 2) == QStringLiteral("2,000"); }, 5000))
        << "the breakdown never followed the new query: " << figure(0, 0, 2).toStdString();
    EXPECT_EQ(summary(), statusText(*w));

    // Closed, it is gone; F9 opens a new one.
    breakdown->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->findChild<FrmStopReasonBreakdown*>() == nullptr; }, 5000))
        << "the closed breakdown window was never deleted";
    QTest::keyClick(support::Control<QDateEdit>(*w, "dpDate", 0), Qt::Key_F9);
    ASSERT_NE(w->findChild<FrmStopReasonBreakdown*>(), nullptr);
    EXPECT_EQ(w->findChild<FrmStopReasonBreakdown*>()->table(0)->item(0, 2)->text(), QStringLiteral("2,000"));
}

// The trend is read only once its tab is opened, then again after F5, an edit and a change of
// the period or a filter; while the other tab is open nothing is sent. Its last month is the
// list of that month (the period's "to" 20 days past the month's end).
TEST_F(FrmMainTest, TrendIsReadWhenOpenedAndFollowsTheListAndTheFilters) {
    seed.addUser(QStringLiteral("user02"), QStringLiteral("고객2"));
    seed.addPriv(QStringLiteral("user02"), 7, QStringLiteral("2024-01-20"),
                 QStringLiteral("monfee = 11000.50, stop_reason = ''"));
    auto w = load();
    w->show();
    support::Control<QDateEdit>(*w, "dpDate", 0)->setDate(QDate(2024, 1, 1));
    support::Control<QDateEdit>(*w, "dpDate", 1)->setDate(QDate(2024, 2, 20));  // January
    QTest::keyClick(spMain(*w), Qt::Key_F5);
    QTest::keyClick(spMain(*w), Qt::Key_F9);
    FrmStopReasonBreakdown* b = w->breakdown();
    ASSERT_NE(b, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->trendReads(), 0) << "the trend was read before it was opened";
    EXPECT_FALSE(b->trend().has_value());

    b->showTrend();
    EXPECT_EQ(b->trendReads(), 1);
    ASSERT_TRUE(b->trend().has_value());
    const TrendMonth& last = b->trend()->months.back();
    EXPECT_EQ(last.label, "2024-01");
    EXPECT_EQ(StopCountText(last.count, last.fee), statusText(*w));
    EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 1 건, 중지금액 : 11,001"));
    EXPECT_EQ(last.handled, 0);
    EXPECT_EQ(b->trendTable()->rowCount(), 12);
    EXPECT_EQ(b->trendTable()->item(11, 2)->text(), QStringLiteral("11,001"));
    EXPECT_EQ(b->trendChart()->monthLayout().months.size(), 12u);

    auto waitForReads = [&](int n) { return QTest::qWaitFor([&] { return b->trendReads() >= n; }, 5000); };
    // An edit: the reason recorded makes the month handled.
    ui.answerInput(QStringLiteral("폐업"));
    w->spMain_DblClick(kColStopReason, 1);
    ASSERT_TRUE(waitForReads(2)) << "an edit did not read the trend again";
    EXPECT_EQ(b->trend()->months.back().handled, 1);
    // F5, then the period moved back a month while the tab is open.
    QTest::keyClick(spMain(*w), Qt::Key_F5);
    ASSERT_TRUE(waitForReads(3)) << "F5 did not read the trend again";
    support::Control<QDateEdit>(*w, "dpDate", 1)->setDate(QDate(2024, 1, 20));
    ASSERT_TRUE(waitForReads(4)) << "a new period did not read the trend again";
    EXPECT_EQ(b->trend()->months.back().label, "2023-12");
    EXPECT_EQ(b->trend()->months[11].count, 0);
    // A filter change queries the list, and the trend follows it.
    support::Control<QComboBox>(*w, "cmbYn")->setCurrentIndex(kProcessedYes);
    ASSERT_TRUE(waitForReads(5)) << "a filter change did not read the trend again";

    // On the period's tab nothing is read; opening the trend again reads what changed meanwhile.
    b->tabs()->setCurrentIndex(0);
    const int reads = b->trendReads();
    QTest::keyClick(spMain(*w), Qt::Key_F5);
    QTest::qWait(50);
    EXPECT_EQ(b->trendReads(), reads);
    b->showTrend();
    EXPECT_EQ(b->trendReads(), reads + 1);
    EXPECT_TRUE(ui.boxes.empty());

    // Esc closes the window as its 닫기 button does.
    b->activateWindow();
    QTest::keyClick(b, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->breakdown() == nullptr; }, 5000)) << "Esc left the window open";
}

// The trend's table is exported as the breakdown's tables are (the same writer, file
// "중지추이_….XLS", sheet "중지 추이", read back by an independent reader) and copied
// tab-separated; an export that can't be written says why in the list's own words.
TEST_F(FrmMainTest, TrendIsExportedAndCopiedAsTheBreakdownsTablesAre) {
    auto w = load();
    w->show();
    support::Control<QDateEdit>(*w, "dpDate", 1)->setDate(QDate(2024, 3, 20));  // up to February
    w->cmdQuery_Click();
    w->cmdBreakdown_Click();
    FrmStopReasonBreakdown* b = w->breakdown();
    b->showTrend();
    support::TempFolder folder;
    platform::SetNowSource([] { return QDateTime(QDate(2026, 12, 7), QTime(16, 15, 30)); });
    const QString path = b->cmdExcel_Click(folder.path());
    EXPECT_EQ(path, folder.path(QStringLiteral("중지추이_261207_161530.XLS")));
    const support_xls::ReadBack book = support_xls::ReadXls(path);
    ASSERT_READ_BACK(book);
    EXPECT_EQ(book.sheet.value("sheets").toArray().at(0).toString(), QStringLiteral("중지 추이"));
    EXPECT_EQ(book.value(0, 0).toString(), QStringLiteral("최근 12개월 추이"));
    EXPECT_EQ(book.value(1, 5).toString(), QStringLiteral("연락두절"));
    EXPECT_EQ(book.value(13, 0).toString(), "2024-02");
    EXPECT_EQ(book.value(13, 1).toDouble(), 1);
    EXPECT_EQ(book.value(13, 2).toDouble(), 33000);
    EXPECT_EQ(book.value(13, 4).toDouble(), 100.0);
    EXPECT_EQ(book.value(12, 1).toDouble(), 0);  // January: nothing, shown as zero

    b->cmdCopy_Click();
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[0], QStringLiteral("최근 12개월 추이"));
    EXPECT_EQ(lines[1], QStringLiteral("월\t건수\t금액\t처리\t처리율(%)\t연락두절"));
    EXPECT_EQ(lines[13], QStringLiteral("2024-02\t1\t33,000\t1\t100.0\t1"));

    QFile blocker(folder.path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(b->cmdExcel_Click(folder.path(QStringLiteral("file/sub"))), "");
    platform::SetNowSource({});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("폴더에 파일을 쓸 수 없습니다: ")))
        << ui.boxes[0].text.toStdString();
    EXPECT_EQ(ui.opened, QStringList{path});
}

// A lost table makes the trend's statement fail: the session helper says so, and the tab shows
// no figures at all rather than the ones read before.
TEST_F(FrmMainTest, TrendThatCannotBeReadShowsNothing) {
    auto w = load();
    w->show();
    w->cmdQuery_Click();
    w->cmdBreakdown_Click();
    FrmStopReasonBreakdown* b = w->breakdown();
    b->showTrend();
    ASSERT_TRUE(b->trend().has_value());
    seed.db().exec("RENAME TABLE app_admin.app_priv TO app_admin.app_priv_gone");
    b->filtersChanged();
    const bool read = QTest::qWaitFor([&] { return b->trendReads() == 2; }, 5000);
    seed.db().exec("RENAME TABLE app_admin.app_priv_gone TO app_admin.app_priv");
    ASSERT_TRUE(read);
    EXPECT_FALSE(b->trend().has_value());
    EXPECT_EQ(b->trendTable()->rowCount(), 0);
    EXPECT_TRUE(b->findChild<QLabel*>("lblTrendState")->isVisible());
    EXPECT_EQ(ui.boxes.size(), 1u);
}

// F6 and its button step to the next row without a stop reason below the active one, in the
// grid's present order, over hidden rows, wrapping to the top; with none left a floating message
// says so. Nothing is written.
TEST_F(FrmMainTest, NextUnhandledStepsOverHandledRowsAndWraps) {
    const char* reasons[] = {"", "폐업", "  ", "가격", "", "이전"};  // user01 keeps '연락두절'
    for (int i = 0; i < 6; ++i) {
        const QString user = QStringLiteral("n%1").arg(i);
        seed.addUser(user, QStringLiteral("고객"));
        seed.addPriv(user, 7, QStringLiteral("2024-02-0%1").arg(i < 4 ? i + 1 : i + 2),
                     QStringLiteral("monfee = %1, stop_reason = '%2'").arg(1000 * (i + 1)).arg(reasons[i]));
    }
    auto w = load();
    w->resize(1000, 300);
    w->show();
    w->cmdQuery_Click();
    grid::SpreadGrid* sp = spMain(*w);
    auto user = [&] { return grid::GetSpreadText(*sp, kColUserId, sp->activeRow()); };
    // By end date: n0, n1, n2, n3, user01 (02-05), n4, n5; the last row is active after F5.
    ASSERT_EQ(sp->maxRows(), 7);
    const long updates = seed.updatesRun();
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(sp, Qt::Key_F6);
        visited << user();
    }
    EXPECT_EQ(visited, (QStringList{"n0", "n2", "n4", "n0"}));

    // Sorted by fee, largest first: user01, n5, n4, ..., n0; a hidden row is stepped over.
    sp->sortRows(kColFee, Qt::DescendingOrder);
    ASSERT_EQ(grid::GetSpreadText(*sp, kColUserId, 3), "n4");
    sp->setActiveCell(kColAppName, 1);
    sp->setRow(3);
    sp->setRowHidden(true);
    visited.clear();
    for (int i = 0; i < 3; ++i) {
        support::Control<QPushButton>(*w, "cmdNextUnhandled")->click();
        visited << user();
    }
    EXPECT_EQ(visited, (QStringList{"n2", "n0", "n2"}));
    const QRect shown = sp->viewport()->rect();
    EXPECT_TRUE(shown.contains(sp->visualRect(sp->model()->index(sp->activeRow() - 1, kColAppName - 1)).center()));

    // Every row handled: the active cell stays and a floating message says so.
    seed.db().exec("UPDATE app_admin.app_priv SET stop_reason = '폐업'");
    w->cmdQuery_Click();
    const int active = sp->activeRow();
    QTest::keyClick(sp, Qt::Key_F6);
    EXPECT_EQ(sp->activeRow(), active);
    ASSERT_NE(forms::FrmFloatMsg::loaded(), nullptr);
    EXPECT_TRUE(forms::FrmFloatMsg::loaded()->lblMsg()->text().contains(
        QStringLiteral("처리안된 건이 없습니다.")));
    forms::FrmFloatMsg::unload();
    EXPECT_EQ(seed.updatesRun(), updates + 1);  // the one UPDATE of this test
}

// A heading click sorts and never edits; after a sort, an edit reaches the privilege of the row
// the user clicked, and F5 brings the statement's order back.
TEST_F(FrmMainTest, SortedRowsAreEditedByTheirOwnKey) {
    seed.addUser(QStringLiteral("user02"), QStringLiteral("둘째"));
    seed.addUser(QStringLiteral("user03"), QStringLiteral("셋째"));
    seed.addPriv(QStringLiteral("user02"), 7, QStringLiteral("2024-02-01"), QStringLiteral("monfee = 11000"));
    seed.addPriv(QStringLiteral("user03"), 7, QStringLiteral("2024-02-08"), QStringLiteral("monfee = 5000"));
    auto w = load();
    w->resize(1000, 600);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->cmdQuery_Click();
    grid::SpreadGrid* sp = spMain(*w);
    auto users = [&] {
        QStringList u;
        for (int r = 1; r <= sp->maxRows(); ++r)
            u << grid::GetSpreadText(*sp, kColUserId, r);
        return u;
    };
    auto heading = [&](int col) {
        sp->scrollTo(sp->model()->index(0, col - 1));
        QHeaderView* h = sp->horizontalHeader();
        return QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2);
    };
    auto cell = [&](int col, int row) {
        const QModelIndex i = sp->model()->index(row - 1, col - 1);
        sp->scrollTo(i);
        return sp->visualRect(i).center();
    };
    // A double click as the window system delivers it: press, release, then the double click.
    auto doubleClick = [](QWidget* on, QPoint at) {
        QTest::mouseClick(on, Qt::LeftButton, {}, at);
        QTest::mouseDClick(on, Qt::LeftButton, {}, at);
    };
    ASSERT_EQ(users(), (QStringList{"user02", "user01", "user03"}));

    // The flag's heading sorts by the flag: no click on a row, nothing written.
    const long before = seed.updatesRun();
    QTest::mouseClick(sp->horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(kColStopExcept));
    doubleClick(sp->horizontalHeader()->viewport(), heading(kColStopReason));
    EXPECT_EQ(seed.updatesRun(), before);
    EXPECT_TRUE(ui.inputs.empty());

    QTest::mouseClick(sp->horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(kColFee));
    ASSERT_EQ(users(), (QStringList{"user03", "user02", "user01"}));
    EXPECT_EQ(grid::GetSpreadText(*sp, kColFee, 1), "5000.00");
    EXPECT_EQ(sp->horizontalHeader()->sortIndicatorSection(), kColFee - 1);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(sp->model()->headerData(r - 1, Qt::Vertical).toString(), QString::number(r));

    ui.answerInput(QStringLiteral("요금 부담"));
    doubleClick(sp->viewport(), cell(kColStopReason, 2));
    ASSERT_EQ(ui.inputs.size(), 1u);
    EXPECT_EQ(seed.privValue("user02", 7, "stop_reason"), QStringLiteral("요금 부담"));
    EXPECT_EQ(seed.privValue("user01", 7, "stop_reason"), QStringLiteral("연락두절"));
    EXPECT_EQ(seed.privValue("user03", 7, "stop_reason"), "");
    EXPECT_EQ(grid::GetSpreadText(*sp, kColStopReason, 2), QStringLiteral("요금 부담"));

    QTest::mouseClick(sp->horizontalHeader()->viewport(), Qt::LeftButton, {}, heading(kColFee));
    ASSERT_EQ(users(), (QStringList{"user01", "user02", "user03"}));
    EXPECT_EQ(sp->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QTest::mouseClick(sp->viewport(), Qt::LeftButton, {}, cell(kColStopExcept, 3));
    EXPECT_EQ(seed.privValue("user03", 7, "stopexcept"), "1");
    EXPECT_EQ(seed.privValue("user01", 7, "stopexcept"), "0");

    QTest::keyClick(sp, Qt::Key_F5);  // the statement's order, without the excluded privilege
    EXPECT_EQ(users(), (QStringList{"user02", "user01"}));
    EXPECT_EQ(sp->horizontalHeader()->sortIndicatorSection(), -1);
}

// The window as it first opens, after F5 on a list of typical values: every shown column that
// lies wholly inside the grid shows its values whole (a picture of it goes with the test output).
TEST_F(FrmMainTest, FirstStartAfterF5ShowsTheVisibleValuesWhole) {
    seed.addApp(12, QStringLiteral("쿼린 회계관리"));
    const struct {
        const char* id;
        const char* name;
        const char* email;
        int app;
        const char* end;
        const char* handler;
        const char* reason;
        int fee;
    } rows[] = {
        {"kimcs", "김철수", "kimcs1234@naver.com", 7, "2024-01-31", "이영희", "폐업", 55000},
        {"hongkd", "홍길동", "hong.gd@daum.net", 12, "2024-02-02", "", "", 33000},
        {"namgung", "남궁민수", "namgung77@gmail.com", 7, "2024-02-03", "박지훈", "가격 부담", 1234500},
        {"hanbit", "(주)한빛유통", "office@hanbit.co.kr", 12, "2024-02-07", "최수진",
         "다른 프로그램으로 이전", 99000},
        {"seoyeon", "이서연", "seoyeon.lee@kakao.com", 7, "2024-02-09", "김지훈", "연락두절", 22000},
    };
    for (const auto& r : rows) {
        const QString id = QString::fromUtf8(r.id);
        seed.addUser(id, QString::fromUtf8(r.name), QString(), QStringLiteral("2023-11-20"));
        seed.db().exec(QStringLiteral("UPDATE app_admin.app_user SET email = '%1' WHERE user_id = '%2'")
                           .arg(QString::fromUtf8(r.email), id));
        seed.addPriv(id, r.app, QString::fromUtf8(r.end),
                     QStringLiteral("regdate = '2023-11-20', monfee = %1, stopname = %2, stop_reason = %3")
                         .arg(r.fee)
                         .arg(stopstatus_test::Literal(seed.db(), QString::fromUtf8(r.handler)),
                              stopstatus_test::Literal(seed.db(), QString::fromUtf8(r.reason))));
    }
    auto w = load();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::keyClick(spMain(*w), Qt::Key_F5);
    grid::SpreadGrid* sp = spMain(*w);
    ASSERT_EQ(sp->maxRows(), 6);
    QApplication::processEvents();

    QList<int> whole;
    for (int col = 1; col <= sp->maxCols(); ++col) {
        if (sp->isColumnHidden(col - 1) ||
            sp->columnViewportPosition(col - 1) + sp->columnWidth(col - 1) > sp->viewport()->width())
            continue;
        whole << col;
        for (int row = 1; row <= sp->maxRows(); ++row) {
            const QModelIndex cell = sp->model()->index(row - 1, col - 1);
            SCOPED_TRACE(QStringLiteral("column %1: %2").arg(col).arg(cell.data().toString()).toStdString());
            EXPECT_LE(sp->sizeHintForIndex(cell).width(), sp->columnWidth(col - 1) - 1);
        }
    }
    // The dates, the phone number and the e-mail address are among them.
    for (int col : {int(kColAppName), 4, 6, 7, int(kColFee), 37, 39})
        EXPECT_TRUE(whole.contains(col)) << col;
    qInfo() << "wholly visible at first start:" << whole << "of a viewport" << sp->viewport()->width()
            << "wide";

    const QString folder = QStringLiteral(VELTORIN_E2E_OUTPUT "/first-start");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/main-after-f5.png")));
}

TEST_F(FrmMainTest, HelpButtonShowsTheCallScriptUnderTheApplicationTitle) {
    auto w = load();
    w->bntHelpmark_Click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, CallScriptText());
    EXPECT_EQ(ui.boxes[0].style, 64);
    EXPECT_EQ(ui.boxes[0].title, platform::AppInfo::title());
}

TEST_F(FrmMainTest, MonthSelectorOpensOnAValidDayAndMoves) {
    auto w = load();
    w->show();
    QPushButton* btnDate = support::Control<QPushButton>(*w, "btnDate");
    auto* calendar = w->findChild<QCalendarWidget*>("MonthView1");
    EXPECT_FALSE(calendar->isVisible());
    w->MonthView1_DateClick(QDate(2024, 1, 31));
    EXPECT_EQ(btnDate->text(), "2024-01");
    w->cmdMoveMon_Click(1);
    EXPECT_EQ(btnDate->text(), "2024-02");
    EXPECT_EQ(w->selectedDay(), "29");
    // Day 31 remembered on 2024-02 (as set by hand): the calendar opens on the 29th.
    w->MonthView1_DateClick(QDate(2024, 3, 31));
    btnDate->setText("2024-02");
    EXPECT_EQ(w->selectedDay(), "31");
    w->btnDate_Click();
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 2, 29));
    EXPECT_EQ(w->selectedDay(), "29");
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    w->btnDate_Click();
    calendar->setSelectedDate(QDate(2024, 2, 12));
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(w->selectedDay(), "12");
    // December carries into the next year.
    w->MonthView1_DateClick(QDate(2024, 12, 5));
    w->cmdMoveMon_Click(1);
    EXPECT_EQ(btnDate->text(), "2025-01");
}

TEST_F(FrmMainTest, SmallNormalWindowSnapsBackToTheMinimum) {
    auto w = load();
    w->show();
    w->resize(100, 80);
    QCoreApplication::processEvents();
    EXPECT_GE(w->width(), platform::TwipsToPixelsX(4635));
    EXPECT_GE(w->height(), platform::TwipsToPixelsY(5000));
    EXPECT_LE(w->width(), platform::TwipsToPixelsX(4635) + 1);
    // The grid fills the list area with equal margins.
    EXPECT_GT(spMain(*w)->width(), 0);
}

TEST_F(FrmMainTest, ColumnWidthChangesAreSavedColumnByColumn) {
    const QString ini = platform::AppInfo::programPath(QStringLiteral("FormIni/FrmMain.ini"));
    auto saved = [&](int col) {
        return platform::GetPrivateProfileString("spMain_ColsWidth", QString::number(col), "-", 20, ini);
    };
    auto w = load();
    w->show();
    grid::SpreadGrid* sp = spMain(*w);
    // The user drags the edge of column 3: its new width is saved under its number.
    sp->horizontalHeader()->resizeSection(kColUserId - 1, 150);
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_EQ(saved(kColUserId).toDouble(), sp->colWidth(kColUserId));
    EXPECT_GT(sp->colWidth(kColUserId), 6.75);
    EXPECT_EQ(saved(kColAppName), "-");
    // One drag over columns 4 to 6 saves each of them, and only them.
    sp->setColWidth(5, 7.25);
    emit sp->ColWidthChange(4, 6);
    EXPECT_EQ(saved(4).toDouble(), 9);
    EXPECT_EQ(saved(5).toDouble(), 7.25);
    EXPECT_EQ(saved(6).toDouble(), 7.87);
    EXPECT_EQ(saved(7), "-");
}

// With a program folder that can't be written (an install under Program Files), a column drag
// and closing a moved window show the standard message and the program goes on. Root may write
// anywhere, so the folder lies under a regular file, or the layout file's name is a folder.
TEST_F(FrmMainTest, LayoutSavesThatFailAreReportedAndTheWindowGoesOn) {
    struct Case {
        const char* what;
        std::function<QString(const support::TempFolder&)> programFolder;
    };
    const Case cases[] = {
        {"folder under a file",
         [](const support::TempFolder& t) {
             support::WriteFileBytes(t.path("plain"), "not a folder");
             return t.path("plain/program");
         }},
        {"layout file is a folder",
         [](const support::TempFolder& t) {
             QDir().mkpath(t.path("program/FormIni/FrmMain.ini"));
             return t.path("program");
         }},
    };
    const QString before = platform::AppInfo::programFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempFolder temp;
        platform::AppInfo::setProgramFolder(c.programFolder(temp));
        auto w = load();
        w->show();
        ui.boxes.clear();  // the session could not record its connection in config.ini either
        grid::SpreadGrid* sp = spMain(*w);
        auto expected = [](const char* procedure) {
            return platform::FormatProcError(platform::AppError(platform::kErrPathFileAccess),
                                             QString::fromLatin1(procedure), "FrmMain",
                                             platform::Owner::Form);
        };
        sp->horizontalHeader()->resizeSection(kColUserId - 1, 150);
        ASSERT_EQ(ui.boxTexts(), QStringList{expected("spMain_ColWidthChange")});
        EXPECT_EQ(ui.boxes[0].style, platform::kOkOnly);
        EXPECT_GT(sp->colWidth(kColUserId), 6.75);  // the grid keeps the new width
        // The window goes on working.
        QTest::keyClick(sp, Qt::Key_F5);
        EXPECT_EQ(statusText(*w), QStringLiteral("중지건수 : 1 건, 중지금액 : 33,000"));
        w->move(w->x() + 40, w->y() + 20);
        QCoreApplication::processEvents();
        ui.boxes.clear();
        w->close();
        EXPECT_EQ(ui.boxTexts(), QStringList{expected("Form_Unload")});
        EXPECT_FALSE(w->isVisible());
    }
    platform::AppInfo::setProgramFolder(before);
}

// The controls of the top panel, by name.
QList<QWidget*> topPanelControls(FrmMain& w) {
    static const char* const kNames[] = {"Label1",         "dpDate",     "cmbYn",       "cmbStopExcept",
                                         "chk3MonthLimit", "cmdQuery",   "btnExcel",    "cmdClose",
                                         "btnDate",        "cmdMoveMon", "bntHelpmark", "cmdBreakdown"};
    QList<QWidget*> out;
    for (const char* name : kNames)
        out += w.findChildren<QWidget*>(QString::fromLatin1(name));
    return out;
}

QString describe(const QWidget* c) {
    return c->objectName() + QLatin1Char('(') + c->property("index").toString() + QLatin1Char(')');
}

// At the design size, the specified minimum and sizes between, no control lies over another or
// outside the top panel, none is cut below its own minimum, the grid fills the rest above the
// status bar, and the right-hand buttons keep their gaps. The grabs go to test-output/.
// The period's dates show whole in this platform's style and font, in the widest digits too
// (the Windows styles cut the last digit off a date edit that sized itself as a spin box).
TEST_F(FrmMainTest, PeriodDatesShowWhole) {
    auto w = load();
    w->show();
    for (int i = 0; i < 2; ++i) {
        auto* edit = support::Control<QDateEdit>(*w, "dpDate", i);
        edit->setDate(QDate(2888, 8, 28));
        QCoreApplication::processEvents();
        auto* field = edit->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        const int room = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right();
        EXPECT_GE(room - 4, field->fontMetrics().horizontalAdvance(field->text()))  // 2 px each side
            << i << ": " << field->text().toStdString() << " in a field of " << field->width() << " px";
    }
}

TEST_F(FrmMainTest, ControlsNeverOverlapAtAnySize) {
    auto w = load();
    w->show();
    const QSize design(platform::TwipsToPixelsX(15300), platform::TwipsToPixelsY(10620));
    const QSize minimum(platform::TwipsToPixelsX(4635), platform::TwipsToPixelsY(5000));
    // The designed size, on a screen with room for it (Windows' minimal test platform has a small
    // screen, where the window opens shrunk to its work area).
    const QRect area = w->screen()->availableGeometry();
    if (area.width() > design.width() + 100 && area.height() > design.height() + 100) {
        EXPECT_EQ(w->size(), design);
    }
    auto* top = w->findChild<QWidget*>("pnlTop1");
    auto* list = w->findChild<QWidget*>("pnlList");
    grid::SpreadGrid* sp = spMain(*w);
    auto* status = w->findChild<QWidget*>("StatusBar1");
    const QString shots = QStringLiteral(VELTORIN_BINARY_DIR "/test-output/stopstatus");
    QDir().mkpath(shots);
    for (const QSize size : {design, minimum, QSize(minimum.width() + 200, minimum.height()),
                             QSize(design.width() - 300, design.height()), QSize(1600, 900)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        w->resize(size);
        QCoreApplication::processEvents();
        w->grab().save(shots + QStringLiteral("/FrmMain-%1x%2.png").arg(size.width()).arg(size.height()));
        const QList<QWidget*> controls = topPanelControls(*w);
        ASSERT_EQ(controls.size(), 17);
        for (int i = 0; i < controls.size(); ++i) {
            const QRect a(controls[i]->mapTo(top, QPoint(0, 0)), controls[i]->size());
            EXPECT_TRUE(top->rect().contains(a)) << describe(controls[i]).toStdString();
            // Not cut below what it needs (a control of fixed width has that width).
            EXPECT_GE(a.width(),
                      std::min(controls[i]->minimumSizeHint().width(), controls[i]->maximumWidth()))
                << describe(controls[i]).toStdString();
            for (int j = i + 1; j < controls.size(); ++j) {
                const QRect b(controls[j]->mapTo(top, QPoint(0, 0)), controls[j]->size());
                EXPECT_FALSE(a.intersects(b))
                    << describe(controls[i]).toStdString() << " over " << describe(controls[j]).toStdString();
            }
        }
        const QRect panel(top->mapTo(w.get(), QPoint(0, 0)), top->size());
        const QRect gridArea(list->mapTo(w.get(), QPoint(0, 0)), list->size());
        const QRect bar(status->mapTo(w.get(), QPoint(0, 0)), status->size());
        EXPECT_FALSE(panel.intersects(gridArea));
        EXPECT_LE(gridArea.bottom(), bar.top());
        EXPECT_GT(sp->height(), 0);
        // Equal margins around the grid inside its panel.
        EXPECT_EQ(sp->x(), list->width() - sp->x() - sp->width());
        EXPECT_EQ(sp->y(), list->height() - sp->y() - sp->height());
        // The buttons keep 40 twips between them and 80 from the panel's right edge.
        auto right = [&](const char* name) {
            QWidget* b = w->findChild<QWidget*>(name);
            return QRect(b->mapTo(top, QPoint(0, 0)), b->size());
        };
        EXPECT_EQ(top->contentsRect().right() - right("cmdClose").right(), platform::TwipsToPixelsX(80));
        EXPECT_EQ(right("cmdClose").left() - right("btnExcel").right() - 1, platform::TwipsToPixelsX(40));
        EXPECT_EQ(right("btnExcel").left() - right("cmdQuery").right() - 1, platform::TwipsToPixelsX(40));
        EXPECT_EQ(right("cmdClose").top(), right("btnExcel").top());
    }
}

TEST_F(FrmMainTest, ClosingWithoutMovingWritesNoLayoutFileAndMovingDoes) {
    const QString ini = platform::AppInfo::programPath(QStringLiteral("FormIni/FrmMain.ini"));
    {
        auto w = load();
        w->show();
        w->close();
    }
    EXPECT_FALSE(QFile::exists(ini));
    {
        auto w = load();
        w->show();
        w->resize(w->width() - 40, w->height());
        QCoreApplication::processEvents();
        w->close();
    }
    EXPECT_TRUE(QFile::exists(ini));
}

}  // namespace
