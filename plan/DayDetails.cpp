/*
 * Composes the description of one day as lines joined by line breaks: the date, its events, its
 * periods, then one line per crew. A crew's line grows from left to right, from planned kind to
 * actual kind with reason, clock times and note.
 */
#include "DayDetails.h"

using namespace Qt::Literals::StringLiterals;

QString DayDetailsText(const YearDay &day, const QStringList &kindNames, const QLocale &locale,
                       const DayDetailLabels &labels)
{
    QStringList lines{locale.toString(day.Date, QLocale::LongFormat)};
    lines << day.Events();
    for (const QString &period : day.Periods)
        lines << labels.Period + u": "_s + period;
    for (qsizetype crew = 0; crew < day.Crews.size(); ++crew) {
        const CrewDay &shift = day.Crews.at(crew);
        // A negative entry or one beyond kindNames gives an empty name; the shift's code then
        // stands in, and "-" if that is blank.
        QString kind = shift.Entry >= 0 ? kindNames.value(shift.Entry) : QString();
        if (kind.isEmpty())
            kind = shift.Code.trimmed().isEmpty() ? u"-"_s : shift.Code;
        QString line = u"%1 %2: %3"_s.arg(labels.Crew).arg(crew + 1).arg(kind);
        if (shift.Changed) {
            // An absence wins over any kind named. Otherwise the name is used, then the code, then
            // "?".
            QString actual = shift.Absent || shift.ChangedKind == 0 ? u"-"_s : shift.ChangedName;
            if (actual.isEmpty())
                actual = shift.Actual.isEmpty() ? u"?"_s : shift.Actual;
            line += u" \u2192 %1 (%2)"_s.arg(actual, shift.ReasonName);
        }
        if (shift.Times.HasTimes())
            line += u", "_s + ClockText(*shift.Times.Start) + u"\u2013"_s + ClockText(*shift.Times.End);
        if (shift.Changed && !shift.Note.isEmpty())
            line += u": "_s + shift.Note;
        lines << line;
    }
    return lines.join(u'\n');
}
