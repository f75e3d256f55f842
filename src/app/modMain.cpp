#include "app/modMain.h"

#include "BuiltIn.h"
#include "platform/AppInfo.h"
#include "platform/InstanceGuard.h"
#include "platform/Process.h"
#include "platform/UiService.h"

#include <QApplication>

namespace app {

QString UpdateServerHost = QString::fromLatin1(builtin::kUpdateHost);
QString InhouseDbHost = QString::fromLatin1(builtin::kInhouseHost);
QString AppTitle;
QString LoginUserId;
QString LoginUserName;

int Main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(platform::AppInfo::title());

    // 1. One instance per user: the second ends before any network or database access.
    platform::InstanceGuard guard(platform::AppInfo::exeName());
    if (guard.anotherInstanceRunning()) {
        platform::ui().msgBox(QStringLiteral("프로그램이 이미 실행중 입니다."), platform::kOkOnly,
                              platform::AppInfo::title());
        return 1;
    }

    // 2. Built-in default hosts.
    UpdateServerHost = QString::fromLatin1(builtin::kUpdateHost);
    InhouseDbHost = QString::fromLatin1(builtin::kInhouseHost);

    // 8. The application's title.
    AppTitle = platform::AppInfo::title();
    return 0;
}

}  // namespace app
