#pragma once
// Every message box, colour, file and print dialog of the program goes through here, so that
// tests can answer them in advance through one hook instead of waiting on a human.

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace Prompt {

enum class Kind {
    Message, // answer: an int, one QMessageBox::StandardButton
    Color,   // answer: a QColor, or an invalid QVariant for "cancelled"
    OpenFile, // answer: a QString path, empty for "cancelled"
    Print,    // answer: a bool, true for "print"; request.printer may be set up by the answer
    Preview,  // answer: a bool, true to have the page drawn once into request.printer
    OpenUrl,  // answer: ignored; request.text is the address handed to the desktop
    SaveFile, // answer: a QString path, empty for "cancelled"; request.text is the filter
    OpenFolder, // answer: a QString path of a folder, empty for "cancelled"
    Dialog    // answer: an int, QDialog::Accepted or Rejected; request.dialog may be set up first
};

struct Request
{
    Kind kind = Kind::Message;
    QString title;
    QString text;                  // message text; the file dialog's filter
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QColor initialColor;
    QPrinter *printer = nullptr;   // Print, Preview: the printer the dialog works on
    QDialog *dialog = nullptr;     // Dialog: the dialog the answer may fill in
    QString folder = {};           // OpenFile, SaveFile, OpenFolder: where the dialog opens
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

// The file-open dialog, opened in folder (empty: the dialog's own choice); an empty text when
// cancelled.
QString openFile(QWidget *parent, const QString &title, const QString &filter, const QString &folder = {});

// The file-save dialog (it asks before an existing file is replaced), opened in folder; an
// empty text when cancelled.
// folder: where the dialog opens, or a file there whose name is offered.
QString saveFile(QWidget *parent, const QString &title, const QString &filter, const QString &folder = {});

// The folder dialog, opened in folder; an empty text when cancelled.
QString openFolder(QWidget *parent, const QString &title, const QString &folder = {});

// Runs a dialog of the program modally (title: its window title); a test's answer may fill in
// the dialog's controls before it says Accepted.
int exec(QDialog &dialog);

// Runs a dialog modal to its owner's window only, never to the whole program: the help, a window
// of its own, stays readable and clickable beside any dialog. No test hook: the dialog runs.
int runModal(QDialog &dialog);

// The print dialog on printer; true when the user confirms.
bool print(QWidget *parent, QPrinter &printer);

// The print preview of printer, which draws its pages through paint (on the preview's printer).
void printPreview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint);

// Hands a web address to the desktop, which opens it in the user's browser; the outcome is the
// desktop's own.
void openUrl(const QString &address);

} // namespace Prompt
