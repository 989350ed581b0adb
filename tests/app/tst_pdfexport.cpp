// The PDF export of the printed page: one page whose texts stay text (the year, the header
// group's periods with their dates), the paper asked for, and the requests it refuses.

#include "TestMain.h"
#include "Data.h"
#include "Errors.h"
#include "PdfExport.h"
#include "PngExport.h"
#include "Print.h"
#include "Settings.h"
#include "ShiftCal.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"

#include <QDir>
#include <QRectF>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// Its own namespace: the folder's test files are compiled together.
namespace tst_pdfexport {

using namespace Qt::Literals::StringLiterals;

namespace {

// The text of a PDF as pdftotext (poppler-utils) reads it; empty when it cannot be read.
QString PdfText(const QString &file)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page boxes of a PDF: one "/MediaBox [0 0 w h]" per page, in points.
QStringList MediaBoxes(const QString &file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return {};
    const QString bytes = QString::fromLatin1(pdf.readAll());
    static const QRegularExpression box(u"/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"_s);
    QStringList boxes;
    for (QRegularExpressionMatchIterator it = box.globalMatch(bytes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        boxes << u"%1x%2"_s.arg(qRound(match.captured(1).toDouble())).arg(qRound(match.captured(2).toDouble()));
    }
    return boxes;
}

struct Word
{
    QRectF Box; // in points
    QString Text;
};

// The words of a PDF's first page with their boxes, as pdftotext -bbox reads them.
QList<Word> PdfWords(const QString &file)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-bbox"_s, u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    static const QRegularExpression word(
        u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"_s);
    QList<Word> words;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    for (QRegularExpressionMatchIterator it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({QRectF(topLeft, bottomRight), m.captured(5)});
    }
    return words;
}

// Pairs of words whose boxes overlap by more than a hair (a tenth of a point each way).
QStringList OverlappingWords(const QList<Word> &words)
{
    QStringList pairs;
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const QRectF common = words[i].Box.intersected(words[j].Box);
            if (common.width() > 0.1 && common.height() > 0.1)
                pairs << words[i].Text + u" / "_s + words[j].Text;
        }
    return pairs;
}

} // namespace

class TestPdfExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMdlData> m_data;
    SettingsData m_settings;
    ShiftPattern m_pattern;
    QImage m_logo;
    const QLocale m_german{QLocale::German, QLocale::Germany};

    QString Export(int year, const PdfPageChoice &page = {}, const QString &name = u"half.pdf"_s)
    {
        const QString file = m_dir->filePath(name);
        ExportSheetPdf(*m_data, m_settings, m_logo, m_pattern, year, 1, page, m_german, file);
        return file;
    }

    void AddPeriod(const QString &name, const QString &from, const QString &to)
    {
        QSqlQuery query(m_data->Database());
        QVERIFY(query.prepare(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, 1, 2, 2, ?, ?)"_s));
        query.addBindValue(name);
        query.addBindValue(from);
        query.addBindValue(to);
        QVERIFY(query.exec());
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        try {
            m_data = std::make_unique<TMdlData>(m_dir->path(), m_german);
        } catch (const TlError &e) {
            QFAIL(qPrintable(e.message()));
        }
        m_settings = DefaultSettings(); // header group 2, "Urlaub"
        m_pattern = LoadShiftPattern(*m_data);
        m_logo = QImage(30, 10, QImage::Format_RGB32);
        m_logo.fill(Qt::darkCyan);
    }

    void cleanup()
    {
        m_data.reset();
        m_dir.reset();
    }

    void onePageWhoseTextsStayText()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        AddPeriod(u"Betriebsurlaub"_s, u"19990501"_s, u"19990531"_s);
        AddPeriod(u"Jahreswechsel"_s, u"19981220"_s, u"19990106"_s); // started the year before
        AddPeriod(u"Im Jahr davor"_s, u"19980701"_s, u"19980731"_s);  // does not touch 1999
        const QString file = Export(1999);

        QCOMPARE(MediaBoxes(file), QStringList{u"842x595"_s}); // one A4 page, on its side
        const QString text = PdfText(file);
        QVERIFY2(text.contains(u"\u00B499"_s), qPrintable(text.left(200)));
        QVERIFY(text.contains(u"Urlaub"_s)); // the header group's name heads the block
        QVERIFY(text.contains(u"Betriebsurlaub"_s));
        QVERIFY(text.contains(u"01.05.1999 - 31.05.1999"_s));
        QVERIFY(text.contains(u"20.12.1998 - 06.01.1999"_s));
        QVERIFY(!text.contains(u"Im Jahr davor"_s));
        QVERIFY(text.contains(u"Januar"_s)); // the sheet below the header, in the locale's names
        QVERIFY(text.contains(u"Neujahr"_s));
        // The periods are listed in the order they start.
        QVERIFY(text.indexOf(u"Jahreswechsel"_s) < text.indexOf(u"Betriebsurlaub"_s));
    }

    // Printing to a PDF file: a page that fails leaves the older file as it was; the next good
    // page replaces it whole.
    void failedPrintToFileKeepsTheOldFile()
    {
        const QString file = m_dir->filePath(u"printed.pdf"_s);
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old file");
        }
        TShiftCal sheet(m_data.get(), m_german);
        m_data->BuildYearIndex(1999);
        SetUpExportSheet(sheet, *m_data, m_settings, m_pattern, 1999, 1);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        sheet.Year = 0; // no year the calendar can draw
        QVERIFY_THROWS_EXCEPTION(TlError, PrintSheetPage(sheet, printer));
        QVERIFY(!sheet.Printing);
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the old file"));
        old.close();

        sheet.Year = 1999;
        PrintSheetPage(sheet, printer);
        QCOMPARE(MediaBoxes(file).size(), 1);
    }

    // A page that fails in the print preview leaves the preview a page to show: it is not
    // aborted under the preview, which goes on showing and drawing.
    void failedPreviewPageLeavesThePreviewWhole()
    {
        TShiftCal sheet(m_data.get(), m_german);
        m_data->BuildYearIndex(1999);
        SetUpExportSheet(sheet, *m_data, m_settings, m_pattern, 1999, 1);
        sheet.Year = 0;
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&printer);
        QStringList failures;
        connect(&preview, &QPrintPreviewWidget::paintRequested, this, [&](QPrinter *target) {
            try {
                PrintSheetPage(sheet, *target, PrintTarget::Preview);
            } catch (const TlError &e) {
                failures << e.message();
            }
        });
        preview.resize(400, 500);
        preview.show();
        preview.updatePreview();
        QVERIFY(!failures.isEmpty());
        QVERIFY(!preview.grab().isNull()); // the recorded pages are drawn
        QCOMPARE(preview.pageCount(), 1);
        QVERIFY(!sheet.Printing);

        sheet.Year = 1999; // the next drawing of the preview works
        failures.clear();
        preview.updatePreview();
        QVERIFY(!preview.grab().isNull());
        QCOMPARE(failures, QStringList());
        QCOMPARE(preview.pageCount(), 1);
    }

    // On either side of the page no text runs into another: every crew's code stands alone
    // in its column, no count, name or date overlaps its neighbour.
    void noTextRunsIntoAnother_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("landscape") << true;
        QTest::newRow("portrait") << false;
    }

    void noTextRunsIntoAnother()
    {
        QFETCH(bool, landscape);
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        AddPeriod(u"Betriebsurlaub im Werk"_s, u"19990501"_s, u"19990531"_s);
        AddPeriod(u"Jahreswechsel"_s, u"19981220"_s, u"19990106"_s);
        QSqlQuery query(m_data->Database());
        QVERIFY(query.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) "
                           "VALUES ('Geburtstag der Großmutter', 2, 1, 3, '9', '3')"_s));
        PdfPageChoice page;
        page.Landscape = landscape;
        const QList<Word> words = PdfWords(Export(1999, page));
        QVERIFY(words.size() > 1000);
        QCOMPARE(OverlappingWords(words), QStringList());
        const QStringList codes{u"F"_s, u"S"_s, u"N"_s, u"-"_s};
        const auto isCode = [&](const Word &word) { return codes.contains(word.Text); };
        // Four crews, January to June, and the dash of each of the two header periods' dates.
        QCOMPARE(std::count_if(words.begin(), words.end(), isCode), 4 * 181 + 2);
    }

    void paperAndOrientation_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("box");
        QTest::newRow("A4") << u"A4"_s << false << u"595x842"_s;
        QTest::newRow("Letter, any case") << u"letter"_s << false << u"612x792"_s;
        QTest::newRow("A4 landscape") << u"a4"_s << true << u"842x595"_s;
    }

    void paperAndOrientation()
    {
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        QFETCH(QString, box);
        const QString file = Export(2000, PdfPageChoice{ParsePdfPageSize(paper), landscape});
        QCOMPARE(MediaBoxes(file), QStringList{box});
    }

    void unknownPaperIsRefused()
    {
        try {
            ParsePdfPageSize(u"A5"_s);
            QFAIL("A5 was accepted");
        } catch (const TlError &e) {
            QCOMPARE(e.message(), u"'A5' is not a page size: choose A4 or Letter."_s);
        }
    }

    void refusedRequests_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("file"); // relative to the data folder
        QTest::addColumn<QString>("message");
        QTest::newRow("year 0") << 0 << u"a.pdf"_s << u"Cannot export the year 0: choose a year from 1 to 9999."_s;
        QTest::newRow("folder missing") << 1999 << u"missing/a.pdf"_s
                                        << u"Cannot write the PDF file '%1': No such file or directory"_s;
        QTest::newRow("file is a folder") << 1999 << u"folder"_s
                                          << u"Cannot write the PDF file '%1': Filename refers to a directory"_s;
    }

    void refusedRequests()
    {
        QFETCH(int, year);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
        try {
            Export(year, {}, file);
            QFAIL("the request was not refused");
        } catch (const TlError &e) {
            QCOMPARE(e.message(), message.arg(m_dir->filePath(file)));
        }
        QVERIFY(!QFileInfo(m_dir->filePath(file)).isFile());
    }

    // The command line: the same exit codes and messages as the other exports.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("half-year 2 on Letter, landscape")
            << QStringList{u"--year"_s, u"1999"_s, u"--half"_s, u"2"_s, u"--page"_s, u"Letter"_s, u"--landscape"_s}
            << 0 << QString();
        QTest::newRow("unknown paper") << QStringList{u"--year"_s, u"1999"_s, u"--page"_s, u"A3"_s} << 1
                                       << u"turnolux: 'A3' is not a page size: choose A4 or Letter."_s;
        QTest::newRow("no year") << QStringList{} << 1 << u"turnolux: --export needs --year."_s;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString program = QCoreApplication::applicationDirPath() + u"/turnolux"_s;
        if (!QFile::exists(program))
            QSKIP("the turnolux program is not built");
        const QString out = m_dir->filePath(u"cli.pdf"_s);
        QProcess process;
        process.start(program, QStringList{u"--data-dir"_s, m_dir->filePath(u"cli"_s), u"--settings"_s,
                                           m_dir->filePath(u"cli/s.reg"_s), u"--export"_s, out}
                                   + arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), exitCode);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        if (exitCode == 0) {
            QCOMPARE(MediaBoxes(out), QStringList{u"792x612"_s});
        } else {
            QVERIFY2(errors.contains(message), qPrintable(errors));
            QVERIFY(!QFile::exists(out));
        }
    }
};

TURNOLUX_TEST_MAIN(TestPdfExport)
} // namespace tst_pdfexport
#include "tst_pdfexport.moc"
