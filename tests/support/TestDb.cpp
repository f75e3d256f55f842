#include "support/TestDb.h"

#include "BuiltIn.h"

#include <gtest/gtest.h>
#include <mysql.h>

namespace support {

QString TestDb::licenseHost() { return QString::fromLatin1(builtin::kLicenseHost); }
QString TestDb::inhouseHost() { return QString::fromLatin1(builtin::kInhouseHost); }
QString TestDb::rootPassword() { return QStringLiteral(VELTORIN_TEST_ROOT_PASSWORD); }

TestDb::TestDb() {
    mysql_ = mysql_init(nullptr);
    mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(mysql_, builtin::kLicenseHost, "root", VELTORIN_TEST_ROOT_PASSWORD, nullptr,
                            3306, nullptr, 0)) {
        ADD_FAILURE() << "cannot reach the test MariaDB: " << mysql_error(mysql_);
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
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        unsigned long* len = mysql_fetch_lengths(r);
        QStringList l;
        for (unsigned i = 0; i < n; ++i)
            l.append(row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(len[i])) : QStringLiteral("<NULL>"));
        out.push_back(l);
    }
    mysql_free_result(r);
    return out;
}

QString TestDb::scalar(const QString& sql) {
    const auto r = rows(sql);
    return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
}

void TestDb::resetAll() {
    for (const char* t : {"qv_inhouse.config", "qv_inhouse.user_mac", "qv_inhouse.user", "app_admin.app_priv",
                          "app_admin.app_user", "app_admin.app"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

}  // namespace support
