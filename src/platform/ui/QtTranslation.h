// Qt's own Korean texts (the standard buttons "예(&Y)", "아니요(&N)", "확인", "취소", the line
// edits' context menus): the program speaks Korean whatever the system's language is.
#pragma once

#include <QStringList>

namespace platform {

// The file name of Qt's Korean catalogue, as Qt's translations package ships it.
inline constexpr const char* kQtKoreanCatalogue = "qtbase_ko.qm";

// The folders searched, in order: the program's own folder (the Windows build ships the
// catalogue beside the program), then Qt's translations folder.
QStringList QtTranslationFolders();

// Installs Qt's Korean catalogue from the first of the folders that has it; false when none has
// it (Qt's English texts stay, nothing else changes). Installed once per process.
bool InstallQtTranslation(const QStringList& folders = QtTranslationFolders());

}  // namespace platform
