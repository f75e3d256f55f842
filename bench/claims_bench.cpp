// Times the refresh of the claims' marks for a screen of 60 rows: the source's one question
// (SELECT CONNECTION_ID(), IS_USED_LOCK(name) for each row) beside the plain statement of the same
// shape (the names as plain values, no lock function), alternating in one run on one connection.
// Another connection holds the claims of every third row, so the answer has to be read. The
// server's own time of each statement comes from the session's profiling (SHOW PROFILES), the
// round trip from the clock of the caller.
//
//   claims_bench HOST USER PASSWORD [REPEATS]
// prints "refresh_server_ms plain_server_ms refresh_trip_ms plain_trip_ms" (medians) and checks
// that each refresh marked exactly the rows the other connection claims.
#include "stopstatus/LicensingStopListSource.h"

#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 60;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOST USER PASSWORD [REPEATS]\n", argv[0]);
        return 2;
    }
    const int repeats = argc > 4 ? std::max(1, atoi(argv[4])) : 200;
    const QString host = QString::fromLocal8Bit(argv[1]), user = QString::fromLocal8Bit(argv[2]),
                  password = QString::fromLocal8Bit(argv[3]);
    if (!db::DBInit(host, user, password, QStringLiteral("app_admin"), QString(), 0,
                    QStringLiteral("euckr"))) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    db::cMySQL other;
    if (!other.real_connect({.host = host,
                             .user = user,
                             .passwd = password,
                             .db = QStringLiteral("app_admin"),
                             .NoErrMsg = true})) {
        std::fprintf(stderr, "no second connection\n");
        return 1;
    }
    std::vector<stopstatus::StopKey> keys;
    QString plain = QStringLiteral("SELECT CONNECTION_ID()");
    for (int i = 0; i < kRows; ++i) {
        keys.push_back(
            {QStringLiteral("cust%1").arg(i, 7, 10, QLatin1Char('0')), QString::number(1 + i % 6)});
        const QString name = stopstatus::ClaimName(QStringLiteral("app_admin"), keys.back());
        plain += QStringLiteral(", '") + name + QLatin1Char('\'');
        if (i % 3 == 0) {
            auto rs = other.query(QStringLiteral("SELECT GET_LOCK('") + name + QStringLiteral("', 0)"), true);
            if (!rs || rs->Eof() || rs->Fields(0).Value() != QLatin1String("1")) {
                std::fprintf(stderr, "the other connection could not claim row %d\n", i);
                return 1;
            }
        }
    }

    db::cMySQL& session = *db::DBConnection(0);
    auto source = stopstatus::LicensingStopListSource();
    std::vector<double> refreshTrip, plainTrip;
    // SHOW PROFILES keeps the last 100 statements: the last 50 rounds are the server's figures.
    session.query(QStringLiteral("SET profiling = 1, profiling_history_size = 100"), true);
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer t;
        t.start();
        const std::optional<std::vector<bool>> held = source->claimedByOthers(keys);
        refreshTrip.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!held || held->size() != size_t(kRows)) {
            std::fprintf(stderr, "the refresh failed\n");
            return 1;
        }
        for (int i = 0; i < kRows; ++i)
            if ((*held)[size_t(i)] != (i % 3 == 0)) {
                std::fprintf(stderr, "row %d marked wrongly\n", i);
                return 1;
            }
        t.restart();
        auto rs = session.query(plain, true);
        plainTrip.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!rs || rs->Eof() || rs->FieldCount() != kRows + 1) {
            std::fprintf(stderr, "the plain statement failed\n");
            return 1;
        }
    }
    // The server's time of the last rounds' statements, by their text.
    std::vector<double> refreshServer, plainServer;
    auto profiles = session.query(QStringLiteral("SHOW PROFILES"), true);
    for (; profiles && !profiles->Eof(); profiles->MoveNext()) {
        const QString sql = profiles->Fields(2).Value();
        const double ms = profiles->Fields(1).Value().toDouble() * 1000.0;
        if (sql.contains(QLatin1String("IS_USED_LOCK")))
            refreshServer.push_back(ms);
        else if (sql.startsWith(QLatin1String("SELECT CONNECTION_ID(), '")))
            plainServer.push_back(ms);
    }
    if (refreshServer.empty() || plainServer.empty()) {
        std::fprintf(stderr, "no profiles (profiling off on this server?)\n");
        return 1;
    }
    std::printf("%.3f %.3f %.3f %.3f (server: %zu and %zu statements profiled)\n", median(refreshServer),
                median(plainServer), median(refreshTrip), median(plainTrip), refreshServer.size(),
                plainServer.size());
    return 0;
}
