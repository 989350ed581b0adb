#include "Options.h"

#include "Color.h"
#include "ColumnsProxy.h"
#include "Data.h"
#include "DateField.h"
#include "DateKeys.h"
#include "DatePick.h"
#include "DbErrors.h"
#include "Errors.h"
#include "Geometry.h"
#include "Guard.h"
#include "Accelerators.h"
#include "Lang.h"
#include "QtTexts.h"
#include "Prompt.h"
#include "SArt.h"
#include "UndoSteps.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {

// The code column of the shift kinds list is centred.
class CentredDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

// The crews' labels: crews 1..4 are Label1..Label4, crews 5..8 Label6..Label9 (Label5 stands on
// the header page).
QString CrewLabelName(int crew)
{
    return u"Label"_s + QString::number(crew <= 4 ? crew : crew + 1);
}

const char *const TagProperty = "Tag"; // start date boxes: crew 1..8; the hidden holders: 0

// A caption as a name: without its accelerator's '&' and its colon.
QString WithoutColon(QString text)
{
    text = WithoutAccelerator(text).trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text;
}

} // namespace

TFrmOptions::TFrmOptions(QWidget *mainWindow, const QString &settingsFile,
                         const QString &programDir, const QLocale &locale, TMdlData *data)
    : QDialog(mainWindow),
      SettingsKey(settingsFile),
      m_mainWindow(mainWindow),
      m_programDir(programDir),
      m_locale(locale),
      m_data(data)
{
    setObjectName(u"FrmOptions"_s);
    setWindowTitle(u"Optionen"_s);
    RunStartup();
}

void TFrmOptions::EnsureControls()
{
    if (pcOptions)
        return;
    BuildControls();
    LoadTexts();
    ShowSettings();
}

void TFrmOptions::setVisible(bool visible)
{
    if (visible)
        EnsureControls();
    QDialog::setVisible(visible);
}

// --- Controls -------------------------------------------------------------------------------

