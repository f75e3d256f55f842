// Sorting the grid's rows by one column, as staff expect from a spreadsheet: numbers by their
// value, dates (yyyy-mm-dd, with or without a time) by date, other text in Korean dictionary
// order, empty cells last in either direction, and rows with equal keys in their old order.
#pragma once

#include <Qt>
#include <functional>
#include <vector>

namespace grid {

class SpreadModel;

// The order of the model's rows sorted by `column`: entry i is the row that becomes row i (rows
// and columns from 0, as the model counts them). A cell's key is its value, not the text it shows: a number or percent cell by its
// number, a formula by its result, a check box by its tick; a text cell that reads as a plain
// number sorts as that number. In ascending order numbers come before dates and dates before
// text; descending reverses that, and empty cells stay last either way.
std::vector<int> SortedRowOrder(const SpreadModel& model, int column, Qt::SortOrder order);
// The same order, worked out so that the calling thread is never away for long: the keys are
// read in slices with `step` called between them, and the keys are sorted on a worker thread
// while the calling thread calls `step` every few milliseconds. The model must not change
// meanwhile (the caller holds input off).
std::vector<int> SortedRowOrder(const SpreadModel& model, int column, Qt::SortOrder order,
                                const std::function<void()>& step);

}  // namespace grid
