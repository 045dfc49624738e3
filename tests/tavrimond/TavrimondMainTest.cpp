// Start-up dispatcher: which argument lists select the headless interlace command.
#include "tavrimond/TavrimondMain.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace tavrimond;

namespace {

// Calls a search of the dispatcher on the arguments as main() receives them.
int search(int (*find)(int, char**), std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return find(static_cast<int>(arguments.size()), argv.data());
}

int findPair(std::vector<std::string> arguments) {
    return search(&TavrimondMain::findInterlacePair, std::move(arguments));
}

TEST(TavrimondMain, FindsTheInterlacePair) {
    struct Case {
        std::vector<std::string> arguments;
        int expected;
    };
    const Case cases[] = {
        {{"tavrimond"}, -1},
        {{"tavrimond", "--cmd", "interlace"}, 1},
        {{"tavrimond", "-i", "dir", "--op", "60", "--cmd", "interlace"}, 5},
        {{"tavrimond", "--cmd", "INTERLACE"}, 1},
        {{"tavrimond", "--cmd", "InterLace"}, 1},
        {{"tavrimond", "--CMD", "interlace"}, -1},
        {{"tavrimond", "--cmd=interlace"}, -1},
        {{"tavrimond", "interlace", "--cmd"}, -1},
        {{"tavrimond", "--cmd", "render", "--cmd", "interlace"}, 3},
        {{"--cmd", "interlace"}, 0},
        {{"tavrimond", "--cmd", "interlaced"}, -1},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.arguments)
            line += a + " ";
        EXPECT_EQ(findPair(c.arguments), c.expected) << line;
    }
}

TEST(TavrimondMain, FindsAnyCommandOptionAndNamesTheKnownCommandsWhenRefusing) {
    struct Case {
        std::vector<std::string> arguments;
        int expected;
    };
    const Case cases[] = {
        {{"tavrimond"}, -1},
        {{"tavrimond", "project.tavrimond"}, -1},
        {{"tavrimond", "--cmd", "foo"}, 1},
        {{"tavrimond", "p.tavrimond", "--cmd"}, 2},
        {{"tavrimond", "--CMD", "foo"}, -1},
        {{"tavrimond", "--cmd=foo"}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(&TavrimondMain::findCommandOption, c.arguments), c.expected) << c.arguments.back();
    EXPECT_EQ(TavrimondMain::unknownCommandMessage("foo"),
              "Unknown command \"foo\" after --cmd. Known commands: interlace (\"--cmd interlace --help\" lists "
              "its options).");
    EXPECT_EQ(TavrimondMain::unknownCommandMessage(QString()),
              "No command after --cmd. Known commands: interlace (\"--cmd interlace --help\" lists its options).");
}

TEST(TavrimondMain, SkipsNullEntries) {
    std::string cmd = "--cmd", word = "interlace";
    char* argv[] = {nullptr, cmd.data(), nullptr, cmd.data(), word.data(), nullptr};
    EXPECT_EQ(TavrimondMain::findInterlacePair(5, argv), 3);
}

} // namespace
