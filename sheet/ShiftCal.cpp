#include "ShiftCal.h"

#include "Calendar.h"
#include "Color.h"
#include "Data.h"
#include "DateKeys.h"
#include "Errors.h"
#include "FontHeight.h"
#include "ShiftModel.h"
#include "StoredChanges.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Black = 0x000000;
constexpr int Red = 0x0000FF;

constexpr int SheetRows = 33;   // counts, month name, days 1..31
constexpr int SheetColumns = 6; // months of a half-year

// "yyyymmdd", the form the year index is keyed by; year 1..9999. Written digit by digit, as it
// runs for every drawn day.
QString DateKeyOf(int year, int month, int day)
{
    const char16_t key[8] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10),
                             char16_t(u'0' + month / 10), char16_t(u'0' + month % 10),
                             char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar *>(key), 8);
}

} // namespace

TShiftCal::TShiftCal(TMdlData *data, const QLocale &locale)
    : Data(data), Locale(locale), m_font(u"Arial"_s)
{
    ShiftStarts.fill(NoStartDate());
    for (int day = 1; day < int(m_dayNumbers.size()); ++day)
        m_dayNumbers[day] = QString::number(day);
}

int TShiftCal::CrewsShown() const
{
    return std::clamp(ShiftCount, 0, int(ShiftColors.size()));
}

void TShiftCal::DoPaint(QPainter &painter)
{
    DrawCanvas = &painter;
    StartPaintCaches();
    const StoreVersion version = Data ? Data->Version() : StoreVersion{};
    ReadGroupColors(version);
    ReadChanges(version);
    for (int dayOfWeek = 1; dayOfWeek <= 7; ++dayOfWeek)
        m_weekdays[dayOfWeek] = Locale.dayName(dayOfWeek, QLocale::LongFormat).left(2);
    m_penColor = -1;
    UsePen(Black, 1);
    painter.setBrush(Qt::NoBrush);
    // On a raster device, unscaled and without antialiasing, a one-pixel line along the grid
    // covers exactly the pixels of a rectangle one pixel wide, which is filled much faster than
    // the line is stroked (the benchmark's sheet_paint cases). A printer or a PDF keeps its lines.
    const QPaintEngine *engine = painter.paintEngine();
    m_linesAsFills = engine && engine->type() == QPaintEngine::Raster
                     && painter.transform().type() <= QTransform::TxTranslate
                     && !painter.testRenderHint(QPainter::Antialiasing);
    m_font = QFont(u"Arial"_s);
    m_brush = TColorWhite;
    m_fontColor = Black;

    // On the printed page the sheet fills the band below the header; on screen the whole area.
    const int w = Width;
    const int headerHeight = Printing ? PageHeaderHeight(Height) : 0;
    const int available = Height - headerHeight;
    painter.fillRect(QRect(0, headerHeight, w, available), TColorToQColor(TColorWhite));

    RowHeight = available / SheetRows;
    MonthWidth = w / SheetColumns;
    ShiftWidth = (MonthWidth / 3) / 4;
    GridTop = headerHeight + (available - SheetRows * RowHeight) / 2;
    GridBottom = GridTop + SheetRows * RowHeight;
    GridLeft = (w - SheetColumns * MonthWidth) / 2;
    GridRight = GridLeft + SheetColumns * MonthWidth;
    SetFontHeight(RowHeight - 2 * CellPad);

    if (Year < 1 || Year > 9999)
        throw TlError(u"Invalid argument to date encode"_s);

    if (Printing) {
        PrintYearHeader(headerHeight);
        PrintPeriodHeader(headerHeight);
        PrintImage(headerHeight);
        SetFontHeight(RowHeight - 2 * CellPad);
    }
    DrawPeriods();
    for (int column = 1; column <= SheetColumns; ++column) {
        DrawMonthCol(FirstMonth + column - 1, column);
        DrawShiftCols(column);
        DrawDBWorkShifts(column);
        DrawWorkDays(column);
    }
    DrawGrid();
    DrawMonthHeader();
    if (!Printing)
        DrawTodayFrame();
    EndPaintCaches();
    DrawCanvas = nullptr;
}

// Sizes and layouts found for another device do not hold on this one.
void TShiftCal::StartPaintCaches()
{
    const QPaintDevice &device = *DrawCanvas->device();
    const CacheDevice now{device.devType(), device.logicalDpiX(), device.logicalDpiY()};
    if (now != m_cacheDevice) {
        m_pixelSizes.Clear();
        m_measuredSizes.clear();
        m_fonts.clear();
        m_cacheDevice = now;
    }
    ++m_paintNumber;
    m_currentFont = nullptr;
    m_painterFont = nullptr;
}

