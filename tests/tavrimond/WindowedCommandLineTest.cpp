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
        // Qt's own options are Qt's whatever stands beside them: help and version need no window.
        {{"-platform", "offscreen"}, false},
        {{"-style", "fusion", "--help"}, true},
        {{"--style", "fusion", "--version"}, true},
        {{"--style=fusion", "--help"}, true},
        {{"--platform", "offscreen", "-v"}, true},
        {{"--title", "t", "--geometry", "1x1", "--help-all"}, true},
        // Qt reads its options with two dashes as well.
        {{"--platform", "offscreen", "p.tavrimond"}, false},
        {{"--style", "fusion"}, false},
        {{"p.tavrimond", "--stylesheet", "look.qss"}, false},
        {{"--reverse"}, false},
        // What Qt leaves on the line is refused: "--platform=...", a Qt option without its value,
        // a word Qt does not know.
        {{"--platform=offscreen"}, true},
        {{"p.tavrimond", "--style"}, true},
        {{"--style", "fusion", "--no-such-option"}, true},
        {{"--platformx", "offscreen"}, true},
        {{"-odd"}, true},
        // After "--" everything of ours is a project path.
        {{"--", "-odd-name.tavrimond"}, false},
        {{"--", "--version"}, false},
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
