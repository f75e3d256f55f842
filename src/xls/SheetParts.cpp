#include "xls/SheetParts.h"

#include <algorithm>

namespace xls {

namespace {

constexpr int kMaxNameChars = 31;

}  // namespace

bool ValidSheetName(const QString& name) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (name.isEmpty() || name.size() > kMaxNameChars)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

QString FurtherSheetName(const QString& firstName, int number) {
    const QString suffix = QStringLiteral(" ") + QString::number(number);
    // A first name that itself ends in " 2" and fills the 31 characters would come out the same:
    // one character less tells them apart (the numbered names differ from each other by their
    // numbers). A name cut after a space doesn't keep it.
    for (qsizetype keep = kMaxNameChars - suffix.size();; --keep) {
        QString name = firstName.left(keep);
        while (name.size() > 1 && name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        name += suffix;
        if (name.compare(firstName, Qt::CaseInsensitive) != 0 || keep <= 1)
            return name;
    }
}

std::vector<SheetPart> SplitIntoSheets(const QString& firstName, int rows, int headingRows,
                                       int rowsPerSheet) {
    const int perSheet = rowsPerSheet - headingRows;  // data rows a sheet holds
    std::vector<SheetPart> parts;
    int first = std::min(headingRows, rows);
    do {
        const int end = first + std::min(perSheet, rows - first);
        const int number = static_cast<int>(parts.size()) + 1;
        parts.push_back({number == 1 ? firstName : FurtherSheetName(firstName, number), first, end});
        first = end;
    } while (first < rows);
    return parts;
}

}  // namespace xls
