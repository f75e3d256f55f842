/*
 * Checks util::Val, which reads the number a string begins with, stops at the first character it
 * cannot use and gives zero when no digit comes first.
 */
#include "util/VbConvert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Short plain numbers take a quicker path than the others: both must read the same value.
TEST(Val, ReadsTheLeadingNumber) {
    struct Case {
        const char* in;
        double out;
    };
    // Spaces, tabs and line breaks are skipped even between digits, a second point ends the number
    // (1.2.3 gives 1.2), d works as an exponent like E, an exponent without digits is dropped, &H
    // and &O read hex and octal, and full-width digits count as none.
    for (const Case& c : {Case{"", 0},
                          Case{"abc", 0},
                          Case{"7", 7},
                          Case{"+7", 7},
                          Case{"-1234.50", -1234.5},
                          Case{"12.", 12},
                          Case{".5", 0.5},
                          Case{"0.1", 0.1},
                          Case{"12abc", 12},
                          Case{" 1 2", 12},
                          Case{"\t-3\r\n", -3},
                          Case{"1.2.3", 1.2},
                          Case{"204800", 204800},
                          Case{"999999999999999", 999999999999999.0},
                          Case{"123456789012345678", 123456789012345678.0},  // beyond 15 digits
                          Case{"0.000000000000001", 1e-15},
                          Case{"0.0000000000000001", 1e-16},
                          Case{"1d3", 1000},
                          Case{"2.5E-2", 0.025},
                          Case{"1e", 1},
                          Case{"&H1F", 31},
                          Case{"&o17", 15},
                          Case{"１２", 0},
                          Case{"3.14159265358979", 3.14159265358979}})
        EXPECT_EQ(util::Val(QString::fromUtf8(c.in)), c.out) << c.in;
    EXPECT_TRUE(std::signbit(util::Val(QStringLiteral("-0"))));
    // Only a string holding a real digit keeps the minus sign of zero.
    for (const char* noDigit : {"", "-", "+", ".", "-."})  // zero, never minus zero
        EXPECT_FALSE(std::signbit(util::Val(QString::fromLatin1(noDigit)))) << noDigit;
    // The view's slice of "12345" is "23", so Val must stop at the view's end.
    EXPECT_EQ(util::Val(QStringView(u"12345").mid(1, 2)), 23);
}

}  // namespace
