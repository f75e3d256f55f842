/* What the Windows stand-ins for the update programs share: their command-line tail and a file
 * named after themselves. Plain C, so that each stand-in stays one small program. */
#ifndef VELTORIN_TESTS_STANDIN_H
#define VELTORIN_TESTS_STANDIN_H

#include <windows.h>
#include <wchar.h>

/* The command line after the program's own name (quoted or not) and the blanks behind it. */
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

/* This program's path with `extension` (".log") in place of its own; FALSE if it doesn't fit.
 * `path` holds MAX_PATH + 16 characters. */
static BOOL pathBesideSelf(wchar_t* path, const wchar_t* extension) {
    const DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || wcslen(extension) >= 16)
        return FALSE;
    wchar_t* dot = wcsrchr(path, L'.');
    if (dot && dot > wcsrchr(path, L'\\'))
        *dot = 0;
    wcscat(path, extension);
    return TRUE;
}

#endif
