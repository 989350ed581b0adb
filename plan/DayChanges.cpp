/*
 * Turns entered dates, codes and reason names into checked values, builds change rows from them,
 * works out which stored changes those rows displace, and writes changes as text lines or CSV.
 * ChangeRows and SwapRows build the rows, which can then go to ChangesReplaced together with the
 * stored ones. The two builders check dates and note length themselves but take crew numbers as
 * given, and ChangeRows does not test whether kind and reason match, so CheckCrew and
 * CheckReasonFits belong before them. Input that fails a check leaves as a TlError.
 */
#include "DayChanges.h"

#include "CsvText.h"
#include "DateKeys.h"
#include "Errors.h"

#include <QRegularExpression>
#include <algorithm>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// The pattern fixes the digit counts, so "2027-8-2" fails, and QDate turns a day that does not
// exist, such as 2027-02-30, into an invalid date. Both cases meet in the one error below.
QDate ParseDay(const QString &text)
{
    static const QRegularExpression form(u"^(\\d{4})-(\\d{2})-(\\d{2})$"_s);
    const QRegularExpressionMatch match = form.match(text);
    const QDate date = match.hasMatch()
                           ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
                           : QDate();
    if (!date.isValid() || date.year() < 1)
        throw TlError(u"NotADate"_s, u"'%1' is not a date from the years 1 to 9999: write it as yyyy-mm-dd, for example 2027-08-02."_s, {text});
    return date;
}

QString Iso(const QDate &date)
{
    const QString key = DayKeyOf(date);
    return key.left(4) + u'-' + key.mid(4, 2) + u'-' + key.mid(6, 2);
}

} // namespace

void CheckDateRange(const DateRange &range)
{
    // Comes first because the comparisons and the messages below need valid dates.
    for (const QDate &date : {range.From, range.To})
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            throw TlError(u"ChangeYears"_s, u"A change needs dates from the years 1 to 9999."_s, {});
    if (range.To < range.From)
        throw TlError(u"RangeEndsBeforeStart"_s, u"The range %1..%2 ends before it starts."_s, {Iso(range.From), Iso(range.To)});
    // The last day allowed is the one before the same date a year on: from 2027-03-01 the range
    // may run to 2028-02-29, and 2028-03-01 is refused.
    if (range.To >= range.From.addYears(1))
        throw TlError(u"RangeLongerThanYear"_s,
                      u"The range %1..%2 is longer than a year: enter it in parts of a year at most."_s,
                      {Iso(range.From), Iso(range.To)});
}

DateRange ParseDateRange(const QString &text)
{
    // A text without dots is a range of one day. Only the first ".." splits, so a second one stays
    // in the end part and makes ParseDay reject it.
    const qsizetype dots = text.indexOf(u".."_s);
    DateRange range;
    range.From = ParseDay(dots < 0 ? text : text.left(dots));
    range.To = dots < 0 ? range.From : ParseDay(text.mid(dots + 2));
    CheckDateRange(range);
    return range;
}

void CheckCrew(int crew, int shownCrews)
{
    if (crew < 1 || crew > shownCrews)
        throw TlError(u"NoSuchCrew"_s, u"There is no crew %1: the calendar shows crews 1 to %2."_s,
                      {QString::number(crew), QString::number(shownCrews)});
}

void CheckNote(const QString &note)
{
    // QString counts UTF-16 units, so a character outside the basic plane, such as an emoji, takes
    // at least two of the 100.
    if (note.size() > NoteLength)
        throw TlError(u"NoteTooLong"_s, u"The note has %1 characters: a note holds at most %2."_s,
                      {QString::number(note.size()), QString::number(NoteLength)});
}

int KindByCode(const QList<ShiftKindRow> &kinds, const QString &code)
{
    // An empty code matches no kind, even one stored without a code. The comparison respects case.
    for (const ShiftKindRow &kind : kinds)
        if (!code.isEmpty() && kind.Sa_kz == code)
            return kind.Sa_no;
    QStringList known;
    for (const ShiftKindRow &kind : kinds)
        known << kind.Sa_kz;
    throw TlError(u"NoSuchKindCode"_s, u"There is no shift kind with the code '%1'; the codes are: %2."_s,
                  {code, known.join(u' ')});
}

