#include "AddHolidays.h"

#include "Data.h"
#include "Guard.h"
#include "HolidayEvents.h"
#include "Lang.h"
#include "Prompt.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TFrmHolidays::TFrmHolidays(QWidget *owner, TMdlData &data, const QString &languageFile, bool german)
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
    lbRegions->setGeometry(8, 24, 264, 270);
    for (const HolidayRegion &region : HolidayRegions()) {
        auto *item = new QListWidgetItem(u"%1  (%2)"_s.arg(german ? region.NameDe : region.NameEn, region.Code));
        item->setData(Qt::UserRole, region.Code);
        lbRegions->addItem(item);
    }
    lbRegions->setCurrentRow(0);
    Label1->setBuddy(lbRegions);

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

    LoadWindowTexts(this, u"FrmHolidays"_s, languageFile);
    lbRegions->setAccessibleName(Label1->text());
}

void TFrmHolidays::btnAddClick()
{
    const QListWidgetItem *item = lbRegions->currentItem();
    if (!item)
        return;
    const HolidayAddition result = AddHolidays(m_data, item->data(Qt::UserRole).toString());
    Added = result.Added;
    // "%1 Feiertage hinzugefügt, %2 bereits vorhanden."
    const QString text = ReadLangText(m_languageFile, u"FrmHolidays"_s, u"Result"_s)
                             .arg(result.Added)
                             .arg(result.Skipped.size());
    Prompt::message(this, windowTitle(), text, QMessageBox::Information);
    accept();
}
