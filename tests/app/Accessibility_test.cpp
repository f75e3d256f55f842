// What a screen reader finds in the login, main, breakdown (both tabs) and find windows: every
// control, named or not, read through its accessible interface as UI Automation on Windows and
// AT-SPI elsewhere read it. Each says what it is (its name) and, where it shows a value, that
// value as shown: a name never stands in for the value.
#include "DemoWindows.h"

#include "app/frmLogin.h"
#include "grid/FrmFindInSpread.h"
#include "grid/SpreadGrid.h"
#include "platform/Clock.h"
#include "platform/ui/AccessibleValues.h"
#include "support/Controls.h"
#include "support/QtTestPrinters.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using stopstatus::FrmMain;

namespace {

const QString kApp = QStringLiteral("AccessibilityTest");

QString noMnemonic(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?=.)"))); }

// A caption without its keyboard shortcut ("다음 찾기(&N)" is "다음 찾기"): what its name must say.
QString captionWords(const QString& text) {
    return noMnemonic(QString(text).remove(QRegularExpression(QStringLiteral("\\(&\\w\\)$"))));
}

std::string what(const QWidget& w) {
    const QVariant index = w.property("index");
    return (w.metaObject()->className() + QStringLiteral(" ") + w.objectName() +
            (index.isValid() ? QLatin1Char('_') + index.toString() : QString()))
        .toStdString();
}

QString nameOf(QAccessibleInterface& node) {
    // Qt reports a combo box's current text as its name on Linux, where AT-SPI readers name it by
    // the label it is labelled by; Windows reads the name set on the control.
#ifndef Q_OS_WIN
    if (node.role() == QAccessible::ComboBox) {
        auto* box = static_cast<QWidget*>(node.object());
        if (!box->accessibleName().isEmpty())
            return box->accessibleName();
        const auto labels = node.relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
#endif
    return node.text(QAccessible::Name);
}

// A table's cells read as the table shows them: every cell of the first rows, by the model's
// display text.
void checkCells(const QWidget& w, QAccessibleInterface& node, int& cellsRead) {
    auto* view = qobject_cast<const QAbstractItemView*>(&w);
    QAccessibleTableInterface* table = node.tableInterface();
    ASSERT_NE(table, nullptr) << what(w) << " reports no table";
    const QAbstractItemModel* model = view->model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(table->rowCount(), model->rowCount()) << what(w);
    for (int r = 0; r < std::min(table->rowCount(), 13); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            QAccessibleInterface* cell = table->cellAt(r, c);
            ASSERT_NE(cell, nullptr) << what(w) << " cell " << r << "," << c;
            const QString shown = model->index(r, c).data(Qt::DisplayRole).toString();
            EXPECT_EQ(cell->text(QAccessible::Name), shown) << what(w) << " cell " << r << "," << c;
            ++cellsRead;
        }
}

// Walks every visible control of the window and returns how many it checked.
struct Walked {
    int controls = 0;
    int values = 0;  // of them, controls whose value was checked
    int cells = 0;
};

Walked checkEveryControl(QWidget& window) {
    Walked walked;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(&window) && w != &window)
            continue;
        // Parts read through the control they belong to: a table's headings and corner, a tab
        // widget's pages (read through its tab bar).
        if (qobject_cast<QHeaderView*>(w) || qobject_cast<QTabWidget*>(w) ||
            w->inherits("QTableCornerButton"))
            continue;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
        if (!node)
            continue;
        const QString name = nameOf(*node);
        const QString value = node->text(QAccessible::Value);
        SCOPED_TRACE(what(*w) + " name \"" + name.toStdString() + "\" value \"" + value.toStdString() + "\"");
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;  // a picture or an empty panel shows no value
            const QString shown = label->buddy() ? noMnemonic(label->text()) : label->text();
            EXPECT_EQ(value, shown) << "a label's value is its text";
            EXPECT_FALSE(name.isEmpty());
            ++walked.values;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QString caption = captionWords(button->text());
            EXPECT_FALSE(name.trimmed().isEmpty());
            // A caption with words is read, in the name itself or as the name.
            if (caption.contains(QRegularExpression(QStringLiteral("\\w"))))
                EXPECT_TRUE(name.contains(caption))
                    << "the name hides the caption \"" << caption.toStdString() << "\"";
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(value, box->currentText());
            EXPECT_FALSE(name.isEmpty());
            ++walked.values;
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            EXPECT_EQ(value, spin->text());
            EXPECT_FALSE(name.isEmpty());
            ++walked.values;
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->parentWidget() && (qobject_cast<QComboBox*>(edit->parentWidget()) ||
                                         qobject_cast<QAbstractSpinBox*>(edit->parentWidget())))
                continue;  // read as part of its box
            EXPECT_FALSE(name.isEmpty());
            if (edit->echoMode() == QLineEdit::Normal) {
                EXPECT_EQ(value, edit->text());
                ++walked.values;
            }
        } else if (qobject_cast<QAbstractItemView*>(w)) {
            EXPECT_FALSE(name.isEmpty());
            checkCells(*w, *node, walked.cells);
        } else if (const auto* drawn = dynamic_cast<const platform::AccessibleValue*>(w)) {
            EXPECT_FALSE(name.isEmpty());
            EXPECT_EQ(value, drawn->accessibleValue());
            EXPECT_FALSE(value.isEmpty());
            ++walked.values;
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            EXPECT_GE(node->childCount(), tabs->count());  // the tabs, then the scroll buttons
            for (int i = 0; i < std::min(tabs->count(), node->childCount()); ++i)
                EXPECT_EQ(node->child(i)->text(QAccessible::Name), noMnemonic(tabs->tabText(i)));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(name, group->title());
        } else if (w->focusPolicy() & Qt::TabFocus) {
            EXPECT_FALSE(name.trimmed().isEmpty()) << "a control the user can reach has no name";
        } else {
            continue;
        }
        ++walked.controls;
    }
    return walked;
}

