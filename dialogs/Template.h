#pragma once
// TFrmTemplate: chooses a rotation template for the shift pattern dialog, the first crew's start
// date (through the date picker) and whether the crews' count and start dates are set from it.
// ApplyTemplate then does the work without a window.

#include "Presets.h"

#include <QDate>
#include <QDialog>
#include <QLocale>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TFrmOptions;
class TMdlData;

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
// ones named in the active language) and giving its times to the kinds without times. With options, the crew count and start dates are set
// (crew n starts (n - 1) × StartStep days after `start`) and the settings stored.
void ApplyTemplate(TMdlData &data, const RotationPreset &preset, bool german, TFrmOptions *options,
                   const QDate &start);
