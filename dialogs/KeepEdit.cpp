#include "KeepEdit.h"

#include "Lang.h"
#include "Prompt.h"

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
