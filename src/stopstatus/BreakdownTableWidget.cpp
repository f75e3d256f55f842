/*
 * Builds and fills the tables of the breakdown window's tabs. NewBreakdownTable makes an empty
 * table that cannot be edited, and FillBreakdownTable then sizes it to a BreakdownTable's headings
 * and rows and puts in one item per cell.
 */
#include "stopstatus/BreakdownTableWidget.h"

#include <QHeaderView>
#include <QTableWidget>

namespace stopstatus {

QTableWidget* NewBreakdownTable(QWidget* parent) {
    auto* t = new QTableWidget(parent);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(false);
    t->setAlternatingRowColors(true);
    t->setFocusPolicy(Qt::ClickFocus);
    // Each row is one text line plus 8 pixels, so rows grow with the font: a 16-pixel line gives
    // 24-pixel rows.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    return t;
}

void FillBreakdownTable(QTableWidget& t, const BreakdownTable& data) {
    t.setColumnCount(int(data.headers.size()));
    t.setHorizontalHeaderLabels(data.headers);
    // The column and row counts are set before any item, so that setItem has a place for every
    // cell; when the new row count is smaller, Qt drops the extra rows.
    t.setRowCount(int(data.rows.size()));
    for (int r = 0; r < int(data.rows.size()); ++r) {
        for (int c = 0; c < int(data.rows[size_t(r)].size()); ++c) {
            const TableCell& cell = data.rows[size_t(r)][size_t(c)];
            auto* item = new QTableWidgetItem(cell.text);
            item->setToolTip(cell.text);
            if (cell.number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t.setItem(r, c, item);
        }
    }
}

}  // namespace stopstatus
