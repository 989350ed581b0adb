#pragma once
// Where the program's own files lie: the language files german.spr and english.spr and the help
// pages (help/de, help/en).

#include <QString>

// The folder holding the language files: the executable's own folder when they lie there (the
// build tree, a copy run from anywhere), else the installed data folder <prefix>/share/turnolux,
// found from the executable's folder <prefix>/bin so a whole installed tree may be moved, else
// the data folder the program was installed to. With none of them holding the files, the
// executable's folder, whose missing files leave every text at its default.
QString FindDataFolder(const QString &programDir);
