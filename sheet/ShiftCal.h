#pragma once
// TShiftCal: the half-year sheet. It holds the shift model the main window hands it and draws the
// whole sheet through whatever painter it is given (the sheet widget, a QImage, a printer):
// six month columns of 33 rows each (row 0 the counts, row 1 the month name, rows 2..32 the days
// 1..31), a narrow coloured column per crew at the right end of every month column, and the
// period bars under everything else.

#include "KeptYears.h"
#include "PaintCache.h"
#include "Rows.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <utility>

class QImage;
class QPainter;
class QVariant;
class TMdlData;

// A stored period date can be drawn when its first eight characters are the digits of a real
// day "yyyymmdd" (characters after the eighth are ignored); a null value cannot.
bool IsReadablePeriodDate(const QVariant &value);

class TShiftCal
{
public:
    // data: the data module asked for each day's entry and each event group's colour; without
    // one the days show no events. locale: where the month and weekday names come from (the
    // application passes the system's).
    TShiftCal(TMdlData *data, const QLocale &locale);

    // --- Model, set by the host window ---
    int Year = 0;                        // the displayed year, 1..9999
    int FirstMonth = 1;                  // first month of the displayed half: 1 or 7
    bool Printing = false;               // true while drawing the printed page (header not drawn yet)
    int ShiftCount = 0;                  // crews shown, 0..8; other values are drawn as the nearest
    std::array<int, 8> ShiftColors{};    // TColor 0x00BBGGRR of crew 1..8
    std::array<QDate, 8> ShiftStarts;    // the day crew 1..8 works pattern entry 0; invalid: no codes
    const QStringList *ShiftCodes = nullptr; // pattern codes, owned by the main window; null: none
    const QStringList *ShiftFree = nullptr;  // "true"/"false" per pattern entry, owned likewise
    const QList<PeriodRow> *Periods = nullptr; // the data module's Periods of Year; null: no bars
    const QImage *HeaderImage = nullptr; // the logo of the printed header
    int HeaderGroup = 0;                 // Eg_no of the group whose periods head the printed page; 0: none
    std::array<int, 8> CrewWorkDays{};   // per crew, days worked in the month column last drawn
                                         // (the rotation's, with the day changes applied)
    QDate Today;                         // framed on the screen when shown; invalid: no frame.
                                         // The host sets it; printing never draws it.
    QStringList PrintNotices;            // what the last printed page left out, one message each
                                         // (a header period whose dates cannot be read)

    // What is drawn on: the data module, the locale of the names and the area's size in pixels
    // (the host places the area; drawing starts at the painter's origin).
    TMdlData *Data = nullptr;
    QLocale Locale;
    int Width = 0;
    int Height = 0;

    // --- Layout metrics, recomputed by every DoPaint ---
    int RowHeight = 0;   // one of the 33 rows
    int MonthWidth = 0;  // one of the six month columns
    int ShiftWidth = 0;  // one crew column, and one period bar
    int GridTop = 0;
    int GridBottom = 0;
    int GridLeft = 0;
    int GridRight = 0;
    int CellPad = 1;     // gap between a cell's edge and its text
    int TextIndent = 4;  // extra indent of texts in a month column

    // --- Drawing counters ---
    int WorkDays = 0;                     // Monday..Friday, not work-free, of the column being drawn
    std::array<int, 12> PeriodLanes{};    // bars placed so far in month 1..12 (index 0 = January)

    // The start date a crew has when none is set: day 0 of the date count the stored settings
    // come from, 30 December 1899.
    static QDate NoStartDate() { return QDate(1899, 12, 30); }

    // Draws the whole sheet. Throws TlError("Invalid argument to date encode") for a year outside
    // 1..9999, after clearing the area.
    void DoPaint(QPainter &painter);

