// Which environments let the window start, read before any GUI object exists.
#include "tavrimond/DisplayCheck.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Splits each NAME=value string at its first '=' only, so "QT_QPA_PLATFORM=vnc:size=800x600" gives
// the value "vnc:size=800x600".
QProcessEnvironment environmentOf(const QStringList& variables) {
    QProcessEnvironment environment;
    for (const QString& variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    return environment;
}

// A platform argument beats QT_QPA_PLATFORM. Only the first name of a ';' list counts, options
// after ':' are dropped, and a -platform with no value after it is ignored. With nothing given at
// all, the name is empty.
TEST(DisplayCheck, ThePlatformComesFromTheArgumentsThenTheEnvironment) {
    struct Case {
        QStringList arguments;
        QStringList variables;
        QString platform;
    };
    const Case cases[] = {
        {{"tavrimond"}, {}, ""},
        {{"tavrimond"}, {"QT_QPA_PLATFORM=offscreen"}, "offscreen"},
        {{"tavrimond"}, {"QT_QPA_PLATFORM=wayland;xcb"}, "wayland"},
        {{"tavrimond"}, {"QT_QPA_PLATFORM=vnc:size=800x600"}, "vnc"},
        {{"tavrimond", "-platform", "offscreen"}, {"QT_QPA_PLATFORM=xcb"}, "offscreen"},
        {{"tavrimond", "--platform", "minimal", "p.tavrimond"}, {}, "minimal"},
        {{"tavrimond", "p.tavrimond", "-platform"}, {"QT_QPA_PLATFORM=xcb"}, "xcb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayCheck::requestedPlatform(c.arguments, environmentOf(c.variables)), c.platform)
            << c.arguments.join(' ').toStdString() << " / " << c.variables.join(' ').toStdString();
}

// -display or --display overrides DISPLAY and the last one on the line wins; a trailing flag with
// no value leaves DISPLAY as it was.
TEST(DisplayCheck, ADisplayNamedOnTheLineStandsForDISPLAY) {
    struct Case {
        QStringList arguments;
        QStringList variables;
        QString display;
    };
    const Case cases[] = {
        {{"tavrimond"}, {"DISPLAY=:1"}, ":1"},
        {{"tavrimond"}, {}, ""},
        {{"tavrimond", "-display", ":2"}, {}, ":2"},
        {{"tavrimond", "--display", ":3", "p.tavrimond"}, {"DISPLAY=:1"}, ":3"},
        {{"tavrimond", "--display", ":3", "-display", ":4"}, {}, ":4"},
        {{"tavrimond", "p.tavrimond", "--display"}, {"DISPLAY=:1"}, ":1"},
    };
    for (const Case& c : cases) {
        const QProcessEnvironment environment =
            DisplayCheck::withDisplayArgument(c.arguments, environmentOf(c.variables));
        EXPECT_EQ(environment.value("DISPLAY"), c.display) << c.arguments.join(' ').toStdString();
        // For xcb, a refusal comes exactly when the resulting DISPLAY is empty.
        EXPECT_EQ(DisplayCheck::missingDisplay("xcb", environment).has_value(), c.display.isEmpty());
    }
}

// With no platform named, either display variable is enough. xcb needs DISPLAY itself, and
// wayland, offscreen and vnc are never refused here.
TEST(DisplayCheck, OnlyAPlatformThatNeedsAnUnnamedDisplayIsRefused) {
    struct Case {
        QString platform;
        QStringList variables;
        bool refused;
    };
    const Case cases[] = {
        {"", {}, true},
        {"", {"DISPLAY=:0"}, false},
        {"", {"WAYLAND_DISPLAY=wayland-0"}, false},
        {"xcb", {"WAYLAND_DISPLAY=wayland-0"}, true},
        {"xcb", {"DISPLAY=:3"}, false},
        // A Wayland client falls back on "wayland-0": left to Qt.
        {"wayland", {}, false},
        {"offscreen", {}, false},
        {"vnc", {}, false},
    };
    for (const Case& c : cases) {
        const auto message = DisplayCheck::missingDisplay(c.platform, environmentOf(c.variables));
        EXPECT_EQ(message.has_value(), c.refused) << c.platform.toStdString() << " / "
                                                  << c.variables.join(' ').toStdString();
        if (message) {
            // One line that names what is missing and what works without it.
            EXPECT_FALSE(message->contains('\n'));
            EXPECT_TRUE(message->contains("DISPLAY")) << message->toStdString();
            EXPECT_TRUE(message->contains("\"--cmd interlace\" works without one.")) << message->toStdString();
        }
    }
    // unusableDisplay reports the DISPLAY value and that WAYLAND_DISPLAY is unset, in the same
    // one-line form.
    const QString unusable = DisplayCheck::unusableDisplay(environmentOf({"DISPLAY=:9"}));
    EXPECT_EQ(unusable, "Cannot open the display (DISPLAY=:9, WAYLAND_DISPLAY not set): the window needs one; "
                        "\"--cmd interlace\" works without one.");
}

} // namespace
