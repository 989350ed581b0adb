/*
 * Shows a folder of HTML help pages in a window, with a contents list and a keyword index beside
 * the page. ShowHelp is the way in: it checks that the folder has a start page and calls Load when
 * the folder differs from m_folder. Load reads the pages with regular expressions rather than an
 * HTML parser, and stores in each list item the target it opens. Clicks and Enter in either list,
 * and Enter in the keyword field, lead to OpenItem, which resolves that target against m_folder.
 */
#include "Help.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int PageRole = Qt::UserRole; // the page file an item opens, with "#anchor" for a section

// A file that cannot be opened and an empty one both give an empty string, which Load takes as the
// sign to skip the page.
QString ReadPage(const QString &file)
{
    QFile page(file);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(page.readAll());
}

QString TitleOf(const QString &html, const QString &fallback)
{
    // The lazy group stops at the first closing tag, and the dot also matches line breaks, so a
    // title may wrap over lines; simplified() then joins it with single blanks.
    static const QRegularExpression title(u"<title>(.*?)</title>"_s,
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(html);
    return match.hasMatch() ? match.captured(1).simplified() : fallback;
}

QStringList KeywordsOf(const QString &html)
{
    // The pattern needs name before content, both in double quotes, and only the first such tag
    // counts. A content of "vacation, ,sick," gives vacation and sick.
    static const QRegularExpression meta(u"<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""_s,
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList words;
    const QRegularExpressionMatch match = meta.match(html);
    if (match.hasMatch())
        for (const QString &word : match.captured(1).split(u',', Qt::SkipEmptyParts))
            if (!word.trimmed().isEmpty())
                words << word.trimmed();
    return words;
}

// The index words of a page's sections: each section starts with an anchor that names its
// words, <a name="daychange" data-keywords="vacation, sick, swap"></a>; the words open the page
// at that anchor ("sheet.html#daychange").
QList<std::pair<QString, QString>> SectionKeywordsOf(const QString &html)
{
    // The anchor must consist of letters, digits, _ and -, so it can never hold the # at which
    // OpenItem splits a target.
    static const QRegularExpression anchor(u"<a\\s+name=\"([A-Za-z0-9_-]+)\"\\s+data-keywords=\"([^\"]*)\""_s,
                                           QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, QString>> words; // word, anchor
    for (QRegularExpressionMatchIterator it = anchor.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (const QString &word : match.captured(2).split(u',', Qt::SkipEmptyParts))
            if (!word.trimmed().isEmpty())
                words.append({word.trimmed(), match.captured(1)});
    }
    return words;
}

// The pages the start page links to, in order, each once; only plain file names of this folder.
QStringList LinkedPages(const QString &html)
{
    // The closing quote must follow .html directly: "sheet.html" matches, while
    // "sheet.html#daychange", "sub/sheet.html" and a web address do not.
    static const QRegularExpression link(u"href=\"([A-Za-z0-9_-]+\\.html)\""_s);
    QStringList pages;
    for (QRegularExpressionMatchIterator it = link.globalMatch(html); it.hasNext();) {
        const QString page = it.next().captured(1);
        // Load puts index.html first itself, so a link back to it would list it twice.
        if (!pages.contains(page) && page != u"index.html"_s)
            pages << page;
    }
    return pages;
}

} // namespace

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"FrmHelp"_s);
    resize(860, 600);

    tcNavigation = new QTabWidget(this);
    tcNavigation->setObjectName(u"tcNavigation"_s);

    lbContents = new QListWidget;
    lbContents->setObjectName(u"lbContents"_s);
    // The tab titles stay empty until ApplyTexts sets them by position: contents is tab 0 and
    // index tab 1, a number the currentChanged handler below tests too.
    tcNavigation->addTab(lbContents, QString());

    auto *indexPage = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexPage);
    ebKeyword = new QLineEdit(indexPage);
    ebKeyword->setObjectName(u"ebKeyword"_s);
    ebKeyword->setClearButtonEnabled(true);
    lbIndex = new QListWidget(indexPage);
    lbIndex->setObjectName(u"lbIndex"_s);
    lbIndex->setSortingEnabled(true);
    indexLayout->addWidget(ebKeyword);
    indexLayout->addWidget(lbIndex);
    tcNavigation->addTab(indexPage, QString());

    Browser = new QTextBrowser(this);
    Browser->setObjectName(u"Browser"_s);
    Browser->setOpenExternalLinks(false);
    // Links inside a page are followed by the browser itself, without OpenItem, so the selection
    // in the lists does not move with them.
    Browser->setOpenLinks(true);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tcNavigation);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(1, 3);
    // Together these make the 860 of resize() above; the splitter scales them to the width it
    // really has.
    splitter->setSizes({220, 640});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // A click and the Enter key come as different signals. Where the platform activates on a click
    // both arrive, and OpenItem just sets the same source again.
    connect(lbContents, &QListWidget::itemActivated, this, &THelpWindow::OpenItem);
    connect(lbContents, &QListWidget::itemClicked, this, &THelpWindow::OpenItem);
    connect(lbIndex, &QListWidget::itemActivated, this, &THelpWindow::OpenItem);
    connect(lbIndex, &QListWidget::itemClicked, this, &THelpWindow::OpenItem);
    // textEdited, unlike textChanged, is not emitted when Load clears the field, so no search runs
    // then.
    connect(ebKeyword, &QLineEdit::textEdited, this, &THelpWindow::KeywordEdited);
    connect(tcNavigation, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            ebKeyword->setFocus(); // the index is used by typing
    });
    // The current item is the one KeywordEdited selected; it is null for an empty index, which
    // OpenItem accepts.
    connect(ebKeyword, &QLineEdit::returnPressed, this, [this] { OpenItem(lbIndex->currentItem()); });
}

