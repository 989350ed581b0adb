/*
 * Edits how a crew departs from the shift plan, over a range of days or as a one-day swap with
 * another crew. The constructor fills the fields from a stored change and only then connects most
 * of the signals; from there on FillReasons and ShowFreeNote keep the reason list and the hint in
 * step with the other fields. Store and Remove check the input, work out which stored rows give
 * way and write through Recorded. That keeps the rows from before and after the write in m_done.
 */
#include "DayChange.h"

#include "DateField.h"
#include "DateKeys.h"
#include "DropDownLabel.h"
#include "Errors.h"
#include "Guard.h"
#include "Lang.h"
#include "OwnReasons.h"
#include "Prompt.h"
#include "StoredChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The extra arguments go before the parent, as TDateField's constructor wants its locale first;
// with none given the control is built from the parent alone.
template <typename Control, typename... Made>
Control *Placed(QWidget *parent, const QString &name, int x, int y, int w, int h, const Made &...made)
{
    auto *control = new Control(made..., parent);
    control->setObjectName(name);
    control->setGeometry(x, y, w, h);
    return control;
}

// The buddy has to exist already, so each control is made before its label. The label sits 2
// pixels lower than the control's row: y 36 puts it at 38.
QLabel *LabelFor(QWidget *parent, const QString &name, const QString &text, QWidget *buddy, int y)
{
    auto *label = Placed<QLabel>(parent, name, 8, y + 2, 96, 20);
    label->setText(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// The crew count is brought into 1 to 8, so the crew lists have at least one entry. FillReasons
// and ShowFreeNote can do without plannedYear; a swap takes its kinds from it.
TFrmDayChange::TFrmDayChange(QWidget *owner, TMdlData &data, int crews, const QDate &day, int crew,
                             std::function<YearDays(int)> plannedYear, bool german, const QString &languageFile,
                             const QLocale &locale)
    : QDialog(owner), m_data(data), m_crews(qBound(1, crews, 8)), m_plannedYear(std::move(plannedYear)),
      m_kinds(ShiftKindRows(data)), m_reasons(ChangeReasons(data)), m_german(german), m_languageFile(languageFile)
{
    setObjectName(u"FrmDayChange"_s);
    setWindowTitle(u"Tag ändern"_s);
    setFixedSize(360, 262);

    cbCrew = Placed<QComboBox>(this, u"cbCrew"_s, 108, 8, 120, 22);
    for (int c = 1; c <= m_crews; ++c)
        cbCrew->addItem(QString::number(c), c);
    // Crews count from 1 and list entries from 0. A crew outside the list goes to the nearer end:
    // with 5 crews, crew 7 selects index 4 and crew 0 selects index 0.
    cbCrew->setCurrentIndex(qBound(0, crew - 1, m_crews - 1));
    lbCrew = LabelFor(this, u"lbCrew"_s, u"Schicht:"_s, cbCrew, 8);

    dtFrom = Placed<TDateField>(this, u"dtFrom"_s, 108, 36, 120, 22, locale);
    dtTo = Placed<TDateField>(this, u"dtTo"_s, 108, 64, 120, 22, locale);
    for (TDateField *edit : {dtFrom, dtTo})
        edit->setDate(day);
    lbFrom = LabelFor(this, u"lbFrom"_s, u"Von:"_s, dtFrom, 36);
    lbTo = LabelFor(this, u"lbTo"_s, u"Bis:"_s, dtTo, 64);

    cbKind = Placed<QComboBox>(this, u"cbKind"_s, 108, 92, 244, 22);
    // The data 0 means no shift; FillReasons and Store turn it into an empty optional.
    cbKind->addItem(u"keine Schicht"_s, 0);
    for (const ShiftKindRow &kind : m_kinds)
        cbKind->addItem(u"%1  %2"_s.arg(kind.Sa_kz, kind.Sa_name), kind.Sa_no);
    lbKind = LabelFor(this, u"lbKind"_s, u"Statt dessen:"_s, cbKind, 92);

    cbReason = Placed<QComboBox>(this, u"cbReason"_s, 108, 120, 204, 22);
    lbReason = LabelFor(this, u"lbReason"_s, u"Grund:"_s, cbReason, 120);
    btnReasons = Placed<QPushButton>(this, u"btnReasons"_s, 316, 120, 36, 22);
    btnReasons->setText(u"\u2026"_s);

    edNote = Placed<QLineEdit>(this, u"edNote"_s, 108, 148, 244, 22);
    edNote->setMaxLength(NoteLength);
    lbNote = LabelFor(this, u"lbNote"_s, u"Notiz:"_s, edNote, 148);

    chkSwap = Placed<QCheckBox>(this, u"chkSwap"_s, 8, 180, 200, 22);
    chkSwap->setText(u"Tausch mit Schicht:"_s);
    cbSwapCrew = Placed<QComboBox>(this, u"cbSwapCrew"_s, 228, 180, 60, 22);
    for (int c = 1; c <= m_crews; ++c)
        cbSwapCrew->addItem(QString::number(c), c);
    cbSwapCrew->setEnabled(false);
    // Connected before the stored change is loaded, so that ticking the box for a stored swap also
    // enables the crew list.
    connect(chkSwap, &QCheckBox::toggled, cbSwapCrew, &QWidget::setEnabled);

    lbFreeNote = Placed<QLabel>(this, u"lbFreeNote"_s, 8, 204, 344, 20);

    // The day's stored change, if there is one, fills the fields.
    FillReasons();
    // This lookup is made once, for the day and crew the dialog was opened with; choosing another
    // day or crew later loads no other stored change.
    if (const std::optional<DayChangeRow> stored = ChangeOf(data, DayKeyOf(day), Crew())) {
        // A kind that is no longer listed gives -1 and falls back to entry 0, no shift.
        cbKind->setCurrentIndex(qMax(0, cbKind->findData(stored->Sa_no.value_or(0))));
        chkSwap->setChecked(stored->Cr_no == Reason::Swap);
        // A stored swap shows the crew on its other side.
        for (const DayChangeRow &side : ChangesReplaced({*stored}, ChangesIn(data, {day, day}, {1, 2, 3, 4, 5, 6, 7, 8})))
            if (side.Crew != stored->Crew && cbSwapCrew->findData(side.Crew) >= 0)
                cbSwapCrew->setCurrentIndex(cbSwapCrew->findData(side.Crew));
        // The kind and swap signals are not connected yet, so the list is rebuilt by hand;
        // otherwise the stored reason might not be in it. The default picked here is overwritten
        // by the next line.
        FillReasons();
        cbReason->setCurrentIndex(qMax(0, cbReason->findData(stored->Cr_no)));
        edNote->setText(stored->Note);
    }
    // The reasons follow the kind; choosing the swap's reason is choosing the swap.
    connect(cbKind, &QComboBox::currentIndexChanged, this, [this] { FillReasons(); });
    connect(chkSwap, &QCheckBox::toggled, this, [this] { FillReasons(); });
    // activated comes only from the user's choice, so an index set by FillReasons cannot tick the
    // swap. Ticking it here runs FillReasons again through toggled.
    connect(cbReason, &QComboBox::activated, this, [this] {
        if (cbReason->currentData().toInt() == Reason::Swap && !chkSwap->isChecked())
            chkSwap->setChecked(true);
        ShowFreeNote();
    });
    for (TDateField *edit : {dtFrom, dtTo})
        connect(edit, &TDateField::dateChanged, this, [this] { ShowFreeNote(); });
    // Whether the crew is planned to work decides the default reason, so another crew needs a new
    // look at the list.
    connect(cbCrew, &QComboBox::currentIndexChanged, this, [this] { FillReasons(); });
    connect(btnReasons, &QPushButton::clicked, this, [this] {
        Guarded(this, [&] {
            TFrmOwnReasons own(this, m_data, m_german, m_languageFile);
            Prompt::exec(own);
            // Read again whatever the result of the dialog. The chosen reason is noted before the
            // refill and selected again if it is still offered.
            m_reasons = ChangeReasons(m_data);
            const int chosen = cbReason->currentData().toInt();
            FillReasons();
            if (cbReason->findData(chosen) >= 0)
                cbReason->setCurrentIndex(cbReason->findData(chosen));
        });
    });

    btnOK = Placed<QPushButton>(this, u"btnOK"_s, 116, 228, 75, 25);
    btnOK->setText(u"OK"_s);
    btnOK->setDefault(true);
    btnRemove = Placed<QPushButton>(this, u"btnRemove"_s, 8, 228, 100, 25);
    btnRemove->setText(u"Änderung entfernen"_s);
    btnCancel = Placed<QPushButton>(this, u"btnCancel"_s, 277, 228, 75, 25);
    btnCancel->setText(u"Abbrechen"_s);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        bool stored = false;
        // Two conditions, because Store also returns false without an error when the user declines
        // the replacement; the dialog then stays open with its input.
        if (Guarded(this, [&] { stored = Store(); }) && stored)
            accept();
    });
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        if (Guarded(this, [&] { Remove(); }))
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!languageFile.isEmpty()) {
        LoadWindowTexts(this, u"FrmDayChange"_s, languageFile);
        // The list entry gets its text separately from the window's texts; its data stays 0.
        cbKind->setItemText(0, ReadLangText(languageFile, u"FrmDayChange"_s, u"NoShift"_s));
    }
    btnReasons->setAccessibleName(Text(u"OwnReasons"_s, u"Eigene Gründe"_s));
    btnReasons->setToolTip(btnReasons->accessibleName());
    // The check box beside it says what the crew list is for; a screen reader hears it as its label.
    LabelDropDown(cbSwapCrew, chkSwap->text().remove(u':').remove(u'&').trimmed());
}

