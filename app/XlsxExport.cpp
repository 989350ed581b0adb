#include "XlsxExport.h"

#include "Data.h"
#include "Errors.h"
#include "SaveWhole.h"
#include "ShiftTimes.h"
#include "Statistics.h"
#include "StoredYear.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The longest text a cell holds (characters); a longer one (a day of a thousand events) is cut.
constexpr qsizetype MaxCellText = 32767;
// Column widths, in characters of the default font: at least a header's short word, at most
// what a screen shows beside the date.
constexpr int MinWidth = 4;
constexpr int MaxWidth = 60;

QString IsoDate(const QDate &date)
{
    const QChar zero(u'0');
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, zero).arg(date.month(), 2, 10, zero).arg(date.day(), 2, 10, zero);
}

// The cells of one sheet, written row by row; remembers the widest text of each column for the
// widths, and the first error of the library.
class SheetCells
{
public:
    explicit SheetCells(lxw_worksheet *sheet) : m_sheet(sheet) {}

    void Text(int row, int column, QString text, lxw_format *format = nullptr)
    {
        if (text.size() > MaxCellText) {
            text.truncate(MaxCellText);
            if (text.back().isHighSurrogate())
                text.chop(1);
        }
        // worksheet_write_string stores a string cell: a spreadsheet shows it as it stands and
        // never takes it for a formula, so no neutralising mark as in the CSV is needed.
        Keep(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), format));
        Widen(column, int(text.size()));
    }
    // shownWidth: the characters the number takes as shown.
    void Number(int row, int column, double value, lxw_format *format, int shownWidth)
    {
        Keep(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format));
        Widen(column, shownWidth);
    }
    void Integer(int row, int column, int value) { Number(row, column, value, nullptr, int(QString::number(value).size())); }
    void Date(int row, int column, const QDate &date, lxw_format *format)
    {
        if (date.year() < 1900) {
            Text(row, column, IsoDate(date));
            return;
        }
        lxw_datetime at{date.year(), date.month(), date.day(), 0, 0, 0.0};
        Keep(worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &at, format));
        Widen(column, 10);
    }
    // The header row bold, kept in view when scrolling; each column as wide as its widest text.
    void Finish()
    {
        worksheet_freeze_panes(m_sheet, 1, 0);
        for (qsizetype column = 0; column < m_widths.size(); ++column)
            Keep(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column),
                                      std::clamp(m_widths.at(column) + 1, MinWidth, MaxWidth), nullptr));
    }
    lxw_error Error() const { return m_error; }

private:
    void Keep(lxw_error error)
    {
        if (m_error == LXW_NO_ERROR)
            m_error = error;
    }
    void Widen(int column, int width)
    {
        if (m_widths.size() <= column)
            m_widths.resize(column + 1, 0);
        m_widths[column] = std::max(m_widths.at(column), width);
    }

    lxw_worksheet *m_sheet;
    QList<int> m_widths;
    lxw_error m_error = LXW_NO_ERROR;
};

struct Formats
{
    lxw_format *Header = nullptr; // bold
    lxw_format *Date = nullptr;   // the reader's short date (built-in number format 14)
    lxw_format *Hours = nullptr;  // two decimals
};

// The CSV export's columns and header (CsvExport.cpp), with typed cells.
lxw_error WriteDays(lxw_worksheet *sheet, const Formats &formats, const YearDays &days, const QLocale &locale,
                    const QTimeZone &zone)
{
    const bool withHours = std::any_of(days.Days.cbegin(), days.Days.cend(), [](const YearDay &day) {
        return std::any_of(day.Crews.cbegin(), day.Crews.cend(), [](const CrewDay &c) { return c.Working && c.Times.HasTimes(); });
    });
    SheetCells cells(sheet);
    QStringList header{u"date"_s, u"weekday"_s, u"events"_s, u"work_free"_s, u"periods"_s};
    for (int crew = 1; crew <= days.Crews; ++crew)
        header << u"crew %1"_s.arg(crew);
    for (int crew = 1; crew <= days.Crews; ++crew)
        header << u"planned %1"_s.arg(crew);
    for (int crew = 1; withHours && crew <= days.Crews; ++crew)
        header << u"hours %1"_s.arg(crew);
    for (qsizetype column = 0; column < header.size(); ++column)
        cells.Text(0, int(column), header.at(column), formats.Header);

    int row = 0;
    for (const YearDay &day : days.Days) {
        ++row;
        cells.Date(row, 0, day.Date, formats.Date);
        cells.Text(row, 1, locale.dayName(day.Date.dayOfWeek(), QLocale::LongFormat));
        cells.Text(row, 2, day.JoinedEvents(u"; "));
        cells.Integer(row, 3, day.WorkFree ? 1 : 0);
        cells.Text(row, 4, day.Periods.join(u"; "_s));
        int column = 5;
        for (const CrewDay &crew : day.Crews)
            cells.Text(row, column++, crew.Actual);
        for (const CrewDay &crew : day.Crews)
            cells.Text(row, column++, crew.Code);
        for (const CrewDay &crew : day.Crews) {
            if (!withHours)
                break;
            if (crew.Working && crew.Times.HasTimes()) {
                const int minutes = HoursOn(crew.Times, day.Date, zone, {}).Paid;
                cells.Number(row, column, minutes / 60.0, formats.Hours, int(HoursText(minutes).size()));
            }
            ++column;
        }
    }
    cells.Finish();
    return cells.Error();
}

