/*
 * Shows a modal login window whose user id comes from the computer check and whose password is
 * checked against the user table of the in-house database. The constructor builds the controls,
 * then restores the remembered password and the save box from the settings. The first show defers
 * Form_Activate, which fixes the id, opens LoginDb and logs in at once when both fields are
 * filled. cmdOK_Click needs that connection; it stores the result in LoginSucceeded and hides the
 * window, which ends the caller's exec. The save box and the password box's own focus changes keep
 * the stored password in step, and Form_Unload drops the connection.
 */
#include "app/frmLogin.h"

#include "app/modMain.h"
#include "app/modQuorinDBConsts.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/Process.h"
#include "platform/ServerWait.h"
#include "platform/Settings.h"
#include "platform/UiService.h"
#include "platform/ui/WaitNotice.h"
#include "platform/ui/WorkArea.h"
#include "util/VbConvert.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace app {

namespace {
// Every read and write of the save flag and the password goes through this section and these two
// keys, under LoginSettingsApp.
const QString kSection = QStringLiteral("Config");
const QString kKeySave = QStringLiteral("issave_passwd");
const QString kKeyPassword = QStringLiteral("passwd");
}  // namespace

QString LoginSettingsApp() { return QStringLiteral("쿼린 업무관리"); }

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    BuildControls();
    platform::KeepInWorkArea(this);
    // Form_Load fills txtPassword and chkpwdSave, so it must come after BuildControls.
    Form_Load();
}

frmLogin::~frmLogin() { Form_Unload(); }

