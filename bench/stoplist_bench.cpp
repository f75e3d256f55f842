// Times QueryStopList (statement, result, 48 cells per row into spMain) on the rows the run
// script seeded, and reports the peak memory it adds per row.
//
//   stoplist_bench --sql                          prints the statement the client should run
//   stoplist_bench HOST USER PASSWORD [REPEATS]   prints "rows ms_median peak_bytes_per_row cpu_ms_median
//                                                  first_cpu_ms": the medians are of the refills (the F5s
//                                                  after the first), or of the first F5 when it is alone;
//                                                  then "first_fault_kb refill_fault_kb": the memory
//                                                  the first F5 and the median refill faulted in
// With F5_WINDOW set, the grid sits in a shown window with a status bar and F5 runs as the main
// window's does: the rows are read on the wait's worker thread and filled in on the UI thread,
// which reports the progress there (progress bar, repaints). The CPU time is the whole
// process's, both threads.
#include "platform/ui/Busy.h"
#include "stopstatus/LongWork.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/modStopList.h"

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "platform/ui/WaitNotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QStatusBar>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

stopstatus::StopListFilter everything() {
    stopstatus::StopListFilter f;
    f.from = QDate(2000, 1, 1);
    f.to = QDate(2100, 1, 1);
    f.stopExcept = stopstatus::kStopExceptAll;
    return f;
}

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Pages faulted in by this process so far, in kB: new memory costs a fault at first touch.
double faultKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_minflt + u.ru_majflt) * (static_cast<double>(getpagesize()) / 1024.0);
}

void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Busy busy;  // as the program's main installs it
    platform::setBusy(&busy);
    if (argc >= 2 && QByteArray(argv[1]) == "--sql") {
        std::printf("%s\n", stopstatus::BuildStopListSql(everything()).toUtf8().constData());
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOST USER PASSWORD [REPEATS] | --sql\n", argv[0]);
        return 2;
    }
    const int repeats = argc > 4 ? std::max(1, atoi(argv[4])) : 3;
    if (!db::DBInit(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                    QString::fromLocal8Bit(argv[3]), QStringLiteral("app_admin"), QString(), 0,
                    QStringLiteral("euckr"))) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    QMainWindow window;
    auto* grid = new grid::SpreadGrid;
    window.setCentralWidget(grid);
    grid::SpreadGrid& sp = *grid;
    stopstatus::DesignMainGrid(sp);
    const bool inWindow = qEnvironmentVariableIsSet("F5_WINDOW");
    if (inWindow) {
        auto* waitNotice = new platform::WaitNotice(&window);
        window.statusBar()->addPermanentWidget(waitNotice->panel());
        waitNotice->panel()->hide();
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
    }
    QString status;
    auto setStatus = [&status](const QString& t) { status = t; };

    const std::shared_ptr<stopstatus::StopListSource> source = stopstatus::LicensingStopListSource();
    std::vector<double> ms, cpu, faults;
    long rows = 0;
    double peakPerRow = 0;
    double firstCpu = 0;
    for (int i = 0; i < repeats; ++i) {
        // Each F5 after the first refills the grid as the window's F5 does, over the rows of the
        // one before (whose room the columns reuse).
        const long before = statusKb("VmRSS:");
        resetPeak();
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMs();
        const double faults0 = faultKb();
        if (inWindow) {
            stopstatus::LongWork work(window, *window.statusBar());
            rows =
                stopstatus::QueryStopList(*source, everything(), sp, setStatus, [&work](long n) { work.step(n, 0); });
        } else {
            rows = stopstatus::QueryStopList(*source, everything(), sp, setStatus);
        }
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - cpu0);
        faults.push_back(faultKb() - faults0);
        if (i == 0)
            firstCpu = cpu.back();
        if (i == 0 && rows > 0)
            peakPerRow =
                static_cast<double>(statusKb("VmHWM:") - before) * 1024.0 / static_cast<double>(rows);
    }
    if (qEnvironmentVariableIsSet("F5_RAW")) {
        // The statement alone, its rows read and dropped: streamed, and stored into a Recordset.
        for (int i = 0; i < repeats; ++i) {
            QElapsedTimer t;
            t.start();
            long n = db::DBReadRows(stopstatus::BuildStopListSql(everything()), [](const auto&) {});
            const double streamed = t.nsecsElapsed() / 1e6;
            t.restart();
            std::unique_ptr<db::Recordset> rs;
            db::DBOpenRecordset(rs, stopstatus::BuildStopListSql(everything()));
            db::CloseRecordset(rs);
            std::fprintf(stderr, "raw: %ld rows streamed %.0f ms, stored %.0f ms\n", n, streamed,
                         t.nsecsElapsed() / 1e6);
        }
    }
    const double firstFaults = faults.front();
    if (ms.size() > 1) {  // the refills
        ms.erase(ms.begin());
        cpu.erase(cpu.begin());
        faults.erase(faults.begin());
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::sort(faults.begin(), faults.end());
    std::printf("%ld %.1f %.0f %.1f %.1f %.0f %.0f\n", rows, ms[ms.size() / 2], peakPerRow, cpu[cpu.size() / 2],
                firstCpu, firstFaults, faults[faults.size() / 2]);
    std::fprintf(stderr, "%s\n", status.toUtf8().constData());
    return rows > 0 ? 0 : 1;
}
