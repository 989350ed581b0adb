#pragma once
// Making the controls of the dialogs laid out by hand: each named for its settings and tests and
// put at its place in the dialog's coordinates.

#include <QRect>
#include <QString>
#include <QWidget>

template <typename Control>
Control *Make(QWidget *parent, const QString &name, const QRect &place)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

// A caption as an accessible name: without its accelerator mark and closing colon.
inline QString NameOf(QString caption)
{
    caption.remove(u'&');
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}