void TShiftCal::EndPaintCaches()
{
    m_pixelSizes.EndPaint();
    std::erase_if(m_fonts, [this](const auto &font) { return font.second.LastPaint != m_paintNumber; });
    for (auto &[key, font] : m_fonts) {
        font.Texts.EndPaint();
        font.Elided.EndPaint();
    }
    m_currentFont = nullptr;
    m_painterFont = nullptr;
}

QRect TShiftCal::DayCell(const QDate &date) const
{
    if (!date.isValid() || date.year() != Year || date.month() < FirstMonth || date.month() > FirstMonth + 5
        || RowHeight <= 0 || MonthWidth <= 0)
        return {};
    return QRect(GridLeft + (date.month() - FirstMonth) * MonthWidth, GridTop + (date.day() + 1) * RowHeight,
                 MonthWidth, RowHeight);
}

// The groups' colours are read again only when the data module or its stored rows moved since
// the last paint, not by a query per paint (the benchmark's sheet_paint cases).
void TShiftCal::ReadGroupColors(const StoreVersion &version)
{
    const GroupsRead now{Data, version};
    if (now == m_groupsRead)
        return;
    m_groupColors.clear();
    m_groupsRead = {}; // until the read below has gone through
    if (!Data)
        return;
    const QHash<int, GroupLook> groups = Data->GroupLooks();
    for (auto group = groups.cbegin(); group != groups.cend(); ++group)
        m_groupColors.insert(group.key(), group->Color);
    m_groupsRead = now;
}

void TShiftCal::ReadChanges(const StoreVersion &version)
{
    if (!Data || Year < 1 || Year > 9999) {
        m_changed.clear();
        m_changesRead = {};
        return;
    }
    const ChangesRead now{Data, Year, version};
    if (now == m_changesRead)
        return;
    m_changed.clear();
    m_changesRead = {}; // until the read below has gone through
    const QList<DayChangeRow> changes = ChangesOfYear(*Data, Year);
    if (changes.isEmpty()) {
        m_changesRead = now;
        return;
    }
    QHash<int, ShiftKindRow> kinds;
    for (const ShiftKindRow &kind : ShiftKindRows(*Data))
        kinds.insert(kind.Sa_no, kind);
    QHash<int, ChangeReasonRow> reasons;
    for (const ChangeReasonRow &reason : ChangeReasons(*Data))
        reasons.insert(reason.Cr_no, reason);
    for (const DayChangeRow &change : changes) {
        const QDate date = ExactDateKeyToDate(change.DateKey);
        if (!date.isValid() || change.Crew < 1 || change.Crew > 8)
            continue;
        const ChangeReasonRow reason = reasons.value(change.Cr_no);
        ChangedCell cell;
        if (reason.Absent) {
            cell.Text = reason.Mark;
        } else if (change.Sa_no && kinds.contains(*change.Sa_no)) {
            const ShiftKindRow &kind = kinds[*change.Sa_no];
            cell.Text = kind.Sa_kz;
            cell.Working = !kind.Sa_frei;
        }
        m_changed.insert((date.dayOfYear() - 1) * 8 + change.Crew - 1, cell);
    }
    m_changesRead = now;
}

void TShiftCal::DrawMonthCol(int month, int column)
{
    const int x = GridLeft + (column - 1) * MonthWidth + CellPad;
    int y = GridTop + CellPad + 2 * RowHeight;
    WorkDays = 0;
    const int days = DaysPerMonth(Year, month);
    for (int day = 1; day <= days && y < GridBottom; ++day) {
        DrawDay(day, month, x, y);
        y += RowHeight;
    }
}

