#include "Events.h"

#include "Calendar.h"
#include "ColumnsProxy.h"
#include "Controls.h"
#include "DateKeys.h"
#include "DbErrors.h"
#include "DropDownLabel.h"
#include "EditMenu.h"
#include "Errors.h"
#include "Guard.h"
#include "KeepEdit.h"
#include "Lang.h"
#include "Prompt.h"
#include "StepArrows.h"
#include "UndoSteps.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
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
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString EventsSection = u"FrmEvents"_s;
constexpr int EventNameLength = 50; // Ev_name holds at most 50 characters
constexpr int MaxDays = 999;   // the day count has three places

// The key number a lookup drop-down shows; 0 when it shows no row.
int ComboKey(const QComboBox *combo, const QString &keyField)
{
    const auto *model = dynamic_cast<const TColumnsProxy *>(combo->model());
    const int row = combo->currentIndex();
    if (!model || row < 0)
        return 0;
    int key = 0;
    return TryStrToInt(model->FieldValue(row, keyField).toString(), key) ? key : 0;
}

// Shows the row whose key field holds key; no row when none does.
void SetComboKey(QComboBox *combo, const QString &keyField, int key)
{
    const auto *model = dynamic_cast<const TColumnsProxy *>(combo->model());
    int found = -1;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        int value = 0;
        if (TryStrToInt(model->FieldValue(row, keyField).toString(), value) && value == key) {
            found = row;
            break;
        }
    }
    combo->setCurrentIndex(found);
}

// The list field of a lookup: the German or the English name column, alone, so that a screen
// reader is not offered the table's other fields; the keys are read through the proxy.
void ShowNameColumn(QComboBox *combo, QSqlTableModel *model, const QString &field)
{
    QSignalBlocker block(combo);
    combo->setModel(new TColumnsProxy(model, {field}, combo)); // the combo drops a model it owns
    combo->setModelColumn(0);
}

// A DateKey "yyyymmdd" as a date; nothing when it is not eight digits of an existing day.
std::optional<QDate> DateOfKey(const QString &key)
{
    if (key.size() != 8)
        return std::nullopt;
    for (const QChar c : key) {
        if (!c.isDigit() || c.unicode() > 0x7F)
            return std::nullopt;
    }
    const QDate date(key.left(4).toInt(), key.mid(4, 2).toInt(), key.mid(6, 2).toInt());
    if (!date.isValid() || date.year() < 1)
        return std::nullopt;
    return date;
}

// A two-digit field of a weekday-of-month code; nothing when it is missing or not a number.
std::optional<int> CodeField(const QString &code, int at)
{
    int value = 0;
    if (code.size() < at + 2 || !TryStrToInt(code.mid(at, 2), value))
        return std::nullopt;
    return value;
}

QString TwoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

QCalendarWidget *MakeCalendar(QWidget *parent, const QString &name, const QLocale &locale)
{
    auto *calendar = new QCalendarWidget(parent);
    calendar->setObjectName(name);
    calendar->setLocale(locale);
    calendar->setFirstDayOfWeek(locale.firstDayOfWeek());
    calendar->setNavigationBarVisible(false); // the month list and up-down above it navigate
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    // Small enough for its 141 x 112 place: a smaller font and cells that may shrink to it.
    QFont small = calendar->font();
    small.setPixelSize(9);
    calendar->setFont(small);
    if (auto *days = calendar->findChild<QTableView *>()) {
        for (QHeaderView *header : {days->horizontalHeader(), days->verticalHeader()}) {
            header->setMinimumSectionSize(8);
            header->setSectionResizeMode(QHeaderView::Stretch);
        }
    }
    return calendar;
}

// A calendar's day grid takes Return for itself; in the edit area Enter saves, as it does in every
// other field (Save is the default button).
class EnterPresses final : public QObject
{
public:
    EnterPresses(QAbstractButton *button, QObject *parent) : QObject(parent), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_button->isVisible()) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton *m_button;
};

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

} // namespace

struct TFrmEvents::DateColumn
{
    QLabel *Year;
    QComboBox *Month;
    TStepArrows *UpDown;
    QCalendarWidget *Calendar;
};

