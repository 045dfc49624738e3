// Windowed start-up: prepares the home folder and settings. The main window is not part of this
// build yet, so the run reports that and ends cleanly.
#include "tavrimond/TavrimondCommand.h"

#include "common/Config.h"
#include "common/SessionSettings.h"
#include "tavrimond/CommandUtils.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace tavrimond {

int TavrimondCommand::execute(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brindlecote"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrimond"));
    QCoreApplication::setApplicationVersion(Config::getVersion().getStandardVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tavrimond"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("project"), QCoreApplication::translate("main", "Project to open."));
    parser.addOption({QStringLiteral("display-log"), QCoreApplication::translate("main", "Log to the console.")});
    parser.addOption(
        {QStringLiteral("locale"), QCoreApplication::translate("main", "Locale of numbers."), QStringLiteral("locale")});
    // Answers --help and --version itself and ends the process with status 0.
    parser.process(application);

    if (!CommandUtils::homeDirSetup()) {
        std::fputs("Cannot create application user directory!\n", stderr);
        return 1;
    }
    SessionSettings::init(Config::getSettingsFile());
    if (!CommandUtils::defaultPropertiesSetup()) {
        std::fputs("Cannot set default application properties!\n", stderr);
        return 1;
    }

    std::fputs("Tavrimond: the windowed program is not available in this build; "
               "use \"tavrimond --cmd interlace\" to interlace a folder of images.\n",
               stderr);
    return 0;
}

} // namespace tavrimond
