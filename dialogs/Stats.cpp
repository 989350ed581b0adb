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
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The keys of the figures' column titles in the section [FrmStats], in StatisticsText order.
const QStringList LabelKeys{u"Crew"_s, u"Month"_s, u"WorkingDays"_s, u"Saturdays"_s, u"Sundays"_s,
                            u"WorkFreeDays"_s, u"FreeWeekends"_s, u"Year"_s, u"PaidHours"_s,
                            u"NightHours"_s, u"SundayHours"_s, u"WorkFreeHours"_s};

} // namespace

TFrmStats::TFrmStats(QWidget *owner, const YearStatistics &statistics, const QString &languageFile,
                     const QLocale &locale)
    : QDialog(owner), m_statistics(statistics)
{
    setObjectName(u"FrmStats"_s);
    setWindowTitle(u"Statistik"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    for (const QString &key : LabelKeys)
        m_labels << ReadLangText(languageFile, u"FrmStats"_s, key);

    Label1 = new QLabel(u"Zeitraum:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    cbPeriod = new QComboBox(this);
    cbPeriod->setObjectName(u"cbPeriod"_s);
    cbPeriod->setMinimumWidth(160);
    cbPeriod->addItem(u"%1 %2"_s.arg(m_labels.value(7)).arg(statistics.Year));
    for (int month = 1; month <= 12; ++month)
        cbPeriod->addItem(locale.standaloneMonthName(month, QLocale::LongFormat));
    Label1->setBuddy(cbPeriod);

    sgStats = new QTableWidget(this);
    sgStats->setObjectName(u"sgStats"_s);
    sgStats->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btnClose = new QPushButton(u"Schließen"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setMinimumWidth(75);

    // The table grows with the window; the period choice stays at the top, Close at the bottom.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(cbPeriod, 0, 1);
    layout->setColumnStretch(2, 1);
    layout->addWidget(sgStats, 1, 0, 1, 4);
    layout->setRowStretch(1, 1);
    layout->addWidget(btnClose, 2, 3);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cbPeriod, &QComboBox::currentIndexChanged, this,
            [this](int index) { Guarded(this, [&] { ShowPeriod(index); }); });

    LoadWindowTexts(this, u"FrmStats"_s, languageFile);
    cbPeriod->setAccessibleName(WithoutAccelerator(Label1->text()));
    sgStats->setAccessibleName(windowTitle());
    ShowPeriod(0);
    FitToTable();
}

// Opens wide and high enough to show every column and crew without scrolling (at least
// 640 x 300), within the screen's free area.
void TFrmStats::FitToTable()
{
    int width = sgStats->verticalHeader()->sizeHint().width() + 2 * sgStats->frameWidth() + 4;
    for (int column = 0; column < sgStats->columnCount(); ++column)
        width += sgStats->columnWidth(column);
    int height = sgStats->horizontalHeader()->sizeHint().height() + 2 * sgStats->frameWidth() + 4;
    for (int row = 0; row < sgStats->rowCount(); ++row)
        height += sgStats->rowHeight(row);
    QSize wanted = QSize(width + 16, height + 16 + cbPeriod->sizeHint().height() + btnClose->sizeHint().height() + 12)
                       .expandedTo(QSize(640, 300));
    if (const QScreen *screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
}

void TFrmStats::ShowPeriod(int period)
{
    period = qBound(0, period, 12);
    QStringList titles{m_labels.value(2)};
    for (const StatKind &kind : m_statistics.Kinds)
        titles << (kind.Sa_no == 0 ? u"?"_s : kind.Name);
    titles << m_labels.value(3) << m_labels.value(4) << m_labels.value(5) << m_labels.value(6);
    if (m_statistics.HasHours)
        titles << m_labels.value(8) << m_labels.value(9) << m_labels.value(10) << m_labels.value(11);
    for (const StatReason &reason : m_statistics.Reasons) // days per reason of the changes
        titles << reason.Name;
    sgStats->clear();
    sgStats->setColumnCount(int(titles.size()));
    sgStats->setRowCount(int(m_statistics.Crews.size()));
    sgStats->setHorizontalHeaderLabels(titles);
    for (int crew = 0; crew < m_statistics.Crews.size(); ++crew) {
        sgStats->setVerticalHeaderItem(crew, new QTableWidgetItem(u"%1 %2"_s.arg(m_labels.value(0)).arg(crew + 1)));
        const CrewFigures &f = m_statistics.Crews.at(crew)[period];
        QStringList values{QString::number(f.WorkingDays)};
        for (int count : f.PerKind)
            values << QString::number(count);
        values << QString::number(f.Saturdays) << QString::number(f.Sundays) << QString::number(f.WorkFreeDays)
               << QString::number(f.FreeWeekends);
        if (m_statistics.HasHours) // hours with two decimals, as the CSV and text give them
            values << HoursText(f.Hours.Paid) << HoursText(f.Hours.Night) << HoursText(f.Hours.Sunday)
                   << HoursText(f.Hours.WorkFree);
        for (int count : f.PerReason)
            values << QString::number(count);
        for (int column = 0; column < values.size(); ++column) {
            auto *item = new QTableWidgetItem(values.at(column));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgStats->setItem(crew, column, item);
        }
    }
    sgStats->resizeColumnsToContents();
}
