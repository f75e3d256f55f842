// Filling 100,000 rows x 53 columns with drawing off, and a find whose only match is the last
// cell. Two fills, each beside its peer in the same run:
//   - from UTF-8 text as a query result delivers it (one byte buffer, a pointer and a length per
//     value), against building a std::vector<QString> from the same text (QString::fromUtf8 per
//     cell: what storing one QString per cell amounts to);
//   - from QStrings built beforehand (setText per cell), against copying them into a
//     std::vector<QString>.
// Prints times and heap growth; see bench/README.md. `--widget` adds a QTableWidget filled the
// same way (slow: about ten seconds and a gigabyte).
#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"

#include <QApplication>
#include <QTableWidget>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 53;
const QString kLast = QStringLiteral("마지막셀");

// Times are the process's CPU time, which stays steady on a shared machine; wall time beside it.
struct Clock {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = CpuNow();
    static double CpuNow() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec / 1e9;
    }
    double cpuSeconds() const { return CpuNow() - cpu; }
    double wallSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
};
size_t HeapInUse() {
    malloc_trim(0);
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // small blocks and the large ones malloc maps directly
}
double MiB(size_t bytes) { return bytes / 1048576.0; }

// Texts like the stop list's: ids, names (Korean), dates, amounts, flags, notes.
QString CellText(int r, int c) {
    if (r == kRows && c == kCols)
        return kLast;  // the only match of the find
    switch (c % 6) {
    case 0: return QStringLiteral("user%1").arg(r);
    case 1: return QString::number(r * 37 + c);
    case 2: return QStringLiteral("2024-%1-%2").arg(1 + r % 12).arg(1 + c % 28);
    case 3: return QString::number(c % 2);
    case 4: return QStringLiteral("홍길동%1").arg(r % 1000);
    default: return c % 12 == 5 ? QStringLiteral("사용중지 사유 %1번").arg(r % 50) : QString();
    }
}

// A result as the client library hands it over: all values back to back, and per row a pointer
// and a length for each column.
struct Result {
    QByteArray bytes;
    std::vector<const char*> values;  // row-major
    std::vector<uint32_t> lengths;
    const char* const* row(int r) const { return values.data() + size_t(r) * kCols; }
    const uint32_t* rowLengths(int r) const { return lengths.data() + size_t(r) * kCols; }
};

Result BuildResult() {
    Result res;
    std::vector<size_t> offsets;
    offsets.reserve(size_t(kRows) * kCols);
    res.lengths.reserve(size_t(kRows) * kCols);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            QByteArray v = CellText(r, c).toUtf8();
            offsets.push_back(size_t(res.bytes.size()));
            res.lengths.push_back(uint32_t(v.size()));
            res.bytes.append(v);
        }
    res.values.reserve(offsets.size());
    for (size_t o : offsets)
        res.values.push_back(res.bytes.constData() + o);
    return res;
}

std::vector<QString> BuildStrings() {
    std::vector<QString> s;
    s.reserve(size_t(kRows) * kCols);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            s.push_back(CellText(r, c));
    return s;
}

struct Figure {
    double cpu = 0, wall = 0;
    size_t bytes = 0;
};

template <class Fill>
Figure Measure(Fill fill) {
    size_t before = HeapInUse();
    Clock t;
    fill();
    Figure f{t.cpuSeconds(), t.wallSeconds(), 0};
    f.bytes = HeapInUse() - before;
    return f;
}

void Line(const char* name, const Figure& f, const Figure& peer) {
    std::printf("%-40s %8.3f %8.3f %9.1f %7.2f %7.2f\n", name, f.cpu, f.wall, MiB(f.bytes), f.cpu / peer.cpu,
                double(f.bytes) / peer.bytes);
}

void Header(const char* title) {
    std::printf("\n%s\n%-40s %8s %8s %9s %7s %7s\n", title, "", "cpu s", "wall s", "heap MiB", "x cpu",
                "x heap");
}

