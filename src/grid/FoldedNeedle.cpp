/*
 * Folds the needle once, unit by unit. It also records whether every folded unit can come from a
 * Latin-1 text and whether every unit can appear in a number as the grid shows it. Matching scans
 * each start position: a position whose folded unit equals the needle's first one is then compared
 * unit by unit. Latin-1 texts fold through a 256-entry table. UTF-16 texts fold per unit, with
 * surrogate pairs folded as one character. Any other view is first converted to a QString.
 */
#include "grid/FoldedNeedle.h"

#include <QChar>
#include <array>
#include <type_traits>

namespace grid {

namespace {

// Case folding of the Latin-1 characters (one of them, the micro sign, folds outside Latin-1).
const std::array<char16_t, 256>& Latin1Folds() {
    // The table is built on the first call only; a function-local static is initialised once, even
    // across threads.
    static const std::array<char16_t, 256> folds = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[c] = char16_t(QChar::toCaseFolded(char32_t(c)));
        return t;
    }();
    return folds;
}

// The folded unit at s[i], surrogate pairs folded as the character they make.
inline char16_t FoldAt(const char16_t* s, qsizetype i, qsizetype n) {
    const char16_t c = s[i];
    // ASCII fast path: only A to Z change, by 32, so 'Q' (0x51) becomes 'q' (0x71).
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    // Each half of a valid pair takes the matching half of the folded character, so comparing unit
    // by unit equals comparing whole characters.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
        return QChar::highSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(c, s[i + 1])));
    if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(s[i - 1]))
        return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(s[i - 1], c)));
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

}  // namespace

FoldedNeedle::FoldedNeedle(const QString& text) : text_(text) {
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    folded_.resize(size_t(n));
    const auto& latin1 = Latin1Folds();
    static const std::u16string kNumberChars = u"0123456789.,-+%einfa";
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t f = FoldAt(s, i, n);
        folded_[size_t(i)] = f;
        // The micro sign's fold is the one Latin-1 fold above 0xFF, so a needle holding it can
        // still match Latin-1 text.
        if (f > 0xFF && f != latin1[0xB5])
            inLatin1_ = false;
        // Any unit outside this list, which includes 'e' for exponents such as "1e+15", rules out
        // every number.
        if (kNumberChars.find(f) == std::u16string::npos)
            couldBeNumber_ = false;
    }
}

bool FoldedNeedle::matches(QLatin1StringView hay, bool partial) const {
    const qsizetype n = size(), h = hay.size();
    // An empty needle matches nothing. A whole-cell match needs equal lengths. A needle with a
    // unit that no Latin-1 character folds to can never match.
    if (n == 0 || h < n || (!partial && h != n) || !inLatin1_)
        return false;
    const auto& fold = Latin1Folds();
    const auto* p = reinterpret_cast<const unsigned char*>(hay.data());
    const char16_t first = folded_[0];
    for (qsizetype at = 0; at + n <= h; ++at) {
        if (fold[p[at]] != first)
            continue;
        qsizetype k = 1;
        while (k < n && fold[p[at + k]] == folded_[size_t(k)])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool FoldedNeedle::matches(QStringView hay, bool partial) const {
    const qsizetype n = size(), h = hay.size();
    if (n == 0 || h < n || (!partial && h != n))
        return false;
    const char16_t* p = hay.utf16();
    const char16_t first = folded_[0];
    for (qsizetype at = 0; at + n <= h; ++at) {
        // FoldAt is given the whole text's length, so a low surrogate at a window's start still
        // pairs with the high surrogate just before it.
        if (FoldAt(p, at, h) != first)
            continue;
        qsizetype k = 1;
        while (k < n && FoldAt(p, at + k, h) == folded_[size_t(k)])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool FoldedNeedle::matches(QAnyStringView hay, bool partial) const {
    return hay.visit([&](auto v) {
        using View = decltype(v);
        // QAnyStringView's remaining form, UTF-8, is decoded into a temporary QString that lives
        // until the match returns.
        if constexpr (std::is_same_v<View, QLatin1StringView> || std::is_same_v<View, QStringView>)
            return matches(v, partial);
        else
            return matches(QStringView(v.toString()), partial);
    });
}

}  // namespace grid
