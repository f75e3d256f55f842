// How long the main window's UI thread stays away from its event loop during the long steps at
// a large list: F5 (the fill and the status total), a sort by the fee column (a click on its
// heading), opening the stop-reason breakdown and a find that searches the whole grid. A 10 ms
// timer on the UI thread ticks throughout; each step's figure is the longest time between two
// ticks, counting from the step's start and to its end (a step that never lets the loop run
// counts whole).
//
//   ui_gap_bench HOST USER PASSWORD [REPEATS] [ROWS]
// prints one line per step: "name longest_gap_ms step_ms" (the worst of REPEATS runs, default 3)
// and "rows N". Each step is checked to have done its work before its figure counts: F5 listed
// ROWS rows (when given) and the status says so, the sort left the fees in order, the breakdown's
// total is the list's count and fee, the find found nothing and moved nothing; a step that did
// not ends the run with an error.
#include "platform/ui/Busy.h"
#include "stopstatus/FrmMain.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/LicensingSession.h"
#include "stopstatus/StopListColumns.h"
#include "stopstatus/StopListRows.h"

#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <functional>
#include <pthread.h>
#include <thread>
#include <time.h>

namespace {

// With GAP_SAMPLE set, a watcher thread takes the UI thread's call stack (raw addresses, for
// addr2line) whenever it has not ticked for 60 ms: where a long gap is spent.
std::atomic<long long> g_lastTickNs{0};
std::atomic<bool> g_measuring{false};
void* g_frames[64];
std::atomic<int> g_frameCount{0};

long long monoNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void onSample(int) { g_frameCount = backtrace(g_frames, 64); }

void startSampler() {
    signal(SIGPROF, onSample);
    const pthread_t ui = pthread_self();
    std::thread([ui] {
        long long sampledAt = -1;
        for (;;) {
            timespec nap{0, 5000000};
            nanosleep(&nap, nullptr);
            const long long last = g_lastTickNs;
            if (!g_measuring || last == sampledAt || monoNs() - last < 60000000LL)
                continue;
            sampledAt = last;
            g_frameCount = 0;
            pthread_kill(ui, SIGPROF);
            for (int i = 0; i < 100 && g_frameCount == 0; ++i) {
                timespec w{0, 1000000};
                nanosleep(&w, nullptr);
            }
            std::fprintf(stderr, "--- UI thread %.0f ms without a tick:\n", (monoNs() - last) / 1e6);
            backtrace_symbols_fd(g_frames, g_frameCount, 2);
        }
    }).detach();
}

struct Gap {
    double longestMs = 0;
    double stepMs = 0;
};

// Runs step with the ticking timer; `settle` is how long the loop runs after it (work the step
// leaves for the next turns of the loop, such as the breakdown's recount, counts too).
Gap measure(const std::function<void()>& step, int settleMs = 300) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        g_lastTickNs = monoNs();
    });
    tick.start();
    clock.start();
    g_lastTickNs = monoNs();
    g_measuring = true;
    step();
    const qint64 stepNs = clock.nsecsElapsed();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    g_measuring = false;
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return {double(longest) / 1e6, double(stepNs) / 1e6};
}