void Empty(grid::SpreadGrid& sp) {
    sp.setMaxRows(0);
    malloc_trim(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool withWidget = argc > 1 && std::strcmp(argv[1], "--widget") == 0;

    grid::SpreadGrid sp;
    sp.resize(1000, 700);
    sp.show();
    sp.setMaxCols(kCols);

    // --- From a result's UTF-8 text ---
    Figure utf8Peer, utf8Rows, utf8Cells;
    double redrawOn = 0, findRows = 0, findCols = 0;
    {
        const Result res = BuildResult();
        {
            std::vector<QString> peer;
            utf8Peer = Measure([&] {
                peer.reserve(size_t(kRows) * kCols);
                for (int r = 0; r < kRows; ++r)
                    for (int c = 0; c < kCols; ++c)
                        peer.push_back(QString::fromUtf8(res.row(r)[c], res.rowLengths(r)[c]));
            });
        }
        utf8Cells = Measure([&] {
            sp.setReDraw(false);
            sp.setMaxRows(kRows);
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kCols; ++c)
                    sp.setText(c + 1, r + 1, QUtf8StringView(res.row(r)[c], res.rowLengths(r)[c]));
        });
        sp.setReDraw(true);
        Empty(sp);
        utf8Rows = Measure([&] {
            sp.setReDraw(false);
            sp.setMaxRows(kRows);
            std::array<QAnyStringView, kCols> row;
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < kCols; ++c)
                    row[c] = QUtf8StringView(res.row(r)[c], res.rowLengths(r)[c]);
                sp.setRowTexts(r + 1, 1, row);
            }
        });
        Clock redraw;
        sp.setReDraw(true);
        app.processEvents();
        redrawOn = redraw.cpuSeconds();

        sp.setActiveCell(1, 1);
        grid::FindRequest q{kLast, 0, false, 0, kCols};
        Clock rows;
        auto found = grid::FindNextInSpread(sp, q);
        findRows = rows.cpuSeconds();
        if (!found || found->col != kCols || found->row != kRows)
            std::fprintf(stderr, "find went wrong\n");
        q.direction = 1;
        Clock cols;
        found = grid::FindNextInSpread(sp, q);
        findCols = cols.cpuSeconds();
        if (!found || found->col != kCols || found->row != kRows)
            std::fprintf(stderr, "column find went wrong\n");
    }
    Empty(sp);

    // --- From QStrings built beforehand ---
    Figure qsPeer, qsCells, widget;
    {
        const std::vector<QString> strings = BuildStrings();
        {
            std::vector<QString> copy;
            qsPeer = Measure([&] {
                copy.reserve(strings.size());
                for (const QString& s : strings)
                    copy.push_back(s);
            });
        }
        qsCells = Measure([&] {
            sp.setReDraw(false);
            sp.setMaxRows(kRows);
            size_t i = 0;
            for (int r = 1; r <= kRows; ++r)
                for (int c = 1; c <= kCols; ++c)
                    sp.setText(c, r, strings[i++]);
        });
        sp.setReDraw(true);
        Empty(sp);
        if (withWidget) {
            QTableWidget* w = nullptr;
            widget = Measure([&] {
                w = new QTableWidget;
                w->setUpdatesEnabled(false);
                w->setColumnCount(kCols);
                w->setRowCount(kRows);
                size_t i = 0;
                for (int r = 0; r < kRows; ++r)
                    for (int c = 0; c < kCols; ++c)
                        w->setItem(r, c, new QTableWidgetItem(strings[i++]));
            });
            delete w;
        }
    }

    std::printf("%d rows x %d columns (%d cells)\n", kRows, kCols, kRows * kCols);
    Header("From a result's UTF-8 text");
    Line("std::vector<QString>, fromUtf8 (peer)", utf8Peer, utf8Peer);
    Line("SpreadGrid setRowTexts, ReDraw off", utf8Rows, utf8Peer);
    Line("SpreadGrid setText per cell, ReDraw off", utf8Cells, utf8Peer);
    Header("From QStrings built beforehand");
    Line("std::vector<QString> copy (peer)", qsPeer, qsPeer);
    Line("SpreadGrid setText, ReDraw off", qsCells, qsPeer);
    if (withWidget)
        Line("QTableWidget setItem", widget, qsPeer);
    std::printf("\nReDraw back on (view sees all rows) %8.3f s CPU\n", redrawOn);
    std::printf("find, only match in the last cell:  rows %.3f s, columns %.3f s CPU\n", findRows, findCols);
    return 0;
}
