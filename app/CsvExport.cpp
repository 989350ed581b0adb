/*
 * Turns a span of days into CSV bytes and writes them in one go. The year export checks its year
 * and passes 1 January to 31 December on to the range export, which checks the days, builds the
 * whole table in memory and only then hands it to SaveWholeFile. A failure while computing
 * therefore never reaches the target file.
 */
#include "CsvExport.h"

#include "CsvText.h"
#include "Errors.h"
#include "SaveWhole.h"
#include "ShiftTimes.h"
#include "StoredYear.h"

#include <QDate>
#include <QDir>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString IsoDate(const QDate &date)
{
    const QChar zero(u'0');
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, zero).arg(date.month(), 2, 10, zero).arg(date.day(), 2, 10, zero);
}

QByteArray RangeCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, const QDate &from,
                 const QDate &to, const QLocale &locale, const QTimeZone &zone)
{
    // Every year the range touches, computed once; only the range's days are written.
    QList<YearDay> inRange;
    // The header takes its number of crew columns from here, while the rows write one cell per
    // entry of day.Crews; the two have to agree or cells slip out of their columns.
    int crews = 0;
    // From 2026-12-30 to 2027-01-02 this computes 2026 and 2027 and keeps four days.
    for (int year = from.year(); year <= to.year(); ++year) {
        const YearDays days = ComputeYear(data, settings, pattern, year);
        crews = days.Crews;
        for (const YearDay &day : days.Days)
            if (day.Date >= from && day.Date <= to)
                inRange << day;
    }
    // The hours columns stand in every row or in none, so this is settled before the header is
    // written. One working crew with times on one day of the range is enough.
    const bool withHours = std::any_of(inRange.cbegin(), inRange.cend(), [](const YearDay &day) {
        return std::any_of(day.Crews.cbegin(), day.Crews.cend(), [](const CrewDay &c) { return c.Working && c.Times.HasTimes(); });
    });

    CsvText csv;
    for (const QString &name : {u"date"_s, u"weekday"_s, u"events"_s, u"work_free"_s, u"periods"_s})
        csv.Field(name);
    // "crew n": the code worked (a change's kind, "" on an absence); "planned n": the rotation's.
    for (int crew = 1; crew <= crews; ++crew)
        csv.Field(u"crew %1"_s.arg(crew));
    for (int crew = 1; crew <= crews; ++crew)
        csv.Field(u"planned %1"_s.arg(crew));
    for (int crew = 1; withHours && crew <= crews; ++crew)
        csv.Field(u"hours %1"_s.arg(crew));
    csv.EndRow();

    for (const YearDay &day : std::as_const(inRange)) {
        csv.Field(IsoDate(day.Date));
        csv.Field(locale.dayName(day.Date.dayOfWeek(), QLocale::LongFormat));
        csv.Field(day.JoinedEvents(u"; "));
        csv.Field(day.WorkFree ? u"1" : u"0");
        csv.Field(day.Periods.join(u"; "_s));
        // The cells keep the header's grouping: every crew's worked code, then every planned code,
        // then the hours. A new column needs its place in both.
        for (const CrewDay &crew : day.Crews)
            csv.Field(crew.Actual);
        for (const CrewDay &crew : day.Crews)
            csv.Field(crew.Code);
        for (const CrewDay &crew : day.Crews) {
            if (!withHours)
                break;
            // A day without hours still gets an empty cell; otherwise the hours of the crews after
            // it would move one column to the left.
            const bool timed = crew.Working && crew.Times.HasTimes();
            csv.Field(timed ? HoursText(HoursOn(crew.Times, day.Date, zone, {}).Paid) : QString());
        }
        csv.EndRow();
    }
    return csv.Bytes();
}

} // namespace

void ExportYearCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                   const QLocale &locale, const QString &fileName, const QTimeZone &zone)
{
    // Checked here so that the message can name the year; QDate has no year 0 and would only give
    // an invalid date.
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 cannot be exported: choose a year from 1 to 9999."_s.arg(year));
    ExportRangeCsv(data, settings, pattern, QDate(year, 1, 1), QDate(year, 12, 31), locale, fileName, zone);
}

void ExportRangeCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, const QDate &from,
                    const QDate &to, const QLocale &locale, const QString &fileName, const QTimeZone &zone)
{
    // Testing the outer bounds is enough, because the order check that follows keeps both dates
    // between them.
    if (!from.isValid() || !to.isValid() || from.year() < 1 || to.year() > 9999)
        throw TlError(u"The days to export must lie in the years 1 to 9999."_s);
    if (to < from)
        throw TlError(u"The last day to export comes before the first."_s);
    const QByteArray csv = RangeCsv(data, settings, pattern, from, to, locale, zone);

    // The result tests true only on failure and then holds the reason.
    if (const auto failed = SaveWholeFile(fileName, csv))
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), *failed));
}
