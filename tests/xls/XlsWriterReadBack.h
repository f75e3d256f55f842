// Reads a written .xls back with an independent reader (python3-xlrd) for the tests.
#pragma once

#include <QJsonObject>
#include <QString>

namespace support_xls {

struct ReadBack {
    bool ok = false;
    QString error;
    // sheets, nrows, ncols, cells [[kind, value, bold, hor_align, vert_align]...],
    // cols {"c": [width, hidden]}
    QJsonObject sheet;
    QString kind(int r, int c) const;
    QJsonValue value(int r, int c) const;
    bool bold(int r, int c) const;
    // xlrd's numbers: horizontal 0 general, 1 left, 2 centre, 3 right; vertical 0 top, 1 centre, 2 bottom.
    int hAlign(int r, int c) const;
    int vAlign(int r, int c) const;
};

// summary: only the first and the last row come back (for big sheets).
ReadBack ReadXls(const QString& path, bool summary = false);

}  // namespace support_xls
