/*
 * Parses formula text into a postfix program and evaluates that program on a stack of doubles. The
 * parser descends from expression (+ -) to term (* /) to factor (sign, parentheses, number,
 * reference), so multiplication binds tighter than addition. It appends operations to the
 * R1C1Formula's program_ through friendship. Evaluation resolves each reference against the (col,
 * row) it is given, so one parsed formula serves every row.
 */
#include "grid/R1C1Formula.h"

#include <cmath>

namespace grid {

// Recursive descent over the formula text, emitting postfix operations.
class FormulaParser {
public:
    FormulaParser(const QString& text, bool r1c1) : s_(text), r1c1_(r1c1) {}

    // One leading '=' is skipped. Parsing succeeds only when the whole text is consumed, so
    // trailing text such as "RC1 x" fails even after a valid expression.
    bool run(std::vector<R1C1Formula::Op>& out) {
        out_ = &out;
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == u'=')
            ++pos_;
        if (!expression())
            return false;
        skipBlanks();
        return pos_ == s_.size();
    }

private:
    using Op = R1C1Formula::Op;
    const QString& s_;
    bool r1c1_;
    qsizetype pos_ = 0;
    std::vector<Op>* out_ = nullptr;
    int depth_ = 0;

    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    QChar peek() {
        skipBlanks();
        return pos_ < s_.size() ? s_[pos_] : QChar();
    }
    void push(Op::Kind kind) { out_->push_back(Op{kind}); }

    bool expression() {
        if (!term())
            return false;
        // Each operator is pushed after its right operand, which makes the chain left-associative:
        // "8-3-2" emits 8 3 Sub 2 Sub and gives 3.
        for (QChar c = peek(); c == u'+' || c == u'-'; c = peek()) {
            ++pos_;
            if (!term())
                return false;
            push(c == u'+' ? Op::Add : Op::Sub);
        }
        return true;
    }
    bool term() {
        if (!factor())
            return false;
        for (QChar c = peek(); c == u'*' || c == u'/'; c = peek()) {
            ++pos_;
            if (!factor())
                return false;
            push(c == u'*' ? Op::Mul : Op::Div);
        }
        return true;
    }
    bool factor() {
        // Deeply nested input must not exhaust the stack.
        if (++depth_ > 200)
            return false;
        bool ok = factorInner();
        --depth_;
        return ok;
    }
    bool factorInner() {
        QChar c = peek();
        // Unary plus emits nothing. Unary minus emits Neg after its operand, so "--2" gives 2 Neg
        // Neg, which is 2.
        if (c == u'-' || c == u'+') {
            ++pos_;
            if (!factor())
                return false;
            if (c == u'-')
                push(Op::Neg);
            return true;
        }
        if (c == u'(') {
            ++pos_;
            if (!expression() || peek() != u')')
                return false;
            ++pos_;
            return true;
        }
        // A leading dot is accepted (".5"). A text such as "1.2.3" is read whole, then fails the
        // conversion, so the parse fails.
        if (c.isDigit() || c == u'.')
            return number();
        return r1c1_ ? r1c1Reference() : a1Reference();
    }
    bool number() {
        qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.'))
            ++pos_;
        bool ok = false;
        double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok)
            return false;
        Op op{Op::Number};
        op.number = v;
        out_->push_back(op);
        return true;
    }
    // Reads an optional "n" or "[n]" after R or C; nothing means offset 0 (relative).
    bool part(int& value, bool& relative) {
        relative = true;
        value = 0;
        // A bracketed value is a relative offset and may be zero or negative: R[-1] is the row
        // above. Bare digits are absolute and must be at least 1.
        if (pos_ < s_.size() && s_[pos_] == u'[') {
            qsizetype close = s_.indexOf(u']', pos_);
            if (close < 0)
                return false;
            bool ok = false;
            value = s_.mid(pos_ + 1, close - pos_ - 1).trimmed().toInt(&ok);
            pos_ = close + 1;
            return ok;
        }
        qsizetype start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        if (pos_ > start) {
            bool ok = false;
            value = s_.mid(start, pos_ - start).toInt(&ok);
            relative = false;
            return ok && value >= 1;
        }
        return true;
    }
    bool r1c1Reference() {
        Op op{Op::Ref};
        // R must come before C, and the letter case is ignored. "RC16" reads as row offset 0
        // (relative) and column 16 (absolute).
        if (pos_ >= s_.size() || s_[pos_].toUpper() != u'R')
            return false;
        ++pos_;
        if (!part(op.rowValue, op.rowRelative))
            return false;
        if (pos_ >= s_.size() || s_[pos_].toUpper() != u'C')
            return false;
        ++pos_;
        if (!part(op.colValue, op.colRelative))
            return false;
        out_->push_back(op);
        return true;
    }
    bool a1Reference() {
        Op op{Op::Ref};
        // A1 references are always absolute in both parts.
        op.rowRelative = op.colRelative = false;
        int col = 0;
        qsizetype start = pos_;
        while (pos_ < s_.size() && s_[pos_].toUpper() >= u'A' && s_[pos_].toUpper() <= u'Z') {
            // Letters count in base 26 from A=1: "P" is 16, "AB" is 1*26+2 = 28. A fourth letter
            // fails the check below.
            col = col * 26 + (s_[pos_].toUpper().unicode() - u'A' + 1);
            ++pos_;
            if (pos_ - start > 3)
                return false;
        }
        qsizetype digits = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        if (col == 0 || pos_ == digits)
            return false;
        bool ok = false;
        op.rowValue = s_.mid(digits, pos_ - digits).toInt(&ok);
        op.colValue = col;
        if (!ok || op.rowValue < 1)
            return false;
        out_->push_back(op);
        return true;
    }
};

std::optional<R1C1Formula> R1C1Formula::parse(const QString& text, bool r1c1) {
    R1C1Formula f;
    f.text_ = text;
    FormulaParser parser(text, r1c1);
    // Blank text is rejected before the parser runs.
    if (text.trimmed().isEmpty() || !parser.run(f.program_))
        return std::nullopt;
    return f;
}

std::optional<double> R1C1Formula::evaluate(int col, int row, const CellValue& cellValue) const {
    std::vector<double> stack;
    stack.reserve(8);
    for (const Op& op : program_) {
        switch (op.kind) {
        case Op::Number: stack.push_back(op.number); continue;
        case Op::Ref: {
            // A relative part adds its offset to the evaluated cell's row or column: R[-1] at row
            // 5 reads row 4.
            int r = op.rowRelative ? row + op.rowValue : op.rowValue;
            int c = op.colRelative ? col + op.colValue : op.colValue;
            std::optional<double> v = cellValue(c, r);
            if (!v)
                return std::nullopt;
            stack.push_back(*v);
            continue;
        }
        // Neg changes the top of the stack in place. A binary operation pops b and combines it
        // into a, the new top.
        case Op::Neg: stack.back() = -stack.back(); continue;
        default: break;
        }
        double b = stack.back();
        stack.pop_back();
        double& a = stack.back();
        switch (op.kind) {
        case Op::Add: a += b; break;
        case Op::Sub: a -= b; break;
        case Op::Mul: a *= b; break;
        case Op::Div:
            // Division by zero gives nothing instead of an infinity.
            if (b == 0)
                return std::nullopt;
            a /= b;
            break;
        default: break;
        }
    }
    // The result must be exactly one value and finite. An overflow to infinity in any operation
    // therefore gives nothing.
    if (stack.size() != 1 || !std::isfinite(stack.back()))
        return std::nullopt;
    return stack.back();
}

}  // namespace grid
