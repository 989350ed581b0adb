// Placeholder until the language-file reader lands: every text reads as the default.
#include "Lang.h"

QString ReadLangText(const QString &, const QString &, const QString &)
{
    return QString::fromUtf16(LangDefault);
}

void LoadMainTexts(QWidget *, const QString &) {}

void LoadWindowTexts(QWidget *, const QString &, const QString &) {}
