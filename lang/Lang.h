#pragma once
// Texts of the windows from a language file (german.spr, english.spr): an INI file in
// Windows-1252 with one section per window. A missing file, section or key reads as
// "resource not found".

#include "IniFile.h"
#include "TextTables.h"

#include <QLocale>
#include <QString>

class QWidget;
class TlError;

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

// The language file a window's texts were loaded from (LoadWindowTexts records it on the
// window): of widget's window, or of the nearest window above it that has one. Empty when none.
QString WindowLanguageFile(const QWidget *widget);

// A failure's text in a language: a message with an id takes its text from the section
// [Messages] of the language file, with its arguments filled in; any other, or one whose id the
// file lacks, reads as thrown (English).
QString LocalMessage(const TlError &error, const IniFile &language);
// The same in the language of widget's window: what the error box of that window shows.
QString WindowMessage(const QWidget *widget, const TlError &error);

// The locale of a window in the interface language (numbers, dates, month names): the desktop's
// own locale when it is of that language (so de_AT or en_GB keep their forms), else the
// language's main one (German: Germany, English: United States).
QLocale LanguageLocale(const QLocale &desktop, bool german);
