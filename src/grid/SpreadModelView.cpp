// SpreadModel as the view sees it: the data of each role, flags and the headings.
#include "grid/SpreadModel.h"

#include "grid/CellTypes.h"
#include "grid/OleColor.h"
#include "util/VbConvert.h"

#include <QBrush>
#include <QColor>

namespace grid {

namespace {

// Column letters as the header shows them in A1 style: 1 -> A, 27 -> AA.
QString ColumnLetters(int col) {
    QString s;
    for (; col > 0; col = (col - 1) / 26)
        s.prepend(QChar(u'A' + (col - 1) % 26));
    return s;
}

}  // namespace

QVariant SpreadModel::data(const QModelIndex& index, int role) const {
    int col = index.column() + 1, row = index.row() + 1;
    if (!index.isValid() || col > maxCols() || row > rows_)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return displayText(col, row);
    case Qt::EditRole: {
        QString v;
        getText(col, row, v);
        return v;
    }
    case Qt::ToolTipRole:
        if (textTip_) {
            QString v = displayText(col, row);
            return v.isEmpty() ? QVariant() : QVariant(v);
        }
        return QVariant();
    case Qt::CheckStateRole:
        if (format(col, row).type == kCellTypeCheckBox) {
            const TextColumn& column = cells_[col - 1];
            return (!column.isEmpty(row - 1) && util::Val(column.text(row - 1)) != 0) ? Qt::Checked
                                                                                      : Qt::Unchecked;
        }
        return QVariant();
    case Qt::TextAlignmentRole: {
        CellFormat f = format(col, row);
        int h = f.hAlign;
        if (h < 0)
            h = (f.type == kCellTypeNumber || f.type == kCellTypePercent) ? kHAlignRight
                : f.type == kCellTypeCheckBox                             ? kHAlignCenter
                                                                          : kHAlignLeft;
        Qt::Alignment a = h == kHAlignRight    ? Qt::AlignRight
                          : h == kHAlignCenter ? Qt::AlignHCenter
                                               : Qt::AlignLeft;
        a |= f.vAlign == kVAlignTop      ? Qt::AlignTop
             : f.vAlign == kVAlignBottom ? Qt::AlignBottom
                                         : Qt::AlignVCenter;
        return QVariant::fromValue(a);
    }
    case Qt::ForegroundRole: {
        CellFormat f = format(col, row);
        if (f.negRed && (f.type == kCellTypeNumber || f.type == kCellTypePercent)) {
            QString shown = displayText(col, row);
            if (shown.startsWith(u'-'))
                return QBrush(Qt::red);
        }
        return QBrush(OleColor(rowForeColor(row)));
    }
    case Qt::BackgroundRole: return QBrush(OleColor(rowBackColor(row)));
    case Qt::FontRole: return fontFor(format(col, row));
    default: return QVariant();
    }
}

// The font of a cell or header with its own bold or size; nothing when the view's font serves.
QVariant SpreadModel::fontFor(const CellFormat& f) const {
    if (!f.bold && f.fontSize <= 0)
        return QVariant();
    QFont font = baseFont_;
    font.setBold(f.bold);
    if (f.fontSize > 0)
        font.setPointSizeF(f.fontSize);
    return font;
}

bool SpreadModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    int col = index.column() + 1, row = index.row() + 1;
    if (!index.isValid() || cellLocked(col, row))
        return false;
    if (role == Qt::EditRole) {
        setText(col, row, value.toString());
        return true;
    }
    if (role == Qt::CheckStateRole) {
        setText(col, row, value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        return true;
    }
    return false;
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;  // the root holds no cell
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    int col = index.column() + 1, row = index.row() + 1;
    if (col > maxCols() || row > rows_ || cellLocked(col, row))
        return f;
    if (format(col, row).type == kCellTypeCheckBox)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) {
            QString v;
            getText(0, section + 1, v);
            return v;
        }
        if (role == Qt::FontRole) {
            CellFormat f = format(-1, 0);
            if (f.fontSize > 0) {
                QFont font = baseFont_;
                font.setPointSizeF(f.fontSize);
                return font;
            }
        }
        return QVariant();
    }
    int col = section + 1;
    if (col > maxCols())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        QStringList lines;
        bool any = false;
        for (int h = 0; h < colHeaderRows(); ++h) {
            lines << headers_[h][col];
            any = any || !headers_[h][col].isEmpty();
        }
        if (!any)
            return r1c1Headers_ ? QString::number(col) : ColumnLetters(col);
        return lines.join(u'\n');
    }
    case Qt::FontRole: return fontFor(format(col, 0));
    default: return QVariant();
    }
}

}  // namespace grid
