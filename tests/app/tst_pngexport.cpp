// The PNG export of a half-year sheet: the picture written, and the requests it refuses.

#include "TestMain.h"
#include "Data.h"
#include "Errors.h"
#include "PngExport.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Its own namespace: the folder's test files are compiled together.
namespace tst_pngexport {

using namespace Qt::Literals::StringLiterals;

// Exports half-year sheets into a temporary folder and reads the pictures back pixel by pixel.
// QtTest calls init() before each test and cleanup() after it, so a test may change m_settings or
// leave files behind without touching the next one. The tests reach the exporter through Export(),
// which hands over the prepared data, settings and pattern; a refusal comes out of it as a
// TlError.
class TestPngExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMdlData> m_data;
    SettingsData m_settings;
    ShiftPattern m_pattern;
    // Fixed here, so the exported sheet does not depend on the language of the machine the tests
    // run on.
    const QLocale m_locale{QLocale::English, QLocale::UnitedStates};

    QString Export(int year, int half, QSize size, const QString &name = u"sheet.png"_s)
    {
        const QString file = m_dir->filePath(name);
        ExportSheetPng(*m_data, m_settings, m_pattern, year, half, size, m_locale, file);
        return file;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        try {
            m_data = std::make_unique<TMdlData>(m_dir->path(), m_locale);
        } catch (const TlError &e) {
            QFAIL(qPrintable(e.message()));
        }
        m_settings = SettingsData();
        m_settings.ShiftCnt = 2;
        // The low byte is red and the high byte blue: 0x00FFFF has red FF, green FF and blue 00,
        // which the tests read back as QColor(255, 255, 0).
        m_settings.ShiftCol[0] = 0x00FFFF; // yellow
        m_settings.ShiftCol[1] = 0xFFFF00; // cyan
        m_settings.SS[0] = u"19970101"_s;
        m_settings.SS[1] = u"19970102"_s;
        m_pattern = LoadShiftPattern(*m_data);
    }

    void cleanup()
    {
        // The data object was opened on the folder, so it goes first; resetting m_dir deletes the
        // folder from disk.
        m_data.reset();
        m_dir.reset();
    }

    void writesTheSheetOfTheHalfYear()
    {
        const QImage image(Export(2026, 1, DefaultSheetPngSize));
        // A file that cannot be read gives a null QImage of size 0x0, so this also proves that a
        // picture was written.
        QCOMPARE(image.size(), QSize(737, 505));
        // Crew 1 of January stands at x 104..113, crew 2 at 114..123 (two crews of width 10).
        QCOMPARE(image.pixelColor(104, 300), QColor(Qt::black));
        // The grid starts at y 5 with rows 15 high, so this is y 64, the last line of its row
        // before the rule at y 65. That close to the edge the crew's colour shows without the
        // text.
        QCOMPARE(image.pixelColor(112, 5 + 3 * 15 + 14), QColor(255, 255, 0));
        QCOMPARE(image.pixelColor(122, 5 + 3 * 15 + 14), QColor(0, 255, 255));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(2, 5), QColor(Qt::black)); // the grid's corner
    }

    void sizeAndHalfAreHonoured()
    {
        const QImage first(Export(2026, 1, QSize(1200, 800), u"first.png"_s));
        const QImage second(Export(2026, 2, QSize(1200, 800), u"second.png"_s));
        QCOMPARE(first.size(), QSize(1200, 800));
        QVERIFY(first != second);
    }

    void unreadableStartDateLeavesTheCrewWithoutCodes()
    {
        m_settings.SS[0] = u"1997ab01"_s;
        const QImage image(Export(2026, 1, DefaultSheetPngSize));
        // Crew 1's column keeps its colour but shows no codes in the day rows.
        for (int y = 5 + 2 * 15 + 1; y < 500 - 1; ++y)
            if ((y - 5) % 15 != 0)
                for (int x = 105; x < 113; ++x)
                    QCOMPARE(image.pixelColor(x, y), QColor(255, 255, 0));
    }

    void refusedRequests_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("half");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("file"); // relative to the data folder
        QTest::addColumn<QString>("message");

        QTest::newRow("year 0") << 0 << 1 << DefaultSheetPngSize << u"a.png"_s
                                << u"Cannot export the year 0: choose a year from 1 to 9999."_s;
        QTest::newRow("year 10000") << 10000 << 1 << DefaultSheetPngSize << u"a.png"_s
                                    << u"Cannot export the year 10000: choose a year from 1 to 9999."_s;
        QTest::newRow("half 3") << 2026 << 3 << DefaultSheetPngSize << u"a.png"_s
                                << u"Cannot export half-year 3: choose 1 (January to June) or 2 (July to December)."_s;
        // The 0x505 in the message is width 0 by height 505, not a hexadecimal number.
        QTest::newRow("width 0") << 2026 << 1 << QSize(0, 505) << u"a.png"_s
                                 << u"Cannot export a picture of 0x505 pixels: width and height must lie between 1 and 16384."_s;
        QTest::newRow("height beyond 16384") << 2026 << 1 << QSize(737, 20000) << u"a.png"_s
                                             << u"Cannot export a picture of 737x20000 pixels: width and height must lie between 1 and 16384."_s;
    }

    void refusedRequests()
    {
        QFETCH(int, year);
        QFETCH(int, half);
        QFETCH(QSize, size);
        QFETCH(QString, file);
        QFETCH(QString, message);
        try {
            Export(year, half, size, file);
            // QFAIL records the failure and returns without throwing, so the catch below cannot
            // take it for a refusal.
            QFAIL("the request was not refused");
        } catch (const TlError &e) {
            QCOMPARE(e.message(), message);
        }
        // A refused request must not leave an empty or partial picture behind.
        QVERIFY(!QFile::exists(m_dir->filePath(file)));
    }

    void unwritableFileIsReported()
    {
        try {
            Export(2026, 1, DefaultSheetPngSize, u"no such folder/sheet.png"_s);
            QFAIL("no error for a file in a missing folder");
        } catch (const TlError &e) {
            QVERIFY2(e.message().startsWith(u"Cannot write the picture '"_s), qPrintable(e.message()));
            QVERIFY(e.message().contains(u"no such folder/sheet.png"_s));
        }
    }
};

TURNOLUX_TEST_MAIN(TestPngExport)
} // namespace tst_pngexport
#include "tst_pngexport.moc"
