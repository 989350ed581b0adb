/*
 * Each dialog function first looks for an installed responder: if there is one, it packs its
 * arguments into a Request and converts the QVariant answer to its own return type, and no real
 * dialog opens. Otherwise it opens the Qt dialog. Dialogs that exist as objects run through
 * runModal, which handles modality and focus; the colour and file dialogs use Qt's static
 * functions. The responder is shared by the whole program and stays until setResponder replaces
 * it.
 */
#include "Prompt.h"

#include <QColorDialog>
#include <QDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPointer>
#include <QPrinter>
#include <QUrl>

namespace Prompt {
namespace {
// A local static is created on first use, so the hook can be set at any point of program start. It
// begins empty, which means real dialogs.
Responder &responder()
{
    static Responder hook;
    return hook;
}
} // namespace

void setResponder(Responder r)
{
    responder() = std::move(r);
}

QMessageBox::StandardButton message(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    if (responder()) {
        // The values are given by position: kind, title, text, icon, buttons, colour. A member
        // inserted among these in Request would shift them here and in the functions below.
        Request request{Kind::Message, title, text, icon, buttons, {}};
        // An answer that is no number converts to 0, which is QMessageBox::NoButton.
        return static_cast<QMessageBox::StandardButton>(responder()(request).toInt());
    }
    QMessageBox box(icon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(runModal(box));
}

void showError(QWidget *parent, const QString &text)
{
    message(parent, QString(), text, QMessageBox::Critical, QMessageBox::Ok);
}

std::optional<QColor> pickColor(QWidget *parent, const QColor &initial)
{
    if (responder()) {
        Request request{Kind::Color, {}, {}, QMessageBox::NoIcon, QMessageBox::Ok, initial};
        const QVariant answer = responder()(request);
        // Cancelling has to be told apart from a colour, so validity is checked before the
        // conversion.
        if (!answer.isValid())
            return std::nullopt;
        return answer.value<QColor>();
    }
    // Qt reports a cancelled colour dialog as an invalid QColor.
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QString openFile(QWidget *parent, const QString &title, const QString &filter, const QString &folder)
{
    if (responder()) {
        Request request{Kind::OpenFile, title, filter, QMessageBox::NoIcon, QMessageBox::Ok, {}};
        request.folder = folder;
        return responder()(request).toString();
    }
    // Qt expects the folder before the filter, the reverse of this function's parameters. Both are
    // QStrings, so the compiler would not notice a swap.
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString saveFile(QWidget *parent, const QString &title, const QString &filter, const QString &folder)
{
    if (responder()) {
        Request request{Kind::SaveFile, title, filter, QMessageBox::NoIcon, QMessageBox::Ok, {}};
        request.folder = folder;
        return responder()(request).toString();
    }
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

QString openFolder(QWidget *parent, const QString &title, const QString &folder)
{
    if (responder()) {
        Request request{Kind::OpenFolder, title, {}, QMessageBox::NoIcon, QMessageBox::Ok, {}};
        request.folder = folder;
        return responder()(request).toString();
    }
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

int exec(QDialog &dialog)
{
    if (responder()) {
        // The responder gets the dialog itself, not running, and can set its controls; the caller
        // then reads them as after a real run.
        Request request;
        request.kind = Kind::Dialog;
        request.title = dialog.windowTitle();
        request.dialog = &dialog;
        return responder()(request).toInt();
    }
    return runModal(dialog);
}

// The window a dialog came from gets the focus back when it closes, on the control that had it:
// the window system need not give it back (a dialog closed from a message box of its own left
// no window active), and the window's shortcuts work only while it is active.
int runModal(QDialog &dialog)
{
    // Guarded pointers, because the dialog runs its own event loop, in which the owner window or
    // the focused control may be destroyed.
    const QPointer<QWidget> owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const QPointer<QWidget> focused = owner ? owner->focusWidget() : nullptr;
    // Must come before exec, which makes a dialog without a modality block the whole application.
    if (owner)
        dialog.setWindowModality(Qt::WindowModal);
    const int result = dialog.exec();
    if (owner && owner->isVisible()) {
        owner->activateWindow();
        // A control that was hidden or disabled while the dialog ran does not get the focus.
        if (focused && focused->isVisible() && focused->isEnabled())
            focused->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}

bool print(QWidget *parent, QPrinter &printer)
{
    if (responder()) {
        Request request;
        request.kind = Kind::Print;
        request.printer = &printer;
        return responder()(request).toBool();
    }
    QPrintDialog dialog(&printer, parent);
    return runModal(dialog) == QDialog::Accepted;
}

void printPreview(QWidget *parent, QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    if (responder()) {
        Request request;
        request.kind = Kind::Preview;
        request.printer = &printer;
        // The pages are drawn straight onto the caller's printer, once. The real preview can ask
        // for them repeatedly.
        if (responder()(request).toBool())
            paint(printer);
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    // Capturing paint by reference is sound because runModal returns only after the dialog has
    // closed, and the dialog ends with this function.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *target) { paint(*target); });
    runModal(dialog);
}

void openUrl(const QString &address)
{
    if (responder()) {
        Request request;
        request.kind = Kind::OpenUrl;
        request.text = address;
        responder()(request);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace Prompt
