#pragma once
// The user's settings: the record held in memory, the typed key-value store they live in, and
// the start-up rules that write defaults or bring an older stored layout up to date.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// The settings in memory.
struct SettingsData
{
    std::array<int, 8> ShiftCol{};   // TColor 0x00BBGGRR of crew 1..8
    std::array<QString, 8> SS;       // DateKey "yyyymmdd": the day crew 1..8 works pattern entry 0
    int ShiftCnt = 0;                // crews shown, 1..8; 0 = no count chosen
    int HeaderGroupNo = 0;           // Eg_no of the group heading the printed sheet
    bool StretchLogo = true;
    int Language = 0;                // 1 = German, 2 = English, 0 = none chosen
};

// "yyyymmdd" (characters after the eighth ignored) to a date; throws TlError with
// "'<part>' is not a valid integer value" or "Invalid argument to date encode".
QDate DateKeyToDate(const QString &dateKey);
