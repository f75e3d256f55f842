/*
 * Turns the stop-reason breakdown and the monthly trend into BreakdownTable values, then writes
 * any list of them in two ways: as tab-separated text, and as one sheet of an XLS workbook through
 * TablesSheet, which flattens the tables into rows. Both ways stack the tables in order, one empty
 * line between them, each as its title, its headings and then its rows. Each cell carries its
 * shown text and, for counts, fees and shares, a number: the workbook writes that number as a
 * figure, while the text output uses only the text. FeeBarLabels builds the chart's unique bar
 * labels from the same names.
 */
#include "stopstatus/BreakdownTables.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace stopstatus {

namespace {

// The default sheet name: WriteTablesXls uses it when it gets an empty name, and
// BreakdownSheetName returns it.
const QString kSheetName = QStringLiteral("중지사유 분석");

// An empty reason, handler or program reads as NotEnteredLabel in every table and in the bar
// labels alike.
QString orNotEntered(const QString& text) { return text.isEmpty() ? NotEnteredLabel() : text; }

TableCell textCell(const QString& text) { return {text, std::nullopt}; }

// The count is both the shown text and the stored number, so a workbook can add it up.
TableCell countCell(long count) { return {QString::number(count), double(count)}; }

// Whole amounts, as the status bar shows them.
TableCell feeCell(const FeeSum& fee) { return {fee.text(), fee.rounded()}; }

// A share as a percentage with one decimal place ("41.7").
TableCell shareCell(double share) {
    // The share is rounded to tenths of a percent before it is formatted: 0.41666 gives 416.66,
    // rounded to 417, then 41.7. The stored number is this rounded value, so the workbook matches
    // the text.
    const double percent = std::round(share * 1000.0) / 10.0;
    return {QString::number(percent, 'f', 1), percent};
}

QString tsvField(QString text) {
    // The pattern is static, so it is compiled once. Each tab, CR or LF becomes one blank, so no
    // field can split a TSV row or line.
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    return text.replace(breaks, QStringLiteral(" "));
}

// The tables' lines one under the other, as sheet rows.
class TablesSheet : public xls::SheetSource {
public:
    // The blank separator row goes in only from the second table on, so the sheet starts with a
    // title.
    explicit TablesSheet(const std::vector<BreakdownTable>& tables) {
        for (const BreakdownTable& t : tables) {
            if (!rows_.empty())
                rows_.emplace_back();
            rows_.push_back({sheetText(t.title, true)});
            std::vector<xls::Cell> headings;
            for (const QString& h : t.headers)
                headings.push_back(sheetText(h, true));
            rows_.push_back(headings);
            for (const auto& row : t.rows) {
                std::vector<xls::Cell> cells;
                for (const TableCell& c : row) {
                    xls::Cell out = sheetText(c.text, false);
                    if (c.number) {
                        out.kind = xls::Cell::Number;
                        out.number = *c.number;
                    }
                    cells.push_back(out);
                }
                rows_.push_back(cells);
            }
            // The sheet is as wide as the widest heading row; cell() reads any column past a row's
            // own length as empty.
            columns_ = std::max(columns_, int(t.headers.size()));
        }
    }
    int rowCount() const override { return int(rows_.size()); }
    int columnCount() const override { return columns_; }
    xls::Cell cell(int row, int column) const override {
        const auto& r = rows_[size_t(row)];
        // Short rows (the blank separators and the one-cell titles) give a default Cell past their
        // end.
        return size_t(column) < r.size() ? r[size_t(column)] : xls::Cell();
    }
    // The first column holds the names, so it is 32 characters wide; every other column is 12.
    double columnWidthChars(int column) const override { return column == 0 ? 32 : 12; }
    bool columnHidden(int) const override { return false; }

private:
    static xls::Cell sheetText(const QString& text, bool bold) {
        xls::Cell c;
        // Empty text is written as an Empty cell rather than as a Text cell holding nothing.
        c.kind = text.isEmpty() ? xls::Cell::Empty : xls::Cell::Text;
        c.text = text;
        c.bold = bold;
        return c;
    }
    std::vector<std::vector<xls::Cell>> rows_;
    int columns_ = 0;
};

}  // namespace

QString NotEnteredLabel() { return QStringLiteral("(미입력)"); }

