#pragma once
// Texts of the windows from a language file (german.spr, english.spr): an INI file in
// Windows-1252 with one section per window. A missing file, section or key reads as
// "resource not found".

#include "IniFile.h"
#include "TextTables.h"

#include <QString>

class QWidget;

// The text every read falls back to.
inline constexpr char16_t LangDefault[] = u"resource not found";

// Reads one text; the file is read anew at each call.
QString ReadLangText(const QString &languageFile, const QString &section, const QString &key);

// Applies the main window's table (section "FrmMain") to the window's controls by object name.
void LoadMainTexts(QWidget *mainWindow, const QString &languageFile);

// Applies the table of the window whose section is given ("FrmOptions", "AboutBox", ...),
// the window's "Caption" among it. Controls of the table that the window lacks are skipped.
// Then the window's menus and controls get their accelerators and its buttons the width of their
// texts (Accelerators.h), now and whenever it is shown.
void LoadWindowTexts(QWidget *window, const QString &section, const QString &languageFile);

// The same from a file read already, for several windows at one reading.
void LoadWindowTexts(QWidget *window, const QString &section, const IniFile &language);
