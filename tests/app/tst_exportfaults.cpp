// The exports under faults and hostile rows: a full disk and a crash leave the old file whole; stored texts of any length stay cheap; the CSV shows what the sheet shows.

#include "TestMain.h"
#include "ChildProcess.h"
#include "CsvExport.h"
#include "Data.h"
#include "Errors.h"
#include "IcsExport.h"
#include "PdfExport.h"
#include "PngExport.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

// Its own namespace: the folder's test files are compiled together.
namespace tst_exportfaults {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteContents(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void Run(const TMdlData &data, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(data.Database());
    if (!query.prepare(sql))
        qFatal("prepare: %s", qPrintable(query.lastError().text()));
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        qFatal("exec: %s", qPrintable(query.lastError().text()));
}

// Rows as another program may have written them: without the length triggers.
void DropTriggers(const TMdlData &data)
{
    QSqlQuery query(data.Database());
    query.exec(u"SELECT name FROM sqlite_master WHERE type = 'trigger'"_s);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    query.finish();
    for (const QString &name : names)
        Run(data, u"DROP TRIGGER \"%1\""_s.arg(name));
}

void AddEvent(const TMdlData &data, const QString &name, int etNo, int eaNo, int egNo, const QString &from,
              const QString &to)
{
    Run(data, u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, ?, ?, ?, ?, ?)"_s,
        {name, etNo, eaNo, egNo, from, to});
}

// The CSV's line of a day ("2026-05-09,...") from the exported file.
QString CsvLine(const QString &file, const QString &isoDate)
{
    const QStringList lines = QString::fromUtf8(Contents(file)).split(u"\r\n"_s);
    for (const QString &line : lines)
        if (line.startsWith(isoDate + u','))
            return line;
    return QString();
}

} // namespace

