// The grid control's events: keys with the platform's codes, column-width changes reported once
// per drag, fonts and styles, text tips, the header corner's text.
#include "grid/SpreadGrid.h"

#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"
#include "platform/ui/KeyCodes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <algorithm>

namespace grid {

void SpreadGrid::keyPressEvent(QKeyEvent* event) {
    int code = 0;
#ifdef Q_OS_WIN
    code = int(event->nativeVirtualKey());  // the key as Windows itself names it
#endif
    // Elsewhere, and for a key another program sends without a native code, from Qt's key.
    if (code == 0)
        code = platform::PlatformKeyCode(event->key(), event->modifiers() & Qt::KeypadModifier);
    if (code)
        emit KeyDown(code, platform::PlatformShiftState(event->modifiers()));
    // The key is not consumed: the grid still moves, edits, ... as usual.
    QTableView::keyPressEvent(event);
}

void SpreadGrid::onSectionResized(int section, int, int newSize) {
    if (d_->programmaticResize)
        return;
    int col = section + 1;
    if (col < 1 || col >= int(d_->widths.size()) || newSize == 0)
        return;
    d_->widths[col] = pixelsToWidth(newSize);
    d_->changedFrom = d_->changedFrom == 0 ? col : std::min(d_->changedFrom, col);
    d_->changedTo = std::max(d_->changedTo, col);
    if (!d_->headerPressed)
        flushWidthChange();
}

void SpreadGrid::flushWidthChange() {
    int from = d_->changedFrom, to = d_->changedTo;
    d_->changedFrom = d_->changedTo = 0;
    if (from > 0)
        emit ColWidthChange(from, to);
}

// Widths are kept in units of the font: a new font or style gives new pixel widths.
void SpreadGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        model_->setBaseFont(font());
        applyAllToView();
    }
}

QString SpreadGrid::textTipAt(const QPoint& viewportPos) const {
    const QModelIndex index = indexAt(viewportPos);
    const QString text = index.data(Qt::ToolTipRole).toString();
    const QVariant cellFont = index.data(Qt::FontRole);
    const QFontMetrics metrics(cellFont.isValid() ? cellFont.value<QFont>() : font());
    if (text.isEmpty() || metrics.horizontalAdvance(text) + 2 * textMarginPixels() <= visualRect(index).width())
        return QString();
    return text;
}

// Text tips: a cell whose text doesn't fit shows the whole text while the pointer rests on it.
bool SpreadGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = textTipAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(indexAt(help->pos())));
    return true;
}

bool SpreadGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            d_->headerPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            d_->headerPressed = false;
            // Let the header finish the drag first, then report the whole change once.
            bool handled = QTableView::eventFilter(watched, event);
            QMetaObject::invokeMethod(this, &SpreadGrid::flushWidthChange, Qt::QueuedConnection);
            return handled;
        }
    } else if (watched == d_->corner && event->type() == QEvent::Paint) {
        QPainter painter(d_->corner);
        QStyleOptionHeader opt;
        opt.initFrom(d_->corner);
        opt.rect = d_->corner->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.textAlignment = Qt::AlignCenter;
        opt.text = model_->cornerText(0);
        style()->drawControl(QStyle::CE_Header, &opt, &painter, d_->corner);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace grid
