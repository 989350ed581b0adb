#pragma once
// DateKeys, the 8-character date texts "yyyymmdd" (four-digit year, two-digit month and day) that
// stored event dates, the crews' start dates and the year index use, and the short date the
// windows show. Dates run from 1 January 1 to 31 December 9999.

#include <QDate>
#include <QString>

class QLocale;

// "yyyymmdd" (characters after the eighth ignored) to a date; throws TlError with
// "'<part>' is not a valid integer value" or "Invalid argument to date encode".
QDate DateKeyToDate(const QString &dateKey);

// A date from exactly eight digits "yyyymmdd" of a real day of the years 1..9999, else an
// invalid date (what QDate::fromString with "yyyyMMdd" gives, without reading a format each time).
QDate ExactDateKeyToDate(QStringView dateKey);

// "yyyymmdd" of a date.
QString DayKeyOf(const QDate &date);

// The locale's short date format, always with a four-digit year (German: 05.03.1998).
QString ShortDate(const QDate &date, const QLocale &locale);
// That format itself, for a date field ("dd.MM.yyyy" in German, "M/d/yyyy" in US English).
QString ShortDateFormat(const QLocale &locale);

// A date typed in the locale's short format, its parts in the format's order (German day, month,
// year): "25.02.2027", "25.2.27", "25/2/2027", or the digits alone ("25022027", "250227"). A year
// of one or two digits is the year so ending nearest to reference's (within 50 years); three or
// four digits are the year itself. An invalid date for anything else.
QDate ParseShortDate(QStringView text, const QLocale &locale, const QDate &reference);
