#include "stopstatus/FeeSum.h"

#include "platform/AppError.h"
#include "util/VbConvert.h"
#include "util/mdlCommonQV.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace stopstatus {

namespace {

using Parts = FeeSum::Parts;

constexpr int kScale = 9;
constexpr std::int64_t kNanosPerUnit = 1'000'000'000;  // 10^kScale
// One fee stays below 10^18 (a DECIMAL(12,2) fee is below 10^10) and a sum below 4 * 10^18, so
// that adding two sums can't overflow before the check.
constexpr std::int64_t kFeeLimit = 1'000'000'000'000'000'000;
constexpr std::int64_t kSumLimit = 4 * kFeeLimit;

[[noreturn]] void overflow() { throw platform::AppError(platform::kErrOverflow, QStringLiteral("FeeSum")); }

Parts negated(Parts p) {
    if (p.nanos == 0)
        return {-p.whole, 0};
    return {-p.whole - 1, kNanosPerUnit - p.nanos};
}

Parts sumOf(Parts a, Parts b) {
    Parts s{a.whole + b.whole, a.nanos + b.nanos};
    if (s.nanos >= kNanosPerUnit) {
        s.nanos -= kNanosPerUnit;
        ++s.whole;
    }
    if (s.whole >= kSumLimit || s.whole < -kSumLimit)
        overflow();
    return s;
}

// A plain decimal ("-1234.5", "12.", ".5") with blanks around it; nothing otherwise. Digits
// beyond the ninth decimal place round half to even.
std::optional<Parts> plainDecimal(QStringView text) {
    qsizetype i = 0, end = text.size();
    while (i < end && text[i] == QLatin1Char(' '))
        ++i;
    while (end > i && text[end - 1] == QLatin1Char(' '))
        --end;
    bool negative = false;
    if (i < end && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    Parts p;
    int places = -1;  // decimal places read so far; -1 before the point
    int digits = 0;
    int roundDigit = -1;  // the first digit beyond the kept places
    bool stickyBeyond = false;
    for (; i < end; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && places < 0) {
            places = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ++digits;
        const int d = c.unicode() - '0';
        if (places < 0) {
            // Checked before the step, which could itself overflow.
            if (p.whole > (kFeeLimit - 1 - d) / 10)
                overflow();
            p.whole = p.whole * 10 + d;
        } else if (places < kScale) {
            p.nanos = p.nanos * 10 + d;
            ++places;
        } else if (roundDigit < 0) {
            roundDigit = d;
        } else {
            stickyBeyond = stickyBeyond || d != 0;
        }
    }
    if (digits == 0)
        return std::nullopt;
    for (int k = std::max(places, 0); k < kScale; ++k)
        p.nanos *= 10;
    if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || p.nanos % 2 != 0))) {
        if (++p.nanos == kNanosPerUnit) {
            p.nanos = 0;
            if (++p.whole >= kFeeLimit)
                overflow();
        }
    }
    return negative ? negated(p) : p;
}

// Any other text: the leading number as the list reads it, through its shortest exact digits.
Parts leadingNumber(QStringView text) {
    const double value = util::Val(text);
    if (!std::isfinite(value) || std::fabs(value) >= static_cast<double>(kFeeLimit))
        overflow();
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        overflow();
    const std::optional<Parts> parts = plainDecimal(QString::fromLatin1(buf, r.ptr - buf));
    return parts ? *parts : Parts{};
}

// Whole units, half away from zero.
std::int64_t roundedWhole(Parts p) {
    if (p.whole >= 0)
        return p.whole + (p.nanos * 2 >= kNanosPerUnit ? 1 : 0);
    const Parts magnitude = negated(p);
    return -(magnitude.whole + (magnitude.nanos * 2 >= kNanosPerUnit ? 1 : 0));
}

double toDouble(Parts p) {
    return static_cast<double>(p.whole) + static_cast<double>(p.nanos) / static_cast<double>(kNanosPerUnit);
}

}  // namespace

void FeeSum::add(QStringView feeText) {
    if (feeText.isEmpty())
        return;
    const std::optional<Parts> plain = plainDecimal(feeText);
    parts_ = sumOf(parts_, plain ? *plain : leadingNumber(feeText));
}

FeeSum& FeeSum::operator+=(const FeeSum& other) {
    parts_ = sumOf(parts_, other.parts_);
    return *this;
}

QString FeeSum::text() const { return util::GroupThousands(QString::number(roundedWhole(parts_))); }

double FeeSum::rounded() const { return static_cast<double>(roundedWhole(parts_)); }

double FeeSum::toDouble() const { return stopstatus::toDouble(parts_); }

double FeeSum::shareOf(const FeeSum& total) const {
    if (total.parts_ == Parts{})
        return 0;
    return stopstatus::toDouble(parts_) / stopstatus::toDouble(total.parts_);
}

}  // namespace stopstatus
