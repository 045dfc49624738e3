// Start-up dispatcher: which argument lists select the headless interlace command.
#include "tavrimond/TavrimondMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavrimond;

namespace {

int findPair(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return TavrimondMain::findInterlacePair(static_cast<int>(arguments.size()), argv.data());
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

TEST(TavrimondMain, SkipsNullEntries) {
    std::string cmd = "--cmd", word = "interlace";
    char* argv[] = {nullptr, cmd.data(), nullptr, cmd.data(), word.data(), nullptr};
    EXPECT_EQ(TavrimondMain::findInterlacePair(5, argv), 3);
}

} // namespace
