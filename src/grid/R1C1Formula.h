// Cell formulas of the grid: arithmetic (+ - * / and parentheses, unary minus) over numbers and
// references to other cells. References are kept as the parser read them (absolute or relative
// row and column), so a formula set on a whole column evaluates against each row's own cells.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace grid {

class R1C1Formula {
public:
    // R1C1 style: R, R5, R[-1] and C, C16, C[2] ("RC16" = column 16 of the same row).
    // A1 style: column letters and row number, both absolute ("P3").
    // Returns nothing when the text is not a valid formula.
    static std::optional<R1C1Formula> parse(const QString& text, bool r1c1);

    // The value at (col, row); `cellValue` gives a referenced cell's number (empty cells count 0)
    // or nothing when that cell has no value (an error). Division by zero gives nothing.
    using CellValue = std::function<std::optional<double>(int col, int row)>;
    std::optional<double> evaluate(int col, int row, const CellValue& cellValue) const;

    const QString& text() const { return text_; }

private:
    struct Op {
        enum Kind { Number, Ref, Add, Sub, Mul, Div, Neg } kind;
        double number = 0;
        int rowValue = 0, colValue = 0;
        bool rowRelative = true, colRelative = true;
    };
    std::vector<Op> program_;  // postfix order
    QString text_;

    friend class FormulaParser;
};

}  // namespace grid
