// Exports a stop-list-sized sheet (65,535 rows x 53 columns, heading row bold) to .XLS with
// xls::WriteXls, and the same cells to .xlsx with libxlsxwriter in its constant-memory
// mode; then, in the same run, a list of 200,000 rows, which the .XLS spreads over four sheets.
// Reports the time (CPU and wall) of each, their ratio, the file sizes and the peak memory each
// needed beyond what the process held before (the table of cells, standing in for the grid's
// own). Each .XLS written is read back (xlrd, bench/xls_check.py) before any figure is reported:
// its sheets, their headings, and the first and last rows of each against the table.
#include "grid/SpreadGrid.h"
#include "xls/XlsWriter.h"

#include <xlsxwriter.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kCols = 53;

// The grid's own: text cells, as the grid keeps them, and which columns hold numbers.
struct Table {
    int rows = 0;                // the heading row included
    std::vector<QString> cells;  // row-major, row 0 = headings
    std::vector<bool> numeric;
    const QString& at(int r, int c) const { return cells[static_cast<size_t>(r) * kCols + c]; }
};

Table makeTable(int kRows) {
    Table t;
    t.rows = kRows;
    t.cells.resize(static_cast<size_t>(kRows) * kCols);
    t.numeric.resize(kCols);
    const QStringList products{QStringLiteral("쿼린 회계"), QStringLiteral("쿼린 급여"),
                               QStringLiteral("쿼린 재고"), QStringLiteral("쿼린 POS")};
    const QStringList reasons{QStringLiteral("폐업"), QStringLiteral("타사 이전"),
                              QStringLiteral("비용 부담"), QString(), QString()};
    for (int c = 0; c < kCols; ++c) {
        t.numeric[c] = c % 5 == 0 || c % 7 == 3;
        t.cells[c] = QStringLiteral("항목%1").arg(c + 1);
    }
    for (int r = 1; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            QString& v = t.cells[static_cast<size_t>(r) * kCols + c];
            if (t.numeric[c])
                v = c % 2 ? QString::number((r * 7919 + c) % 100000 * 10)
                          : QString::number(r * 1.25 + c, 'f', 2);
            else if (c % 4 == 1)
                v = products[(r + c) % products.size()];
            else if (c % 4 == 2)
                v = QStringLiteral("고객%1 상호").arg(r * 31 + c);
            else if (c % 4 == 3)
                v = QStringLiteral("2026-%1-%2")
                        .arg(r % 12 + 1, 2, 10, QLatin1Char('0'))
                        .arg(c % 28 + 1, 2, 10, QLatin1Char('0'));
            else
                v = reasons[(r * c) % reasons.size()];
        }
    }
    return t;
}

class TableSource : public xls::SheetSource {
public:
    explicit TableSource(const Table& t) : t_(t) {}
    int rowCount() const override { return t_.rows; }
    int headingRows() const override { return 1; }
    int columnCount() const override { return kCols; }
    xls::Cell cell(int r, int c) const override {
        xls::Cell cell;
        const QString& v = t_.at(r, c);
        cell.bold = r == 0;
        if (v.isEmpty())
            return cell;
        if (r > 0 && t_.numeric[c]) {
            cell.kind = xls::Cell::Number;
            cell.number = v.toDouble();
        } else {
            cell.kind = xls::Cell::Text;
            cell.text = v;
        }
        return cell;
    }
    double columnWidthChars(int c) const override { return 8 + c % 5; }
    bool columnHidden(int c) const override { return c == 52; }

private:
    const Table& t_;
};

long procStatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// Resets the peak resident size, so the next peak belongs to what runs after.
void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

struct Run {
    double seconds;  // CPU time of the process (user + system): steady on a shared machine
    long peakBeyondKb;
    double wall = 0;
};

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <typename F>
Run measure(F&& f) {
    resetPeak();
    const long before = procStatusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    f();
    const double cpu = cpuSeconds() - cpu0;
    return {cpu, procStatusKb("VmHWM:") - before, t.nsecsElapsed() / 1e9};
}

