#pragma once
// The public holidays of a region, as ordinary day events in the stored recurrence forms.

#include <QList>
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

// The holidays of a region in calendar order of a usual year; empty for an unknown code.
// The code is compared ignoring case.
QList<HolidayRule> HolidaysOf(const QString &regionCode);
