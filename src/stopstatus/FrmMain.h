// FrmMain: the program's only working window. The period, three remembered filters, the query,
// Excel and close buttons, a month selector and the call-script button above the stop-status
// grid spMain, and a status bar with the date, a running clock and the "stopcnt" panel.
// Loading it opens the long-lived database session through the opener it is given; closing it
// ends the program.
#pragma once

#include "stopstatus/LicensingSession.h"
#include "stopstatus/StopListSource.h"
#include "stopstatus/StopListSql.h"

#include "grid/SpreadGrid.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

namespace stopstatus {

class ClaimMarks;
class FrmStopReasonBreakdown;
class RowClaims;
class StopListRows;

// The first row after `current` (rows from 0; -1 before the first), wrapping past the last row to
// the first and ending with `current` itself, that is listed, shown (not hidden) and has no stop
// reason (blanks around it don't count), in the list's present order; -1 when there is none.
int NextUnhandledRow(const StopListRows& rows, int current);
// The same, passing over the rows that another staff member claims as the source tells (asked a
// few rows at a time, one question for each); without claims, NextUnhandledRow.
int NextUnclaimedUnhandledRow(const StopListRows& rows, int current, StopListSource& source);

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        // Opens the licensing session at the load step, once the title shows the host; empty:
        // no session (a window that only shows itself, in a test).
        SessionOpener openSession;
        // The list's data: its rows, the trend, the edits (LicensingStopListSource on the session
        // above); empty: none, and what needs it raises.
        std::shared_ptr<StopListSource> source;
        QString appTitle;        // settings application of the filters; empty: the program's title
        QString authServerHost;  // empty: the built-in licensing-server address
    };

    explicit FrmMain(Options options, QWidget* parent = nullptr);
    ~FrmMain() override;

    // Constructs the window, runs Form_Load and shows it (modeless). The window deletes itself
    // when closed.
    static FrmMain* Open(Options options);

    // --- Event handlers (also callable by tests) ---
    void Form_Load();
    void cmdQuery_Click();
    void btnExcel_Click();
    void cmdClose_Click();
    void cmbStopExcept_Click();
    void cmbYn_Click();
    void chk3MonthLimit_Click();
    void btnDate_Click();
    void cmdMoveMon_Click(int index);
    void MonthView1_DateClick(const QDate& dateClicked);
    void bntHelpmark_Click();
    // Opens the stop-reason breakdown of the list (or brings its window forward); also F9.
    void cmdBreakdown_Click();
    // Moves the active cell to the next row without a stop reason below the current one
    // (wrapping to the top) and scrolls it into view; says so when none is left. Also F6.
    void cmdNextUnhandled_Click();
    // The filters and the period as the controls hold them now.
    StopListFilter currentFilter() const;
    FrmStopReasonBreakdown* breakdown() const;  // while its window is open
    void spMain_Click(int col, int row);
    void spMain_DblClick(int col, int row);
    void spMain_ColWidthChange(int col1, int col2);
    void spMain_KeyDown(int keyCode, int shift);

    QString selectedDay() const { return selectedDay_; }
    // Host of the licensing database server, set when the window loads.
    QString authServerHost() const { return authServerHost_; }
    bool loaded() const { return loaded_; }
    // The marks of the rows others claim (none without a source), and this window's claims.
    ClaimMarks* claimMarks() const { return marks_; }
    RowClaims* claims() const { return claims_.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void nameControlsForScreenReaders();
    void buildTopPanel();
    void wireEvents();
    void Form_Resize();
    void Form_Unload();
    void filterChanged(const char* procedure, int value, const struct FilterSetting& setting);
    void hideMonthView();
    void showMonth(const QString& monthText);
    void placeMonthView();
    void updateClock();
    QRect recordedGeometryTwips() const;
    StopListSource& source() const;
    // Shows the source's note of where the reads went (or hides it when there is none).
    void showReadNote();
    void editStopInfo(int col, int row);
    // Runs long work held as F5 is: no input to this window (nor to alsoHeld), repaints, a
    // progress bar in the status bar; with the hourglass when asked.
    void holdForLongWork(QWidget* alsoHeld, const grid::SpreadGrid::LongWork& work, bool hourglass);

    Options options_;
    QString authServerHost_;
    bool loaded_ = false;
    QMetaObject::Connection focusWatch_;  // the application's focus changes, for the calendar
    bool unloaded_ = false;
    QString selectedDay_;
    struct Recorded {
        int left = 0, top = 0, width = 0, height = 0;
        bool valid = false;
    } recorded_;

    QFrame* pnlTop1_ = nullptr;
    QLabel* label1_[6] = {};
    QDateEdit* dpDate_[2] = {};
    QComboBox* cmbYn_ = nullptr;
    QComboBox* cmbStopExcept_ = nullptr;
    QCheckBox* chk3MonthLimit_ = nullptr;
    QPushButton* cmdQuery_ = nullptr;
    QPushButton* btnExcel_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* btnDate_ = nullptr;
    QPushButton* cmdMoveMon_[2] = {};
    QPushButton* bntHelpmark_ = nullptr;
    QPushButton* cmdBreakdown_ = nullptr;
    QPushButton* cmdNextUnhandled_ = nullptr;
    QPointer<FrmStopReasonBreakdown> breakdown_;  // while its window is open
    std::unique_ptr<RowClaims> claims_;           // from the load, with a source
    ClaimMarks* marks_ = nullptr;                 // the same
    QCalendarWidget* MonthView1_ = nullptr;
    QFrame* pnlList_ = nullptr;
    grid::SpreadGrid* spMain_ = nullptr;
    QStatusBar* StatusBar1_ = nullptr;
    QLabel* panelDate_ = nullptr;
    QLabel* panelTime_ = nullptr;
    QLabel* panelStopCnt_ = nullptr;
    QLabel* panelReadNote_ = nullptr;
    QTimer* clock_ = nullptr;
};

}  // namespace stopstatus
