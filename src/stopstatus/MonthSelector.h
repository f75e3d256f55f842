// The month selector beside the period: a "YYYY-MM" button, a remembered day and a drop-down
// calendar. It only names a date; the query never reads it.
#pragma once

#include <QDate>
#include <QString>

namespace stopstatus {

struct MonthSelection {
    QString monthText;    // "YYYY-MM"
    QString selectedDay;  // "DD"
};

// The selector starts on the month before today's, remembering today's day.
MonthSelection MonthSelectorStart(const QDate& today);

// The date the calendar opens on; a day the month lacks becomes the month's last day, and the
// remembered day follows it. Raises error 13 when the month text is not a month.
struct CalendarOpening {
    QDate date;
    QString selectedDay;
};
CalendarOpening MonthSelectorOpen(const MonthSelection& current);

// A date picked on the calendar becomes the month text and the remembered day.
MonthSelection MonthSelectorPick(const QDate& picked);

// One month back (step -1) or forward (+1), carrying into the year; a remembered day the new
// month lacks becomes its last day.
MonthSelection MonthSelectorMove(const MonthSelection& current, int step);

}  // namespace stopstatus
