// The login window: identifies the computer, fixes the staff id it belongs to, and checks the
// password against the in-house database. It can remember the password and then logs in by itself.
#pragma once

#include <QDialog>
#include <memory>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class cMySQL;
class Recordset;
}  // namespace db

namespace app {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);  // runs Form_Load
    ~frmLogin() override;                          // runs Form_Unload

    // False until a login succeeded; read by Main after the window is hidden.
    bool LoginSucceeded = false;

    // The window's events, public so that tests can drive them as the user would; tests find
    // the controls by their object names.
    void Form_Load();
    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();
    void chkpwdSave_Click();
    void txtPassword_Change();
    void txtPassword_GotFocus();
    void txtPassword_LostFocus();
    void Form_Unload();

    bool passwordChanged() const { return PasswordChanged; }
    bool hasLoginDb() const { return static_cast<bool>(LoginDb); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // Runs a statement on LoginDb; the Recordset (or none) and the row count of affected_rows.
    std::pair<std::unique_ptr<db::Recordset>, long> RunLoginQuery(const QString& sql);

    // The controls, named after these members (lblLabels_0, lblLabels_1).
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkpwdSave = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblLabels[2] = {nullptr, nullptr};
    std::unique_ptr<db::cMySQL> LoginDb;
    bool PasswordChanged = false;
    bool FirstActivation = false;
};

// The settings that remember the password ("쿼린 업무관리", section "Config").
QString LoginSettingsApp();

}  // namespace app
