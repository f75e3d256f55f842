/* Stand-in for the update server's companion programs (version checker, file changer) in the
 * scenarios with the Windows build: appends its command-line tail, UTF-8, to "<its name>.log"
 * beside itself and changes nothing, like the shell stand-ins the demo serves on Linux. */
#include "support/windows/StandIn.h"

int main(void) {
    wchar_t path[MAX_PATH + 16];
    if (!pathBesideSelf(path, L".log"))
        return 1;

    char line[8192];
    int len = WideCharToMultiByte(CP_UTF8, 0, commandTail(GetCommandLineW()), -1, line, sizeof line - 1, NULL, NULL);
    if (len <= 0)
        return 1;
    line[len - 1] = '\n';
    HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, line, (DWORD)len, &written, NULL);
    CloseHandle(f);
    return ok ? 0 : 1;
}
