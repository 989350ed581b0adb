/*
 * Builds the about box in code at fixed pixel positions and makes a plain label act as a link. The
 * constructor creates the controls, gives them their object names and loads the texts of the given
 * language file last. A left click or Space on the address label passes through the dialog's event
 * filter to Label1Click, which opens the text the label shows at that moment.
 */
#include "About.h"

#include "Guard.h"
#include "Lang.h"
#include "Prompt.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The design font "MS Sans Serif" is replaced by whatever the system has; the label's font is
// made smaller, step by step, until the whole text fits the room it has.
void FitWidth(QLabel *label, int room)
{
    QFont font = label->font();
    // A font set in points reports a pixel size of -1. The loop below counts in pixels, so such a
    // font starts at 11.
    if (font.pixelSize() < 1)
        font.setPixelSize(11);
    // Stops at 6 pixels even when the text is still wider than the room, so the loop ends for a
    // text of any length.
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    label->adjustSize();
}

} // namespace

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

    Version = new QLabel(QString::fromUtf16(AboutVersionLine), Panel1);
    Version->setObjectName(u"Version"_s);
    QFont versionFont(u"MS Sans Serif"_s);
    versionFont.setPixelSize(11);
    Version->setFont(versionFont);
    Version->move(116, 52);
    // The room is 301 - 116 - 4 = 181 pixels: the panel's width less the label's left edge and a
    // small margin.
    FitWidth(Version, Panel1->width() - 116 - 4); // to the panel's bevel

    Label1 = new QLabel(QString::fromUtf16(HomePageAddress), Panel1);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(8, 219, 265, 17);
    Label1->setStyleSheet(u"color: #000080; text-decoration: underline;"_s);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setFocusPolicy(Qt::StrongFocus); // reachable by keyboard: Space opens it
    Label1->setAccessibleName(Label1->text());
    // QLabel has no clicked signal, so its mouse and key events are caught in eventFilter.
    Label1->installEventFilter(this);
    ProgramIcon->setAccessibleName(u"Turnolux"_s);

    OKButton = new QPushButton(u"OK"_s, this);
    OKButton->setObjectName(u"OKButton"_s);
    OKButton->setGeometry(122, 264, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    LoadTexts(languageFile);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Returning true ends the event here, so the label does not handle it as well.
            Guarded(this, [this] { Label1Click(); });
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space) {
                Guarded(this, [this] { Label1Click(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::Label1Click()
{
    Prompt::openUrl(Label1->text());
}

void TAboutBox::LoadTexts(const QString &languageFile)
{
    LoadWindowTexts(this, u"AboutBox"_s, languageFile);
}
