#include "IcsExport.h"

#include "StoredYear.h"
#include "Data.h"
#include "Errors.h"
#include "SaveWhole.h"
#include "Settings.h"
#include "ShiftModel.h"
#include "ShiftTimes.h"
#include "StoredChanges.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QMap>

#include <libical/ical.h>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The calendar library's zone for `zone`; null for UTC (written as UTC times) or a zone it lacks.
icaltimezone *IcalZone(const QTimeZone &zone)
{
    if (!zone.isValid() || zone == QTimeZone::utc() || zone.id() == "UTC" || zone.id() == "Etc/UTC")
        return nullptr;
    return icaltimezone_get_builtin_timezone(zone.id().constData());
}

// A moment as the event writes it: the wall-clock time in `icalZone`, or UTC without one.
icaltimetype IcalMoment(const QDateTime &moment, icaltimezone *icalZone, const QTimeZone &zone)
{
    if (!icalZone)
        return icaltime_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    const QDateTime local = moment.toTimeZone(zone);
    icaltimetype time = icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    time.hour = local.time().hour();
    time.minute = local.time().minute();
    time.second = 0;
    time.is_date = 0;
    return icaltime_set_timezone(&time, icalZone);
}

// DTSTART or DTEND with the zone's own name as TZID when the time is not UTC (libical's names
// carry a prefix that calendar programs would not match with their zones).
icalproperty *TimedProperty(icalproperty *property, icaltimezone *icalZone, const QTimeZone &zone)
{
    if (!icalZone)
        return property;
    icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
    icalproperty_add_parameter(property, icalparameter_new_tzid(zone.id().constData()));
    return property;
}

// The zone's VTIMEZONE under its own name, with the rules from a year before `from` on (the
// whole history back to the 19th century would only make the file long).
icalcomponent *ZoneComponent(icaltimezone *icalZone, const QTimeZone &zone, const QDate &from)
{
    icalcomponent *component = icalcomponent_new_clone(icaltimezone_get_component(icalZone));
    const QDateTime since(QDate(qMax(1, from.year() - 1), 1, 1), QTime(0, 0), QTimeZone::utc());
    icaltimezone_truncate_vtimezone(component,
                                    icaltime_from_timet_with_zone(time_t(since.toSecsSinceEpoch()), 0,
                                                                  icaltimezone_get_utc_timezone()),
                                    icaltime_null_time(), 0);
    if (icalproperty *tzid = icalcomponent_get_first_property(component, ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(tzid, zone.id().constData());
    return component;
}

// What a shift code stands for: the first pattern row with that code decides; a kind only a
// day change names is taken from the kinds themselves.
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
    for (const ShiftKindRow &kind : ShiftKindRows(data))
        if (!kind.Sa_kz.isEmpty() && !kinds.contains(kind.Sa_kz))
            kinds.insert(kind.Sa_kz, {kind.Sa_name, kind.Sa_frei});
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

// A timed shift: busy from its start to its end, with a reminder when one is asked for.
void AddTimed(icalcomponent *calendar, const QString &uid, const QString &summary, const ShiftInterval &interval,
              const icaltimetype &stamp, icaltimezone *icalZone, const IcsRequest &request)
{
    icalcomponent *event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, TimedProperty(icalproperty_new_dtstart(IcalMoment(interval.Start, icalZone, request.Zone)), icalZone, request.Zone));
    icalcomponent_add_property(event, TimedProperty(icalproperty_new_dtend(IcalMoment(interval.End, icalZone, request.Zone)), icalZone, request.Zone));
    const QByteArray text = CalendarText(summary).toUtf8();
    icalcomponent_add_property(event, icalproperty_new_summary(text.constData()));
    if (request.AlarmMinutes >= 0) {
        icalcomponent *alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger;
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(-request.AlarmMinutes * 60);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_property(alarm, icalproperty_new_description(text.constData()));
        icalcomponent_add_component(event, alarm);
    }
    icalcomponent_add_component(calendar, event);
}

void CheckRequest(const SettingsData &settings, const IcsRequest &request)
{
    const int crews = qBound(0, settings.ShiftCnt, int(settings.SS.size()));
    if (request.Crew < 1 || request.Crew > crews)
        throw TlError(u"There is no crew %1: choose a crew from 1 to %2."_s.arg(request.Crew).arg(crews));
    // libical takes no time after the year 3000 (it writes a null time instead); a shift of the
    // year's last night, and an all-day event's end, lie in the next year.
    if (!request.From.isValid() || !request.To.isValid() || request.From.year() < 1 || request.To.year() > 2999)
        throw TlError(u"The days to export to iCalendar must lie in the years 1 to 2999."_s);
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
    icaltimezone *icalZone = IcalZone(request.Zone);
    // The zone goes first, when some kind has times that may name it.
    const QList<ShiftKindRow> allKinds = ShiftKindRows(data);
    if (icalZone && std::any_of(allKinds.cbegin(), allKinds.cend(), [](const ShiftKindRow &k) { return k.Times.HasTimes(); }))
        icalcomponent_add_component(calendar.get(), ZoneComponent(icalZone, request.Zone, request.From));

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
                const QString uid = u"%1-crew%2@turnolux"_s.arg(Key(day.Date)).arg(request.Crew);
                const ShiftInterval interval = IntervalOn(shift.Times, day.Date, request.Zone);
                if (!interval.Start.isValid()) {
                    AddAllDay(calendar.get(), uid, summary, day.Date, day.Date, stamp);
                } else {
                    AddTimed(calendar.get(), uid, summary, interval, stamp, icalZone, request);
                }
            }
            if (!request.WithEvents)
                continue;
            for (const QString &name : day.Events())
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

// The lines of a component's content in sorted order, its subcomponents' (an alarm) each as one
// block: DTSTAMP, which changes with every run, and the published hash are left out.
QByteArray CanonicalContent(icalcomponent *component)
{
    QByteArrayList parts;
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        if (kind == ICAL_DTSTAMP_PROPERTY
            || (kind == ICAL_X_PROPERTY && qstrcmp(icalproperty_get_x_name(p), PublishHashProperty) == 0))
            continue;
        char *text = icalproperty_as_ical_string_r(p);
        parts.append(QByteArray(text ? text : ""));
        icalmemory_free_buffer(text);
    }
    for (icalcomponent *inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        parts.append("BEGIN:" + QByteArray(icalcomponent_kind_to_string(icalcomponent_isa(inner))) + "\r\n"
                     + CanonicalContent(inner) + "END\r\n");
    std::sort(parts.begin(), parts.end());
    return parts.join();
}

// The hash of what an event says (see PublishHashProperty).
QByteArray ContentHash(icalcomponent *event)
{
    return QCryptographicHash::hash(CanonicalContent(event), QCryptographicHash::Sha256).toHex();
}

} // namespace