void TShiftCal::DrawDay(int day, int month, int x, int y)
{
    const int h = m_fontHeight;
    const QString &number = m_dayNumbers[day];
    const QDate date(Year, month, day);
    const int dow = date.dayOfWeek() % 7 + 1; // 1 = Sunday ... 7 = Saturday
    const QString &weekday = m_weekdays[date.dayOfWeek()];
    // DayEntry: 1-8 DateKey, 9 free flag ("1" = work-free), 10-13 group number, 14.. event name.
    const QString entry = Data ? Data->GetDayEntry(DateKeyOf(Year, month, day)) : QString();
    // Two thirds of the row's font, truncated: 13 gives 8, 9 gives 5.
    const int small = static_cast<int>(h * 0.6666666666666666);

    QString text = weekday;
    if (!entry.isEmpty()) {
        const int group = StrToInt(entry.mid(9, 4));
        if (dow == 1) {
            m_fontColor = Red;
        } else {
            m_fontColor = Data ? m_groupColors.value(group, 0) : Black; // a group that is gone: 0
            if (dow < 7 && entry.at(8) != u'1')
                ++WorkDays;
        }
        text = weekday % u"   " % QStringView(entry).mid(13);
    } else if (dow == 1) {
        m_fontColor = Red;
    } else {
        m_fontColor = Black;
        if (dow < 7)
            ++WorkDays;
    }
    TextLook &numberLook = Look(number);
    const int w = numberLook.Width;
    TextOut(x + TextIndent, y, number, numberLook);
    SetFontHeight(small);
    // The text ends where its month's crew columns begin: a longer one is elided there, so that it
    // never runs under the crews' codes nor on into the next month.
    const int cellRight = x - CellPad + MonthWidth - ShiftWidth * CrewsShown();
    text = ElidedText(text, std::max(0, cellRight - (x + TextIndent + w)));
    TextOut(x + TextIndent + w, y + small / 2, text);
    SetFontHeight(h);
    m_fontColor = Black;
}

void TShiftCal::DrawMonthHeader()
{
    int x = GridLeft + CellPad;
    const int y = GridTop + RowHeight + CellPad;
    int month = FirstMonth;
    // One height for all six names, low enough for the longest to fit its column.
    const int saved = m_fontHeight;
    QStringList names;
    for (int m = FirstMonth; m < FirstMonth + SheetColumns; ++m)
        names << Locale.standaloneMonthName(m, QLocale::LongFormat);
    FitFontHeight(names, MonthWidth - CellPad - TextIndent);
    while (x < GridRight) {
        TextOut(x + TextIndent, y, Locale.standaloneMonthName(month, QLocale::LongFormat));
        x += MonthWidth;
        ++month;
    }
    SetFontHeight(saved);
}

void TShiftCal::DrawGrid()
{
    // Each line leaves its end point unset, so the last row and column of pixels of the grid
    // belong to the crossing lines only.
    if (RowHeight > 0)
        for (int y = GridTop; y <= GridBottom; y += RowHeight)
            LineTo(GridLeft, y, GridRight, y);
    if (MonthWidth > 0)
        for (int x = GridLeft; x <= GridRight; x += MonthWidth)
            LineTo(x, GridTop, x, GridBottom);
}

void TShiftCal::DrawShiftCols(int column)
{
    const int saved = m_brush;
    int x = column * MonthWidth + GridLeft - ShiftWidth * CrewsShown();
    for (int k = 0; k < CrewsShown(); ++k) {
        m_brush = ShiftColors[k];
        Rectangle(x, GridTop, x + ShiftWidth, GridBottom);
        x += ShiftWidth;
    }
    m_brush = saved;
}

void TShiftCal::DrawDBWorkShifts(int column)
{
    const int savedBrush = m_brush;
    const int h = m_fontHeight;
    SetFontHeight(h - 2);
    m_font.setBold(true);
    m_fontColor = Black;

    const int month = FirstMonth + column - 1;
    ShiftPattern pattern;
    if (ShiftCodes && ShiftFree) {
        pattern.ShiftCodes = *ShiftCodes;
        pattern.ShiftFree = *ShiftFree;
    }
    // A code is as high as the row allows and no wider than its crew's column less a pixel each
    // side (on a page in portrait the columns are narrower than a code of the row's height).
    FitFontHeight(pattern.ShiftCodes, ShiftWidth - 2);
    int x0 = column * MonthWidth + GridLeft - ShiftWidth * CrewsShown() + 1;
    for (int k = 0; k < CrewsShown(); ++k) {
        m_brush = ShiftColors[k];
        int y = GridTop + 2 * RowHeight;
        const CrewMonth crew = RotateCrewMonth(pattern, ShiftStarts[k], Year, month);
        CrewWorkDays[k] = crew.WorkDays;
        const int firstDay = QDate(Year, month, 1).dayOfYear() - 1;
        for (qsizetype day = 0; day < crew.Codes.size(); ++day) {
            const QString &code = crew.Codes.at(day);
            const auto changed = m_changed.constFind((firstDay + int(day)) * 8 + k);
            if (changed == m_changed.cend()) {
                // Centred in the crew's column, at the top of the day's row.
                TextLook &look = Look(code);
                TextOut(x0 + (ShiftWidth - look.Width) / 2 - 1, y, code, look);
            } else {
                // A changed day stands out: a white cell framed in the crew's colour.
                const int entry = crew.Entries.value(day, -1);
                const bool planned = entry >= 0 && pattern.ShiftFree.value(entry) == u"false"_s;
                CrewWorkDays[k] += int(changed->Working) - int(planned);
                DrawChangedCell(QRect(x0, y - CellPad + 1, ShiftWidth - 2, RowHeight - 1), ShiftColors[k]);
                m_brush = TColorWhite;
                TextLook &look = Look(changed->Text);
                TextOut(x0 + (ShiftWidth - look.Width) / 2 - 1, y, changed->Text, look);
                m_brush = ShiftColors[k];
            }
            y += RowHeight;
        }
        x0 += ShiftWidth;
    }

    SetFontHeight(h);
    m_font.setBold(false);
    m_brush = savedBrush;
}