bool writeXlsx(const Table& t, const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    for (int c = 0; c < kCols; ++c) {
        lxw_row_col_options hidden = {};
        hidden.hidden = c == 52;
        worksheet_set_column_opt(ws, c, c, 8 + c % 5, nullptr, &hidden);
    }
    // An .xlsx sheet holds 1,048,576 rows: every size here fits one.
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const QString& v = t.at(r, c);
            if (v.isEmpty())
                continue;
            if (r > 0 && t.numeric[c])
                worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
            else
                worksheet_write_string(ws, r, c, v.toUtf8().constData(), r == 0 ? bold : nullptr);
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The expected value of a cell as xlrd gives it.
QJsonValue expected(const Table& t, int r, int c) {
    const QString& v = t.at(r, c);
    if (r > 0 && t.numeric[c] && !v.isEmpty())
        return v.toDouble();
    return v;
}

// Reads the workbook back with an independent reader and compares it with the table: the sheets'
// names and sizes (65,536 rows but for the last), the heading row on each, and the first and last
// data rows of each sheet, which must be the table's rows in order. "" when all is as written.
QString checkXls(const QString& path, const Table& t) {
    QProcess p;
    // The system Python, with Debian's xlrd (python3-xlrd), as the tests use it.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLS_CHECK_SCRIPT), path});
    if (!p.waitForFinished(30 * 60 * 1000) || p.exitCode() != 0)
        return QStringLiteral("xlrd could not read it: ") + QString::fromUtf8(p.readAllStandardError());
    const QJsonArray sheets = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    const int perSheet = xls::kMaxRows - 1;
    const int dataRows = t.rows - 1;
    const int expectedSheets = std::max(1, (dataRows + perSheet - 1) / perSheet);
    if (sheets.size() != expectedSheets)
        return QStringLiteral("%1 sheets, expected %2").arg(sheets.size()).arg(expectedSheets);
    auto rowOf = [&](int r) {
        QJsonArray row;
        for (int c = 0; c < kCols; ++c)
            row.append(expected(t, r, c));
        return row;
    };
    for (int s = 0; s < expectedSheets; ++s) {
        const QJsonObject sheet = sheets[s].toObject();
        const QString name = s == 0 ? QStringLiteral("Sheet1") : QStringLiteral("Sheet1 %1").arg(s + 1);
        const int first = 1 + s * perSheet;  // table rows on this sheet
        const int last = std::min(dataRows, (s + 1) * perSheet);
        if (sheet["name"].toString() != name || sheet["nrows"].toInt() != 1 + last - first + 1)
            return QStringLiteral("sheet %1: %2, %3 rows")
                .arg(s + 1)
                .arg(sheet["name"].toString())
                .arg(sheet["nrows"].toInt());
        if (sheet["heading"].toArray() != rowOf(0) || sheet["first"].toArray() != rowOf(first) ||
            sheet["last"].toArray() != rowOf(last))
            return QStringLiteral("sheet %1: the headings or the rows are not the table's").arg(name);
    }
    return QString();
}

// One size: three runs of each writer, the files checked, then the figures.
bool benchmark(int rows, const QString& dir) {
    const QString xls = dir + QStringLiteral("/bench.xls");
    const std::string xlsx = (dir + QStringLiteral("/bench.xlsx")).toStdString();
    const Table table = makeTable(rows);
    const TableSource source(table);

    std::vector<Run> ours, peer;
    bool written = true;
    for (int i = 0; i < 3; ++i) {
        ours.push_back(measure([&] {
            QString error;
            if (!xls::WriteXls(xls, QStringLiteral("Sheet1"), source, &error)) {
                std::fprintf(stderr, "WriteXls failed: %s\n", qPrintable(error));
                written = false;
            }
        }));
        if (!qEnvironmentVariableIsSet("XLS_ONLY"))  // for profiling the writer alone
            peer.push_back(measure([&] { written = writeXlsx(table, xlsx) && written; }));
        else
            peer.push_back({1, 0});
    }
    // The same cells in the grid control itself, exported as the Excel button does it.
    std::vector<Run> viaGrid;
    const QString gridXls = dir + QStringLiteral("/grid.xls");
    {
        grid::SpreadGrid g;
        g.setReDraw(false);
        g.setMaxCols(kCols);
        g.setMaxRows(rows - 1);
        for (int c = 0; c < kCols; ++c) {
            g.setColWidth(c + 1, 8 + c % 5);
            g.setText(c + 1, grid::kFirstHeaderRow, table.at(0, c));
            if (table.numeric[c]) {
                g.setCol(c + 1);
                g.setRow(-1);
                g.setCellType(grid::kCellTypeNumber);
                g.setTypeNumberDecPlaces(2);
            }
        }
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < kCols; ++c)
                g.setText(c + 1, r, table.at(r, c));
        const QString gridLog = dir + QStringLiteral("/gridLOG.TXT");
        for (int i = 0; i < 3; ++i)
            viaGrid.push_back(measure([&] {
                if (!g.ExportToExcel(gridXls, QStringLiteral("Sheet1"), gridLog, nullptr, 1)) {
                    std::fprintf(stderr, "ExportToExcel failed\n");
                    written = false;
                }
            }));
    }
    if (!written)
        return false;
    for (const QString& file : {xls, gridXls}) {
        const QString wrong = checkXls(file, table);
        if (!wrong.isEmpty()) {
            std::fprintf(stderr, "%s is not what was written: %s\n", qPrintable(file), qPrintable(wrong));
            return false;
        }
    }
    if (!qEnvironmentVariableIsSet("XLS_ONLY") && QFileInfo(QString::fromStdString(xlsx)).size() == 0)
        return false;

    auto best = [](const std::vector<Run>& runs) {
        return *std::min_element(runs.begin(), runs.end(),
                                 [](auto& a, auto& b) { return a.seconds < b.seconds; });
    };
    auto maxPeak = [](const std::vector<Run>& runs) {
        long m = 0;
        for (const Run& r : runs)
            m = std::max(m, r.peakBeyondKb);
        return m;
    };
    const Run o = best(ours), p = best(peer);
    const double xlsMb = QFileInfo(xls).size() / 1048576.0;
    const double xlsxMb = QFileInfo(QString::fromStdString(xlsx)).size() / 1048576.0;
    std::printf("cells: %d rows x %d columns (checked: every sheet's headings, first and last rows)\n", rows,
                kCols);
    std::printf(
        "WriteXls (.xls):            best %.2f s CPU (%.2f s wall), peak beyond the table %.1f MB, file %.1f "
        "MB\n",
        o.seconds, o.wall, maxPeak(ours) / 1024.0, xlsMb);
    std::printf(
        "libxlsxwriter (.xlsx, cm):  best %.2f s CPU (%.2f s wall), peak beyond the table %.1f MB, file %.1f "
        "MB\n",
        p.seconds, p.wall, maxPeak(peer) / 1024.0, xlsxMb);
    const Run gr = best(viaGrid);
    std::printf(
        "SpreadGrid::ExportToExcel:  best %.2f s CPU (%.2f s wall), peak beyond the grid %.1f MB (ratio to "
        "peer %.3f)\n",
        gr.seconds, gr.wall, maxPeak(viaGrid) / 1024.0, gr.seconds / p.seconds);
    std::printf("CPU time ratio WriteXls/peer: %.3f (target <= 0.25); peak/file: %.2f (target <= ~1)\n\n",
                o.seconds / p.seconds, maxPeak(ours) / 1024.0 / xlsMb);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    // One sheet's worth (65,535 rows under the heading would not fit: 65,535 rows in all), and
    // a list that takes four sheets.
    for (int rows : {65535, 200000})
        if (!benchmark(rows, dir))
            return 1;
    return 0;
}
