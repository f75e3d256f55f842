/*
 * Lays the items out in lines that wrap. items_ owns every added item, and the destructor deletes
 * each one. A single routine, arrange, both measures for heightForWidth and places the items for
 * setGeometry, so the height it reports matches what it draws. sizeHint puts every item on one
 * line, while minimumSize is only the largest single item, so the window can narrow until the
 * lines wrap.
 */
#include "stopstatus/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace stopstatus {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {}

FlowLayout::~FlowLayout() {
    // takeAt returns null once the list is empty, which ends the loop after every item is deleted.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addLayout(QLayout* layout, Qt::Alignment alignment) {
    // Registers the group as a child of this layout before it is stored as an ordinary item.
    addChildLayout(layout);
    layout->setAlignment(alignment);
    addItem(layout);
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }
int FlowLayout::count() const { return static_cast<int>(items_.size()); }
QLayoutItem* FlowLayout::itemAt(int index) const { return items_.value(index); }
QLayoutItem* FlowLayout::takeAt(int index) {
    // An index out of range returns null instead of failing, and the destructor's loop relies on
    // this.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}
Qt::Orientations FlowLayout::expandingDirections() const { return {}; }
bool FlowLayout::hasHeightForWidth() const { return true; }

// A zero-height rect is enough to measure, because only the width decides where lines break.
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// All items on one line.
QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        // Spacing is counted only between visible items, so hidden ones add no gap.
        width += (width > 0 ? hSpacing_ : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    QList<Placed> line;
    int y = area.y();
    int lineWidth = 0;
    auto finishLine = [&] {
        if (line.isEmpty())
            return;
        int lineHeight = 0;
        int rightWidth = 0;
        for (const Placed& p : line) {
            lineHeight = std::max(lineHeight, p.size.height());
            if (p.item->alignment() & Qt::AlignRight)
                rightWidth += p.size.width() + hSpacing_;
        }
        if (place) {
            int left = area.x();
            // Right-aligned items end at the area's right edge. For example, two 50-pixel items
            // with spacing 6 give rightWidth 112, so the first begins 106 pixels from the right.
            int right = area.right() + 1 - std::max(0, rightWidth - hSpacing_);
            for (const Placed& p : line) {
                int& x = (p.item->alignment() & Qt::AlignRight) ? right : left;
                // Each item is centred vertically within the height of its line's tallest item.
                p.item->setGeometry(QRect(QPoint(x, y + (lineHeight - p.size.height()) / 2), p.size));
                x += p.size.width() + hSpacing_;
            }
        }
        y += lineHeight + vSpacing_;
        line.clear();
        lineWidth = 0;
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        // An item wider than the whole line gets what there is, down to its own minimum.
        const QSize hint = item->sizeHint();
        // For example, with area width 200 and hint 300, the item gets 200; if its minimum is 250,
        // it gets 250 and overflows.
        const int width = std::max(item->minimumSize().width(), std::min(hint.width(), area.width()));
        const int needed = (line.isEmpty() ? 0 : hSpacing_) + width;
        // An item never breaks a line it would start, so an over-wide item sits alone on its line.
        if (!line.isEmpty() && lineWidth + needed > area.width())
            finishLine();
        lineWidth += (line.isEmpty() ? 0 : hSpacing_) + width;
        line.append({item, QSize(width, hint.height())});
    }
    finishLine();
    // y has moved one vSpacing past the last line; with no visible items it never moved and the
    // height used is 0.
    const int used = y == area.y() ? 0 : y - vSpacing_ - area.y();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace stopstatus