void TShiftCal::DrawWorkDays(int column)
{
    TextOut(GridLeft + CellPad + (column - 1) * MonthWidth + TextIndent, GridTop, QString::number(WorkDays));

    const int savedBrush = m_brush;
    const int h = m_fontHeight;
    SetFontHeight(h / 2);
    m_font.setBold(true);
    m_fontColor = Black;
    // Each count starts two pixels into its crew's column and ends a pixel before the next.
    QStringList counts;
    for (int k = 0; k < CrewsShown(); ++k)
        counts << QString::number(CrewWorkDays[k]);
    FitFontHeight(counts, ShiftWidth - 3);
    int x = column * MonthWidth + GridLeft - ShiftWidth * CrewsShown() + 1;
    const int y = GridTop + (RowHeight - m_fontHeight) / 2;
    for (int k = 0; k < CrewsShown(); ++k) {
        m_brush = ShiftColors[k];
        TextOut(x + 1, y, QString::number(CrewWorkDays[k]));
        x += ShiftWidth;
    }
    SetFontHeight(h);
    m_font.setBold(false);
    m_brush = savedBrush;
}

// The height is the character cell's (ascent plus descent); the em size that gives it is found
// when the font is used, on the device drawn on and with the style set by then.
void TShiftCal::SetFontHeight(int pixels)
{
    m_fontHeight = pixels;
}

QFont TShiftCal::SizedFont() const
{
    QFont font = m_font;
    font.setPixelSize(m_pixelSizes.Get(std::make_pair(m_fontHeight, m_font.bold()), [this] {
        // The searches of a weight all measure on the font loaded at one size: the likely answer
        // of the weight's first search (in Arial, six sevenths of the cell height), so that the
        // font loaded for measuring is mostly one the sheet draws with as well.
        QFont measured = m_font;
        const auto loaded = m_measuredSizes.try_emplace(m_font.bold(), std::max(1, m_fontHeight * 6 / 7));
        measured.setPixelSize(loaded.first->second);
        return PixelSizeForCellHeight(measured, m_fontHeight, DrawCanvas->device());
    }));
    return font;
}

// Only the height and the boldness of m_font change while the sheet is drawn (DoPaint sets the
// family), so those two pick the sized font.
TShiftCal::SizedFontCache &TShiftCal::CurrentFont()
{
    const auto key = std::make_pair(m_fontHeight, m_font.bold());
    if (m_currentFont && key == m_currentFontKey)
        return *m_currentFont;
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        const QFont font = SizedFont();
        const QFontMetrics metrics(font, DrawCanvas->device());
        found = m_fonts.emplace(key, SizedFontCache{font, metrics.ascent(), QFontMetricsF(font, DrawCanvas->device()).ascent(),
                                                    metrics, {}, {}, 0}).first;
    }
    found->second.LastPaint = m_paintNumber;
    m_currentFont = &found->second;
    m_currentFontKey = key;
    return found->second;
}

TShiftCal::TextLook &TShiftCal::Look(const QString &text)
{
    if (m_fontHeight < 1) {
        m_noTextLook = TextLook{};
        return m_noTextLook;
    }
    SizedFontCache &font = CurrentFont();
    return font.Texts.Get(text, [&] {
        return TextLook{font.Metrics.horizontalAdvance(text), IsPlainLine(text), std::nullopt};
    });
}

int TShiftCal::TextWidth(const QString &text)
{
    return Look(text).Width;
}

// Most days show their weekday alone, and the width left for a text takes a few values only: a
// text that plainly fits is drawn as it is (Qt would give it back unchanged), any other is elided
// once for a width.
QString TShiftCal::ElidedText(const QString &text, int width)
{
    if (m_fontHeight < 1)
        return text;
    const TextLook &look = Look(text);
    if (look.Width < width && look.PlainLine)
        return text;
    const int textWidth = look.Width;
    SizedFontCache &font = CurrentFont();
    return font.Elided.Get(std::make_pair(text, width), [&] { return ElidedRight(font.Metrics, text, textWidth, width); });
}

