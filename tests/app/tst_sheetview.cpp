// The sheet widget: it draws the sheet on every paint, and a drawing failure is reported once
// until the model changes, however often the widget is painted in between.

#include "Errors.h"
#include "SheetView.h"
#include "TestEnv.h"

#include <QImage>
#include <QTest>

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

QTEST_MAIN(TestSheetView)
#include "tst_sheetview.moc"
