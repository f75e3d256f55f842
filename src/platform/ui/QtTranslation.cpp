/*
 * Finds Qt's Korean catalogue in the given folders and installs one translator for it, parented to
 * the application so that a later call finds it by its object name and stops early.
 */
#include "platform/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace platform {

QStringList QtTranslationFolders() {
    return {QCoreApplication::applicationDirPath(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool InstallQtTranslation(const QStringList& folders) {
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = QString::fromLatin1(kQtKoreanCatalogue);
    // A translator already named after the catalogue means it is installed: true without loading
    // again; with no application the answer is false.
    if (!app || app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return app != nullptr;
    auto translator = std::make_unique<QTranslator>();
    translator->setObjectName(name);
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !translator->load(name, folder))
            continue;
        if (!QCoreApplication::installTranslator(translator.get()))
            return false;
        translator.release()->setParent(app);  // lives as long as the application
        return true;
    }
    return false;
}

}  // namespace platform
