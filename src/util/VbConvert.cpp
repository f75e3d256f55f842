#include "util/VbConvert.h"

#include "platform/AppError.h"

#include <cmath>
#include <limits>

namespace util {

QString Trim(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

namespace {
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The text without the blanks that Val skips anywhere in a number.
QString withoutBlanks(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s.append(c);
    return s;
}

double radixValue(const QString& s, qsizetype from, int radix) {
    double v = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const int d = QString(s[i]).toInt(nullptr, radix);
        const bool isDigit = s[i].isDigit() || (radix == 16 && QStringLiteral("abcdefABCDEF").contains(s[i]));
        if (!isDigit || d >= radix)
            break;
        v = v * radix + d;
    }
    return v;
}

// Length of the longest prefix of s that is a decimal number (sign, digits, point, exponent).
qsizetype numberPrefix(const QString& s) {
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++digits; }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++digits; }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') ||
                         s[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        qsizetype expDigits = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) { ++j; ++expDigits; }
        if (expDigits > 0)
            i = j;
    }
    return i;
}
}  // namespace

double Val(const QString& text) {
    const QString s = withoutBlanks(text);
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return radixValue(s, 2, 16);
    if (s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive))
        return radixValue(s, 2, 8);
    const qsizetype n = numberPrefix(s);
    if (n == 0)
        return 0;
    QString num = s.left(n);
    num.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0;
}

bool IsNumeric(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    return numberPrefix(t) == t.size();
}

namespace {
template <typename T>
T roundChecked(double value) {
    if (std::isnan(value))
        throw platform::AppError(platform::kErrOverflow);
    const double r = std::nearbyint(value);  // the default rounding mode is half to even
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw platform::AppError(platform::kErrOverflow);
    return static_cast<T>(r);
}
}  // namespace

int16_t CInt(double value) { return roundChecked<int16_t>(value); }
int32_t CLng(double value) { return roundChecked<int32_t>(value); }

QString NumberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

}  // namespace util
