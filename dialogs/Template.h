#pragma once
// TFrmTemplate: chooses a rotation template for the shift pattern dialog, the first crew's start
// date (through the date picker) and whether the crews' count and start dates are set from it.
// ApplyTemplate then does the work without a window.

#include "Presets.h"
#include "Settings.h"

#include <functional>

#include <QDate>
#include <QDialog>
#include <QLocale>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TFrmOptions;
class TMdlData;
class RegStore;
enum class JointStep;

class TFrmTemplate : public QDialog
{
    Q_OBJECT
public:
    // start: the date offered first (the application passes today).
    TFrmTemplate(QWidget *owner, const QString &languageFile, bool german, const QLocale &locale,
                 const QDate &start);

    QLabel *Label1 = nullptr;       // "Vorlage:"
    QComboBox *cbTemplate = nullptr; // the presets, in RotationPresets() order
    QLabel *Label2 = nullptr;       // "Beginn der ersten Gruppe:"
    QPushButton *btnStart = nullptr; // shows the start date; opens the date picker
    QCheckBox *cbCrews = nullptr;   // set crew count and staggered start dates
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    QDate Start;
    const RotationPreset &Chosen() const;
    void btnStartClick();

private:
    void ShowStart();
    QString m_languageFile;
    QLocale m_locale;
};

// Fills the pattern with the preset, creating its missing shift kinds (matched by code; new
// ones named in the active language) and giving its times to the kinds without times. With
// settings, the crew count becomes `crews` (1..8) and the start dates staggered (crew n starts
// (n - 1) × StartStep days after `start`), stored through key. Kinds, pattern and settings are
// one joint write (JointWrite.h): all of them change, or none (settings then keeps its values);
// afterStep is for the tests that stop the write at each step.
void ApplyTemplate(TMdlData &data, const RotationPreset &preset, bool german, const QDate &start, RegStore *key,
                   SettingsData *settings, int crews, const std::function<void(JointStep)> &afterStep = {});
// The same for the window: with options, as many crews as the preset has, and the options dialog
// takes (and shows) what was stored.
void ApplyTemplate(TMdlData &data, const RotationPreset &preset, bool german, TFrmOptions *options,
                   const QDate &start);