int ReasonByName(const QList<ChangeReasonRow> &reasons, const QString &text)
{
    const QString wanted = text.trimmed();
    // Each row is tried on name, English name, mark and number before the next, so the earliest
    // row wins when two share a text. The number is compared as text: "3" finds reason 3, "03"
    // does not.
    for (const ChangeReasonRow &reason : reasons) {
        if (wanted.compare(reason.Name, Qt::CaseInsensitive) == 0 || wanted.compare(reason.Name_e, Qt::CaseInsensitive) == 0
            || wanted.compare(reason.Mark, Qt::CaseInsensitive) == 0 || wanted == QString::number(reason.Cr_no))
            return reason.Cr_no;
    }
    QStringList known;
    for (const ChangeReasonRow &reason : reasons)
        known << reason.Name_e;
    throw TlError(u"NoSuchReason"_s, u"There is no reason '%1'; the reasons are: %2."_s, {text, known.join(u", "_s)});
}

bool IsWorkedKind(const QList<ShiftKindRow> &kinds, std::optional<int> saNo)
{
    if (!saNo)
        return false;
    for (const ShiftKindRow &kind : kinds)
        if (kind.Sa_no == *saNo)
            return !kind.Sa_frei;
    return false;
}

QList<ChangeReasonRow> ReasonsFor(const QList<ChangeReasonRow> &reasons, bool worked)
{
    QList<ChangeReasonRow> fitting;
    // The two flags are opposites: worked = true keeps the rows with Absent false, worked = false
    // those with Absent true.
    for (const ChangeReasonRow &reason : reasons)
        if (reason.Absent != worked)
            fitting << reason;
    return fitting;
}

void CheckReasonFits(const QList<ChangeReasonRow> &reasons, const QList<ShiftKindRow> &kinds,
                     std::optional<int> saNo, int crNo)
{
    const auto names = [&](bool worked) {
        QStringList known;
        for (const ChangeReasonRow &reason : ReasonsFor(reasons, worked))
            known << reason.Name_e;
        return known.join(u", "_s);
    };
    const ChangeReasonRow *reason = nullptr;
    for (const ChangeReasonRow &row : reasons)
        if (row.Cr_no == crNo)
            reason = &row;
    // Must precede the checks below, which read through the pointer.
    if (!reason)
        throw TlError(u"There is no reason number %1; the reasons are: %2, %3."_s.arg(crNo).arg(names(true), names(false)));
    if (crNo == Reason::Swap)
        throw TlError(u"A swap changes two crews on one day: give the crew swapped with (--swap-with N, or \"Swap with crew\" in the window)."_s);
    // A free kind counts as not worked, so an absence passes with it and a reason of a worked
    // change is refused, just as with no shift at all.
    const bool worked = IsWorkedKind(kinds, saNo);
    QString code;
    for (const ShiftKindRow &kind : kinds)
        if (saNo && kind.Sa_no == *saNo)
            code = kind.Sa_kz;
    if (reason->Absent && worked)
        throw TlError(u"'%1' is an absence: it goes with no shift, not with the shift kind '%2'. For a shift worked give "
                      u"one of: %3."_s.arg(reason->Name_e, code, names(true)));
    if (!reason->Absent && !worked)
        throw TlError(u"'%1' is a reason of a shift worked: give the kind worked (--kind CODE). For a day not worked give "
                      u"one of: %2."_s.arg(reason->Name_e, names(false)));
}

QList<DayChangeRow> SwapRows(const QDate &date, int crew, std::optional<int> crewPlanned, int other,
                             std::optional<int> otherPlanned, const QString &note)
{
    if (other == crew)
        throw TlError(u"A crew cannot swap with itself: choose another crew."_s);
    // A range of one day borrows the check on valid dates and years.
    CheckDateRange({date, date});
    CheckNote(note);
    // The planned kinds cross over: if crew 1 was planned for kind 2 and crew 3 for kind 5, the
    // row of crew 1 holds 5 and that of crew 3 holds 2. An empty plan crosses as well and gives
    // the other crew no shift.
    return {{DayKeyOf(date), crew, otherPlanned, Reason::Swap, note}, {DayKeyOf(date), other, crewPlanned, Reason::Swap, note}};
}

