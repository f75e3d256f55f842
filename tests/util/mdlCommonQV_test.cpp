#include "util/mdlCommonQV.h"

#include "support/QtTestPrinters.h"

#include <gtest/gtest.h>

using util::FormatDecimal;
using util::GetDecFormat;

namespace {

TEST(mdlCommonQV, GetDecFormatBuildsThePattern) {
    EXPECT_EQ(GetDecFormat(0, true, true), QStringLiteral("#,##0"));
    EXPECT_EQ(GetDecFormat(0, true, false), QStringLiteral("#,###"));
    EXPECT_EQ(GetDecFormat(0, false, false), QStringLiteral("#"));
    EXPECT_EQ(GetDecFormat(2, false, false), QStringLiteral("0.##"));
    EXPECT_EQ(GetDecFormat(3, true, true), QStringLiteral("#,##0.###"));
}

TEST(mdlCommonQV, FormatDecimalCases) {
    struct Case {
        double value;
        int16_t decimals;
        bool thousands, showZero;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, true, true, "0"},
        {1234567, 0, true, true, "1,234,567"},
        {1234.75, 0, true, true, "1,235"},  // the format rounds
        {1234.5, 0, true, true, "1,235"},   // half away from zero, not to even
        {2.5, 0, false, true, "3"},
        {-1234.75, 0, true, true, "-1,235"},
        {-0.4, 0, true, true, "0"},
        {999.5, 0, true, true, "1,000"},
        {123, 0, false, true, "123"},
        {0, 0, true, false, ""},
        {0.4, 0, true, false, ""},  // rounds to nothing with "#"
        {1234.5, 2, true, true, "1,234.5"},
        {1234.567, 2, true, true, "1,234.57"},
        {1.005, 2, false, true, "1.01"},  // decimal rounding of the shown digits, not binary
        {3, 2, true, true, "3"},          // whole values get no decimal places and no point
        {0.5, 2, false, false, "0.5"},
        {1.999, 2, false, true, "2"},  // rounds to a whole number: the point goes too
        {1e15, 0, true, true, "1,000,000,000,000,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(c.value, c.decimals, c.thousands, c.showZero), QString::fromLatin1(c.text))
            << c.value << " decimals " << c.decimals;
}

TEST(mdlCommonQV, FormatNumberOptionalDigits) {
    EXPECT_EQ(util::FormatNumber(0.5, QStringLiteral("#.##")), QStringLiteral(".5"));
    EXPECT_EQ(util::FormatNumber(1, QStringLiteral("0.##")), QStringLiteral("1."));
    EXPECT_EQ(util::FormatNumber(7, QStringLiteral("000")), QStringLiteral("007"));
    EXPECT_EQ(util::FormatNumber(0.001, QStringLiteral("0.00")), QStringLiteral("0.00"));
}

// The one thousands grouping that the number formats, the grid's number cells and the fee total
// share.
TEST(mdlCommonQV, GroupThousandsGroupsTheWholePartOnly) {
    const struct {
        const char* number;
        const char* grouped;
    } cases[] = {
        {"", ""},
        {"0", "0"},
        {"-0", "-0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"100000", "100,000"},
        {"1234567", "1,234,567"},
        {"-123", "-123"},  // no separator after the sign
        {"-1234", "-1,234"},
        {"+1234", "+1,234"},
        {"0.123456", "0.123456"},  // the fraction stays as it is
        {"1234.5678", "1,234.5678"},
        {"-1234567.891", "-1,234,567.891"},
        {".5", ".5"},
        {"9223372036854775807", "9,223,372,036,854,775,807"},
        {"-9223372036854775808", "-9,223,372,036,854,775,808"},
        {"12345678901234567890123", "12,345,678,901,234,567,890,123"},
        {"1234%", "1,234%"},  // what follows the digits stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::GroupThousands(QString::fromLatin1(c.number)), QString::fromLatin1(c.grouped))
            << c.number;
}

}  // namespace
