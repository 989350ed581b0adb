#pragma once
// THelpWindow: the program's help, HTML pages in one folder per language (help/de, help/en
// beside the executable), shown with a list of contents and a keyword index beside the page.
//
// A language folder holds index.html, the start page, whose links name the other pages in the
// order of the contents; each page gives its title in <title> and its index words in
// <meta name="keywords" content="word, word, ...">, and the words of a section in the anchor
// that starts it, <a name="daychange" data-keywords="vacation, sick, swap"></a>: those open the
// page at the section.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;

class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // The start page of the help in folder (a language folder such as help/de); empty when the
    // folder holds no help.
    static QString StartPage(const QString &folder);

    // Shows the help of folder in the language german says, at its start page unless the same
    // folder is shown already. Returns false, showing nothing, when the folder holds no help.
    bool ShowHelp(const QString &folder, bool german);

    QString Folder() const { return m_folder; }

    QTabWidget *tcNavigation = nullptr;
    QListWidget *lbContents = nullptr;
    QLineEdit *ebKeyword = nullptr;
    QListWidget *lbIndex = nullptr;
    QTextBrowser *Browser = nullptr;

private:
    void Load(const QString &folder, bool german);
    void ApplyTexts(bool german);
    void OpenItem(QListWidgetItem *item);
    void KeywordEdited(const QString &text);

    QString m_folder;
};
