/*
 * Turns the answer to one question into a call of the dialog's own save or discard step, then lets
 * the dialog's edit state decide whether it may close.
 */
#include "KeepEdit.h"

#include "Lang.h"
#include "Prompt.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

CloseAnswer AskSaveEdit(QWidget *parent, const QString &title, const QString &languageFile)
{
    const QString question = ReadLangText(languageFile, u"FrmMain"_s, u"msgSaveEdit"_s);
    switch (Prompt::message(parent, title, question, QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return CloseAnswer::Save;
    case QMessageBox::No:
        return CloseAnswer::Discard;
    default:
        return CloseAnswer::Stay;
    }
}

bool SettleEditOnClose(QWidget *dialog, const QString &languageFile, const std::function<void()> &save,
                       const std::function<void()> &discard, const std::function<bool()> &stillEditing)
{
    switch (AskSaveEdit(dialog, dialog->windowTitle(), languageFile)) {
    case CloseAnswer::Save:
        save();
        break;
    case CloseAnswer::Discard:
        discard();
        break;
    case CloseAnswer::Stay:
        break;
    }
    // Asked only after the step has run, so a Yes whose save leaves the edit open still gives
    // false; an exception from either step skips this and reaches the caller.
    return !stillEditing();
}
