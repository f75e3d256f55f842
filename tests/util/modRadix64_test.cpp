/*
 * Tests util::DecodeStr, which turns base64 text back into a string; support::ScriptedUi records
 * any message box it shows instead of displaying it.
 */
#include "util/modRadix64.h"

#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeStr, DecodesGroupsOfFourAndHonoursPadding) {
    support::ScriptedUi ui;
    struct Case {
        QString in;
        QString out;
    };
    // "=" padding shortens the last group ("YWI=" gives "ab"), and trailing characters short of a
    // full group are dropped.
    for (const Case& c :
         {Case{QString(), QString()}, Case{QStringLiteral("YWJj"), QStringLiteral("abc")},
          Case{QStringLiteral("YWI="), QStringLiteral("ab")},
          Case{QStringLiteral("YQ=="), QStringLiteral("a")},
          Case{QStringLiteral("YWJjZA"), QStringLiteral("abc")},  // a partial group is ignored
          Case{QStringLiteral("TGljM25zZSEyMDI0"), QStringLiteral("Lic3nse!2024")},
          Case{QStringLiteral("T3RoZXJQYXNzIzE="), QStringLiteral("OtherPass#1")},
          Case{QStringLiteral("Pz8+Pw=="), QStringLiteral("?\?>?")}})
        EXPECT_EQ(util::DecodeStr(c.in), c.out) << c.in.toStdString();
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(DecodeStr, ACharacterOutsideTheAlphabetShowsOverflowAndGivesEmpty) {
    for (const QString& bad : {QStringLiteral("YWJj\nZGVm"), QStringLiteral("YW Jj"), QStringLiteral("YWJ-"),
                              QStringLiteral("YWJ가"), QStringLiteral("YWJé")}) {
        // A fresh ScriptedUi per case, so each bad input must show exactly one box, the overflow
        // error in style 0, and give an empty result.
        support::ScriptedUi ui;
        EXPECT_EQ(util::DecodeStr(bad), QString()) << bad.toStdString();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Error 6 (Overflow) in procedure DecodeStr"));
        EXPECT_EQ(ui.boxes[0].style, 0);
    }
}

}  // namespace