// Falls back to the given German text when there is no language file or the text read from it is
// empty.
QString TFrmDayChange::Text(const QString &key, const QString &german) const
{
    const QString text = m_languageFile.isEmpty() ? QString() : ReadLangText(m_languageFile, u"FrmDayChange"_s, key);
    return text.isEmpty() ? german : text;
}

// Rebuilds the reasons for either worked or unworked days and selects one. The previous reason
// stays if it still fits; otherwise a worked day gets a default taken from the plan, and an
// unworked one the first entry.
void TFrmDayChange::FillReasons()
{
    const bool swap = chkSwap->isChecked();
    const std::optional<int> kind = cbKind->currentData().toInt() ? std::optional<int>(cbKind->currentData().toInt()) : std::nullopt;
    const bool worked = swap || IsWorkedKind(m_kinds, kind);
    cbKind->setEnabled(!swap); // a swap's kinds come from the plan
    // Has to be read before clear() empties the list.
    const int before = cbReason->currentData().toInt();
    const QSignalBlocker quiet(cbReason);
    cbReason->clear();
    for (const ChangeReasonRow &reason : ReasonsFor(m_reasons, worked))
        cbReason->addItem(m_german ? reason.Name : reason.Name_e, reason.Cr_no);
    int wanted = before;
    if (worked) {
        // As fits: the swap's own reason; a shift on a day the crew has off is an extra shift.
        bool plannedFree = true;
        if (m_plannedYear) {
            const YearDays year = m_plannedYear(dtFrom->date().year());
            // Days are indexed from 0, so 1 February, day 32, is index 31. An invalid date gives
            // -1 and fails the test below, which leaves the day counted as free. Only the first
            // day of the range is looked at.
            const int index = dtFrom->date().dayOfYear() - 1;
            if (index >= 0 && index < year.Days.size() && Crew() >= 1 && Crew() <= year.Days.at(index).Crews.size())
                plannedFree = !year.Days.at(index).Crews.at(Crew() - 1).PlannedWorking;
        }
        // The swap's reason is tied to the tick: without it that reason is dropped even if the
        // list still offers it.
        if (swap)
            wanted = Reason::Swap;
        else if (cbReason->findData(before) < 0 || before == Reason::Swap)
            wanted = plannedFree ? Reason::ExtraShift : Reason::Other;
    }
    // An unlisted reason selects the first entry. An empty list keeps the index at -1, which Store
    // refuses.
    cbReason->setCurrentIndex(qMax(0, cbReason->findData(wanted)));
    ShowFreeNote();
}

