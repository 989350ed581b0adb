#pragma once
// TAboutBox: the program's name, version and home page address.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    TAboutBox(const QString &languageFile, QWidget *parent = nullptr);

    void LoadTexts(const QString &languageFile);

    // Opens the address the link label shows.
    void Label1Click();

    QFrame *Panel1 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Label1 = nullptr; // the home page address
    QPushButton *OKButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The version line of the about box, naming the version --version prints.
inline constexpr char16_t AboutVersionLine[] = u"Version " TURNOLUX_VERSION ", September 21, 1999";

// The maker's home page, shown in the about box and opened from the Help menu.
inline constexpr char16_t HomePageAddress[] = u"https://turnolux.example.org/";
