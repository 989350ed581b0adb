#pragma once
// Qt's own texts (the buttons of message boxes, the colour, file and print dialogs, key names
// in menus such as "Strg+T") in the program's language, from the translations the system's Qt
// brings (Debian: qt6-translations-l10n).

#include <QString>

class QCoreApplication;

// Installs Qt's translations for language ("de", "en") into app, replacing those installed by an
// earlier call; English, Qt's own language, needs none. False when the system has no
// translations for the language (Qt then speaks English).
bool UseQtTranslations(QCoreApplication &app, const QString &language);
