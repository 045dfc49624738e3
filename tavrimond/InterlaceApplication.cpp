// Console application object: the same identity as the window, so both share one data folder.
#include "tavrimond/InterlaceApplication.h"

#include "common/Config.h"

namespace tavrimond {

InterlaceApplication::InterlaceApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Brindlecote"));
    setApplicationName(QStringLiteral("Tavrimond"));
    setApplicationVersion(Config::getVersion().getStandardVersion());
}

} // namespace tavrimond