void frmLogin::BuildControls() {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("로그인"));
    setModal(true);

    lblLabels[0] = new QLabel(QStringLiteral("아이디(&U):"), this);
    lblLabels[1] = new QLabel(QStringLiteral("암호(&P):"), this);
    lblLabels[0]->setObjectName(QStringLiteral("lblLabels_0"));
    lblLabels[1]->setObjectName(QStringLiteral("lblLabels_1"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);
    chkpwdSave = new QCheckBox(QStringLiteral("저장"), this);
    chkpwdSave->setObjectName(QStringLiteral("chkpwdSave"));
    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, Enter in either text box runs cmdOK_Click.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QGridLayout;
    fields->addWidget(lblLabels[0], 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(lblLabels[1], 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->addWidget(chkpwdSave, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // A wait on the server (the computer check, the connection, the password) shows here.
    auto* waitNotice = new platform::WaitNotice(this);
    layout->addWidget(waitNotice->panel());
    waitNotice->panel()->hide();
    layout->addLayout(buttons);
    setMinimumWidth(340);

    // What a screen reader says of each control (the labels' texts carry their access keys).
    txtUserName->setAccessibleName(QStringLiteral("아이디"));
    txtPassword->setAccessibleName(QStringLiteral("암호"));
    chkpwdSave->setAccessibleName(QStringLiteral("암호 저장"));

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // stateChanged also fires on setChecked from Form_Load; chkpwdSave_Click's visibility check
    // keeps that from writing the settings.
    connect(chkpwdSave, &QCheckBox::stateChanged, this, [this] { chkpwdSave_Click(); });
    connect(txtPassword, &QLineEdit::textChanged, this, [this] { txtPassword_Change(); });
    // Focus in and out of the password box reach the window through eventFilter.
    txtPassword->installEventFilter(this);
}

void frmLogin::Form_Load() {
    LoginSucceeded = false;
    // Setting the text fires textChanged, so PasswordChanged is true after loading; the box's next
    // own focus-in clears it.
    txtPassword->setText(platform::GetSetting(LoginSettingsApp(), kSection, kKeyPassword));
    // Anything but the number 1 (absent, "0", not a number) leaves the box unchecked.
    const QString save = platform::GetSetting(LoginSettingsApp(), kSection, kKeySave, QStringLiteral("0"));
    const bool checked = util::IsNumeric(save) && util::Val(save) == 1;
    chkpwdSave->setChecked(checked);
    // Lets the first showEvent schedule Form_Activate; Form_Activate clears it, so later shows
    // schedule nothing.
    FirstActivation = true;
}

void frmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first activation runs once the window is up, so that its messages appear over it.
    if (FirstActivation)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmLogin::Form_Activate() {
    // A second call (a later show, or a test driving it directly) does nothing.
    if (!FirstActivation)
        return;
    FirstActivation = false;

    // Starts as Done, so an empty id counts as a refusal unless the check itself reports
    // Cancelled.
    platform::WaitOutcome check = platform::WaitOutcome::Done;
    const QString userId = GetAllowMyPC(&check);
    if (userId.isEmpty() && check == platform::WaitOutcome::Cancelled) {
        hide();  // the user gave up waiting for the check: start-up ends without a message
        return;
    }
    if (userId.isEmpty()) {
        platform::ui().msgBox(QStringLiteral("허용되지 않은 컴퓨터입니다. 관리자에게 문의바랍니다.") +
                                  QStringLiteral("\r\n") + QStringLiteral("MAC: ") + GetMyMacAddress(),
                              platform::kOkOnly, AppTitle);
        // The process ends here, so a refused computer never reaches the lines below.
        platform::EndProcess(1);
    }
    txtUserName->setText(userId);
    txtUserName->setEnabled(false);
    txtPassword->setFocus(Qt::OtherFocusReason);  // the id is fixed: only the password is asked

    // The connection exists only from here on; cmdOK_Click returns at once while LoginDb is null.
    LoginDb = std::make_unique<db::cMySQL>();
    if (!ConnectInhouseDb(*LoginDb)) {
        hide();  // LoginSucceeded stays false: Main ends the process
        return;
    }
    if (!txtUserName->text().isEmpty() && !txtPassword->text().isEmpty())
        cmdOK_Click();  // a remembered password logs in without a key press
}

// The row count is read straight after the query, with no other call on LoginDb between them.
std::pair<std::unique_ptr<db::Recordset>, long> frmLogin::RunLoginQuery(const QString& sql) {
    auto rs = LoginDb->query(sql, false);
    const long count = LoginDb->affected_rows();
    return {std::move(rs), count};
}

void frmLogin::cmdOK_Click() {
    if (!LoginDb)
        return;  // no connection yet: the first activation has not run
    // Both texts pass through EscapeSqlText; the server hashes the password with SHA1 to compare
    // it with password2, and hidden=0 leaves hidden users out.
    const QString sql = QStringLiteral("SELECT *, now() as svrtime FROM user") +
                        QStringLiteral(" where id='") + EscapeSqlText(txtUserName->text()) +
                        QStringLiteral("' AND password2 = SHA1('") + EscapeSqlText(txtPassword->text()) +
                        QStringLiteral("')") + QStringLiteral(" and hidden=0");
    auto [rs, count] = RunLoginQuery(sql);
    if (LoginDb->lastQueryCancelled()) {  // the user gave up waiting: the window stays for another try
        db::CloseRecordset(rs);
        txtPassword->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An unknown id, a hidden user and a wrong password all get the same message, and the window
    // stays open for another try.
    if (count < 1 || !rs) {
        platform::ui().msgBox(QStringLiteral("암호가 잘못되었습니다."), platform::kOkOnly,
                              QStringLiteral("로그인"));
        txtPassword->setFocus(Qt::OtherFocusReason);
        txtPassword->selectAll();
    } else {
        // CheckLogin copies id and name into LoginUserId and LoginUserName; when that read fails,
        // LoginSucceeded is false, yet the window still hides and the login ends.
        LoginSucceeded = CheckLogin(*rs);
        hide();
    }
    // Reached on both branches, so the recordset is closed whether or not the login passed.
    db::CloseRecordset(rs);
}

// LoginSucceeded keeps the false that Form_Load set, so the caller treats a cancel as a failed
// login.
void frmLogin::cmdCancel_Click() { hide(); }

void frmLogin::chkpwdSave_Click() {
    if (!isVisible())
        return;  // restoring the box while loading writes nothing
    const bool checked = chkpwdSave->isChecked();
    platform::SaveSetting(LoginSettingsApp(), kSection, kKeySave,
                          checked ? QStringLiteral("1") : QStringLiteral("0"));
    // Unchecking clears the stored password, so the next Form_Load leaves the box empty and
    // Form_Activate does not log in by itself.
    platform::SaveSetting(LoginSettingsApp(), kSection, kKeyPassword,
                          checked ? txtPassword->text() : QString());
}

void frmLogin::txtPassword_Change() { PasswordChanged = true; }

void frmLogin::txtPassword_GotFocus() { PasswordChanged = false; }

// Example: with the box checked, typing a new password and tabbing away stores it; tabbing through
// without typing writes nothing.
void frmLogin::txtPassword_LostFocus() {
    if (chkpwdSave->isChecked() && PasswordChanged)
        platform::SaveSetting(LoginSettingsApp(), kSection, kKeyPassword, txtPassword->text());
}

// txtPassword_GotFocus and txtPassword_LostFocus run from here only for focus changes of the box
// itself.
bool frmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword) {
        // Focus that moves with the whole window (a message box, another program) is not the
        // box's own focus change.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                if (event->type() == QEvent::FocusIn)
                    txtPassword_GotFocus();
                else
                    txtPassword_LostFocus();
            }
        }
    }
    // The event is always passed on and never consumed, so the line edit still handles its own
    // focus.
    return QDialog::eventFilter(watched, event);
}

// LoginDb is null after the first call, so a second call is a no-op.
void frmLogin::Form_Unload() {
    if (LoginDb) {
        LoginDb->free_result();
        LoginDb.reset();
    }
}

}  // namespace app
