#include "Presets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The kinds the presets share; codes chosen to meet the shipped kinds F, S, N and -.
// Times in minutes after midnight: 8-hour shifts 06-14, 14-22, 22-06; 12-hour shifts 06-18, 18-06.
const PresetKind Early{u'F', u"Früh"_s, u"Early"_s, false, {6 * 60, 14 * 60, 0}};
const PresetKind Late{u'S', u"Spät"_s, u"Late"_s, false, {14 * 60, 22 * 60, 0}};
const PresetKind Night{u'N', u"Nacht"_s, u"Night"_s, false, {22 * 60, 6 * 60, 0}};
const PresetKind Day12{u'T', u"Tag (12 h)"_s, u"Day (12 h)"_s, false, {6 * 60, 18 * 60, 0}};
const PresetKind Night12{u'N', u"Nacht"_s, u"Night"_s, false, {18 * 60, 6 * 60, 0}};
const PresetKind Off{u'-', u"Frei"_s, u"Off"_s, true, {}};

// Sources: the 12-hour rotations (2-2-3 "Panama", Pitman 2-3-2, DuPont, 4 on / 4 off) and the
// continental rota as the English Wikipedia article "Shift plan" lists them among the common
// round-the-clock schedules; the forward-rotating 8-hour rotations after the guide of the German
// Federal Institute for Occupational Safety and Health (BAuA), "Leitfaden zur Einführung und
// Gestaltung von Nacht- und Schichtarbeit".
// In every preset the crews start StartStep days apart, and then each day every working kind is
// worked by exactly CrewsPerShift crews; the tests check this over a cycle and a whole year.
QList<RotationPreset> MakePresets()
{
    return {
        // The program's own four-crew rotation: early, late, night, off, one day each.
        {u"classic"_s, u"3-Schicht-System, 4 Schichtgruppen (F S N -)"_s, u"3 shifts, 4 crews (E L N -)"_s,
         {Early, Late, Night, Off}, u"FSN-"_s, 4, 1, 1},
        // 2-2-3 (Panama): two weeks of days, two of nights; 2 on, 2 off, 3 on, 2 off, 2 on, 3 off.
        {u"panama"_s, u"2-2-3 (Panama), 12 Stunden"_s, u"2-2-3 (Panama), 12 hours"_s,
         {Day12, Night12, Off}, u"TT--TTT--TT---NN--NNN--NN---"_s, 4, 7, 1},
        // Pitman 2-3-2: 2 on, 3 off, 2 on, 2 off, 3 on, 2 off; days and nights swap every two weeks.
        {u"pitman"_s, u"Pitman (2-3-2), 12 Stunden"_s, u"Pitman (2-3-2), 12 hours"_s,
         {Day12, Night12, Off}, u"TT---TT--TTT--NN---NN--NNN--"_s, 4, 7, 1},
        // DuPont: 4 nights, 3 off, 3 days, 1 off, 3 nights, 3 off, 4 days, 7 off.
        {u"dupont"_s, u"DuPont, 12 Stunden"_s, u"DuPont, 12 hours"_s,
         {Day12, Night12, Off}, u"NNNN---TTT-NNN---TTTT-------"_s, 4, 7, 1},
        // Continental, 8 hours, 4 crews: 2 early, 2 late, 3 nights, 2 off, 2 early, 3 late,
        // 2 nights, 2 off, 3 early, 2 late, 2 nights, 3 off.
        {u"continental"_s, u"Kontinental, 8 Stunden, 4 Schichtgruppen"_s, u"Continental, 8 hours, 4 crews"_s,
         {Early, Late, Night, Off}, u"FFSSNNN--FFSSSNN--FFFSSNN---"_s, 4, 7, 1},
        // 4 on / 4 off, 12 hours: 4 days, 4 off, 4 nights, 4 off.
        {u"4on4off"_s, u"4 an / 4 frei, 12 Stunden"_s, u"4 on / 4 off, 12 hours"_s,
         {Day12, Night12, Off}, u"TTTT----NNNN----"_s, 4, 4, 1},
        // Fully continuous with five crews, 8 hours: 2 early, 2 late, 2 nights, 4 off.
        {u"5crew"_s, u"Vollkontinuierlich, 5 Schichtgruppen, 8 Stunden"_s, u"Fully continuous, 5 crews, 8 hours"_s,
         {Early, Late, Night, Off}, u"FFSSNN----"_s, 5, 2, 1},
    };
}

} // namespace

const QList<RotationPreset> &RotationPresets()
{
    static const QList<RotationPreset> presets = MakePresets();
    return presets;
}

QList<QDate> StaggeredStarts(const RotationPreset &preset, const QDate &first)
{
    QList<QDate> starts;
    for (int crew = 0; crew < preset.Crews; ++crew)
        starts << first.addDays(qint64(crew) * preset.StartStep);
    return starts;
}
