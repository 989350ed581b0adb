#include "QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

bool UseQtTranslations(QCoreApplication &app, const QString &language)
{
    // The translator is a child of the application, found again by its name at the next switch.
    const QString name = u"TurnoluxQtTexts"_s;
    if (auto *old = app.findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (language == u"en"_s)
        return true;
    auto *translator = new QTranslator(&app);
    translator->setObjectName(name);
    // "qt_de" gathers the translations of every Qt module (qtbase_de and the others).
    if (!translator->load(u"qt_"_s + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
