// Settings store, configuration, version splitting and resource lookup.
#include "common/Config.h"
#include "common/ResourceFinder.h"
#include "common/SessionSettings.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Creates any missing parent folders before opening, so nested paths such as models/name can be
// written in one call. On failure the ASSERT ends only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// init builds a new process-wide store on the given path. The QPointer turns null once the object
// it watches is deleted, which is how the test sees that the first instance was destroyed rather
// than kept alongside the second.
TEST(SessionSettings, InitReplacesTheProcessWideInstance) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SessionSettings::init(dir.filePath("first.ini"));
    QPointer<SessionSettings> first = SessionSettings::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fileName(), dir.filePath("first.ini"));
    EXPECT_EQ(first->format(), QSettings::IniFormat);

    SessionSettings::init(dir.filePath("second.ini"));
    EXPECT_TRUE(first.isNull()) << "the earlier instance must be destroyed";
    ASSERT_NE(SessionSettings::instance(), nullptr);
    EXPECT_EQ(SessionSettings::instance()->fileName(), dir.filePath("second.ini"));
}

// setValue emits valueChanged with the key text and the value on every call, even when the value
// is unchanged, so two identical writes give two signals.
TEST(SessionSettings, SetValueEmitsEveryTimeButPlainQSettingsWritesDoNot) {
    QTemporaryDir dir;
    SessionSettings settings(dir.filePath("settings.ini"));
    QSignalSpy spy(&settings, &SessionSettings::valueChanged);
    settings.setValue(SessionProperties::Options::THEME, "Dark");
    settings.setValue(SessionProperties::Options::THEME, "Dark");
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), "theme");
    EXPECT_EQ(spy.at(1).at(1).toString(), "Dark");

    // QSettings::setValue is not virtual, so a call through the base reference runs the plain
    // QSettings write and skips the signal.
    static_cast<QSettings&>(settings).setValue("other", 1);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(settings.value("absent").isNull());
}

// Keys are written without a group prefix. Destroying the first store at the end of the inner
// block writes its changes to the file before the file is read as raw text.
TEST(SessionSettings, KeysAreStoredAtTheTopLevelOfTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    {
        SessionSettings settings(path);
        settings.setValue(SessionProperties::Files::LAST_OPEN_DIR, "/tmp/somewhere");
        settings.setValue(SessionProperties::Options::LENGTH_UNIT, "cm");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("lastOpenDir=/tmp/somewhere")) << text.toStdString();
    EXPECT_TRUE(text.contains("length-unit=cm")) << text.toStdString();

    SessionSettings reopened(path);
    EXPECT_EQ(reopened.value("lastOpenDir").toString(), "/tmp/somewhere");
}

TEST(SessionSettings, MissingDefaultsAreWrittenAndStoredValuesKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // The file already holds three options. framesPerDegree holds a non-numeric text, which must
    // survive because only absent keys are filled.
    writeFile(path, "[General]\ntheme=Dark\nonlineSamples=80\nframesPerDegree=many\n");

    SessionSettings settings(path);
    QSignalSpy spy(&settings, &SessionSettings::valueChanged);
    // Only keys that receive a default emit valueChanged, so the spy records exactly what was
    // written: 11 options minus the 3 already present leaves 8.
    settings.writeMissingDefaults();

    // Every option except the three already present is written, in table order.
    QStringList written;
    for (const auto& args : spy)
        written << args.at(0).toString();
    EXPECT_EQ(written, (QStringList{"offlineSamples", "depthToolMaxParallax", "bokehQuality",
                                    "interlacerToKeepHeight", "denoiserEnabled", "autoLoadInterlacedImage",
                                    "autoLoadVideo", "length-unit"}));
    // sync writes the new defaults to disk, so the second store opened on the same path can read
    // them.
    settings.sync();

    SessionSettings reread(path);
    EXPECT_EQ(reread.value("theme").toString(), "Dark");
    EXPECT_EQ(reread.value("onlineSamples").toInt(), 80);
    EXPECT_EQ(reread.value("framesPerDegree").toString(), "many");
    EXPECT_EQ(reread.value("offlineSamples").toInt(), 20);
    EXPECT_EQ(reread.value("depthToolMaxParallax").toInt(), 5);
    EXPECT_EQ(reread.value("bokehQuality").toInt(), 5);
    EXPECT_FALSE(reread.value("interlacerToKeepHeight").toBool());
    EXPECT_TRUE(reread.value("denoiserEnabled").toBool());
    EXPECT_TRUE(reread.value("autoLoadInterlacedImage").toBool());
    EXPECT_TRUE(reread.value("autoLoadVideo").toBool());
    EXPECT_EQ(reread.value("length-unit").toString(), "inch");
}

