#include "stopstatus/modStopList.h"

#include "stopstatus/RowHandOver.h"
#include "stopstatus/StopListRows.h"

#include "db/Recordset.h"
#include "forms/modFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "grid/SpreadModel.h"
#include "grid/modSpread60.h"
#include "platform/AppError.h"
#include "platform/ServerWait.h"
#include "util/VbConvert.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <type_traits>
#include <vector>
#include <cmath>

namespace stopstatus {

namespace {

using namespace columns;

// Rows between two progress reports while the list comes in.
constexpr int kRowsPerProgress = 500;

// A pgoptions piece as a 16-bit integer: a missing position or a non-digit gives 0.
int optionValue(QStringView options, int pos, int len) {
    return util::CInt(util::Val(options.mid(pos - 1, len)));
}

using RowValues = db::RowView;  // one row of the statement, by field

// A field as UTF-16 for the conversions that read it as a number: a field of ASCII bytes is
// widened into `room_` (fields read as numbers are short), a longer one into a QString.
class WideField {
public:
    QStringView of(QAnyStringView field) {
        return field.visit([this](auto v) -> QStringView {
            using View = decltype(v);
            if constexpr (std::is_same_v<View, QStringView>) {
                return v;
            } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
                if (v.size() <= qsizetype(room_.size())) {
                    for (qsizetype i = 0; i < v.size(); ++i)
                        room_[size_t(i)] = static_cast<unsigned char>(v.data()[i]);
                    return QStringView(room_.data(), v.size());
                }
            }
            long_ = QAnyStringView(v).toString();
            return long_;
        });
    }

private:
    std::array<char16_t, 64> room_;
    QString long_;
};

// The part of a field from `pos` (0-based), at most `n` characters, as it is held.
QAnyStringView midOf(QAnyStringView field, qsizetype pos, qsizetype n) {
    return field.visit([&](auto v) -> QAnyStringView {
        const qsizetype from = std::min(pos, v.size());
        return v.sliced(from, std::min(n, v.size() - from));
    });
}

// Room for a cell's text when it is made from its field rather than the field itself. Cells are
// written from views: a field shown as it is costs no copy, a whole number no allocation.
struct MadeText {
    QString text;
    std::array<char, 12> digits;
    WideField wide;
    bool pdaRightHand = false;  // the row's PDA is used right-handed: read once a row

