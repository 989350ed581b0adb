// The options dialog as a user drives it: its controls, the colour and start date of each crew,
// the count, the shift kinds list with its shift kind dialog, the logo, the language, and the
// rule that every close stores every setting.

#include "TestMain.h"
#include "Accelerators.h"
#include "DateKeys.h"
#include "Color.h"
#include "Data.h"
#include "DatePick.h"
#include "Options.h"
#include "Template.h"
#include "Presets.h"
#include "UndoSteps.h"
#include "Prompt.h"
#include "RegStore.h"
#include "SArt.h"
#include "Settings.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_optionsdialog {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Key = QString::fromUtf16(SettingsKeyPath);

// Runs act on the modal dialog of type T as soon as it is shown.
template <typename T, typename Act>
void WhenShown(Act act)
{
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "the expected dialog is not shown");
        act(*dialog);
    });
}

} // namespace

class TestOptionsDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    QStringList m_messages;
    QVariant m_colorAnswer;
    QString m_fileAnswer;
    QString m_fileFilter; // the filter the last file dialog offered
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<TMdlData> m_data;
    TFrmOptions *m_options = nullptr; // owned by m_mainWindow

    TFrmOptions &Options() { return *m_options; }
    QString ProgramDir() const { return QCoreApplication::applicationDirPath(); }

    // The dialog as the program makes it at start, with its controls made as for its first
    // showing (or, controls false, not yet).
    void Create(bool controls = true)
    {
        m_mainWindow = std::make_unique<QWidget>();
        m_options = new TFrmOptions(m_mainWindow.get(), m_file, ProgramDir(),
                                    QLocale(QLocale::German, QLocale::Germany), m_data.get());
        if (controls)
            m_options->EnsureControls();
    }

    RegStore Store() const
    {
        RegStore key(m_file);
        key.OpenKey(Key, false);
        return key;
    }

    QSqlTableModel &Kinds() { return *m_data->tbSArt; }
    QStringList KindCodes()
    {
        QStringList codes;
        for (int row = 0; row < Kinds().rowCount(); ++row)
            codes << Kinds().record(row).value(u"Sa_kz"_s).toString();
        return codes;
    }

    // Shows the dialog as the main window does and lets act drive it; act must close it.
    template <typename Act>
    void RunOptions(Act act)
    {
        WhenShown<TFrmOptions>([act](TFrmOptions &dialog) { act(dialog); });
        Options().exec();
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(u"turnolux.reg"_s);
        m_messages.clear();
        m_colorAnswer = QVariant();
        m_fileAnswer.clear();
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            switch (request.kind) {
            case Prompt::Kind::Message:
                m_messages << request.text;
                return int(QMessageBox::Ok);
            case Prompt::Kind::Color:
                return m_colorAnswer;
            case Prompt::Kind::OpenFile:
                m_fileFilter = request.text;
                return m_fileAnswer;
            default:
                return {};
            }
        });
        m_data = std::make_unique<TMdlData>(m_dir->filePath(u"data"_s), QLocale(QLocale::German));
        Create();
    }
    void cleanup()
    {
        m_mainWindow.reset();
        m_data.reset();
        Prompt::setResponder({});
    }

    void controlsAndLayout()
    {
        QCOMPARE(Options().size(), QSize(485, 368));
        QCOMPARE(Options().pcOptions->count(), 2);
        QCOMPARE(Options().pcOptions->currentWidget(), Options().tsShift);
        QCOMPARE(Options().pcOptions->size(), QSize(477, 305));
        for (const QString &name : {u"ebSC1"_s, u"ebSS8"_s, u"ebSi5"_s, u"Label9"_s, u"dbgSArt"_s,
                                    u"cbShiftCnt"_s, u"dlcbGroup"_s, u"imgHeader"_s, u"pnlImage"_s,
                                    u"btnBrsImg"_s, u"cbScale"_s, u"rbGerman"_s, u"pmSArtEdit"_s})
            QVERIFY2(Options().findChild<QObject *>(name), qPrintable(name));
        QCOMPARE(Options().ebSC[0]->size(), QSize(25, 21));
        QCOMPARE(Options().ebSS[0]->size(), QSize(65, 21));
        QCOMPARE(Options().dbgSArt->size(), QSize(257, 193));
        QCOMPARE(Options().imgHeader->size(), QSize(425, 85));
        QVERIFY(Options().cbScale->isChecked());
        QVERIFY(!Options().cbScale->isEnabled());
        QCOMPARE(Options().cbShiftCnt->count(), 8);
        QCOMPARE(Options().cbShiftCnt->currentText(), u"4"_s);
        QCOMPARE(Options().pmSArtEdit->defaultAction(), Options().iEdit);
        const QSqlRecord group = m_data->tbEvGrp->record(Options().dlcbGroup->currentIndex());
        QCOMPARE(group.value(u"Eg_no"_s).toInt(), 2); // the stored header group, by its German name
        QCOMPARE(Options().dlcbGroup->currentText(), group.value(u"Eg_name"_s).toString());
        QVERIFY(Options().ebSi[0]->y() >= 368); // below the client area

        // Tab order: crew by crew the colour, then the start date.
        QCOMPARE(Options().ebSC[0]->nextInFocusChain(), Options().ebSS[0]);
        QCOMPARE(Options().ebSS[0]->nextInFocusChain(), Options().ebSC[1]);
    }

    // Titles land on the columns the list shows: Name and code, never on the hidden key.
    // The controls are made at the first showing; what was set before shows in them then.
    void controlsAreMadeWhenFirstShown()
    {
        m_mainWindow.reset();
        Create(false);
        QVERIFY(!Options().pcOptions);
        QCOMPARE(Options().findChildren<QWidget *>(), QList<QWidget *>());
        QCOMPARE(Options().windowTitle(), u"Options"_s);
        // A language switch, a restore's new models and an undone template reach the dialog
        // before anything is shown.
        Options().SwitchLanguage(u"german"_s);
        QCOMPARE(Options().windowTitle(), u"Optionen"_s);
        Options().BindModels();
        Options().SetStartDate(2, u"19980305"_s);
        Options().Settings.ShiftCol[0] = 0x00332211;
        Options().ShowSettings();
        QVERIFY(!Options().pcOptions);

        Options().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Options()));
        QVERIFY(Options().pcOptions);
        QVERIFY(Options().rbGerman->isChecked());
        QCOMPARE(WithoutAccelerator(Options().gbShiftColors->title()), u"Schichtfarben / -starts"_s);
        QCOMPARE(Options().ebSi[1]->text(), u"19980305"_s);
        QCOMPARE(Options().ebSS[1]->text(), u"05.03.1998"_s);
        QVERIFY(Options().ebSC[0]->styleSheet().contains(u"#112233"_s));
        QVERIFY(Options().ebSC[0]->accessibleName().endsWith(u", Farbe: #112233"_s));
        QCOMPARE(Options().dbgSArt->model()->rowCount(), Kinds().rowCount());
        Options().hide();
    }

    void shiftKindColumnTitles_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("German") << u"german"_s << u"Zeichen"_s;
        QTest::newRow("English") << u"english"_s << u"Code"_s;
    }
    void shiftKindColumnTitles()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        Options().SwitchLanguage(language);
        const QHeaderView *header = Options().dbgSArt->horizontalHeader();
        QStringList shown;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                shown << Options().dbgSArt->model()->headerData(logical, Qt::Horizontal).toString();
        }
        QCOMPARE(shown, (QStringList{u"Name"_s, code}));
        QCOMPARE(Options().dbgSArt->model()->columnCount(), 2); // no key or flag for a screen reader
        QCOMPARE(Options().dbgSArt->columnWidth(0), 189);
        QCOMPARE(Options().dbgSArt->columnWidth(1), 49);
    }

    void colourBoxClick_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("stored");
        QTest::newRow("confirmed") << QVariant(QColor(0x11, 0x22, 0x33)) << 0x00332211;
        QTest::newRow("cancelled") << QVariant() << 6711039; // crew 3's default stays
    }
    void colourBoxClick()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, stored);
        m_colorAnswer = answer;
        RunOptions([](TFrmOptions &dialog) {
            QTest::mouseClick(dialog.ebSC[2], Qt::LeftButton);
            dialog.close(); // the close box: the change is kept all the same
        });
        QCOMPARE(Options().Settings.ShiftCol[2], stored);
        QCOMPARE(Store().ReadInteger(u"ShiftCol3"_s), stored);
    }

    // The picker opens on the crew's date; only OK takes the picked date.
    void startDateDoubleClick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dateKey");
        QTest::addColumn<QString>("shown");
        QTest::newRow("OK") << u"btnOK"_s << u"19980305"_s << u"05.03.1998"_s;
        QTest::newRow("Abbrechen") << u"btnCancel"_s << u"19970102"_s << u"02.01.1997"_s;
        QTest::newRow("Kein Datum") << u"btnNone"_s << u"19970102"_s << u"02.01.1997"_s;
    }
    void startDateDoubleClick()
    {
        QFETCH(QString, button);
        QFETCH(QString, dateKey);
        QFETCH(QString, shown);
        QDate opened;
        RunOptions([&](TFrmOptions &dialog) {
            WhenShown<TFrmDatePick>([&](TFrmDatePick &picker) {
                opened = picker.cal->selectedDate();
                picker.cbMonth->setFocus();
                QTest::keyClick(picker.cbMonth, Qt::Key_Down); // February
                QTest::keyClick(picker.cbMonth, Qt::Key_Down); // March
                picker.ebYear->selectAll();
                QTest::keyClicks(picker.ebYear, u"1998"_s);
                picker.SetCalDay(5);
                QTest::mouseClick(picker.findChild<QPushButton *>(button), Qt::LeftButton);
            });
            QTest::mouseDClick(dialog.ebSS[1], Qt::LeftButton);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(opened, QDate(1997, 1, 2));
        QCOMPARE(Options().Settings.SS[1], dateKey);
        QCOMPARE(Options().ebSi[1]->text(), dateKey);
        QCOMPARE(Options().ebSS[1]->text(), shown);
        QCOMPARE(Store().ReadString(u"SS2"_s), dateKey);
    }

    // A crew's start date typed over the shown one, as the short date of the dialog's locale,
    // is the crew's start, stored as the picker's is; Tab leaves the field at once.
    void startDateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("dateKey");
        QTest::newRow("whole date") << u"01.04.1999"_s << u"19990401"_s;
        QTest::newRow("short date") << u"1.4.99"_s << u"19990401"_s;
        QTest::newRow("no date: the start stays") << u"31.4.99"_s << u"19970103"_s;
    }
    void startDateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, dateKey);
        RunOptions([&](TFrmOptions &dialog) {
            dialog.ebSC[2]->setFocus();
            QTest::keyClick(dialog.ebSC[2], Qt::Key_Tab);
            QTRY_VERIFY(dialog.ebSS[2]->hasFocus());
            QTest::keyClicks(dialog.ebSS[2], typed);
            QTest::keyClick(dialog.ebSS[2], Qt::Key_Tab);
            QTRY_VERIFY(dialog.ebSC[3]->hasFocus());
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(Options().Settings.SS[2], dateKey);
        QCOMPARE(Options().ebSS[2]->text(), ShortDate(DateKeyToDate(dateKey), QLocale(QLocale::German, QLocale::Germany)));
        QCOMPARE(Store().ReadString(u"SS3"_s), dateKey);
    }

    // A start date that names no date opens the picker on today.
    void unreadableStartDateOpensOnToday()
    {
        Options().Settings.SS[0] = u"1997ab01"_s;
        Options().Today = QDate(2030, 5, 6);
        QDate opened;
        WhenShown<TFrmDatePick>([&](TFrmDatePick &picker) {
            opened = picker.cal->selectedDate();
            picker.reject();
        });
        Options().PickStartDate(1);
        QCOMPARE(opened, QDate(2030, 5, 6));
        QCOMPARE(Options().Settings.SS[0], u"1997ab01"_s);
    }

    // Any close stores every value SaveSettings writes, changed or not; crews beyond the count
    // keep theirs. (Values another process stored meanwhile are taken, not overwritten: see
    // tst_outsidechanges; values it removed are written back.)
    void everyCloseStoresEverySetting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << u"close"_s;
        QTest::newRow("Escape") << u"Escape"_s;
    }
    void everyCloseStoresEverySetting()
    {
        QFETCH(QString, how);
        {
            // Someone else emptied the key meanwhile: none of the values is left.
            QFile file(m_file);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Quenvik\\Turnolux]\n");
        }
        RunOptions([&](TFrmOptions &dialog) {
            dialog.cbShiftCnt->setFocus();
            QTest::keyClick(dialog.cbShiftCnt, Qt::Key_Up);
            QTest::keyClick(dialog.cbShiftCnt, Qt::Key_Up); // "2"
            if (how == u"close"_s)
                dialog.close();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QVERIFY(!Options().isVisible());
        const RegStore key = Store();
        const SettingsData defaults = DefaultSettings();
        for (int crew = 1; crew <= 8; ++crew) {
            QCOMPARE(key.ReadInteger(ShiftColName(crew)), defaults.ShiftCol[crew - 1]);
            QCOMPARE(key.ReadString(StartDateName(crew)), defaults.SS[crew - 1]);
        }
        QCOMPARE(key.ReadString(u"ShiftCnt"_s), u"2"_s);
        QCOMPARE(key.ReadInteger(u"HeaderGroupNo"_s), 2);
        QCOMPARE(key.ReadInteger(u"StretchLogo"_s), 1);
        QCOMPARE(key.ReadInteger(u"Language"_s), 2);
    }

    void headerGroupIsChosenByName()
    {
        QVERIFY(Options().dlcbGroup->count() >= 2);
        RunOptions([](TFrmOptions &dialog) {
            dialog.pcOptions->setCurrentWidget(dialog.tsHeader);
            dialog.dlcbGroup->setFocus();
            QTest::keyClick(dialog.dlcbGroup, Qt::Key_Home);
            dialog.close();
        });
        const int first = m_data->tbEvGrp->record(0).value(u"Eg_no"_s).toInt();
        QCOMPARE(Options().Settings.HeaderGroupNo, first);
        QCOMPARE(Store().ReadInteger(u"HeaderGroupNo"_s), first);
        QCOMPARE(Options().pcOptions->currentWidget(), Options().tsHeader); // the last page stays
    }

    // Switching the language while the dialog is open relabels it and the main window and
    // stores the language before the dialog closes.
    void languageSwitchWhileOpen()
    {
        auto *mainCommand = new QAction(m_mainWindow.get());
        mainCommand->setObjectName(u"iOptions"_s);
        int storedWhileOpen = 0;
        RunOptions([&](TFrmOptions &dialog) {
            QTest::mouseClick(dialog.rbGerman, Qt::LeftButton);
            storedWhileOpen = Store().ReadInteger(u"Language"_s);
            QCOMPARE(dialog.windowTitle(), u"Optionen"_s);
            QCOMPARE(WithoutAccelerator(dialog.Label10->text()), u"Anzahl Schichten:"_s);
            // The colour box says its colour.
            QCOMPARE(dialog.ebSC[0]->accessibleName(),
                     u"Schicht 1, Farbe: "_s + TColorToQColor(dialog.Settings.ShiftCol[0]).name().toUpper());
            QCOMPARE(dialog.ebSS[4]->accessibleName(), u"Schicht 5, Startdatum"_s);
            QVERIFY(dialog.rbGerman->isChecked());
            QVERIFY(!dialog.rbEnglish->isChecked());
            dialog.close();
        });
        QCOMPARE(storedWhileOpen, 1);
        QCOMPARE(mainCommand->text(), u"Optionen..."_s);
        QVERIFY(Options().IsGerman());

        RunOptions([&](TFrmOptions &dialog) {
            QTest::mouseClick(dialog.rbEnglish, Qt::LeftButton);
            storedWhileOpen = Store().ReadInteger(u"Language"_s);
            dialog.close();
        });
        QCOMPARE(storedWhileOpen, 2);
        QCOMPARE(Options().windowTitle(), u"Options"_s);
        QCOMPARE(Options().ebSC[7]->accessibleName(),
                 u"Crew 8, colour: "_s + TColorToQColor(Options().Settings.ShiftCol[7]).name().toUpper());
        QCOMPARE(Options().dlcbGroup->accessibleName(), u"Group for the header"_s);
    }

    // "Durchsuchen...": the path is stored at once; a file that is no picture is reported and
    // the picture shown stays.
    void browseForLogo_data()
    {
        QTest::addColumn<QString>("answer"); // file name in the test folder; empty: cancelled
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("messages");
        QTest::newRow("picture") << u"logo.bmp"_s << true << QSize(40, 10) << 0;
        QTest::newRow("not a picture") << u"notes.bmp"_s << true << QSize() << 1;
        QTest::newRow("cancelled") << QString() << false << QSize() << 0;
    }
    void browseForLogo()
    {
        QFETCH(QString, answer);
        QFETCH(bool, stored);
        QFETCH(QSize, picture);
        QFETCH(int, messages);
        QImage logo(40, 10, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(m_dir->filePath(u"logo.bmp"_s), "BMP"));
        QFile notes(m_dir->filePath(u"notes.bmp"_s));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("just text");
        notes.close();
        m_fileAnswer = answer.isEmpty() ? QString() : m_dir->filePath(answer);

        QTest::mouseClick(Options().btnBrsImg, Qt::LeftButton);
        QCOMPARE(Store().ReadString(u"LogoFile"_s), stored ? m_fileAnswer : QString());
        QCOMPARE(Options().LogoPicture.size(), picture.isValid() ? picture : QSize(0, 0));
        QCOMPARE(m_messages.size(), messages);
        if (messages)
            QVERIFY(m_messages[0].contains(u"notes.bmp"_s));
    }

    // The logo's Browse offers every picture format read, in both letter cases, in the language
    // chosen.
    void logoFilterInTheActiveLanguage()
    {
        QTest::mouseClick(Options().rbGerman, Qt::LeftButton);
        QTest::mouseClick(Options().btnBrsImg, Qt::LeftButton);
        QVERIFY2(m_fileFilter.startsWith(u"Bilddateien (*."_s), qPrintable(m_fileFilter));
        for (const QString &pattern : {u"*.bmp"_s, u"*.BMP"_s, u"*.png"_s, u"*.PNG"_s, u"*.jpg"_s, u"*.gif"_s})
            QVERIFY2(m_fileFilter.contains(pattern + u' ') || m_fileFilter.contains(pattern + u')'), qPrintable(pattern));
        QTest::mouseClick(Options().rbEnglish, Qt::LeftButton);
        QTest::mouseClick(Options().btnBrsImg, Qt::LeftButton);
        QVERIFY2(m_fileFilter.startsWith(u"Picture files (*."_s), qPrintable(m_fileFilter));
    }

    // The shift kind dialog from the list's pop-up menu: what is kept and what is discarded.
    void newShiftKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("close");   // btnSave, btnCancel, close, Escape
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("messages");
        const QStringList shipped{u"F"_s, u"S"_s, u"N"_s, u"-"_s};
        QTest::newRow("saved") << u"Dienst"_s << u"D"_s << u"btnSave"_s << shipped + QStringList{u"D"_s} << 0;
        QTest::newRow("cancelled") << u"Dienst"_s << u"D"_s << u"btnCancel"_s << shipped << 0;
        // The close box asks whether to save (answered OK here: the dialog stays with the input).
        QTest::newRow("close box asks") << u"Dienst"_s << u"D"_s << u"close"_s << shipped << 1;
        // Escape in the focused field: the first takes the typing back, the second closes.
        QTest::newRow("Escape") << u"Dienst"_s << u"D"_s << u"Escape"_s << shipped << 0;
        QTest::newRow("no name") << QString() << u"D"_s << u"btnSave"_s << shipped << 1;
        QTest::newRow("no code") << u"Dienst"_s << QString() << u"btnSave"_s << shipped << 1;
        QTest::newRow("blank code") << u"Dienst"_s << u" "_s << u"btnSave"_s << shipped << 1;
        QTest::newRow("second code character is cut") << u"Dienst"_s << u"DX"_s << u"btnSave"_s
                                                      << shipped + QStringList{u"D"_s} << 0;
    }
    void newShiftKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, close);
        QFETCH(QStringList, codes);
        QFETCH(int, messages);
        bool keptOpen = false;
        QString typedName;
        WhenShown<TFrmSArt>([&](TFrmSArt &dialog) {
            QTest::keyClicks(dialog.dbeName, name + u"x"_s.repeated(40)); // beyond 30 characters
            typedName = dialog.dbeName->text();
            dialog.dbeName->setText(name); // the name itself
            QTest::keyClicks(dialog.dbeKz, code);
            QTest::mouseClick(dialog.dbcFrei, Qt::LeftButton, {}, QPoint(6, dialog.dbcFrei->height() / 2));
            if (close == u"close"_s)
                dialog.close();
            else if (close == u"Escape"_s) {
                QApplication::setActiveWindow(&dialog); // keys go to the focused field
                dialog.dbeKz->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QVERIFY(dialog.isVisible());
                QCOMPARE(dialog.dbeName->text(), QString()); // the new row's values again
                QCOMPARE(dialog.dbeKz->text(), QString());
                QVERIFY(!dialog.dbcFrei->isChecked());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            else
                QTest::mouseClick(dialog.findChild<QPushButton *>(close), Qt::LeftButton);
            keptOpen = dialog.isVisible();
            if (keptOpen) {
                QCOMPARE(dialog.dbeKz->text(), code.left(1)); // nothing typed is lost
                QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
            }
        });
        Options().iNew->trigger();
        QCOMPARE(typedName.size(), 30);
        QCOMPARE(keptOpen, messages > 0);
        QCOMPARE(m_messages.size(), messages);
        QCOMPARE(KindCodes(), codes);
        if (codes.size() == 5) {
            const QSqlRecord added = Kinds().record(4);
            QCOMPARE(added.value(u"Sa_name"_s).toString(), name);
            QCOMPARE(added.value(u"Sa_frei"_s).toBool(), true);
        }
    }

    void editShiftKind_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("secondCode");
        QTest::newRow("saved") << u"btnSave"_s << u"X"_s;
        QTest::newRow("cancelled") << u"btnCancel"_s << u"S"_s;
    }
    void editShiftKind()
    {
        QFETCH(QString, button);
        QFETCH(QString, secondCode);
        QString shownName;
        WhenShown<TFrmSArt>([&](TFrmSArt &dialog) {
            shownName = dialog.dbeName->text();
            dialog.dbeKz->selectAll();
            QTest::keyClicks(dialog.dbeKz, u"X"_s);
            QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        });
        // A double-click on the second kind opens it.
        QTableView *grid = Options().dbgSArt;
        grid->resize(257, 193);
        const QRect cell = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(shownName, u"Spät"_s);
        QCOMPARE(KindCodes(), (QStringList{u"F"_s, secondCode, u"N"_s, u"-"_s}));
    }

    // The times typed into the focused fields with real keys, Tab from one to the next and Return
    // for "Speichern"; refused times keep the dialog open with a message and store nothing.
    void shiftKindTimes_data()
    {
        QTest::addColumn<QString>("stored");  // Sa_start/Sa_end/Sa_break before, "" for NULL
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("breakMinutes");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("messages");
        QTest::newRow("night with break") << u"//"_s << u"22:00"_s << u"0600"_s << u"30"_s << u"1320/360/30"_s << 0;
        QTest::newRow("short forms, no break") << u"//"_s << u"6"_s << u"14:30"_s << QString() << u"360/870/"_s << 0;
        QTest::newRow("cleared") << u"1320/360/30"_s << QString() << QString() << QString() << u"//"_s << 0;
        QTest::newRow("end missing") << u"//"_s << u"22:00"_s << QString() << QString() << u"//"_s << 1;
        QTest::newRow("hour 24") << u"//"_s << u"24:00"_s << u"06:00"_s << QString() << u"//"_s << 1;
        QTest::newRow("break as long as the shift") << u"1320/360/30"_s << u"06:00"_s << u"07:00"_s << u"60"_s
                                                    << u"1320/360/30"_s << 1;
        QTest::newRow("break without times") << u"//"_s << QString() << QString() << u"15"_s << u"//"_s << 1;
    }
    void shiftKindTimes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, breakMinutes);
        QFETCH(int, messages);
        const auto timesOfNight = [&] {
            QSqlQuery query(m_data->Database());
            query.exec(u"SELECT coalesce(Sa_start, '') || '/' || coalesce(Sa_end, '') || '/' || coalesce(Sa_break, '') "
                       u"FROM SArt WHERE Sa_kz = 'N'"_s);
            return query.next() ? query.value(0).toString() : QString();
        };
        const QStringList before = stored.split(u'/');
        QSqlQuery set(m_data->Database());
        set.prepare(u"UPDATE SArt SET Sa_start = ?, Sa_end = ?, Sa_break = ? WHERE Sa_kz = 'N'"_s);
        for (const QString &value : before)
            set.addBindValue(value.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(value.toInt()));
        QVERIFY(set.exec());
        QVERIFY(Kinds().select());
        QCOMPARE(timesOfNight(), stored);

        bool keptOpen = false;
        WhenShown<TFrmSArt>([&](TFrmSArt &dialog) {
            QApplication::setActiveWindow(&dialog);
            dialog.dbeKz->setFocus();
            for (const QString &text : {start, end, breakMinutes}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
                QTest::keyClicks(QApplication::focusWidget(), text);
            }
            QCOMPARE(QApplication::focusWidget(), dialog.edBreak);
            QCOMPARE(dialog.edStart->text(), start);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            keptOpen = dialog.isVisible();
            if (keptOpen) {
                QCOMPARE(dialog.edEnd->text(), end); // nothing typed is lost
                QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
            }
        });
        Options().dbgSArt->setCurrentIndex(Options().dbgSArt->model()->index(2, 0));
        Options().iEdit->trigger();
        QCOMPARE(keptOpen, messages > 0);
        QCOMPARE(m_messages.size(), messages);
        QTEST(timesOfNight(), "after");
    }

    // A kind keeps the code it has, a blank one too (the Windows version's data bring it): it
    // can be renamed; a blank typed as a new code is refused.
    void blankCodeOfAnExistingKind_data()
    {
        QTest::addColumn<QString>("typedCode"); // empty: the code is left as it is
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("messages");
        QTest::newRow("kept blank, renamed") << QString() << QStringList{u"F"_s, u" "_s, u"N"_s, u"-"_s} << 0;
        QTest::newRow("blank typed over a code") << u" "_s << QStringList{u"F"_s, u"S"_s, u"N"_s, u"-"_s} << 1;
    }
    void blankCodeOfAnExistingKind()
    {
        QFETCH(QString, typedCode);
        QFETCH(QStringList, codes);
        QFETCH(int, messages);
        if (typedCode.isEmpty()) {
            QSqlQuery blank(m_data->Database());
            QVERIFY(blank.exec(u"UPDATE SArt SET Sa_kz = ' ' WHERE Sa_kz = 'S'"_s));
            QVERIFY(Kinds().select());
        }
        WhenShown<TFrmSArt>([&](TFrmSArt &dialog) {
            QApplication::setActiveWindow(&dialog);
            dialog.dbeName->setFocus();
            QTest::keyClick(dialog.dbeName, Qt::Key_End);
            QTest::keyClicks(dialog.dbeName, u"dienst"_s);
            if (!typedCode.isEmpty()) {
                dialog.dbeKz->selectAll();
                QTest::keyClicks(dialog.dbeKz, typedCode);
            }
            QTest::keyClick(dialog.dbeName, Qt::Key_Return); // "Speichern" is the default
            if (dialog.isVisible())
                QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        });
        Options().dbgSArt->setCurrentIndex(Options().dbgSArt->model()->index(1, 0));
        Options().iEdit->trigger();
        QCOMPARE(m_messages.size(), messages);
        QCOMPARE(KindCodes(), codes);
        QCOMPARE(Kinds().record(1).value(u"Sa_name"_s).toString(),
                 messages == 0 ? u"Spätdienst"_s : u"Spät"_s);
    }

    // Deleting asks nothing from the menu, removes the current kind at once, and leaves the
    // pattern entries that named it (they show no code); an empty list reports the fixed text.
    void deleteShiftKinds()
    {
        Options().dbgSArt->setCurrentIndex(Options().dbgSArt->model()->index(2, 0));
        Options().iDelete->trigger();
        QCOMPARE(KindCodes(), (QStringList{u"F"_s, u"S"_s, u"-"_s}));
        QCOMPARE(m_messages, QStringList());
        const QList<SchichtRow> pattern = m_data->SchichtRows();
        QCOMPARE(pattern.size(), 4);
        QCOMPARE(pattern[2].Sa_kz, QString());

        QTest::keyClick(Options().dbgSArt, Qt::Key_Delete, Qt::ControlModifier); // asks first
        QCOMPARE(m_messages, QStringList{u"Delete record?"_s});
        QCOMPARE(KindCodes().size(), 2);
        m_messages.clear();
        Options().iDelete->trigger();
        Options().iDelete->trigger();
        QCOMPARE(KindCodes(), QStringList());
        QTest::keyClick(Options().dbgSArt, Qt::Key_Delete, Qt::ControlModifier); // the grid's: nothing
        QCOMPARE(m_messages, QStringList());
        Options().iDelete->trigger(); // the menu's: says why
        QCOMPARE(m_messages, QStringList{u"Cannot perform this operation on an empty dataset"_s});

        // "Ändern" on the empty list starts a new kind.
        WhenShown<TFrmSArt>([](TFrmSArt &dialog) {
            QTest::keyClicks(dialog.dbeName, u"Tag"_s);
            QTest::keyClicks(dialog.dbeKz, u"F"_s);
            QTest::keyClick(dialog.dbeKz, Qt::Key_Return); // "Speichern" is the default
        });
        Options().iEdit->trigger();
        QCOMPARE(KindCodes(), QStringList{u"F"_s});
    }

    // A template that set the crews is one step with them: undo puts back their number and start
    // dates (shown and stored) with the kinds and the pattern, redo sets them again.
    void templateUndoTakesTheCrewsBack()
    {
        TUndoSteps steps(*m_data);
        Options().BindCrewsTo(steps);
        const CrewSetup crewsBefore = steps.TakeCrews();
        const QList<SchichtRow> patternBefore = m_data->SchichtRows();
        const TMdlData::KindsAndPattern before = steps.KindsAndPatternNow();
        const RotationPreset &preset = RotationPresets().last();
        ApplyTemplate(*m_data, preset, false, &Options(), QDate(2027, 1, 4));
        steps.TemplateApplied(u"template"_s, before, crewsBefore);
        const CrewSetup crewsAfter = steps.TakeCrews();
        QVERIFY(crewsAfter != crewsBefore);
        QCOMPARE(steps.count(), 1);

        steps.undo();
        QCOMPARE(steps.TakeCrews(), crewsBefore);
        QCOMPARE(RunSettingsStartup(m_file).Settings.ShiftCnt, crewsBefore.Count);
        QCOMPARE(RunSettingsStartup(m_file).Settings.SS[0], crewsBefore.Starts[0]);
        QCOMPARE(m_data->SchichtRows().size(), patternBefore.size());
        steps.redo();
        QCOMPARE(steps.TakeCrews(), crewsAfter);
        QCOMPARE(RunSettingsStartup(m_file).Settings.ShiftCnt, crewsAfter.Count);
    }

    // A deleted kind comes back with Ctrl+Z in the dialog itself and goes again with Ctrl+Y.
    void undoInTheDialog()
    {
        TUndoSteps steps(*m_data);
        Options().Undo = &steps;
        Options().show();
        QApplication::setActiveWindow(&Options());
        QVERIFY(QTest::qWaitForWindowActive(&Options()));
        Options().dbgSArt->setFocus();
        Options().dbgSArt->setCurrentIndex(Options().dbgSArt->model()->index(1, 0));
        Options().iDelete->trigger();
        QCOMPARE(KindCodes(), (QStringList{u"F"_s, u"N"_s, u"-"_s}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(KindCodes(), (QStringList{u"F"_s, u"S"_s, u"N"_s, u"-"_s}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(KindCodes(), (QStringList{u"F"_s, u"N"_s, u"-"_s}));
        Options().Undo = nullptr;
        Options().hide();
    }

    // Qt's own texts (key names in menus, the buttons of its boxes) follow the language.
    void qtTextsFollowTheLanguage()
    {
        const QKeySequence ctrlT(Qt::CTRL | Qt::Key_T);
        Options().SwitchLanguage(u"german"_s);
        QCOMPARE(ctrlT.toString(QKeySequence::NativeText), u"Strg+T"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Abbrechen"_s);
        Options().SwitchLanguage(u"english"_s);
        QCOMPARE(ctrlT.toString(QKeySequence::NativeText), u"Ctrl+T"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
    }

    void shiftKindDialogTexts()
    {
        Options().SwitchLanguage(u"english"_s);
        WhenShown<TFrmSArt>([](TFrmSArt &dialog) {
            QCOMPARE(dialog.windowTitle(), u"Shift kind"_s);
            QCOMPARE(WithoutAccelerator(dialog.Label2->text()), u"Code:"_s);
            QCOMPARE(dialog.dbeKz->accessibleName(), u"Code:"_s);
            QCOMPARE(WithoutAccelerator(dialog.btnSave->text()), u"Save"_s);
            QCOMPARE(dialog.size(), QSize(352, 173 + 56)); // grown by the band of the times
            QCOMPARE(WithoutAccelerator(dialog.lblStart->text()), u"Start:"_s);
            QCOMPARE(WithoutAccelerator(dialog.lblBreak->text()), u"Break (min):"_s);
            // The fields above the times keep their places; the times lie between them and the buttons.
            QCOMPARE(dialog.dbeKz->geometry(), QRect(96, 48, 45, 21));
            QCOMPARE(dialog.dbcFrei->geometry(), QRect(96, 80, 200, 17));
            QVERIFY(dialog.edStart->geometry().top() > dialog.dbcFrei->geometry().bottom());
            QVERIFY(dialog.edBreak->geometry().bottom() < dialog.btnSave->geometry().top());
            QVERIFY(dialog.btnSave->isDefault());
            QCOMPARE(dialog.dbeKz->maxLength(), 1);
            dialog.reject();
        });
        Options().iNew->trigger();
    }
};

TURNOLUX_TEST_MAIN(TestOptionsDialog)
} // namespace tst_optionsdialog
#include "tst_optionsdialog.moc"
