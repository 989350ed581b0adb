/*
 * Lets the user pick a rotation preset and a start date, and writes a preset into the data and, if
 * given, the settings. The dialog itself stores nothing; Chosen(), Start and the check box hold
 * its result. The first ApplyTemplate prepares a changed copy of the settings, then writes kinds,
 * pattern and settings through WriteJointly. The second one wraps it for the options dialog and
 * passes the stored values on to that dialog.
 */
#include "Template.h"

#include "Data.h"

#include "Accelerators.h"
#include "DatePick.h"
#include "Guard.h"
#include "JointWrite.h"
#include "Lang.h"
#include "Options.h"
#include "Prompt.h"
#include "RegStore.h"
#include "Settings.h"
#include "ShiftKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QHash>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TFrmTemplate::TFrmTemplate(QWidget *owner, const QString &languageFile, bool german,
                           const QLocale &locale, const QDate &start)
    : QDialog(owner), Start(start), m_languageFile(languageFile), m_locale(locale)
{
    setObjectName(u"FrmTemplate"_s);
    setWindowTitle(u"Vorlage"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(300, 150);

    Label1 = new QLabel(u"Vorlage:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(8, 10, 284, 14);
    cbTemplate = new QComboBox(this);
    cbTemplate->setObjectName(u"cbTemplate"_s);
    cbTemplate->setGeometry(8, 26, 284, 22);
    for (const RotationPreset &preset : RotationPresets())
        cbTemplate->addItem(german ? preset.NameDe : preset.NameEn);
    Label1->setBuddy(cbTemplate);

    Label2 = new QLabel(u"Beginn der ersten Schicht:"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setGeometry(8, 56, 180, 22);
    btnStart = new QPushButton(this);
    btnStart->setObjectName(u"btnStart"_s);
    btnStart->setGeometry(190, 56, 102, 22);
    Label2->setBuddy(btnStart);

    cbCrews = new QCheckBox(u"Anzahl Schichten und Startdaten setzen"_s, this);
    cbCrews->setObjectName(u"cbCrews"_s);
    cbCrews->setGeometry(8, 86, 284, 18);
    cbCrews->setChecked(true);

    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setGeometry(136, 118, 75, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(u"Abbrechen"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setGeometry(217, 118, 75, 25);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnStart, &QPushButton::clicked, this, [this] { Guarded(this, [this] { btnStartClick(); }); });

    // Needs the controls and their object names in place, and comes before the accessible name and
    // ShowStart, which build on the label texts.
    LoadWindowTexts(this, u"FrmTemplate"_s, languageFile);
    cbTemplate->setAccessibleName(WithoutAccelerator(Label1->text()));
    ShowStart();
}

const RotationPreset &TFrmTemplate::Chosen() const
{
    // With nothing selected the index is -1 and the first preset is returned. The list must not be
    // empty, as the upper bound would then be -1.
    return RotationPresets().at(qBound(0, cbTemplate->currentIndex(), int(RotationPresets().size()) - 1));
}

// The button shows the date; a screen reader hears its label and the date.
void TFrmTemplate::ShowStart()
{
    btnStart->setText(ShortDate(Start, m_locale));
    // "&Beginn:" becomes "Beginn", so the accessible name has one colon before the date and no
    // accelerator mark.
    QString label = Label2->text();
    label.remove(u'&');
    if (label.endsWith(u':'))
        label.chop(1);
    btnStart->setAccessibleName(label + u": "_s + btnStart->text());
}

void TFrmTemplate::btnStartClick()
{
    QDate date = Start;
    TFrmDatePick picker(this, date, m_languageFile, m_locale);
    // Any other result, or an invalid date, keeps the old Start.
    if (Prompt::runModal(picker) == TFrmDatePick::ResultOK && date.isValid())
        Start = date;
    ShowStart();
}

void ApplyTemplate(TMdlData &data, const RotationPreset &preset, bool german, const QDate &start, RegStore *key,
                   SettingsData *settings, int crews, const std::function<void(JointStep)> &afterStep)
{
    // Changes go into this copy; the caller's settings stay untouched until the write has
    // succeeded.
    SettingsData changed = settings ? *settings : SettingsData();
    if (settings) {
        RotationPreset staggered = preset;
        // A count of 10 becomes 8 and 0 becomes 1, as at most 8 entries of SS are filled. Entries
        // past the last date in starts keep their earlier values.
        staggered.Crews = qBound(1, crews, 8);
        const QList<QDate> starts = StaggeredStarts(staggered, start);
        for (qsizetype crew = 0; crew < starts.size() && crew < 8; ++crew)
            changed.SS[crew] = starts.at(crew).toString(u"yyyyMMdd"_s);
        changed.ShiftCnt = staggered.Crews;
    }
    try {
        WriteJointly(
            data, settings ? key : nullptr,
            [&] {
                // Maps each code to the number EnsureShiftKind returns. The pattern is made of
                // these numbers, so the kinds must come first: with A as 3 and B as 5, "AAB" gives
                // 3, 3, 5. A code that has no kind in the preset would give 0.
                QHash<QChar, int> kinds;
                for (const PresetKind &kind : preset.Kinds)
                    kinds.insert(kind.Code,
                                 EnsureShiftKind(data, kind.Code, german ? kind.NameDe : kind.NameEn, kind.Free, kind.Times));
                QList<int> pattern;
                for (QChar code : preset.Pattern)
                    pattern << kinds.value(code);
                WritePattern(data, pattern);
            },
            [&] { SaveSettings(*key, changed); }, afterStep);
    } catch (...) {
        // The tables show what the rolled-back transaction left: the rows as they were.
        data.tbSArt.ReadAgain();
        data.tbSchicht.ReadAgain();
        throw;
    }
    data.tbSArt.ReadAgain();
    data.tbSchicht.ReadAgain();
    // Reached only after a successful write, since a failed one leaves through the rethrow above.
    if (settings)
        *settings = changed;
}

void ApplyTemplate(TMdlData &data, const RotationPreset &preset, bool german, TFrmOptions *options,
                   const QDate &start)
{
    // Without options no settings are passed, so the crew count of 0 is not used.
    if (!options) {
        ApplyTemplate(data, preset, german, start, nullptr, nullptr, 0);
        return;
    }
    options->TakeOutsideChanges();
    // Copied after TakeOutsideChanges, so the write starts from what options holds by then. If it
    // throws, the lines below do not run and options keeps its values.
    SettingsData settings = options->Settings;
    ApplyTemplate(data, preset, german, start, &options->SettingsKey, &settings, qMin(preset.Crews, 8));
    for (int crew = 1; crew <= 8; ++crew)
        options->SetStartDate(crew, settings.SS[crew - 1]);
    options->Settings.ShiftCnt = settings.ShiftCnt;
    options->SettingsWritten();
    options->ShowSettings();
}
