// The printed page of the sheet: a header band with the year, the logo and the periods of the
// header group, and below it the same sheet the screen shows, scaled to the page.

#include "ShiftCal.h"

#include "Color.h"
#include "Data.h"
#include "Settings.h"

#include <QImage>
#include <QPainter>
#include <QSqlRecord>
#include <QSqlTableModel>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The name the group is listed under, empty when there is no such group.
QString GroupName(TMdlData *data, int group)
{
    QSqlTableModel *groups = data ? data->tbEvGrp.get() : nullptr;
    if (!groups)
        return {};
    // Rows stored since the model last read its table count too; a model with pending changes
    // (a dialog still editing it) is read as it stands.
    if (!groups->isDirty())
        groups->select();
    while (groups->canFetchMore())
        groups->fetchMore();
    for (int row = 0; row < groups->rowCount(); ++row) {
        const QSqlRecord record = groups->record(row);
        if (record.value(u"Eg_no"_s).toInt() == group)
            return record.value(u"Eg_name"_s).toString();
    }
    return {};
}

// Puts a value back when the scope ends, however it ends.
template <typename T>
class Restore
{
public:
    Restore(T &target, T value) : m_target(target), m_saved(target) { m_target = value; }
    ~Restore() { m_target = m_saved; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    T &m_target;
    T m_saved;
};

} // namespace

int TShiftCal::PageHeaderHeight(int pageHeight)
{
    return 50 * pageHeight / 309;
}

int TShiftCal::PageBlockMargin(int pageWidth)
{
    return 9 * (pageWidth / 6) / 5;
}

QString TShiftCal::YearHeaderText(int year)
{
    // The third and fourth digit of the year: 1999 gives ´99, 2000 gives ´00.
    return u"\u00B4"_s + QString::number(year).mid(2, 2);
}

void TShiftCal::PrintPage(QPainter &painter, int pageWidth, int pageHeight)
{
    PrintNotices.clear();
    const Restore<bool> printing(Printing, true);
    const Restore<int> width(Width, pageWidth);
    const Restore<int> height(Height, pageHeight);
    DoPaint(painter);
}

void TShiftCal::PrintYearHeader(int headerHeight)
{
    m_font.setBold(true);
    SetFontHeight(headerHeight);
    TextOut(0, 0, YearHeaderText(Year));
    m_font.setBold(false);
}

void TShiftCal::PrintPeriodHeader(int headerHeight)
{
    if (!Data)
        return;
    QStringList names;
    QStringList ranges;
    int color = 0;
    {
        // The query is closed again on every path, a period with a broken date included.
        QSqlQuery &query = Data->qPHeader;
        struct Finish
        {
            QSqlQuery &q;
            ~Finish() { q.finish(); }
        } finish{query};
        Data->OpenPHeader(Year, HeaderGroup);
        // Columns: Ev_name, Ev_from, Ev_to, Eg_color, Ea_no, Eg_no; ordered by Ev_from. A
        // period whose dates cannot be read is left out, as the sheet leaves out its bar, and
        // named in a notice.
        while (query.next()) {
            const QString name = query.value(0).toString();
            if (!IsReadablePeriodDate(query.value(1)) || !IsReadablePeriodDate(query.value(2))) {
                PrintNotices << u"The period \"%1\" is left out of the printed header: its dates cannot be read."_s.arg(name);
                continue;
            }
            if (names.isEmpty())
                color = query.value(3).toInt();
            names << name;
            ranges << ShortDate(DateKeyToDate(query.value(1).toString().left(8)), Locale) % u" - "_s
                          % ShortDate(DateKeyToDate(query.value(2).toString().left(8)), Locale);
        }
    }
    if (names.isEmpty())
        return; // no period of the group touches the year: no block, no title

    // A title row and one row per period; up to three periods take a fifth of the band each.
    const int lineH = names.size() < 4 ? headerHeight / 5 : headerHeight / (int(names.size()) + 1);
    const int x0 = Width - PageBlockMargin(Width) - 1;
    const int blockWidth = Width - x0;
    const QString title = GroupName(Data, HeaderGroup);
    m_font.setBold(true);
    SetFontHeight(lineH);
    FitFontHeight({title}, blockWidth);
    m_brush = color;
    DrawCanvas->fillRect(QRect(x0, 0, blockWidth, lineH), TColorToQColor(color));
    TextOut(x0, 0, title);
    m_brush = TColorWhite;
    m_font.setBold(false);

    // Each row holds its name at the left and its dates at the right edge; a font of the row's
    // height would run the dates into the name and under the logo, so it shrinks until the
    // widest row fits the block.
    SetFontHeight(lineH);
    QStringList rows;
    for (int i = 0; i < names.size(); ++i)
        rows << names[i] % u"  "_s % ranges[i];
    FitFontHeight(rows, blockWidth);
    for (int i = 0; i < names.size(); ++i) {
        const int y = (i + 1) * lineH;
        TextOut(x0, y, names[i]);
        TextOut(Width - TextWidth(ranges[i]), y, ranges[i]);
    }
}

void TShiftCal::FitFontHeight(const QStringList &texts, int width)
{
    auto widest = [&] {
        int most = 0;
        for (const QString &text : texts)
            most = std::max(most, TextWidth(text));
        return most;
    };
    const int needed = widest();
    if (needed <= width || m_fontHeight < 2)
        return;
    // Text width grows with the font's height: start from the proportional height, then step
    // down until it fits.
    SetFontHeight(std::max(1, int(qint64(m_fontHeight) * width / needed)));
    while (m_fontHeight > 1 && widest() > width)
        SetFontHeight(m_fontHeight - 1);
}

void TShiftCal::PrintImage(int headerHeight)
{
    const int right = Width - PageBlockMargin(Width) - 1;
    m_font.setBold(true);
    SetFontHeight(headerHeight);
    const int tw = TextWidth(YearHeaderText(Year));
    m_font.setBold(false);
    if (!HeaderImage || HeaderImage->isNull() || right <= tw + 1 || headerHeight < 1)
        return;
    // Stretched to the whole rectangle, whatever the picture's aspect ratio.
    DrawCanvas->save();
    DrawCanvas->setRenderHint(QPainter::SmoothPixmapTransform);
    DrawCanvas->drawImage(QRect(tw + 1, 0, right - (tw + 1), headerHeight), *HeaderImage);
    DrawCanvas->restore();
}