// With nothing stored, each of the eleven option defaults is written and signalled once, and the
// same store returns them at once without a sync.
TEST(SessionSettings, EmptyFileReceivesAllElevenOptionDefaults) {
    QTemporaryDir dir;
    SessionSettings settings(dir.filePath("settings.ini"));
    QSignalSpy spy(&settings, &SessionSettings::valueChanged);
    settings.writeMissingDefaults();
    EXPECT_EQ(spy.count(), 11);
    EXPECT_EQ(settings.value("onlineSamples").toInt(), 40);
    EXPECT_EQ(settings.value("theme").toString(), "Light");
    EXPECT_EQ(settings.value("framesPerDegree").toInt(), 2);
    // File keys have no default.
    EXPECT_TRUE(settings.value(SessionProperties::Files::RECENT_FILES_PROPERTY).isNull());
}

// Each key constant must equal its literal text, and defaults() must list the options in this
// table's order with these values and types.
TEST(SessionProperties, KeyTextsAndOptionDefaultsWithTheirTypes) {
    namespace F = SessionProperties::Files;
    namespace O = SessionProperties::Options;
    const std::pair<QString, const char*> fileKeys[] = {
        {F::RECENT_FILES_PROPERTY, "recentFiles"}, {F::LAST_OPEN_DIR, "lastOpenDir"},
        {F::LAST_EXPORT_DIR, "lastExportDir"},     {F::SYSTEM_TMP_DIR, "systemTmpDir"},
        {F::DELETE_DIR, "deleteDir"},
    };
    for (const auto& [constant, text] : fileKeys)
        EXPECT_EQ(constant, text);

    struct OptionCase {
        QString constant;
        const char* text;
        QVariant value;
        int type;
    };
    const OptionCase options[] = {
        {O::ONLINE_SAMPLES, "onlineSamples", 40, QMetaType::Int},
        {O::OFFLINE_SAMPLES, "offlineSamples", 20, QMetaType::Int},
        {O::DEPTH_TOOL_MAX_PARALLAX, "depthToolMaxParallax", 5, QMetaType::Int},
        {O::BOKEH_QUALITY, "bokehQuality", 5, QMetaType::Int},
        {O::THEME, "theme", QStringLiteral("Light"), QMetaType::QString},
        {O::INTERLACER_TO_KEEP_HEIGHT, "interlacerToKeepHeight", false, QMetaType::Bool},
        {O::DENOISER_ENABLED, "denoiserEnabled", true, QMetaType::Bool},
        {O::AUTO_LOAD_INTERLACED_IMAGE, "autoLoadInterlacedImage", true, QMetaType::Bool},
        {O::AUTO_LOAD_VIDEO, "autoLoadVideo", true, QMetaType::Bool},
        {O::FRAMES_PER_DEGREE, "framesPerDegree", 2, QMetaType::Int},
        {O::LENGTH_UNIT, "length-unit", QStringLiteral("inch"), QMetaType::QString},
    };
    const auto defaults = O::defaults();
    ASSERT_EQ(defaults.size(), std::size(options));
    for (qsizetype i = 0; i < defaults.size(); ++i) {
        const OptionCase& c = options[i];
        EXPECT_EQ(c.constant, c.text);
        EXPECT_EQ(defaults[i].first, c.text) << "written in table order";
        // The type id is checked apart from the value, so a default with the right value but
        // another type fails here.
        EXPECT_EQ(defaults[i].second.typeId(), c.type) << c.text;
        EXPECT_EQ(defaults[i].second, c.value) << c.text;
    }

    // A fresh process-wide store receives them with the same types.
    QTemporaryDir dir;
    // init replaces whatever process-wide store an earlier test left, so the defaults land in a
    // fresh file.
    SessionSettings::init(dir.filePath("settings.ini"));
    SessionSettings::instance()->writeMissingDefaults();
    for (const OptionCase& c : options) {
        // These values are read before any sync, so this checks the types held by the store in
        // memory.
        const QVariant stored = SessionSettings::instance()->value(c.text);
        EXPECT_EQ(stored.typeId(), c.type) << c.text;
        EXPECT_EQ(stored, c.value) << c.text;
    }
    SessionSettings::instance()->sync();
}

