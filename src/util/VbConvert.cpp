#include "util/VbConvert.h"

#include "platform/AppError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace util {

QString Trim(const QString& text) {
    qsizetype begin = 0, end = text.size();
    // Only spaces are cut, so Trim("\tx ") keeps the tab and gives "\tx".
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

namespace {
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// The text without the blanks that Val skips anywhere in a number.
QString withoutBlanks(QStringView text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s.append(c);
    return s;
}

// Reads from position `from` up to the first character that is not a digit of the radix. "&H1F"
// gives 1*16+15 = 31, "&O78" stops at the 8 and gives 7, and no digits at all give 0.
double radixValue(QStringView s, qsizetype from, int radix) {
    double v = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const int d = QString(s[i]).toInt(nullptr, radix);
        const bool isDigit = s[i].isDigit() || (radix == 16 && QStringLiteral("abcdefABCDEF").contains(s[i]));
        // '8' and '9' pass the digit test in octal, so it is d >= radix that stops them.
        if (!isDigit || d >= radix)
            break;
        v = v * radix + d;
    }
    return v;
}

// Length of the longest prefix of s that is a decimal number (sign, digits, point, exponent).
qsizetype numberPrefix(QStringView s) {
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // A sign or point alone ("-", ".") is no number, so none of it counts.
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') ||
                         s[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        qsizetype expDigits = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            ++j;
            ++expDigits;
        }
        // An exponent mark with no digits is left out: "1.5e" gives 3, and Val then reads 1.5.
        if (expDigits > 0)
            i = j;
    }
    return i;
}

// A number of at most 15 digits with no exponent ("-1234.50", "7"), read without the locale
// machinery: its digits and the power of ten are exact doubles, so the one division rounds
// exactly as the full conversion does. Nothing for any other text (no digit, blanks, letters).
std::optional<double> shortDecimal(QStringView number) {
    constexpr int kMaxDigits = 15;
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negative = !number.isEmpty() && number[0] == QLatin1Char('-');
    if (!number.isEmpty() && (number[0] == QLatin1Char('-') || number[0] == QLatin1Char('+')))
        ++i;
    int64_t digits = 0;
    int count = 0, places = -1;  // places: -1 before the point
    for (; i < number.size(); ++i) {
        const char16_t c = number[i].unicode();
        if (c == u'.' && places < 0) {
            places = 0;
            continue;
        }
        // A second point, a sign after the first character, a blank, a letter or a 16th digit
        // (leading zeros count) sends the text to the slower path.
        if (c < u'0' || c > u'9' || ++count > kMaxDigits)
            return std::nullopt;
        digits = digits * 10 + (c - u'0');
        if (places >= 0)
            ++places;
    }
    if (count == 0)
        return std::nullopt;
    // "-1234.50" gathers 123450 with two places, and 123450 / 100 gives 1234.5.
    double v = static_cast<double>(digits);
    if (places > 0)
        v /= kPowersOfTen[places];
    return negative ? -v : v;
}
}  // namespace

double Val(QStringView text) {
    // Most texts read as numbers are plain ("5", "1024", "-1234.50"): read in one pass.
    if (const std::optional<double> v = shortDecimal(text))
        return *v;
    QString stripped;
    // Blanks go before the prefixes are looked at, so "& H 1F" reads as &H1F, 31.
    if (std::any_of(text.begin(), text.end(), isBlank)) {
        stripped = withoutBlanks(text);
        text = stripped;
    }
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return radixValue(text, 2, 16);
    if (text.startsWith(QLatin1String("&O"), Qt::CaseInsensitive))
        return radixValue(text, 2, 8);
    const qsizetype n = numberPrefix(text);
    if (n == 0)
        return 0;
    // Once the prefix is cut, plain numbers such as the "12" of "12abc" still take the exact fast
    // reader.
    if (const std::optional<double> v = shortDecimal(text.left(n)))
        return *v;
    QString num = text.left(n).toString();
    num.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0;
}

bool IsNumeric(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // trimmed() cuts all whitespace around the text, unlike Trim. Blanks inside still make it
    // non-numeric here ("1 2" is false though Val reads 12), and "&H1F" is false because
    // numberPrefix knows no radix prefix.
    return numberPrefix(t) == t.size();
}

namespace {
template <typename T>
T roundChecked(double value) {
    if (std::isnan(value))
        throw platform::AppError(platform::kErrOverflow);
    const double r = std::nearbyint(value);  // the default rounding mode is half to even
    // CInt(2.5) gives 2 and CInt(3.5) gives 4, while CInt(32767.5) rounds to 32768, past int16_t's
    // maximum, and raises error 6; infinities fail this same test.
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw platform::AppError(platform::kErrOverflow);
    return static_cast<T>(r);
}
}  // namespace

int16_t CInt(double value) { return roundChecked<int16_t>(value); }
int32_t CLng(double value) { return roundChecked<int32_t>(value); }

QString NumberText(double value) {
    // Whole values below 1e15 print without point or exponent (3.0 gives "3"); others get 15
    // significant digits, so 0.016 gives "0.016" and 1e20 gives "1e+20".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

}  // namespace util
