/*
 * Offers the regions in a sorted list and enters the chosen one's holidays into the data. The
 * constructor builds the controls, selects the desktop's region and then loads the texts over the
 * German defaults. Each list item carries its region's code, which is what the enabling of the
 * controls and the adding itself go by. The button and a double-click both run btnAddClick through
 * Guarded; it passes the code and the two options to AddHolidays, reports the counts and closes
 * the dialog.
 */
#include "AddHolidays.h"

#include "Accelerators.h"
#include "Data.h"
#include "Guard.h"
#include "HolidayEvents.h"
#include "Lang.h"
#include "Prompt.h"

#include <QCheckBox>
#include <QCollator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The region a locale names: Austria and Switzerland; a German locale names no state.
QString RegionOfLocale(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::Austria:
        return u"AT"_s;
    case QLocale::Switzerland:
        return u"CH"_s;
    default:
        return {};
    }
}

} // namespace

TFrmHolidays::TFrmHolidays(QWidget *owner, TMdlData &data, const QString &languageFile, bool german,
                           const QLocale &desktop)
    : QDialog(owner), m_data(data), m_languageFile(languageFile)
{
    setObjectName(u"FrmHolidays"_s);
    setWindowTitle(u"Feiertage"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(280, 340);

    Label1 = new QLabel(u"Region:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(8, 8, 264, 14);
    lbRegions = new QListWidget(this);
    lbRegions->setObjectName(u"lbRegions"_s);
    lbRegions->setGeometry(8, 24, 264, 226);
    QList<HolidayRegion> regions = HolidayRegions();
    QCollator collator(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Compares the names that will be shown, by the rules of their language instead of by
    // character code; equal names keep the order HolidayRegions gave them.
    std::stable_sort(regions.begin(), regions.end(), [&](const HolidayRegion &a, const HolidayRegion &b) {
        return collator.compare(german ? a.NameDe : a.NameEn, german ? b.NameDe : b.NameEn) < 0;
    });
    const QString preselected = RegionOfLocale(desktop);
    for (const HolidayRegion &region : std::as_const(regions)) {
        auto *item = new QListWidgetItem(u"%1  (%2)"_s.arg(german ? region.NameDe : region.NameEn, region.Code));
        // The code travels with the item, so nothing has to be read back from the display text.
        item->setData(Qt::UserRole, region.Code);
        lbRegions->addItem(item);
        if (region.Code == preselected)
            lbRegions->setCurrentItem(item);
    }
    if (!lbRegions->currentItem())
        lbRegions->setCurrentRow(-1);
    Label1->setBuddy(lbRegions);

    cbAssumption = new QCheckBox(u"Mariä Himmelfahrt (15. August)"_s, this);
    cbAssumption->setObjectName(u"cbAssumption"_s);
    cbAssumption->setGeometry(8, 256, 264, 18);
    cbAssumption->setChecked(true);
    cbReplace = new QCheckBox(u"Bereits eingetragene Feiertage ersetzen"_s, this);
    cbReplace->setObjectName(u"cbReplace"_s);
    cbReplace->setGeometry(8, 278, 264, 18);

    btnAdd = new QPushButton(u"Hinzufügen"_s, this);
    btnAdd->setObjectName(u"btnAdd"_s);
    btnAdd->setGeometry(116, 306, 75, 25);
    btnAdd->setDefault(true);
    btnCancel = new QPushButton(u"Abbrechen"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setGeometry(197, 306, 75, 25);

    connect(btnAdd, &QPushButton::clicked, this, [this] { Guarded(this, [this] { btnAddClick(); }); });
    connect(lbRegions, &QListWidget::itemDoubleClicked, this, [this] { Guarded(this, [this] { btnAddClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing is added before a region is chosen; Assumption Day is Bavaria's choice alone.
    const auto follow = [this] {
        const QListWidgetItem *item = lbRegions->currentItem();
        btnAdd->setEnabled(item != nullptr);
        cbAssumption->setEnabled(item && OffersAssumptionDay(item->data(Qt::UserRole).toString()));
    };
    connect(lbRegions, &QListWidget::currentItemChanged, this, follow);
    // The preselection above happened before the signal was connected, so the first state is set
    // by hand.
    follow();

    LoadWindowTexts(this, u"FrmHolidays"_s, languageFile);
    // Has to follow LoadWindowTexts, or the list would keep the German name of the label.
    lbRegions->setAccessibleName(WithoutAccelerator(Label1->text()));
}

void TFrmHolidays::btnAddClick()
{
    const QListWidgetItem *item = lbRegions->currentItem();
    // The method is public and can be called with no region chosen; it then leaves data, Added and
    // dialog alone.
    if (!item)
        return;
    HolidayChoice choice;
    // A disabled box keeps its tick, so this can be true for a region that does not offer the day.
    choice.AssumptionDay = cbAssumption->isChecked();
    choice.Replace = cbReplace->isChecked();
    // If this throws, Added keeps its old value and the dialog is not accepted.
    const HolidayAddition result = AddHolidays(m_data, item->data(Qt::UserRole).toString(), choice);
    Added = result.Added;
    // "%1 Feiertage hinzugefügt, %2 bereits vorhanden.", after "%1 Feiertage entfernt." when
    // they were replaced.
    QString text = ReadLangText(m_languageFile, u"FrmHolidays"_s, u"Result"_s)
                       .arg(result.Added)
                       .arg(result.Skipped.size());
    // With 11 removed, 9 added and 2 skipped the text reads "11 Feiertage entfernt. 9 Feiertage
    // hinzugefügt, 2 bereits vorhanden."
    if (choice.Replace)
        text = ReadLangText(m_languageFile, u"FrmHolidays"_s, u"Removed"_s).arg(result.Removed) + u' ' + text;
    // Shown before accept(), while the dialog is still open as the message's parent.
    Prompt::message(this, windowTitle(), text, QMessageBox::Information);
    accept();
}
