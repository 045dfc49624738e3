// Start-up helpers: home folder, default settings and the console progress bar.
#include "common/Config.h"
#include "common/SessionSettings.h"
#include "tavrimond/CommandUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

using namespace tavrimond;

namespace {

// homeDirSetup builds the data folder from XDG_DATA_HOME and the organisation and application
// names, then records it and settings.ini in Config. The test changes all three process-wide and
// puts them back at its end.
TEST(CommandUtils, HomeDirSetupCreatesTheDataFolderAndRecordsIt) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Saved so that the end of the test can restore them.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QCoreApplication::setOrganizationName("Brindlecote");
    QCoreApplication::setApplicationName("Tavrimond");

    const QString expected = data.path() + "/Brindlecote/Tavrimond";
    // The folder must not exist yet, so the check below shows that homeDirSetup made it.
    ASSERT_FALSE(QFileInfo::exists(expected));
    EXPECT_TRUE(CommandUtils::homeDirSetup());
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(Config::getHomeDirectory(), expected);
    EXPECT_EQ(Config::getSettingsFile(), expected + "/settings.ini");
    // A second call finds the folder and records the same paths.
    EXPECT_TRUE(CommandUtils::homeDirSetup());
    EXPECT_EQ(Config::getSettingsFile(), expected + "/settings.ini");

    // A folder that cannot be made (a file stands where a parent folder should be).
    QFile blocker(data.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // XDG_DATA_HOME now names a plain file, so no folder can be made below it.
    qputenv("XDG_DATA_HOME", (data.path() + "/blocked").toLocal8Bit());
    EXPECT_FALSE(CommandUtils::homeDirSetup());
    // The failed call leaves in place the paths recorded by the successful one.
    EXPECT_EQ(Config::getSettingsFile(), expected + "/settings.ini");

    qputenv("XDG_DATA_HOME", previous);
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
}

// Seeded keys keep their values, even framesPerDegree's non-numeric one; only absent keys get
// defaults.
TEST(CommandUtils, DefaultPropertiesFillOnlyAbsentOptions) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/settings.ini";
    {
        QSettings seed(file, QSettings::IniFormat);
        seed.setValue("theme", "Dark");
        seed.setValue("onlineSamples", 80);
        seed.setValue("framesPerDegree", "many");
    }
    SessionSettings::init(file);
    EXPECT_TRUE(CommandUtils::defaultPropertiesSetup());
    SessionSettings* s = SessionSettings::instance();
    EXPECT_EQ(s->value("theme").toString(), "Dark");
    EXPECT_EQ(s->value("onlineSamples").toInt(), 80);
    EXPECT_EQ(s->value("framesPerDegree").toString(), "many");
    EXPECT_EQ(s->value("offlineSamples").toInt(), 20);
    EXPECT_EQ(s->value("depthToolMaxParallax").toInt(), 5);
    EXPECT_EQ(s->value("bokehQuality").toInt(), 5);
    EXPECT_EQ(s->value("interlacerToKeepHeight").toBool(), false);
    // The default false is stored, not left absent.
    EXPECT_FALSE(s->value("interlacerToKeepHeight").isNull());
    EXPECT_EQ(s->value("denoiserEnabled").toBool(), true);
    EXPECT_EQ(s->value("autoLoadInterlacedImage").toBool(), true);
    EXPECT_EQ(s->value("autoLoadVideo").toBool(), true);
    EXPECT_EQ(s->value("length-unit").toString(), "inch");
    // No folder or file list gets a default.
    for (const char* key : {"recentFiles", "lastOpenDir", "lastExportDir", "systemTmpDir", "deleteDir"})
        EXPECT_TRUE(s->value(key).isNull()) << key;
    // The three seeded keys plus the eight defaults filled in.
    EXPECT_EQ(s->allKeys().size(), 11);
}

TEST(CommandUtils, DefaultsAreWrittenInOrderWithTheirOwnTypesAndOnlyOnce) {
    QTemporaryDir dir;
    SessionSettings::init(dir.path() + "/settings.ini");
    SessionSettings* s = SessionSettings::instance();
    QStringList keys;
    QList<QVariant> values;
    // valueChanged fires once per write, so keys and values record what defaultPropertiesSetup
    // wrote and in what order.
    QObject::connect(s, &SessionSettings::valueChanged, [&](const QString& key, const QVariant& value) {
        keys << key;
        values << value;
    });
    EXPECT_TRUE(CommandUtils::defaultPropertiesSetup());
    const QStringList order = {"onlineSamples", "offlineSamples", "depthToolMaxParallax", "bokehQuality",
                               "theme", "interlacerToKeepHeight", "denoiserEnabled", "autoLoadInterlacedImage",
                               "autoLoadVideo", "framesPerDegree", "length-unit"};
    ASSERT_EQ(keys, order);
    const QList<QVariant> defaults = {40, 20, 5, 5, QString("Light"), false, true, true, true, 2, QString("inch")};
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Types are compared as well as values, so 40 must be stored as an int, "Light" as a
        // QString and false as a bool.
        EXPECT_EQ(values[i].typeId(), defaults[i].typeId()) << order[i].toStdString();
        EXPECT_EQ(values[i], defaults[i]) << order[i].toStdString();
    }
    // Everything is present now: a second start-up writes nothing.
    keys.clear();
    EXPECT_TRUE(CommandUtils::defaultPropertiesSetup());
    EXPECT_TRUE(keys.isEmpty());
}

// Captures what one printProgress call writes to stdout.
std::string progress(int percent) {
    testing::internal::CaptureStdout();
    CommandUtils::printProgress(percent);
    return testing::internal::GetCapturedStdout();
}

// The bar has 50 columns: percent / 2 '=' signs (37 gives 18), then '>' unless the bar is full,
// then spaces. '\r' returns to the start of the line and the percentage is right-aligned in three
// places. 101 still fills only 50 columns but prints 101%.
TEST(CommandUtils, ProgressBarFillsFiftyColumns) {
    EXPECT_EQ(progress(0), "\r[>" + std::string(49, ' ') + "]   0%     ");
    EXPECT_EQ(progress(37), "\r[" + std::string(18, '=') + ">" + std::string(31, ' ') + "]  37%     ");
    EXPECT_EQ(progress(100), "\r[" + std::string(50, '=') + "] 100%     ");
    EXPECT_EQ(progress(101), "\r[" + std::string(50, '=') + "] 101%     ");
}

} // namespace
