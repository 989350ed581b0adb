#include "DayChange.h"

#include "DateField.h"
#include "DateKeys.h"
#include "DropDownLabel.h"
#include "Errors.h"
#include "Guard.h"
#include "Lang.h"
#include "StoredChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int SwapReason = 3; // the shipped reason "Tausch"/"Swap"

template <typename Control, typename... Made>
Control *Placed(QWidget *parent, const QString &name, int x, int y, int w, int h, const Made &...made)
{
    auto *control = new Control(made..., parent);
    control->setObjectName(name);
    control->setGeometry(x, y, w, h);
    return control;
}

QLabel *LabelFor(QWidget *parent, const QString &name, const QString &text, QWidget *buddy, int y)
{
    auto *label = Placed<QLabel>(parent, name, 8, y + 2, 96, 20);
    label->setText(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TFrmDayChange::TFrmDayChange(QWidget *owner, TMdlData &data, int crews, const QDate &day, int crew,
                             std::function<YearDays(int)> plannedYear, bool german, const QString &languageFile,
                             const QLocale &locale)
    : QDialog(owner), m_data(data), m_crews(qBound(1, crews, 8)), m_plannedYear(std::move(plannedYear)),
      m_kinds(ShiftKindRows(data)), m_reasons(ChangeReasons(data))
{
    setObjectName(u"FrmDayChange"_s);
    setWindowTitle(u"Tag ändern"_s);
    setFixedSize(360, 262);

    cbCrew = Placed<QComboBox>(this, u"cbCrew"_s, 108, 8, 120, 22);
    for (int c = 1; c <= m_crews; ++c)
        cbCrew->addItem(QString::number(c), c);
    cbCrew->setCurrentIndex(qBound(0, crew - 1, m_crews - 1));
    lbCrew = LabelFor(this, u"lbCrew"_s, u"Schicht:"_s, cbCrew, 8);

    dtFrom = Placed<TDateField>(this, u"dtFrom"_s, 108, 36, 120, 22, locale);
    dtTo = Placed<TDateField>(this, u"dtTo"_s, 108, 64, 120, 22, locale);
    for (TDateField *edit : {dtFrom, dtTo})
        edit->setDate(day);
    lbFrom = LabelFor(this, u"lbFrom"_s, u"Von:"_s, dtFrom, 36);
    lbTo = LabelFor(this, u"lbTo"_s, u"Bis:"_s, dtTo, 64);

    cbKind = Placed<QComboBox>(this, u"cbKind"_s, 108, 92, 244, 22);
    cbKind->addItem(u"keine Schicht"_s, 0);
    for (const ShiftKindRow &kind : m_kinds)
        cbKind->addItem(u"%1  %2"_s.arg(kind.Sa_kz, kind.Sa_name), kind.Sa_no);
    lbKind = LabelFor(this, u"lbKind"_s, u"Statt dessen:"_s, cbKind, 92);

    cbReason = Placed<QComboBox>(this, u"cbReason"_s, 108, 120, 244, 22);
    for (const ChangeReasonRow &reason : m_reasons)
        cbReason->addItem(german ? reason.Name : reason.Name_e, reason.Cr_no);
    lbReason = LabelFor(this, u"lbReason"_s, u"Grund:"_s, cbReason, 120);

    edNote = Placed<QLineEdit>(this, u"edNote"_s, 108, 148, 244, 22);
    edNote->setMaxLength(NoteLength);
    lbNote = LabelFor(this, u"lbNote"_s, u"Notiz:"_s, edNote, 148);

    chkSwap = Placed<QCheckBox>(this, u"chkSwap"_s, 8, 180, 200, 22);
    chkSwap->setText(u"Tausch mit Schicht:"_s);
    cbSwapCrew = Placed<QComboBox>(this, u"cbSwapCrew"_s, 228, 180, 60, 22);
    for (int c = 1; c <= m_crews; ++c)
        cbSwapCrew->addItem(QString::number(c), c);
    cbSwapCrew->setEnabled(false);
    connect(chkSwap, &QCheckBox::toggled, cbSwapCrew, &QWidget::setEnabled);

    // The day's stored change, if there is one, fills the fields.
    if (const std::optional<DayChangeRow> stored = ChangeOf(data, DayKeyOf(day), Crew())) {
        cbKind->setCurrentIndex(qMax(0, cbKind->findData(stored->Sa_no.value_or(0))));
        cbReason->setCurrentIndex(qMax(0, cbReason->findData(stored->Cr_no)));
        edNote->setText(stored->Note);
    }

    btnOK = Placed<QPushButton>(this, u"btnOK"_s, 116, 228, 75, 25);
    btnOK->setText(u"OK"_s);
    btnOK->setDefault(true);
    btnRemove = Placed<QPushButton>(this, u"btnRemove"_s, 8, 228, 100, 25);
    btnRemove->setText(u"Änderung entfernen"_s);
    btnCancel = Placed<QPushButton>(this, u"btnCancel"_s, 277, 228, 75, 25);
    btnCancel->setText(u"Abbrechen"_s);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Guarded(this, [&] { Store(); }))
            accept();
    });
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        if (Guarded(this, [&] { Remove(); }))
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!languageFile.isEmpty()) {
        LoadWindowTexts(this, u"FrmDayChange"_s, languageFile);
        cbKind->setItemText(0, ReadLangText(languageFile, u"FrmDayChange"_s, u"NoShift"_s));
    }
    // The check box beside it says what the crew list is for; a screen reader hears it as its label.
    LabelDropDown(cbSwapCrew, chkSwap->text().remove(u':').remove(u'&').trimmed());
}

