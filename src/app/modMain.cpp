#include "app/modMain.h"

#include "BuiltIn.h"
#include "app/frmLogin.h"
#include "app/modAutoUpdateV1_Launcher.h"
#include "app/modQuorinDBConsts.h"
#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/InstanceGuard.h"
#include "platform/Process.h"
#include "platform/ServerWait.h"
#include "platform/ui/QtTranslation.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/AccessibleValues.h"
#include "platform/ui/Busy.h"
#include "platform/ui/WaitNotice.h"
#include "platform/UiService.h"
#include "net/modServerAddressUtil.h"
#include "stopstatus/FrmMain.h"
#include "stopstatus/LicensingStopListSource.h"
#include "util/modRadix64.h"

#include <QApplication>
#include <QIcon>
#include <memory>

namespace app {

QString UpdateServerHost = QString::fromLatin1(builtin::kUpdateHost);
QString InhouseDbHost = QString::fromLatin1(builtin::kInhouseHost);
QString AppTitle;
QString LoginUserId;
QString LoginUserName;

namespace {

// Held for the life of the process once start-up has it.
std::unique_ptr<platform::InstanceGuard> g_instance;

bool isKnownLicenseServer(const QString& host) {
    return host == QLatin1String(builtin::kLicenseHost) || host == QLatin1String(builtin::kLicenseHostAlt);
}

}  // namespace

int Main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(platform::AppInfo::title());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/veltorin.png")));
    platform::ApplyUiFont();
    platform::InstallQtTranslation();
    platform::InstallAccessibleValues();
    // What keeps the windows alive while the program waits or works, for the life of the process.
    platform::Busy busy;
    platform::setBusy(&busy);
    const int code = StartUp();
    const int result = code >= 0 ? code : QApplication::exec();
    platform::setBusy(nullptr);
    return result;
}

int StartUp() {
    // Before a window of its own is up, a wait on a server shows in a small window of its own.
    platform::WaitNotice startupNotice(nullptr);

    // 1. One instance per user: the second ends before any network or database access.
    g_instance = std::make_unique<platform::InstanceGuard>(platform::AppInfo::exeName());
    if (g_instance->anotherInstanceRunning()) {
        g_instance.reset();
        platform::ui().msgBox(QStringLiteral("프로그램이 이미 실행중 입니다."), platform::kOkOnly,
                              platform::AppInfo::title());
        platform::EndProcess(1);
    }

    // 2. Built-in default hosts.
    UpdateServerHost = QString::fromLatin1(builtin::kUpdateHost);
    InhouseDbHost = QString::fromLatin1(builtin::kInhouseHost);

    // 3-5. Current addresses: refresh the cache (its answer doesn't matter), load it, and let
    // the entries that have a host replace the defaults. The HTTP client keeps its time
    // limits here, so a service that accepts and never answers can't hold start-up.
    net::UpdateServerAddressSetting(QString());
    net::LoadServerAddressSetting();
    const QString updateHost = net::GetServerHost(QStringLiteral("자동업데이트_런처"));
    if (!updateHost.isEmpty())
        UpdateServerHost = updateHost;
    const QString inhouseHost = net::GetServerHost(QStringLiteral("사내메신저DB서버"));
    if (!inhouseHost.isEmpty())
        InhouseDbHost = inhouseHost;

    // 6. Self-update; a hand-over to the file changer ends the process inside.
    RunAutoUpdate(false);

    // 7. The in-house system must be switched on.
    if (!CheckSystemFlag())
        platform::EndProcess(1);

    // 8. The application's title.
    AppTitle = platform::AppInfo::title();

    // 9-11. The modal login; the window is unloaded (and its connection dropped) either way.
    if (!RunLogin())
        platform::EndProcess(1);

    // 12. The main window, modeless; the process lives until it closes.
    OpenMainWindow();
    return -1;
}

bool RunLogin() {
    frmLogin login;
    login.exec();  // returns when the window is hidden or closed
    return login.LoginSucceeded;
}

void OpenMainWindow() {
    stopstatus::FrmMain::Options options;
    options.openSession = stopstatus::LicensingSessionOpener(GetDbUserForServer, GetDbPasswordForServer);
    options.source = stopstatus::LicensingStopListSource();
    options.appTitle = AppTitle;
    stopstatus::FrmMain::Open(std::move(options));
}

void ReleaseInstance() { g_instance.reset(); }

bool CheckSystemFlag() {
    QString value;
    bool cancelled = false;
    try {
        db::cMySQL conn;
        if (ConnectInhouseDb(conn)) {
            std::unique_ptr<db::Recordset> rs = conn.query(
                QStringLiteral("SELECT svalue FROM config") + QStringLiteral(" WHERE skey = 'sys1'"), false);
            if (rs && conn.affected_rows() >= 1 && !rs->Eof())
                value = rs->Fields(QStringLiteral("svalue")).Value();
            db::CloseRecordset(rs);
            conn.free_result();
        }
        cancelled = conn.lastQueryCancelled();
    } catch (const std::exception&) {
        value.clear();  // reported below like any other refusal
    }
    if (value == QLatin1String("1"))
        return true;
    if (cancelled)  // the user gave up waiting: start-up ends quietly
        return false;
    platform::ui().msgBox(QStringLiteral("파일을 찾을 수 없습니다..."), platform::kOkOnly,
                          QStringLiteral("초기화 실패"));
    return false;
}

bool CheckLogin(const db::Recordset& rs) {
    try {
        const QString id = rs.Fields(QStringLiteral("id")).Value();
        const QString name = rs.Fields(QStringLiteral("name")).Value();
        LoginUserId = id;
        LoginUserName = name;
        return true;
    } catch (const std::exception& e) {
        platform::ShowProcError(e, QStringLiteral("CheckLogin"), QStringLiteral("modMain"));
        return false;
    }
}

QString GetInhouseDbHost() { return InhouseDbHost; }

QString GetDbUserForServer(const QString& host) {
    return util::DecodeStr(
        QLatin1String(isKnownLicenseServer(host) ? builtin::kDbUserKnown : builtin::kDbUserOther));
}

QString GetDbPasswordForServer(const QString& host) {
    return util::DecodeStr(
        QLatin1String(isKnownLicenseServer(host) ? builtin::kDbPassKnown : builtin::kDbPassOther));
}

}  // namespace app
