#include "CsvExport.h"

#include "Calendar.h"
#include "Data.h"
#include "Errors.h"
#include "SaveWhole.h"
#include "Settings.h"
#include "ShiftModel.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The periods touching the year, by start date; the inner join leaves out a period whose group
// is gone, as the sheet's period query does.
// Texts are read capped to their fields' lengths (dates to one more), as the sheet reads them.
const QString PeriodNamesSql = uR"(SELECT substr(Events.Ev_name, 1, 50), substr(Events.Ev_from, 1, 9), substr(Events.Ev_to, 1, 9)
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE Events.Ea_no = 2 AND Events.Ev_from <= :toYear AND Events.Ev_to >= :fromYear
ORDER BY Events.Ev_from, Events.Ev_no)"_s;

struct Period
{
    QString Name;
    QString From; // DateKey of the first day
    QString To;   // DateKey of the last day
};

// The day events of one date, taken from the year index.
struct DayEvents
{
    QStringList Names; // in index order
    bool WorkFree = false;
};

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

QString DateKeyOf(const QDate &date)
{
    const QChar zero(u'0');
    return u"%1%2%3"_s.arg(date.year(), 4, 10, zero).arg(date.month(), 2, 10, zero).arg(date.day(), 2, 10, zero);
}

QString IsoDate(const QDate &date)
{
    const QChar zero(u'0');
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, zero).arg(date.month(), 2, 10, zero).arg(date.day(), 2, 10, zero);
}

// DayEntry layout: DateKey (1-8), free flag (9), group (10-13), name (14 on).
QHash<QString, DayEvents> DayEventsByKey(const TMdlData &data)
{
    QHash<QString, DayEvents> days;
    for (qsizetype i = 0; i < data.DayKeys.size() && i < data.DayEntries.size(); ++i) {
        const QString &entry = data.DayEntries.at(i);
        DayEvents &day = days[entry.left(8)];
        day.Names << entry.mid(13);
        day.WorkFree = day.WorkFree || entry.mid(8, 1) == u"1";
    }
    return days;
}

// The sheet draws a period only when the first eight characters of both its dates are the
// digits of a real day "yyyymmdd"; the export lists the same periods, by the same days.
std::optional<QString> DrawnDateKey(const QVariant &value)
{
    const QString text = value.toString();
    if (value.isNull() || text.size() < 8)
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    if (!QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt()).isValid())
        return std::nullopt;
    return text.left(8);
}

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
    while (query.next()) {
        const auto from = DrawnDateKey(query.value(1));
        const auto to = DrawnDateKey(query.value(2));
        if (from && to)
            periods.append({query.value(0).toString(), *from, *to});
    }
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
    const QHash<QString, DayEvents> events = DayEventsByKey(data);
    const QList<Period> periods = PeriodsOfYear(data, year);
    const int crews = qBound(0, settings.ShiftCnt, int(settings.SS.size()));
    const QList<CrewYear> rotation = RotateCrews(settings, pattern, crews, year);

    QStringList header{u"date"_s, u"weekday"_s, u"events"_s, u"work_free"_s, u"periods"_s};
    for (int crew = 1; crew <= crews; ++crew)
        header << u"crew %1"_s.arg(crew);
    QString csv = Row(header);

    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
        const QString key = DateKeyOf(date);
        const DayEvents day = events.value(key);
        QStringList fields{IsoDate(date), locale.dayName(date.dayOfWeek(), QLocale::LongFormat),
                           day.Names.join(u"; "_s), day.WorkFree ? u"1"_s : u"0"_s,
                           PeriodsCovering(periods, key).join(u"; "_s)};
        for (const CrewYear &crew : rotation)
            fields << crew.at(date.month() - 1).Codes.value(date.day() - 1);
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

    if (const auto failed = SaveWholeFile(fileName, csv.toUtf8()))
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), *failed));
}
