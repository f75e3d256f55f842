// Reads the version resource of a Windows executable (PE file) from its bytes, so that the
// program can tell the version of a companion program on every platform, not only on Windows.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <optional>

namespace platform {

struct PeVersionInfo {
    // VS_FIXEDFILEINFO's file version (major, minor, build, private); zeros when absent.
    std::array<quint16, 4> fixedFileVersion{};
    bool hasFixedInfo = false;
    // The values of the first string table of StringFileInfo ("FileVersion", "ProductName", ...),
    // in the order they stand in the file.
    QList<QPair<QString, QString>> strings;

    // The value of a string, or nothing when the table lacks it.
    std::optional<QString> string(const QString& name) const;
};

// Why no version information came back.
enum class PeVersionError { None, CannotRead, NotPe, NoVersionResource, Malformed };

// The version resource of a PE image; nothing when it has none or the image is damaged (the
// reason goes to *error). Every offset in the image is checked, so any input is safe.
std::optional<PeVersionInfo> ParsePeVersionInfo(const QByteArray& image, PeVersionError* error = nullptr);

// The same for a file (read whole; executables with resources are small).
std::optional<PeVersionInfo> ReadPeVersionInfo(const QString& path, PeVersionError* error = nullptr);

QString DescribePeVersionError(PeVersionError error);

}  // namespace platform