    // The steps of DoPaint; each draws on the painter DoPaint was handed.
    void DrawMonthCol(int month, int column);       // month 1..12, column 1..6
    void DrawDay(int day, int month, int x, int y);
    void DrawMonthHeader();
    void DrawGrid();
    void DrawShiftCols(int column);
    void DrawDBWorkShifts(int column);
    void DrawWorkDays(int column);
    void DrawPeriods();
    void DrawMonthPeriod(int month, const QString &from, const QString &to, int color);
    void DrawTodayFrame(); // a frame around Today's day cell, on the screen only

    // The day whose cell (its whole row within the month column) holds the point, by the layout
    // of the last DoPaint; invalid outside the day rows or on a row past the month's end.
    QDate DayAt(int x, int y) const;
    // The day's cell (its whole row within the month column) by the layout of the last DoPaint;
    // empty when the shown half does not hold the day.
    QRect DayCell(const QDate &date) const;
    // The crew (1..8) whose column holds the point, by the layout of the last DoPaint; 0 when the
    // point is on no crew column.
    int CrewAt(int x, int y) const;

    // --- The printed page: a header band across the top, the sheet in the band below it ---
    // Height of the header band of a page pageHeight pixels high: 50 × pageHeight / 309
    // (6800 gives 1100).
    static int PageHeaderHeight(int pageHeight);
    // The width m kept free at the right of the logo for the header-group block: 9 × (W / 6) / 5
    // (4800 gives 1440); the block starts at x0 = W - m - 1.
    static int PageBlockMargin(int pageWidth);
    // The year as "´" and its last two digits, bold, as high as the header band, at (0, 0).
    static QString YearHeaderText(int year);
    // Draws the printed page of pageWidth × pageHeight pixels through painter: Printing is set
    // for the drawing and reset on every path, errors included, and the sheet's area is given
    // back. PrintNotices is filled anew. Throws what DoPaint throws.
    void PrintPage(QPainter &painter, int pageWidth, int pageHeight);
    // The steps of the page header; each takes the height of the header band.
    void PrintYearHeader(int headerHeight);
    void PrintPeriodHeader(int headerHeight);
    void PrintImage(int headerHeight);

private:
    int CrewsShown() const; // ShiftCount kept within 0..8
    void SetFontHeight(int pixels);
    // What the sheet keeps of a text in one sized font: its width, whether Qt elides it by its
    // width alone, and its layout once it is drawn.
    struct TextLook
    {
        int Width = 0;              // in pixels, as QFontMetrics::horizontalAdvance gives it
        bool PlainLine = true;      // no control character, no line or paragraph separator
        std::optional<QStaticText> Shaped; // laid out when first drawn, then drawn as it is
    };
    // The text's look in the current font; the reference holds until the next look is asked for.
    // A font height below one pixel (an area under 33 pixels high) draws no text at all: every
    // text is then 0 pixels wide.
    TextLook &Look(const QString &text);
    TextLook m_noTextLook; // the look of every text at such a height
    // Opaque text at its top-left corner: the text's cell is filled with the brush colour first.
    void TextOut(int x, int y, const QString &text);
    void TextOut(int x, int y, const QString &text, TextLook &look); // look: Look(text)
    int TextWidth(const QString &text);
    // A rectangle from (x1, y1) to (x2, y2), right and bottom edges excluded, filled with the
    // brush colour and outlined with the pen (one pixel, black).
    void Rectangle(int x1, int y1, int x2, int y2);
    // The frame of a day whose shift was changed: two pixels wide in color (a TColor), inside
    // cell, the cell within it white.
    void DrawChangedCell(const QRect &cell, int color);
    // A line from (x1, y1) towards (x2, y2), the end point itself left unset.
    void LineTo(int x1, int y1, int x2, int y2);
    // Lowers the font height, when needed, until the widest of texts is at most width pixels.
    void FitFontHeight(const QStringList &texts, int width);
    // Sets the painter's pen (color a TColor) unless it is the one the sheet set last: a text is
    // drawn with the pen's colour, and a new pen for every text would weigh on every paint
    // (the benchmark's sheet_paint cases).
    void UsePen(int color, int width);

