#include "Statistics.h"

#include "Rows.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The column of each pattern entry in Kinds, filling Kinds on the way.
QList<int> KindColumns(const QList<SchichtRow> &rows, QList<StatKind> &kinds)
{
    QList<int> columns;
    for (const SchichtRow &row : rows) {
        const int saNo = row.Sa_kz.isEmpty() ? 0 : row.Sa_no;
        qsizetype column = -1;
        for (qsizetype k = 0; k < kinds.size(); ++k)
            if (kinds.at(k).Sa_no == saNo)
                column = k;
        if (column < 0) {
            kinds.append({saNo, row.Sa_kz, row.Ss_name});
            column = kinds.size() - 1;
        }
        columns << int(column);
    }
    return columns;
}

void CountDay(CrewFigures &figures, const YearDay &day, const CrewDay &shift, int kindColumn)
{
    if (kindColumn >= 0 && kindColumn < figures.PerKind.size())
        ++figures.PerKind[kindColumn];
    if (!shift.Working)
        return;
    ++figures.WorkingDays;
    const int dow = day.Date.dayOfWeek(); // 1 = Monday ... 7 = Sunday
    if (dow == 6)
        ++figures.Saturdays;
    if (dow == 7)
        ++figures.Sundays;
    if (day.WorkFree)
        ++figures.WorkFreeDays;
}

} // namespace

YearStatistics ComputeStatistics(const YearDays &days, const QList<SchichtRow> &patternRows)
{
    YearStatistics result;
    result.Year = days.Year;
    const QList<int> columns = KindColumns(patternRows, result.Kinds);
    for (int crew = 0; crew < days.Crews; ++crew) {
        std::array<CrewFigures, 13> periods;
        for (CrewFigures &figures : periods)
            figures.PerKind = QList<int>(result.Kinds.size(), 0);
        for (qsizetype i = 0; i < days.Days.size(); ++i) {
            const YearDay &day = days.Days.at(i);
            const CrewDay &shift = day.Crews.at(crew);
            const int column = columns.value(shift.Entry, -1);
            CountDay(periods[0], day, shift, column);
            CountDay(periods[day.Date.month()], day, shift, column);
            if (day.Date.dayOfWeek() == 6 && i + 1 < days.Days.size() && !shift.Working
                && !days.Days.at(i + 1).Crews.at(crew).Working) {
                ++periods[0].FreeWeekends;
                ++periods[day.Date.month()].FreeWeekends;
            }
        }
        result.Crews << periods;
    }
    return result;
}

namespace {

QString CsvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QStringList Numbers(const CrewFigures &f)
{
    QStringList fields{QString::number(f.WorkingDays)};
    for (int count : f.PerKind)
        fields << QString::number(count);
    fields << QString::number(f.Saturdays) << QString::number(f.Sundays) << QString::number(f.WorkFreeDays)
           << QString::number(f.FreeWeekends);
    return fields;
}

QString KindLabel(const StatKind &kind)
{
    return kind.Sa_no == 0 ? u"?"_s : kind.Name;
}

} // namespace

QString StatisticsCsv(const YearStatistics &statistics)
{
    QStringList header{u"crew"_s, u"month"_s, u"working_days"_s};
    for (const StatKind &kind : statistics.Kinds)
        header << CsvField(KindLabel(kind));
    header << u"saturdays"_s << u"sundays"_s << u"work_free_days"_s << u"free_weekends"_s;
    QString csv = header.join(u',') + u"\r\n"_s;
    for (qsizetype crew = 0; crew < statistics.Crews.size(); ++crew) {
        for (int period = 0; period <= 12; ++period) {
            QStringList fields{QString::number(crew + 1), period == 0 ? u"year"_s : QString::number(period)};
            fields << Numbers(statistics.Crews.at(crew)[period]);
            csv += fields.join(u',') + u"\r\n"_s;
        }
    }
    return csv;
}

QString StatisticsText(const YearStatistics &statistics, const QStringList &monthNames,
                       const QStringList &labels)
{
    QStringList header{labels.value(1)};
    header << labels.value(2);
    for (const StatKind &kind : statistics.Kinds)
        header << KindLabel(kind);
    header << labels.value(3) << labels.value(4) << labels.value(5) << labels.value(6);

    QString text;
    for (qsizetype crew = 0; crew < statistics.Crews.size(); ++crew) {
        QList<QStringList> rows{header};
        for (int period = 1; period <= 13; ++period) {
            const int index = period % 13; // the year last
            QStringList row{index == 0 ? labels.value(7) : monthNames.value(index - 1)};
            row << Numbers(statistics.Crews.at(crew)[index]);
            rows << row;
        }
        QList<qsizetype> widths(header.size(), 0);
        for (const QStringList &row : rows)
            for (qsizetype c = 0; c < row.size(); ++c)
                widths[c] = qMax(widths[c], row.at(c).size());
        text += u"%1 %2, %3\n"_s.arg(labels.value(0)).arg(crew + 1).arg(statistics.Year);
        for (const QStringList &row : rows) {
            QStringList cells;
            for (qsizetype c = 0; c < row.size(); ++c)
                cells << (c == 0 ? row.at(c).leftJustified(widths[c]) : row.at(c).rightJustified(widths[c]));
            text += cells.join(u"  "_s).trimmed() + u'\n';
        }
        text += u'\n';
    }
    return text;
}
