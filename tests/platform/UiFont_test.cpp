#include "platform/ui/UiFont.h"

#include <gtest/gtest.h>

using platform::UiFontFamilies;

TEST(UiFont, KoreanFamiliesFirstThenLatinInPreferenceOrder) {
    struct Case {
        QStringList installed;
        QStringList chosen;
    };
    const Case cases[] = {
        // A Korean Windows: its own fonts, Korean ones ahead of the Latin ones.
        {{"Arial", "Tahoma", QStringLiteral("굴림"), "Malgun Gothic", "Segoe UI"},
         {"Malgun Gothic", QStringLiteral("굴림"), "Segoe UI", "Tahoma", "Arial"}},
        // Wine with Debian's fonts: Nanum, whatever its spelling in the font list.
        {{"DejaVu Serif", "nanumgothic", "Tahoma"}, {"nanumgothic", "Tahoma"}},
        // No preferred font at all: the system's default stays.
        {{"DejaVu Serif", "Wingdings"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiFontFamilies(c.installed), c.chosen) << c.installed.join(", ").toStdString();
    // A face asked for first, where it is installed, then the UI font's.
    const QStringList wine{"DejaVu Serif", QStringLiteral("나눔고딕"), "Tahoma"};
    EXPECT_EQ(UiFontFamilies(wine, {QStringLiteral("굴림"), "Gulim"}),
              (QStringList{QStringLiteral("나눔고딕"), "Tahoma"}));
    EXPECT_EQ(UiFontFamilies({"gulim", "Malgun Gothic"}, {QStringLiteral("굴림"), "Gulim"}),
              (QStringList{"gulim", "Malgun Gothic"}));
}
