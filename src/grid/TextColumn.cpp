/*
 * Keeps a column's texts back to back in one buffer, one byte per character while every character
 * fits Latin-1 and UTF-16 after a one-time widening, with ends_ giving each row's end so a row's
 * text is [start(row), ends_[row]). Appends take the cheapest path for their encoding: Latin-1 and
 * ASCII UTF-8 bytes are copied, and UTF-16 is tried narrow first. set() appends past the end,
 * re-appends the last row, overwrites an earlier row of equal length in place, and parks any other
 * edit in changed_. Every reader looks in changed_ first, and rebuild() folds it back once it
 * grows past max(64, rows / 8).
 */
#include "grid/TextColumn.h"

#include "grid/FoldedNeedle.h"

#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <type_traits>

namespace grid {

namespace {

// Kept changes beyond this many (and an eighth of the rows) are folded back into the buffer.
constexpr size_t kMinChangesBeforeRebuild = 64;

// All bytes are ORed together, so one byte with its top bit set makes the result 0x80 or more; an
// empty range counts as ASCII.
bool IsAscii(const char* p, qsizetype n) {
    unsigned char any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

}  // namespace

// ---------------------------------------------------------------- reading

qsizetype TextColumn::length(int row) const {
    if (row < 0 || row >= filled())
        return 0;
    // A row in changed_ has stale text in the buffer, so the kept text has to win.
    if (!changed_.empty()) {
        auto it = changed_.find(row);
        if (it != changed_.end())
            return it->second.size();
    }
    return ends_[row] - start(row);
}

QAnyStringView TextColumn::view(int row) const {
    if (row < 0 || row >= filled())
        return QAnyStringView(u"", 0);
    if (!changed_.empty()) {
        auto it = changed_.find(row);
        if (it != changed_.end())
            return QAnyStringView(it->second);
    }
    // Offsets count characters in either buffer, so the same s and n serve narrow and wide.
    const uint32_t s = start(row), n = ends_[row] - s;
    if (wide_)
        return QAnyStringView(QStringView(utf16_.data() + s, n));
    return QAnyStringView(QLatin1StringView(narrow_.data() + s, n));
}

QString TextColumn::text(int row) const { return view(row).toString(); }

int TextColumn::usedRows() const {
    // Scans backwards, so trailing rows that were written empty don't count: rows "a", "", "" give
    // 1.
    for (int r = filled() - 1; r >= 0; --r)
        if (!isEmpty(r))
            return r + 1;
    return 0;
}

size_t TextColumn::memoryUse() const {
    size_t bytes = narrow_.capacity() + utf16_.capacity() * 2 + ends_.memoryUse();
    // Each kept change is counted as 32 bytes of map overhead plus two bytes per QChar of
    // capacity, which is an estimate rather than a measurement.
    for (const auto& [row, text] : changed_)
        bytes += 32 + size_t(text.capacity()) * 2;
    return bytes;
}

// ---------------------------------------------------------------- writing

bool TextColumn::fitsNarrow(QStringView text) const {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

void TextColumn::widen() {
    // Each byte becomes the code point of the same value. Since both buffers hold one unit per
    // character, every offset in ends_ stays valid.
    char16_t* to = utf16_.grow(narrow_.size());  // Latin-1 is the first 256 code points
    for (const char c : narrow_)
        *to++ = static_cast<unsigned char>(c);
    // The narrow buffer is released. wide_ stays set until clearKeepingRoom() or a fresh object.
    narrow_ = util::PodBuffer<char>();
    wide_ = true;
}

bool TextColumn::appendNarrow(QStringView text) {
    const size_t at = narrow_.size();
    char* to = narrow_.grow(size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() >= 0x100) {
            // Rolls the buffer back to its old size, so the caller can widen and append the whole
            // text as UTF-16 without a half-written tail.
            narrow_.resize(at);
            return false;
        }
        *to++ = char(c.unicode());
    }
    return true;
}

void TextColumn::appendUtf16(QStringView text) {
    // The narrow attempt comes first. Only on failure does the column widen, which copies what
    // came before, and then the text goes in as UTF-16.
    if (!wide_ && appendNarrow(text))
        return;
    if (!wide_)
        widen();
    utf16_.append(text.utf16(), size_t(text.size()));
}

void TextColumn::appendLatin1(const char* p, qsizetype n) {
    if (wide_) {
        char16_t* to = utf16_.grow(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            to[i] = static_cast<unsigned char>(p[i]);
    } else {
        narrow_.append(p, size_t(n));
    }
}

void TextColumn::appendUtf8(const char* p, qsizetype n) {
    // ASCII bytes mean the same in UTF-8 and Latin-1, so they can be copied as they are.
    if (IsAscii(p, n)) {
        appendLatin1(p, n);
        return;
    }
    // Beyond ASCII: decoded straight into the wide buffer (no QString on the way).
    if (!wide_)
        widen();
    auto* at = reinterpret_cast<QChar*>(utf16_.grow(size_t(n)));  // never more UTF-16 units than UTF-8 bytes
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* out = decoder.appendToBuffer(at, QByteArrayView(p, n));
    // Shrinks the buffer to the end the decoder reports, giving back the room reserved for the
    // worst case.
    utf16_.resize(size_t(reinterpret_cast<const char16_t*>(out) - utf16_.data()));
}

void TextColumn::append(QAnyStringView text) {
    // Dispatches on the view's real encoding; the last branch is the UTF-8 one.
    text.visit([this](auto v) {
        using View = decltype(v);
        if constexpr (std::is_same_v<View, QLatin1StringView>)
            appendLatin1(v.data(), v.size());
        else if constexpr (std::is_same_v<View, QStringView>)
            appendUtf16(v);
        else
            appendUtf8(reinterpret_cast<const char*>(v.data()), v.size());
    });
    // The row's end is the active buffer's size after the append, taken after any widening the
    // append caused.
    ends_.push_back(uint32_t(wide_ ? utf16_.size() : narrow_.size()));
}

void TextColumn::overwrite(uint32_t at, QStringView text) {
    // A text beyond Latin-1 widens the whole column first; the length is unchanged, so no offset
    // moves.
    if (!wide_ && !fitsNarrow(text))
        widen();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (wide_)
            utf16_[at + i] = text[i].unicode();
        else
            narrow_[at + i] = char(text[i].unicode());
    }
}

void TextColumn::set(int row, QAnyStringView text) {
    if (row < 0)
        return;
    if (row >= filled()) {
        // Writing an empty text past the end leaves the column as short as it was.
        if (text.isEmpty())
            return;  // reads as empty already
        // The gap rows get end() as their end, so they have zero length: with 2 rows ending at 10,
        // setting row 5 gives rows 2 to 4 the end 10 and then appends row 5.
        if (row > filled())
            ends_.resize(size_t(row), end());  // empty rows up to this one
        append(text);
        return;
    }
    // Any older kept change for this row is dropped, because every path below stores the new
    // value.
    changed_.erase(row);
    // The last row's end is the buffer's end, so it can change length freely: drop its offset, cut
    // the buffer back to the previous end, and append the new text.
    if (row == filled() - 1) {
        // The last row written: cut it off and append again.
        ends_.pop_back();
        (wide_ ? utf16_.resize(end()) : narrow_.resize(end()));
        append(text);
        return;
    }
    // An earlier row: an edit, rare enough for a QString. A text of the same length (a flag
    // 0 -> 1, a corrected digit) goes in place; any other is kept beside the buffer.
    QString changed = text.toString();
    const uint32_t at = start(row);
    // Lengths are compared in characters, which matches the offsets in either buffer.
    if (ends_[row] - at == uint32_t(changed.size())) {
        overwrite(at, changed);
        return;
    }
    changed_.emplace(row, std::move(changed));
    // The rebuild threshold grows with the column: 1000 rows allow max(64, 125) = 125 kept changes
    // before a rebuild.
    if (changed_.size() > std::max(kMinChangesBeforeRebuild, ends_.size() / 8))
        rebuild();
}

// Writes every row again, with the kept changes in their places.
void TextColumn::rebuild() {
    TextColumn fresh;
    fresh.ends_.reserve(ends_.size());
    // view() returns kept changes first, so the fresh column holds current texts. Because it
    // starts narrow, it ends up narrow again if no wide character is left.
    for (int r = 0; r < filled(); ++r)
        fresh.append(view(r));
    *this = std::move(fresh);
}

// ---------------------------------------------------------------- rows

void TextColumn::truncate(int rows) {
    // A negative count is treated as 0, which empties the column completely.
    rows = std::max(rows, 0);
    if (rows == 0) {
        *this = TextColumn();  // gives the memory back
        return;
    }
    if (rows >= filled())
        return;
    // Kept changes for dropped rows go too, or they would reappear if the rows were written again.
    std::erase_if(changed_, [rows](const auto& e) { return e.first >= rows; });
    ends_.resize(size_t(rows));
    (wide_ ? utf16_.resize(end()) : narrow_.resize(end()));
}

void TextColumn::clearKeepingRoom() {
    // Clearing, unlike assigning a fresh object, keeps the buffers' capacity.
    changed_.clear();
    ends_.clear();
    narrow_.clear();
    utf16_.clear();
    wide_ = false;  // a refill starts narrow again; widening reuses the wide buffer's room
}

void TextColumn::trimRoom() {
    narrow_.shrinkToFit();
    utf16_.shrinkToFit();
    ends_.shrinkToFit();
}

void TextColumn::insertRows(int row, int count, int maxRows) {
    // Inserting at or past the end changes nothing, because unwritten rows already read as empty.
    if (row < 0 || count <= 0 || row >= filled())
        return;
    // Each new row ends where the row at `row` starts, so it has zero length and the buffer is
    // left untouched: ends [3, 5, 9] with 2 rows inserted at row 1 become [3, 3, 3, 5, 9].
    ends_.insert(size_t(row), size_t(count), start(row));
    if (!changed_.empty()) {
        std::unordered_map<int, QString> moved;
        // Kept changes at or after the insertion point move down by count, so they stay with their
        // texts.
        for (auto& [r, text] : changed_)
            moved.emplace(r >= row ? r + count : r, std::move(text));
        changed_.swap(moved);
    }
    // The rows pushed to maxRows or beyond are cut off here.
    truncate(std::min(maxRows, filled()));
}

void TextColumn::eraseRows(int row, int count) {
    if (row < 0 || count <= 0 || row >= filled())
        return;
    // The count is clamped so the erase never runs past the last filled row.
    count = std::min(count, filled() - row);
    // The characters of the erased rows span [s, e), from the first erased row's start to the last
    // one's end.
    const uint32_t s = start(row), e = ends_[row + count - 1];
    if (wide_)
        utf16_.erase(s, e);
    else
        narrow_.erase(s, e);
    ends_.erase(size_t(row), size_t(row + count));
    if (!changed_.empty()) {
        std::unordered_map<int, QString> moved;
        // Kept changes of erased rows are dropped, and those below move up by count.
        for (auto& [r, text] : changed_) {
            if (r < row)
                moved.emplace(r, std::move(text));
            else if (r >= row + count)
                moved.emplace(r - count, std::move(text));
        }
        changed_.swap(moved);
    }
}

// ---------------------------------------------------------------- numbers

std::optional<double> TextColumn::plainDecimal(int row) const {
    const qsizetype n = length(row);
    // More than 40 characters can never be plain, which also keeps the copy within digits[41].
    if (n == 0 || n > 40)
        return std::nullopt;
    char digits[41];
    bool plain = true;
    view(row).visit([&](auto v) {
        for (qsizetype i = 0; i < n; ++i) {
            char16_t c;
            if constexpr (std::is_same_v<decltype(v), QStringView>)
                c = v[i].unicode();
            else
                c = static_cast<unsigned char>(v.data()[i]);
            // Any character at or beyond 0x80 marks the text as not plain, and the loop still
            // copies it narrowed into the buffer.
            plain = plain && c < 0x80;
            digits[i] = char(c);
        }
    });
    // sign? digits ('.' digits)?
    qsizetype i = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    const qsizetype first = i;
    while (i < n && digits[i] >= '0' && digits[i] <= '9')
        ++i;
    // At least one digit must follow the optional sign, so "-" and ".5" are rejected.
    if (!plain || i == first)
        return std::nullopt;
    if (i < n && digits[i] == '.') {
        const qsizetype point = ++i;
        while (i < n && digits[i] >= '0' && digits[i] <= '9')
            ++i;
        // A point must be followed by a digit, so "1." is rejected.
        if (i == point)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double value = 0;
    // The sign is skipped before from_chars, since it does not accept '+', and a '-' is applied
    // afterwards: "-12.5" parses "12.5" and then negates it.
    if (std::from_chars(digits + first, digits + n, value).ec != std::errc())
        return std::nullopt;
    return digits[0] == '-' ? -value : value;
}

// ---------------------------------------------------------------- find

bool TextColumn::matches(int row, const FoldedNeedle& needle, bool partial) const {
    if (row < 0 || row >= filled())
        return false;
    if (changed_.empty()) {
        // The usual case, without building a view: most texts are ruled out by their length.
        const uint32_t s = start(row), n = ends_[row] - s;
        // Length alone rules out most rows: a whole-text match needs an equal length, and a
        // partial match needs at least the needle's length.
        if (n < uint32_t(needle.size()) || (!partial && n != uint32_t(needle.size())))
            return false;
        if (wide_)
            return needle.matches(QStringView(utf16_.data() + s, n), partial);
        // A narrow column holds only Latin-1 text, so a needle that is not Latin-1 can't match any
        // row.
        return needle.inLatin1() && needle.matches(QLatin1StringView(narrow_.data() + s, n), partial);
    }
    // With kept changes, length() and view() are used because they see the changed rows.
    const qsizetype n = length(row);
    if (n < needle.size() || (!partial && n != needle.size()))
        return false;
    return needle.matches(view(row), partial);
}

int TextColumn::find(int from, int to, const FoldedNeedle& needle, bool partial) const {
    from = std::max(from, 0);
    to = std::min(to, filled());
    // An empty needle or an empty range finds nothing.
    if (from >= to || needle.isEmpty())
        return -1;
    // Kept changes make the buffer stale for some rows, so the search falls back to matching row
    // by row.
    if (!changed_.empty()) {
        for (int r = from; r < to; ++r)
            if (matches(r, needle, partial))
                return r;
        return -1;
    }
    // A narrow column can't contain a needle beyond Latin-1, so the scan is skipped entirely.
    if (!wide_ && !needle.inLatin1())
        return -1;
    const qsizetype n = needle.size();
    // One pass over the offsets; only texts long enough are read.
    uint32_t s = start(from);
    for (int r = from; r < to; ++r) {
        const uint32_t e = ends_[r], len = e - s;
        if (len == uint32_t(n) || (partial && len > uint32_t(n))) {
            bool hit = wide_ ? needle.matches(QStringView(utf16_.data() + s, len), partial)
                             : needle.matches(QLatin1StringView(narrow_.data() + s, len), partial);
            if (hit)
                return r;
        }
        s = e;
    }
    return -1;
}

}  // namespace grid
