// Console application object: the same identity as the window, so both share one data folder.
#include "tavrimond/InterlaceApplication.h"

InterlaceApplication::InterlaceApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Brindlecote"));
    setApplicationName(QStringLiteral("Tavrimond"));
    setApplicationVersion(QStringLiteral("3.1.1"));
}
