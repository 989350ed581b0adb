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

    QFrame *Panel1 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Label1 = nullptr; // the home page address
    QPushButton *OKButton = nullptr;
};

// The maker's home page, shown in the about box and opened from the Help menu.
inline constexpr char16_t HomePageAddress[] = u"https://turnolux.example.org/";