QList<DayChangeRow> ChangesReplaced(const QList<DayChangeRow> &rows, const QList<DayChangeRow> &stored)
{
    QList<DayChangeRow> replaced;
    // Day and crew identify a change; this test keeps one from being listed twice when it is
    // reached both directly and as a swap side.
    const auto has = [&replaced](const DayChangeRow &row) {
        return std::any_of(replaced.cbegin(), replaced.cend(),
                           [&](const DayChangeRow &r) { return r.DateKey == row.DateKey && r.Crew == row.Crew; });
    };
    for (const DayChangeRow &row : rows) {
        for (const DayChangeRow &old : stored) {
            if (old.DateKey != row.DateKey || old.Crew != row.Crew || has(old))
                continue;
            replaced << old;
            if (old.Cr_no != Reason::Swap)
                continue;
            // A swap row does not name its partner, so the swap rows of all other crews on that
            // day are taken. With crews 1 and 2 swapped, a new row for crew 1 alone also lists the
            // row of crew 2, which would otherwise remain as half a swap.
            for (const DayChangeRow &side : stored)
                if (side.DateKey == old.DateKey && side.Crew != old.Crew && side.Cr_no == Reason::Swap && !has(side))
                    replaced << side;
        }
    }
    // Swap sides were appended right behind their partners, out of order. Keys of the form
    // yyyymmdd sort by date as plain text.
    std::sort(replaced.begin(), replaced.end(), [](const DayChangeRow &a, const DayChangeRow &b) {
        return std::tie(a.DateKey, a.Crew) < std::tie(b.DateKey, b.Crew);
    });
    return replaced;
}

QStringList ChangeLines(const QList<DayChangeRow> &changes, const QList<ShiftKindRow> &kinds,
                        const QList<ChangeReasonRow> &reasons, bool german)
{
    QStringList lines;
    for (const DayChangeRow &change : changes) {
        // The number stands in when the reason is not in the list.
        QString reason = QString::number(change.Cr_no);
        for (const ChangeReasonRow &row : reasons)
            if (row.Cr_no == change.Cr_no)
                reason = german ? row.Name : row.Name_e;
        // The reason is filled in last, so a "%1" inside its name is not taken for a place.
        QString line = u"%1, %2 %3: %4"_s.arg(Iso(DateKeyToDate(change.DateKey)), german ? u"Schicht"_s : u"crew"_s)
                           .arg(change.Crew)
                           .arg(reason);
        for (const ShiftKindRow &kind : kinds)
            if (change.Sa_no && kind.Sa_no == *change.Sa_no)
                line += u", "_s + kind.Sa_kz;
        lines << line;
    }
    return lines;
}

QList<DayChangeRow> ChangeRows(const DateRange &range, int crew, std::optional<int> saNo, int crNo,
                               const QString &note)
{
    CheckDateRange(range);
    CheckNote(note);
    QList<DayChangeRow> rows;
    // Both ends count: 2027-08-02..2027-08-05 gives four rows. The range check above keeps the
    // list to 366 rows at most.
    for (QDate date = range.From; date <= range.To; date = date.addDays(1))
        rows.append({DayKeyOf(date), crew, saNo, crNo, note});
    return rows;
}

QString ChangesCsv(const QList<DayChangeRow> &changes, const QList<ShiftKindRow> &kinds,
                   const QList<ChangeReasonRow> &reasons)
{
    CsvText csv;
    // The titles must stay in the order of the fields written for each change below.
    for (const QString &title : {u"date"_s, u"crew"_s, u"kind"_s, u"reason"_s, u"note"_s})
        csv.Field(title);
    csv.EndRow();
    for (const DayChangeRow &change : changes) {
        QString code;
        for (const ShiftKindRow &kind : kinds)
            if (change.Sa_no && kind.Sa_no == *change.Sa_no)
                code = kind.Sa_kz;
        // Stays empty for a reason not in the list, where ChangeLines would show its number.
        QString reason;
        for (const ChangeReasonRow &row : reasons)
            if (row.Cr_no == change.Cr_no)
                reason = row.Name_e;
        const QString date = change.DateKey.left(4) + u'-' + change.DateKey.mid(4, 2) + u'-' + change.DateKey.mid(6, 2);
        for (const QString &field : {date, QString::number(change.Crew), code, reason, change.Note})
            csv.Field(field);
        csv.EndRow();
    }
    return csv.Text();
}
