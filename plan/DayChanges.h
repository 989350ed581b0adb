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
    friend bool operator==(const DayChangeRow &, const DayChangeRow &) = default;
};

// What an absence does to the hours of the shift the crew was planned to work that day.
// Stored as Cr_credit: 0, 1, 2; NULL reads as None.
enum class HoursCredit {
    None = 0,    // no hours (time off in lieu, a day off)
    Planned = 1, // the planned shift's hours are credited, apart from the hours worked (vacation, sick)
    Worked = 2,  // the planned shift's hours count as worked (training, business trip)
};

// A reason for a change, shipped in both languages or the user's own.
struct ChangeReasonRow
{
    int Cr_no = 0;
    QString Name;      // German, at most 30 characters
    QString Name_e;    // English, at most 30 characters
    QString Mark;      // one letter shown on the sheet for an absence ("U", "K")
    bool Absent = false; // the crew does not work that day, whatever kind the change names
    HoursCredit Credit = HoursCredit::None; // for an absence
};

// The shipped reasons' numbers. Stored changes and files refer to them, so they never change.
namespace Reason {
inline constexpr int Vacation = 1;
inline constexpr int Sick = 2;
inline constexpr int Swap = 3;       // always one pair of rows: two crews, one day
inline constexpr int ExtraShift = 4;
inline constexpr int DayOff = 5;
inline constexpr int TimeOffInLieu = 6;
inline constexpr int Training = 7;
inline constexpr int BusinessTrip = 8;
inline constexpr int ChildSick = 9;
inline constexpr int Other = 10;
inline constexpr int FirstOwn = 1000; // the user's own reasons are numbered from here
} // namespace Reason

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

// A kind that is worked: one that exists and is not a free kind. No shift (saNo empty), a free
// kind or a kind that is gone are not worked.
bool IsWorkedKind(const QList<ShiftKindRow> &kinds, std::optional<int> saNo);

// The reasons a change of one crew may take, in their order: for a worked kind the reasons of a
// worked change (not absent: extra shift, swap, other, the user's own), otherwise the absences.
QList<ChangeReasonRow> ReasonsFor(const QList<ChangeReasonRow> &reasons, bool worked);

// Throws unless the reason `crNo` fits a change of one crew to `saNo`: an absence goes with no
// shift or a free kind, a reason of a worked change with a worked kind. A swap is refused here:
// it is stored for both crews at once (SwapRows).
void CheckReasonFits(const QList<ChangeReasonRow> &reasons, const QList<ShiftKindRow> &kinds,
                     std::optional<int> saNo, int crNo);

// The two rows of a swap of `crew` and `other` on `date`: each works the other's planned kind
// (empty: no kind planned or a kind that is gone).
QList<DayChangeRow> SwapRows(const QDate &date, int crew, std::optional<int> crewPlanned, int other,
                             std::optional<int> otherPlanned, const QString &note);

// The stored changes that go when `rows` are stored or when the changes of `rows`' crews and days
// are removed: those of the same crew and day, and for each swap among them its other side (the
// swap rows of other crews on that day). stored: the stored changes of at least those days, all
// crews. By date and crew.
QList<DayChangeRow> ChangesReplaced(const QList<DayChangeRow> &rows, const QList<DayChangeRow> &stored);

// One line per change, for a question or a refusal: "2027-03-03, crew 1: Sick" (german: the
// German reason name, "Schicht" for crew), a swap side "…: Swap, N".
QStringList ChangeLines(const QList<DayChangeRow> &changes, const QList<ShiftKindRow> &kinds,
                        const QList<ChangeReasonRow> &reasons, bool german);

// The rows of a change over a range for one crew, one per day.
QList<DayChangeRow> ChangeRows(const DateRange &range, int crew, std::optional<int> saNo, int crNo,
                               const QString &note);

// The changes as CSV (written by CsvText: UTF-8, CRLF, texts neutralised), a header row first:
// date (yyyy-mm-dd), crew, kind code ("" for no shift or a kind that is gone), reason (English
// name), note.
QString ChangesCsv(const QList<DayChangeRow> &changes, const QList<ShiftKindRow> &kinds,
                   const QList<ChangeReasonRow> &reasons);
