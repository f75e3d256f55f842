// A search text folded once for case-insensitive matching against many stored texts, as the
// grid's find does: whole-cell or partial, the same folding as QString's case-insensitive
// comparison, against Latin-1 or UTF-16 texts without turning them into QStrings first.
#pragma once

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <string>

namespace grid {

class FoldedNeedle {
public:
    FoldedNeedle() = default;
    explicit FoldedNeedle(const QString& text);

    const QString& text() const { return text_; }
    bool isEmpty() const { return folded_.empty(); }
    // Length in UTF-16 units: a whole-cell match needs a text of exactly this length.
    qsizetype size() const { return qsizetype(folded_.size()); }
    // False when no Latin-1 text can match (a Latin-1 column need not be read at all).
    bool inLatin1() const { return inLatin1_; }
    // False when no number as the grid shows it ("-1,234.50", "25%", "1e+15") can match.
    bool couldBeNumber() const { return couldBeNumber_; }

    bool matches(QLatin1StringView hay, bool partial) const;
    bool matches(QStringView hay, bool partial) const;
    bool matches(QAnyStringView hay, bool partial) const;

private:
    QString text_;
    std::u16string folded_;
    bool inLatin1_ = true;
    bool couldBeNumber_ = true;
};

}  // namespace grid
