#include "forms/modFormIni.h"

#include "forms/LayoutGrid.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/FileErrors.h"
#include "platform/ProfileFile.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WorkArea.h"
#include "platform/UiService.h"
#include "util/VbConvert.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <optional>

namespace forms {

namespace {

const QString kModule = QStringLiteral("modFormIni");
const QString kPosition = QStringLiteral("FormPosition");
// Values are read through a 10-character buffer: at most 9 characters are seen.
constexpr int kValueBuffer = 10;

enum WindowState { kStateNormal = 0, kStateMinimised = 1, kStateMaximised = 2 };

QString iniFolder() { return platform::AppInfo::programPath(QStringLiteral("FormIni")); }

// The value of a key when it is numeric, otherwise nothing.
std::optional<double> readNumber(const QString& path, const QString& section, const QString& key) {
    const QString text =
        platform::GetPrivateProfileString(section, key, QString(), kValueBuffer, path).trimmed();
    if (text.isEmpty() || !util::IsNumeric(text))
        return std::nullopt;
    return util::Val(text);
}

int stateOf(const QWidget* w) {
    if (w->windowState() & Qt::WindowMinimized)
        return kStateMinimised;
    if (w->windowState() & Qt::WindowMaximized)
        return kStateMaximised;
    return kStateNormal;
}

QString sectionPrefix(const LayoutGrid* grid, int index) {
    QString prefix = grid->control().objectName();
    if (index >= 0)
        prefix += QLatin1Char('_') + QString::number(index);
    return prefix;
}

int controlIndex(const QObject* control) {
    const QVariant v = control->property("index");
    bool ok = false;
    const int index = v.toInt(&ok);
    return v.isValid() && ok ? index : -1;
}

void makeIniFolder() { platform::MakeFolder(iniFolder(), kModule); }

void write(const QString& section, const QString& key, const QString& value, const QString& path) {
    platform::WriteProfileString(section, key, value, path, kModule);
}

// Runs one step; an invalid value (380) only skips it, any other error travels on.
template <typename F>
void skipInvalid(F&& step) {
    try {
        step();
    } catch (const platform::AppError& e) {
        if (e.number() != platform::kErrInvalidProperty)
            throw;
    }
}

}  // namespace

QString FormIniPath(const QWidget* frm, const QString& suffix) {
    return QDir(iniFolder()).filePath(frm->objectName() + suffix + QStringLiteral(".ini"));
}

void LoadFormIni(QWidget* frm, const LoadFormIniOptions& options) {
    const QString path = FormIniPath(frm, options.suffix);
    try {
        if (!QFileInfo::exists(path))
            return;
        QPoint pos = frm->pos();
        if (auto left = readNumber(path, kPosition, QStringLiteral("Left")); left && *left > 0)
            pos.setX(platform::TwipsToPixelsX(*left));
        if (auto top = readNumber(path, kPosition, QStringLiteral("Top")); top && *top > 0)
            pos.setY(platform::TwipsToPixelsY(*top));
        frm->move(pos);
        skipInvalid([&] {
            if (auto width = readNumber(path, kPosition, QStringLiteral("Width"))) {
                if (*width < 0)
                    throw platform::AppError(platform::kErrInvalidProperty, kModule);
                frm->resize(platform::TwipsToPixelsX(*width), frm->height());
            }
        });
        skipInvalid([&] {
            if (auto height = readNumber(path, kPosition, QStringLiteral("Height"))) {
                if (*height < 0)
                    throw platform::AppError(platform::kErrInvalidProperty, kModule);
                frm->resize(frm->width(), platform::TwipsToPixelsY(*height));
            }
        });
        // A place saved on a monitor that is gone, or on a larger screen than this one, would leave
        // the window out of reach or its edges behind the taskbar: it is brought wholly inside the
        // work area of the screen it is on (shrunk where it is larger than that).
        platform::FitWindowToWorkArea(frm);
        // Only maximised is ever applied: a window never comes back minimised.
        if (auto state = readNumber(path, kPosition, QStringLiteral("WindowState"));
            state && *state == static_cast<double>(kStateMaximised) && stateOf(frm) != kStateMaximised)
            frm->setWindowState((frm->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);

        for (QWidget* control : frm->findChildren<QWidget*>())
            if (auto* grid = dynamic_cast<LayoutGrid*>(control))
                skipInvalid([&] { LoadSpreadIni(grid, path, controlIndex(control)); });
    } catch (const std::exception& ex) {
        const platform::AppError e = platform::AppError::from(ex);
        platform::ui().msgBox(platform::FormatProcError(e, QStringLiteral("LoadFormIni"), kModule) +
                                  QStringLiteral("\n") + path,
                              platform::kOkOnly, QString());
    }
}

void LoadSpreadIni(LayoutGrid* grid, const QString& filePath, int index) {
    const QString prefix = sectionPrefix(grid, index);
    const QString widths = prefix + QStringLiteral("_ColsWidth");
    const int cols = grid->maxCols();
    for (int i = 1; i <= cols; ++i)
        if (auto width = readNumber(filePath, widths, QString::number(i)))
            grid->setColWidth(i, *width);

    const QString general = prefix + QStringLiteral("_General");
    if (auto size = readNumber(filePath, general, QStringLiteral("FontSize")); size && *size > 0) {
        grid->setFontSize(-1, -1, *size);
        grid->setFontSize(-1, 0, *size);
    }
    if (auto height = readNumber(filePath, general, QStringLiteral("RowHeight")); height && *height > 0) {
        grid->setRowHeight(-1, *height);
        grid->setRowHeight(0, *height + 2);  // the header row is a little taller
    }
}

void SaveSpreadColWidth(QWidget* frm, LayoutGrid* grid, int col, const SaveColWidthOptions& options) {
    // Widths the program sets while it builds a hidden grid are not the user's.
    if (!grid->control().isVisible())
        return;
    makeIniFolder();
    write(sectionPrefix(grid, options.index) + QStringLiteral("_ColsWidth"), QString::number(col),
          util::NumberText(grid->colWidth(col)), FormIniPath(frm, options.suffix));
}

void SaveFormPosition(QWidget* frm, const QString& suffix) {
    // A hidden or minimised window must not overwrite the last good position.
    const int state = stateOf(frm);
    if (!frm->isVisible() || state == kStateMinimised)
        return;
    makeIniFolder();
    const QString path = FormIniPath(frm, suffix);
    write(kPosition, QStringLiteral("WindowState"), QString::number(state), path);
    if (state == kStateMaximised)
        return;  // the normal-size position saved before stays for the next restore
    auto twips = [](double v) { return util::NumberText(static_cast<float>(v)); };
    write(kPosition, QStringLiteral("Left"), twips(platform::PixelsToTwipsX(frm->x())), path);
    write(kPosition, QStringLiteral("Top"), twips(platform::PixelsToTwipsY(frm->y())), path);
    write(kPosition, QStringLiteral("Width"), twips(platform::PixelsToTwipsX(frm->width())), path);
    write(kPosition, QStringLiteral("Height"), twips(platform::PixelsToTwipsY(frm->height())), path);
}

}  // namespace forms
