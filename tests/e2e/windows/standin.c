/* Stand-in for the update server's companion programs (version checker, file changer) in the
 * scenarios with the Windows build: appends its command-line tail, UTF-8, to "<its name>.log"
 * beside itself and changes nothing, like the shell stand-ins the demo serves on Linux. */
#include <windows.h>
#include <wchar.h>

static const wchar_t* commandTail(const wchar_t* cmd) {
    if (*cmd == L'"') {
        ++cmd;
        while (*cmd && *cmd != L'"')
            ++cmd;
        if (*cmd)
            ++cmd;
    } else {
        while (*cmd && *cmd != L' ' && *cmd != L'\t')
            ++cmd;
    }
    while (*cmd == L' ' || *cmd == L'\t')
        ++cmd;
    return cmd;
}

int main(void) {
    wchar_t path[MAX_PATH + 8];
    const DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 1;
    wchar_t* dot = wcsrchr(path, L'.');
    if (dot && dot > wcsrchr(path, L'\\'))
        *dot = 0;
    wcscat(path, L".log");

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
