#include "grid/SpreadSort.h"

#include "grid/CellTypes.h"
#include "grid/SpreadModel.h"
#include "platform/TextCollator.h"
#include "platform/WorkBeside.h"
#include "util/VbConvert.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

namespace grid {

namespace {

// How long a slice of work on the calling thread lasts at most.
constexpr qint64 kSliceMs = 20;
// How long a slice waits for the sort on its worker before the loop takes a turn.
constexpr int kWaitForSortMs = 10;

struct SortKey {
    // In ascending order; Empty is last in both directions and handled apart.
    enum Class : uint8_t { Number, Date, Text, Empty };
    Class cls = Empty;
    double value = 0;  // a number, or a date and time as seconds
    int text = -1;     // index of the collation key of a text
};

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A plain decimal number: an optional sign, digits, an optional fraction; blanks around it.
// Anything else (a phone number, "1e5", an id with letters) is text.
std::optional<double> PlainNumber(QStringView s) {
    s = s.trimmed();
    qsizetype i = 0, digits = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    for (; i < s.size() && IsAsciiDigit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == u'.')
        for (++i; i < s.size() && IsAsciiDigit(s[i]); ++i)
            ++digits;
    if (digits == 0 || i != s.size())
        return std::nullopt;
    return util::Val(s.toString());
}

// yyyy-mm-dd, alone or followed by a blank and hh:mm or hh:mm:ss, as seconds.
std::optional<double> DateTimeValue(QStringView s) {
    s = s.trimmed();
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return std::nullopt;
    const QDate date = QDate::fromString(s.left(10).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    double seconds = double(date.toJulianDay()) * 86400.0;
    if (s.size() == 10)
        return seconds;
    if (s[10] != u' ')
        return std::nullopt;
    const QString rest = s.mid(11).trimmed().toString();
    QTime time = QTime::fromString(rest, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(rest, QStringLiteral("HH:mm"));
    if (!time.isValid())
        return std::nullopt;
    return seconds + time.msecsSinceStartOfDay() / 1000.0;
}

class KeyReader {
public:
    explicit KeyReader(const SpreadModel& model) : model_(model) {}

    SortKey key(int row, int column) {
        if (model_.formulaAt(row, column)) {
            // A formula by its result; one without a value (division by zero) as empty.
            const std::optional<double> v = model_.cellNumber(row, column);
            return v ? number(*v) : SortKey{};
        }
        const QString text = model_.text(row, column);
        if (text.trimmed().isEmpty())
            return SortKey{};
        switch (model_.format(row, column).type) {
        case kCellTypeCheckBox: return number(util::Val(text) != 0 ? 1 : 0);
        case kCellTypeNumber:
        case kCellTypePercent:
            // A number cell shows nothing for text that is not a number: it sorts as empty.
            return util::IsNumeric(text) ? number(util::Val(text)) : SortKey{};
        default: break;
        }
        if (const auto v = PlainNumber(text))
            return number(*v);
        if (const auto v = DateTimeValue(text))
            return SortKey{SortKey::Date, *v, -1};
        texts_.push_back(collator_.key(text));
        return SortKey{SortKey::Text, 0, int(texts_.size() - 1)};
    }

    // <0, 0, >0 as a is before, level with or after b in ascending order (neither empty).
    int compare(const SortKey& a, const SortKey& b) const {
        if (a.cls != b.cls)
            return a.cls < b.cls ? -1 : 1;
        if (a.cls == SortKey::Text)
            return platform::TextCollator::compare(texts_[size_t(a.text)], texts_[size_t(b.text)]);
        return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    }

private:
    static SortKey number(double v) { return SortKey{SortKey::Number, v, -1}; }

    const SpreadModel& model_;
    platform::TextCollator collator_;
    std::vector<platform::TextCollator::Key> texts_;
};

}  // namespace

std::vector<int> SortedRowOrder(const SpreadModel& model, int column, Qt::SortOrder order) {
    RowSorter sorter(model, column, order);
    sorter.finish();
    return sorter.order();
}

struct RowSorter::Work {
    Work(const SpreadModel& m, int c, Qt::SortOrder o)
        : model(m), column(c), descending(o == Qt::DescendingOrder), reader(m) {}

    const SpreadModel& model;
    const int column;
    const bool descending;
    KeyReader reader;
    std::vector<int> result;
    std::vector<SortKey> keys;
    int used = 0;  // rows that take part: up to the last one holding any text
    int next = 0;  // the next row whose key is read
    std::optional<platform::WorkBeside> sorting;
    bool known = false;

    void sort() {
        std::stable_sort(result.begin(), result.begin() + used, [&](int a, int b) {
            const SortKey& x = keys[size_t(a)];
            const SortKey& y = keys[size_t(b)];
            if (x.cls == SortKey::Empty || y.cls == SortKey::Empty)
                return x.cls != SortKey::Empty && y.cls == SortKey::Empty;
            const int c = reader.compare(x, y);
            return descending ? c > 0 : c < 0;
        });
    }
};

RowSorter::RowSorter(const SpreadModel& model, int column, Qt::SortOrder order)
    : w_(std::make_unique<Work>(model, column, order)) {
    const int rows = model.storedRowCount();
    w_->result.resize(size_t(std::max(rows, 0)));
    std::iota(w_->result.begin(), w_->result.end(), 0);
    if (column < 0 || column >= model.storedColumnCount()) {
        w_->known = true;
        return;
    }
    // Rows after the last one holding any text stay where they are: an empty row would
    // otherwise take part through its formulas (a difference of empty cells is 0).
    w_->used = std::min(model.usedRowCount(), rows);
    w_->keys.reserve(size_t(w_->used));
}

RowSorter::~RowSorter() = default;

bool RowSorter::slice() {
    Work& w = *w_;
    if (w.known)
        return false;
    if (w.sorting) {
        if (!w.sorting->done(kWaitForSortMs))
            return true;
        w.sorting->finish();
        w.known = true;
        return false;
    }
    // The model is read on this thread only (its caches are not shared).
    QElapsedTimer slice;
    slice.start();
    while (w.next < w.used) {
        w.keys.push_back(w.reader.key(w.next, w.column));
        ++w.next;
        if ((w.next & 1023) == 0 && slice.elapsed() >= kSliceMs)
            return true;
    }
    // The sort itself is one call: it runs on a worker over the keys, which nothing else
    // touches until it ends, while this thread goes on with its loop.
    w.sorting.emplace([&w] { w.sort(); });
    return true;
}

void RowSorter::finish() {
    Work& w = *w_;
    if (w.known)
        return;
    if (w.sorting) {
        w.sorting->finish();
    } else {
        for (; w.next < w.used; ++w.next)
            w.keys.push_back(w.reader.key(w.next, w.column));
        w.sort();
    }
    w.known = true;
}

int RowSorter::keysRead() const { return w_->next; }
int RowSorter::keysToRead() const { return w_->used; }
const std::vector<int>& RowSorter::order() const { return w_->result; }

}  // namespace grid
