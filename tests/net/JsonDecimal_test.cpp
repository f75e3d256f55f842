/*
 * Checks the decimal type that JSON numbers are read into. parse turns text into a value whose
 * toString gives plain digits with no exponent, no leading zeros and no trailing zeros. Malformed
 * text makes parse throw an AppError carrying the type-mismatch number, and values too large for
 * the type carry the overflow number. Whole-number construction, equality and conversion to double
 * are covered last.
 */
#include "net/JsonDecimal.h"

#include "platform/AppError.h"

#include "support/QtTestPrinters.h"

#include <gtest/gtest.h>

using net::JsonDecimal;

namespace {

// Gives the number of the AppError that parse throws, or 0 when parse accepts the text, so a case
// expecting an error also fails on accepted input; any other exception escapes to the test.
long errorOf(const char* text) {
    try {
        JsonDecimal::parse(QString::fromLatin1(text));
    } catch (const platform::AppError& e) {
        return e.number();
    }
    return 0;
}

TEST(JsonDecimal, ReadsAndWritesPlainText) {
    // Each pair is input and the text toString must give, e.g. "125E-5" moves 125 five places
    // right to 0.00125. "1e28" is the largest power of ten that fits, and its 29 digits show that
    // no exponent is written.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"+7", "7"},
        {"007.500", "7.5"},
        {".5", "0.5"},
        {"2.", "2"},
        {"-1.25e2", "-125"},
        {"125E-5", "0.00125"},
        {"1e28", "10000000000000000000000000000"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"-79228162514264337593543950335", "-79228162514264337593543950335"},
        // Beyond 28 decimal places the value is rounded, half to even.
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000025", "0.0000000000000000000000000002"},
        {"1e-40", "0"},
        // Too many digits for 96 bits: decimal places give way first.
        {"7922816251426433759354395033.46", "7922816251426433759354395033.5"},
        {"7922816251426433759354395033.56", "7922816251426433759354395034"},
        {"1.0000000000000000000000000000001", "1"},
    };
    // Streaming the input after the check names the failing case in the test output.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(JsonDecimal::parse(QString::fromLatin1(in)).toString(), QString::fromLatin1(out)) << in;
}

TEST(JsonDecimal, MalformedIsTypeMismatchTooLargeIsOverflow) {
    // Each text lacks digits, repeats a sign, point or exponent, or puts a sign mid-number; all
    // count as malformed, not as overflow.
    for (const char* bad : {"", "-", "+", ".", "1-2", "1e", "1e+", "e5", "1.2.3", "--1", "1e5e5"})
        EXPECT_EQ(errorOf(bad), platform::kErrTypeMismatch) << bad;
    // The first is one past the largest value in the cases above. The last has an exponent far
    // beyond any integer type, and it must still report overflow rather than malformed text.
    for (const char* big : {"79228162514264337593543950336", "1e29", "1e99999999999999999999"})
        EXPECT_EQ(errorOf(big), platform::kErrOverflow) << big;
}

TEST(JsonDecimal, WholeNumbersAndComparison) {
    // INT64_MIN has no positive int64 counterpart, so this checks that its magnitude is not lost
    // on the way in.
    EXPECT_EQ(JsonDecimal(INT64_MIN).toString(), QStringLiteral("-9223372036854775808"));
    // 1.50 and 15e-1 are written with two and one decimal places; equality compares the value, not
    // how it was written.
    EXPECT_EQ(JsonDecimal::parse(QStringLiteral("1.50")), JsonDecimal::parse(QStringLiteral("15e-1")));
    EXPECT_DOUBLE_EQ(JsonDecimal::parse(QStringLiteral("-0.25")).toDouble(), -0.25);
}

}  // namespace