// The columns and rows of StatisticsCsv, with number cells.
lxw_error WriteStatistics(lxw_worksheet *sheet, const Formats &formats, const YearStatistics &statistics)
{
    SheetCells cells(sheet);
    const QStringList header = StatisticsColumns(statistics);
    for (qsizetype column = 0; column < header.size(); ++column)
        cells.Text(0, int(column), header.at(column), formats.Header);

    int row = 0;
    for (qsizetype crew = 0; crew < statistics.Crews.size(); ++crew) {
        for (int period = 0; period <= 12; ++period) {
            ++row;
            const CrewFigures &f = statistics.Crews.at(crew)[period];
            cells.Integer(row, 0, int(crew + 1));
            if (period == 0)
                cells.Text(row, 1, u"year"_s);
            else
                cells.Integer(row, 1, period);
            int column = 2;
            cells.Integer(row, column++, f.WorkingDays);
            for (int count : f.PerKind)
                cells.Integer(row, column++, count);
            for (int count : {f.Saturdays, f.Sundays, f.WorkFreeDays, f.FreeWeekends})
                cells.Integer(row, column++, count);
            if (statistics.HasHours)
                for (int minutes : {f.Hours.Paid, f.Hours.Night, f.Hours.Sunday, f.Hours.WorkFree})
                    cells.Number(row, column++, minutes / 60.0, formats.Hours, int(HoursText(minutes).size()));
            for (int count : f.PerReason)
                cells.Integer(row, column++, count);
            if (statistics.HasAbsences) {
                cells.Integer(row, column++, f.AbsenceDays);
                cells.Integer(row, column++, f.AbsenceWorkingDays);
                if (statistics.HasHours)
                    cells.Number(row, column++, f.CreditedMinutes / 60.0, formats.Hours, int(HoursText(f.CreditedMinutes).size()));
            }
        }
    }
    cells.Finish();
    return cells.Error();
}

// A name a spreadsheet takes for a sheet: without []:*?/\, no apostrophe at either end, at most
// 31 characters; fallback when nothing is left or the name is taken.
QString SheetName(const QString &wanted, const QString &taken, const QString &fallback)
{
    QString name;
    for (const QChar c : wanted)
        if (!u"[]:*?/\\"_s.contains(c) && c.category() != QChar::Other_Control)
            name += c;
    while (name.startsWith(u'\'') || name.endsWith(u'\''))
        name = name.startsWith(u'\'') ? name.mid(1) : name.chopped(1);
    name.truncate(31);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    name = name.trimmed();
    return name.isEmpty() || name.compare(taken, Qt::CaseInsensitive) == 0 ? fallback : name;
}

quint32 Le(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// One part of the archive as it was stored (method 0) or deflated (method 8); nothing for any
// other method or data that does not inflate to its size and checksum.
std::optional<QByteArray> Inflated(const QByteArray &stored, int method, quint32 size, quint32 crc)
{
    QByteArray part;
    if (method == 0) {
        part = stored;
    } else if (method == 8) {
        part.resize(qsizetype(size));
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stored.constData()));
        stream.avail_in = uInt(stored.size());
        stream.next_out = reinterpret_cast<Bytef *>(part.data());
        stream.avail_out = uInt(part.size());
        const int result = inflate(&stream, Z_FINISH);
        const uLong out = stream.total_out;
        inflateEnd(&stream);
        if (result != Z_STREAM_END || out != size)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (quint32(part.size()) != size
        || crc32(0, reinterpret_cast<const Bytef *>(part.constData()), uInt(part.size())) != crc)
        return std::nullopt;
    return part;
}