QString valueOf(QWidget& window, const char* objectName) {
    QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(objectName));
    return w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Value) : QStringLiteral("<none>");
}
QString nameOf(QWidget& window, const char* objectName) {
    QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(objectName));
    return w ? nameOf(*QAccessible::queryAccessibleInterface(w)) : QStringLiteral("<none>");
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetNowSource([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); });
    }
    void TearDown() override { platform::SetNowSource({}); }

    support::TempProgramFolder program;
};

}  // namespace

TEST_F(Accessibility, TheLoginWindowNamesEveryControlAndReadsWhatIsTyped) {
    app::frmLogin login;
    login.show();  // its first activation (a server check) waits for the event loop: not run here
    auto* id = login.findChild<QLineEdit*>("txtUserName");
    ASSERT_NE(id, nullptr);
    id->setText(QStringLiteral("kimjh"));
    const Walked walked = checkEveryControl(login);
    EXPECT_GE(walked.controls, 5);
    EXPECT_EQ(nameOf(login, "txtUserName"), "아이디");
    EXPECT_EQ(valueOf(login, "txtUserName"), "kimjh");
    EXPECT_EQ(nameOf(login, "txtPassword"), "암호");
    EXPECT_EQ(nameOf(login, "chkpwdSave"), "암호 저장");
}

TEST_F(Accessibility, TheMainWindowSaysWhatEachControlIsAndWhatItShows) {
    auto w = app_test::OpenMain(app_test::DemoSource(), kApp);
    w->cmdQuery_Click();
    const Walked walked = checkEveryControl(*w);
    EXPECT_GE(walked.values, 8);  // the three panels, two dates, two lists, the month
    EXPECT_GT(walked.cells, 5 * 10);

    // The status panels: what each is, and what it shows.
    EXPECT_EQ(nameOf(*w, "date"), "오늘 날짜");
    EXPECT_EQ(valueOf(*w, "date"), "2024-03-01");
    EXPECT_EQ(nameOf(*w, "time"), "현재 시각");
    EXPECT_EQ(valueOf(*w, "time"), "09:30:00");
    EXPECT_EQ(nameOf(*w, "stopcnt"), "중지건수와 중지금액");
    EXPECT_EQ(valueOf(*w, "stopcnt"), "중지건수 : 5 건, 중지금액 : 1,443,500");
    // The month button's name carries the month it shows, and follows it.
    EXPECT_EQ(nameOf(*w, "btnDate"), "조회 월 선택, 2024-02");
    support::Control<QAbstractButton>(*w, "cmdMoveMon", 1)->click();
    EXPECT_EQ(nameOf(*w, "btnDate"), "조회 월 선택, 2024-03");
    // Dates and lists: what they are, and what they show.
    EXPECT_EQ(nameOf(*w, "cmbYn"), "처리여부");
    EXPECT_EQ(valueOf(*w, "cmbYn"), "전체");
    EXPECT_EQ(valueOf(*w, "dpDate"), "2024-01-31");
}

TEST_F(Accessibility, TheBreakdownReadsItsTablesAndChartsOnBothTabs) {
    auto w = app_test::OpenMain(app_test::DemoSource(), kApp);
    w->cmdQuery_Click();
    w->cmdBreakdown_Click();
    stopstatus::FrmStopReasonBreakdown* b = w->breakdown();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->table(1)->rowCount() > 0; }, 5000));
    Walked walked = checkEveryControl(*b);
    EXPECT_GE(walked.cells, 4 * 3);
    const QString chart = valueOf(*b, "chtReason");
    EXPECT_TRUE(chart.contains(QStringLiteral("가격 부담 1,234,500"))) << chart.toStdString();
    EXPECT_EQ(nameOf(*b, "chtReason"), "중지사유별 금액 차트");

    b->showTrend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->trend().has_value(); }, 5000));
    walked = checkEveryControl(*b);
    EXPECT_GE(walked.cells, 12 * 3) << "the trend's table was not read";
    bool trendChartRead = false;
    for (QWidget* child : b->findChildren<QWidget*>())
        if (dynamic_cast<platform::AccessibleValue*>(child) && child->isVisibleTo(b)) {
            const QString value = QAccessible::queryAccessibleInterface(child)->text(QAccessible::Value);
            trendChartRead = trendChartRead || value.contains(QStringLiteral("2024-02"));
        }
    EXPECT_TRUE(trendChartRead) << "the trend's chart does not read its months";
}

TEST_F(Accessibility, TheFindWindowNamesEveryControl) {
    auto w = app_test::OpenMain(app_test::DemoSource(), kApp);
    w->cmdQuery_Click();
    grid::FrmFindInSpread find(w.get());
    find.SetFormInit(w->findChild<grid::SpreadGrid*>("spMain"), -1, -1);
    find.show();
    const Walked walked = checkEveryControl(find);
    EXPECT_GE(walked.controls, 6);
    EXPECT_GE(walked.values, 3);  // two labels and the direction list
}
