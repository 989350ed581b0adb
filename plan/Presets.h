#pragma once
// Well-known shift rotations the shift pattern dialog offers as templates. Each is plain data: the
// shift kinds it needs (matched to the stored kinds by their code), the pattern as a string of
// codes, the number of crews it is made for and the days between two crews' start dates.

#include "ShiftTimes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

struct PresetKind
{
    QChar Code;        // one character, as stored in Sa_kz
    QString NameDe;    // the name a missing kind is created with in German
    QString NameEn;    // ... and in English
    bool Free = false; // a day off
    ShiftTimes Times;  // the common times of the kind in this rotation; none for a day off
};

struct RotationPreset
{
    QString Id;          // stable key: "classic", "panama", "pitman", "dupont", ...
    QString NameDe;
    QString NameEn;
    QList<PresetKind> Kinds; // every code of Pattern, working kinds first
    QString Pattern;     // one code per day of the cycle, in rotation order
    int Crews = 0;       // crews the rotation is made for (at most 8)
    int StartStep = 0;   // days between the start dates of crew n and crew n + 1
    int CrewsPerShift = 1; // crews on every working shift kind each day
};

// Every preset, in the order the dialog lists them.
const QList<RotationPreset> &RotationPresets();

// The start dates crews 1 .. preset.Crews get from `first`: crew n starts (n - 1) × StartStep
// days after crew 1.
QList<QDate> StaggeredStarts(const RotationPreset &preset, const QDate &first);