// The workbook was written whole: a zip archive (without zip64, as the library writes it here)
// whose every part inflates to its size and checksum and is a whole XML document. The library
// does not check its writes into its working files, from which it builds the archive: on a full
// disk a sheet is cut short, and the archive still closes without an error around the cut part.
bool IsWholeWorkbook(const QByteArray &bytes)
{
    const qsizetype end = bytes.size() - 22; // the end record, with no archive comment after it
    if (end < 0 || Le(bytes, end, 4) != 0x06054b50)
        return false;
    const quint32 parts = Le(bytes, end + 10, 2);
    qsizetype at = Le(bytes, end + 16, 4);
    for (quint32 i = 0; i < parts; ++i) {
        if (at < 0 || at + 46 > end || Le(bytes, at, 4) != 0x02014b50)
            return false;
        const int method = int(Le(bytes, at + 10, 2));
        const quint32 crc = Le(bytes, at + 16, 4);
        const quint32 packed = Le(bytes, at + 20, 4);
        const quint32 size = Le(bytes, at + 24, 4);
        const qsizetype nameSize = Le(bytes, at + 28, 2);
        const qsizetype next = at + 46 + nameSize + Le(bytes, at + 30, 2) + Le(bytes, at + 32, 2);
        const qsizetype local = Le(bytes, at + 42, 4);
        if (local + 30 > end || Le(bytes, local, 4) != 0x04034b50)
            return false;
        const qsizetype data = local + 30 + Le(bytes, local + 26, 2) + Le(bytes, local + 28, 2);
        if (data + qsizetype(packed) > end)
            return false;
        const std::optional<QByteArray> part = Inflated(bytes.sliced(data, packed), method, size, crc);
        if (!part)
            return false;
        QXmlStreamReader xml(*part);
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            return false;
        at = next;
    }
    return parts > 0;
}

} // namespace

void ExportYearXlsx(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                    const QLocale &locale, const XlsxSheetNames &names, const QString &fileName, const QTimeZone &zone)
{
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 cannot be exported: choose a year from 1 to 9999."_s.arg(year));
    const YearDays days = ComputeYear(data, settings, pattern, year);
    const YearStatistics statistics = ComputeStatistics(days, data.SchichtRows(), zone);
    const auto cannotWrite = [&](const QString &why) {
        return TlError(u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(fileName), why));
    };

    // The library writes to a named file: a temporary one beside the target (on its disk, so a
    // full disk shows there), whose bytes the atomic writer then puts in the target's place. Its
    // own working files go to the same folder and are removed as soon as they are opened.
    const QFileInfo target(fileName);
    QTemporaryFile temporary(target.absoluteFilePath() + u".XXXXXX"_s);
    if (!temporary.open())
        throw cannotWrite(temporary.errorString());
    temporary.close();
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    QByteArray folder = QFile::encodeName(target.absolutePath());
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    lxw_workbook *book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book)
        throw cannotWrite(u"out of memory"_s);

    lxw_error error = LXW_NO_ERROR;
    Formats formats;
    formats.Header = workbook_add_format(book);
    format_set_bold(formats.Header);
    formats.Date = workbook_add_format(book);
    format_set_num_format_index(formats.Date, 14);
    formats.Hours = workbook_add_format(book);
    format_set_num_format(formats.Hours, "0.00");
    const QString daysName = SheetName(names.Days, QString(), u"Days"_s);
    const QString statisticsName = SheetName(names.Statistics, daysName, u"Statistics"_s);
    lxw_worksheet *daysSheet = workbook_add_worksheet(book, daysName.toUtf8().constData());
    lxw_worksheet *statisticsSheet = workbook_add_worksheet(book, statisticsName.toUtf8().constData());
    if (!daysSheet || !statisticsSheet)
        error = LXW_ERROR_SHEETNAME_ALREADY_USED;
    if (error == LXW_NO_ERROR)
        error = WriteDays(daysSheet, formats, days, locale, zone);
    if (error == LXW_NO_ERROR)
        error = WriteStatistics(statisticsSheet, formats, statistics);
    // Closing writes the file and frees the workbook, also after an error.
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;

    std::optional<QString> failed;
    QByteArray bytes;
    if (error != LXW_NO_ERROR)
        failed = QString::fromUtf8(lxw_strerror(error));
    else
        failed = SyncToDisk(temporary.fileName());
    if (!failed) {
        QFile written(temporary.fileName());
        if (!written.open(QIODevice::ReadOnly))
            failed = written.errorString();
        else
            bytes = written.readAll();
        if (!failed && !IsWholeWorkbook(bytes))
            failed = u"the file was not written whole (no room left on the disk while writing?)"_s;
    }
    if (failed) {
        if (NoRoomLeftFor(temporary.fileName()))
            failed = u"disk full"_s;
        throw cannotWrite(*failed);
    }
    if (const auto notSaved = SaveWholeFile(fileName, bytes))
        throw cannotWrite(*notSaved);
}
