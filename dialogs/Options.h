#pragma once
// TFrmOptions, the options dialog: holds the settings in memory, the current language file and
// the open settings key. It is created once at start-up, after the main window and the data
// module, and its creation runs the settings start-up (defaults or upgrade, load, language
// selection, texts). It is only shown and hidden afterwards; every close stores all settings,
// and a language switch, a new logo and every change of the shift kinds are stored at once.
// Its controls are made when it is first shown (the window's first picture does not need them),
// or earlier by EnsureControls; until then they are null.
//
// Settings is the one record the dialog edits: every control shows its member and writes it
// back on the user's change, so code may also set a member directly (ShowSettings refreshes the
// controls, and every showing does so).

#include "RegStore.h"
#include "Settings.h"

#include <QDate>
#include <QDialog>
#include <QImage>
#include <QLocale>
#include <QString>
#include <array>

class IniFile;
class TDateField;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class TMdlData;
class TUndoSteps;

class TFrmOptions : public QDialog
{
    Q_OBJECT
public:
    // mainWindow: the parent, whose texts follow the language; settingsFile: the settings store;
    // programDir: the folder holding german.spr and english.spr; locale: the short date format
    // and the date picker's month names; data: the shift kinds and event groups (without it the
    // shift kinds list and the header group list stay empty).
    TFrmOptions(QWidget *mainWindow, const QString &settingsFile, const QString &programDir,
                const QLocale &locale, TMdlData *data = nullptr);

    SettingsData Settings;
    QString LanguageFile;        // full path of the current .spr file; empty until one is chosen
    RegStore SettingsKey;        // open on the settings key from start-up on
    QImage LogoPicture;          // from the stored LogoFile; null when none or unreadable
    QWidget *AboutBox = nullptr; // set once the about box exists; its texts follow the language
    // Where each change of the shift kinds is recorded as an undoable step; null: not recorded.
    TUndoSteps *Undo = nullptr;
    QDate Today = QDate::currentDate(); // where the date picker opens for a start date that names no date

    // name: "german" or "english". Stores all settings at once, then re-texts this dialog, the
    // main window and the about box.
    void SwitchLanguage(const QString &name);
    // Stores all settings; a value another process stored meanwhile (a script's template) is
    // taken first wherever this window has not changed it, so the save never puts back an old one.
    void SaveSettings();
    // Takes what another process stored in the settings file since this dialog last read or
    // wrote it, for every value this window has not changed itself (the language aside, which
    // this window chooses), and shows it. Runs before every showing and every save. Gives the
    // stored logo path.
    QString TakeOutsideChanges();
    // Settings now stand in the file as they are: after a write that went around SaveSettings.
    void SettingsWritten();
    void LoadTexts();
    void LoadTexts(const IniFile &language);
    bool IsGerman() const; // German is active exactly when it is the chosen language

    const QLocale &Locale() const { return m_locale; }

    // Every close, by any means, stores all settings: there is no cancel.
    void done(int result) override;

    // Makes the controls, with their texts and the settings, unless they exist: before the
    // dialog shows, and for code that reaches into them before that.
    void EnsureControls();
    void setVisible(bool visible) override;

    // Controls (null until EnsureControls); each objectName is the member's name.
    QTabWidget *pcOptions = nullptr;
    QWidget *tsShift = nullptr;
    QGroupBox *gbShiftColors = nullptr;
    std::array<QLabel *, 8> CrewLabels{}; // Label1..Label4, Label6..Label9: crews 1..8
    std::array<QLineEdit *, 8> ebSC{};    // ebSC1..ebSC8: colour boxes of crews 1..8
    std::array<TDateField *, 8> ebSS{};   // ebSS1..ebSS8: start dates, typed or picked, Tag 1..8
    std::array<QLineEdit *, 8> ebSi{};    // ebSi1..ebSi8: DateKey texts, never seen
    QGroupBox *gbSArt = nullptr;
    QTableView *dbgSArt = nullptr;
    QMenu *pmSArtEdit = nullptr;
    QAction *iNew = nullptr;
    QAction *iEdit = nullptr;
    QAction *iDelete = nullptr;
    QLabel *Label10 = nullptr;
    QComboBox *cbShiftCnt = nullptr;      // "1".."8"
    QWidget *tsHeader = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *dlcbGroup = nullptr;       // event groups by Eg_name; key Eg_no
    QGroupBox *gbLogo = nullptr;
    QFrame *pnlImage = nullptr;
    QLabel *imgHeader = nullptr;
    QPushButton *btnBrsImg = nullptr;
    QCheckBox *cbScale = nullptr;
    QLabel *Label11 = nullptr;
    QRadioButton *rbGerman = nullptr;
    QRadioButton *rbEnglish = nullptr;

    // The handlers.
    void PickColor(int crew);     // crew 1..8
    void PickStartDate(int crew); // crew 1..8; any other number does nothing
    void SetStartDate(int crew, const QString &dateKey); // Settings.SSn and its shown date
    // Lets `steps` read and put back the crews' number and start dates (a template's undo).
    void BindCrewsTo(TUndoSteps &steps);
    void iNewClick();
    void iEditClick();
    void iDeleteClick();
    void btnBrsImgClick();
    // The logo's file filter in the active language: every picture format the program reads.
    QString PictureFilter() const;
    void rbGermanClick();
    void rbEnglishClick();

    // Refreshes every control from Settings and the logo picture.
    void ShowSettings();
    // Binds the shift kinds list and the header group list to the data module's current models
    // (made anew by a restore or an import).
    void BindModels();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RunStartup();
    // fresh: the file's values now; damaged: the names among them that took their default.
    void MergeOutside(const SettingsData &fresh, const QStringList &damaged);
    SettingsData m_stored; // the settings as the file held them when this dialog last read or wrote it
    void SelectStoredLanguage();
    // name: "german" or "english": the language file and Qt's own texts, nothing saved or shown.
    void UseLanguage(const QString &name);
    void LoadLogo(const QString &logoFile);
    void ReportDamaged(const SettingsStartup &startup);
    void BuildControls();
    void BuildShiftPage();
    void BuildHeaderPage();
    void ShowStartDate(int crew);
    void ShowColor(int crew);
    void ShowLanguage();
    void ShowHeaderGroup();
    void ShowLogo();
    void SetAccessibleNames();
    int CurrentKindRow() const; // the shift kinds table's row of the grid's current row
    void ShowKindRow(int row);  // makes the table's row the grid's current row
    void EditKind(int row, bool isNew);
    void DeleteKind(bool ask);

    QWidget *m_mainWindow;
    QString m_programDir;
    QLocale m_locale;
    TMdlData *m_data;
};
