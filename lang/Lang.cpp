/*
 * Brings language file texts into windows and error messages. Loading a window applies its table,
 * records the file's path on the window and then assigns accelerators; WindowMessage later finds
 * that path again through WindowLanguageFile to word an error in the same language.
 */
#include "Lang.h"

#include "Accelerators.h"
#include "IniFile.h"
#include "TextTables.h"
#include "Errors.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The dynamic property that holds the language file of a window's texts.
constexpr char LanguageFileProperty[] = "turnoluxLanguageFile";

} // namespace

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
    // A reader made from bytes has no path, so a path recorded by an earlier load stays.
    if (!language.Path().isEmpty())
        window->setProperty(LanguageFileProperty, language.Path());
    // Comes after the texts are set, since the letters and button widths are worked out from them.
    ManageAccelerators(window);
}

QString WindowLanguageFile(const QWidget *widget)
{
    // Each step goes from a window to the window of its parent, so a dialog without a recorded
    // file uses its owner's; a null widget gives the empty text.
    for (const QWidget *w = widget ? widget->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QString file = w->property(LanguageFileProperty).toString();
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

QString LocalMessage(const TlError &error, const IniFile &language)
{
    if (error.id().isEmpty())
        return error.message();
    // The empty default makes a missing key and an empty value alike: both fall back to the
    // error's own message.
    const QString pattern = language.ReadString(u"Messages"_s, error.id(), QString());
    return pattern.isEmpty() ? error.message() : FillArgs(pattern, error.args());
}

QString WindowMessage(const QWidget *widget, const TlError &error)
{
    if (error.id().isEmpty())
        return error.message();
    return LocalMessage(error, IniFile(WindowLanguageFile(widget)));
}

void LoadMainTexts(QWidget *mainWindow, const QString &languageFile)
{
    LoadWindowTexts(mainWindow, u"FrmMain"_s, languageFile);
}

QLocale LanguageLocale(const QLocale &desktop, bool german)
{
    const QLocale::Language language = german ? QLocale::German : QLocale::English;
    // A de_AT desktop is returned as it is when german is true; when it is false, the result is
    // English for the United States.
    if (desktop.language() == language)
        return desktop;
    return QLocale(language, german ? QLocale::Germany : QLocale::UnitedStates);
}
