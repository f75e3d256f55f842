/*
 * Wraps one MariaDB C-client connection per TestDb and reports problems through GoogleTest's
 * non-fatal ADD_FAILURE, so a test goes on after a bad statement; query results come back as lists
 * of texts. OwnMariaDb drives the mariadb-ctl script through the host's Python to start, pause,
 * resume and stop a server of its own, whose data folder lies under the build folder.
 */
#include "support/TestDb.h"

#include "BuiltIn.h"

#include "support/HostPython.h"

#include <gtest/gtest.h>
#include <mysql.h>

namespace support {

QString TestDb::licenseHost() { return QString::fromLatin1(builtin::kLicenseHost); }
QString TestDb::inhouseHost() { return QString::fromLatin1(builtin::kInhouseHost); }
QString TestDb::rootPassword() { return QStringLiteral(VELTORIN_TEST_ROOT_PASSWORD); }

TestDb::TestDb(const QString& host) {
    // The handle is kept even when the connect fails, so later queries fail with the client's
    // error message and the destructor still closes it.
    mysql_ = mysql_init(nullptr);
    mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray h = host.toLatin1();
    if (!mysql_real_connect(mysql_, h.constData(), "root", VELTORIN_TEST_ROOT_PASSWORD, nullptr, 3306,
                            nullptr, 0)) {
        ADD_FAILURE() << "cannot reach the test MariaDB at " << h.constData() << ": " << mysql_error(mysql_);
    }
}

TestDb::~TestDb() {
    if (mysql_)
        mysql_close(mysql_);
}

void TestDb::exec(const QString& sql) {
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0) {
        ADD_FAILURE() << "SQL failed: " << mysql_error(mysql_) << "\n" << q.constData();
        return;
    }
    // Any result is stored and freed so the connection is ready for the next statement; statements
    // without a result set give null here.
    if (MYSQL_RES* r = mysql_store_result(mysql_))
        mysql_free_result(r);
}

std::vector<QStringList> TestDb::rows(const QString& sql) {
    std::vector<QStringList> out;
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0) {
        ADD_FAILURE() << "SQL failed: " << mysql_error(mysql_) << "\n" << q.constData();
        return out;
    }
    MYSQL_RES* r = mysql_store_result(mysql_);
    if (!r)
        return out;
    const unsigned n = mysql_num_fields(r);
    // The field lengths are used because values may hold NUL bytes; a SQL NULL comes back as a
    // null pointer and becomes the text <NULL>.
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        unsigned long* len = mysql_fetch_lengths(r);
        QStringList l;
        for (unsigned i = 0; i < n; ++i)
            l.append(row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(len[i]))
                            : QStringLiteral("<NULL>"));
        out.push_back(l);
    }
    mysql_free_result(r);
    return out;
}

QString TestDb::scalar(const QString& sql) {
    const auto r = rows(sql);
    // Takes the first column of the first row; no rows, and a failed query, both give a null
    // QString.
    return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
}

void TestDb::resetAll() {
    // Each table goes through exec, so a failing DELETE fails the test while the later tables are
    // still emptied.
    for (const char* t : {"qv_inhouse.config", "qv_inhouse.user_mac", "qv_inhouse.user", "app_admin.app_priv",
                          "app_admin.app_user", "app_admin.app"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

namespace {

// mariadb-ctl is a Linux script: it runs through the build machine's Python, which a Windows test
// program under Wine reaches through scripts/windows-test's service (HostPython.h).
bool runCtl(const QStringList& arguments) {
    // The inline script hands its remaining arguments to subprocess and exits with the child's
    // return code, so the status of mariadb-ctl reaches exitCode.
    static const QString run =
        QStringLiteral("import subprocess, sys; sys.exit(subprocess.run(sys.argv[1:]).returncode)");
    // The Python command line is -c, the script, the mariadb-ctl path and then the arguments, for
    // example start, folder, address, 3306, password, -- and the server options; it waits up to
    // 180000 ms, three minutes.
    const HostPythonRun ctl = RunHostPython(
        QStringList{QStringLiteral("-c"), run, QStringLiteral(VELTORIN_SOURCE_DIR "/scripts/lib/mariadb-ctl")} +
            arguments,
        {}, 180000);
    // A run that doesn't finish or exits nonzero fails the test with both output streams, and the
    // call returns false.
    const bool ok = ctl.finished && ctl.exitCode == 0;
    if (!ok)
        ADD_FAILURE() << "mariadb-ctl " << arguments.join(QLatin1Char(' ')).toStdString() << " failed:\n"
                      << ctl.out.toStdString() << ctl.err.toStdString();
    return ok;
}

}  // namespace

OwnMariaDb::OwnMariaDb(const QString& name, const QString& address, const QStringList& serverOptions)
    : dir_(QStringLiteral(VELTORIN_BINARY_DIR "/test-mariadb-") + name), address_(address) {
    // Everything after -- is passed to the server as given; a failed start only records a test
    // failure, and the object is still made.
    runCtl(QStringList{QStringLiteral("start"), dir_, address_, QString::number(TestDb::port()),
                       TestDb::rootPassword(), QStringLiteral("--")} +
           serverOptions);
}

OwnMariaDb::~OwnMariaDb() {
    // Resuming first lets a paused server act on the stop.
    resume();
    runCtl({QStringLiteral("stop"), dir_});
}

void OwnMariaDb::pause() {
    // paused_ follows the script's success, so after a failed pause neither resume nor the
    // destructor sends a resume.
    paused_ = runCtl({QStringLiteral("pause"), dir_});
}

void OwnMariaDb::resume() {
    // paused_ stays true when resume fails, so the destructor tries again.
    if (paused_ && runCtl({QStringLiteral("resume"), dir_}))
        paused_ = false;
}

}  // namespace support
