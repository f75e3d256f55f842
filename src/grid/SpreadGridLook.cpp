// The grid control's look and behaviour: drawing on or off, the formulas' reference style, row
// and selection colours, the frame, how rows are selected, what a heading click does, text tips.
#include "grid/SpreadGrid.h"

#include "grid/OleColor.h"
#include "grid/SpreadGridPrivate.h"
#include "grid/SpreadModel.h"
#include "platform/AppError.h"

#include <QHeaderView>
#include <QPalette>

namespace grid {

// Returning early when nothing changes keeps a repeated setReDraw(true) from republishing and
// repainting everything.
void SpreadGrid::setReDraw(bool redraw) {
    if (redraw == model_->redraw())
        return;
    // While off, neither the view nor the model does any work per write.
    viewport()->setUpdatesEnabled(redraw);
    model_->setRedraw(redraw);
    // The model has already published its rows at this point, so setActiveCell can now move the
    // view's current index to the position kept in the private state while drawing was off. The
    // update then repaints the whole viewport once.
    if (redraw) {
        setActiveCell(d_->activeCol, d_->activeRow);
        viewport()->update();
    }
}
bool SpreadGrid::reDraw() const { return model_->redraw(); }

void SpreadGrid::setRefStyle(int style) {
    // Only styles 0 to 2 are accepted. The R1C1 style also switches the model's column headings to
    // R1C1 form.
    if (style < 0 || style > 2)
        throw platform::AppError(platform::kErrInvalidProperty, QStringLiteral("SpreadGrid"));
    d_->refStyle = style;
    model_->setR1C1Headers(style == kRefStyleR1C1);
}
int SpreadGrid::getRefStyle() const { return d_->refStyle; }

void SpreadGrid::setOddEvenRowColor(unsigned oddBack, unsigned oddFore, unsigned evenBack,
                                    unsigned evenFore) {
    model_->setRowColors(oddBack, oddFore, evenBack, evenFore);
}
unsigned SpreadGrid::rowBackColor(int row) const { return model_->rowBackColor(row - 1); }
unsigned SpreadGrid::rowForeColor(int row) const { return model_->rowForeColor(row - 1); }

void SpreadGrid::setSelBackColor(unsigned color) {
    d_->selBackColor = color;
    QPalette p = palette();
    // The colour is set for the active and inactive groups alike, so the selection keeps its
    // colour when the grid loses focus. Selected text is drawn black on it.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, OleColor(color));
        p.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(p);
}
unsigned SpreadGrid::selBackColor() const { return d_->selBackColor; }

void SpreadGrid::setAppearanceStyle(int v) {
    d_->appearanceStyle = v;
    setFrameShape(v == 0 ? QFrame::Box : QFrame::StyledPanel);
}
int SpreadGrid::appearanceStyle() const { return d_->appearanceStyle; }

static void ApplySelection(SpreadGrid* g, int mode, int blockOptions) {
    // Single selection (3) and read-only/row modes select whole rows, one at a time.
    bool rows = mode >= 2;
    // Modes 2 and above select whole rows. The view allows one item at a time for modes 1 to 3,
    // and for mode 0 when the block options are 0; otherwise extended selection is allowed. The
    // defaults (mode 0, options 15) give extended selection of cells.
    g->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    g->setSelectionMode(mode <= 3 && (mode != 0 || blockOptions == 0) ? QAbstractItemView::SingleSelection
                                                                      : QAbstractItemView::ExtendedSelection);
}
// The two settings feed ApplySelection together, so each setter passes the other's stored value.
void SpreadGrid::setOperationMode(int v) {
    d_->operationMode = v;
    ApplySelection(this, v, d_->selectBlockOptions);
}
int SpreadGrid::operationMode() const { return d_->operationMode; }
void SpreadGrid::setSelectBlockOptions(int v) {
    d_->selectBlockOptions = v;
    ApplySelection(this, d_->operationMode, v);
}
int SpreadGrid::selectBlockOptions() const { return d_->selectBlockOptions; }
void SpreadGrid::setUserColAction(int v) {
    d_->userColAction = v;
    // The heading's sort arrow is shown only while a heading click sorts.
    horizontalHeader()->setSortIndicatorShown(v == kUserColActionSort);
}
int SpreadGrid::userColAction() const { return d_->userColAction; }
void SpreadGrid::setTextTip(int v) {
    d_->textTip = v;
    // Any non-zero setting turns the model's text tips on.
    model_->setTextTip(v != 0);
}
int SpreadGrid::textTip() const { return d_->textTip; }

}  // namespace grid