    QLatin1StringView number(int value) {
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        return QLatin1StringView(digits.data(), end - digits.data());
    }
    QStringView keep(QString made) {
        text = std::move(made);
        return text;
    }
};

// The text written into a cell (only cells that are written: see kWriteSequence); valid until
// `made` is used again.
QAnyStringView cellText(const CellSource& c, const RowValues& rs, MadeText& made) {
    if (c.field == kNoField)
        return QAnyStringView();
    const QAnyStringView value = rs[c.field];
    switch (c.fill) {
    case Fill::None:
    case Fill::Formula:
    case Fill::Plain: return value;
    case Fill::PdaLeft:
    case Fill::PdaRight: {
        const bool thisSide = (c.fill == Fill::PdaRight) == made.pdaRightHand;
        return made.number(thisSide ? optionValue(made.wide.of(value), c.optionPos, c.optionLen) : 0);
    }
    case Fill::Kilobytes: return made.keep(util::NumberText(util::Val(made.wide.of(value)) / 1024.0));
    case Fill::Option: return made.number(optionValue(made.wide.of(value), c.optionPos, c.optionLen));
    case Fill::WholeNumber:
        // The order limit is an INT column: shown whole, never cut to 16 bits (a large limit
        // would otherwise abort the whole list with an overflow).
        return made.keep(util::NumberText(std::nearbyint(util::Val(made.wide.of(value)))));
    case Fill::LoginTime: return midOf(value, 2, 14);  // 2024-03-05 14:22:09 -> 24-03-05 14:22
    }
    return value;
}

// The cell type of a whole column: the house number cell, or a type fixed at design.
void designCell(grid::SpreadGrid& sp, int col, const CellDesign& d) {
    switch (d.type) {
    case CellType::Text: return;
    case CellType::Number:
        if (d.range == 0) {
            grid::SetSpreadNumberCell(sp, col, {.decPlaces = d.decimals, .row = -1, .negRed = true});
            return;
        }
        sp.setCellType(col, -1, grid::kCellTypeNumber);
        sp.setTypeNumberDecPlaces(col, -1, d.decimals);
        break;
    case CellType::Percent: sp.setCellType(col, -1, grid::kCellTypePercent); break;
    case CellType::CheckBox: sp.setCellType(col, -1, grid::kCellTypeCheckBox); return;
    }
    sp.setTypeNumberMin(col, -1, -d.range);
    sp.setTypeNumberMax(col, -1, d.range);
}

// Drawing is switched back on however the fill ends.
class RedrawOff {
public:
    explicit RedrawOff(grid::SpreadGrid& sp) : sp_(sp) { sp_.setReDraw(false); }
    ~RedrawOff() { sp_.setReDraw(true); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    grid::SpreadGrid& sp_;
};

}  // namespace

void DesignMainGrid(grid::SpreadGrid& sp) {
    grid::CommonSpreadDesign(sp);
    sp.setMaxCols(kStopListColumns);
    sp.setColWidth(0, kRowNumberWidth);
    for (const Column& c : kColumns) {
        sp.setText(c.col, 0, QString::fromUtf8(c.header));
        if (c.width > 0)
            sp.setColWidth(c.col, c.width);
    }
    for (const Column& c : kColumns)
        designCell(sp, c.col, c.design);
    for (const Column& c : kColumns)
        if (!c.shown)
            grid::SetSpreadColHidden(sp, c.col, true);
    for (const Column& c : kColumns)
        if (c.source.fill == Fill::Formula)
            sp.setFormula(c.col, -1, QString::fromLatin1(c.source.formula));
}

QString StopCountText(long count, const FeeSum& total) {
    // The exact sum, shown as FormatDecimal(total, 0, True, True) shows a whole amount.
    return QStringLiteral("중지건수 : ") + QString::number(count) + QStringLiteral(" 건") +
           QStringLiteral(", 중지금액 : ") + total.text();
}

QString NoRowsMessage() { return QStringLiteral("관련자료가 한건도 없습니다."); }

long QueryStopList(StopListSource& source, const StopListFilter& filter, grid::SpreadGrid& sp,
                   const std::function<void(const QString&)>& setStatus,
                   const std::function<void(long)>& onRows) {
    return FillStopList(source, BuildStopListSql(filter), sp, setStatus, onRows);
}

long FillStopList(StopListSource& source, const QString& sql, grid::SpreadGrid& sp,
                  const std::function<void(const QString&)>& setStatus,
                  const std::function<void(long)>& onRows) {
    long count = 0;
    FeeSum total;
    MadeText made;
    {
        RedrawOff redrawOff(sp);
        sp.setMaxRows(0);
        setStatus(StopCountText(0, FeeSum()));
        // Each row goes into the grid as it arrives: neither the client library's result nor a
        // copy of it is kept beside the grid. MaxRows grows ahead of the rows and is set to
        // their count at the end.
        auto takeRow = [&](const RowValues& values) {
            if (static_cast<int>(values.size()) < kFieldCount)
                throw platform::AppError(db::Recordset::kErrNotFound, QStringLiteral("QueryStopList"));
            const int row = static_cast<int>(++count);
            if (row > sp.maxRows())
                sp.setMaxRows(row < (1 << 29) ? std::max(2 * row, 1024) : INT_MAX);
            made.pdaRightHand = util::Val(made.wide.of(values[fPdaRUse])) == 1;
            for (const int col : kWriteSequence)
                sp.setText(col, row, cellText(ColumnAt(col).source, values, made));
            // The fee is read from the database's text here, once: the row keeps the amount.
            FeeSum fee;
            fee.add(made.wide.of(values[ColumnAt(kColFee).source.field]));
            total += fee;
            StopListRows::KeepFee(*sp.spreadModel(), row - 1, fee);
            if (onRows && row % kRowsPerProgress == 0)
                onRows(row);
        };
        // The connection was lost after some rows and the statement goes again: from its first row.
        auto startAgain = [&] {
            count = 0;
            total = FeeSum();
            sp.setMaxRows(0);
            if (onRows)
                onRows(0);
        };
        long found = -1;
        // The rows are read where the wait runs them (a worker while the window waits, or
        // here) and go into the grid on this thread as they come.
        RowHandOver handOver;
        try {
            platform::RunServerWait({.server = source.server(),
                                     .cancellable = true,
                                     .uiStep = [&] { return handOver.take(takeRow, startAgain); }},
                                    [&] {
                                        if (!platform::OnServerWaitWorker()) {
                                            found = source.readList(sql, takeRow, startAgain);
                                            return;
                                        }
                                        found = source.readList(
                                            sql, [&](const RowValues& values) { handOver.push(values); },
                                            [&] { handOver.restart(); });
                                    });
        } catch (...) {
            // Whatever stopped the list (a row it can't take, a fee past the sum's limit), the
            // grid is left as a failed statement leaves it, with the zero status: never the rows
            // read so far followed by the blank ones made ahead of them.
            sp.setMaxRows(0);
            throw;
        }
        // A failing statement was reported by the session helper: the grid stays empty.
        if (found < 0) {
            sp.setMaxRows(0);
            return -1;
        }
        sp.setMaxRows(static_cast<int>(found));
        if (found == 0) {
            sp.setReDraw(true);
            forms::ShowFloatMsg(NoRowsMessage(), 500, 0);
            return 0;
        }
    }
    setStatus(StopCountText(count, total));
    if (sp.maxRows() > 0) {
        sp.setActiveCell(kColAppName, sp.maxRows());
        if (sp.window()->isVisible())
            sp.setFocus();
    }
    return count;
}

}  // namespace stopstatus
