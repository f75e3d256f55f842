// FrmMain's month selector: the month button, its arrows and the calendar that drops down under it.
#include "stopstatus/FrmMain.h"

#include "stopstatus/FrmMainPrivate.h"
#include "stopstatus/MonthSelector.h"

#include "platform/ui/Twips.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLayout>
#include <QPushButton>
#include <algorithm>

namespace stopstatus {

using namespace frm_main;

void FrmMain::btnDate_Click() {
    guarded("btnDate_Click")([this] {
        const CalendarOpening opening = MonthSelectorOpen({btnDate_->text(), selectedDay_});
        selectedDay_ = opening.selectedDay;
        MonthView1_->setSelectedDate(opening.date);
        placeMonthView();
        MonthView1_->show();
        MonthView1_->raise();
        MonthView1_->setFocus();
    });
}

void FrmMain::cmdMoveMon_Click(int index) {
    guarded("cmdMoveMon_Click")([this, index] {
        const int step = index == 0 ? -1 : index == 1 ? 1 : 0;
        const MonthSelection next = MonthSelectorMove({btnDate_->text(), selectedDay_}, step);
        showMonth(next.monthText);
        selectedDay_ = next.selectedDay;
    });
}

void FrmMain::MonthView1_DateClick(const QDate& dateClicked) {
    hideMonthView();
    guarded("MonthView1_DateClick")([&] {
        const MonthSelection picked = MonthSelectorPick(dateClicked);
        selectedDay_ = picked.selectedDay;
        showMonth(picked.monthText);
    });
}

void FrmMain::hideMonthView() { MonthView1_->hide(); }

// The button shows the month; a screen reader hears what the button is and the month it shows.
void FrmMain::showMonth(const QString& monthText) {
    btnDate_->setText(monthText);
    btnDate_->setAccessibleName(QStringLiteral("조회 월 선택, ") + monthText);
}

// The calendar drops down centred under the month button (which the layout may have moved),
// above everything else and inside the window.
void FrmMain::placeMonthView() {
    centralWidget()->layout()->activate();
    pnlTop1_->layout()->activate();
    const QPoint below = btnDate_->mapTo(centralWidget(), QPoint(0, btnDate_->height()));
    const int left =
        below.x() - (MonthView1_->width() - btnDate_->width()) / 2 + platform::TwipsToPixelsX(370);
    const int maxLeft = std::max(0, centralWidget()->width() - MonthView1_->width());
    MonthView1_->move(std::clamp(left, 0, maxLeft), below.y() + platform::TwipsToPixelsY(30));
    MonthView1_->raise();
}

}  // namespace stopstatus
