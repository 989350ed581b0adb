#pragma once
// The stored rows as plain records: what the store reads from its tables and hands to the rules,
// and what the dialogs edit.

#include <QString>
#include <QVariant>
#include <optional>

// What the sheet and the year index need of an event group, read for all groups at once.
struct GroupLook
{
    int Color = 0;     // Eg_color; 0 when empty
    bool Free = false; // Eg_free
};

// Easter Sunday of a year; 16-bit day, month, year.
struct EasterDate
{
    short Day = 0;
    short Month = 0;
    short Year = 0;
};

// One row of the shift pattern, in rotation order, with the values looked up from its shift
// kind. A row whose shift kind is gone has an empty code and name and no free flag.
struct SchichtRow
{
    qint64 RowId = 0;              // the row's storage identity; rows are kept in this order
    int Sa_no = 0;
    QString Sa_kz;                 // "" when the kind is gone
    QString Ss_name;               // Sa_name of the kind, "" when the kind is gone
    std::optional<bool> Sa_frei;   // empty when the kind is gone or its flag was never set
};

// One row of Events as the events dialog edits it. Ev_from and Ev_to hold the stored forms of
// the event's timing (see EventDates.h); a null text stands for an empty field.
struct EventRow
{
    int Ev_no = 0;   // 0 for a row not yet stored
    QString Ev_name; // at most 50 characters, unique ignoring case
    int Et_no = 0;   // recurrence kind 1..5
    int Ea_no = 0;   // 1 = day event, 2 = period
    int Eg_no = 0;   // group
    QString Ev_from; // at most 8 characters, required
    QString Ev_to;   // at most 8 characters
};
// A list of rows grows by moving its bytes (a year's index reads up to a million of them).
Q_DECLARE_TYPEINFO(EventRow, Q_RELOCATABLE_TYPE);

// One period touching a year, as the sheet draws its bar: the stored dates as read (each may be
// empty, null or no day, which the sheet leaves out) and its group's colour (TColor).
struct PeriodRow
{
    QVariant From; // Ev_from, the first nine characters
    QVariant To;   // Ev_to, the same
    int Color = 0; // Eg_color
};

// One row of EvGrp.
struct GroupRow
{
    int Eg_no = 0;         // 0 for a row not yet stored
    QString Eg_name;       // at most 50 characters
    QString Eg_color;      // the TColor 0x00BBGGRR as decimal text ("255" pure red, "16711680"
                           // pure blue); "" for an empty field. Written as a whole number.
    bool Eg_free = false;
    QString Eg_name_e;     // at most 50 characters
};
