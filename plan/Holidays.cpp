#include "Holidays.h"

#include "EventDates.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

HolidayRule Yearly(const QString &name, int day, int month)
{
    return {name, kYearly, QString::number(day), QString::number(month)};
}

HolidayRule Easter(const QString &name, int offset)
{
    return {name, kEasterOffset, QString::number(offset), QString()};
}

// Days before the fourth Sunday of Advent, as the events dialog stores them.
HolidayRule BeforeFourthAdvent(const QString &name, int days)
{
    return {name, kAdventOffset, QString::number(days), QString()};
}

// Sources: the German holidays after the holiday laws of the states (Feiertagsgesetze der
// Länder) and the federal Tag der Deutschen Einheit (Einigungsvertrag Art. 2 Abs. 2), only
// holidays that hold in the whole state (not those of single municipalities, such as the
// Augsburger Friedensfest), and Mariä Himmelfahrt for Bavaria, where most municipalities keep it,
// unless it is declined (HolidayChoice::AssumptionDay); Austria after
// the Feiertagsruhegesetz 1957 and § 7 Arbeitsruhegesetz; Switzerland after Art. 110 Abs. 3 of
// the Federal Constitution (1 August) and the days every canton keeps as a Sunday (Art. 20a
// Arbeitsgesetz: Neujahr, Auffahrt, Weihnachtstag).
// The German names of the nationwide days are those shipped with a new database, so adding a
// state to such a database adds only the state's own days.
QList<HolidayRule> GermanyNationwide()
{
    return {
        Yearly(u"Neujahr"_s, 1, 1),
        Easter(u"Karfreitag"_s, -2),
        Easter(u"Ostermontag"_s, 1),
        Yearly(u"Tag der Arbeit"_s, 1, 5),
        Easter(u"Christi Himmelfahrt"_s, 39),
        Easter(u"Pfingstmontag"_s, 50),
        Yearly(u"Tag der Deutschen Einheit"_s, 3, 10),
        Yearly(u"1. Weihnachtstag"_s, 25, 12),
        Yearly(u"2. Weihnachtstag"_s, 26, 12),
    };
}

// Which state keeps which further day, by the last part of the ISO code.
struct StateDay
{
    HolidayRule Rule;
    QStringList States;
};

QList<StateDay> GermanStateDays()
{
    return {
        {Yearly(u"Heilige Drei Könige"_s, 6, 1), {u"BW"_s, u"BY"_s, u"ST"_s}},
        {Yearly(u"Internationaler Frauentag"_s, 8, 3), {u"BE"_s, u"MV"_s}},
        {Easter(u"Ostersonntag"_s, 0), {u"BB"_s}},
        {Easter(u"Pfingstsonntag"_s, 49), {u"BB"_s}},
        {Easter(u"Fronleichnam"_s, 60), {u"BW"_s, u"BY"_s, u"HE"_s, u"NW"_s, u"RP"_s, u"SL"_s}},
        {Yearly(u"Mariä Himmelfahrt"_s, 15, 8), {u"SL"_s}},
        {Yearly(u"Weltkindertag"_s, 20, 9), {u"TH"_s}},
        {Yearly(u"Reformationstag"_s, 31, 10),
         {u"BB"_s, u"HB"_s, u"HH"_s, u"MV"_s, u"NI"_s, u"SN"_s, u"ST"_s, u"SH"_s, u"TH"_s}},
        {Yearly(u"Allerheiligen"_s, 1, 11), {u"BW"_s, u"BY"_s, u"NW"_s, u"RP"_s, u"SL"_s}},
        // The Wednesday before 23 November: 32 days before the fourth Sunday of Advent.
        {BeforeFourthAdvent(u"Buß- und Bettag"_s, 32), {u"SN"_s}},
    };
}

QList<HolidayRule> Austria()
{
    return {
        Yearly(u"Neujahr"_s, 1, 1),
        Yearly(u"Heilige Drei Könige"_s, 6, 1),
        Easter(u"Ostermontag"_s, 1),
        Yearly(u"Staatsfeiertag"_s, 1, 5),
        Easter(u"Christi Himmelfahrt"_s, 39),
        Easter(u"Pfingstmontag"_s, 50),
        Easter(u"Fronleichnam"_s, 60),
        Yearly(u"Mariä Himmelfahrt"_s, 15, 8),
        Yearly(u"Nationalfeiertag"_s, 26, 10),
        Yearly(u"Allerheiligen"_s, 1, 11),
        Yearly(u"Mariä Empfängnis"_s, 8, 12),
        Yearly(u"Christtag"_s, 25, 12),
        Yearly(u"Stefanitag"_s, 26, 12),
    };
}

