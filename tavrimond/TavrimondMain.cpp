// Start-up dispatcher: chooses between the headless interlace command and the windowed program.
#include "tavrimond/TavrimondMain.h"

#include "tavrimond/InterlaceCommand.h"
#include "tavrimond/TavrimondCommand.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <tiffio.h>

#include <cstdio>

namespace tavrimond {

// Defined by the compiled-in resource collection when it is linked into the program.
extern int qInitResources_tavrimond() __attribute__((weak));

void CustomTiffHandler(const char*, const char*, va_list) {}

namespace {

QString decode(const char* argument) {
    return argument ? QString::fromUtf8(argument) : QString();
}

} // namespace

int TavrimondMain::findInterlacePair(int argc, char** argv) {
    for (int i = 0; i + 1 < argc; ++i) {
        if (decode(argv[i]) != QStringLiteral("--cmd"))
            continue;
        if (decode(argv[i + 1]).compare(QStringLiteral("interlace"), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TavrimondMain::findCommandOption(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (decode(argv[i]) == QStringLiteral("--cmd"))
            return i;
    }
    return -1;
}

QString TavrimondMain::unknownCommandMessage(const QString& word) {
    const QString known = QStringLiteral("Known commands: interlace (\"--cmd interlace --help\" lists its options).");
    if (word.isEmpty())
        return QStringLiteral("No command after --cmd. ") + known;
    return QStringLiteral("Unknown command \"%1\" after --cmd. ").arg(word) + known;
}

int TavrimondMain::execute(int argc, char** argv) {
    TIFFSetWarningHandler(CustomTiffHandler);

    QStringList paths = QCoreApplication::libraryPaths();
    paths.prepend(QStringLiteral("plugins"));
    QCoreApplication::setLibraryPaths(paths);

    if (qInitResources_tavrimond)
        qInitResources_tavrimond();

    const int pair = findInterlacePair(argc, argv);
    if (pair >= 0) {
        // The application object leaves null entries out of its argument list.
        argv[pair] = nullptr;
        argv[pair + 1] = nullptr;
        InterlaceCommand command;
        return command.execute(argc, argv);
    }
    // Refused here, before the window's start-up could take the word for a project and hand it
    // to a running window.
    if (const int cmd = findCommandOption(argc, argv); cmd >= 0) {
        const QString word = cmd + 1 < argc ? decode(argv[cmd + 1]) : QString();
        std::fprintf(stderr, "%s\n", unknownCommandMessage(word).toLocal8Bit().constData());
        return UNKNOWN_COMMAND;
    }
    TavrimondCommand command;
    return command.execute(argc, argv);
}

} // namespace tavrimond
