#pragma once
// TFrmStats: the year statistics of one crew at a time, chosen at the top: the months as rows,
// the year's total as the last row, one column per figure. Numbers and month names follow the
// locale it is given (the interface language's).

#include "Statistics.h"

#include <QDialog>
#include <QLocale>
#include <QSize>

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

    // The size the window opens at (smaller only on a smaller screen): a year of one crew with
    // four kinds, the hours and three reasons fits it without scrolling, in both languages (the
    // German titles break at the soft hyphens of their compound words).
    static constexpr QSize UsualSize{1000, 520};

    QLabel *lbCrew = nullptr;        // "Schicht:"
    QComboBox *cbCrew = nullptr;     // crew 1 .. the crews counted
    QTableWidget *sgStats = nullptr; // one row per month and one for the year, one column per figure
    QPushButton *btnClose = nullptr;

    // Shows the figures of crew index 0.. (crew 1 ..).
    void ShowCrew(int crew);

    // A count or hours as the window shows them: without group separators, hours with two
    // decimals and the locale's decimal point ("2040,00" in German).
    static QString CountText(int count, const QLocale &locale);
    static QString HoursInLocale(int minutes, const QLocale &locale);

private:
    int TableWidth() const; // what the table needs to show every column
    YearStatistics m_statistics;
    QStringList m_labels;
    QLocale m_locale;
};
