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
    // Letters are built in bijective base 26, taking (col - 1) % 26 as the last letter and then
    // (col - 1) / 26: 28 gives 'B' and then 1 gives 'A', so "AB". Zero or a negative column gives
    // an empty string.
    for (; col > 0; col = (col - 1) / 26)
        s.prepend(QChar(u'A' + (col - 1) % 26));
    return s;
}

}  // namespace

QVariant SpreadModel::data(const QModelIndex& index, int role) const {
    const int row = index.row(), column = index.column();
    // Any cell outside the stored rows and columns returns an invalid QVariant for every role.
    if (!index.isValid() || !isColumn(column) || !isRow(row))
        return QVariant();
    switch (role) {
    // The display and edit roles read through different methods, so the view may show
    // displayText() while the editor starts from text().
    case Qt::DisplayRole: return displayText(row, column);
    case Qt::EditRole: return text(row, column);
    case Qt::ToolTipRole:
        if (textTip_) {
            QString v = displayText(row, column);
            // A tip only appears when textTip_ is set, and an empty shown text gives an invalid
            // QVariant, which means no tip.
            return v.isEmpty() ? QVariant() : QVariant(v);
        }
        return QVariant();
    case Qt::CheckStateRole:
        if (format(row, column).type == kCellTypeCheckBox) {
            const TextColumn& cells = cells_[column];
            // A check box reads as ticked when its stored text is non-empty and util::Val of it is
            // non-zero: "2" is checked, while "0" and empty are not.
            return (!cells.isEmpty(row) && util::Val(cells.text(row)) != 0) ? Qt::Checked : Qt::Unchecked;
        }
        return QVariant();
    case Qt::TextAlignmentRole: {
        CellFormat f = format(row, column);
        int h = f.hAlign;
        // A negative hAlign follows the cell type: numbers and percents go right, check boxes go
        // center, and everything else goes left.
        if (h < 0)
            h = (f.type == kCellTypeNumber || f.type == kCellTypePercent) ? kHAlignRight
                : f.type == kCellTypeCheckBox                             ? kHAlignCenter
                                                                          : kHAlignLeft;
        Qt::Alignment a = h == kHAlignRight    ? Qt::AlignRight
                          : h == kHAlignCenter ? Qt::AlignHCenter
                                               : Qt::AlignLeft;
        // Any vAlign other than top or bottom centres vertically.
        a |= f.vAlign == kVAlignTop      ? Qt::AlignTop
             : f.vAlign == kVAlignBottom ? Qt::AlignBottom
                                         : Qt::AlignVCenter;
        return QVariant::fromValue(a);
    }
    case Qt::ForegroundRole: {
        CellFormat f = format(row, column);
        // Red is used only for number and percent cells whose shown text begins with '-'. Every
        // other cell takes the row's foreground colour.
        if (f.negRed && (f.type == kCellTypeNumber || f.type == kCellTypePercent)) {
            QString shown = displayText(row, column);
            if (shown.startsWith(u'-'))
                return QBrush(Qt::red);
        }
        return QBrush(OleColor(rowForeColor(row)));
    }
    case Qt::BackgroundRole: return QBrush(OleColor(rowBackColor(row)));
    case Qt::FontRole: return fontFor(format(row, column));
    default: return QVariant();
    }
}

// The font of a cell or header with its own bold or size; nothing when the view's font serves.
QVariant SpreadModel::fontFor(const CellFormat& f) const {
    // An invalid QVariant lets the view use its own font.
    if (!f.bold && f.fontSize <= 0)
        return QVariant();
    // Starting from baseFont_ keeps its family and other attributes. Bold is set either way, so a
    // format can also clear it.
    QFont font = baseFont_;
    font.setBold(f.bold);
    if (f.fontSize > 0)
        font.setPointSizeF(f.fontSize);
    return font;
}

bool SpreadModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int row = index.row(), column = index.column();
    // A locked cell refuses every role, and returning false tells the view nothing changed.
    if (!index.isValid() || cellLocked(row, column))
        return false;
    if (role == Qt::EditRole) {
        setText(row, column, value.toString());
        return true;
    }
    if (role == Qt::CheckStateRole) {
        // A tick is stored as "1" or "0", which the check state role reads back through util::Val.
        setText(row, column, value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        return true;
    }
    return false;
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;  // the root holds no cell
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = index.row(), column = index.column();
    // Cells out of range or locked can still be selected but never edited.
    if (!isColumn(column) || !isRow(row) || cellLocked(row, column))
        return f;
    // A check box cell is toggled through the check state role, with no text editor.
    if (format(row, column).type == kCellTypeCheckBox)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The rowHeaderLook_ callback may answer any role except display and font. An invalid
        // answer falls through to the defaults below.
        if (rowHeaderLook_ && role != Qt::DisplayRole && role != Qt::FontRole) {
            const QVariant added = rowHeaderLook_(section, role);
            if (added.isValid())
                return added;
        }
        if (role == Qt::DisplayRole)
            return rowHeaderText(section);
        if (role == Qt::FontRole) {
            // The header row's size goes for the row numbers too.
            CellFormat f = format(kHeader, kAll);
            // Only the header row's size is taken here, not its boldness, unlike fontFor() for
            // column headers.
            if (f.fontSize > 0) {
                QFont font = baseFont_;
                font.setPointSizeF(f.fontSize);
                return font;
            }
        }
        return QVariant();
    }
    if (!isColumn(section))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        QStringList lines;
        bool any = false;
        // Each entry of headers_ is one header row, and the section's texts are joined with
        // newlines into a multi-line heading: rows "Name" and "" give "Name\n".
        for (const QStringList& headerRow : headers_) {
            lines << headerRow[section];
            any = any || !headerRow[section].isEmpty();
        }
        // When every header row is empty for this section, the heading falls back to a number or
        // letters: section 0 gives "1" or "A".
        if (!any)
            return r1c1Headers_ ? QString::number(section + 1) : ColumnLetters(section + 1);
        return lines.join(u'\n');
    }
    // Column headings take the header row's format of their own section, through the same
    // fontFor() as cells.
    case Qt::FontRole: return fontFor(format(kHeader, section));
    default: return QVariant();
    }
}

}  // namespace grid