int TFrmDayChange::Crew() const
{
    return cbCrew->currentData().toInt();
}

DateRange TFrmDayChange::Range() const
{
    DateRange range{dtFrom->date(), dtTo->date()};
    CheckDateRange(range);
    return range;
}

void TFrmDayChange::Store()
{
    const int crew = Crew();
    CheckCrew(crew, m_crews);
    const QString note = edNote->text();
    CheckNote(note);
    if (chkSwap->isChecked()) {
        // Both crews on the From day, each with the other's planned kind, in one transaction.
        const int other = cbSwapCrew->currentData().toInt();
        CheckCrew(other, m_crews);
        if (other == crew)
            throw TlError(u"A crew cannot swap with itself: choose another crew."_s);
        const QDate day = dtFrom->date();
        CheckDateRange({day, day});
        const YearDays year = m_plannedYear(day.year());
        const YearDay &planned = year.Days.at(day.dayOfYear() - 1);
        const auto kindOf = [&](int c) -> std::optional<int> {
            const QString code = planned.Crews.value(c - 1).Code;
            for (const ShiftKindRow &kind : m_kinds)
                if (!code.isEmpty() && kind.Sa_kz == code)
                    return kind.Sa_no;
            return std::nullopt;
        };
        Recorded({day, day}, {crew, other}, [&] {
            SetChanges(m_data, {{DayKeyOf(day), crew, kindOf(other), SwapReason, note},
                                {DayKeyOf(day), other, kindOf(crew), SwapReason, note}});
        });
        return;
    }
    if (cbReason->currentIndex() < 0)
        throw TlError(u"Choose a reason for the change."_s);
    const int kind = cbKind->currentData().toInt();
    const DateRange range = Range();
    Recorded(range, {crew}, [&] {
        SetChanges(m_data, ChangeRows(range, crew, kind ? std::optional<int>(kind) : std::nullopt,
                                      cbReason->currentData().toInt(), note));
    });
}

void TFrmDayChange::Remove()
{
    const int crew = Crew();
    CheckCrew(crew, m_crews);
    const DateRange range = Range();
    Recorded(range, {crew}, [&] { ClearChanges(m_data, range, crew); });
}

void TFrmDayChange::Recorded(const DateRange &range, const QList<int> &crews, const std::function<void()> &write)
{
    DayChangesStep step{range, crews, ChangesIn(m_data, range, crews), {}};
    write();
    step.After = ChangesIn(m_data, range, crews);
    m_done = step;
}
