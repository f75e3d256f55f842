/*
 * Reads the FileVersion string from a program file's version resource and shapes it: its last
 * dotted part is either dropped or rewritten as a plain integer. Read failures become AppErrors
 * whose code depends on the read error and on whether the file exists. These are shown through
 * ShowProcError, subject to silent, and every failure gives empty text.
 */
#include "app/mdlFile.h"

#include "platform/AppError.h"
#include "platform/PeVersionInfo.h"
#include "util/VbConvert.h"

#include <QFileInfo>

namespace app {

namespace {

const QString kModule = QStringLiteral("mdlFile");
const QString kProcedure = QStringLiteral("GetFileVer");

// CannotRead maps to file-not-found when the path is absent and to an access error when it exists;
// any other reason becomes an invalid call carrying its description.
platform::AppError versionError(const QString& path, platform::PeVersionError why) {
    using platform::PeVersionError;
    if (why == PeVersionError::CannotRead && !QFileInfo::exists(path))
        return platform::AppError(platform::kErrFileNotFound, kProcedure);
    if (why == PeVersionError::CannotRead)
        return platform::AppError(platform::kErrPathFileAccess, kProcedure);
    return platform::AppError(platform::kErrInvalidCall, kProcedure, platform::DescribePeVersionError(why));
}

QString shapeVersion(const QString& fileVersion, bool normalise) {
    const qsizetype dot = fileVersion.lastIndexOf(QLatin1Char('.'));
    if (!normalise)
        return dot < 0 ? QString() : fileVersion.left(dot);
    const QString last = fileVersion.mid(dot + 1);
    return fileVersion.left(dot + 1) + QString::number(util::CLng(util::Val(last)));
}

}  // namespace

QString GetFileVer(const QString& path, bool normalise, bool silent) {
    try {
        platform::PeVersionError why = platform::PeVersionError::None;
        const auto info = platform::ReadPeVersionInfo(path, &why);
        if (!info) {
            // Malformed information is reported even when silent is set.
            const bool damaged = why == platform::PeVersionError::Malformed;
            if (!silent || damaged)
                platform::ShowProcError(versionError(path, why), kProcedure, kModule);
            return QString();
        }
        // A table without FileVersion gives empty text rather than a placeholder that would
        // read as a version.
        const QString fileVersion = info->string(QStringLiteral("FileVersion")).value_or(QString()).trimmed();
        if (fileVersion.isEmpty())
            return QString();
        return shapeVersion(fileVersion, normalise);
    } catch (const std::exception& e) {
        if (!silent)
            platform::ShowProcError(e, kProcedure, kModule);
        return QString();
    }
}

}  // namespace app
