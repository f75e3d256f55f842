#include "stopstatus/FeeSum.h"

#include "platform/AppError.h"
#include "util/VbConvert.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace stopstatus {

namespace {

constexpr int kScale = 9;
constexpr __int128 kUnit = 1'000'000'000;  // 10^kScale
// Amounts stay below 10^28 so that sums of millions of them still fit.
constexpr __int128 kLimit = kUnit * kUnit * kUnit * 10;

[[noreturn]] void overflow() { throw platform::AppError(platform::kErrOverflow, QStringLiteral("FeeSum")); }

// A plain decimal ("-1234.5", "12.", ".5") with blanks around it, as units; nothing otherwise.
// Digits beyond the ninth decimal place round half to even.
std::optional<__int128> plainDecimal(QStringView text) {
    qsizetype i = 0, end = text.size();
    while (i < end && text[i] == QLatin1Char(' '))
        ++i;
    while (end > i && text[end - 1] == QLatin1Char(' '))
        --end;
    bool negative = false;
    if (i < end && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    __int128 units = 0;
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
        if (places >= kScale) {
            if (roundDigit < 0)
                roundDigit = d;
            else
                stickyBeyond = stickyBeyond || d != 0;
            continue;
        }
        units = units * 10 + d;
        if (units >= kLimit)
            overflow();
        if (places >= 0)
            ++places;
    }
    if (digits == 0)
        return std::nullopt;
    for (int p = std::max(places, 0); p < kScale; ++p)
        units *= 10;
    if (units >= kLimit)
        overflow();
    if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || units % 2 != 0)))
        ++units;
    return negative ? -units : units;
}

// Any other text: the leading number as the list reads it, through its shortest exact digits.
__int128 leadingNumber(const QString& text) {
    const double value = util::Val(text);
    if (!std::isfinite(value))
        overflow();
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        overflow();
    const std::optional<__int128> units = plainDecimal(QString::fromLatin1(buf, r.ptr - buf));
    return units ? *units : 0;
}

QString digitsOf(unsigned __int128 v) {
    QString s;
    do {
        s.prepend(QChar(char16_t('0' + int(v % 10))));
        v /= 10;
    } while (v != 0);
    return s;
}

// Whole units, half away from zero.
__int128 roundedUnits(__int128 units) {
    const __int128 magnitude = units < 0 ? -units : units;
    __int128 whole = magnitude / kUnit;
    if ((magnitude % kUnit) * 2 >= kUnit)
        ++whole;
    return units < 0 ? -whole : whole;
}

}  // namespace

void FeeSum::add(const QString& feeText) {
    if (feeText.isEmpty())
        return;
    const std::optional<__int128> plain = plainDecimal(feeText);
    units_ += plain ? *plain : leadingNumber(feeText);
    if (units_ >= kLimit * 1'000'000 || units_ <= -kLimit * 1'000'000)
        overflow();
}

FeeSum& FeeSum::operator+=(const FeeSum& other) {
    units_ += other.units_;
    return *this;
}

QString FeeSum::text() const {
    const __int128 whole = roundedUnits(units_);
    QString digits = digitsOf(static_cast<unsigned __int128>(whole < 0 ? -whole : whole));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

double FeeSum::rounded() const { return static_cast<double>(roundedUnits(units_)); }

double FeeSum::toDouble() const {
    return static_cast<double>(static_cast<long double>(units_) / static_cast<long double>(kUnit));
}

double FeeSum::shareOf(const FeeSum& total) const {
    if (total.units_ == 0)
        return 0;
    return static_cast<double>(static_cast<long double>(units_) / static_cast<long double>(total.units_));
}

}  // namespace stopstatus
