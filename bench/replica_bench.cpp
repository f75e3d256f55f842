// One staff member's F5 for bench/run-replica-bench: opens the licensing session as the main window
// does (with the read replica when one is named) and reads the whole stop list through the list's
// data path, every row handed over as F5 takes it, nothing kept.
//
//   replica_bench --sql                                   prints the statement
//   replica_bench HOST REPLICA_OR_- USER PASSWORD         prints "rows ms note": note is "replica" when
//                                                         the read stayed there, else why it did not
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/StopListSql.h"

#include "db/modMySQL_Func.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

stopstatus::StopListFilter everything() {
    stopstatus::StopListFilter f;
    f.from = QDate(2000, 1, 1);
    f.to = QDate(2100, 1, 1);
    f.stopExcept = stopstatus::kStopExceptAll;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 2 && QByteArray(argv[1]) == "--sql") {
        std::printf("%s\n", stopstatus::BuildStopListSql(everything()).toUtf8().constData());
        return 0;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s HOST REPLICA_OR_- USER PASSWORD | --sql\n", argv[0]);
        return 2;
    }
    const QString replica = QByteArray(argv[2]) == "-" ? QString() : QString::fromLocal8Bit(argv[2]);
    if (!db::DBInit(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[3]),
                    QString::fromLocal8Bit(argv[4]), QStringLiteral("app_admin"), replica, 0,
                    QStringLiteral("euckr"))) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    const std::shared_ptr<stopstatus::StopListSource> source = stopstatus::LicensingStopListSource();
    long taken = 0;
    QElapsedTimer t;
    t.start();
    const long rows = source->readList(
        stopstatus::BuildStopListSql(everything()), [&](const db::RowView& row) { taken += row.size() > 0; },
        [&] { taken = 0; });
    const QString note = source->readNote();
    std::printf("%ld %lld %s\n", rows == taken ? rows : -1, static_cast<long long>(t.elapsed()),
                replica.isEmpty() ? "primary" : (note.isEmpty() ? "replica" : "missed"));
    return rows == taken && rows > 0 ? 0 : 1;
}
