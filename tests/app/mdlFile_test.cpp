// The version resource of real PE files (made by the MinGW binutils at build time) and GetFileVer.
#include "app/mdlFile.h"
#include "platform/AppInfo.h"
#include "platform/PeVersionInfo.h"

#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using platform::ParsePeVersionInfo;
using platform::PeVersionError;
using platform::ReadPeVersionInfo;

namespace {

QString fixture(const char* name) { return QStringLiteral(VELTORIN_PE_FIXTURES "/") + QLatin1String(name); }

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text as it stands in the file: UTF-16 with its NUL.
QByteArray utf16z(const QString& text) {
    QByteArray out;
    for (const QChar c : text + QChar(u'\0'))
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}

// The UTF-16 text from `at` up to its NUL or `end`, read straight from the bytes.
QString utf16At(const QByteArray& data, qsizetype at, qsizetype end) {
    QString text;
    for (; at + 2 <= end; at += 2) {
        const char16_t c = char16_t(uchar(data[at]) | (uchar(data[at + 1]) << 8));
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return text;
}

}  // namespace

TEST(PeVersionInfo, ReadsTheStringsAndFixedVersionOfARealProgram) {
    PeVersionError error = PeVersionError::Malformed;
    const auto info = ReadPeVersionInfo(fixture("checker12.exe"), &error);
    ASSERT_TRUE(info);
    EXPECT_EQ(error, PeVersionError::None);
    EXPECT_EQ(info->string("FileVersion"), QStringLiteral("1.0.0.12"));
    EXPECT_EQ(info->string("FileDescription"), QStringLiteral("자동 버전 확인"));
    EXPECT_EQ(info->string("OriginalFilename"), QStringLiteral("AutoVersionCheckerV1.exe"));
    EXPECT_FALSE(info->string("LegalCopyright"));
    EXPECT_TRUE(info->hasFixedInfo);
    EXPECT_EQ(info->fixedFileVersion, (std::array<quint16, 4>{1, 0, 0, 12}));
}

TEST(PeVersionInfo, TakesTheFirstStringTableAndKeepsEmptyValues) {
    const auto info = ReadPeVersionInfo(fixture("leadingzeros.exe"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->string("FileVersion"), QStringLiteral("2.5.0.0012"));
    EXPECT_EQ(info->string("Comments"), QString());
    EXPECT_EQ(info->strings.size(), 2);
}

TEST(PeVersionInfo, TellsWhyThereIsNoVersion) {
    support::TempFolder dir;
    QFile text(dir.path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("MZ but not a program");
    text.close();
    const struct {
        QString path;
        PeVersionError why;
    } cases[] = {
        {fixture("noversion.exe"), PeVersionError::NoVersionResource},
        {dir.path("notes.txt"), PeVersionError::NotPe},
        {dir.path("absent.exe"), PeVersionError::CannotRead},
    };
    for (const auto& c : cases) {
        PeVersionError error = PeVersionError::None;
        EXPECT_FALSE(ReadPeVersionInfo(c.path, &error)) << c.path.toStdString();
        EXPECT_EQ(error, c.why) << c.path.toStdString();
    }
}

// Every cut and every single damaged byte of a real image is read safely (the sanitizer build
// catches any read outside the data) and never yields a wrong FileVersion: a byte damaged outside
// the value gives the value, a cut of it (a block made shorter) or none; one damaged inside it
// gives the damaged text, as the file now holds it.
TEST(PeVersionInfo, DamagedImagesAreReadSafely) {
    const QString version = QStringLiteral("1.0.0.12");
    const QByteArray image = readAll(fixture("checker12.exe"));
    ASSERT_GT(image.size(), 1000);
    for (qsizetype n = 0; n < image.size(); ++n) {
        const auto info = ParsePeVersionInfo(image.left(n));
        if (info && info->string("FileVersion")) {
            EXPECT_TRUE(version.startsWith(*info->string("FileVersion"))) << n;
        }
    }

    // Where the FileVersion entry and its value lie in the file.
    const qsizetype keyAt = image.indexOf(utf16z(QStringLiteral("FileVersion")));
    ASSERT_GE(keyAt, 6);
    ASSERT_EQ(image.indexOf(utf16z(QStringLiteral("FileVersion")), keyAt + 1), -1);
    const qsizetype entryEnd = keyAt - 6 + (uchar(image[keyAt - 6]) | (uchar(image[keyAt - 5]) << 8));
    const qsizetype valueAt = image.indexOf(utf16z(version), keyAt);
    ASSERT_GT(valueAt, keyAt);
    const qsizetype valueEnd = valueAt + utf16z(version).size();
    ASSERT_LE(valueEnd, entryEnd);

    int whole = 0, without = 0;
    for (const char value : {'\xFF', '\x00', '\x7F'}) {
        for (qsizetype i = 0; i < image.size(); ++i) {
            QByteArray damaged = image;
            damaged[i] = value;
            const auto info = ParsePeVersionInfo(damaged);
            const std::optional<QString> read = info ? info->string("FileVersion") : std::nullopt;
            if (i >= valueAt && i < valueEnd) {
                EXPECT_EQ(read.value_or(QStringLiteral("(none)")).toStdString(),
                          utf16At(damaged, valueAt, entryEnd).toStdString())
                    << i << " set to " << int(uchar(value));
            } else if (read) {
                EXPECT_TRUE(version.startsWith(*read))
                    << i << " set to " << int(uchar(value)) << " gave " << read->toStdString();
            }
            whole += read == version;
            without += !read;
        }
    }
    // Most bytes are code and data the look-up never reads; a damaged signature ends it.
    EXPECT_GT(whole, image.size());
    EXPECT_GT(without, 0);
    QByteArray noSignature = image;
    noSignature[0] = 'X';
    EXPECT_FALSE(ParsePeVersionInfo(noSignature));
}

TEST(GetFileVer, NormalisesOrDropsTheLastPart) {
    support::ScriptedUi ui;
    EXPECT_EQ(app::GetFileVer(fixture("checker12.exe"), true, true), "1.0.0.12");
    EXPECT_EQ(app::GetFileVer(fixture("checker12.exe"), false, false), "1.0.0");
    EXPECT_EQ(app::GetFileVer(fixture("leadingzeros.exe"), true, false), "2.5.0.12");
    EXPECT_EQ(app::GetFileVer(fixture("leadingzeros.exe"), false, true), "2.5.0");
    EXPECT_TRUE(ui.boxes.empty());
}

// The resource Veltorin.exe carries on Windows: the launcher reads the program's own version as
// major.minor.0.revision, like every build the update server numbers.
TEST(GetFileVer, TheProgramsOwnResourceHoldsItsVersion) {
    const QString version = QStringLiteral("%1.%2.0.%3")
                                .arg(platform::AppInfo::versionMajor())
                                .arg(platform::AppInfo::versionMinor())
                                .arg(platform::AppInfo::versionRevision());
    EXPECT_EQ(app::GetFileVer(fixture("Veltorin.exe"), true, true), version);
    const auto info = ReadPeVersionInfo(fixture("Veltorin.exe"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->string("OriginalFilename"), QStringLiteral("Veltorin.exe"));
    EXPECT_EQ(info->fixedFileVersion,
              (std::array<quint16, 4>{quint16(platform::AppInfo::versionMajor()),
                                      quint16(platform::AppInfo::versionMinor()), 0,
                                      quint16(platform::AppInfo::versionRevision())}));
}

TEST(GetFileVer, MissingVersionIsEmptyAndReportedUnlessSilent) {
    support::ScriptedUi ui;
    support::TempFolder dir;
    EXPECT_EQ(app::GetFileVer(fixture("noversion.exe"), true, true), "");
    EXPECT_EQ(app::GetFileVer(dir.path("absent.exe"), true, true), "");
    EXPECT_TRUE(ui.boxes.empty());

    EXPECT_EQ(app::GetFileVer(fixture("noversion.exe"), true, false), "");
    EXPECT_EQ(app::GetFileVer(dir.path("absent.exe"), true, false), "");
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text,
              "Error 5 (The file has no version information) in procedure GetFileVer of Module mdlFile");
    EXPECT_EQ(ui.boxes[1].text, "Error 53 (File not found) in procedure GetFileVer of Module mdlFile");
}

TEST(GetFileVer, DamagedVersionInformationIsReportedEvenWhenSilent) {
    support::ScriptedUi ui;
    support::TempFolder dir;
    QByteArray image = readAll(fixture("checker12.exe"));
    const QByteArray key = QByteArray("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0", 20);
    const qsizetype at = image.indexOf(key);
    ASSERT_GE(at, 0);
    image[at] = 'X';
    const QString path = dir.path("damaged.exe");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(image);
    f.close();

    EXPECT_EQ(app::GetFileVer(path, true, true), "");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(
        ui.boxes[0].text,
        "Error 5 (The version information of the file is damaged) in procedure GetFileVer of Module mdlFile");
}
