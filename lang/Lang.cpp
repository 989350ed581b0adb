#include "Lang.h"

#include "Accelerators.h"
#include "IniFile.h"
#include "TextTables.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

QString ReadLangText(const QString &languageFile, const QString &section, const QString &key)
{
    return IniFile(languageFile).ReadString(section, key, QString::fromUtf16(LangDefault));
}

// One reader per loading: the file is read once, however many texts the table has.
void LoadWindowTexts(QWidget *window, const QString &section, const QString &languageFile)
{
    if (window)
        LoadWindowTexts(window, section, IniFile(languageFile));
}

void LoadWindowTexts(QWidget *window, const QString &section, const IniFile &language)
{
    if (!window)
        return;
    ApplyTextTable(window, section, TextTable(section), language);
    ManageAccelerators(window);
}

void LoadMainTexts(QWidget *mainWindow, const QString &languageFile)
{
    LoadWindowTexts(mainWindow, u"FrmMain"_s, languageFile);
}