std::vector<BreakdownTable> BreakdownTables(const StopReasonBreakdown& b) {
    std::vector<BreakdownTable> tables;

    BreakdownTable summary{
        QStringLiteral("요약"), {QStringLiteral("구분"), QStringLiteral("건수"), QStringLiteral("금액")}, {}};
    summary.rows.push_back({textCell(QStringLiteral("전체")), countCell(b.count), feeCell(b.fee)});
    summary.rows.push_back(
        {textCell(QStringLiteral("처리 (중지사유 입력)")), countCell(b.handled), feeCell(b.handledFee)});
    summary.rows.push_back({textCell(QStringLiteral("미처리 (중지사유 미입력)")), countCell(b.unhandled),
                            feeCell(b.unhandledFee)});
    summary.rows.push_back(
        {textCell(QStringLiteral("담당자 입력")), countCell(b.withHandler), feeCell(b.withHandlerFee)});
    tables.push_back(summary);

    BreakdownTable reasons{QStringLiteral("중지사유별"),
                           {QStringLiteral("중지사유"), QStringLiteral("건수"), QStringLiteral("금액"),
                            QStringLiteral("비율(%)")},
                           {}};
    // Reasons, handlers and programs keep the order of the breakdown's own lists.
    for (const ReasonLine& r : b.reasons)
        reasons.rows.push_back(
            {textCell(orNotEntered(r.reason)), countCell(r.count), feeCell(r.fee), shareCell(r.share)});
    tables.push_back(reasons);

    BreakdownTable handlers{
        QStringLiteral("담당자별"), {QStringLiteral("담당자"), QStringLiteral("건수")}, {}};
    for (const HandlerLine& h : b.handlers)
        handlers.rows.push_back({textCell(orNotEntered(h.handler)), countCell(h.count)});
    tables.push_back(handlers);

    BreakdownTable programs{QStringLiteral("프로그램별"),
                            {QStringLiteral("프로그램"), QStringLiteral("건수"), QStringLiteral("금액")},
                            {}};
    for (const ProgramLine& p : b.programs)
        programs.rows.push_back({textCell(orNotEntered(p.program)), countCell(p.count), feeCell(p.fee)});
    tables.push_back(programs);
    return tables;
}

BreakdownTable StopTrendTable(const StopTrend& trend) {
    BreakdownTable t{QStringLiteral("최근 12개월 추이"),
                     {QStringLiteral("월"), QStringLiteral("건수"), QStringLiteral("금액"), QStringLiteral("처리"),
                      QStringLiteral("처리율(%)")},
                     {}};
    // Each top reason adds one heading, in topReasons order; each month's reasonCounts goes after
    // the five fixed cells, in its own order.
    for (const QString& reason : trend.topReasons)
        t.headers.append(orNotEntered(reason));
    for (const TrendMonth& m : trend.months) {
        std::vector<TableCell> row{textCell(m.label), countCell(m.count), feeCell(m.fee), countCell(m.handled),
                                   shareCell(m.handledShare())};
        for (const long n : m.reasonCounts)
            row.push_back(countCell(n));
        t.rows.push_back(row);
    }
    return t;
}

QString TablesAsTsv(const std::vector<BreakdownTable>& tables) {
    QStringList lines;
    for (const BreakdownTable& t : tables) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(tsvField(t.title));
        QStringList headings;
        for (const QString& h : t.headers)
            headings.append(tsvField(h));
        lines.append(headings.join(QLatin1Char('\t')));
        for (const auto& row : t.rows) {
            QStringList fields;
            for (const TableCell& c : row)
                fields.append(tsvField(c.text));
            lines.append(fields.join(QLatin1Char('\t')));
        }
    }
    // The lines are joined by LF and end with one; an empty list of tables gives a single LF.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList FeeBarLabels(const std::vector<FeeBar>& bars, int maxChars) {
    QStringList labels;
    for (const FeeBar& bar : bars) {
        // The folded bar reads "기타" whatever its reason holds.
        QString label = bar.rest ? QStringLiteral("기타") : orNotEntered(bar.reason);
        if (label.size() > maxChars) {
            // A long label keeps maxChars-1 UTF-16 units plus the ellipsis, one fewer when a
            // surrogate pair would be split: 20 units with maxChars 18 keep 17, so the label is 18
            // long.
            qsizetype keep = maxChars - 1;
            if (label[keep - 1].isHighSurrogate())
                --keep;  // never half a character
            label = label.left(keep) + QChar(0x2026);
        }
        const QString plain = label;
        // A duplicate gets the first free suffix counting from 2, so three labels "A" become "A",
        // "A (2)" and "A (3)". The suffix comes after the cut, so a label can grow past maxChars.
        for (int n = 2; labels.contains(label); ++n)
            label = plain + QStringLiteral(" (%1)").arg(n);
        labels.append(label);
    }
    return labels;
}

bool WriteTablesXls(const QString& path, const std::vector<BreakdownTable>& tables, xls::WriteError* error,
                    const QString& sheetName) {
    // An empty sheetName falls back to the breakdown's sheet name; xls::WriteXls writes the
    // flattened sheet, and its result is returned unchanged.
    return xls::WriteXls(path, sheetName.isEmpty() ? kSheetName : sheetName, TablesSheet(tables), error);
}

QString BreakdownSheetName() { return kSheetName; }
QString TrendSheetName() { return QStringLiteral("중지 추이"); }

}  // namespace stopstatus
