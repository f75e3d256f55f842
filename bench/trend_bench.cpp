// Times ReadStopTrend (the aggregate statement, its rows, the twelve months built from them) on
// the rows the run script seeded.
//
//   trend_bench --sql                          prints the statement the client should run
//   trend_bench HOST USER PASSWORD [REPEATS]   prints "groups ms_median ms_min privileges"
#include "stopstatus/StopTrend.h"
#include "stopstatus/LicensingStopListSource.h"

#include "db/modMySQL_Func.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Twelve months ending 2024-12-31 (the list's upper bound for a "to" of 2025-01-20), with the
// list's default filters.
stopstatus::StopListFilter filter() {
    stopstatus::StopListFilter f;
    f.from = QDate(2024, 12, 1);
    f.to = QDate(2025, 1, 20);
    f.stopExcept = stopstatus::kStopExceptNotExcluded;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 2 && QByteArray(argv[1]) == "--sql") {
        std::printf("%s\n", stopstatus::BuildStopTrendSql(filter()).toUtf8().constData());
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOST USER PASSWORD [REPEATS] | --sql\n", argv[0]);
        return 2;
    }
    const int repeats = argc > 4 ? std::max(1, atoi(argv[4])) : 5;
    if (!db::DBInit(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                    QString::fromLocal8Bit(argv[3]), QStringLiteral("app_admin"), QString(), 0,
                    QStringLiteral("euckr"))) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    std::vector<double> ms;
    long privileges = 0;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        const std::optional<stopstatus::StopTrend> trend = stopstatus::ReadStopTrend(*stopstatus::LicensingStopListSource(), filter());
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!trend) {
            std::fprintf(stderr, "the trend could not be read\n");
            return 1;
        }
        privileges = 0;
        for (const stopstatus::TrendMonth& m : trend->months)
            privileges += m.count;
        if (i == 0)
            for (const stopstatus::TrendMonth& m : trend->months)
                std::fprintf(stderr, "%s %ld %s %ld\n", qPrintable(m.label), m.count, qPrintable(m.fee.text()),
                             m.handled);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.1f %.1f %ld\n", ms[ms.size() / 2], ms.front(), privileges);
    return 0;
}
