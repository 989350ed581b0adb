#include "Accelerators.h"

#include "ButtonWidths.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTextDocument> // Qt::mightBeRichText
#include <QToolButton>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

int AcceleratorIndex(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i; // a literal '&'
            continue;
        }
        return int(i + 1);
    }
    return -1;
}

QString WithoutAccelerator(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

namespace {

QChar Folded(QChar c) { return c.toCaseFolded(); }

// The first position in text, before a '\t' (a menu item's shortcut column), whose character is a
// free letter or digit; with initials, only the first character of a word. -1 when there is none.
int FreeLetter(const QString &text, const QSet<QChar> &taken, bool initials)
{
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\t')
            break;
        if (c == u'&' && i + 1 < text.size() && text.at(i + 1) == u'&') {
            ++i;
            wordStart = true;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            wordStart = true;
            continue;
        }
        if ((!initials || wordStart) && c.isLetter() && !taken.contains(Folded(c)))
            return int(i);
        wordStart = false;
    }
    return -1;
}

// Where a control of the window keeps the text an accelerator is put into.
QString TextOf(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->text();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return group->title();
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    return {};
}

void SetTextOf(QObject *object, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(object))
        action->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(object))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(object))
        group->setTitle(text);
    else if (auto *label = qobject_cast<QLabel *>(object))
        label->setText(text);
}

// The text this code gave a control, and the text it made it from: while the control still shows
// the first, its letter is picked anew from the second.
constexpr char PickedText[] = "turnoluxPickedText";
constexpr char SourceText[] = "turnoluxSourceText";

// Siblings whose accelerators must differ.
void AssignGroup(const QList<QObject *> &siblings)
{
    QStringList texts;
    for (QObject *object : siblings) {
        QString text = TextOf(object);
        if (!text.isEmpty() && object->property(PickedText).toString() == text)
            text = object->property(SourceText).toString();
        texts << text;
    }
    const QStringList marked = WithAccelerators(texts);
    for (qsizetype i = 0; i < siblings.size(); ++i) {
        QObject *object = siblings.at(i);
        if (marked.at(i) != TextOf(object))
            SetTextOf(object, marked.at(i));
        if (marked.at(i) != texts.at(i)) {
            object->setProperty(PickedText, marked.at(i));
            object->setProperty(SourceText, texts.at(i));
        } else {
            object->setProperty(PickedText, QVariant());
            object->setProperty(SourceText, QVariant());
        }
    }
}

QList<QObject *> ItemsOf(const QList<QAction *> &actions)
{
    QList<QObject *> items;
    for (QAction *action : actions)
        if (!action->isSeparator() && action->isVisible() && !action->text().isEmpty())
            items << action;
    return items;
}

constexpr char WindowKept[] = "turnoluxAcceleratorsKept";
constexpr char MenuWatched[] = "turnoluxAcceleratorsWatched";

// A menu's items again as it opens: an item re-texted meanwhile ("Undo: ...") gets its letter.
void WatchMenu(QMenu *menu)
{
    if (menu->property(MenuWatched).toBool())
        return;
    menu->setProperty(MenuWatched, true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { AssignMenuAccelerators(menu); });
}

bool TakesAccelerator(QWidget *widget)
{
    if (qobject_cast<QToolButton *>(widget))
        return false; // the tool bars' picture buttons, the calendar's month and year buttons
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QGroupBox *>(widget))
        return true;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        return label->buddy() && !rich;
    }
    return false;
}

void AssignWindow(QWidget *window)
{
    QList<QObject *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window)
            continue;
        if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
            AssignGroup(ItemsOf(bar->actions()));
            for (QAction *title : bar->actions())
                if (QMenu *menu = title->menu())
                    AssignMenuAccelerators(menu);
        } else if (TakesAccelerator(widget) && !TextOf(widget).isEmpty()) {
            controls << widget;
        }
    }
    AssignGroup(controls);
    WidenButtonsToTexts(window);
}

// Lives as a child of the window it keeps.
class AcceleratorKeeper : public QObject
{
public:
    explicit AcceleratorKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window)
            AssignWindow(m_window);
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QStringList WithAccelerators(const QStringList &texts, const QString &taken)
{
    QSet<QChar> used;
    for (QChar c : taken)
        used.insert(Folded(c));
    QStringList marked = texts;
    QList<qsizetype> pending;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int index = AcceleratorIndex(texts.at(i));
        if (index >= 0)
            used.insert(Folded(texts.at(i).at(index)));
        else
            pending << i;
    }
    // First letters of words first, over all texts, so that an early text's second letter
    // cannot take a later text's first one.
    for (const bool initials : {true, false}) {
        QList<qsizetype> left;
        for (const qsizetype i : pending) {
            const int at = FreeLetter(texts.at(i), used, initials);
            if (at < 0) {
                left << i;
                continue;
            }
            used.insert(Folded(texts.at(i).at(at)));
            marked[i] = texts.at(i).left(at) + u'&' + texts.at(i).mid(at);
        }
        pending = left;
    }
    return marked;
}

void AssignMenuAccelerators(QMenu *menu)
{
    if (!menu)
        return;
    WatchMenu(menu);
    AssignGroup(ItemsOf(menu->actions()));
    for (QAction *action : menu->actions())
        if (action->menu() && action->menu() != menu)
            AssignMenuAccelerators(action->menu());
}

void ManageAccelerators(QWidget *window)
{
    if (!window)
        return;
    if (!window->property(WindowKept).toBool()) {
        window->setProperty(WindowKept, true);
        new AcceleratorKeeper(window);
    }
    AssignWindow(window);
}