    QPainter *DrawCanvas = nullptr;
    bool m_linesAsFills = false; // grid lines and outlines drawn as one-pixel fills (see DoPaint)
    QFont m_font;
    int m_fontHeight = 0;
    int m_brush = 0xFFFFFF; // TColor of the brush
    int m_fontColor = 0;    // TColor of the text
    int m_penColor = -1;    // TColor of the painter's pen as the sheet set it; -1: not set this paint
    int m_penWidth = 0;

    // m_font at the pixel size whose cell is m_fontHeight high on the device drawn on.
    QFont SizedFont() const;
    // Pixel sizes found, by cell height and boldness.
    mutable PaintCache<std::pair<int, bool>, int> m_pixelSizes;
    mutable std::map<bool, int> m_measuredSizes; // by boldness: the pixel size the searches measure on

    // What a paint finds once and uses for many cells, kept for the next paint on a device of the
    // same kind and resolution (a year switch or an edit draws mostly the same texts): the sized
    // font with its metrics, and the looks of the texts measured and drawn in it (day numbers,
    // codes and weekdays recur in every column).
    struct SizedFontCache
    {
        QFont Font;
        int Ascent = 0;        // QFontMetrics::ascent on the device drawn on
        qreal ExactAscent = 0; // the unrounded ascent, on the same device
        QFontMetrics Metrics;
        PaintCache<QString, TextLook> Texts;
        PaintCache<std::pair<QString, int>, QString> Elided; // by text and width in pixels
        int LastPaint = 0; // the number of the paint that last used it
    };
    SizedFontCache &CurrentFont();
    // text, cut at its end with an ellipsis where it is wider than width pixels in the current font.
    QString ElidedText(const QString &text, int width);
    std::map<std::pair<int, bool>, SizedFontCache> m_fonts;
    // The font the last look-up found (a paint asks for the same font many times in a row), and
    // the one the painter draws with; both null at the start of a paint.
    SizedFontCache *m_currentFont = nullptr;
    std::pair<int, bool> m_currentFontKey;
    const SizedFontCache *m_painterFont = nullptr;
    // The device the font caches were made for: its kind and resolution (dots per inch).
    struct CacheDevice
    {
        int Type = 0;
        int DpiX = 0;
        int DpiY = 0;
        bool operator==(const CacheDevice &) const = default;
    };
    CacheDevice m_cacheDevice;
    int m_paintNumber = 0; // counts the paints, to find the fonts a paint did not use
    void StartPaintCaches();
    void EndPaintCaches();
    // The groups' colours, and the weekday names (index 1 = Monday ... 7 = Sunday).
    QHash<int, int> m_groupColors;
    struct GroupsRead
    {
        const TMdlData *Data = nullptr;
        StoreVersion Version;
        bool operator==(const GroupsRead &) const = default;
    };
    GroupsRead m_groupsRead; // what m_groupColors was read from
    void ReadGroupColors(const StoreVersion &version);

    // The day changes of Year as drawn: per day of the year (0-based) times 8 plus the crew
    // index. Read from Data by a paint when the year, the data module or its stored rows moved
    // since the last read: a year with many changes makes the read a large part of a paint (the
    // benchmark's sheet_paint/changes case).
    struct ChangedCell
    {
        QString Text;        // the code worked, or the reason's mark on an absence
        bool Working = false; // the day counts as worked
    };
    struct ChangesRead
    {
        const TMdlData *Data = nullptr;
        int Year = 0;
        StoreVersion Version;
        bool operator==(const ChangesRead &) const = default;
    };
    QHash<int, ChangedCell> m_changed;
    ChangesRead m_changesRead; // what m_changed was read from
    void ReadChanges(const StoreVersion &version);
    std::array<QString, 8> m_weekdays;
    std::array<QString, 32> m_dayNumbers; // "1" .. "31" at 1..31
};
