#pragma once
// Every message box, colour, file and print dialog of the program goes through here, so that
// tests can answer them in advance through one hook instead of waiting on a human.

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace Prompt {

enum class Kind {
    Message, // answer: an int, one QMessageBox::StandardButton
    Color,   // answer: a QColor, or an invalid QVariant for "cancelled"
    OpenFile // answer: a QString path, empty for "cancelled"
};

struct Request
{
    Kind kind = Kind::Message;
    QString title;
    QString text;                  // message text; the file dialog's filter
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QColor initialColor;
};

using Responder = std::function<QVariant(const Request &)>;

// Installs the hook; an empty responder restores the real dialogs.
void setResponder(Responder responder);

// A modal message box; returns the button pressed.
QMessageBox::StandardButton message(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::Icon icon = QMessageBox::NoIcon,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// The standard error box of the program (used by the guard).
void showError(QWidget *parent, const QString &text);

// The colour dialog started on initial; nothing when cancelled.
std::optional<QColor> pickColor(QWidget *parent, const QColor &initial);

// The file-open dialog; an empty text when cancelled.
QString openFile(QWidget *parent, const QString &title, const QString &filter);

} // namespace Prompt
