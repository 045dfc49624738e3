// The windowed command line: which lines are answered on the console and which need the window.
#include "tavrimond/WindowedCommandLine.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

TEST(WindowedCommandLine, HelpVersionAndRefusedLinesNeedNoWindow) {
    struct Case {
        QStringList arguments; // after the program's name
        bool withoutWindow;
    };
    const Case cases[] = {
        {{}, false},
        {{"project.tavrimond"}, false},
        {{"--display-log", "--locale", "de_DE", "p.tavrimond"}, false},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--help-all"}, true},
        {{"--version"}, true},
        {{"p.tavrimond", "-v"}, true},
        {{"--no-such-option"}, true},
        {{"--locale"}, true},
        // Qt's own options are taken away by the application object: read after it exists.
        {{"-platform", "offscreen"}, false},
        {{"-style", "fusion", "--help"}, false},
        // Qt reads its options with two dashes as well.
        {{"--platform", "offscreen", "p.tavrimond"}, false},
        {{"--style", "fusion"}, false},
        {{"--style=fusion", "--help"}, false},
        {{"p.tavrimond", "--stylesheet", "look.qss"}, false},
        {{"--reverse"}, false},
        // Not every one with "=": Qt leaves "--platform=..." on the line, where it is refused.
        {{"--platform=offscreen"}, true},
        {{"--platformx", "offscreen"}, true},
        // After "--" everything is a project path.
        {{"--", "-odd-name.tavrimond"}, false},
    };
    for (const Case& c : cases) {
        WindowedCommandLine commandLine;
        EXPECT_EQ(commandLine.answersWithoutWindow(QStringList{"tavrimond"} + c.arguments), c.withoutWindow)
            << c.arguments.join(' ').toStdString();
    }
}

TEST(WindowedCommandLine, ValuesOfAWindowedStart) {
    WindowedCommandLine commandLine;
    ASSERT_FALSE(commandLine.answersWithoutWindow(
        {"tavrimond", "--display-log", "first.tavrimond", "--locale", "it_IT", "second.tavrimond"}));
    EXPECT_EQ(commandLine.projectPath(), "first.tavrimond");
    EXPECT_TRUE(commandLine.displayLog());
    EXPECT_EQ(commandLine.locale(), "it_IT");

    WindowedCommandLine bare;
    ASSERT_FALSE(bare.answersWithoutWindow({"tavrimond"}));
    EXPECT_TRUE(bare.projectPath().isEmpty());
    EXPECT_FALSE(bare.displayLog());
    EXPECT_TRUE(bare.locale().isEmpty());
}

TEST(WindowedCommandLine, TheHelpNamesTheHeadlessCommand) {
    WindowedCommandLine commandLine;
    const QString help = commandLine.parser().helpText();
    for (const char* entry : {"--display-log", "--locale <locale>", "--cmd", "Project file to open."})
        EXPECT_TRUE(help.contains(entry)) << entry;
}

} // namespace