void TFrmOptions::BuildControls()
{
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(485, 368);

    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(u"pcOptions"_s);
    pcOptions->setGeometry(4, 4, 477, 305);
    BuildShiftPage();
    BuildHeaderPage();
    BindModels();
    pcOptions->setCurrentWidget(tsShift);

    Label11 = new QLabel(u"Sprache:"_s, this);
    Label11->setObjectName(u"Label11"_s);
    Label11->setGeometry(12, 322, 90, 16);
    rbGerman = new QRadioButton(u"rbGerman"_s, this);
    rbGerman->setObjectName(u"rbGerman"_s);
    rbGerman->setGeometry(110, 320, 120, 20);
    rbEnglish = new QRadioButton(u"rbEnglish"_s, this);
    rbEnglish->setObjectName(u"rbEnglish"_s);
    rbEnglish->setGeometry(240, 320, 120, 20);
    connect(rbGerman, &QRadioButton::clicked, this, [this] { Guarded(this, [this] { rbGermanClick(); }); });
    connect(rbEnglish, &QRadioButton::clicked, this, [this] { Guarded(this, [this] { rbEnglishClick(); }); });

    // The hidden holders of the DateKey texts lie below the client area. Each is a window of its
    // own that is never shown (still owned by the dialog): a screen reader lists a dialog's child
    // widgets, hidden ones too, but never its windows.
    for (int i = 0; i < 8; ++i) {
        auto *holder = new QLineEdit(this);
        holder->setWindowFlag(Qt::Window);
        holder->setObjectName(u"ebSi"_s + QString::number(i + 1));
        holder->setReadOnly(true);
        holder->setProperty(TagProperty, 0);
        holder->setGeometry(8 + i * 50, 400, 45, 21);
        holder->setFocusPolicy(Qt::NoFocus);
        holder->setVisible(false); // for the program only
        holder->installEventFilter(this);
        connect(holder, &QLineEdit::textChanged, this, [this, i] { Guarded(this, [this, i] { ShowStartDate(i + 1); }); });
        ebSi[i] = holder;
    }

    // Tab order: the pages, crew by crew the colour and the start date, the shift kinds, the
    // count; then the header group, the browse button; the language last.
    QWidget *previous = pcOptions;
    const auto chain = [&](QWidget *next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (int i = 0; i < 8; ++i) {
        chain(ebSC[i]);
        chain(ebSS[i]);
    }
    chain(dbgSArt);
    chain(cbShiftCnt);
    chain(dlcbGroup);
    chain(btnBrsImg);
    chain(rbGerman);
    chain(rbEnglish);

    // Ctrl+Z / Ctrl+Y take back and make again a change of the shift kinds made here (or before).
    AddUndoKeys(this, [this](bool undo) {
        Guarded(this, [this, undo] {
            if (!Undo || !m_data)
                return;
            const int row = dbgSArt->currentIndex().row();
            undo ? Undo->undo() : Undo->redo();
            const int count = dbgSArt->model() ? dbgSArt->model()->rowCount() : 0;
            if (count > 0)
                ShowKindRow(qBound(0, row, count - 1));
        });
    });
}

void TFrmOptions::BuildShiftPage()
{
    tsShift = new QWidget;
    tsShift->setObjectName(u"tsShift"_s);
    pcOptions->addTab(tsShift, u"Schichten"_s);

    gbShiftColors = new QGroupBox(u"Schichtfarben / -starts"_s, tsShift);
    gbShiftColors->setObjectName(u"gbShiftColors"_s);
    gbShiftColors->setGeometry(8, 8, 189, 262);
    for (int i = 0; i < 8; ++i) {
        const int crew = i + 1;
        const int y = 22 + i * 29;
        auto *label = new QLabel(u"Schicht "_s + QString::number(crew) + u':', gbShiftColors);
        label->setObjectName(CrewLabelName(crew));
        label->setGeometry(10, y + 3, 68, 16);
        CrewLabels[i] = label;

        auto *colour = new QLineEdit(gbShiftColors);
        colour->setObjectName(u"ebSC"_s + QString::number(crew));
        colour->setGeometry(80, y, 25, 21);
        colour->setReadOnly(true);
        colour->setCursor(Qt::ArrowCursor);
        colour->setFocusPolicy(Qt::StrongFocus);
        colour->installEventFilter(this);
        ebSC[i] = colour;

        // Typed over (a whole date in the short format) or picked from the calendar dialog:
        // double-click, F4 or Alt+Down.
        auto *start = new TDateField(m_locale, gbShiftColors);
        start->setObjectName(u"ebSS"_s + QString::number(crew));
        start->setGeometry(112, y, 65, 21);
        start->setProperty(TagProperty, crew);
        connect(start, &TDateField::dateChanged, this, [this, crew](const QDate &date) {
            if (date.isValid() && DayKeyOf(date) != Settings.SS[crew - 1])
                Guarded(this, [&] { SetStartDate(crew, DayKeyOf(date)); });
        });
        // A ten-character short date ("05.03.1998") must fit the 65-pixel box: a narrow face
        // and no inner margin.
        QFont narrow(u"Arial"_s);
        narrow.setPixelSize(11);
        start->setFont(narrow);
        start->setTextMargins(0, 0, 0, 0);
        start->installEventFilter(this);
        ebSS[i] = start;
    }

    gbSArt = new QGroupBox(u"Schichtarten"_s, tsShift);
    gbSArt->setObjectName(u"gbSArt"_s);
    gbSArt->setGeometry(204, 8, 265, 222);
    dbgSArt = new QTableView(gbSArt);
    dbgSArt->setObjectName(u"dbgSArt"_s);
    dbgSArt->setGeometry(4, 20, 257, 193);
    dbgSArt->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSArt->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSArt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSArt->verticalHeader()->setDefaultSectionSize(18);
    dbgSArt->verticalHeader()->setFixedWidth(12);
    dbgSArt->setContextMenuPolicy(Qt::CustomContextMenu);
    dbgSArt->installEventFilter(this);

    pmSArtEdit = new QMenu(this);
    pmSArtEdit->setObjectName(u"pmSArtEdit"_s);
    iNew = pmSArtEdit->addAction(u"Neu"_s);
    iNew->setObjectName(u"iNew"_s);
    iEdit = pmSArtEdit->addAction(u"Ändern"_s);
    iEdit->setObjectName(u"iEdit"_s);
    iDelete = pmSArtEdit->addAction(u"Löschen"_s);
    iDelete->setObjectName(u"iDelete"_s);
    pmSArtEdit->setDefaultAction(iEdit);
    connect(iNew, &QAction::triggered, this, [this] { Guarded(this, [this] { iNewClick(); }); });
    connect(iEdit, &QAction::triggered, this, [this] { Guarded(this, [this] { iEditClick(); }); });
    connect(iDelete, &QAction::triggered, this, [this] { Guarded(this, [this] { iDeleteClick(); }); });
    connect(dbgSArt, &QTableView::customContextMenuRequested, this, [this](const QPoint &at) {
        pmSArtEdit->popup(dbgSArt->viewport()->mapToGlobal(at));
    });
    connect(dbgSArt, &QTableView::doubleClicked, this, [this] { Guarded(this, [this] { iEditClick(); }); });

    Label10 = new QLabel(u"Anzahl Schichten:"_s, tsShift);
    Label10->setObjectName(u"Label10"_s);
    Label10->setGeometry(208, 244, 120, 16);
    cbShiftCnt = new QComboBox(tsShift);
    cbShiftCnt->setObjectName(u"cbShiftCnt"_s);
    cbShiftCnt->setGeometry(332, 240, 53, 21);
    for (int n = 1; n <= 8; ++n)
        cbShiftCnt->addItem(QString::number(n));
    Label10->setBuddy(cbShiftCnt);
    connect(cbShiftCnt, &QComboBox::currentIndexChanged, this, [this](int index) {
        Settings.ShiftCnt = index + 1; // no entry selected: 0
    });
}

void TFrmOptions::BuildHeaderPage()
{
    tsHeader = new QWidget;
    tsHeader->setObjectName(u"tsHeader"_s);
    pcOptions->addTab(tsHeader, u"Überschrift beim Drucken"_s);

    Label5 = new QLabel(u"Gruppe für Überschrift:"_s, tsHeader);
    Label5->setObjectName(u"Label5"_s);
    Label5->setGeometry(12, 16, 150, 16);
    dlcbGroup = new QComboBox(tsHeader);
    dlcbGroup->setObjectName(u"dlcbGroup"_s);
    dlcbGroup->setGeometry(168, 12, 145, 21);
    Label5->setBuddy(dlcbGroup);
    // Only the user's choice changes the key: a reload of the groups list must not.
    connect(dlcbGroup, &QComboBox::activated, this, [this](int row) {
        if (m_data && row >= 0)
            Settings.HeaderGroupNo = m_data->tbEvGrp->record(row).value(u"Eg_no"_s).toInt();
    });

    gbLogo = new QGroupBox(u"Logo(s):"_s, tsHeader);
    gbLogo->setObjectName(u"gbLogo"_s);
    gbLogo->setGeometry(8, 44, 453, 170);
    pnlImage = new QFrame(gbLogo);
    pnlImage->setObjectName(u"pnlImage"_s);
    pnlImage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlImage->setGeometry(10, 20, 433, 93);
    imgHeader = new QLabel(pnlImage);
    imgHeader->setObjectName(u"imgHeader"_s);
    imgHeader->setGeometry(4, 4, 425, 85);
    imgHeader->setScaledContents(true);
    btnBrsImg = new QPushButton(u"Durchsuchen..."_s, gbLogo);
    btnBrsImg->setObjectName(u"btnBrsImg"_s);
    btnBrsImg->setGeometry(10, 126, 110, 25);
    btnBrsImg->setAutoDefault(false);
    connect(btnBrsImg, &QPushButton::clicked, this, [this] { Guarded(this, [this] { btnBrsImgClick(); }); });
    cbScale = new QCheckBox(u"Größe an Rahmen anpassen"_s, gbLogo);
    cbScale->setObjectName(u"cbScale"_s);
    cbScale->setGeometry(136, 130, 300, 17);
    cbScale->setChecked(true);
    cbScale->setEnabled(false); // the logo is always fitted to its frame
    connect(cbScale, &QCheckBox::toggled, this, [this](bool checked) {
        Settings.StretchLogo = checked;
        imgHeader->setScaledContents(checked);
    });
}

// The shift kinds list and the header group list show the data module's models; a restore or
// an import makes new models, and the lists are bound to those anew.
void TFrmOptions::BindModels()
{
    if (!m_data || !pcOptions)
        return;
    // Only the name and the code: the key and the free flag are not the grid's, so a screen
    // reader is not offered them either. Made anew after a restore, on the models made anew.
    QAbstractItemModel *before = dbgSArt->model();
    auto *shown = new TColumnsProxy(m_data->tbSArt, {u"Sa_name"_s, u"Sa_kz"_s}, dbgSArt);
    dbgSArt->setModel(shown);
    if (before && before->parent() == dbgSArt)
        delete before;
    dbgSArt->setColumnWidth(0, 189);
    dbgSArt->setColumnWidth(1, 49);
    if (!dbgSArt->itemDelegateForColumn(1))
        dbgSArt->setItemDelegateForColumn(1, new CentredDelegate(dbgSArt));
    if (shown->rowCount() > 0)
        dbgSArt->setCurrentIndex(shown->index(0, 0));
    // The German names in both languages. The list holds that column alone (in the table's row
    // order), so a screen reader is not offered the table's other fields.
    // (The combo box deletes a model of its own that it is given in place of.)
    dlcbGroup->setModel(new TColumnsProxy(m_data->tbEvGrp, {u"Eg_name"_s}, dlcbGroup));
    dlcbGroup->setModelColumn(0);
}

// --- Start-up -------------------------------------------------------------------------------

void TFrmOptions::RunStartup()
{
    LanguageFile.clear();
    const SettingsStartup startup = RunSettingsStartup(SettingsKey);
    if (startup.KeyOpenFailed)
        Prompt::message(this, QString(), KeyOpenFailedMessage(SettingsKey.FileName()),
                        QMessageBox::NoIcon, QMessageBox::Ok);
    Settings = startup.Settings;
    m_stored = startup.Settings;
    LoadLogo(startup.LogoFile);
    ShowSettings();
    SelectStoredLanguage();
    const IniFile language(LanguageFile); // read once for both windows' texts
    LoadTexts(language);
    LoadWindowTexts(m_mainWindow, u"FrmMain"_s, language);
    ReportDamaged(startup);
}

// Takes the stored language and saves the settings once; the caller applies the texts.
void TFrmOptions::SelectStoredLanguage()
{
    if (Settings.Language != 1 && Settings.Language != 2)
        return; // no language: LanguageFile stays empty and every text reads the default
    UseLanguage(Settings.Language == 1 ? u"german"_s : u"english"_s);
    // When the store could not be opened, which the user has just been told, nothing can be
    // saved: the save that would only fail again is left out. A save that fails here (the store
    // cannot be written) is shown, and start-up goes on with the settings in memory.
    if (!SettingsKey.CurrentPath().isEmpty())
        Guarded(this, [this] { SaveSettings(); });
}

void TFrmOptions::LoadLogo(const QString &logoFile)
{
    // Any failure (no name, no such file, no readable picture) leaves the picture empty.
    if (!logoFile.isEmpty())
        LogoPicture.load(logoFile);
}

void TFrmOptions::ReportDamaged(const SettingsStartup &startup)
{
    if (!startup.Damaged())
        return;
    Prompt::message(this, u"Turnolux"_s, DamagedSettingsMessage(startup, IsGerman()),
                    QMessageBox::Warning, QMessageBox::Ok);
}

// --- Showing the settings -------------------------------------------------------------------

void TFrmOptions::ShowSettings()
{
    if (!pcOptions)
        return; // the controls show the settings when they are made
    for (int crew = 1; crew <= 8; ++crew) {
        ShowColor(crew);
        ebSi[crew - 1]->setText(Settings.SS[crew - 1]);
        ShowStartDate(crew);
    }
    {
        const QSignalBlocker block(cbShiftCnt);
        cbShiftCnt->setCurrentIndex(Settings.ShiftCnt >= 1 && Settings.ShiftCnt <= 8 ? Settings.ShiftCnt - 1 : -1);
    }
    ShowHeaderGroup();
    {
        const QSignalBlocker block(cbScale);
        cbScale->setChecked(Settings.StretchLogo);
    }
    ShowLogo();
    ShowLanguage();
}

void TFrmOptions::ShowColor(int crew)
{
    const QColor colour = TColorToQColor(Settings.ShiftCol[crew - 1]);
    const QString sheet = u"QLineEdit { background-color: %1; }"_s.arg(colour.name());
    if (ebSC[crew - 1]->styleSheet() != sheet) // each new sheet restyles the box
        ebSC[crew - 1]->setStyleSheet(sheet);
    // A screen reader says the colour too: "Schicht 1, Farbe: #99FFFF".
    ebSC[crew - 1]->setAccessibleName(WithoutColon(CrewLabels[crew - 1]->text())
                                      + (IsGerman() ? u", Farbe: "_s : u", colour: "_s) + colour.name().toUpper());
}

// The shown start date follows the crew's DateKey; a key that names no date shows nothing.
void TFrmOptions::ShowStartDate(int crew)
{
    QDate shown;
    try {
        shown = DateKeyToDate(ebSi[crew - 1]->text());
    } catch (const TlError &) {
    }
    ebSS[crew - 1]->setDate(shown);
}

void TFrmOptions::ShowHeaderGroup()
{
    int found = -1;
    if (m_data) {
        const QSqlTableModel *groups = m_data->tbEvGrp;
        for (int row = 0; row < groups->rowCount() && found < 0; ++row)
            if (groups->record(row).value(u"Eg_no"_s).toInt() == Settings.HeaderGroupNo)
                found = row;
    }
    dlcbGroup->setCurrentIndex(found);
}

void TFrmOptions::ShowLogo()
{
    imgHeader->setPixmap(QPixmap::fromImage(LogoPicture));
    imgHeader->setScaledContents(cbScale->isChecked());
}

void TFrmOptions::ShowLanguage()
{
    if (!pcOptions)
        return;
    for (QRadioButton *button : {rbGerman, rbEnglish}) {
        button->setAutoExclusive(false);
        button->setChecked(Settings.Language == (button == rbGerman ? 1 : 2));
        button->setAutoExclusive(true);
    }
}

void TFrmOptions::SetStartDate(int crew, const QString &dateKey)
{
    Settings.SS[crew - 1] = dateKey;
    if (!pcOptions)
        return;
    ebSi[crew - 1]->setText(dateKey); // refreshes the shown date
    ShowStartDate(crew);
}

void TFrmOptions::showEvent(QShowEvent *event)
{
    Guarded(this, [this] { TakeOutsideChanges(); });
    ShowSettings();
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

// --- Handlers -------------------------------------------------------------------------------

void TFrmOptions::PickColor(int crew)
{
    const std::optional<QColor> chosen =
        Prompt::pickColor(this, TColorToQColor(Settings.ShiftCol[crew - 1]));
    if (!chosen)
        return;
    Settings.ShiftCol[crew - 1] = QColorToTColor(*chosen);
    ShowColor(crew);
}

void TFrmOptions::PickStartDate(int crew)
{
    if (crew < 1 || crew > 8)
        return;
    QDate date;
    try {
        date = DateKeyToDate(Settings.SS[crew - 1]);
    } catch (const TlError &) {
        date = Today;
    }
    TFrmDatePick picker(this, date, LanguageFile, m_locale);
    if (Prompt::runModal(picker) != TFrmDatePick::ResultOK)
        return;
    SetStartDate(crew, u"%1%2%3"_s.arg(date.year(), 4, 10, QChar(u'0'))
                           .arg(date.month(), 2, 10, QChar(u'0'))
                           .arg(date.day(), 2, 10, QChar(u'0')));
}

int TFrmOptions::CurrentKindRow() const
{
    const auto *shown = static_cast<const QSortFilterProxyModel *>(dbgSArt->model());
    const QModelIndex current = shown->mapToSource(dbgSArt->currentIndex());
    return current.isValid() ? current.row() : 0;
}

// The grid's cell of a row of the shift kinds table: its name.
void TFrmOptions::ShowKindRow(int row)
{
    const auto *shown = static_cast<const QSortFilterProxyModel *>(dbgSArt->model());
    QSqlTableModel *kinds = m_data->tbSArt;
    dbgSArt->setCurrentIndex(shown->mapFromSource(kinds->index(row, kinds->fieldIndex(u"Sa_name"_s))));
}

// The row is put into insert or edit state here, shown in the shift kind dialog, and posted on
// "Speichern" or restored on any other close.
void TFrmOptions::EditKind(int row, bool isNew)
{
    QSqlTableModel *kinds = m_data->tbSArt;
    if (isNew) {
        row = kinds->rowCount();
        if (!kinds->insertRow(row))
            throw TlError(DatabaseMessage(kinds->lastError()));
    }
    TFrmSArt dialog(this, kinds, row, LanguageFile, IsGerman());
    if (Prompt::runModal(dialog) != TFrmSArt::ResultSave) {
        kinds->revertAll();
        return;
    }
    const std::optional<TMdlData::KindsAndPattern> before =
        Undo ? std::optional(Undo->KindsAndPatternNow()) : std::nullopt; // the pending row is not stored yet
    if (!kinds->submitAll()) {
        const QString error = DatabaseMessage(kinds->lastError());
        kinds->revertAll();
        throw TlError(error);
    }
    if (before)
        Undo->KindsOrPatternChanged(StepText(LanguageFile, u"undoKinds"_s), *before);
    m_data->tbSchicht->select(); // the pattern's names and codes follow
    const int shown = isNew ? kinds->rowCount() - 1 : row;
    ShowKindRow(shown);
}

void TFrmOptions::iNewClick()
{
    if (m_data)
        EditKind(-1, true);
}

// On an empty list "Ändern" starts a new kind.
void TFrmOptions::iEditClick()
{
    if (!m_data)
        return;
    if (m_data->tbSArt->rowCount() == 0)
        EditKind(-1, true);
    else
        EditKind(CurrentKindRow(), false);
}

void TFrmOptions::iDeleteClick()
{
    DeleteKind(false);
}

// Deletes the current kind at once; pattern entries that name it stay and show no code.
void TFrmOptions::DeleteKind(bool ask)
{
    if (!m_data)
        return;
    QSqlTableModel *kinds = m_data->tbSArt;
    if (kinds->rowCount() == 0)
        throw TlError(u"Cannot perform this operation on an empty dataset"_s);
    if (ask && Prompt::message(this, QString(), u"Delete record?"_s, QMessageBox::Question,
                               QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const int row = std::min(CurrentKindRow(), kinds->rowCount() - 1);
    const std::optional<TMdlData::KindsAndPattern> before =
        Undo ? std::optional(Undo->KindsAndPatternNow()) : std::nullopt;
    if (!kinds->removeRow(row) || !kinds->submitAll()) {
        const QString error = DatabaseMessage(kinds->lastError());
        kinds->revertAll();
        throw TlError(error);
    }
    m_data->tbSchicht->select();
    if (before)
        Undo->KindsOrPatternChanged(StepText(LanguageFile, u"undoKinds"_s), *before);
    if (kinds->rowCount() > 0)
        ShowKindRow(std::min(row, kinds->rowCount() - 1));
}

void TFrmOptions::BindCrewsTo(TUndoSteps &steps)
{
    steps.TakeCrews = [this] {
        CrewSetup crews;
        crews.Count = Settings.ShiftCnt;
        for (int i = 0; i < 8; ++i)
            crews.Starts[i] = Settings.SS[i];
        return crews;
    };
    steps.PutCrews = [this](const CrewSetup &crews) {
        for (int i = 0; i < 8; ++i)
            SetStartDate(i + 1, crews.Starts[i]);
        Settings.ShiftCnt = crews.Count;
        SaveSettings();
        ShowSettings();
    };
}

// Every picture format the program reads, both letter cases ("*.png *.PNG"): the file dialog
// matches the pattern as written.
QString TFrmOptions::PictureFilter() const
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format);
        patterns << u"*."_s + suffix.toLower() << u"*."_s + suffix.toUpper();
    }
    patterns.removeDuplicates();
    const QString text = LanguageFile.isEmpty() ? u"Bilddateien (%1)"_s
                                                : ReadLangText(LanguageFile, u"FrmOptions"_s, u"filterPictures"_s);
    return text.arg(patterns.join(u' '));
}

// The path is stored at once, then the picture is loaded; a file that is no picture is
// reported, the old picture stays, and the next start ignores the stored path.
void TFrmOptions::btnBrsImgClick()
{
    const QString file = Prompt::openFile(this, QString(), PictureFilter());
    if (file.isEmpty())
        return;
    SettingsKey.WriteString(u"LogoFile"_s, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    QImage picture;
    if (!picture.load(file))
        throw TlError(IsGerman()
            ? u"Die Datei \"%1\" ist kein lesbares Bild."_s.arg(QDir::toNativeSeparators(file))
            : u"The file \"%1\" is not a picture that can be read."_s.arg(QDir::toNativeSeparators(file)));
    LogoPicture = picture;
    ShowLogo();
}

void TFrmOptions::rbGermanClick()
{
    rbGerman->setChecked(true);
    rbEnglish->setChecked(false);
    SwitchLanguage(u"german"_s);
}

void TFrmOptions::rbEnglishClick()
{
    rbEnglish->setChecked(true);
    rbGerman->setChecked(false);
    SwitchLanguage(u"english"_s);
}

// Colour boxes answer a click (and Space or Enter); start date boxes a double-click (and Space
// or Enter); the shift kinds list takes Ctrl+Delete (after a question) and Enter (edit).
bool TFrmOptions::eventFilter(QObject *watched, QEvent *event)
{
    const auto isActivateKey = [](QEvent *e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    const auto isPickerKey = [](QEvent *e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(e);
        return (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
               || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier);
    };
    for (int i = 0; i < 8; ++i) {
        if (watched == ebSC[i]) {
            const bool click = event->type() == QEvent::MouseButtonPress
                               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            if (click || isActivateKey(event)) {
                Guarded(this, [this, i] { PickColor(i + 1); });
                return true;
            }
        }
        if (watched == ebSS[i] || watched == ebSi[i]) {
            if (event->type() == QEvent::MouseButtonDblClick || (watched == ebSi[i] && isActivateKey(event))
                || isPickerKey(event)) {
                const int tag = watched->property(TagProperty).toInt();
                Guarded(this, [this, tag] { PickStartDate(tag); });
                return true;
            }
        }
    }
    if (watched == dbgSArt && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            // A grid's own delete on an empty list does nothing; the menu's Delete says why.
            if (m_data && m_data->tbSArt->rowCount() > 0)
                Guarded(this, [this] { DeleteKind(true); });
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Guarded(this, [this] { iEditClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Language and saving --------------------------------------------------------------------

void TFrmOptions::UseLanguage(const QString &name)
{
    Settings.Language = name == u"german"_s ? 1 : 2;
    LanguageFile = QDir(m_programDir).filePath(name + u".spr"_s);
    if (QCoreApplication *app = QCoreApplication::instance())
        UseQtTranslations(*app, IsGerman() ? u"de"_s : u"en"_s);
}

void TFrmOptions::SwitchLanguage(const QString &name)
{
    UseLanguage(name);
    SaveSettings();
    LoadTexts();
    LoadMainTexts(m_mainWindow, LanguageFile);
    if (AboutBox) {
        try { // the about box's texts are a courtesy: a failure there changes nothing
            LoadWindowTexts(AboutBox, u"AboutBox"_s, LanguageFile);
        } catch (...) {
        }
    }
    ShowLanguage();
}

void TFrmOptions::SaveSettings()
{
    RegBatch batch(SettingsKey); // the file read once: for what changed outside, and to save
    if (!SettingsKey.CurrentPath().isEmpty()) {
        SettingsData fresh;
        QString logoFile;
        const QStringList damaged = LoadSettings(SettingsKey, fresh, logoFile);
        MergeOutside(fresh, damaged);
    }
    ::SaveSettings(SettingsKey, Settings);
    batch.Commit();
    m_stored = Settings;
    ShowSettings();
}

QString TFrmOptions::TakeOutsideChanges()
{
    if (SettingsKey.CurrentPath().isEmpty())
        return QString();
    SettingsData fresh;
    QString logoFile;
    QStringList damaged;
    {
        RegBatch once(SettingsKey); // one reading; nothing is written
        damaged = LoadSettings(SettingsKey, fresh, logoFile);
    }
    MergeOutside(fresh, damaged);
    ShowSettings();
    return logoFile;
}

void TFrmOptions::SettingsWritten()
{
    m_stored = Settings;
}

void TFrmOptions::MergeOutside(const SettingsData &fresh, const QStringList &damaged)
{
    const auto take = [&](auto &mine, const auto &stored, const auto &theirs, const QString &name) {
        if (mine == stored && !damaged.contains(name))
            mine = theirs;
    };
    for (int i = 0; i < 8; ++i) {
        take(Settings.ShiftCol[i], m_stored.ShiftCol[i], fresh.ShiftCol[i], ShiftColName(i + 1));
        take(Settings.SS[i], m_stored.SS[i], fresh.SS[i], StartDateName(i + 1));
    }
    take(Settings.ShiftCnt, m_stored.ShiftCnt, fresh.ShiftCnt, u"ShiftCnt"_s);
    take(Settings.HeaderGroupNo, m_stored.HeaderGroupNo, fresh.HeaderGroupNo, u"HeaderGroupNo"_s);
    SettingsData stored = fresh;
    stored.Language = m_stored.Language;
    m_stored = stored;
}

void TFrmOptions::LoadTexts()
{
    LoadTexts(IniFile(LanguageFile));
}

void TFrmOptions::LoadTexts(const IniFile &language)
{
    LoadWindowTexts(this, u"FrmOptions"_s, language); // only the title while there are no controls
    if (pcOptions)
        SetAccessibleNames();
}

// Screen readers name each box by its crew's label; the boxes without a label of their own by
// the label or group they stand under.
void TFrmOptions::SetAccessibleNames()
{
    const bool german = IsGerman();
    // The tab pages' stack takes the focus for its tab bar: named by the window.
    pcOptions->setAccessibleName(german ? u"Seiten der Optionen"_s : u"Option pages"_s);
    for (int i = 0; i < 8; ++i) {
        const QString crew = WithoutColon(CrewLabels[i]->text());
        ShowColor(i + 1);
        ebSS[i]->setAccessibleName(crew + (german ? u", Startdatum"_s : u", start date"_s));
    }
    dbgSArt->setAccessibleName(WithoutAccelerator(gbSArt->title()));
    cbShiftCnt->setAccessibleName(WithoutColon(Label10->text()));
    dlcbGroup->setAccessibleName(WithoutColon(Label5->text()));
    imgHeader->setAccessibleName(WithoutAccelerator(gbLogo->title()));
    rbGerman->setAccessibleDescription(WithoutColon(Label11->text()));
    rbEnglish->setAccessibleDescription(WithoutColon(Label11->text()));
}

bool TFrmOptions::IsGerman() const
{
    return Settings.Language == 1;
}

void TFrmOptions::done(int result)
{
    Guarded(this, [&] { SaveSettings(); });
    QDialog::done(result);
}
