/*
 * Pure functions on a month text and a remembered day; month text that does not parse as a month
 * raises an AppError, and a day the month lacks becomes its last day.
 */
#include "stopstatus/MonthSelector.h"

#include "platform/AppError.h"

namespace stopstatus {

namespace {
QString monthText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); }
QString dayText(const QDate& d) { return d.toString(QStringLiteral("dd")); }

QDate firstOfMonth(const QString& text) {
    const QDate d = QDate::fromString(text + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw platform::AppError(platform::kErrTypeMismatch, QStringLiteral("FrmMain"));
    return d;
}

QDate dayOfMonth(const QString& month, const QString& day) {
    return QDate::fromString(month + QLatin1Char('-') + day, QStringLiteral("yyyy-MM-dd"));
}

QDate lastOfMonth(const QDate& first) { return first.addMonths(1).addDays(-1); }
}  // namespace

MonthSelection MonthSelectorStart(const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    // On 2024-03-31 this gives "2024-02" and "31", even though February has no 31st.
    return {monthText(first.addMonths(-1)), dayText(today)};
}

CalendarOpening MonthSelectorOpen(const MonthSelection& current) {
    const QDate first = firstOfMonth(current.monthText);
    // For "2024-02" with "31" this date is invalid, so the calendar opens on 2024-02-29 and the
    // day becomes "29".
    const QDate d = dayOfMonth(current.monthText, current.selectedDay);
    if (d.isValid())
        return {d, current.selectedDay};
    const QDate last = lastOfMonth(first);
    return {last, dayText(last)};
}

MonthSelection MonthSelectorPick(const QDate& picked) { return {monthText(picked), dayText(picked)}; }

MonthSelection MonthSelectorMove(const MonthSelection& current, int step) {
    // Any step, however large, moves one month at most.
    const int delta = step < 0 ? -1 : step > 0 ? 1 : 0;
    const QDate first = firstOfMonth(current.monthText).addMonths(delta);
    MonthSelection next{monthText(first), current.selectedDay};
    // Moving "2024-01" with day "31" forward finds no 2024-02-31, so the day becomes "29".
    if (!dayOfMonth(next.monthText, next.selectedDay).isValid())
        next.selectedDay = dayText(lastOfMonth(first));
    return next;
}

}  // namespace stopstatus
