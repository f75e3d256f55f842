// Sorting the grid's rows by one column, as staff expect from a spreadsheet: numbers by their
// value, dates (yyyy-mm-dd, with or without a time) by date, other text in Korean dictionary
// order, empty cells last in either direction, and rows with equal keys in their old order.
#pragma once

#include <Qt>
#include <memory>
#include <vector>

namespace grid {

class SpreadModel;

// The order of the model's rows sorted by `column`: entry i is the row that becomes row i (rows
// and columns from 0, as the model counts them). A cell's key is its value, not the text it shows: a number or percent cell by its
// number, a formula by its result, a check box by its tick; a text cell that reads as a plain
// number sorts as that number. In ascending order numbers come before dates and dates before
// text; descending reverses that, and empty cells stay last either way.
std::vector<int> SortedRowOrder(const SpreadModel& model, int column, Qt::SortOrder order);
// The same order worked out in slices of a few milliseconds each, so that the calling thread
// (the UI's) is never away for long: the keys are read in slices, then sorted on a worker thread
// while slice() only asks whether it has ended. The model must not change until the order is
// known (the caller holds input off).
class RowSorter {
public:
    RowSorter(const SpreadModel& model, int column, Qt::SortOrder order);
    ~RowSorter();  // a sort still running on its worker is waited for
    RowSorter(const RowSorter&) = delete;
    RowSorter& operator=(const RowSorter&) = delete;

    // One slice of the work; false once the order is known. An error of the sort goes on from here.
    bool slice();
    // The rest of the work in one call, on this thread.
    void finish();
    // The keys read so far of all there are to read (rows up to the last one with text).
    int keysRead() const;
    int keysToRead() const;
    // The order, once slice() has said it is known.
    const std::vector<int>& order() const;

private:
    struct Work;
    std::unique_ptr<Work> w_;
};

}  // namespace grid