void TShiftCal::TextOut(int x, int y, const QString &text)
{
    if (m_fontHeight < 1 || text.isEmpty())
        return;
    TextOut(x, y, text, Look(text));
}

void TShiftCal::TextOut(int x, int y, const QString &text, TextLook &look)
{
    if (m_fontHeight < 1 || text.isEmpty())
        return;
    // The font's cell is at most the height asked for, so the fill covers the whole glyphs and
    // the next row's line stays clear of them.
    const SizedFontCache &font = CurrentFont();
    DrawCanvas->fillRect(QRect(x, y, look.Width, m_fontHeight), TColorToQColor(m_brush));
    // Selecting a font makes a copy of it for the device: done only when it changes.
    if (m_painterFont != &font) {
        DrawCanvas->setFont(font.Font);
        m_painterFont = &font;
    }
    UsePen(m_fontColor, 1);
    if (!look.Shaped) {
        look.Shaped.emplace(text);
        look.Shaped->setTextFormat(Qt::PlainText);
        look.Shaped->setPerformanceHint(QStaticText::AggressiveCaching);
        look.Shaped->prepare(DrawCanvas->transform(), font.Font);
    }
    // A laid-out text is placed by its top, at the font's exact ascent above the baseline.
    DrawCanvas->drawStaticText(QPointF(x, y + font.Ascent - font.ExactAscent), *look.Shaped);
}

void TShiftCal::UsePen(int color, int width)
{
    if (color == m_penColor && width == m_penWidth)
        return;
    DrawCanvas->setPen(QPen(TColorToQColor(color), width));
    m_penColor = color;
    m_penWidth = width;
}

void TShiftCal::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    DrawCanvas->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), TColorToQColor(m_brush));
    if (m_linesAsFills) {
        const QColor black(Qt::black);
        DrawCanvas->fillRect(QRect(x1, y1, x2 - x1, 1), black);
        DrawCanvas->fillRect(QRect(x1, y2 - 1, x2 - x1, 1), black);
        DrawCanvas->fillRect(QRect(x1, y1, 1, y2 - y1), black);
        DrawCanvas->fillRect(QRect(x2 - 1, y1, 1, y2 - y1), black);
        return;
    }
    // A one-pixel outline of QRect(x, y, w, h) covers x..x+w, hence the one less.
    UsePen(Black, 1);
    DrawCanvas->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

// A frame two pixels wide along the inside of cell.
void TShiftCal::DrawChangedCell(const QRect &cell, int color)
{
    const QColor frame = TColorToQColor(color);
    const QColor white = TColorToQColor(TColorWhite);
    if (!m_linesAsFills || cell.width() < 3 || cell.height() < 3) {
        DrawCanvas->fillRect(cell, white);
        UsePen(color, 2);
        DrawCanvas->drawRect(cell.adjusted(1, 1, -1, -1));
        return;
    }
    // The pixels that line covers on a raster device, as fills: the whole cell's edge two pixels
    // deep, but for the outermost pixel of its two left corners, which the line leaves out: the
    // cell filled in the frame's colour, then its inside and those two pixels white, four fills in
    // all (the benchmark's sheet_paint/changes case).
    DrawCanvas->fillRect(cell, frame);
    if (const QRect inside = cell.adjusted(2, 2, -2, -2); inside.isValid()) // none in a cell under 5 pixels
        DrawCanvas->fillRect(inside, white);
    DrawCanvas->fillRect(QRect(cell.left(), cell.top(), 1, 1), white);
    DrawCanvas->fillRect(QRect(cell.left(), cell.bottom(), 1, 1), white);
}

void TShiftCal::LineTo(int x1, int y1, int x2, int y2)
{
    // Only horizontal and vertical lines are drawn: step back one pixel from the end point.
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    if (dx == 0 && dy == 0)
        return;
    if (m_linesAsFills) {
        const QPoint end(x2 - dx, y2 - dy);
        DrawCanvas->fillRect(QRect(QPoint(std::min(x1, end.x()), std::min(y1, end.y())),
                                   QPoint(std::max(x1, end.x()), std::max(y1, end.y()))),
                             QColor(Qt::black));
        return;
    }
    UsePen(Black, 1);
    DrawCanvas->drawLine(x1, y1, x2 - dx, y2 - dy);
}