TFrmEvents::TFrmEvents(QWidget *parent, TMdlData &data, const QString &languageFile, bool german,
                       const QLocale &locale, const QDate &today)
    : QDialog(parent),
      m_data(data),
      m_languageFile(languageFile),
      m_german(german),
      m_locale(locale),
      m_today(today)
{
    setObjectName(u"FrmEvents"_s);
    setWindowTitle(u"Ereignisse"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(628, 401);

    // The list and the lookups show the stored rows as they are now (a lookup not made yet reads
    // them when it is).
    for (const LazyTableModel *model : {&m_data.tbEvArt, &m_data.tbEvGrp, &m_data.tbEvTypes})
        model->ReadAgain();
    m_data.ReadEvents();
    BuildList();
    BuildEditArea();
    BuildDatePanel();
    BuildDaysPanel();
    BuildWoMoPanel();
    BuildMenu();
    auto *enterSaves = new EnterPresses(btnSave, this);
    for (QCalendarWidget *calendar : {cal, calTo})
        if (auto *days = calendar->findChild<QTableView *>())
            days->installEventFilter(enterSaves);
    LoadTexts();
    Browse();
    AddUndoKeys(this, [this](bool undo) {
        Guarded(this, [this, undo] {
            if (!Undo || m_state != EditState::Browsing)
                return;
            const int row = dbgEvents->currentIndex().row();
            undo ? Undo->undo() : Undo->redo();
            if (m_list->rowCount() > 0)
                dbgEvents->selectRow(qBound(0, row, m_list->rowCount() - 1));
        });
    });
    dbgEvents->setFocus();
    if (m_list->rowCount() > 0)
        dbgEvents->selectRow(0);
}

TFrmEvents::~TFrmEvents() = default;

void TFrmEvents::BuildList()
{
    // The name alone: the number is the program's, read through the proxy when needed, and is
    // not offered to a screen reader either.
    m_list = new TColumnsProxy(m_data.tbEvents, {u"Ev_name"_s}, this);
    m_list->SetCollation(m_locale);
    m_list->sort(0, Qt::AscendingOrder); // by name, ignoring case
    dbgEvents = Make<QTableView>(this, u"dbgEvents"_s, QRect(6, 12, 289, 381));
    dbgEvents->setModel(m_list);
    dbgEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgEvents->setTabKeyNavigation(true);
    dbgEvents->verticalHeader()->hide();
    dbgEvents->verticalHeader()->setDefaultSectionSize(18);
    dbgEvents->setColumnWidth(0, 270);
    m_list->setHeaderData(0, Qt::Horizontal, u"Ereignis"_s);
    dbgEvents->horizontalHeader()->setStretchLastSection(true);
    connect(dbgEvents, &QTableView::doubleClicked, this, [this] { iChangeClick(); });

    Label7 = MakeLabel(this, u"Label7"_s,
                       u"Doppelklick oder rechte Maustaste auf einen Eintrag zum Bearbeiten..."_s,
                       QRect(306, 12, 315, 60));
    Label7->setWordWrap(true);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TFrmEvents::BuildEditArea()
{
    gbEditEvent = Make<QGroupBox>(this, u"gbEditEvent"_s, QRect(306, 6, 315, 147));
    gbEditEvent->setTitle(u"Ereignis bearbeiten"_s);
    const auto row = [this](int y, const QString &labelName, const QString &caption, QWidget *control) {
        QLabel *label = MakeLabel(gbEditEvent, labelName, caption, QRect(10, y + 3, 84, 16));
        label->setBuddy(control);
        control->setGeometry(98, y, 205, 21);
        return label;
    };
    dbeEvName = new QLineEdit(gbEditEvent);
    dbeEvName->setObjectName(u"dbeEvName"_s);
    dbeEvName->setMaxLength(EventNameLength);
    connect(dbeEvName, &QLineEdit::textChanged, this, [this](const QString &name) { SetNewRowName(name); });
    Label1 = row(20, u"Label1"_s, u"Ereignis:"_s, dbeEvName);
    dblcEvArt = new QComboBox(gbEditEvent);
    dblcEvArt->setObjectName(u"dblcEvArt"_s);
    dblcEvArt->setMaxVisibleItems(2);
    Label5 = row(50, u"Label5"_s, u"Art:"_s, dblcEvArt);
    dblcEvGrp = new QComboBox(gbEditEvent);
    dblcEvGrp->setObjectName(u"dblcEvGrp"_s);
    Label6 = row(80, u"Label6"_s, u"Gruppe:"_s, dblcEvGrp);
    dblcEvType = new QComboBox(gbEditEvent);
    dblcEvType->setObjectName(u"dblcEvType"_s);
    dblcEvType->setMaxVisibleItems(5);
    Label2 = row(110, u"Label2"_s, u"Wiederholung:"_s, dblcEvType);
    connect(dblcEvArt, &QComboBox::activated, this, &TFrmEvents::dblcEvArtCloseUp);
    connect(dblcEvType, &QComboBox::activated, this, &TFrmEvents::dblcEvTypeCloseUp);
    connect(dblcEvGrp, &QComboBox::activated, this, &TFrmEvents::dblcEvGrpCloseUp);

    btnCancel = Make<QPushButton>(this, u"btnCancel"_s, QRect(466, 366, 75, 25));
    btnCancel->setText(u"Abbrechen"_s);
    btnCancel->setAutoDefault(false);
    btnSave = Make<QPushButton>(this, u"btnSave"_s, QRect(546, 366, 75, 25));
    btnSave->setText(u"Speichern"_s);
    btnSave->setDefault(true); // Enter saves while the edit area is open
    connect(btnCancel, &QPushButton::clicked, this, &TFrmEvents::btnCancelClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmEvents::btnSaveClick);
}

void TFrmEvents::BuildDatePanel()
{
    gbDates = Make<QGroupBox>(this, u"gbDates"_s, QRect(306, 160, 315, 193));
    gbDates->setTitle(u"Datum wählen"_s);
    lbZeitraum = MakeLabel(gbDates, u"lbZeitraum"_s, {}, QRect(15, 16, 285, 16));
    lbZeitraum->setAlignment(Qt::AlignCenter);
    QFont bold = lbZeitraum->font();
    bold.setBold(true);
    lbZeitraum->setFont(bold);
    Label3 = MakeLabel(gbDates, u"Label3"_s, u"von:"_s, QRect(12, 16, 30, 16));
    Label4 = MakeLabel(gbDates, u"Label4"_s, u"bis:"_s, QRect(164, 16, 30, 16));
    Label3->hide();
    Label4->hide();

    const auto column = [this](int x, const QString &suffix, QLabel *&year, QComboBox *&month,
                               TStepArrows *&upDown, QCalendarWidget *&calendar) {
        year = MakeLabel(gbDates, u"lbYear"_s + suffix, {}, QRect(x, 34, 141, 16));
        year->setAlignment(Qt::AlignCenter);
        month = Make<QComboBox>(gbDates, u"cbMonth"_s + suffix, QRect(x, 52, 125, 21));
        month->setMaxVisibleItems(12);
        upDown = new TStepArrows(0, 11, true, gbDates);
        upDown->setObjectName(u"udMonth"_s + suffix);
        upDown->setGeometry(x + 125, 52, 16, 21);
        calendar = MakeCalendar(gbDates, u"cal"_s + suffix, m_locale);
        calendar->setGeometry(x, 76, 141, 112);
    };
    column(12, {}, lbYear, cbMonth, udMonth, cal);
    column(164, u"To"_s, lbYearTo, cbMonthTo, udMonthTo, calTo);

    connect(cbMonth, &QComboBox::activated, this, &TFrmEvents::cbMonthChange);
    connect(cbMonthTo, &QComboBox::activated, this, &TFrmEvents::cbMonthToChange);
    connect(udMonth, &TStepArrows::Changing, this, &TFrmEvents::udMonthChanging);
    connect(udMonth, &TStepArrows::Clicked, this, &TFrmEvents::udMonthClick);
    connect(udMonthTo, &TStepArrows::Changing, this, &TFrmEvents::udMonthToChanging);
    connect(udMonthTo, &TStepArrows::Clicked, this, &TFrmEvents::udMonthToClick);
    connect(cal, &QCalendarWidget::selectionChanged, this, &TFrmEvents::calChange);
    connect(calTo, &QCalendarWidget::selectionChanged, this, &TFrmEvents::calToChange);
    SetColumnDate(Left(), m_today);
    SetColumnDate(Right(), m_today);
}

void TFrmEvents::BuildDaysPanel()
{
    gbDays = Make<QGroupBox>(this, u"gbDays"_s, QRect(306, 160, 315, 81));
    gbDays->setTitle(u"Zeitpunkt wählen"_s);
    meDays = Make<QLineEdit>(gbDays, u"meDays"_s, QRect(12, 28, 33, 21));
    meDays->setMaxLength(3);
    meDays->setAlignment(Qt::AlignRight);
    udDays = new TStepArrows(0, 366, false, gbDays);
    udDays->setObjectName(u"udDays"_s);
    udDays->setGeometry(45, 28, 16, 21);
    lbDays = MakeLabel(gbDays, u"lbDays"_s, u"Tage vor dem 4. Advent"_s, QRect(72, 32, 233, 16));
    // "vor"/"nach" and "Ostersonntag" stand over the right part of lbDays; with them shown
    // lbDays is cut short before them, so only its first word ("Tage") stays visible.
    rbVor = Make<QRadioButton>(gbDays, u"rbVor"_s, QRect(100, 30, 44, 17));
    rbVor->setText(u"vor"_s);
    rbVor->setChecked(true);
    rbNach = Make<QRadioButton>(gbDays, u"rbNach"_s, QRect(100, 48, 44, 17));
    rbNach->setText(u"nach"_s);
    lbEaster = MakeLabel(gbDays, u"lbEaster"_s, u"Ostersonntag"_s, QRect(144, 32, 161, 16));
    connect(udDays, &TStepArrows::Clicked, this, &TFrmEvents::udDaysClick);
    connect(meDays, &QLineEdit::textChanged, this, &TFrmEvents::meDaysChange);
    connect(rbVor, &QRadioButton::clicked, this, &TFrmEvents::rbVorClick);
    connect(rbNach, &QRadioButton::clicked, this, &TFrmEvents::rbNachClick);
}

void TFrmEvents::BuildWoMoPanel()
{
    gbWoMo = Make<QGroupBox>(this, u"gbWoMo"_s, QRect(306, 160, 315, 81));
    gbWoMo->setTitle(u"Zeitpunkt wählen"_s);
    cbWoche = Make<QComboBox>(gbWoMo, u"cbWoche"_s, QRect(12, 32, 72, 21));
    cbTag = Make<QComboBox>(gbWoMo, u"cbTag"_s, QRect(88, 32, 92, 21));
    cbTag->setMaxVisibleItems(7);
    Label8 = MakeLabel(gbWoMo, u"Label8"_s, u"im"_s, QRect(184, 35, 18, 16));
    cbMonat = Make<QComboBox>(gbWoMo, u"cbMonat"_s, QRect(204, 32, 101, 21));
    cbMonat->setMaxVisibleItems(12);
    // The timing comes before the buttons that end the edit: Tab from the recurrence kind goes
    // to the date or the count, and Cancel and Save come last.
    setTabOrder(cbMonat, btnCancel);
    setTabOrder(btnCancel, btnSave);
}

void TFrmEvents::BuildMenu()
{
    const EditMenu menu = BuildEditMenu(
        this, dbgEvents, u"pmEditEvent"_s, u"iChange"_s, [this](const QModelIndex &index) { dbgEvents->selectRow(index.row()); },
        [this] { DeleteWithQuestion(); });
    pmEditEvent = menu.Menu;
    iNew = menu.New;
    iChange = menu.Change;
    iDelete = menu.Delete;
    connect(iNew, &QAction::triggered, this, &TFrmEvents::iNewClick);
    connect(iChange, &QAction::triggered, this, &TFrmEvents::iChangeClick);
    connect(iDelete, &QAction::triggered, this, &TFrmEvents::iDeleteClick);
}

// The month lists first, then the file's texts (the week-of-month list among them), then the
// weekdays Monday first and the lookups' name columns.
void TFrmEvents::LoadTexts()
{
    for (QComboBox *months : {cbMonth, cbMonthTo, cbMonat}) {
        QSignalBlocker block(months);
        months->clear();
        for (int month = 1; month <= 12; ++month)
            months->addItem(m_locale.monthName(month, QLocale::LongFormat));
    }
    LoadWindowTexts(this, EventsSection, m_languageFile);
    {
        QSignalBlocker block(cbTag);
        cbTag->clear();
        for (int day = 1; day <= 7; ++day) // Qt counts Monday 1 .. Sunday 7
            cbTag->addItem(m_locale.dayName(day, QLocale::LongFormat));
    }
    ShowNameColumn(dblcEvGrp, m_data.tbEvGrp, m_german ? u"Eg_name"_s : u"Eg_name_e"_s);
    ShowNameColumn(dblcEvType, m_data.tbEvTypes, m_german ? u"Et_name"_s : u"Et_name_e"_s);
    ShowNameColumn(dblcEvArt, m_data.tbEvArt, m_german ? u"Ea_name"_s : u"Ea_name_e"_s);
    if (!m_german)
        Label8->setText(u"in"_s);
    // "vor"/"nach" as wide as their texts, "Ostersonntag" right after them.
    rbVor->adjustSize();
    rbNach->adjustSize();
    lbEaster->move(qMax(rbVor->geometry().right(), rbNach->geometry().right()) + 4, lbEaster->y());
    lbEaster->resize(305 - lbEaster->x(), lbEaster->height());
    SetAccessibleNames();
}

void TFrmEvents::SetAccessibleNames()
{
    dbgEvents->setAccessibleName(windowTitle());
    dbeEvName->setAccessibleName(NameOf(Label1->text()));
    dblcEvArt->setAccessibleName(NameOf(Label5->text()));
    dblcEvGrp->setAccessibleName(NameOf(Label6->text()));
    dblcEvType->setAccessibleName(NameOf(Label2->text()));
    btnCancel->setAccessibleName(NameOf(btnCancel->text()));
    btnSave->setAccessibleName(NameOf(btnSave->text()));
    rbVor->setAccessibleName(NameOf(rbVor->text()));
    rbNach->setAccessibleName(NameOf(rbNach->text()));
    LabelDropDown(cbWoche, Say(u"Woche im Monat", u"Week of the month"));
    LabelDropDown(cbTag, Say(u"Wochentag", u"Weekday"));
    LabelDropDown(cbMonat, Say(u"Monat", u"Month"));
    meDays->setAccessibleName(Say(u"Anzahl Tage", u"Number of days"));
    udDays->SetAccessibleNames(Say(u"Anzahl Tage ändern", u"Change the number of days"),
                               Say(u"Ein Tag mehr", u"One day more"), Say(u"Ein Tag weniger", u"One day less"));
    const auto dateNames = [this](const DateColumn &column, const QString &german, const QString &english) {
        const QString which = m_german ? german : english;
        LabelDropDown(column.Month, Say(u"Monat", u"Month") + u' ' + which);
        column.UpDown->SetAccessibleNames(Say(u"Monat wechseln", u"Change the month") + u' ' + which,
                                          Say(u"Nächster Monat", u"Next month"),
                                          Say(u"Voriger Monat", u"Previous month"));
        const QString day = Say(u"Tag", u"Day") + u' ' + which;
        column.Calendar->setAccessibleName(day);
        for (QWidget *part : column.Calendar->findChildren<QWidget *>()) {
            const bool reachable = part->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(part);
            if (reachable && part->accessibleName().isEmpty())
                part->setAccessibleName(day);
        }
    };
    dateNames(Left(), u"(von)"_s, u"(from)"_s);
    dateNames(Right(), u"(bis)"_s, u"(to)"_s);
}

QString TFrmEvents::Text(const QString &key) const
{
    return ReadLangText(m_languageFile, EventsSection, key);
}

QString TFrmEvents::Say(const char16_t *german, const char16_t *english) const
{
    return QString::fromUtf16(m_german ? german : english);
}

TFrmEvents::DateColumn TFrmEvents::Left() const
{
    return {lbYear, cbMonth, udMonth, cal};
}

TFrmEvents::DateColumn TFrmEvents::Right() const
{
    return {lbYearTo, cbMonthTo, udMonthTo, calTo};
}

int TFrmEvents::SelectedEventNo() const
{
    const QModelIndex current = dbgEvents->currentIndex();
    if (!current.isValid() || !dbgEvents->selectionModel()->isRowSelected(current.row(), {}))
        return 0;
    int evNo = 0;
    return TryStrToInt(m_list->FieldValue(current.row(), u"Ev_no"_s).toString(), evNo) ? evNo : 0;
}

void TFrmEvents::SelectEvent(int evNo)
{
    const int row = m_list->RowOf(u"Ev_no"_s, evNo);
    if (row >= 0) {
        dbgEvents->selectRow(row);
        dbgEvents->scrollTo(m_list->index(row, 0));
    }
}

// ---- States ----------------------------------------------------------------------------------

void TFrmEvents::Browse()
{
    m_state = EditState::Browsing;
    DropNewRow();
    gbEditEvent->hide();
    Label7->show(); // the edit area covers the hint while it is shown
    btnSave->hide();
    btnCancel->hide();
    HideTimingPanels();
    dbgEvents->setEnabled(true);
}

void TFrmEvents::OpenEditArea()
{
    dbgEvents->setEnabled(false); // the current row cannot change while editing
    ShowRowInEditArea();
    Label7->hide();
    gbEditEvent->show();
    btnSave->show();
    btnCancel->show();
    dbeEvName->setFocus();
    LoadTiming();
    ShowTimingPanel();
}

void TFrmEvents::ShowRowInEditArea()
{
    dbeEvName->setText(m_row.Ev_name);
    SetComboKey(dblcEvArt, u"Ea_no"_s, m_row.Ea_no);
    SetComboKey(dblcEvGrp, u"Eg_no"_s, m_row.Eg_no);
    SetComboKey(dblcEvType, u"Et_no"_s, m_row.Et_no);
}

void TFrmEvents::iNewClick()
{
    Guarded(this, [this] {
        if (m_state != EditState::Browsing)
            return;
        m_row = EventRow();
        m_row.Ea_no = NewEventArt;
        m_row.Et_no = NewEventType;
        m_row.Eg_no = NewEventGroup;
        if (!m_data.GroupByNo(NewEventGroup)) { // without the group "other", the lowest group
            const QSqlTableModel *groups = m_data.tbEvGrp;
            m_row.Eg_no = groups->rowCount() > 0
                ? groups->data(groups->index(0, groups->fieldIndex(u"Eg_no"_s))).toInt()
                : 0;
        }
        m_state = EditState::Adding;
        OpenEditArea();
        ShowNewRow();
    });
}

// While an event is added, the list shows it in its place by the name typed so far, selected: it
// is the table model's row not stored yet, dropped on save (the stored row replaces it) or cancel.
void TFrmEvents::ShowNewRow()
{
    QSqlTableModel *table = m_data.tbEvents;
    const int at = table->rowCount();
    if (!table->insertRow(at))
        return;
    m_newRow = at;
    SetNewRowName(dbeEvName->text());
}

void TFrmEvents::SetNewRowName(const QString &name)
{
    if (m_newRow < 0)
        return;
    QSqlTableModel *table = m_data.tbEvents;
    const QModelIndex cell = table->index(m_newRow, table->fieldIndex(u"Ev_name"_s));
    table->setData(cell, name);
    const QModelIndex shown = m_list->mapFromSource(cell);
    dbgEvents->selectRow(shown.row());
    dbgEvents->scrollTo(shown);
}

void TFrmEvents::DropNewRow()
{
    if (m_newRow < 0)
        return;
    m_newRow = -1;
    m_data.tbEvents->revertAll();
}

void TFrmEvents::iChangeClick()
{
    Guarded(this, [this] {
        if (m_state != EditState::Browsing)
            return;
        const std::optional<EventRow> row = m_data.EventByNo(SelectedEventNo());
        if (!row)
            return;
        m_row = *row;
        m_state = EditState::Changing;
        OpenEditArea();
    });
}

void TFrmEvents::iDeleteClick()
{
    Guarded(this, [this] {
        const int evNo = SelectedEventNo();
        if (m_state != EditState::Browsing || evNo == 0)
            return;
        const int row = dbgEvents->currentIndex().row();
        const std::optional<EventRow> before = m_data.EventByNo(evNo);
        m_data.DeleteEvent(evNo);
        if (Undo && before)
            Undo->EventChanged(StepText(m_languageFile, u"undoEvent"_s, before->Ev_name), before, std::nullopt);
        if (m_list->rowCount() > 0)
            dbgEvents->selectRow(qMin(row, m_list->rowCount() - 1));
    });
}

void TFrmEvents::DeleteWithQuestion()
{
    if (m_state != EditState::Browsing || SelectedEventNo() == 0)
        return;
    if (Prompt::message(this, windowTitle(), u"Delete record?"_s, QMessageBox::Question,
                        QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        iDeleteClick();
}

void TFrmEvents::btnSaveClick()
{
    Guarded(this, [this] {
        if (m_state == EditState::Browsing)
            return;
        const QString name = dbeEvName->text().trimmed();
        CheckName(name);
        if (m_row.Ea_no == 0 || m_row.Eg_no == 0 || (m_row.Ea_no != 2 && m_row.Et_no == 0))
            throw TlError(m_row.Ea_no == 2
                              ? Say(u"Bitte wählen Sie eine Art und eine Gruppe.",
                                    u"Please choose a kind and a group.")
                              : Say(u"Bitte wählen Sie eine Art, eine Gruppe und eine Wiederholung.",
                                    u"Please choose a kind, a group and a repetition."));
        StoreTiming();
        m_row.Ev_name = name;
        int evNo = m_row.Ev_no;
        const std::optional<EventRow> before =
            m_state == EditState::Adding ? std::nullopt : m_data.EventByNo(m_row.Ev_no);
        if (m_state == EditState::Adding)
            evNo = m_data.InsertEvent(m_row);
        else
            m_data.UpdateEvent(m_row);
        if (Undo)
            Undo->EventChanged(StepText(m_languageFile, u"undoEvent"_s, name), before, m_data.EventByNo(evNo));
        Browse();
        SelectEvent(evNo);
        dbgEvents->setFocus();
    });
}

// Refused before anything is written: the dialog stays as it is and the input is kept.
void TFrmEvents::CheckName(const QString &name) const
{
    if (name.isEmpty())
        throw TlError(Say(u"Bitte geben Sie dem Ereignis einen Namen.", u"Please give the event a name."));
    if (name.size() > EventNameLength)
        throw TlError(Say(u"Der Name ist %1 Zeichen lang; erlaubt sind höchstens %2.",
                          u"The name is %1 characters long; at most %2 are allowed.")
                          .arg(name.size())
                          .arg(EventNameLength));
    if (const int other = m_data.EventNamedLike(name, m_row.Ev_no); other != 0) {
        const QString taken = m_data.EventByNo(other).value_or(EventRow()).Ev_name;
        throw TlError(Say(u"Es gibt schon ein Ereignis namens „%1“. Namen müssen sich in mehr als "
                          u"der Groß- und Kleinschreibung unterscheiden.",
                          u"There already is an event named \"%1\". Names must differ in more than "
                          u"letter case.")
                          .arg(taken));
    }
}

void TFrmEvents::btnCancelClick()
{
    Guarded(this, [this] {
        const int evNo = m_row.Ev_no;
        Browse();
        SelectEvent(evNo);
        dbgEvents->setFocus();
    });
}

// Escape (and Cancel of the close question) with an open edit cancels it; only Escape with no
// edit open closes the dialog.
void TFrmEvents::reject()
{
    if (m_state != EditState::Browsing) {
        btnCancelClick();
        return;
    }
    QDialog::reject();
}

// The close box with an open edit asks first: Yes saves (a refused save keeps the dialog open
// with the input), No drops the edit, Cancel stays.
void TFrmEvents::closeEvent(QCloseEvent *event)
{
    if (m_state != EditState::Browsing
        && !SettleEditOnClose(this, m_languageFile, [this] { btnSaveClick(); }, [this] { Browse(); },
                              [this] { return m_state != EditState::Browsing; })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Closing by other means (the owner, a test) discards what the edit area holds: nothing was
// written yet.
void TFrmEvents::done(int result)
{
    if (m_state != EditState::Browsing)
        Browse();
    QDialog::done(result);
}

void TFrmEvents::dblcEvArtCloseUp()
{
    Guarded(this, [this] {
        m_row.Ea_no = ComboKey(dblcEvArt, u"Ea_no"_s);
        const bool period = m_row.Ea_no == 2;
        dblcEvType->setVisible(!period);
        Label2->setVisible(!period);
    });
    dblcEvTypeCloseUp();
}

void TFrmEvents::dblcEvTypeCloseUp()
{
    Guarded(this, [this] {
        m_row.Et_no = ComboKey(dblcEvType, u"Et_no"_s);
        HideTimingPanels();
        LoadTiming();
        ShowTimingPanel();
    });
}

void TFrmEvents::dblcEvGrpCloseUp()
{
    Guarded(this, [this] { m_row.Eg_no = ComboKey(dblcEvGrp, u"Eg_no"_s); });
}

// ---- Timing panels -----------------------------------------------------------------------------

void TFrmEvents::HideTimingPanels()
{
    gbDates->hide();
    gbDays->hide();
    gbWoMo->hide();
}

void TFrmEvents::ShowTimingPanel()
{
    const bool period = m_row.Ea_no == 2;
    if (period || m_row.Et_no == 1 || m_row.Et_no == 2) {
        lbZeitraum->setVisible(period);
        lbYear->setVisible(period || m_row.Et_no == 1);
        for (QWidget *part : {static_cast<QWidget *>(lbYearTo), static_cast<QWidget *>(cbMonthTo),
                              static_cast<QWidget *>(udMonthTo), static_cast<QWidget *>(calTo)})
            part->setVisible(period);
        gbDates->setTitle(Text(period ? u"gbDates_p"_s : u"gbDates_d"_s));
        if (period)
            UpdatePeriodLabel();
        gbDates->show();
    } else if (m_row.Et_no == 3 || m_row.Et_no == 4) {
        const bool easter = m_row.Et_no == 3;
        lbDays->resize((easter ? rbVor->x() - 2 : 305) - lbDays->x(), lbDays->height());
        rbVor->setVisible(easter);
        rbNach->setVisible(easter);
        lbEaster->setVisible(easter);
        gbDays->show();
    } else if (m_row.Et_no == 5) {
        gbWoMo->show();
    }
}

// Reads the row's timing in the form of its art and kind; what cannot be read in that form
// (another kind's text, damaged data) shows the defaults: today's date, no list selection.
void TFrmEvents::LoadTiming()
{
    const bool period = m_row.Ea_no == 2;
    dblcEvType->setVisible(!period);
    Label2->setVisible(!period);
    const bool isNew = m_state == EditState::Adding;

    if (period) {
        std::optional<QDate> from = isNew ? m_today : DateOfKey(m_row.Ev_from);
        std::optional<QDate> to = isNew ? m_today : DateOfKey(m_row.Ev_to);
        if (!from || !to)
            from = to = m_today;
        SetColumnDate(Left(), *from);
        SetColumnDate(Right(), *to);
        return;
    }
    switch (m_row.Et_no) {
    case 1:
        SetColumnDate(Left(), isNew ? m_today : DateOfKey(m_row.Ev_from).value_or(m_today));
        break;
    case 2: {
        // The year is not stored; the calendar shows the current one, or for 29 February the
        // next leap year, so that the day can be shown and picked again.
        QDate date = m_today;
        int day = 0;
        int month = 0;
        if (!isNew && TryStrToInt(m_row.Ev_from, day) && TryStrToInt(m_row.Ev_to, month)
            && month >= 1 && month <= 12 && day >= 1 && day <= DaysPerMonth(2000, month)) {
            int year = m_today.year();
            while (day > DaysPerMonth(year, month))
                ++year;
            date = QDate(year, month, day);
        }
        SetColumnDate(Left(), date);
        break;
    }
    case 3:
        if (isNew) {
            meDays->setText(u"0"_s);
        } else if (m_row.Ev_from.startsWith(u'-')) {
            rbVor->setChecked(true);
            rbNach->setChecked(false);
            meDays->setText(m_row.Ev_from.mid(1));
        } else {
            rbNach->setChecked(true);
            rbVor->setChecked(false);
            meDays->setText(m_row.Ev_from);
        }
        break;
    case 4:
        meDays->setText(isNew ? u"0"_s : m_row.Ev_from.startsWith(u'-') ? m_row.Ev_from.mid(1) : m_row.Ev_from);
        break;
    case 5: {
        // WW 00 Sunday .. 06 Saturday goes to Monday-first positions; NN 01 .. 05 and MM 01 .. 12
        // to position NN - 1 and MM - 1. A number outside a list, or none, leaves it unselected.
        const QString code = isNew ? u"010101"_s : m_row.Ev_from;
        const auto position = [](std::optional<int> number, int count) {
            return number && *number >= 1 && *number <= count ? *number - 1 : -1;
        };
        const std::optional<int> weekday = CodeField(code, 0);
        cbTag->setCurrentIndex(weekday == 0 ? 6 : position(weekday, 6));
        cbWoche->setCurrentIndex(position(CodeField(code, 2), 5));
        cbMonat->setCurrentIndex(position(CodeField(code, 4), 12));
        break;
    }
    default:
        break;
    }
}

int TFrmEvents::CountFromText() const
{
    const int count = StrToInt(meDays->text()); // "'ab' is not a valid integer value"
    if (count < 0 || count > MaxDays)
        throw TlError(Say(u"Die Anzahl der Tage muss zwischen 0 und %1 liegen.",
                          u"The number of days must lie between 0 and %1.")
                          .arg(MaxDays));
    return count;
}

QString TFrmEvents::DateKeyOf(const QCalendarWidget *calendar) const
{
    const QDate date = calendar->selectedDate();
    return MakeDateKey(date.day(), date.month(), date.year()).value_or(QString());
}

// Writes the panel's values into the row in the stored form of its art and kind. A value that
// cannot be stored stops here with a message, before anything is written to the table.
void TFrmEvents::StoreTiming()
{
    if (m_row.Ea_no == 2) {
        const QString from = DateKeyOf(cal);
        const QString to = DateKeyOf(calTo);
        if (to < from)
            throw TlError(Say(u"Der Zeitraum endet am %2, vor seinem Beginn am %1.",
                              u"The period ends on %2, before it starts on %1.")
                              .arg(ShortDate(cal->selectedDate(), m_locale),
                                   ShortDate(calTo->selectedDate(), m_locale)));
        m_row.Ev_from = from;
        m_row.Ev_to = to;
        return;
    }
    switch (m_row.Et_no) {
    case 1:
        m_row.Ev_from = DateKeyOf(cal);
        break;
    case 2:
        m_row.Ev_from = QString::number(cal->selectedDate().day());
        m_row.Ev_to = QString::number(cal->selectedDate().month());
        break;
    case 3: {
        const int count = CountFromText();
        m_row.Ev_from = QString::number(rbVor->isChecked() ? -count : count);
        break;
    }
    case 4:
        m_row.Ev_from = QString::number(CountFromText());
        break;
    case 5: {
        if (cbTag->currentIndex() < 0 || cbWoche->currentIndex() < 0 || cbMonat->currentIndex() < 0)
            throw TlError(Say(u"Bitte wählen Sie Woche, Wochentag und Monat.",
                              u"Please choose the week, the weekday and the month."));
        const int weekday = cbTag->currentIndex() == 6 ? 0 : cbTag->currentIndex() + 1;
        m_row.Ev_from = TwoDigits(weekday) + TwoDigits(cbWoche->currentIndex() + 1)
            + TwoDigits(cbMonat->currentIndex() + 1);
        break;
    }
    default:
        break;
    }
}

void TFrmEvents::UpdatePeriodLabel()
{
    const QDate from = cal->selectedDate();
    const QDate to = calTo->selectedDate();
    if (!from.isValid() || !to.isValid())
        return; // the label keeps its text
    lbZeitraum->setText(Text(u"period_from"_s) + u' ' + ShortDate(from, m_locale) + u' '
                        + Text(u"period_to"_s) + u' ' + ShortDate(to, m_locale));
}

// ---- Keeping the date panel in step ------------------------------------------------------------

void TFrmEvents::SetColumnDate(const DateColumn &column, const QDate &date)
{
    {
        QSignalBlocker blockMonth(column.Month);
        QSignalBlocker blockCalendar(column.Calendar);
        column.Year->setText(u"%1"_s.arg(date.year(), 4, 10, QChar(u'0')));
        column.Month->setCurrentIndex(date.month() - 1);
        column.UpDown->SetPosition(date.month() - 1);
        column.Calendar->setSelectedDate(date);
        column.Calendar->setCurrentPage(date.year(), date.month());
    }
    if (lbZeitraum->isVisible())
        UpdatePeriodLabel();
}

// A month of the column's year; the day stays, or becomes the month's last when it is shorter.
void TFrmEvents::SetColumnMonth(const DateColumn &column, int position)
{
    if (position < 0 || position > 11)
        return;
    const QDate shown = column.Calendar->selectedDate();
    const int year = column.Year->text().toInt();
    const int month = position + 1;
    SetColumnDate(column, QDate(year, month, qMin(shown.day(), DaysPerMonth(year, month))));
}

void TFrmEvents::StepColumnMonth(const DateColumn &column, int positionBefore)
{
    const int position = column.UpDown->Position();
    int year = column.Year->text().toInt();
    if (positionBefore == 11 && position == 0)
        ++year; // forward past December
    else if (positionBefore == 0 && position == 11)
        --year; // backward past January
    if (year < 1 || year > 9999) {
        column.UpDown->SetPosition(positionBefore); // the calendar ends here
        return;
    }
    column.Year->setText(u"%1"_s.arg(year, 4, 10, QChar(u'0')));
    column.Month->setCurrentIndex(position);
    SetColumnMonth(column, position);
}

// The calendar may move to another month (a day of the next month picked in its last row):
// year label, month list and up-down follow it.
void TFrmEvents::FollowCalendar(const DateColumn &column)
{
    SetColumnDate(column, column.Calendar->selectedDate());
    UpdatePeriodLabel();
}

void TFrmEvents::cbMonthChange()
{
    Guarded(this, [this] { SetColumnMonth(Left(), cbMonth->currentIndex()); });
}

void TFrmEvents::cbMonthToChange()
{
    Guarded(this, [this] { SetColumnMonth(Right(), cbMonthTo->currentIndex()); });
}

void TFrmEvents::udMonthChanging(int positionBefore)
{
    MonthPosBefore = positionBefore;
}

void TFrmEvents::udMonthClick()
{
    Guarded(this, [this] { StepColumnMonth(Left(), MonthPosBefore); });
}

void TFrmEvents::udMonthToChanging(int positionBefore)
{
    MonthToPosBefore = positionBefore;
}

void TFrmEvents::udMonthToClick()
{
    Guarded(this, [this] { StepColumnMonth(Right(), MonthToPosBefore); });
}

void TFrmEvents::calChange()
{
    Guarded(this, [this] { FollowCalendar(Left()); });
}

void TFrmEvents::calToChange()
{
    Guarded(this, [this] { FollowCalendar(Right()); });
}

// ---- Keeping the day-count panel in step -------------------------------------------------------

void TFrmEvents::udDaysClick()
{
    Guarded(this, [this] { meDays->setText(QString::number(udDays->Position())); });
}

// A text that is no number leaves the up-down where it is.
void TFrmEvents::meDaysChange()
{
    Guarded(this, [this] {
        int count = 0;
        if (TryStrToInt(QString(meDays->text()).remove(u' '), count))
            udDays->SetPosition(count);
    });
}

// Exactly one of "vor" and "nach" is selected.
void TFrmEvents::rbVorClick()
{
    Guarded(this, [this] { rbNach->setChecked(!rbVor->isChecked()); });
}

void TFrmEvents::rbNachClick()
{
    Guarded(this, [this] { rbVor->setChecked(!rbNach->isChecked()); });
}
