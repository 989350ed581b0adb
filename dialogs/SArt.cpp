#include "SArt.h"

#include "KeepEdit.h"
#include "Lang.h"
#include "Prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDataWidgetMapper>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>

using namespace Qt::Literals::StringLiterals;

TFrmSArt::TFrmSArt(QWidget *owner, QSqlTableModel *model, int row, const QString &languageFile,
                   bool german)
    : QDialog(owner),
      m_mapper(new QDataWidgetMapper(this)),
      m_model(model),
      m_row(row),
      m_languageFile(languageFile),
      m_german(german)
{
    setObjectName(u"FrmSArt"_s);
    setWindowTitle(u"Schichtart"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(352, 173);
    move(466, 224);

    Label1 = new QLabel(u"Name:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(16, 20, 80, 16);
    dbeName = new QLineEdit(this);
    dbeName->setObjectName(u"dbeName"_s);
    dbeName->setGeometry(96, 16, 237, 21);
    dbeName->setMaxLength(NameLength);
    Label1->setBuddy(dbeName);

    Label2 = new QLabel(u"Abkürzung:"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setGeometry(16, 52, 80, 16);
    dbeKz = new QLineEdit(this);
    dbeKz->setObjectName(u"dbeKz"_s);
    dbeKz->setGeometry(96, 48, 45, 21);
    dbeKz->setMaxLength(1);
    Label2->setBuddy(dbeKz);

    dbcFrei = new QCheckBox(u"frei"_s, this);
    dbcFrei->setObjectName(u"dbcFrei"_s);
    dbcFrei->setGeometry(96, 80, 200, 17);

    btnSave = new QPushButton(u"Speichern"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnSave->setGeometry(96, 128, 113, 25);
    btnSave->setDefault(true);
    btnCancel = new QPushButton(u"Abbrechen"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setGeometry(220, 128, 113, 25);
    btnCancel->setAutoDefault(false);

    setTabOrder(dbeName, dbeKz);
    setTabOrder(dbeKz, btnSave);
    setTabOrder(btnSave, btnCancel);
    setTabOrder(btnCancel, dbcFrei);

    LoadWindowTexts(this, u"FrmSArt"_s, languageFile);
    dbeName->setAccessibleName(Label1->text());
    dbeKz->setAccessibleName(Label2->text());

    m_mapper->setModel(model);
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    m_mapper->addMapping(dbeName, model->fieldIndex(u"Sa_name"_s));
    m_mapper->addMapping(dbeKz, model->fieldIndex(u"Sa_kz"_s));
    m_mapper->addMapping(dbcFrei, model->fieldIndex(u"Sa_frei"_s));
    m_mapper->setCurrentIndex(row);
    // The mapper's delegate watches the fields and swallows Escape; a filter installed after it
    // sees the key first.
    for (QWidget *field : {static_cast<QWidget *>(dbeName), static_cast<QWidget *>(dbeKz),
                           static_cast<QWidget *>(dbcFrei)})
        field->installEventFilter(this);

    connect(btnSave, &QPushButton::clicked, this, [this] { done(ResultSave); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
}

QString TFrmSArt::CheckEntry(const QString &name, const QString &code, bool german,
                             const QString &storedCode)
{
    if (name.trimmed().isEmpty())
        return german ? u"Bitte geben Sie der Schichtart einen Namen."_s
                      : u"Please give the shift kind a name."_s;
    if (code.length() != 1 || (code.trimmed().isEmpty() && code != storedCode))
        return german ? u"Die Abkürzung der Schichtart ist genau ein Zeichen (kein Leerzeichen)."_s
                      : u"The shift kind's code is exactly one character (not a blank)."_s;
    return {};
}

// "Speichern" closes only with a name and a one-character code; the values go into the row,
// which the caller then posts.
void TFrmSArt::done(int result)
{
    if (result == ResultSave) {
        const QString stored = m_model->data(m_model->index(m_row, m_model->fieldIndex(u"Sa_kz"_s))).toString();
        const QString problem = CheckEntry(dbeName->text(), dbeKz->text(), m_german, stored);
        if (!problem.isEmpty()) {
            Prompt::message(this, windowTitle(), problem, QMessageBox::Warning, QMessageBox::Ok);
            activateWindow(); // back to the entry, also where no window manager hands focus back
            (dbeName->text().trimmed().isEmpty() ? dbeName : dbeKz)->setFocus();
            return;
        }
        m_mapper->submit();
    }
    QDialog::done(result);
}

bool TFrmSArt::HasChanges() const
{
    const auto value = [this](const QString &field) {
        return m_model->data(m_model->index(m_row, m_model->fieldIndex(field)));
    };
    return dbeName->text() != value(u"Sa_name"_s).toString() || dbeKz->text() != value(u"Sa_kz"_s).toString()
        || dbcFrei->isChecked() != value(u"Sa_frei"_s).toBool();
}

// Escape: a change is taken back first; with none the dialog closes as Cancel.
void TFrmSArt::reject()
{
    if (HasChanges()) {
        m_mapper->revert();
        return;
    }
    done(ResultCancel);
}

bool TFrmSArt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The close box with a change asks first: Yes saves (a refused entry keeps the dialog open),
// No closes as Cancel, Cancel stays.
void TFrmSArt::closeEvent(QCloseEvent *event)
{
    if (isVisible() && HasChanges()) {
        switch (AskSaveEdit(this, windowTitle(), m_languageFile)) {
        case CloseAnswer::Save:
            done(ResultSave);
            break;
        case CloseAnswer::Discard:
            done(ResultCancel);
            break;
        case CloseAnswer::Stay:
            break;
        }
        if (isVisible())
            event->ignore();
        return;
    }
    done(ResultCancel);
    event->accept();
}
