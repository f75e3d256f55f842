// Escaping of typed text and the computer's address form, without a database.
#include "app/modQuorinDBConsts.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeSqlText, QuotesThenBackslashesAndCutAtNul) {
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("plain 한글"), QStringLiteral("plain 한글")},
        {QStringLiteral("it's"), QStringLiteral("it''s")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("\\'"), QStringLiteral("\\\\''")},  // the quote doubled, then the backslash
        {QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("' OR 1=1"), QStringLiteral("ab")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::EscapeSqlText(c.in), c.out) << c.in.toStdString();
}

TEST(GetMyMacAddress, SeparatorsRemovedCaseKept) {
    const struct {
        std::optional<QString> raw;
        QString out;
    } cases[] = {
        {QStringLiteral("00-1A-2B-3C-4D-5E"), QStringLiteral("001A2B3C4D5E")},
        {QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("001A2B3C4D5E")},
        {QStringLiteral("00:1a:2b:3c:4d:5e"), QStringLiteral("001a2b3c4d5e")},
        {std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        app::SetMacAddressSource([&] { return c.raw; });
        EXPECT_EQ(app::GetMyMacAddress(), c.out);
    }
    app::SetMacAddressSource({});
}

TEST(GetMyMacAddress, RealAdaptersGiveTwelveHexDigitsOrNothing) {
    const QString mac = app::GetMyMacAddress();
    if (!mac.isEmpty()) {
        EXPECT_EQ(mac.size(), 12);
        EXPECT_NE(mac, QStringLiteral("000000000000"));  // loopback is never taken
        bool ok = false;
        mac.toULongLong(&ok, 16);
        EXPECT_TRUE(ok) << mac.toStdString();
    }
}

}  // namespace
