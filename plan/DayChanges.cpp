#include "DayChanges.h"

#include "DateKeys.h"
#include "Errors.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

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

QString CsvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

} // namespace

void CheckDateRange(const DateRange &range)
{
    for (const QDate &date : {range.From, range.To})
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            throw TlError(u"ChangeYears"_s, u"A change needs dates from the years 1 to 9999."_s, {});
    if (range.To < range.From)
        throw TlError(u"RangeEndsBeforeStart"_s, u"The range %1..%2 ends before it starts."_s, {Iso(range.From), Iso(range.To)});
    if (range.To >= range.From.addYears(1))
        throw TlError(u"RangeLongerThanYear"_s,
                      u"The range %1..%2 is longer than a year: enter it in parts of a year at most."_s,
                      {Iso(range.From), Iso(range.To)});
}

DateRange ParseDateRange(const QString &text)
{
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
    if (note.size() > NoteLength)
        throw TlError(u"NoteTooLong"_s, u"The note has %1 characters: a note holds at most %2."_s,
                      {QString::number(note.size()), QString::number(NoteLength)});
}

int KindByCode(const QList<ShiftKindRow> &kinds, const QString &code)
{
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

QList<DayChangeRow> ChangeRows(const DateRange &range, int crew, std::optional<int> saNo, int crNo,
                               const QString &note)
{
    CheckDateRange(range);
    CheckNote(note);
    QList<DayChangeRow> rows;
    for (QDate date = range.From; date <= range.To; date = date.addDays(1))
        rows.append({DayKeyOf(date), crew, saNo, crNo, note});
    return rows;
}

QString ChangesCsv(const QList<DayChangeRow> &changes, const QList<ShiftKindRow> &kinds,
                   const QList<ChangeReasonRow> &reasons)
{
    QString csv = u"date,crew,kind,reason,note\r\n"_s;
    for (const DayChangeRow &change : changes) {
        QString code;
        for (const ShiftKindRow &kind : kinds)
            if (change.Sa_no && kind.Sa_no == *change.Sa_no)
                code = kind.Sa_kz;
        QString reason;
        for (const ChangeReasonRow &row : reasons)
            if (row.Cr_no == change.Cr_no)
                reason = row.Name_e;
        const QString date = change.DateKey.left(4) + u'-' + change.DateKey.mid(4, 2) + u'-' + change.DateKey.mid(6, 2);
        csv += QStringList{date, QString::number(change.Crew), CsvField(code), CsvField(reason), CsvField(change.Note)}.join(u',')
               + u"\r\n"_s;
    }
    return csv;
}
