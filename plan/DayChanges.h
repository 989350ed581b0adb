#pragma once
// Changes to single days: a crew works another shift kind than the rotation gives it, or none
// (vacation, sick leave, a swap, an extra shift). A change belongs to a date and a crew, never
// to a pattern position, so it survives every edit of the rotation.

#include "ShiftTimes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One stored change: one row per crew and day.
struct DayChangeRow
{
    QString DateKey;            // "yyyymmdd", year 1..9999
    int Crew = 0;               // 1..8
    std::optional<int> Sa_no;   // the shift kind worked instead; empty: no shift that day
    int Cr_no = 0;              // the reason
    QString Note;               // at most NoteLength characters
};

// A reason for a change, shipped in both languages.
struct ChangeReasonRow
{
    int Cr_no = 0;
    QString Name;      // German, at most 30 characters
    QString Name_e;    // English, at most 30 characters
    QString Mark;      // one letter shown on the sheet for an absence ("U", "K")
    bool Absent = false; // the crew does not work that day, whatever kind the change names
};

// A shift kind as the changes need it.
struct ShiftKindRow
{
    int Sa_no = 0;
    QString Sa_kz;      // one-character code
    QString Sa_name;
    bool Sa_frei = false;
    ShiftTimes Times;   // Sa_start, Sa_end, Sa_break; none when not set
};

inline constexpr int NoteLength = 100;

// A span of days, both included.
struct DateRange
{
    QDate From;
    QDate To;
};

// What one action of the change dialog did to some crews' days over a range, for undo and redo:
// the crews' changes in the range before and after it.
struct DayChangesStep
{
    DateRange Range;
    QList<int> Crews;                // 1..8
    QList<DayChangeRow> Before;
    QList<DayChangeRow> After;
};

// "yyyy-mm-dd" or "yyyy-mm-dd..yyyy-mm-dd". Throws TlError for another form, a date that does
// not exist or lies outside the years 1..9999, an end before the start, or a span longer than a
// year.
DateRange ParseDateRange(const QString &text);

// The same checks for a range given as two dates (the dialog's from and to).
void CheckDateRange(const DateRange &range);

// Throws unless 1 <= crew <= shownCrews (the crews shown, 1..8).
void CheckCrew(int crew, int shownCrews);

// Throws for a note longer than NoteLength characters.
void CheckNote(const QString &note);

// Sa_no of the kind whose code is `code` (exactly, one character); throws naming the code.
int KindByCode(const QList<ShiftKindRow> &kinds, const QString &code);

// Cr_no of the reason named `text`: its German or English name or its mark, ignoring case, or
// its number. Throws naming the text and the reasons known.
int ReasonByName(const QList<ChangeReasonRow> &reasons, const QString &text);

// The rows of a change over a range for one crew, one per day.
QList<DayChangeRow> ChangeRows(const DateRange &range, int crew, std::optional<int> saNo, int crNo,
                               const QString &note);

// The changes as CSV (UTF-8, CRLF, a header row): date (yyyy-mm-dd), crew, kind code ("" for no
// shift or a kind that is gone), reason (English name), note.
QString ChangesCsv(const QList<DayChangeRow> &changes, const QList<ShiftKindRow> &kinds,
                   const QList<ChangeReasonRow> &reasons);
