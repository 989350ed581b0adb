#pragma once
// The command-line work that needs no window besides the exports: year statistics and adding a
// region's public holidays. Each writes its result to `out` and throws TlError on failure.

#include "HolidayEvents.h"

#include <QString>
#include <QTextStream>

struct AppEnv;

// --stats --year Y [--format csv|text]: the year statistics of every crew. format "" is text.
void RunStatistics(const AppEnv &env, int year, const QString &format, QTextStream &out);

// --add-holidays REGION: adds the region's holidays and says how many were added and skipped;
// --add-holidays list: the regions, one "CODE  name" a line. With choice.Replace it says first how
// many public holidays it removed.
void RunAddHolidays(const AppEnv &env, const QString &region, QTextStream &out, const HolidayChoice &choice = {});

// The labels of the statistics text in German or English, in the order StatisticsText takes them.
QStringList StatisticsLabels(bool german);
