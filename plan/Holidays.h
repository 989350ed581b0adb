#pragma once
// The public holidays of a region, as ordinary day events in the stored recurrence forms.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct HolidayRule
{
    QString Name;  // the event's name, at most 50 characters
    int Et_no = 0; // recurrence kind: 2 yearly date, 3 Easter offset, 4 Advent offset, 5 weekday of month
    QString Ev_from;
    QString Ev_to; // null where the kind has no second field
};

struct HolidayRegion
{
    QString Code;   // ISO 3166: "DE-BY", "AT", "CH"
    QString NameDe;
    QString NameEn;
};

// Every region, German states first (by code), then Austria and Switzerland.
const QList<HolidayRegion> &HolidayRegions();

// How a region's holidays are added.
struct HolidayChoice
{
    // Bavaria: with Mariä Himmelfahrt (15 August), a holiday in most of the state (its Catholic
    // municipalities, Munich among them), though not in all of it.
    bool AssumptionDay = true;
    // The public holidays already in the work-free group (events of that group named like a
    // holiday of any region) are deleted first, so the region's set replaces them.
    bool Replace = false;
};

// Whether the region offers the choice of HolidayChoice::AssumptionDay (Bavaria).
bool OffersAssumptionDay(const QString &regionCode);

// The holidays of a region in calendar order of a usual year; empty for an unknown code.
// The code is compared ignoring case.
QList<HolidayRule> HolidaysOf(const QString &regionCode, const HolidayChoice &choice = {});

// Every public holiday name of every region, case-folded: what a replacement of the holidays
// in the work-free group takes for a holiday.
QSet<QString> PublicHolidayNames();
