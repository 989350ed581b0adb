#include "About.h"

#include "Lang.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TAboutBox::TAboutBox(const QString &languageFile, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"AboutBox"_s);
    setFixedSize(318, 294);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(8, 8, 301, 245);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(u"ProgramIcon"_s);
    ProgramIcon->setGeometry(20, 16, 41, 41);
    ProgramIcon->setPixmap(QIcon(u":/icons/turnolux.svg"_s).pixmap(41, 41));

    ProductName = new QLabel(u"Turnolux"_s, Panel1);
    ProductName->setObjectName(u"ProductName"_s);
    QFont nameFont(u"MS Sans Serif"_s);
    nameFont.setPixelSize(32);
    nameFont.setItalic(true);
    ProductName->setFont(nameFont);
    ProductName->setStyleSheet(u"color: #800000;"_s);
    ProductName->move(88, 16);
    ProductName->adjustSize();

    Version = new QLabel(u"Version 1.7.1, September 21, 1999"_s, Panel1);
    Version->setObjectName(u"Version"_s);
    Version->move(116, 52);
    Version->adjustSize();

    Label1 = new QLabel(QString::fromUtf16(HomePageAddress), Panel1);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(8, 219, 265, 17);
    Label1->setStyleSheet(u"color: #000080; text-decoration: underline;"_s);
    Label1->setCursor(Qt::PointingHandCursor);

    OKButton = new QPushButton(u"OK"_s, this);
    OKButton->setObjectName(u"OKButton"_s);
    OKButton->setGeometry(122, 264, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    LoadTexts(languageFile);
}

void TAboutBox::LoadTexts(const QString &languageFile)
{
    LoadWindowTexts(this, u"AboutBox"_s, languageFile);
}
