// Windowed start-up: application, home folder and settings, command line, OpenGL surface,
// single-instance guard, log, locale, GraphicsMagick, theme, temporary folder, then the main
// window and the event loop.
#include "tavrimond/TavrimondCommand.h"

#include "common/Config.h"
#include "common/LogManager.h"
#include "common/RunGuard.h"
#include "common/SessionSettings.h"
#include "common/Status.h"
#include "common/gui/SimpleMessageBox.h"
#include "data/FileData.h"
#include "tavrimond/CommandUtils.h"
#include "tavrimond/TavrimondApplication.h"
#include "tavrimond/gui/session/TemporaryDir.h"
#include "tavrimond/gui/themes/ThemeUtils.h"
#include "tavrimond/gui/window/TavrimondWindow.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QMetaType>
#include <QSurfaceFormat>
#include <QVector>
#include <QtDebug>

#include <Magick++.h>

#include <memory>

namespace tavrimond {

namespace {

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
    TavrimondApplication application(argc, argv);

    if (!CommandUtils::homeDirSetup())
        return criticalExit(QObject::tr("Critical Error"), QObject::tr("Cannot create application user directory!"));
    SessionSettings::init(Config::getSettingsFile());
    if (!CommandUtils::defaultPropertiesSetup())
        return criticalExit(QObject::tr("Critical Error"), QObject::tr("Cannot set default application properties!"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tavrimond command line"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("project"),
                                 QCoreApplication::translate("project", "Project file to open."), QString());
    const QCommandLineOption displayLogOption(QStringLiteral("display-log"),
                                              QCoreApplication::translate("main", "Display log on console"));
    const QCommandLineOption localeOption(
        QStringLiteral("locale"), QCoreApplication::translate("main", "Set default locale e.g. \"it_IT\", \"en_US\"."),
        QCoreApplication::translate("main", "locale"));
    // Listed so that the window's help names the headless command; the dispatcher has already
    // taken "--cmd interlace" away, so here it has no effect.
    const QCommandLineOption cmdOption(
        QStringLiteral("cmd"), QCoreApplication::translate("main", "Execute an offline command: available option is "
                                                                   "\"interlace\". Use \"--cmd interlace --help\" for "
                                                                   "more info."));
    parser.addOptions({displayLogOption, localeOption, cmdOption});
    // Answers --help and --version (status 0) and refuses unknown options (status 1) itself.
    parser.process(QCoreApplication::arguments());

    setDefaultSurfaceFormat();

    const QStringList positional = parser.positionalArguments();
    const QString projectPath = positional.isEmpty() ? QString() : positional.first();

    // The guard comes before the log: a second start must leave the running instance's log alone.
    RunGuard guard(QStringLiteral("tavrimond-guard"));
    if (guard.isSecondary()) {
        // Made absolute here: the running instance has a working folder of its own.
        guard.sendPath(projectPath);
        return 1;
    }

    if (!parser.isSet(displayLogOption))
        LogManager::init(Config::getHomeDirectory() + QStringLiteral("/log.txt"));
    qInfo() << "Log initialized";
    if (!projectPath.isEmpty())
        qInfo().noquote() << "Loading project file: " + projectPath;

    const QString localeName = parser.value(localeOption);
    QLocale locale = localeName.isEmpty() ? QLocale::system() : QLocale(localeName);
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
    qInfo().noquote() << "System locale: " + QLocale::system().name();
    qInfo().noquote() << "Default locale: " + QLocale().name();

    Magick::InitializeMagick(nullptr);
    applyThemeSetting();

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
    TemporaryDir::getInstance().release(settings);
    return result;
}

} // namespace tavrimond
