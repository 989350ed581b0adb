/*
 * Generates event rows from a running number alone and writes them into a freshly made database
 * folder. FixtureEvents picks a row builder by mix and adds the name; MakeFixture empties the
 * folder, opens the store there and inserts the rows. No random source is used, so separate calls
 * with equal arguments can stand for the same events.
 */
#include "Fixtures.h"

#include <QDate>
#include <QDir>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace {

QString DateKey(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s);
}

// A fixed walk through the days of 2024..2028, so every run builds the same rows.
QDate DayOf(int i)
{
    return QDate(2024, 1, 1).addDays((i * 7919) % 1827);
}

EventRow MixedRow(int i)
{
    EventRow row;
    row.Ea_no = 1;
    row.Eg_no = 1 + i % 3;
    const QDate day = DayOf(i);
    switch (i % 10) {
    case 0: case 1: case 2: case 3: // yearly: day, month
        row.Et_no = 2;
        row.Ev_from = QString::number(day.day());
        row.Ev_to = QString::number(day.month());
        break;
    case 4: case 5: // days from Easter Sunday
        row.Et_no = 3;
        // Offsets stay within -60..60; i = 4 gives -56.
        row.Ev_from = QString::number(i % 121 - 60);
        break;
    case 6: case 7: // one-off date
        row.Et_no = 1;
        row.Ev_from = DateKey(day);
        break;
    case 8: // weekday of month: weekday 00..06, occurrence 01..05, month 01..12
        row.Et_no = 5;
        // Three zero-padded pairs: i = 8 falls on 19 May 2027 and gives "010405".
        row.Ev_from = u"%1%2%3"_s.arg(i % 7, 2, 10, QChar(u'0')).arg(i % 5 + 1, 2, 10, QChar(u'0')).arg(day.month(), 2, 10, QChar(u'0'));
        break;
    default: // a period of 1 to 20 days
        row.Ea_no = 2;
        row.Et_no = 1;
        row.Ev_from = DateKey(day);
        // Here i % 20 is 9 or 19, so the end never precedes the start.
        row.Ev_to = DateKey(day.addDays(i % 20));
        break;
    }
    return row;
}

EventRow YearlyRow(int i)
{
    EventRow row;
    row.Ea_no = 1;
    row.Eg_no = 1 + i % 3;
    row.Et_no = 2;
    const QDate day = DayOf(i);
    row.Ev_from = QString::number(day.day());
    row.Ev_to = QString::number(day.month());
    return row;
}

} // namespace

QList<EventRow> FixtureEvents(int count, EventMix mix)
{
    QList<EventRow> rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i) {
        EventRow row = mix == EventMix::Yearly ? YearlyRow(i) : MixedRow(i);
        // The number keeps names unique; six is a minimum width, so 1000000 is not cut.
        row.Ev_name = (i % 7 == 0 ? u"Übung %1"_s : u"Ereignis %1"_s).arg(i, 6, 10, QChar(u'0'));
        rows << row;
    }
    return rows;
}

QString MakeFixture(const QString &dir, int count, EventMix mix)
{
    // Deletes everything under dir, so pass a folder holding nothing else.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TMdlData data(dir, QLocale(QLocale::German, QLocale::Germany));
    if (count > 0)
        data.InsertEvents(FixtureEvents(count, mix));
    return dir;
}
