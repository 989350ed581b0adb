#include "Stats.h"

#include "Accelerators.h"
#include "Guard.h"
#include "Lang.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The keys of the figures' column titles in the section [FrmStats], in StatisticsText order.
const QStringList LabelKeys{u"Crew"_s, u"Month"_s, u"WorkingDays"_s, u"Saturdays"_s, u"Sundays"_s,
                            u"WorkFreeDays"_s, u"FreeWeekends"_s, u"Year"_s, u"PaidHours"_s,
                            u"NightHours"_s, u"SundayHours"_s, u"WorkFreeHours"_s, u"AbsenceDays"_s,
                            u"AbsentWorkingDays"_s, u"CreditedHours"_s};

constexpr QChar SoftHyphen(0x00AD);

// A column title in lines no wider than the widest word: words are kept whole, and a long word
// breaks only where its text has a soft hyphen (shown there as "-"), so that the columns stay
// narrow enough for a year of one crew to fit the window.
QString TitleLines(const QString &title, const QFontMetrics &metrics)
{
    QStringList pieces; // words, and parts of words ending in "-" at their soft hyphens
    for (const QString &word : title.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(SoftHyphen, Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i)
            pieces << (i + 1 < parts.size() ? parts.at(i) + u'-' : parts.at(i));
    }
    int widest = 0;
    for (const QString &piece : pieces)
        widest = qMax(widest, metrics.horizontalAdvance(piece));
    QStringList lines;
    for (const QString &piece : pieces) {
        const bool joinsWord = !lines.isEmpty() && lines.last().endsWith(u'-');
        QString joined;
        if (!lines.isEmpty())
            joined = joinsWord ? QString(lines.last().chopped(1) + piece) : QString(lines.last() + u' ' + piece);
        if (!lines.isEmpty() && metrics.horizontalAdvance(joined) <= widest)
            lines.last() = joined;
        else
            lines << piece;
    }
    return lines.join(u'\n');
}

} // namespace

QString TFrmStats::CountText(int count, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(count);
}

QString TFrmStats::HoursInLocale(int minutes, const QLocale &locale)
{
    // The digits of HoursText (the CSV's and the text's, rounded the same way) with the locale's
    // decimal point: "157,50" in German, "157.50" in English.
    return HoursText(minutes).replace(u'.', locale.decimalPoint());
}

