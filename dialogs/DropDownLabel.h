#pragma once
// On Linux a screen reader hears a drop-down by its current value and by the label that names it
// (a label beside it whose buddy it is), not by the accessible name the code sets. A drop-down
// without a label of its own gets one here that is never shown: it only names the drop-down.

#include <QString>

class QComboBox;
class QLabel;

// Names combo (its accessible name too) by name through its label: the visible label whose buddy
// it is when there is one, else a hidden label "<objectName>_Label" made for it (and returned).
QLabel *LabelDropDown(QComboBox *combo, const QString &name);
