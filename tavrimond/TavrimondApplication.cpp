// The windowed program's application object.
#include "tavrimond/TavrimondApplication.h"

#include "common/Config.h"

#include <QLocale>
#include <QtDebug>

namespace tavrimond {

TavrimondApplication::TavrimondApplication(int& argc, char** argv) : QApplication(argc, argv) {
    applyIdentity();
    // No folder: Qt looks next to the working folder; a missing file only means the source language.
    const QString localeName = QLocale::system().name();
    if (!translator.load(QStringLiteral("tavrimond_") + localeName))
        qDebug() << "Translation file not found for locale:" << localeName;
    installTranslator(&translator);
}

void TavrimondApplication::applyIdentity() {
    setOrganizationName(QStringLiteral("Brindlecote"));
    setApplicationName(QStringLiteral("Tavrimond"));
    setOrganizationDomain(QStringLiteral("brindlecote.example"));
    setApplicationVersion(Config::getVersion().getStandardVersion());
}

} // namespace tavrimond
