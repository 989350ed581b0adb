#pragma once
// The application's style: the one chosen (the desktop's, -style, or Qt's default), except that
// the tool-bar extension pictures are made only when first drawn. Every menu bar asks for one as
// it is made, and making it reads a PNG through Qt's image readers, which load every image-format
// plugin (and their libraries) into the start; the button that shows it appears only when the
// menu bar is too narrow for its menus. And the menu bar is reached by keyboard on every style:
// Alt alone takes it, and the accelerators' letters show.

#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit DeferredIconStyle(const QString &baseStyleKey);
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// Makes it the application's style, in place of the one in use (a second call keeps it).
void UseDeferredIconStyle();
