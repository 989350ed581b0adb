#pragma once
// TSheetView: the widget that hosts the sheet over the main window's panel. The sheet is drawn
// into an image kept by the view, and a paint copies that image; the image is drawn anew only
// when Redraw() says the model has changed or when the size, the sheet's settings or the year
// index differ from those it was drawn with. A drawing failure is shown once in the error box; the failing sheet is not reported
// again on later repaints until Redraw() says the model has changed.
// The view takes the keyboard focus: a day cursor (TDayCursor) moves over the shown half-year,
// framed while the view has the focus; Enter shows the day's details, the context-menu key or
// Shift+F10 the day's menu (the details, a change per crew). To a screen reader the view is a list named by SheetTitle whose one item, the cursor's
// day, has the focus and reads the day's details.

#include "DayCursor.h"
#include "ShiftCal.h"

#include <QDate>
#include <QImage>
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

    // What the sheet shows, as its accessible name ("Schichtkalender Juli–Dezember 2026").
    std::function<QString()> SheetTitle;

    TDayCursor *Cursor() { return &m_cursor; }
    // The cursor's day cell in the view, by the layout of the last paint; empty when none.
    QRect CursorCell() const;
    // The cursor's day in detail (what the tool tip shows); empty when there is none.
    QString CursorText() const;
    // Shows the details of the cursor's day beside its cell (Enter, Return).
    void ShowCursorDetails();
    // The day menu at the cursor's cell (the context-menu key, Shift+F10): the day's details, then
    // a change per crew.
    void ShowCursorMenu();

    ~TSheetView() override;

    // Asked to change a crew's day (the host opens the day change dialog); unset: nothing happens.
    std::function<void(const QDate &, int)> DayChangeRequested;
    // The context menu's entry per crew, "%1" the crew number, in the language of the moment;
    // unset or empty: the German text.
    std::function<QString()> DayChangeMenuText;
    // The day menu's first entry, which shows the day's details; unset or empty: the German text.
    std::function<QString()> DayDetailsMenuText;

public Q_SLOTS:
    // Opens the change of `crew`'s `day` (crew 1..8): by a double click on a crew's code, by the
    // context menu, or by any other way of choosing a day.
    void OpenDayChange(const QDate &day, int crew);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The day's menu at `global`: the details, then one entry per crew shown; `active` (crew 1..8)
    // preselected, 0: the details.
    void ShowDayMenu(const QDate &day, const QPoint &global, int active);
    void ReportFailure(const QString &message);
    // Draws the sheet into m_image; false when the drawing failed.
    bool DrawImage();

    // What the picture in m_image was drawn from, besides the rows of the database: a change of
    // those comes through Redraw() or a new year index.
    struct DrawnState
    {
        QSize Size;
        qreal PixelRatio = 1;
        int Year = 0;
        int FirstMonth = 0;
        int ShiftCount = 0;
        std::array<int, 8> ShiftColors{};
        std::array<QDate, 8> ShiftStarts;
        QStringList ShiftCodes;
        QStringList ShiftFree;
        const void *Periods = nullptr;
        const void *Data = nullptr;
        quint64 IndexBuilds = 0;
        QString LocaleName;
        bool operator==(const DrawnState &) const = default;
    };
    DrawnState CurrentState() const;

    void CursorMoved();
    void TellCursorFocus();

    TShiftCal m_sheet;
    TDayCursor m_cursor;
    QString m_failure;
    QImage m_image;        // the sheet as last drawn; null when it must be drawn anew
    DrawnState m_drawn;
};
