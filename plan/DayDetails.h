#pragma once
// What the screen sheet tells about one day when the pointer rests on it.

#include "YearDays.h"

#include <QLocale>
#include <QString>
#include <QStringList>

struct DayDetailLabels
{
    QString Period; // "Zeitraum" / "Period"
    QString Crew;   // "Schicht" / "Crew", as the options dialog names the crews
};

// The date (the locale's long date form), each event of the day with its full name, each period
// covering it after the period label, and a line "<crew label> n: <shift kind name>" for every
// crew (kindNames: the kind name of each pattern entry; a crew without a shift shows "-"); a
// changed day adds " → <kind worked instead or -> (<reason>)"; then ", HH:MM–HH:MM" when the kind
// worked has times, and on a changed day ": <note>" when it has one.
// Plain text, one item a line.
QString DayDetailsText(const YearDay &day, const QStringList &kindNames, const QLocale &locale,
                       const DayDetailLabels &labels);
