// Windowed start-up: the command line and the display are checked before any GUI object exists;
// then application, home folder and settings, OpenGL surface, single-instance guard, log, locale,
// GraphicsMagick, theme, temporary folder, the main window and the event loop.
#include "tavrimond/TavrimondCommand.h"

#include "common/Config.h"
#include "common/LogManager.h"
#include "common/RunGuard.h"
#include "common/SessionSettings.h"
#include "common/Status.h"
#include "common/gui/SimpleMessageBox.h"
#include "data/FileData.h"
#include "tavrimond/CommandUtils.h"
#include "tavrimond/DisplayCheck.h"
#include "tavrimond/PlatformFailureTrap.h"
#include "tavrimond/StartupMessageHold.h"
#include "tavrimond/TavrimondApplication.h"
#include "tavrimond/TerminationSignalWatcher.h"
#include "tavrimond/WindowedCommandLine.h"
#include "tavrimond/gui/session/RunningJobs.h"
#include "tavrimond/gui/session/TemporaryDir.h"
#include "tavrimond/gui/themes/ThemeUtils.h"
#include "tavrimond/gui/widgets/RefusedTextMark.h"
#include "tavrimond/gui/window/TavrimondWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QProcessEnvironment>
#include <QMetaType>
#include <QSurfaceFormat>
#include <QVector>
#include <QtDebug>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace tavrimond {

