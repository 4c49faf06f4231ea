#include "core/ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

const QString TranslatorName = QStringLiteral("HalvexQtTranslation");

} // namespace

QString QtTranslationLocale(const QString& languageName)
{
    return languageName.trimmed().isEmpty() ? QStringLiteral("zh_CN") : QString();
}

QString InstallQtTranslations(const QString& languageName)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return QString();
    for (QTranslator* old :
         app->findChildren<QTranslator*>(TranslatorName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        std::unique_ptr<QTranslator> gone(old); // its parent lets go of it as it goes
    }
    const QString locale = QtTranslationLocale(languageName);
    if (locale.isEmpty())
        return QString();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" names the catalogues of every Qt module; "qtbase" alone holds the
    // boxes, dialogs and menus, should the whole set be missing.
    for (const QString& catalogue : {QStringLiteral("qt_"), QStringLiteral("qtbase_")}) {
        auto translator = std::make_unique<QTranslator>(app);
        translator->setObjectName(TranslatorName);
        if (translator->load(catalogue + locale, folder) &&
            QCoreApplication::installTranslator(translator.get())) {
            translator.release(); // owned by the application
            return locale;
        }
    }
    return QString();
}
