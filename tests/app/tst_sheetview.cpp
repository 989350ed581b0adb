// The sheet widget: it shows the sheet as drawn for its model, and a drawing failure is reported once
// until the model changes, however often the widget is painted in between.

#include "TestMain.h"
#include "Errors.h"
#include "SheetView.h"
#include "TestEnv.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_sheetview {

using namespace Qt::Literals::StringLiterals;

class TestSheetView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsTheSheetOfItsSize()
    {
        TSheetView view;
        view.Sheet()->Locale = QLocale(QLocale::English, QLocale::UnitedStates);
        view.Sheet()->Year = 2026;
        view.resize(737, 505);
        const QImage image = view.grab().toImage();
        QCOMPARE(view.Sheet()->RowHeight, 15);
        QCOMPARE(view.Sheet()->GridLeft, 2);
        QCOMPARE(image.pixelColor(2, 5), QColor(Qt::black));
        QVERIFY(view.Failure().isEmpty());
    }

    // The view keeps its picture and copies it on later paints: what it shows is exactly the
    // sheet drawn straight onto an image, also after its year changes without Redraw().
    void keptPictureIsTheSheetAsDrawn()
    {
        TSheetView view;
        view.Sheet()->Locale = QLocale(QLocale::English, QLocale::UnitedStates);
        view.Sheet()->Year = 2026;
        view.resize(737, 505);
        const auto drawnDirectly = [&] {
            QImage image(737, 505, QImage::Format_RGB32);
            QPainter painter(&image);
            TShiftCal &sheet = *view.Sheet();
            sheet.Width = 737;
            sheet.Height = 505;
            sheet.DoPaint(painter);
            return image;
        };
        const QImage first = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(view.grab().toImage().convertToFormat(QImage::Format_RGB32), first);
        QCOMPARE(first, drawnDirectly());

        view.Sheet()->FirstMonth = 7;
        const QImage second = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(second != first);
        QCOMPARE(second, drawnDirectly());
    }

    void drawingFailureIsShownOnce()
    {
        PromptRecorder prompts;
        TSheetView view;
        view.Sheet()->Year = 0; // no such year: the drawing fails
        view.resize(737, 505);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 5; ++i) {
            view.repaint();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(prompts.Messages.size(), 1);
        QCOMPARE(prompts.Messages.first(), u"Invalid argument to date encode"_s);
        QCOMPARE(view.Failure(), u"Invalid argument to date encode"_s);

        // A changed model that draws is not reported; one that fails again is, once more.
        view.Sheet()->Year = 2026;
        view.Redraw();
        view.repaint();
        QCoreApplication::processEvents();
        QVERIFY(view.Failure().isEmpty());
        view.Sheet()->Year = 10000;
        view.Redraw();
        for (int i = 0; i < 3; ++i) {
            view.repaint();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(prompts.Messages.size(), 2);
    }
};

TURNOLUX_TEST_MAIN(TestSheetView)
} // namespace tst_sheetview
#include "tst_sheetview.moc"
