// What a screen reader finds in the login and main windows: the accessible tree walked in
// process, as UI Automation on Windows and AT-SPI elsewhere read it. Every control a user can
// reach says what it is, in Korean, and the grid reports its cells.
#include "app/frmLogin.h"
#include "grid/SpreadGrid.h"
#include "stopstatus/FrmMain.h"

#include "support/QtTestPrinters.h"

#include <QAccessible>
#include <QMap>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The controls a user can act on, by object name: role and accessible name.
struct Control {
    QAccessible::Role role;
    QString name;
};

bool actionable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:
        return true;
    default:
        return false;
    }
}

// A control's key: its object name, with its index for the arrays of controls ("dpDate_0").
QString keyOf(const QObject& o) {
    const QVariant index = o.property("index");
    return index.isValid() ? o.objectName() + '_' + index.toString() : o.objectName();
}

// The name a screen reader reads. Qt gives a combo box's accessible name as its name on Windows
// (UI Automation), but reports its current text there on Linux, where AT-SPI readers take the
// name from the label it is labelled by; the name set on the control is what Windows reads.
QString nameOf(QAccessibleInterface& node) {
#ifndef Q_OS_WIN
    if (node.role() == QAccessible::ComboBox)
        return static_cast<QWidget*>(node.object())->accessibleName();
#endif
    return node.text(QAccessible::Name);
}

void walk(QAccessibleInterface* node, QMap<QString, Control>& out, int depth = 0) {
    if (!node || depth > 30)
        return;
    if (QObject* o = node->object(); o && o->isWidgetType() && actionable(node->role()) &&
                                     !o->objectName().isEmpty() && static_cast<QWidget*>(o)->isVisibleTo(nullptr))
        out.insert(keyOf(*o), {node->role(), nameOf(*node)});
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), out, depth + 1);
}

QMap<QString, Control> controlsOf(QWidget& window) {
    QMap<QString, Control> out;
    walk(QAccessible::queryAccessibleInterface(&window), out);
    return out;
}

void expectNames(const QMap<QString, Control>& found, const QMap<QString, QString>& expected) {
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        ASSERT_TRUE(found.contains(it.key())) << "no accessible control " << it.key().toStdString();
        EXPECT_EQ(found[it.key()].name, it.value()) << it.key().toStdString();
    }
    for (auto it = found.begin(); it != found.end(); ++it)
        EXPECT_FALSE(it->name.trimmed().isEmpty()) << it.key().toStdString() << " has no accessible name";
}

}  // namespace

TEST(Accessibility, LoginWindowNamesEveryControl) {
    app::frmLogin login;
    login.show();
    const auto found = controlsOf(login);
    expectNames(found, {{"txtUserName", "아이디"},
                        {"txtPassword", "암호"},
                        {"chkpwdSave", "암호 저장"},
                        {"cmdOK", "확인"},
                        {"cmdCancel", "취소"}});
    EXPECT_EQ(found["txtUserName"].role, QAccessible::EditableText);
    EXPECT_EQ(found["chkpwdSave"].role, QAccessible::CheckBox);
}

TEST(Accessibility, MainWindowNamesEveryControlAndTheGridItsCells) {
    stopstatus::FrmMain::Options options;
    options.appTitle = QStringLiteral("AccessibilityTest");
    stopstatus::FrmMain window(options);  // no session needed: Form_Load is not run
    window.show();
    const auto found = controlsOf(window);
    expectNames(found, {{"dpDate_0", "중지일자 시작"},
                        {"dpDate_1", "중지일자 끝"},
                        {"cmbYn", "처리여부"},
                        {"cmbStopExcept", "검색시 중지제외여부"},
                        {"chk3MonthLimit", "3개월 이내 중지건만"},
                        {"cmdMoveMon_0", "이전 달"},
                        {"cmdMoveMon_1", "다음 달"},
                        {"btnDate", "조회 월 선택"},
                        {"bntHelpmark", "통화 안내"},
                        {"cmdBreakdown", "중지사유 분석(F9)"},
                        {"cmdQuery", "조회(F5)"},
                        {"btnExcel", "엑셀(F8)"},
                        {"cmdClose", "닫기(C)"},
                        {"spMain", "중지 목록"}});

    // The grid as a table: its cells and headings are read out.
    auto* grid = window.findChild<grid::SpreadGrid*>("spMain");
    ASSERT_NE(grid, nullptr);
    grid->setMaxCols(2);
    grid->setMaxRows(1);
    grid->setText(2, 1, QStringLiteral("쿼린 유통"));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr) << "the grid reports no table";
    QStringList cells;
    ASSERT_EQ(table->tableInterface()->rowCount(), 1);
    for (int c = 0; c < table->tableInterface()->columnCount(); ++c)
        if (QAccessibleInterface* cell = table->tableInterface()->cellAt(0, c))
            cells << cell->text(QAccessible::Name);
    EXPECT_TRUE(cells.contains(QStringLiteral("쿼린 유통"))) << cells.join('|').toStdString();
}
