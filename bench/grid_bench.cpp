// Filling 100,000 rows x 53 columns cell by cell with drawing off, against a plain
// std::vector<QString> given the same strings and a QTableWidget filled the same way; then a find
// whose only match is the last cell. Prints times and heap growth; see bench/README.md.
#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"

#include <QApplication>
#include <QTableWidget>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 53;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
size_t HeapInUse() {
    malloc_trim(0);
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // small blocks and the large ones malloc maps directly
}
double MiB(size_t bytes) { return bytes / 1048576.0; }

// Texts like the stop list's: ids, names, dates, amounts, flags.
std::vector<QString> BuildStrings() {
    std::vector<QString> s;
    s.reserve(size_t(kRows) * kCols);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            switch (c % 4) {
            case 0: s.push_back(QStringLiteral("user%1").arg(r)); break;
            case 1: s.push_back(QString::number(r * 37 + c)); break;
            case 2: s.push_back(QStringLiteral("2024-%1-%2").arg(1 + r % 12).arg(1 + c % 28)); break;
            default: s.push_back(QString::number(c % 2)); break;
            }
        }
    return s;
}

struct Result { double seconds; size_t bytes; };

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<QString> strings = BuildStrings();
    // The last cell holds the only match of the find below.
    const_cast<QString&>(strings.back()) = QStringLiteral("마지막셀");

    Result vec, grid, widget;
    {
        size_t before = HeapInUse();
        auto t = std::chrono::steady_clock::now();
        std::vector<QString> copy;
        copy.reserve(strings.size());
        for (const QString& s : strings)
            copy.push_back(s);
        vec = {Seconds(t), HeapInUse() - before};
    }

    grid::SpreadGrid sp;
    sp.resize(1000, 700);
    sp.show();
    sp.setMaxCols(kCols);
    double redrawOn = 0, find = 0, findCols = 0;
    {
        size_t before = HeapInUse();
        auto t = std::chrono::steady_clock::now();
        sp.setReDraw(false);
        sp.setMaxRows(kRows);
        size_t i = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                sp.setText(c, r, strings[i++]);
        grid = {Seconds(t), HeapInUse() - before};
        t = std::chrono::steady_clock::now();
        sp.setReDraw(true);
        app.processEvents();
        redrawOn = Seconds(t);
    }
    {
        sp.setActiveCell(1, 1);
        grid::FindRequest q{QStringLiteral("마지막셀"), 0, false, 0, kCols};
        auto t = std::chrono::steady_clock::now();
        auto found = grid::FindNextInSpread(sp, q);
        find = Seconds(t);
        if (!found || found->col != kCols || found->row != kRows)
            std::fprintf(stderr, "find went wrong\n");
        q.direction = 1;
        t = std::chrono::steady_clock::now();
        found = grid::FindNextInSpread(sp, q);
        findCols = Seconds(t);
        if (!found || found->col != kCols || found->row != kRows)
            std::fprintf(stderr, "column find went wrong\n");
    }
    sp.setMaxRows(0);

    {
        size_t before = HeapInUse();
        auto t = std::chrono::steady_clock::now();
        auto* w = new QTableWidget;
        w->setUpdatesEnabled(false);
        w->setColumnCount(kCols);
        w->setRowCount(kRows);
        size_t i = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                w->setItem(r, c, new QTableWidgetItem(strings[i++]));
        widget = {Seconds(t), HeapInUse() - before};
        delete w;
    }

    std::printf("%d rows x %d columns (%zu cells)\n", kRows, kCols, strings.size());
    std::printf("%-34s %9s %11s %8s %8s\n", "", "seconds", "heap MiB", "x time", "x heap");
    auto line = [&](const char* name, const Result& r) {
        std::printf("%-34s %9.3f %11.1f %8.2f %8.2f\n", name, r.seconds, MiB(r.bytes), r.seconds / vec.seconds,
                    double(r.bytes) / vec.bytes);
    };
    line("std::vector<QString> (peer)", vec);
    line("SpreadGrid setText, ReDraw off", grid);
    line("QTableWidget setItem", widget);
    std::printf("ReDraw back on (view sees all rows) %8.3f s\n", redrawOn);
    std::printf("find, only match in the last cell:  rows %.3f s, columns %.3f s\n", find, findCols);
    return 0;
}
