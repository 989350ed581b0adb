#include "CsvExport.h"

#include "Errors.h"
#include "YearDays.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>
<<<<<<< HEAD
=======
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
>>>>>>> issue12

using namespace Qt::Literals::StringLiterals;

namespace {

<<<<<<< HEAD
=======
// The periods touching the year, by start date; the inner join leaves out a period whose group
// is gone, as the sheet's period query does.
const QString PeriodNamesSql = uR"(SELECT Events.Ev_name, Events.Ev_from, Events.Ev_to
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE Events.Ea_no = 2 AND Events.Ev_from <= :toYear AND Events.Ev_to >= :fromYear
ORDER BY Events.Ev_from, Events.Ev_no)"_s;

struct Period
{
    QString Name;
    QString From; // DateKey of the first day
    QString To;   // DateKey of the last day
};

>>>>>>> issue12
QString Field(const QString &text)
{
    static const QList<QChar> special{u',', u'"', u'\r', u'\n'};
    for (QChar c : special) {
        if (text.contains(c)) {
            QString quoted = text;
            quoted.replace(u"\""_s, u"\"\""_s);
            return u'"' + quoted + u'"';
        }
    }
    return text;
}

QString Row(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << Field(field);
    return quoted.join(u',') + u"\r\n"_s;
}

QString IsoDate(const QDate &date)
{
    const QChar zero(u'0');
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, zero).arg(date.month(), 2, 10, zero).arg(date.day(), 2, 10, zero);
}

<<<<<<< HEAD
QString YearCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                const QLocale &locale)
{
    const YearDays days = ComputeYear(data, settings, pattern, year);
=======
// The day events of one date, taken from the year index: the entries of a date lie together, in
// date order, so the export walks the index once alongside the days of the year.
// DayEntry layout: DateKey (1-8), free flag (9), group (10-13), name (14 on).
class DayEventsCursor
{
public:
    explicit DayEventsCursor(const TMdlData &data)
        : m_entries(data.DayEntries), m_count(std::min(data.DayKeys.size(), data.DayEntries.size()))
    {
    }

    // The names joined with "; " and whether any of them is work-free, for the date `key`; the
    // dates must be asked for in rising order.
    void Take(QStringView key, QString &names, bool &workFree)
    {
        names.clear();
        workFree = false;
        while (m_next < m_count && QStringView(m_entries.at(m_next)).left(8) < key)
            ++m_next;
        for (; m_next < m_count && QStringView(m_entries.at(m_next)).left(8) == key; ++m_next) {
            const QStringView entry(m_entries.at(m_next));
            if (!names.isEmpty())
                names += u"; "_s;
            names += entry.mid(13);
            workFree = workFree || entry.at(8) == u'1';
        }
    }

private:
    const QStringList &m_entries;
    const qsizetype m_count;
    qsizetype m_next = 0;
};

QList<Period> PeriodsOfYear(const TMdlData &data, int year)
{
    QSqlQuery query(data.Database());
    query.setForwardOnly(true);
    if (!query.prepare(PeriodNamesSql))
        throw TlError(query.lastError().text());
    query.bindValue(u":fromYear"_s, *MakeDateKey(1, 1, year));
    query.bindValue(u":toYear"_s, *MakeDateKey(31, 12, year));
    if (!query.exec())
        throw TlError(query.lastError().text());
    QList<Period> periods;
    while (query.next())
        periods.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return periods;
}

QStringList PeriodsCovering(const QList<Period> &periods, const QString &dateKey)
{
    QStringList names;
    for (const Period &period : periods)
        if (period.From <= dateKey && dateKey <= period.To)
            names << period.Name;
    return names;
}

// A start date that cannot be read leaves the crew without codes rather than failing the export.
QDate StartOrNone(const QString &dateKey)
{
    try {
        return DateKeyToDate(dateKey);
    } catch (const TlError &) {
        return QDate();
    }
}

// Per crew and month (index 0 = January) the rotation of that month.
using CrewYear = std::array<CrewMonth, 12>;

QList<CrewYear> RotateCrews(const SettingsData &settings, const ShiftPattern &pattern, int crews, int year)
{
    QList<CrewYear> result;
    for (int crew = 0; crew < crews; ++crew) {
        const QDate start = StartOrNone(settings.SS.at(crew));
        CrewYear months;
        for (int month = 1; month <= 12; ++month)
            months[month - 1] = RotateCrewMonth(pattern, start, year, month);
        result << months;
    }
    return result;
}

QString YearCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                const QLocale &locale)
{
    data.BuildYearIndex(year);
    DayEventsCursor events(data);
    const QList<Period> periods = PeriodsOfYear(data, year);
    const int crews = qBound(0, settings.ShiftCnt, int(settings.SS.size()));
    const QList<CrewYear> rotation = RotateCrews(settings, pattern, crews, year);
>>>>>>> issue12

    QStringList header{u"date"_s, u"weekday"_s, u"events"_s, u"work_free"_s, u"periods"_s};
    for (int crew = 1; crew <= days.Crews; ++crew)
        header << u"crew %1"_s.arg(crew);
    QString csv = Row(header);

<<<<<<< HEAD
    for (const YearDay &day : days.Days) {
        QStringList fields{IsoDate(day.Date), locale.dayName(day.Date.dayOfWeek(), QLocale::LongFormat),
                           day.Events.join(u"; "_s), day.WorkFree ? u"1"_s : u"0"_s,
                           day.Periods.join(u"; "_s)};
        for (const CrewDay &crew : day.Crews)
            fields << crew.Code;
=======
    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
        const QString key = DateKeyOf(date);
        QString names;
        bool workFree = false;
        events.Take(key, names, workFree);
        QStringList fields{IsoDate(date), locale.dayName(date.dayOfWeek(), QLocale::LongFormat), names,
                           workFree ? u"1"_s : u"0"_s, PeriodsCovering(periods, key).join(u"; "_s)};
        for (const CrewYear &crew : rotation)
            fields << crew.at(date.month() - 1).Codes.value(date.day() - 1);
>>>>>>> issue12
        csv += Row(fields);
    }
    return csv;
}

} // namespace

void ExportYearCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                   const QLocale &locale, const QString &fileName)
{
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 cannot be exported: choose a year from 1 to 9999."_s.arg(year));
    const QString csv = YearCsv(data, settings, pattern, year, locale);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), file.errorString()));
    file.write(csv.toUtf8());
    if (!file.commit())
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), file.errorString()));
}
