#pragma once
// TSheetView: the widget that hosts the sheet over the main window's panel and draws it on every
// paint. A drawing failure is shown once in the error box; the failing sheet is not reported
// again on later repaints until Redraw() says the model has changed.

#include "ShiftCal.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>

class TSheetView : public QWidget
{
    Q_OBJECT
public:
    // The sheet starts without a data module and with the default locale; the host fills in its
    // model (Data, Locale, Year, crews, pattern, period query) before the first paint.
    explicit TSheetView(QWidget *parent = nullptr);

    TShiftCal *Sheet() { return &m_sheet; }

    // The model has changed: draw the sheet anew, reporting a failure again if there is one.
    void Redraw();

    // The message of the last drawing failure not yet cleared by Redraw(); empty when none.
    QString Failure() const { return m_failure; }

    // The text of the tool tip over a day cell; empty or unset: no tool tip.
    std::function<QString(const QDate &)> DayToolTip;
    // The tool tip's text at a point of the widget, by the layout of the last paint.
    QString ToolTipAt(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void ReportFailure(const QString &message);

    TShiftCal m_sheet;
    QString m_failure;
};
