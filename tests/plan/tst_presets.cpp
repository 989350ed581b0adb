// Every rotation template, with its crews started StartStep days apart, has each working shift
// kind worked by exactly CrewsPerShift crews every day and no crew on two shifts a day, over one
// whole cycle from the first start date and over a whole calendar year as the sheet rotates it.
#include "TestMain.h"
#include "Presets.h"
#include "ShiftModel.h"

#include <QMap>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_presets {

using namespace Qt::Literals::StringLiterals;

namespace {

ShiftPattern PatternOf(const RotationPreset &preset)
{
    ShiftPattern pattern;
    for (QChar code : preset.Pattern) {
        bool free = true;
        for (const PresetKind &kind : preset.Kinds)
            if (kind.Code == code)
                free = kind.Free;
        pattern.ShiftCodes << QString(code);
        pattern.ShiftFree << (free ? u"true"_s : u"false"_s);
    }
    return pattern;
}

// The codes every crew works on `date`, as the sheet's crew columns show them.
QStringList CodesOn(const ShiftPattern &pattern, const QList<QDate> &starts, const QDate &date)
{
    QStringList codes;
    for (const QDate &start : starts)
        codes << RotateCrewMonth(pattern, start, date.year(), date.month()).Codes.at(date.day() - 1);
    return codes;
}

// "" when the day is covered as promised, else what is wrong.
QString Coverage(const RotationPreset &preset, const QStringList &codes)
{
    QMap<QChar, int> crewsOn;
    for (const QString &code : codes) {
        if (code.size() != 1)
            return u"a crew without exactly one code: '%1'"_s.arg(code);
        ++crewsOn[code.at(0)];
    }
    for (const PresetKind &kind : preset.Kinds)
        if (!kind.Free && crewsOn.value(kind.Code) != preset.CrewsPerShift)
            return u"%1 worked by %2 crews"_s.arg(kind.Code).arg(crewsOn.value(kind.Code));
    return {};
}

} // namespace

class TestPresets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coverage_data();
    void coverage();
    void presetsAreWellFormed();
    void timesCoverTheDay();
};

void TestPresets::coverage_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QDate>("first");
    for (const RotationPreset &preset : RotationPresets()) {
        QTest::addRow("%s from 1 Jan 2027", qPrintable(preset.Id)) << preset.Id << QDate(2027, 1, 1);
        QTest::addRow("%s from 29 Feb 2028", qPrintable(preset.Id)) << preset.Id << QDate(2028, 2, 29);
        QTest::addRow("%s from 5 Mar 1997", qPrintable(preset.Id)) << preset.Id << QDate(1997, 3, 5);
    }
}

void TestPresets::coverage()
{
    QFETCH(QString, id);
    QFETCH(QDate, first);
    const RotationPreset *preset = nullptr;
    for (const RotationPreset &p : RotationPresets())
        if (p.Id == id)
            preset = &p;
    QVERIFY(preset);
    const ShiftPattern pattern = PatternOf(*preset);
    const QList<QDate> starts = StaggeredStarts(*preset, first);
    QCOMPARE(starts.size(), preset->Crews);

    // One whole cycle from the first crew's start date on.
    for (int day = 0; day < preset->Pattern.size(); ++day) {
        const QDate date = first.addDays(day);
        const QString wrong = Coverage(*preset, CodesOn(pattern, starts, date));
        QVERIFY2(wrong.isEmpty(), qPrintable(date.toString(Qt::ISODate) + u": "_s + wrong));
    }
    // The whole calendar year of the start, days before the start dates included.
    for (QDate date(first.year(), 1, 1); date.year() == first.year(); date = date.addDays(1)) {
        const QString wrong = Coverage(*preset, CodesOn(pattern, starts, date));
        QVERIFY2(wrong.isEmpty(), qPrintable(date.toString(Qt::ISODate) + u": "_s + wrong));
    }
}

void TestPresets::presetsAreWellFormed()
{
    QStringList ids;
    for (const RotationPreset &preset : RotationPresets()) {
        ids << preset.Id;
        QVERIFY(preset.Crews >= 1 && preset.Crews <= 8);
        QCOMPARE(preset.Pattern.size() % preset.Crews, 0);
        for (QChar code : preset.Pattern) {
            bool known = false;
            for (const PresetKind &kind : preset.Kinds)
                known = known || kind.Code == code;
            QVERIFY2(known, qPrintable(preset.Id));
        }
        for (const PresetKind &kind : preset.Kinds)
            QVERIFY(kind.NameDe.size() <= 30 && kind.NameEn.size() <= 30);
    }
    QCOMPARE(ids, (QStringList{u"classic"_s, u"panama"_s, u"pitman"_s, u"dupont"_s, u"continental"_s,
                               u"4on4off"_s, u"5crew"_s}));
}

// The working kinds of every preset have times that follow one another round the clock without
// gap or overlap (one crew on duty at every moment of the day); days off have none.
void TestPresets::timesCoverTheDay()
{
    for (const RotationPreset &preset : RotationPresets()) {
        QMap<int, int> endOfStart; // start -> end, minutes
        int total = 0;
        for (const PresetKind &kind : preset.Kinds) {
            QCOMPARE(kind.Times.HasTimes(), !kind.Free);
            if (kind.Free)
                continue;
            CheckShiftTimes(kind.Times);
            endOfStart.insert(*kind.Times.Start, *kind.Times.End);
            total += ClockLength(kind.Times);
        }
        QVERIFY2(total == 24 * 60, qPrintable(preset.Id));
        for (auto it = endOfStart.cbegin(); it != endOfStart.cend(); ++it)
            QVERIFY2(endOfStart.contains(it.value()), qPrintable(preset.Id + u": nothing starts at "_s + ClockText(it.value())));
    }
}

TURNOLUX_TEST_GUILESS_MAIN(TestPresets)
} // namespace tst_presets
#include "tst_presets.moc"
