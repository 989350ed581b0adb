#pragma once
// TFrmStats: the year statistics of every shown crew, for the whole year or one month.

#include "Statistics.h"

#include <QDialog>
#include <QLocale>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TFrmStats : public QDialog
{
    Q_OBJECT
public:
    TFrmStats(QWidget *owner, const YearStatistics &statistics, const QString &languageFile,
              const QLocale &locale);

    QLabel *Label1 = nullptr;        // "Zeitraum:"
    QComboBox *cbPeriod = nullptr;   // the year, then January .. December
    QTableWidget *sgStats = nullptr; // one row per crew, one column per figure
    QPushButton *btnClose = nullptr;

    // Shows the figures of period 0 (the year) or 1..12 (a month).
    void ShowPeriod(int period);
    void FitToTable();

private:
    YearStatistics m_statistics;
    QStringList m_labels;
};