QList<HolidayRule> Switzerland()
{
    return {
        Yearly(u"Neujahr"_s, 1, 1),
        Easter(u"Auffahrt"_s, 39),
        Yearly(u"Bundesfeier"_s, 1, 8),
        Yearly(u"Weihnachtstag"_s, 25, 12),
    };
}

// The day within a usual year a rule falls on, for ordering: Easter taken as 8 April, the fourth
// Advent as 20 December.
int SortDay(const HolidayRule &rule)
{
    if (rule.Et_no == kYearly)
        return rule.Ev_to.toInt() * 31 + rule.Ev_from.toInt();
    if (rule.Et_no == kEasterOffset)
        return 4 * 31 + 8 + rule.Ev_from.toInt();
    return 12 * 31 + 20 - rule.Ev_from.toInt();
}

} // namespace

const QList<HolidayRegion> &HolidayRegions()
{
    static const QList<HolidayRegion> regions = {
        {u"DE-BB"_s, u"Brandenburg"_s, u"Brandenburg"_s},
        {u"DE-BE"_s, u"Berlin"_s, u"Berlin"_s},
        {u"DE-BW"_s, u"Baden-Württemberg"_s, u"Baden-Württemberg"_s},
        {u"DE-BY"_s, u"Bayern"_s, u"Bavaria"_s},
        {u"DE-HB"_s, u"Bremen"_s, u"Bremen"_s},
        {u"DE-HE"_s, u"Hessen"_s, u"Hesse"_s},
        {u"DE-HH"_s, u"Hamburg"_s, u"Hamburg"_s},
        {u"DE-MV"_s, u"Mecklenburg-Vorpommern"_s, u"Mecklenburg-Western Pomerania"_s},
        {u"DE-NI"_s, u"Niedersachsen"_s, u"Lower Saxony"_s},
        {u"DE-NW"_s, u"Nordrhein-Westfalen"_s, u"North Rhine-Westphalia"_s},
        {u"DE-RP"_s, u"Rheinland-Pfalz"_s, u"Rhineland-Palatinate"_s},
        {u"DE-SH"_s, u"Schleswig-Holstein"_s, u"Schleswig-Holstein"_s},
        {u"DE-SL"_s, u"Saarland"_s, u"Saarland"_s},
        {u"DE-SN"_s, u"Sachsen"_s, u"Saxony"_s},
        {u"DE-ST"_s, u"Sachsen-Anhalt"_s, u"Saxony-Anhalt"_s},
        {u"DE-TH"_s, u"Thüringen"_s, u"Thuringia"_s},
        {u"AT"_s, u"Österreich"_s, u"Austria"_s},
        {u"CH"_s, u"Schweiz (landesweit)"_s, u"Switzerland (nationwide)"_s},
    };
    return regions;
}

bool OffersAssumptionDay(const QString &regionCode)
{
    return regionCode.trimmed().compare(u"DE-BY"_s, Qt::CaseInsensitive) == 0;
}

QList<HolidayRule> HolidaysOf(const QString &regionCode, const HolidayChoice &choice)
{
    const QString code = regionCode.trimmed().toUpper();
    if (code == u"AT"_s)
        return Austria();
    if (code == u"CH"_s)
        return Switzerland();
    bool known = false;
    for (const HolidayRegion &region : HolidayRegions())
        known = known || (region.Code == code && code.startsWith(u"DE-"_s));
    if (!known)
        return {};
    QList<HolidayRule> rules = GermanyNationwide();
    const QString state = code.mid(3);
    for (const StateDay &day : GermanStateDays())
        if (day.States.contains(state))
            rules << day.Rule;
    if (OffersAssumptionDay(code) && choice.AssumptionDay)
        rules << Yearly(u"Mariä Himmelfahrt"_s, 15, 8);
    std::stable_sort(rules.begin(), rules.end(),
                     [](const HolidayRule &a, const HolidayRule &b) { return SortDay(a) < SortDay(b); });
    return rules;
}

QSet<QString> PublicHolidayNames()
{
    QSet<QString> names;
    for (const QList<HolidayRule> &rules : {GermanyNationwide(), Austria(), Switzerland()})
        for (const HolidayRule &rule : rules)
            names.insert(rule.Name.toCaseFolded());
    for (const StateDay &day : GermanStateDays())
        names.insert(day.Rule.Name.toCaseFolded());
    return names;
}
