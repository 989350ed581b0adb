#include "IcsExport.h"

#include "StoredYear.h"
#include "Data.h"
#include "Errors.h"
#include "SaveWhole.h"
#include "Settings.h"
#include "ShiftModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QMap>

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

// A text as a calendar file may carry it: no control character but the tab (a stored name may
// hold BEL or ESC, which calendar programs refuse or show as garbage); each becomes a blank.
QString CalendarText(QString text)
{
    for (QChar &c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F)
            c = u' ';
    return text;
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
    icalcomponent_add_property(event, icalproperty_new_summary(CalendarText(summary).toUtf8().constData()));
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

// A file for import says METHOD:PUBLISH; a calendar server's resource must not have METHOD.
Component NewCalendar(bool forFile)
{
    Component calendar(icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
        icalproperty_new_prodid("-//Quenvik//Turnolux " TURNOLUX_VERSION "//EN"),
        icalproperty_new_calscale("GREGORIAN"), nullptr));
    if (calendar && forFile)
        icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    if (!calendar)
        throw TlError(u"The calendar cannot be made: %1"_s.arg(QString::fromUtf8(icalerror_strerror(icalerrno))));
    return calendar;
}

QByteArray IcalText(icalcomponent *component)
{
    char *text = icalcomponent_as_ical_string_r(component);
    if (!text)
        throw TlError(u"The calendar cannot be written: %1"_s.arg(QString::fromUtf8(icalerror_strerror(icalerrno))));
    QByteArray ics(text);
    icalmemory_free_buffer(text);
    return ics;
}

// The crew's calendar with all its events, in the order of their days.
Component CrewCalendar(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                       const IcsRequest &request)
{
    CheckRequest(settings, request);
    const QHash<QString, ShiftKind> kinds = ShiftKindsByCode(data);
    const icaltimetype stamp = IcalStamp(request.Stamp);
    Component calendar = NewCalendar(true);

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
        // Without the events the shifts alone are needed, and no event is read.
        const YearDays days = request.WithEvents ? ComputeYear(data, settings, pattern, year)
                                                 : ComputeShiftYear(data, settings, pattern, year);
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
    return calendar;
}

// The hash of what an event says, leaving out its DTSTAMP, which changes with every run.
QByteArray ContentHash(icalcomponent *event)
{
    Component copy(icalcomponent_new_clone(event));
    while (icalproperty *dtstamp = icalcomponent_get_first_property(copy.get(), ICAL_DTSTAMP_PROPERTY)) {
        icalcomponent_remove_property(copy.get(), dtstamp);
        icalproperty_free(dtstamp);
    }
    return QCryptographicHash::hash(IcalText(copy.get()), QCryptographicHash::Sha1).toHex();
}

} // namespace

QByteArray CrewIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                   const IcsRequest &request)
{
    return IcalText(CrewCalendar(data, settings, pattern, request).get());
}

QList<WantedResource> CrewIcsResources(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                                       const IcsRequest &request)
{
    const Component calendar = CrewCalendar(data, settings, pattern, request);
    QList<WantedResource> resources;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        Component single = NewCalendar(false);
        icalcomponent *copy = icalcomponent_new_clone(event);
        const QByteArray hash = ContentHash(copy);
        icalproperty *hashProperty = icalproperty_new_x(hash.constData());
        icalproperty_set_x_name(hashProperty, PublishHashProperty);
        icalcomponent_add_property(copy, hashProperty);
        icalcomponent_add_component(single.get(), copy);
        resources.append({QString::fromUtf8(icalcomponent_get_uid(copy)), IcalText(single.get()), hash});
    }
    return resources;
}

void ExportCrewIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                   const IcsRequest &request, const QString &fileName)
{
    const QByteArray ics = CrewIcs(data, settings, pattern, request);
    // Saved whole: a full disk or a crash leaves an older file of that name as it was.
    if (const auto failed = SaveWholeFile(fileName, ics))
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), *failed));
}
