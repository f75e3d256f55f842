// The program's UI font, chosen explicitly: Korean fonts first (their Latin letters are sans
// serif too), so that screens look the same on every Windows instead of taking whatever
// fallback the system has for the default dialog font.
#pragma once

#include <QStringList>

namespace platform {

// The preferred families that are installed, in order of preference (matched without regard
// to case; the installed spelling is returned). Families in `first` go ahead of the UI font's
// own: a window that asks for one face still falls back to a Korean font where it is missing.
QStringList UiFontFamilies(const QStringList& installed, const QStringList& first = {});

// Sets the application font to those families at the system's size (Windows; elsewhere the
// desktop's font configuration already chooses, and stays).
void ApplyUiFont();

}  // namespace platform
