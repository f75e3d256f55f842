// Reads a written .xls back with an independent reader (python3-xlrd) for the tests.
#pragma once

#include <QJsonObject>
#include <QString>

namespace support_xls {

struct ReadBack {
    bool ok = false;
    QString error;
    QJsonObject sheet;  // sheets, nrows, ncols, cells [[kind, value, bold]...], cols {"c": [width, hidden]}
    QString kind(int r, int c) const;
    QJsonValue value(int r, int c) const;
    bool bold(int r, int c) const;
};

// summary: only the first and the last row come back (for big sheets).
ReadBack ReadXls(const QString& path, bool summary = false);

}  // namespace support_xls
