/*
 * Gives a drop-down an accessible name, reusing or creating a hidden buddy label when no visible
 * one names it.
 */
#include "DropDownLabel.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

QLabel *LabelDropDown(QComboBox *combo, const QString &name)
{
    combo->setAccessibleName(name);
    QWidget *parent = combo->parentWidget();
    if (!parent)
        return nullptr;
    const QString hiddenName = combo->objectName() + u"_Label"_s;
    for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        // The hidden label is this combo's buddy too, so a repeated call must skip it here; it
        // then gets the new text below.
        if (label->buddy() == combo && label->objectName() != hiddenName)
            return nullptr; // named by its visible label
    }
    auto *label = parent->findChild<QLabel *>(hiddenName, Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(parent);
        label->setObjectName(hiddenName);
        label->setBuddy(combo);
        label->setVisible(false);
    }
    label->setText(name);
    return label;
}
