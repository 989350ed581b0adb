#include "Stats.h"

#include "Guard.h"
#include "Lang.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The keys of the figures' column titles in the section [FrmStats], in StatisticsText order.
const QStringList LabelKeys{u"Crew"_s, u"Month"_s, u"WorkingDays"_s, u"Saturdays"_s, u"Sundays"_s,
                            u"WorkFreeDays"_s, u"FreeWeekends"_s, u"Year"_s};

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
    setFixedSize(640, 300);
    for (const QString &key : LabelKeys)
        m_labels << ReadLangText(languageFile, u"FrmStats"_s, key);

    Label1 = new QLabel(u"Zeitraum:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(8, 10, 70, 20);
    cbPeriod = new QComboBox(this);
    cbPeriod->setObjectName(u"cbPeriod"_s);
    cbPeriod->setGeometry(80, 8, 160, 22);
    cbPeriod->addItem(u"%1 %2"_s.arg(m_labels.value(7)).arg(statistics.Year));
    for (int month = 1; month <= 12; ++month)
        cbPeriod->addItem(locale.standaloneMonthName(month, QLocale::LongFormat));
    Label1->setBuddy(cbPeriod);

    sgStats = new QTableWidget(this);
    sgStats->setObjectName(u"sgStats"_s);
    sgStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgStats->setGeometry(8, 38, 624, 220);

    btnClose = new QPushButton(u"Schließen"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setGeometry(557, 268, 75, 25);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cbPeriod, &QComboBox::currentIndexChanged, this,
            [this](int index) { Guarded(this, [&] { ShowPeriod(index); }); });

    LoadWindowTexts(this, u"FrmStats"_s, languageFile);
    cbPeriod->setAccessibleName(Label1->text());
    sgStats->setAccessibleName(windowTitle());
    ShowPeriod(0);
}

void TFrmStats::ShowPeriod(int period)
{
    period = qBound(0, period, 12);
    QStringList titles{m_labels.value(2)};
    for (const StatKind &kind : m_statistics.Kinds)
        titles << (kind.Sa_no == 0 ? u"?"_s : kind.Name);
    titles << m_labels.value(3) << m_labels.value(4) << m_labels.value(5) << m_labels.value(6);
    for (const StatReason &reason : m_statistics.Reasons) // days per reason of the changes
        titles << reason.Name;
    sgStats->clear();
    sgStats->setColumnCount(int(titles.size()));
    sgStats->setRowCount(int(m_statistics.Crews.size()));
    sgStats->setHorizontalHeaderLabels(titles);
    for (int crew = 0; crew < m_statistics.Crews.size(); ++crew) {
        sgStats->setVerticalHeaderItem(crew, new QTableWidgetItem(u"%1 %2"_s.arg(m_labels.value(0)).arg(crew + 1)));
        const CrewFigures &f = m_statistics.Crews.at(crew)[period];
        QList<int> values{f.WorkingDays};
        values << f.PerKind << f.Saturdays << f.Sundays << f.WorkFreeDays << f.FreeWeekends << f.PerReason;
        for (int column = 0; column < values.size(); ++column) {
            auto *item = new QTableWidgetItem(QString::number(values.at(column)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgStats->setItem(crew, column, item);
        }
    }
    sgStats->resizeColumnsToContents();
}
