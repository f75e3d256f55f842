// The Recordset benchmark: DBOpenRecordset of one statement (the stop list) on the session that
// DBInit opens, as the main window does. Usage: db_recordset HOST USER PASSWORD SQLFILE
// Prints: rows seconds peak_kib
#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "db_bench_memory.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s HOST USER PASSWORD SQLFILE\n", argv[0]);
        return 2;
    }
    QTemporaryDir folder;
    platform::AppInfo::setProgramFolder(folder.path());
    QFile file(QString::fromLocal8Bit(argv[4]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QString sql = QString::fromUtf8(file.readAll());
    if (!db::DBInit(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                    QString::fromLocal8Bit(argv[3]), QStringLiteral("app_admin"), QString(), 0,
                    QStringLiteral("euckr"))) {
        std::fprintf(stderr, "DBInit failed\n");
        return 1;
    }
    std::unique_ptr<db::Recordset> rs;
    const long base = bench_reset_peak();
    QElapsedTimer timer;
    timer.start();
    const long rows = db::DBOpenRecordset(rs, sql);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const long peak = bench_peak_kib() - base;
    if (!rs || rs->RecordCount() != rows)
        return 1;
    std::printf("%ld %.4f %ld\n", rows, seconds, peak);
    db::CloseRecordset(rs);
    return 0;
}
