// How long the main window's UI thread stays away from its event loop during the long steps at
// a large list: F5 (the fill and the status total), a sort by the fee column (a click on its
// heading), opening the stop-reason breakdown and a find that searches the whole grid. A 10 ms
// timer on the UI thread ticks throughout; each step's figure is the longest time between two
// ticks, counting from the step's start and to its end (a step that never lets the loop run
// counts whole).
//
//   ui_gap_bench HOST USER PASSWORD [REPEATS]
// prints one line per step: "name longest_gap_ms step_ms" (the worst of REPEATS runs, default 3)
// and "rows N".
#include "platform/ui/Busy.h"
#include "stopstatus/FrmMain.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/FrmStopReasonBreakdown.h"
#include "stopstatus/LicensingSession.h"
#include "stopstatus/StopListColumns.h"

#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Busy busy;  // as the program's main installs it
    platform::setBusy(&busy);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOST USER PASSWORD [REPEATS]\n", argv[0]);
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
        std::fprintf(stderr, "=== sort\n");
        note("sort_fee", measure([&] { emit sp->horizontalHeader()->sectionClicked(stopstatus::kColFee - 1); }));
        std::fprintf(stderr, "=== breakdown\n");
        note("breakdown", measure([&] { window.cmdBreakdown_Click(); }));
        std::fprintf(stderr, "=== f5 with breakdown\n");
        note("f5_with_breakdown", measure([&] { window.cmdQuery_Click(); }));
        if (auto* b = window.breakdown())
            b->close();
        sp->setActiveCell(1, 1);
        grid::FrmFindInSpread find(&window);
        find.SetFormInit(sp, -1, -1);
        find.findChild<QLineEdit*>(QStringLiteral("txtFindWd"))->setText(QStringLiteral("없는 글자"));
        std::fprintf(stderr, "=== find\n");
        note("find", measure([&] { find.cmdFind_Click(); }));
    }
    for (const auto& [name, g] : worst)
        std::printf("%s %.1f %.1f\n", name, g.longestMs, g.stepMs);
    std::printf("rows %d\n", sp->maxRows());
    return sp->maxRows() > 0 ? 0 : 1;
}