namespace {

// How long the end of the program waits for interrupted jobs: they poll their channels between
// rows and stages, well within it.
constexpr std::chrono::seconds JOB_STOP_BOUND{5};

void registerMetaTypes() {
    qRegisterMetaType<Status>("Status");
    qRegisterMetaType<QVector<QVector<int>>>("QVector<QVector<int>>");
    qRegisterMetaType<std::shared_ptr<FileData>>("std::shared_ptr<FileData>");
}

int criticalExit(const QString& title, const QString& text) {
    SimpleMessageBox::critical(nullptr, title, text, QMessageBox::Ok, QMessageBox::Ok);
    return 1;
}

void setDefaultSurfaceFormat() {
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setVersion(4, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
}

// The arguments as the program received them, before any application object has read them.
QStringList programArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        if (argv[i])
            arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

// Help, version or a refused line, through Qt's standard answers on a console application
// object, after the same home-folder set-up as a windowed start.
int answerOnConsole(WindowedCommandLine& commandLine, int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (!CommandUtils::homeDirSetup()) {
        std::fputs("Cannot create application user directory!\n", stderr);
        return 1;
    }
    SessionSettings::init(Config::getSettingsFile());
    CommandUtils::defaultPropertiesSetup();
    commandLine.answerAndExit();
    return 0;
}

// A second start in the same graphical session: its project goes to the running window.
int handOver(const RunGuard& guard, const QString& projectPath) {
    if (!guard.sendPath(projectPath)) {
        std::fputs("Tavrimond is already running on this display, but its window did not answer; nothing was "
                   "handed over.\n",
                   stderr);
        return 1;
    }
    const QString line = projectPath.isEmpty()
                             ? QStringLiteral("Tavrimond is already running on this display.")
                             : QStringLiteral("Tavrimond is already running on this display: handed \"%1\" over to "
                                              "its window.")
                                   .arg(QFileInfo(projectPath).absoluteFilePath());
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
    return 0;
}

void applyThemeSetting() {
    // Exact, case-sensitive names; anything else keeps Qt's own look.
    const QString theme = SessionSettings::instance()->value(SessionProperties::Options::THEME).toString();
    if (theme == QLatin1String("Light"))
        ThemeUtils::setTheme(Theme::Light);
    else if (theme == QLatin1String("Dark"))
        ThemeUtils::setTheme(Theme::Dark);
}

} // namespace

int TavrimondCommand::execute(int argc, char** argv) {
    registerMetaTypes();
    TavrimondApplication::applyIdentity();

    // Help, version and a line that does not parse are answered by a console application
    // object: they need no display. Only a start that shows the window makes the GUI one.
    WindowedCommandLine commandLine;
    if (commandLine.answersWithoutWindow(programArguments(argc, argv)))
        return answerOnConsole(commandLine, argc, argv);

    const QProcessEnvironment environment = DisplayCheck::withDisplayArgument(
        programArguments(argc, argv), QProcessEnvironment::systemEnvironment());
    if (const auto missing = DisplayCheck::missingDisplay(
            DisplayCheck::requestedPlatform(programArguments(argc, argv), environment), environment)) {
        std::fprintf(stderr, "%s\n", missing->toLocal8Bit().constData());
        return PlatformFailureTrap::FAILED;
    }
    // With "--display-log" the console is the log: nothing to hold back.
    std::optional<StartupMessageHold> startupMessages;
    if (!commandLine.displayLog())
        startupMessages.emplace();
    std::optional<PlatformFailureTrap> trap(std::in_place, DisplayCheck::unusableDisplay(environment));
    TavrimondApplication application(argc, argv);
    trap.reset();

    if (!CommandUtils::homeDirSetup())
        return criticalExit(QObject::tr("Critical Error"), QObject::tr("Cannot create application user directory!"));
    SessionSettings::init(Config::getSettingsFile());
    if (!CommandUtils::defaultPropertiesSetup())
        return criticalExit(QObject::tr("Critical Error"), QObject::tr("Cannot set default application properties!"));

    // Qt has taken its own options away by now; what remains is ours. Refuses what does not parse
    // (status 1).
    commandLine.parser().process(QCoreApplication::arguments());

    setDefaultSurfaceFormat();
    const QString projectPath = commandLine.projectPath();

    // The guard comes before the log: a second start must leave the running instance's log alone.
    // It is kept per display, so a start in another graphical session opens a window there.
    RunGuard guard(QStringLiteral("tavrimond-guard"),
                   RunGuard::sessionScope(QGuiApplication::platformName(), environment));
    if (guard.isSecondary())
        return handOver(guard, projectPath);

    if (startupMessages)
        startupMessages->releaseInto([] { LogManager::init(Config::getHomeDirectory() + QStringLiteral("/log.txt")); });
    qInfo() << "Log initialized";
    if (!projectPath.isEmpty())
        qInfo().noquote() << "Loading project file: " + projectPath;

    const QString localeName = commandLine.locale();
    QLocale locale = localeName.isEmpty() ? QLocale::system() : QLocale(localeName);
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
    qInfo().noquote() << "System locale: " + QLocale::system().name();
    qInfo().noquote() << "Default locale: " + QLocale().name();

    CommandUtils::initializeMagickWithoutSignalHandlers();
    applyThemeSetting();
    // A number field that refuses what was typed says so, and names the value it keeps.
    RefusedTextMark::markNumberFieldsOf(&application);

    // From here on a kill, Ctrl+C or the end of the session closes the window through the event
    // loop, so the temporary folder goes as at a normal end. No question is asked: nobody is
    // there to answer it.
    TerminationSignalWatcher terminationWatcher;
    QObject::connect(&terminationWatcher, &TerminationSignalWatcher::terminationRequested, &application,
                     [](int signal) {
                         qInfo().noquote() << "Closing on " + TerminationSignalWatcher::signalName(signal);
                         // exit(), not quit(): quit() would let the window ask about unsaved changes.
                         QCoreApplication::exit(0);
                     });

    SessionSettings& settings = *SessionSettings::instance();
    const ValidationErrors tmpErrors = TemporaryDir::getInstance().init(settings);
    if (!tmpErrors.errors.isEmpty())
        return criticalExit(tmpErrors.title, tmpErrors.errors.value(0));
    // On disk now, not at the store's next lazy write: after a crash the next start must find the
    // folder to remove it.
    settings.sync();
    qInfo().noquote() << "Root tmp directory: " +
                             settings.value(SessionProperties::Files::SYSTEM_TMP_DIR).toString();

    TavrimondWindow window(projectPath, nullptr);
    window.showMaximized();

    QObject::connect(
        &guard, &RunGuard::messageReceived, &guard,
        [&window](const QByteArray& message) {
            qDebug() << "Loading project file" << message;
            window.receiveProject(QString::fromUtf8(message));
        },
        Qt::DirectConnection);

    const int result = application.exec();
    // Jobs still running report to the window and write beside their files or into the
    // temporary folder: they are stopped before either goes.
    const bool jobsStopped = RunningJobs::getInstance().stopAll(JOB_STOP_BOUND);
    TemporaryDir::getInstance().release(settings);
    if (!jobsStopped) {
        // Destroying the window under a job that still reports to it is what must not happen,
        // and the application object would wait for the job without bound.
        qWarning() << "A background job did not stop in time; the program ends without waiting for it.";
        RunningJobs::endWithoutWaiting(result);
    }
    return result;
}

} // namespace tavrimond
