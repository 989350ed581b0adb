#include "IcsExport.h"

#include "StoredYear.h"
#include "Data.h"
#include "Errors.h"
#include "Settings.h"
#include "ShiftModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QSaveFile>

#include <libical/ical.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// What a shift code stands for: the first pattern row with that code decides.
struct ShiftKind
{
    QString Name;
    bool Free = false;
};

QHash<QString, ShiftKind> ShiftKindsByCode(const TMdlData &data)
{
    QHash<QString, ShiftKind> kinds;
    for (const SchichtRow &row : data.SchichtRows())
        if (!row.Sa_kz.isEmpty() && !kinds.contains(row.Sa_kz))
            kinds.insert(row.Sa_kz, {row.Ss_name, row.Sa_frei.value_or(false)});
    return kinds;
}

icaltimetype IcalDate(const QDate &date)
{
    icaltimetype time = icaltime_null_date();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    return time;
}

icaltimetype IcalStamp(const QDateTime &stamp)
{
    const QDateTime utc = stamp.toUTC();
    return icaltime_from_timet_with_zone(time_t(utc.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
}

QString Key(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s);
}

// A name in a UID: the same name (ignoring case, as event names are unique) gives the same part.
QString NamePart(const QString &name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name.toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// An all-day event from first to last (inclusive): DTEND is the day after the last.
void AddAllDay(icalcomponent *calendar, const QString &uid, const QString &summary, const QDate &first,
               const QDate &last, const icaltimetype &stamp)
{
    icalcomponent *event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_dtstart(IcalDate(first)));
    icalcomponent_add_property(event, icalproperty_new_dtend(IcalDate(last.addDays(1))));
    icalcomponent_add_property(event, icalproperty_new_summary(summary.toUtf8().constData()));
    // An all-day shift or holiday does not make the user busy the whole day in other calendars.
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_component(calendar, event);
}

void CheckRequest(const SettingsData &settings, const IcsRequest &request)
{
    const int crews = qBound(0, settings.ShiftCnt, int(settings.SS.size()));
    if (request.Crew < 1 || request.Crew > crews)
        throw TlError(u"There is no crew %1: choose a crew from 1 to %2."_s.arg(request.Crew).arg(crews));
    if (!request.From.isValid() || !request.To.isValid() || request.From.year() < 1 || request.To.year() > 9999)
        throw TlError(u"The days to export must lie in the years 1 to 9999."_s);
    if (request.To < request.From)
        throw TlError(u"The last day to export comes before the first."_s);
}

// A period open on the previous day that goes on today continues; one that stops is written.
struct OpenPeriod
{
    QDate First;
    QDate Last;
};

} // namespace

QByteArray CrewIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                   const IcsRequest &request)
{
    CheckRequest(settings, request);
    const QHash<QString, ShiftKind> kinds = ShiftKindsByCode(data);
    const icaltimetype stamp = IcalStamp(request.Stamp);
    Component calendar(icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
        icalproperty_new_prodid("-//Quenvik//Turnolux " TURNOLUX_VERSION "//EN"),
        icalproperty_new_calscale("GREGORIAN"), icalproperty_new_method(ICAL_METHOD_PUBLISH), nullptr));
    if (!calendar)
        throw TlError(u"The calendar cannot be made: %1"_s.arg(QString::fromUtf8(icalerror_strerror(icalerrno))));

    QMap<QString, OpenPeriod> open; // by period name, so the file is the same every time
    const auto closePeriods = [&](const QStringList &goingOn) {
        for (auto it = open.begin(); it != open.end();) {
            if (goingOn.contains(it.key())) {
                ++it;
                continue;
            }
            AddAllDay(calendar.get(), u"%1-period-%2@turnolux"_s.arg(Key(it->First), NamePart(it.key())),
                      it.key(), it->First, it->Last, stamp);
            it = open.erase(it);
        }
    };

    for (int year = request.From.year(); year <= request.To.year(); ++year) {
        const YearDays days = ComputeYear(data, settings, pattern, year);
        for (const YearDay &day : days.Days) {
            if (day.Date < request.From || day.Date > request.To)
                continue;
            // What is worked: a changed day shows the kind worked instead (with the reason), an
            // absence none. The UID stays the day's, so a calendar that imports the file again
            // updates the event.
            const CrewDay shift = day.Crews.value(request.Crew - 1);
            const QString code = shift.Actual;
            const auto kind = kinds.constFind(code);
            if (kind != kinds.cend() && shift.Working) {
                QString summary = u"%1 (%2)"_s.arg(kind->Name, code);
                if (shift.Changed && !shift.ReasonName.isEmpty())
                    summary += u" \u2013 "_s + shift.ReasonName;
                AddAllDay(calendar.get(), u"%1-crew%2@turnolux"_s.arg(Key(day.Date)).arg(request.Crew),
                          summary, day.Date, day.Date, stamp);
            }
            if (!request.WithEvents)
                continue;
            for (const QString &name : day.Events)
                AddAllDay(calendar.get(), u"%1-event-%2@turnolux"_s.arg(Key(day.Date), NamePart(name)), name,
                          day.Date, day.Date, stamp);
            closePeriods(day.Periods);
            for (const QString &name : day.Periods) {
                auto it = open.find(name);
                if (it == open.end())
                    open.insert(name, {day.Date, day.Date});
                else
                    it->Last = day.Date;
            }
        }
    }
    closePeriods({});

    char *text = icalcomponent_as_ical_string_r(calendar.get());
    if (!text)
        throw TlError(u"The calendar cannot be written: %1"_s.arg(QString::fromUtf8(icalerror_strerror(icalerrno))));
    QByteArray ics(text);
    icalmemory_free_buffer(text);
    return ics;
}

void ExportCrewIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                   const IcsRequest &request, const QString &fileName)
{
    const QByteArray ics = CrewIcs(data, settings, pattern, request);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), file.errorString()));
    file.write(ics);
    if (!file.commit())
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), file.errorString()));
}
