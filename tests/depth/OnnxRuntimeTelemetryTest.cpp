// The depth library's usage data stays off: loading a model, or failing to, in a fresh process
// with a fresh home and temporary folder leaves nothing in either; a value the person set stands.
#include "depth/OnnxRuntimeTelemetry.h"
#include "depth/DepthEstimator.h"

#include "../common/ChildProcess.h"
#include "DepthTestSupport.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace tavrimond;

namespace {

const char* const VARIABLE = "ORT_DISABLE_TELEMETRY";

// Everything under the folder, hidden files and folders included.
QStringList everythingUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    return found;
}

// Takes the variable out of this process's environment, which the child inherits, for the life
// of a test: a value set by whoever runs the suite would hide the program's own switch.
class VariableRemoval {
public:
    VariableRemoval() {
        if (const char* value = std::getenv(VARIABLE))
            saved = value;
        ::unsetenv(VARIABLE);
    }
    ~VariableRemoval() {
        if (saved)
            ::setenv(VARIABLE, saved->c_str(), 1);
    }

private:
    std::optional<std::string> saved;
};

struct TelemetryCase {
    const char* name;
    const char* model;
    const char* personsValue; // null: the person set nothing
    const char* outcome;
    const char* valueSeen;
    bool leavesNothing;
};

void PrintTo(const TelemetryCase& c, std::ostream* os) {
    *os << c.name;
}

class OnnxRuntimeTelemetry : public ::testing::TestWithParam<TelemetryCase> {};

TEST_P(OnnxRuntimeTelemetry, FreshProcessLoadingAModel) {
    const TelemetryCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath("home");
    const QString temporary = root.filePath("tmp");
    const QString runtime = root.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(temporary) && QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const VariableRemoval removal;
    QProcessEnvironment env;
    env.insert("TAVRIMOND_TELEMETRY_MODEL", DepthTestSupport::modelPath(c.model));
    env.insert("HOME", home);
    env.insert("TMPDIR", temporary);
    // The library keeps its device id under XDG_CACHE_HOME when that is set.
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    // Qt makes a runtime folder in TMPDIR when it has none: not the library's doing.
    env.insert("XDG_RUNTIME_DIR", runtime);
    if (c.personsValue)
        env.insert(VARIABLE, c.personsValue);
    const ChildResult child = runChild("OnnxRuntimeTelemetryChild", env);
    ASSERT_TRUE(child.started);
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(QByteArray("model: ") + c.outcome)) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(QByteArray("variable: ") + c.valueSeen)) << child.output.toStdString();
    if (c.leavesNothing) {
        EXPECT_EQ(everythingUnder(home).join(", ").toStdString(), "");
        EXPECT_EQ(everythingUnder(temporary).join(", ").toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, OnnxRuntimeTelemetry,
    ::testing::Values(TelemetryCase{"model", "mean_depth", nullptr, "loaded", "1 turned off", true},
                      TelemetryCase{"not_a_model", "not_a_model", nullptr, "refused", "1 turned off", true},
                      TelemetryCase{"persons_value", "mean_depth", "0", "loaded", "0 left alone", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Child side of the tests above; does nothing unless started by them.
TEST(OnnxRuntimeTelemetryChild, DISABLED_Run) {
    const QString model = qEnvironmentVariable("TAVRIMOND_TELEMETRY_MODEL");
    if (model.isEmpty())
        GTEST_SKIP();
    {
        DepthEstimator estimator;
        std::printf("model: %s\n", estimator.initialize(model) ? "loaded" : "refused");
    }
    const char* value = std::getenv(VARIABLE);
    std::printf("variable: %s %s\n", value ? value : "unset",
                disableOnnxRuntimeTelemetry() ? "turned off" : "left alone");
    std::fflush(stdout);
}

} // namespace
