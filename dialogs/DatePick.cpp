#include "DatePick.h"

#include "Accelerators.h"
#include "DropDownLabel.h"
#include "Geometry.h"
#include "Guard.h"
#include "Lang.h"
#include "Prompt.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

TFrmDatePick::TFrmDatePick(QWidget *owner, QDate &date, const QString &languageFile,
                           const QLocale &locale)
    : QDialog(owner), m_date(date), m_locale(locale), m_languageFile(languageFile)
{
    setObjectName(u"FrmDatePick"_s);
    setWindowTitle(u"Datum auswählen"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);

    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(u"cbMonth"_s);
    cbMonth->setMaxVisibleItems(12);
    cbMonth->setFixedWidth(145);
    ebYear = new QLineEdit(this);
    ebYear->setObjectName(u"ebYear"_s);
    ebYear->setFixedWidth(61);
    cal = new QCalendarWidget(this);
    cal->setObjectName(u"cal"_s);
    cal->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    cal->setNavigationBarVisible(false); // the month list and the year box choose the month
    cal->setLocale(locale);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setDateEditEnabled(false); // typed digits belong to the year box
    cal->setFocusPolicy(Qt::StrongFocus);
    cal->setMinimumSize(232, 141);
    btnNone = new QPushButton(u"Kein Datum"_s, this);
    btnNone->setObjectName(u"btnNone"_s);
    btnCancel = new QPushButton(u"Abbrechen"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnNone->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(cbMonth);
    top->addWidget(ebYear);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNone);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top, 0, 0);
    layout->addWidget(cal, 1, 0);
    layout->addLayout(buttons, 2, 0);
    layout->setRowStretch(1, 1);
    resize(266, 244); // 274 x 271 with the window frame

    setTabOrder(cbMonth, ebYear);
    setTabOrder(ebYear, cal);
    setTabOrder(cal, btnNone);
    setTabOrder(btnNone, btnCancel);
    setTabOrder(btnCancel, btnOK);

    LoadTexts(languageFile);

    // The caller's date; with an invalid one the calendar stays on its own start, today.
    SetCalDate(date);
    cbMonth->setCurrentIndex(cal->selectedDate().month() - 1);
    connect(cbMonth, &QComboBox::currentIndexChanged, this, &TFrmDatePick::cbMonthChange);
    connect(ebYear, &QLineEdit::textChanged, this, &TFrmDatePick::ebYearChange);
    connect(cal, &QCalendarWidget::selectionChanged, this, &TFrmDatePick::calChanged);
    ebYear->setText(QString::number(cal->selectedDate().year()));

    // The calendar's day grid takes Return for itself; here Enter means OK, the default button.
    if (auto *days = cal->findChild<QTableView *>())
        days->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(ResultOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(btnNone, &QPushButton::clicked, this, [this] { done(ResultNone); });
}

void TFrmDatePick::LoadTexts(const QString &languageFile)
{
    LoadWindowTexts(this, u"FrmDatePick"_s, languageFile);
    cbMonth->clear();
    for (int month = 1; month <= 12; ++month)
        cbMonth->addItem(m_locale.standaloneMonthName(month, QLocale::LongFormat));
    for (QPushButton *button : {btnNone, btnCancel, btnOK})
        button->setAccessibleName(WithoutAccelerator(button->text()));
    // The year box is named like the main window's year box, the month list as such (its value,
    // the month, is read out with it), the calendar by the dialog's caption.
    LabelDropDown(cbMonth, ReadLangText(languageFile, u"FrmDatePick"_s, u"cbMonth_Name"_s));
    ebYear->setAccessibleName(ReadLangText(languageFile, u"FrmMain"_s, u"ebYear_Hint"_s));
    cal->setAccessibleName(windowTitle());
    if (auto *days = cal->findChild<QTableView *>()) // the day grid, where the keys go
        days->setAccessibleName(windowTitle());
}

bool TFrmDatePick::SetCalDate(const QDate &date)
{
    if (!date.isValid() || date < cal->minimumDate() || date > cal->maximumDate())
        return false;
    cal->setSelectedDate(date);
    cal->setCurrentPage(date.year(), date.month());
    return true;
}

bool TFrmDatePick::SetCalDay(int day)
{
    if (day <= 0)
        return false;
    const QDate shown = cal->selectedDate();
    return SetCalDate(QDate(shown.year(), shown.month(), day));
}

bool TFrmDatePick::SetCalMonth(int month)
{
    if (month <= 0)
        return false;
    if (month > 12)
        return false;
    const QDate shown = cal->selectedDate();
    const int lastDay = QDate(shown.year(), month, 1).daysInMonth();
    return SetCalDate(QDate(shown.year(), month, std::min(shown.day(), lastDay)));
}

bool TFrmDatePick::SetCalYear(int year)
{
    if (year <= 0)
        return false;
    const QDate shown = cal->selectedDate();
    return SetCalDate(QDate(year, shown.month(), shown.day())); // 29 February: only leap years
}

void TFrmDatePick::cbMonthChange()
{
    Guarded(this, [this] {
        if (cbMonth->currentIndex() >= 0)
            SetCalMonth(cbMonth->currentIndex() + 1);
    });
}

// Every keystroke counts: typing 1998 passes through the years 1, 19 and 199. A text that is no
// number, or a year the shown day does not exist in, leaves the calendar as it is.
void TFrmDatePick::ebYearChange()
{
    Guarded(this, [this] {
        bool ok = false;
        const int year = ebYear->text().trimmed().toInt(&ok);
        if (ok)
            SetCalYear(year);
    });
}

// A day picked in another month (the calendar's own keys can leave the month) brings the month
// list along; the year box follows only when its number differs, so typing is never overwritten.
void TFrmDatePick::calChanged()
{
    const QDate shown = cal->selectedDate();
    {
        const QSignalBlocker block(cbMonth);
        cbMonth->setCurrentIndex(shown.month() - 1);
    }
    bool ok = false;
    const int typed = ebYear->text().trimmed().toInt(&ok);
    if (!ok || typed != shown.year()) {
        const QSignalBlocker block(ebYear);
        ebYear->setText(QString::number(shown.year()));
    }
}

void TFrmDatePick::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

// The date the controls show: the year box's year, the month list's month and the calendar's
// day; invalid when the year box holds no year from 1 to 9999 or that day does not exist.
QDate TFrmDatePick::ShownDate() const
{
    bool ok = false;
    const int year = ebYear->text().trimmed().toInt(&ok);
    if (!ok || year < 1 || year > 9999)
        return {};
    return QDate(year, cbMonth->currentIndex() + 1, cal->selectedDate().day());
}

// OK takes the date the year box, the month list and the day show, or refuses with a message
// and stays open; every other close hands back the calendar's date.
void TFrmDatePick::done(int result)
{
    if (result == ResultOK) {
        const QDate shown = ShownDate();
        if (!shown.isValid()) {
            Prompt::message(this, windowTitle(),
                            ReadLangText(m_languageFile, u"FrmDatePick"_s, u"msgNoSuchDate"_s)
                                .arg(ebYear->text().trimmed(), cbMonth->currentText())
                                .arg(cal->selectedDate().day()),
                            QMessageBox::Warning, QMessageBox::Ok);
            ebYear->setFocus();
            return;
        }
        SetCalDate(shown);
    }
    m_date = cal->selectedDate();
    QDialog::done(result);
}

bool TFrmDatePick::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnOK->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmDatePick::reject()
{
    done(ResultCancel);
}
