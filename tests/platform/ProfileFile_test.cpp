/*
 * Tests the INI read and write pair on files in a temporary folder. A read of a missing file falls
 * back to the default, and a write creates the file with CRLF line ends. Section and key names
 * match in any case, and other lines and comments stay where they are. The buffer size cuts the
 * value returned, and non-Latin text is stored as code-page bytes.
 */
#include "platform/ProfileFile.h"

#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

TEST(ProfileFile, MissingFileGivesDefaultAndWritingCreatesIt) {
    support::TempFolder dir;
    const QString ini = dir.path("a.ini");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", 100, ini), "dflt");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v1", ini));
    EXPECT_EQ(support::ReadFileBytes(ini), "[S]\r\nk=v1\r\n");
}

TEST(ProfileFile, MatchesSectionAndKeyWithoutCaseAndKeepsOtherLines) {
    support::TempFolder dir;
    const QString ini = dir.path("b.ini");
    // The value line has spaces around the key and the value; the read below gets it trimmed to
    // "41".
    support::WriteFileBytes(ini, "; comment\r\n[Other]\r\nk=x\r\n\r\n[LPID]\r\nAdmn = 41 \r\nz=9\r\n");
    EXPECT_EQ(GetPrivateProfileString("lpid", "ADMN", "", 100, ini), "41");
    // The existing key is rewritten in place with the caller's spelling. A new section goes at the
    // end of the file. A new key in an existing section goes after that section's last key, ahead
    // of the blank line.
    ASSERT_TRUE(WritePrivateProfileString("lpid", "admn", "42", ini));
    ASSERT_TRUE(WritePrivateProfileString("LPID2", "admn", "41", ini));
    ASSERT_TRUE(WritePrivateProfileString("Other", "new", "1", ini));
    EXPECT_EQ(
        support::ReadFileBytes(ini),
        "; comment\r\n[Other]\r\nk=x\r\nnew=1\r\n\r\n[LPID]\r\nadmn=42\r\nz=9\r\n[LPID2]\r\nadmn=41\r\n");
}

TEST(ProfileFile, BufferSizeCutsTheValue) {
    support::TempFolder dir;
    const QString ini = dir.path("c.ini");
    ASSERT_TRUE(WritePrivateProfileString("FormPosition", "Left", "1234567890123", ini));
    // A size of 10 leaves room for nine characters plus the terminator, so 13 digits come back as
    // nine.
    EXPECT_EQ(GetPrivateProfileString("FormPosition", "Left", "", 10, ini), "123456789");
}

TEST(ProfileFile, KoreanTextIsStoredInTheAnsiCodePage) {
    support::TempFolder dir;
    const QString ini = dir.path("d.ini");
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("구역"), "k", QStringLiteral("가나"), ini));
    EXPECT_EQ(support::ReadFileBytes(ini), QByteArray("[\xB1\xB8\xBF\xAA]\r\nk=\xB0\xA1\xB3\xAA\r\n"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("구역"), "K", "", 100, ini), QStringLiteral("가나"));
    // A cut never splits a double-byte character.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("구역"), "k", "", 4, ini), QStringLiteral("가"));
}

TEST(ProfileFile, UnwritableFileReportsFailure) {
    // A path in a folder that does not exist makes the write return false.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "/nonexistent-folder/x.ini"));
}