class TestExportFaults : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMdlData> m_data;
    SettingsData m_settings;

    QString Path(const QString &name) const { return m_dir->filePath(name); }
    void ExportCsv(const QString &file) { ExportYearCsv(*m_data, m_settings, LoadShiftPattern(*m_data), 2026, German, file); }
    void ExportPng(const QString &file, QSize size = DefaultSheetPngSize)
    {
        ExportSheetPng(*m_data, m_settings, LoadShiftPattern(*m_data), 2026, 1, size, German, file);
    }
    void ExportPdf(const QString &file)
    {
        ExportSheetPdf(*m_data, m_settings, QImage(), LoadShiftPattern(*m_data), 2026, 1, PdfPageChoice{}, German, file);
    }
    void ExportIcs(const QString &file)
    {
        ExportCrewIcs(*m_data, m_settings, LoadShiftPattern(*m_data),
                      IcsRequest{1, QDate(2026, 1, 1), QDate(2026, 12, 31), true, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)},
                      file);
    }
    // Every export by the suffix of its file: .csv, .xlsx, .png, .pdf, .ics, .db (a backup).
    void ExportAny(const QString &file)
    {
        if (file.endsWith(u".csv"_s))
            ExportCsv(file);
        else if (file.endsWith(u".xlsx"_s))
            ExportYearXlsx(*m_data, m_settings, LoadShiftPattern(*m_data), 2026, German, {}, file);
        else if (file.endsWith(u".png"_s))
            ExportPng(file);
        else if (file.endsWith(u".pdf"_s))
            ExportPdf(file);
        else if (file.endsWith(u".ics"_s))
            ExportIcs(file);
        else
            m_data->BackupTo(file);
    }
    // Runs an export in a child that may write files of at most limit bytes; gives its message.
    QString FailedOnFullDisk(const std::function<void()> &exportFile, long long limit)
    {
        QString message;
        QTemporaryFile messageFile(Path(u"message-XXXXXX"_s));
        messageFile.open();
        const int result = RunInChild([&] {
            try {
                exportFile();
            } catch (const TlError &e) {
                QFile out(messageFile.fileName());
                out.open(QIODevice::WriteOnly);
                out.write(e.message().toUtf8());
                return 0;
            }
            return 1; // reported as written
        }, limit);
        if (result != 0)
            return u"child ended with %1"_s.arg(result);
        return QString::fromUtf8(Contents(messageFile.fileName()));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<TMdlData>(m_dir->path(), German);
        m_settings = DefaultSettings();
    }
    void cleanup()
    {
        m_data.reset();
        m_dir.reset();
    }

    // No room for the new file: the export says "disk full" and the old file stays as it was.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("csv") << u"out.csv"_s << u"Cannot write \"%1\": disk full"_s;
        QTest::newRow("xlsx") << u"out.xlsx"_s << u"Cannot write \"%1\": disk full"_s;
        QTest::newRow("png") << u"out.png"_s << u"Cannot write the picture '%1': disk full"_s;
        QTest::newRow("pdf") << u"out.pdf"_s << u"Cannot write the PDF file '%1': disk full"_s;
        QTest::newRow("ics") << u"out.ics"_s << u"Cannot write \"%1\": disk full"_s;
        QTest::newRow("backup") << u"out.db"_s << u"Cannot write \"%1\": disk full"_s;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString file = Path(name);
        const QByteArray old = "the old file";
        WriteContents(file, old);
        const QString said = FailedOnFullDisk([&] { ExportAny(file); }, 2000);
        QCOMPARE(said, message.arg(QDir::toNativeSeparators(file)));
        QCOMPARE(Contents(file), old);
        for (const QString &left : QDir(m_dir->path()).entryList(QDir::Files))
            QVERIFY2(!left.startsWith(name + u'.'), qPrintable(left)); // no temporary file left
        ExportAny(file); // with room again, the export is whole
        QVERIFY(Contents(file).size() > 2000);
    }

    // Killed at any moment of an export: the file is the old one or the whole new one.
    void killedWhileExporting()
    {
        const QString csv = Path(u"out.csv"_s);
        const QString png = Path(u"out.png"_s);
        const QSize size(1600, 1100);
        ExportCsv(Path(u"whole.csv"_s));
        const QByteArray wholeCsv = Contents(Path(u"whole.csv"_s));
        const QByteArray old = "the old file";
        for (int round = 0; round < 10; ++round) {
            WriteContents(csv, old);
            WriteContents(png, old);
            const pid_t pid = StartChild([&] {
                for (int i = 0; i < 1000; ++i) {
                    ExportPng(png, size);
                    ExportCsv(csv);
                }
                return 0;
            });
            QVERIFY(pid > 0);
            KillChildAfterRandomTime(pid, 300000);
            const QByteArray csvNow = Contents(csv);
            QVERIFY(csvNow == old || csvNow == wholeCsv);
            const QByteArray pngNow = Contents(png);
            QVERIFY(pngNow == old || QImage::fromData(pngNow, "png").size() == size);
        }
    }

    // A text far longer than its field is read capped to the field: a one-character shift code
    // stays one character, an event name 50; the CSV stays small.
    void longStoredTextsAreCapped()
    {
        DropTriggers(*m_data);
        const QString huge(1 << 20, u'X');
        Run(*m_data, u"UPDATE SArt SET Sa_kz = ?, Sa_name = ?"_s, {huge, huge});
        AddEvent(*m_data, u"Lang"_s + huge, 2, 1, 2, u"9"_s, u"5"_s);
        AddEvent(*m_data, u"Zeitraum"_s + huge, 2, 2, 2, u"20260105"_s, u"20260110"_s);

        const ShiftPattern pattern = LoadShiftPattern(*m_data);
        QVERIFY(!pattern.ShiftCodes.isEmpty());
        for (const QString &code : pattern.ShiftCodes)
            QCOMPARE(code.size(), 1);
        for (const SchichtRow &row : m_data->SchichtRows())
            QVERIFY(row.Ss_name.size() <= 30);
        m_data->BuildYearIndex(2026);
        for (const QString &entry : std::as_const(m_data->DayEntries))
            QVERIFY(entry.size() <= 13 + 50);

        ExportCsv(Path(u"out.csv"_s));
        QVERIFY2(QFileInfo(Path(u"out.csv"_s)).size() < 100000, qPrintable(QString::number(QFileInfo(Path(u"out.csv"_s)).size())));
        QVERIFY(CsvLine(Path(u"out.csv"_s), u"2026-05-09"_s).contains(u"Lang"_s + QString(46, u'X')));
        ExportPng(Path(u"out.png"_s));
        QVERIFY(!QImage(Path(u"out.png"_s)).isNull());
    }

    // A name longer than its cell is elided at the end of its month's column: it never runs on
    // into the next month. At 737x505 a row is 15 pixels high, the grid starts at (2, 5), a month is 122 pixels
    // wide and its four crews take its last 40.
    void longNameStopsAtItsMonth()
    {
        AddEvent(*m_data, QString(50, u'W'), 2, 1, 1, u"9"_s, u"1"_s);
        ExportPng(Path(u"out.png"_s));
        const QImage image(Path(u"out.png"_s));
        const int top = 5 + (9 + 1) * 15; // 9 February, a Monday without an event
        for (int y = top + 2; y < top + 14; ++y)
            for (int x = 2 + 122 + 40; x < 2 + 2 * 122 - 40; ++x)
                QVERIFY2(image.pixelColor(x, y) == QColor(Qt::white), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
    }

    // Periods with dates the sheet cannot draw are left out of the CSV as they are of the sheet.
    void csvListsThePeriodsTheSheetDraws()
    {
        DropTriggers(*m_data);
        AddEvent(*m_data, u"Gut"_s, 1, 2, 2, u"20260105"_s, u"20260107"_s);
        AddEvent(*m_data, u"Nur Monat"_s, 1, 2, 2, u"202601"_s, u"20260107"_s);
        AddEvent(*m_data, u"Mit Strichen"_s, 1, 2, 2, u"2026-01-05"_s, u"20260107"_s);
        AddEvent(*m_data, u"Kein Tag"_s, 1, 2, 2, u"20260105"_s, u"20260231"_s);
        ExportCsv(Path(u"out.csv"_s));
        const QString line = CsvLine(Path(u"out.csv"_s), u"2026-01-06"_s);
        QCOMPARE(line.split(u',').value(4), u"Gut"_s); // date, weekday, events, work_free, periods
    }

    // A group beyond the four digits of an index entry counts as a missing group: its day event
    // is in neither the sheet's index nor the CSV, and shifts no other name.
    void groupBeyondFourDigitsIsLeftOut()
    {
        for (const int group : {10000, -3}) {
            Run(*m_data, u"INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free) VALUES (?, 'G', '0', 0)"_s, {group});
            AddEvent(*m_data, u"BigGroupDay%1"_s.arg(group), 2, 1, group, u"9"_s, u"5"_s);
        }
        ExportCsv(Path(u"out.csv"_s));
        QVERIFY(!Contents(Path(u"out.csv"_s)).contains("BigGroupDay"));
        for (const QString &entry : std::as_const(m_data->DayEntries))
            QVERIFY2(!entry.contains(u"BigGroupDay"_s), qPrintable(entry));
    }
};

TURNOLUX_TEST_MAIN(TestExportFaults)
} // namespace tst_exportfaults
#include "tst_exportfaults.moc"
