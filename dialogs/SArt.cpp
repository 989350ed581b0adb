/*
 * Edits one row of a table model in fixed-position fields. A data mapper carries name, code and
 * free flag; the times are typed as text but stored as minutes, so StoredTimeText reads them and
 * done writes them by hand. Until a save passes both checks the model stays unchanged, which lets
 * HasChanges compare the fields with the row and reject restore them. Buttons, Escape and close
 * box end in done, where ResultSave is checked and ResultCancel goes straight through. Writing the
 * row to the database is left to the caller.
 */
#include "SArt.h"

#include "Accelerators.h"
#include "KeepEdit.h"
#include "Lang.h"
#include "Prompt.h"
#include "Errors.h"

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
    // A size in pixels keeps the texts in step with the field positions below, which are pixels
    // too.
    font.setPixelSize(11);
    setFont(font);
    // The time fields take a band of 56 pixels above the buttons; the fields above keep their places.
    constexpr int TimesBand = 56;
    // The height is 173 + 56 = 229. The buttons start at 128 + 56 = 184 and, being 25 high, end at
    // 209.
    setFixedSize(352, 173 + TimesBand);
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
    lblStart = new QLabel(u"Beginn:"_s, this);
    lblStart->setObjectName(u"lblStart"_s);
    lblStart->setGeometry(16, 112, 80, 16);
    edStart = new QLineEdit(this);
    edStart->setObjectName(u"edStart"_s);
    edStart->setGeometry(96, 108, 50, 21);
    edStart->setMaxLength(5);
    edStart->setPlaceholderText(u"hh:mm"_s);
    lblStart->setBuddy(edStart);
    lblEnd = new QLabel(u"Ende:"_s, this);
    lblEnd->setObjectName(u"lblEnd"_s);
    lblEnd->setGeometry(164, 112, 60, 16);
    edEnd = new QLineEdit(this);
    edEnd->setObjectName(u"edEnd"_s);
    edEnd->setGeometry(224, 108, 50, 21);
    edEnd->setMaxLength(5);
    edEnd->setPlaceholderText(u"hh:mm"_s);
    lblEnd->setBuddy(edEnd);
    lblBreak = new QLabel(u"Pause (Min.):"_s, this);
    lblBreak->setObjectName(u"lblBreak"_s);
    lblBreak->setGeometry(16, 140, 80, 16);
    edBreak = new QLineEdit(this);
    edBreak->setObjectName(u"edBreak"_s);
    edBreak->setGeometry(96, 136, 50, 21);
    edBreak->setMaxLength(4);
    lblBreak->setBuddy(edBreak);

    btnSave->setGeometry(96, 128 + TimesBand, 113, 25);
    // Enter in a field presses Speichern. Cancel has autoDefault switched off so that it does not
    // take over as default button when it gets the focus.
    btnSave->setDefault(true);
    btnCancel = new QPushButton(u"Abbrechen"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setGeometry(220, 128 + TimesBand, 113, 25);
    btnCancel->setAutoDefault(false);

    setTabOrder(dbeName, dbeKz);
    setTabOrder(dbeKz, edStart);
    setTabOrder(edStart, edEnd);
    setTabOrder(edEnd, edBreak);
    setTabOrder(edBreak, btnSave);
    setTabOrder(btnSave, btnCancel);
    // The free box comes last in the tab order, after the buttons, although it stands above the
    // time fields.
    setTabOrder(btnCancel, dbcFrei);

    // The accessible names below are taken from the labels, so the texts must be loaded first.
    LoadWindowTexts(this, u"FrmSArt"_s, languageFile);
    dbeName->setAccessibleName(WithoutAccelerator(Label1->text()));
    dbeKz->setAccessibleName(WithoutAccelerator(Label2->text()));
    edStart->setAccessibleName(WithoutAccelerator(lblStart->text()).remove(u':'));
    edEnd->setAccessibleName(WithoutAccelerator(lblEnd->text()).remove(u':'));
    edBreak->setAccessibleName(WithoutAccelerator(lblBreak->text()).remove(u':'));

    m_mapper->setModel(model);
    // With manual submit the mapper writes nothing while the user types; only submit() in done
    // does. Cancel and HasChanges depend on this.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    m_mapper->addMapping(dbeName, model->fieldIndex(u"Sa_name"_s));
    m_mapper->addMapping(dbeKz, model->fieldIndex(u"Sa_kz"_s));
    m_mapper->addMapping(dbcFrei, model->fieldIndex(u"Sa_frei"_s));
    // Setting the row is what fills the mapped fields, so the mappings have to exist by then.
    m_mapper->setCurrentIndex(row);
    ShowTimes();
    // The mapper's delegate watches the fields and swallows Escape; a filter installed after it
    // sees the key first.
    for (QWidget *field : {static_cast<QWidget *>(dbeName), static_cast<QWidget *>(dbeKz),
                           static_cast<QWidget *>(dbcFrei), static_cast<QWidget *>(edStart),
                           static_cast<QWidget *>(edEnd), static_cast<QWidget *>(edBreak)})
        field->installEventFilter(this);

    // ResultSave has the value of QDialog::Accepted, but ResultCancel is 2 and not
    // QDialog::Rejected. Callers should compare with the constants of this class.
    connect(btnSave, &QPushButton::clicked, this, [this] { done(ResultSave); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
}

// The name is checked first, so with both wrong the message is about the name. A code " " passes
// when storedCode is " " as well, and is refused when storedCode is "F" or empty.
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

// The checks run from single fields to their combination, and the first failure decides both
// message and field. The result goes to times only when every check has passed, so a refused entry
// leaves the caller's variable alone; times may be null when just the verdict is wanted.
TFrmSArt::TimesCheck TFrmSArt::CheckTimes(const QString &start, const QString &end, const QString &breakMinutes,
                                          bool german, ShiftTimes *times)
{
    ShiftTimes typed;
    // Tells the handler below which text was being parsed when ParseClock threw: 0 for the start,
    // 1 for the end. An empty text is not parsed and leaves its time unset.
    int field = 0;
    try {
        if (!start.trimmed().isEmpty())
            typed.Start = ParseClock(start);
        field = 1;
        if (!end.trimmed().isEmpty())
            typed.End = ParseClock(end);
    } catch (const TlError &) {
        return {german ? u"\"%1\" ist keine Uhrzeit zwischen 00:00 und 23:59 (HH:MM)."_s.arg((field == 0 ? start : end).trimmed())
                       : u"\"%1\" is not a time between 00:00 and 23:59 (HH:MM)."_s.arg((field == 0 ? start : end).trimmed()),
                field};
    }
    // From here on there are both times or neither. The focus goes to the missing one: with a
    // start but no end the field is 1.
    if (typed.Start.has_value() != typed.End.has_value())
        return {german ? u"Eine Schicht braucht Beginn und Ende, oder keines von beiden."_s
                       : u"A shift needs both a start and an end time, or neither."_s,
                typed.Start ? 1 : 0};
    // Starts as true because an empty break is taken as 0 without calling toInt. "30,5" fails the
    // conversion; "-5" converts, so the sign needs its own test.
    bool ok = true;
    typed.Break = breakMinutes.trimmed().isEmpty() ? 0 : breakMinutes.trimmed().toInt(&ok);
    if (!ok || typed.Break < 0)
        return {german ? u"Die Pause ist eine ganze Zahl von Minuten."_s : u"The break is a whole number of minutes."_s, 2};
    // The break itself may be fine here; what is missing is the start, so field 0 is returned.
    if (typed.Break > 0 && !typed.HasTimes())
        return {german ? u"Eine Pause braucht Beginn und Ende der Schicht."_s
                       : u"A break needs the shift's start and end times."_s,
                0};
    // A break as long as the shift is refused too: for a shift of 480 minutes, 480 fails and 479
    // passes.
    if (typed.HasTimes() && typed.Break >= ClockLength(typed))
        return {german ? u"Die Pause ist nicht kürzer als die Schicht (%1 Minuten)."_s.arg(ClockLength(typed))
                       : u"The break is not shorter than the shift (%1 minutes)."_s.arg(ClockLength(typed)),
                2};
    if (times)
        *times = typed;
    return {};
}

// The stored minutes as HH:MM; "" for NULL or a file without the fields.
QString TFrmSArt::StoredTimeText(const QString &field) const
{
    // fieldIndex gives -1 for a column the table lacks; that case is treated like NULL.
    const int column = m_model->fieldIndex(field);
    const QVariant value = column < 0 ? QVariant() : m_model->data(m_model->index(m_row, column));
    if (value.isNull() || !value.isValid())
        return {};
    // A break of 0 shows as an empty field, matching done, which stores an empty or zero break as
    // NULL.
    if (field == u"Sa_break"_s)
        return value.toInt() > 0 ? QString::number(value.toInt()) : QString();
    // Only 0 to 1439 are minutes of a day. 360 is shown as a clock time, 1440 as an empty field.
    return value.toInt() >= 0 && value.toInt() < 24 * 60 ? ClockText(value.toInt()) : QString();
}

// Fills the time fields from the row, as the mapper does for the others. It serves the constructor
// and also reject, where it discards what was typed.
void TFrmSArt::ShowTimes()
{
    edStart->setText(StoredTimeText(u"Sa_start"_s));
    edEnd->setText(StoredTimeText(u"Sa_end"_s));
    edBreak->setText(StoredTimeText(u"Sa_break"_s));
    // A file older than the times, opened read-only, has nowhere to keep them.
    const bool stored = m_model->fieldIndex(u"Sa_start"_s) >= 0;
    for (QWidget *widget : {static_cast<QWidget *>(edStart), static_cast<QWidget *>(edEnd), static_cast<QWidget *>(edBreak)})
        widget->setEnabled(stored);
}

// "Speichern" closes only with a name, a one-character code and times that can be kept; the
// values go into the row, which the caller then posts.
void TFrmSArt::done(int result)
{
    if (result == ResultSave) {
        ShiftTimes times;
        // Both checks come before any write, so a refused save leaves the row untouched. The times
        // are checked first and their message appears before one about name or code.
        const TimesCheck check = CheckTimes(edStart->text(), edEnd->text(), edBreak->text(), m_german, &times);
        if (!check.Problem.isEmpty()) {
            Prompt::message(this, windowTitle(), check.Problem, QMessageBox::Warning, QMessageBox::Ok);
            activateWindow();
            // The order must match TimesCheck::Field: 0 start, 1 end, 2 break.
            QLineEdit *fields[] = {edStart, edEnd, edBreak};
            fields[check.Field]->setFocus();
            return;
        }
        // Read before submit(), which puts the typed code into the row. Afterwards a new blank
        // would look like the code the kind already had.
        const QString stored = m_model->data(m_model->index(m_row, m_model->fieldIndex(u"Sa_kz"_s))).toString();
        const QString problem = CheckEntry(dbeName->text(), dbeKz->text(), m_german, stored);
        if (!problem.isEmpty()) {
            Prompt::message(this, windowTitle(), problem, QMessageBox::Warning, QMessageBox::Ok);
            activateWindow(); // back to the entry, also where no window manager hands focus back
            (dbeName->text().trimmed().isEmpty() ? dbeName : dbeKz)->setFocus();
            return;
        }
        // Moves name, code and free flag from the fields into the model's row. The time fields are
        // not mapped and follow separately.
        m_mapper->submit();
        if (m_model->fieldIndex(u"Sa_start"_s) >= 0) {
            // A null value of type int marks an empty field as NULL. A plain 0 would be read back
            // as midnight.
            const QVariant none{QMetaType(QMetaType::Int)};
            const auto put = [this](const QString &field, const QVariant &value) {
                m_model->setData(m_model->index(m_row, m_model->fieldIndex(field)), value);
            };
            put(u"Sa_start"_s, times.Start ? QVariant(*times.Start) : none);
            put(u"Sa_end"_s, times.End ? QVariant(*times.End) : none);
            put(u"Sa_break"_s, times.Break > 0 ? QVariant(times.Break) : none);
        }
    }
    // Cancel arrives here directly, having written nothing to the model.
    QDialog::done(result);
}

// Times are compared as text, in the form ShowTimes gives them. Retyping a stored "06:00" as
// "6:00" therefore counts as a change although the minutes are equal. Where the time columns are
// missing, both sides are empty and no change is reported.
bool TFrmSArt::HasChanges() const
{
    const auto value = [this](const QString &field) {
        return m_model->data(m_model->index(m_row, m_model->fieldIndex(field)));
    };
    return dbeName->text() != value(u"Sa_name"_s).toString() || dbeKz->text() != value(u"Sa_kz"_s).toString()
        || dbcFrei->isChecked() != value(u"Sa_frei"_s).toBool() || edStart->text() != StoredTimeText(u"Sa_start"_s)
        || edEnd->text() != StoredTimeText(u"Sa_end"_s) || edBreak->text() != StoredTimeText(u"Sa_break"_s);
}

// Escape: a change is taken back first; with none the dialog closes as Cancel.
void TFrmSArt::reject()
{
    if (HasChanges()) {
        // The mapper refills only the fields mapped to it, so the times need ShowTimes as well.
        m_mapper->revert();
        ShowTimes();
        return;
    }
    done(ResultCancel);
}

bool TFrmSArt::eventFilter(QObject *watched, QEvent *event)
{
    // Only a plain Escape is caught; with Shift or another modifier the key goes on as usual.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        reject();
        // Returning true ends the handling of the key, so the mapper's delegate does not get it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The close box with a change asks first: Yes saves (a refused entry keeps the dialog open),
// No closes as Cancel, Cancel stays.
void TFrmSArt::closeEvent(QCloseEvent *event)
{
    // A dialog that is already hidden has had its result decided, so no question is asked.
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
        // Still visible means the user chose to stay or done refused the entry; the close is then
        // called off. After a successful done the dialog is hidden and the event stays accepted.
        if (isVisible())
            event->ignore();
        return;
    }
    // With nothing to save, the close box gives the caller the same result as the Cancel button.
    done(ResultCancel);
    event->accept();
}
