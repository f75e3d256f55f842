#include "net/JsonDecimal.h"

#include "platform/AppError.h"

#include <algorithm>

namespace net {

namespace {
using Mantissa = JsonDecimal::Mantissa;

// m * factor + add, in place (the value stays below 2^128 for every use here).
void mulAdd(Mantissa& m, uint32_t factor, uint32_t add) {
    // The carry starts as `add`, so the addition happens in the same pass as the multiplication; a
    // carry out of the top limb would be lost.
    uint64_t carry = add;
    for (uint32_t& limb : m) {
        const uint64_t t = uint64_t(limb) * factor + carry;
        limb = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
}

// m / 10 in place; returns m % 10.
int divMod10(Mantissa& m) {
    uint64_t rest = 0;
    // This is long division from the most significant limb down. `rest` stays below 10, so `(rest
    // << 32) | limb` fits in 64 bits. For example, 123 becomes 12 and the function returns 3.
    for (auto limb = m.rbegin(); limb != m.rend(); ++limb) {
        const uint64_t t = (rest << 32) | *limb;
        *limb = static_cast<uint32_t>(t / 10);
        rest = t % 10;
    }
    return static_cast<int>(rest);
}

bool belowLimit(const Mantissa& m) { return m[3] == 0; }  // below 2^96
bool isZero(const Mantissa& m) { return m == Mantissa{}; }
// 2^96 is about 7.9e28, so every 28-digit value fits; a 29-digit value still has to pass
// belowLimit.
constexpr int kMaxDigits = 29;              // 2^96 has 29 decimal digits
// Clamping keeps a very long exponent from overflowing `long long`. A capped exponent still
// overflows, or rounds to zero.
constexpr long long kExponentCap = 100000;  // far beyond any representable value

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

[[noreturn]] void typeMismatch() {
    throw platform::AppError(platform::kErrTypeMismatch, QStringLiteral("CDec"));
}
[[noreturn]] void overflow() { throw platform::AppError(platform::kErrOverflow, QStringLiteral("CDec")); }

// The digits without their last `drop`, rounded half to even; digits.size() - drop <= kMaxDigits.
Mantissa roundedPrefix(const QString& digits, qsizetype drop) {
    // For example, "12351" with drop 2 keeps 123, the first dropped digit is 5 and the rest is
    // nonzero, so the result is 124. "125" with drop 1 stays 12 (even), while "135" becomes 14.
    const qsizetype keep = digits.size() - drop;
    Mantissa value{};
    for (qsizetype i = 0; i < keep; ++i)
        mulAdd(value, 10, digits[i].unicode() - '0');
    if (drop <= 0)
        return value;
    // keep < 0: the first dropped place lies above every digit, so the value rounds to 0.
    const int first = keep >= 0 ? digits[keep].unicode() - '0' : 0;
    bool restNonZero = false;
    for (qsizetype i = std::max<qsizetype>(keep + 1, 0); i < digits.size() && !restNonZero; ++i)
        restNonZero = digits[i] != QLatin1Char('0');
    // Bit 0 of the lowest limb is the parity of the whole value, which decides a tie.
    if (first > 5 || (first == 5 && (restNonZero || (value[0] & 1))))
        mulAdd(value, 1, 1);
    return value;
}
}  // namespace

JsonDecimal::JsonDecimal(int64_t value) : negative_(value < 0) {
    const auto bits = static_cast<uint64_t>(value);
    // `~bits + 1` is the two's-complement negation, so INT64_MIN gives a magnitude of 2^63.
    const uint64_t magnitude = value < 0 ? ~bits + 1 : bits;
    mantissa_ = {static_cast<uint32_t>(magnitude), static_cast<uint32_t>(magnitude >> 32), 0, 0};
}

JsonDecimal JsonDecimal::parse(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    JsonDecimal d;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        d.negative_ = text[i++] == QLatin1Char('-');

    QString digits;  // significant digits, leading zeros dropped
    long long exponent = 0;
    bool anyDigit = false;
    for (; i < n && isDigit(text[i]); ++i) {
        anyDigit = true;
        if (!digits.isEmpty() || text[i] != QLatin1Char('0'))
            digits.append(text[i]);
    }
    // Every fraction digit lowers the exponent, dropped leading zeros included. So "0.05" gives
    // digits "5" with exponent -2.
    if (i < n && text[i] == QLatin1Char('.')) {
        for (++i; i < n && isDigit(text[i]); ++i) {
            anyDigit = true;
            --exponent;
            if (!digits.isEmpty() || text[i] != QLatin1Char('0'))
                digits.append(text[i]);
        }
    }
    // Text with no digit at all ("", ".", "-", "e5", or a leading blank) is malformed.
    if (!anyDigit)
        typeMismatch();
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool negativeExp = false;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            negativeExp = text[i++] == QLatin1Char('-');
        if (i >= n || !isDigit(text[i]))
            typeMismatch();
        long long e = 0;
        for (; i < n && isDigit(text[i]); ++i)
            e = std::min(e * 10 + (text[i].unicode() - '0'), kExponentCap);
        exponent += negativeExp ? -e : e;
    }
    // Anything left over, such as a trailing blank, is malformed.
    if (i != n)
        typeMismatch();
    // All-zero input ("0", "-0.00", "0e9") returns the default value, so a minus sign is lost.
    if (digits.isEmpty())
        return JsonDecimal();