int ParseAlarmMinutes(const QString &text)
{
    int minutes = -1;
    if (!TryStrToInt(text, minutes) || minutes < 0 || minutes > 7 * 24 * 60)
        throw TlError(u"'%1' is not a reminder: give the minutes before the shift, 0 to 10080."_s.arg(text));
    return minutes;
}

QByteArray CrewIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                   const IcsRequest &request)
{
    return IcalText(CrewCalendar(data, settings, pattern, request).get());
}

QList<WantedResource> CrewIcsResources(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                                       const IcsRequest &request)
{
    const Component calendar = CrewCalendar(data, settings, pattern, request);
    // Taken before the walk over the events: the calendar has one iterator over its children,
    // and asking it for another kind of child inside that walk would restart the walk.
    icalcomponent *const zone = icalcomponent_get_first_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT);
    QList<WantedResource> resources;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        Component single = NewCalendar(false);
        // A timed event's resource carries the zone its times name.
        icalproperty *start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (zone && start && icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER))
            icalcomponent_add_component(single.get(), icalcomponent_new_clone(zone));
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

ResourceEvent ReadResourceEvent(const QByteArray &ics)
{
    ResourceEvent read;
    const Component calendar(icalparser_parse_string(ics.constData()));
    if (!calendar)
        return read;
    icalcomponent *inner = icalcomponent_get_first_real_component(calendar.get());
    if (!inner)
        return read;
    if (const char *uid = icalcomponent_get_uid(inner))
        read.Uid = QString::fromUtf8(uid);
    for (icalproperty *p = icalcomponent_get_first_property(inner, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(inner, ICAL_X_PROPERTY))
        if (qstrcmp(icalproperty_get_x_name(p), PublishHashProperty) == 0)
            read.Hash = QByteArray(icalproperty_get_x(p));
    read.ContentHash = ContentHash(inner);
    return read;
}

void ExportCrewIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                   const IcsRequest &request, const QString &fileName)
{
    const QByteArray ics = CrewIcs(data, settings, pattern, request);
    // Saved whole: a full disk or a crash leaves an older file of that name as it was.
    if (const auto failed = SaveWholeFile(fileName, ics))
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), *failed));
}