TFrmStats::TFrmStats(QWidget *owner, const YearStatistics &statistics, const QString &languageFile,
                     const QLocale &locale)
    : QDialog(owner), m_statistics(statistics), m_locale(locale)
{
    setObjectName(u"FrmStats"_s);
    setWindowTitle(u"Statistik"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    for (const QString &key : LabelKeys)
        m_labels << ReadLangText(languageFile, u"FrmStats"_s, key);

    lbCrew = new QLabel(u"Schicht:"_s, this);
    lbCrew->setObjectName(u"lbCrew"_s);
    cbCrew = new QComboBox(this);
    cbCrew->setObjectName(u"cbCrew"_s);
    cbCrew->setMinimumWidth(120);
    for (int crew = 1; crew <= statistics.Crews.size(); ++crew)
        cbCrew->addItem(u"%1 %2"_s.arg(m_labels.value(0)).arg(crew));
    lbCrew->setBuddy(cbCrew);

    sgStats = new QTableWidget(this);
    sgStats->setObjectName(u"sgStats"_s);
    sgStats->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btnClose = new QPushButton(u"Schließen"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setMinimumWidth(75);

    // The table grows with the window; the crew choice stays at the top, Close at the bottom.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(lbCrew, 0, 0);
    layout->addWidget(cbCrew, 0, 1);
    layout->setColumnStretch(2, 1);
    layout->addWidget(sgStats, 1, 0, 1, 4);
    layout->setRowStretch(1, 1);
    layout->addWidget(btnClose, 2, 3);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cbCrew, &QComboBox::currentIndexChanged, this,
            [this](int index) { Guarded(this, [&] { ShowCrew(index); }); });

    LoadWindowTexts(this, u"FrmStats"_s, languageFile);
    cbCrew->setAccessibleName(WithoutAccelerator(lbCrew->text()).remove(u':').trimmed());
    sgStats->setAccessibleName(windowTitle());
    ShowCrew(0);
    // At least the usual size, wider where a year with many kinds and reasons needs it, as far as
    // the screen allows: the table then needs no sideways scrolling.
    QSize size = UsualSize.expandedTo(QSize(TableWidth() + width() - sgStats->width(), 0));
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

int TFrmStats::TableWidth() const
{
    // The row titles, the frame, a vertical scroll bar and a little room for the widest crew's
    // figures, whose columns may come out a few pixels wider than the first crew's.
    int width = sgStats->verticalHeader()->sizeHint().width() + 2 * sgStats->frameWidth()
                + sgStats->verticalScrollBar()->sizeHint().width() + 16;
    for (int column = 0; column < sgStats->columnCount(); ++column)
        width += sgStats->columnWidth(column);
    return width;
}

void TFrmStats::ShowCrew(int crew)
{
    if (crew < 0 || crew >= m_statistics.Crews.size()) {
        sgStats->clear();
        sgStats->setRowCount(0);
        sgStats->setColumnCount(0);
        return;
    }
    QStringList titles{m_labels.value(2)};
    for (const StatKind &kind : m_statistics.Kinds)
        titles << (kind.Sa_no == 0 ? u"?"_s : kind.Name);
    titles << m_labels.value(3) << m_labels.value(4) << m_labels.value(5) << m_labels.value(6);
    if (m_statistics.HasHours)
        titles << m_labels.value(8) << m_labels.value(9) << m_labels.value(10) << m_labels.value(11);
    for (const StatReason &reason : m_statistics.Reasons) // days per reason of the changes
        titles << reason.Name;
    if (m_statistics.HasAbsences)
        titles << m_labels.value(12) << m_labels.value(13);
    if (m_statistics.HasAbsences && m_statistics.HasHours)
        titles << m_labels.value(14);
    const QFontMetrics metrics(sgStats->horizontalHeader()->font());
    for (QString &title : titles)
        title = TitleLines(title, metrics);

    sgStats->clear();
    sgStats->setColumnCount(int(titles.size()));
    sgStats->setRowCount(13);
    sgStats->setHorizontalHeaderLabels(titles);
    for (int row = 0; row < 13; ++row) { // January .. December, then the year
        const int period = (row + 1) % 13;
        sgStats->setVerticalHeaderItem(row, new QTableWidgetItem(
            period == 0 ? m_labels.value(7) : m_locale.standaloneMonthName(period, QLocale::LongFormat)));
        const CrewFigures &f = m_statistics.Crews.at(crew)[period];
        QStringList values{CountText(f.WorkingDays, m_locale)};
        for (int count : f.PerKind)
            values << CountText(count, m_locale);
        values << CountText(f.Saturdays, m_locale) << CountText(f.Sundays, m_locale)
               << CountText(f.WorkFreeDays, m_locale) << CountText(f.FreeWeekends, m_locale);
        if (m_statistics.HasHours) // hours with two decimals
            values << HoursInLocale(f.Hours.Paid, m_locale) << HoursInLocale(f.Hours.Night, m_locale)
                   << HoursInLocale(f.Hours.Sunday, m_locale) << HoursInLocale(f.Hours.WorkFree, m_locale);
        for (int count : f.PerReason)
            values << CountText(count, m_locale);
        if (m_statistics.HasAbsences) {
            values << CountText(f.AbsenceDays, m_locale) << CountText(f.AbsenceWorkingDays, m_locale);
            if (m_statistics.HasHours)
                values << HoursInLocale(f.CreditedMinutes, m_locale);
        }
        for (int column = 0; column < values.size(); ++column) {
            auto *item = new QTableWidgetItem(values.at(column));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (period == 0) { // the year's total stands out from the months
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            sgStats->setItem(row, column, item);
        }
    }
    sgStats->resizeColumnsToContents();
    sgStats->resizeRowsToContents();
}
