/*
 * Formats doubles by a picture pattern of '0', '#', ',' and '.'. readPattern reduces the pattern
 * to counts. roundedDigits rounds the value's 15 significant digits half away from zero to the
 * pattern's largest number of fraction places. FormatNumber then trims, pads, groups
 * (GroupThousands) and signs the result. GetDecFormat builds such a pattern from a count of
 * decimals, and FormatDecimal uses it to show a value with up to that many decimals.
 */
#include "util/mdlCommonQV.h"

#include "platform/AppError.h"

#include <cmath>
#include <cstdio>

namespace util {

namespace {
struct Pattern {
    bool grouping = false;
    bool point = false;
    int minWhole = 0;     // "0" digits before the point
    int minFraction = 0;  // "0" digits after it
    int maxFraction = 0;  // "0" and "#" digits after it
};

// "#,##0.##" gives grouping, minWhole 1, a point, minFraction 0 and maxFraction 2; only the counts
// matter, not where the characters stand.
Pattern readPattern(const QString& pattern) {
    Pattern p;
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? pattern : pattern.left(dot);
    p.point = dot >= 0;
    p.grouping = whole.contains(QLatin1Char(','));
    p.minWhole = int(whole.count(QLatin1Char('0')));
    if (p.point) {
        const QString fraction = pattern.mid(dot + 1);
        p.minFraction = int(fraction.count(QLatin1Char('0')));
        p.maxFraction = p.minFraction + int(fraction.count(QLatin1Char('#')));
    }
    return p;
}

// The decimal digits of |value| to 15 significant digits (as the platform formats doubles),
// rounded half away from zero to `places` decimal places: whole digits and `places` fraction digits.
std::pair<QString, QString> roundedDigits(double value, int places) {
    char buf[64];
    // "%.14e" writes one digit, a point, 14 digits and an 'e' at index 16, so buf+17 is the signed
    // exponent. 1234.5 gives digits "123450000000000" and exponent 3, which means four whole
    // digits.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    QString digits = QString::fromLatin1(buf, 1) + QString::fromLatin1(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);
    const int wholeCount = value == 0 ? 1 : exponent + 1;  // digits before the point
    QString whole, fraction;
    if (wholeCount >= digits.size()) {
        whole = digits + QString(wholeCount - digits.size(), QLatin1Char('0'));
    } else if (wholeCount <= 0) {
        // Below 1 the fraction is led by zeros: 0.05 has wholeCount -1 and fraction "0500…".
        fraction = QString(-wholeCount, QLatin1Char('0')) + digits;
    } else {
        whole = digits.left(wholeCount);
        fraction = digits.mid(wholeCount);
    }
    // The digit after the last kept place decides; for 1234.5 with no places the '5' rounds up to
    // 1235.
    const bool up = fraction.size() > places && fraction[places] >= QLatin1Char('5');
    fraction = fraction.left(places).leftJustified(places, QLatin1Char('0'));
    QString all = whole + fraction;
    if (up) {
        qsizetype i = all.size() - 1;
        // The carry runs left through nines and may add a digit: 9.99 to one place gives "99",
        // then "100", read as 10.0.
        for (; i >= 0 && all[i] == QLatin1Char('9'); --i)
            all[i] = QLatin1Char('0');
        if (i >= 0)
            all[i] = QChar(all[i].unicode() + 1);
        else
            all.prepend(QLatin1Char('1'));
    }
    QString w = all.left(all.size() - places);
    // Leading zeros go, so a value under 1 has an empty whole part, which FormatNumber pads up to
    // minWhole.
    while (w.startsWith(QLatin1Char('0')))
        w.remove(0, 1);
    return {w, all.right(places)};
}
}  // namespace

QString GroupThousands(QStringView number) {
    qsizetype first = 0;
    if (first < number.size() && (number[first] == u'-' || number[first] == u'+'))
        ++first;
    qsizetype end = first;
    while (end < number.size() && number[end] >= u'0' && number[end] <= u'9')
        ++end;
    QString grouped;
    grouped.reserve(number.size() + (end - first) / 3);
    grouped.append(number.first(first));
    for (qsizetype i = first; i < end; ++i) {
        // A comma goes before each group of three digits counted from the end of the digit run.
        // "-1234567.8" gives "-1,234,567.8", with the sign and the text after the digits kept as
        // they are.
        if (i > first && (end - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(number[i]);
    }
    grouped.append(number.sliced(end));
    return grouped;
}

QString FormatNumber(double value, const QString& pattern) {
    if (!std::isfinite(value))
        return QString::number(value);
    const Pattern p = readPattern(pattern);
    auto [whole, fraction] = roundedDigits(value, p.maxFraction);
    // -0.004 under "0.00" rounds to an empty whole part and fraction "00", so it prints "0.00"
    // with no minus.
    const bool zero = whole.isEmpty() && fraction.count(QLatin1Char('0')) == fraction.size();
    // Trailing zeros beyond the '0' places go: 1234.5 under "#,##0.##" rounds to fraction "50",
    // trims to "5" and prints "1,234.5".
    while (fraction.size() > p.minFraction && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.size() < p.minWhole)
        whole = QString(p.minWhole - whole.size(), QLatin1Char('0')) + whole;
    if (p.grouping)
        whole = GroupThousands(whole);
    QString text = whole;
    if (p.point)
        text += QLatin1Char('.') + fraction;
    // A value that rounds to zero shows no sign.
    return value < 0 && !zero ? QLatin1Char('-') + text : text;
}

QString GetDecFormat(int16_t Decimals, bool Thousands, bool ZeroDigit) {
    QString format;
    try {
        // 2 decimals with Thousands give "#,##0.##". With no decimals and no ZeroDigit the pattern
        // is "#", whose minWhole of 0 leaves the whole part empty when a value rounds below 1.
        const QString base = ZeroDigit || Decimals > 0 ? QStringLiteral("0") : QStringLiteral("#");
        format = Thousands ? QStringLiteral("#,##") + base : base;
        if (Decimals > 0)
            format += QLatin1Char('.') + QString(Decimals, QLatin1Char('#'));
    } catch (const std::exception& e) {
        platform::ShowProcError(e, QStringLiteral("GetDecFormat"), QStringLiteral("mdlCommonQV"));
    }
    return format;
}

QString FormatDecimal(double Value, int16_t Decimals, bool Thousands, bool ShowZero) {
    if (!ShowZero && Value == 0)
        return QString();
    // A whole value drops its decimals, so no point is written at all.
    if (std::round(Value) == Value)
        Decimals = 0;
    QString text = FormatNumber(Value, GetDecFormat(Decimals, Thousands, ShowZero));
    // Every fraction place is '#', so trimming can leave the point alone: 2.001 at two decimals
    // rounds to "2.00", trims to "2." and returns "2".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

}  // namespace util
