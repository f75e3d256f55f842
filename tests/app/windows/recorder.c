/* The launcher tests' companion program on Windows, where the shell-script stand-ins of the other
 * platforms can't run. Beside itself it reads "<its name>.recorder": line 1 names the record file,
 * and a line 2 of "new" makes it leave a new build as the real version checker would. It writes
 * its command-line tail and working folder (with forward slashes, as Qt writes paths), a line
 * each, to the record file in its working folder, renamed into place when complete; with "new" it
 * also writes "new" to "New_" + the part of its argument after ";". */
#include "support/windows/StandIn.h"

#include <string.h>

static BOOL writeWhole(const wchar_t* path, const char* bytes, DWORD size) {
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, bytes, size, &written, NULL) && written == size;
    CloseHandle(f);
    return ok;
}

static int appendUtf8(char* out, int used, int room, const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out + used, room - used, NULL, NULL);
    return n > 0 ? used + n - 1 : -1;
}

int main(void) {
    wchar_t settings[MAX_PATH + 16];
    if (!pathBesideSelf(settings, L".recorder"))
        return 1;
    char config[600] = {0};
    HANDLE f = CreateFileW(settings, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return 2;
    DWORD got = 0;
    ReadFile(f, config, sizeof config - 1, &got, NULL);
    CloseHandle(f);
    char* newline = strchr(config, '\n');
    const BOOL leaveNewBuild = newline && strncmp(newline + 1, "new", 3) == 0;
    if (newline)
        *newline = 0;
    wchar_t record[300], scratch[310];
    if (MultiByteToWideChar(CP_UTF8, 0, config, -1, record, 300) <= 0)
        return 2;
    wcscpy(scratch, record);
    wcscat(scratch, L".tmp");

    const wchar_t* tail = commandTail(GetCommandLineW());
    wchar_t folder[MAX_PATH];
    if (!GetCurrentDirectoryW(MAX_PATH, folder))
        return 1;
    for (wchar_t* c = folder; *c; ++c)
        if (*c == L'\\')
            *c = L'/';
    char text[8192];
    int used = appendUtf8(text, 0, sizeof text - 2, tail);
    if (used < 0)
        return 1;
    text[used++] = '\n';
    used = appendUtf8(text, used, sizeof text - 2, folder);
    if (used < 0)
        return 1;
    text[used++] = '\n';

    if (leaveNewBuild) {
        const wchar_t* program = wcschr(tail, L';');
        wchar_t newBuild[MAX_PATH] = L"New_";
        wcsncat(newBuild, program ? program + 1 : tail, MAX_PATH - 5);
        if (!writeWhole(newBuild, "new\n", 4))
            return 1;
    }
    if (!writeWhole(scratch, text, (DWORD)used))
        return 1;
    return MoveFileExW(scratch, record, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