QString THelpWindow::StartPage(const QString &folder)
{
    const QString start = QDir(folder).filePath(u"index.html"_s);
    return QFile::exists(start) ? start : QString();
}

bool THelpWindow::ShowHelp(const QString &folder, bool german)
{
    // Tested before anything changes, so a failed call leaves the window and m_folder as they
    // were.
    if (StartPage(folder).isEmpty())
        return false;
    // For the same folder the open page and the typed word are kept; german then has no effect,
    // since the texts are set only in Load.
    if (folder != m_folder)
        Load(folder, german);
    show();
    raise();
    activateWindow();
    return true;
}

void THelpWindow::Load(const QString &folder, bool german)
{
    m_folder = folder;
    ApplyTexts(german);
    lbContents->clear();
    lbIndex->clear();
    ebKeyword->clear();

    const QDir dir(folder);
    const QString start = ReadPage(dir.filePath(u"index.html"_s));
    QStringList pages{u"index.html"_s};
    pages << LinkedPages(start);
    for (const QString &page : pages) {
        const QString html = ReadPage(dir.filePath(page));
        if (html.isEmpty())
            continue; // a page named but not shipped is left out of the lists
        // Passing the list as parent inserts the item and gives the list ownership, so clear()
        // deletes it on the next Load.
        auto *item = new QListWidgetItem(TitleOf(html, page), lbContents);
        item->setData(PageRole, page);
        for (const QString &word : KeywordsOf(html)) {
            auto *entry = new QListWidgetItem(word, lbIndex);
            entry->setData(PageRole, page);
        }
        for (const auto &[word, anchor] : SectionKeywordsOf(html)) {
            auto *entry = new QListWidgetItem(word, lbIndex);
            entry->setData(PageRole, QString(page + u'#' + anchor));
        }
    }
    Browser->setSearchPaths({folder});
    Browser->setSource(QUrl::fromLocalFile(dir.filePath(u"index.html"_s)));
    // This only marks the row; opening hangs on clicks and activation, and the start page is
    // already set above.
    lbContents->setCurrentRow(0);
}

void THelpWindow::ApplyTexts(bool german)
{
    setWindowTitle(german ? u"Turnolux-Hilfe"_s : u"Turnolux Help"_s);
    tcNavigation->setTabText(0, german ? u"Inhalt"_s : u"Contents"_s);
    tcNavigation->setTabText(1, u"Index"_s); // the same word in both languages
    // It takes the focus for its tab bar.
    tcNavigation->setAccessibleName(german ? u"Inhalt und Index"_s : u"Contents and index"_s);
    ebKeyword->setPlaceholderText(german ? u"Suchbegriff eingeben"_s : u"Type a word to look up"_s);
    lbContents->setAccessibleName(german ? u"Inhalt"_s : u"Contents"_s);
    ebKeyword->setAccessibleName(german ? u"Suchbegriff"_s : u"Word to look up"_s);
    lbIndex->setAccessibleName(german ? u"Stichwörter"_s : u"Index words"_s);
    Browser->setAccessibleName(german ? u"Hilfeseite"_s : u"Help page"_s);
}

void THelpWindow::OpenItem(QListWidgetItem *item)
{
    if (!item)
        return;
    // "page.html" or "page.html#anchor": the page, scrolled to the section of the anchor.
    const QString target = item->data(PageRole).toString();
    const qsizetype hash = target.indexOf(u'#');
    // The anchor is cut off first because fromLocalFile would take # as part of the file name. For
    // "sheet.html#daychange" hash is 10: left(10) is the page and mid(11) the anchor.
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(hash < 0 ? target : target.left(hash)));
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    Browser->setSource(url);
}

// Typing in the index selects the first word that begins with the text.
void THelpWindow::KeywordEdited(const QString &text)
{
    for (int row = 0; row < lbIndex->count(); ++row) {
        QListWidgetItem *item = lbIndex->item(row);
        // Empty text matches the first row. Without a match the earlier selection stays.
        if (item->text().startsWith(text.trimmed(), Qt::CaseInsensitive)) {
            lbIndex->setCurrentItem(item);
            lbIndex->scrollToItem(item);
            return;
        }
    }
}