// A step that did not do its work gives no figure: the run ends here.
void check(bool done, const char* what) {
    if (done)
        return;
    std::fprintf(stderr, "ui_gap_bench: %s\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Busy busy;  // as the program's main installs it
    platform::setBusy(&busy);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOST USER PASSWORD [REPEATS] [ROWS]\n", argv[0]);
        return 2;
    }
    // No UI service installed: a box (a find without a match says so) goes to the log and
    // takes its default button at once.
    if (qEnvironmentVariableIsSet("GAP_SAMPLE"))
        startSampler();
    const QString host = QString::fromLocal8Bit(argv[1]);
    const QString user = QString::fromLocal8Bit(argv[2]);
    const QString password = QString::fromLocal8Bit(argv[3]);
    const int repeats = argc > 4 ? std::max(1, atoi(argv[4])) : 3;
    const int expectedRows = argc > 5 ? atoi(argv[5]) : 0;

    stopstatus::FrmMain::Options options;
    options.appTitle = QStringLiteral("VeltorinUiGapBench");
    options.authServerHost = host;
    options.openSession = stopstatus::LicensingSessionOpener([user](const QString&) { return user; },
                                                             [password](const QString&) { return password; });
    options.source = stopstatus::LicensingStopListSource();
    stopstatus::FrmMain window(options);
    window.Form_Load();
    for (QDateEdit* d : window.findChildren<QDateEdit*>(QStringLiteral("dpDate")))
        d->setDate(d->property("index").toInt() == 0 ? QDate(2000, 1, 1) : QDate(2100, 1, 1));
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    auto* sp = window.findChild<grid::SpreadGrid*>(QStringLiteral("spMain"));

    const stopstatus::StopListRows rows(*sp->spreadModel());
    auto status = [&] { return window.findChild<QLabel*>(QStringLiteral("stopcnt"))->text(); };
    auto listedFee = [&] {
        stopstatus::FeeSum total;
        for (int r = 0; r < rows.count(); ++r)
            total += rows.fee(r);
        return total;
    };
    auto checkListed = [&] {
        check(sp->maxRows() > 0 && (expectedRows == 0 || sp->maxRows() == expectedRows),
              "F5 did not list every row");
        check(status().startsWith(QStringLiteral("중지건수 : %1 건").arg(sp->maxRows())),
              "the status bar does not count the listed rows");
        check(status().endsWith(listedFee().text()), "the status bar's fee is not the rows' total");
    };
    auto checkSorted = [&] {
        bool ascending = true, descending = true;
        for (int r = 1; r < rows.count(); ++r) {
            ascending = ascending && rows.fee(r - 1) <= rows.fee(r);
            descending = descending && rows.fee(r - 1) >= rows.fee(r);
        }
        check(sp->sortedCol() == stopstatus::kColFee && (ascending || descending),
              "the sort left the fees out of order");
    };
    auto checkBreakdown = [&] {
        QCoreApplication::processEvents();
        stopstatus::FrmStopReasonBreakdown* b = window.breakdown();
        check(b != nullptr, "the breakdown did not open");
        const QTableWidgetItem* count = b->table(0)->item(0, 1);
        const QTableWidgetItem* fee = b->table(0)->item(0, 2);
        check(count && count->text() == QString::number(sp->maxRows()),
              "the breakdown's total is not the listed rows");
        check(fee && fee->text() == listedFee().text(), "the breakdown's fee is not the rows' total");
    };

    std::vector<std::pair<const char*, Gap>> worst;
    auto note = [&worst](const char* name, Gap g) {
        for (auto& [n, w] : worst)
            if (qstrcmp(n, name) == 0) {
                w.longestMs = std::max(w.longestMs, g.longestMs);
                w.stepMs = std::max(w.stepMs, g.stepMs);
                return;
            }
        worst.emplace_back(name, g);
    };
    for (int i = 0; i < repeats; ++i) {
        if (auto* b = window.breakdown())
            b->close();
        QApplication::processEvents();
        std::fprintf(stderr, "=== f5\n");
        note("f5", measure([&] { window.cmdQuery_Click(); }));
        checkListed();
        std::fprintf(stderr, "=== sort\n");
        note("sort_fee",
             measure([&] { emit sp->horizontalHeader()->sectionClicked(stopstatus::kColFee - 1); }));
        checkSorted();
        std::fprintf(stderr, "=== breakdown\n");
        note("breakdown", measure([&] { window.cmdBreakdown_Click(); }));
        checkBreakdown();
        std::fprintf(stderr, "=== f5 with breakdown\n");
        note("f5_with_breakdown", measure([&] { window.cmdQuery_Click(); }));
        checkListed();
        checkBreakdown();
        if (auto* b = window.breakdown())
            b->close();
        sp->setActiveCell(1, 1);
        grid::FrmFindInSpread find(&window);
        find.SetFormInit(sp, -1, -1);
        find.findChild<QLineEdit*>(QStringLiteral("txtFindWd"))->setText(QStringLiteral("없는 글자"));
        std::fprintf(stderr, "=== find\n");
        note("find", measure([&] { find.cmdFind_Click(); }));
        check(sp->activeRow() == 1 && sp->activeCol() == 1,
              "the find of a text no cell holds moved the active cell");
    }
    for (const auto& [name, g] : worst)
        std::printf("%s %.1f %.1f\n", name, g.longestMs, g.stepMs);
    std::printf("rows %d\n", sp->maxRows());
    return sp->maxRows() > 0 ? 0 : 1;
}