    // Trailing zeros of the digits only lengthen the work.
    while (digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++exponent;
    }
    // For example, "12e3" gives 2 + 3 = 5 digits, and 12 is multiplied by 10 three times to make
    // 12000. The digit count rejects huge exponents before the loop runs.
    if (exponent >= 0) {
        if (digits.size() + exponent > kMaxDigits)
            overflow();
        Mantissa m = roundedPrefix(digits, 0);
        for (long long k = 0; k < exponent; ++k)
            mulAdd(m, 10, 0);
        if (!belowLimit(m))
            overflow();
        d.mantissa_ = m;
        return d;
    }
    long long scale = -exponent;
    long long drop = 0;
    // Places beyond 28 are rounded away. For example, "1e-30" drops 2 digits from "1", which
    // rounds to 0 at scale 28.
    if (scale > kMaxScale) {
        drop = scale - kMaxScale;
        scale = kMaxScale;
    }
    // Each dropped digit lowers the scale. If the scale reaches 0 with too many digits left, the
    // integer part itself is too long.
    while (digits.size() - drop > kMaxDigits) {
        if (scale == 0)
            overflow();
        ++drop;
        --scale;
    }
    // A 29-digit prefix, or its round-up, can still reach 2^96, so one more digit is dropped until
    // the value fits.
    for (;;) {
        const Mantissa m =
            roundedPrefix(digits, static_cast<qsizetype>(std::min<long long>(drop, digits.size() + 1)));
        if (belowLimit(m)) {
            d.mantissa_ = m;
            d.scale_ = static_cast<int>(scale);
            return d;
        }
        if (scale == 0)
            overflow();
        ++drop;
        --scale;
    }
}

QString JsonDecimal::toString() const {
    if (isZero())
        return QStringLiteral("0");
    QString digits;
    for (Mantissa m = mantissa_; !net::isZero(m);)
        digits.prepend(QChar(char16_t('0' + divMod10(m))));
    if (scale_ > 0) {
        // Padding leaves at least one digit before the point. For example, mantissa 5 with scale 3
        // becomes "0005" and then "0.005".
        if (digits.size() <= scale_)
            digits = QString(scale_ + 1 - digits.size(), QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale_, QLatin1Char('.'));
        // For example, mantissa 1200 with scale 2 gives "12.00", which becomes "12." and then
        // "12".
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    // Zero returned early, so "-0" is never printed.
    return negative_ ? QLatin1Char('-') + digits : digits;
}

double JsonDecimal::toDouble() const { return toString().toDouble(); }

// Values with different scales compare equal when they print the same. For example, 120 with scale
// 2 and 12 with scale 1 both print "1.2".
bool JsonDecimal::operator==(const JsonDecimal& other) const { return toString() == other.toString(); }

}  // namespace net