// Config returns the paths given to its static setters unchanged, and instance() returns the same
// object on every call. The version is 3.1.1 with no suffix, so its standard and full texts match.
TEST(Config, StoresPathsAndVersion) {
    Config::setHomeDirectory("/home/u/.local/share/Tavrimond");
    Config::setSettingsFile("/home/u/.local/share/Tavrimond/settings.ini");
    EXPECT_EQ(Config::getHomeDirectory(), "/home/u/.local/share/Tavrimond");
    EXPECT_EQ(Config::getSettingsFile(), "/home/u/.local/share/Tavrimond/settings.ini");
    EXPECT_EQ(Config::instance(), Config::instance());
    EXPECT_EQ(Config::getVersion().getStandardVersion(), "3.1.1");
    EXPECT_EQ(Config::getVersion().getFullVersion(), "3.1.1");
}

// Each case gives the text and its expected major, minor, patch and standard parts. A text with
// fewer than three dot-separated parts, such as 3.1, leaves every part empty, not just the missing
// one, and the standard form then joins three empties as "..". A suffix after the patch is dropped
// from the patch and the standard form, while the full version is always the text as given.
TEST(Version, SplitsComponents) {
    struct Case {
        const char* text;
        const char *major, *minor, *patch, *standard;
    };
    const Case cases[] = {
        {"3.1.1", "3", "1", "1", "3.1.1"},
        {"10.2.3-beta", "10", "2", "3", "10.2.3"},
        {"3.1", "", "", "", ".."},
        {"", "", "", "", ".."},
        {"..", "", "", "", ".."},
    };
    for (const Case& c : cases) {
        const Version v(c.text);
        EXPECT_EQ(v.getMajorVersion(), c.major) << c.text;
        EXPECT_EQ(v.getMinorVersion(), c.minor) << c.text;
        EXPECT_EQ(v.getPatchVersion(), c.patch) << c.text;
        EXPECT_EQ(v.getStandardVersion(), c.standard) << c.text;
        EXPECT_EQ(v.getFullVersion(), c.text);
    }
    // Built from a text like any string value.
    const Version copied = QStringLiteral("4.0.2");
    EXPECT_EQ(copied.getStandardVersion(), "4.0.2");
}

TEST(ResourceFinder, PrefersTheProgramFolderAndReturnsEmptyWhenMissing) {
    const QString appDir = QCoreApplication::applicationDirPath();
    // The process id makes the name unique, so no real resource and no parallel test run can be
    // found instead.
    const QString name = QStringLiteral("resource-finder-test-%1.bin").arg(QCoreApplication::applicationPid());
    writeFile(appDir + "/models/" + name);
    EXPECT_EQ(common::ResourceFinder::find(name), QFileInfo(appDir + "/models/" + name).absoluteFilePath());
    // With copies in both the program folder and its models subfolder, the program folder's own
    // copy is returned.
    writeFile(appDir + "/" + name);
    EXPECT_EQ(common::ResourceFinder::find(name), QFileInfo(appDir + "/" + name).absoluteFilePath());
    QFile::remove(appDir + "/" + name);
    QFile::remove(appDir + "/models/" + name);
    QDir(appDir).rmdir("models");  // only when this test left it empty

    // Once both copies are gone, the lookup yields an empty string rather than a path.
    EXPECT_EQ(common::ResourceFinder::find(name), QString());
}

// When the program folder has no match, find looks in models under the working directory and
// returns the absolute path.
TEST(ResourceFinder, FallsBackToTheWorkingDirectory) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    writeFile(dir.filePath("models/cwd-model.onnx"));
    const QString found = common::ResourceFinder::find("cwd-model.onnx");
    // A folder with the resource's name is not the resource.
    QDir().mkpath(dir.filePath("a-folder"));
    const QString folder = common::ResourceFinder::find("a-folder");
    // The working directory is restored before the checks, so later tests do not run inside the
    // temporary folder, which is deleted when dir goes out of scope.
    QDir::setCurrent(previous);
    EXPECT_EQ(found, QFileInfo(dir.filePath("models/cwd-model.onnx")).absoluteFilePath());
    EXPECT_EQ(folder, QString());
}