// For a reason that means absence, tells on how many days of the range the crew is off by plan
// anyway.
void TFrmDayChange::ShowFreeNote()
{
    // Cleared first, so that each early return leaves no outdated hint.
    lbFreeNote->clear();
    if (!m_plannedYear || chkSwap->isChecked() || cbReason->currentIndex() < 0)
        return;
    const int reason = cbReason->currentData().toInt();
    bool absent = false;
    for (const ChangeReasonRow &row : m_reasons)
        if (row.Cr_no == reason)
            absent = row.Absent;
    const DateRange range{dtFrom->date(), dtTo->date()};
    // The range has to be shorter than a year: from 1 March 2026 it may run to 28 February 2027.
    // The loop below thus asks for two planned years at most.
    if (!absent || range.To < range.From || range.To >= range.From.addYears(1))
        return;
    int free = 0;
    for (int year = range.From.year(); year <= range.To.year(); ++year)
        free += int(PlannedFreeDays(m_plannedYear(year), Crew(), range).size());
    // Both ends count: 28 December to 3 January is 7 days, with the free ones summed over two
    // calls of m_plannedYear.
    const int days = int(range.From.daysTo(range.To)) + 1;
    if (free > 0)
        lbFreeNote->setText(Text(u"FreeAnyway"_s, u"%1 von %2 Tagen hat Schicht %3 ohnehin frei."_s)
                                .arg(free).arg(days).arg(Crew()));
}

int TFrmDayChange::Crew() const
{
    return cbCrew->currentData().toInt();
}

// Store and Remove take their range from here, after the check. ShowFreeNote reads the fields
// itself, since it also runs while the dates do not fit together yet.
DateRange TFrmDayChange::Range() const
{
    DateRange range{dtFrom->date(), dtTo->date()};
    CheckDateRange(range);
    return range;
}

// Checks first, then works out the new and the replaced rows, asks if needed and writes last. Bad
// input throws; false means the user declined, and in both cases nothing has been written.
bool TFrmDayChange::Store()
{
    const int crew = Crew();
    CheckCrew(crew, m_crews);
    const QString note = edNote->text();
    CheckNote(note);
    QList<DayChangeRow> rows;
    DateRange range;
    // A swap concerns the From day alone; the To date and the kind and reason lists are not read.
    if (chkSwap->isChecked()) {
        // Both crews on the From day, each with the other's planned kind, in one transaction.
        const int other = cbSwapCrew->currentData().toInt();
        CheckCrew(other, m_crews);
        if (other == crew)
            throw TlError(u"SwapWithItself"_s, u"A crew cannot swap with itself: choose another crew."_s, {});
        const QDate day = dtFrom->date();
        CheckDateRange({day, day});
        const YearDays year = m_plannedYear(day.year());
        // A reference into the local year, which has to live as long as it is used. 1 January is
        // index 0.
        const YearDay &planned = year.Days.at(day.dayOfYear() - 1);
        // Finds the kind whose Sa_kz equals the crew's planned code. An empty or unknown code
        // gives no kind, which stands for a day off.
        const auto kindOf = [&](int c) -> std::optional<int> {
            const QString code = planned.Crews.value(c - 1).Code;
            for (const ShiftKindRow &kind : m_kinds)
                if (!code.isEmpty() && kind.Sa_kz == code)
                    return kind.Sa_no;
            return std::nullopt;
        };
        rows = SwapRows(day, crew, kindOf(crew), other, kindOf(other), note);
        range = {day, day};
    } else {
        if (cbReason->currentIndex() < 0)
            throw TlError(u"ChooseReason"_s, u"Choose a reason for the change."_s, {});
        const int kind = cbKind->currentData().toInt();
        range = Range();
        const std::optional<int> saNo = kind ? std::optional<int>(kind) : std::nullopt;
        CheckReasonFits(m_reasons, m_kinds, saNo, cbReason->currentData().toInt());
        rows = ChangeRows(range, crew, saNo, cbReason->currentData().toInt(), note);
    }
    // All eight possible crews, not just m_crews, so that the other side of a stored swap is found
    // whatever its crew number.
    QList<int> everyCrew;
    for (int c = 1; c <= 8; ++c)
        everyCrew << c;
    const QList<DayChangeRow> replaced = ChangesReplaced(rows, ChangesIn(m_data, range, everyCrew));
    // The same kind and reason again (a note edited) replaces nothing worth a question.
    QList<DayChangeRow> asked;
    // The note is left out of the comparison. The other side of an old swap, whose crew gets no
    // new row, is asked about; rows left out of the question are still replaced.
    for (const DayChangeRow &old : replaced) {
        const bool same = std::any_of(rows.cbegin(), rows.cend(), [&](const DayChangeRow &row) {
            return row.DateKey == old.DateKey && row.Crew == old.Crew && row.Sa_no == old.Sa_no && row.Cr_no == old.Cr_no;
        });
        if (!same)
            asked << old;
    }
    if (!asked.isEmpty()) {
        const QString question = Text(u"ReplaceQuestion"_s, u"Diese Änderungen werden ersetzt:"_s) + u"\n\n"_s
                                 + ChangeLines(asked, m_kinds, m_reasons, m_german).join(u'\n') + u"\n\n"_s
                                 + Text(u"ReplaceConfirm"_s, u"Ersetzen?"_s);
        // Any answer but Yes, closing the message included, ends here before the write.
        if (Prompt::message(this, windowTitle(), question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return false;
    }
    // Crews of the replaced rows count too: a vacation for crew 1 over its swap with crew 3
    // changes both, so the record has to cover 1 and 3.
    QList<int> crews;
    for (const DayChangeRow &row : rows + replaced)
        if (!crews.contains(row.Crew))
            crews << row.Crew;
    std::sort(crews.begin(), crews.end());
    Recorded(range, crews, [&] { StoreReplacing(m_data, replaced, rows); });
    return true;
}

// Takes away the changes of the crew in the whole range, without asking. The rows made from
// ChangeRows only mark the days and the crew to look up; they are not stored.
void TFrmDayChange::Remove()
{
    const int crew = Crew();
    CheckCrew(crew, m_crews);
    const DateRange range = Range();
    QList<int> everyCrew;
    for (int c = 1; c <= 8; ++c)
        everyCrew << c;
    // A swap's other side goes with it.
    const QList<DayChangeRow> removed = ChangesReplaced(ChangeRows(range, crew, std::nullopt, 0, {}), ChangesIn(m_data, range, everyCrew));
    // The crew is listed even if nothing was found, so a step is recorded in that case too, with
    // the same rows before and after.
    QList<int> crews{crew};
    for (const DayChangeRow &row : removed)
        if (!crews.contains(row.Crew))
            crews << row.Crew;
    std::sort(crews.begin(), crews.end());
    Recorded(range, crews, [&] { StoreReplacing(m_data, removed, {}); });
}

// Reads the rows, writes and reads them again. The range and crews have to cover every row that
// write touches, or the step would miss changes. If write throws, m_done keeps the previous step.
void TFrmDayChange::Recorded(const DateRange &range, const QList<int> &crews, const std::function<void()> &write)
{
    // The rows from before have to be read ahead of write(), which may replace them.
    DayChangesStep step{range, crews, ChangesIn(m_data, range, crews), {}};
    write();
    step.After = ChangesIn(m_data, range, crews);
    m_done = step;
}
