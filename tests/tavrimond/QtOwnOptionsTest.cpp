// Qt's own options set aside before the application object exists: what remains is what Qt 6.4
// leaves on the line on the X11 platform.
#include "tavrimond/QtOwnOptions.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

TEST(QtOwnOptions, LeavesWhatQtLeaves) {
    struct Case {
        QStringList arguments; // after the program's name
        QStringList remaining;
    };
    const Case cases[] = {
        {{"--style", "fusion", "--version"}, {"--version"}},
        {{"-style", "fusion", "--version"}, {"--version"}},
        {{"--style=fusion", "--version"}, {"--version"}},
        {{"-style=fusion", "-v"}, {"-v"}},
        {{"p.tavrimond", "--stylesheet=look.qss"}, {"p.tavrimond"}},
        {{"--reverse", "--testability", "--widgetcount", "-qdebug", "--qdevel", "p.tavrimond"},
         {"p.tavrimond"}},
        {{"--plugin", "p", "--session", "s", "--qwindowgeometry", "1x1", "--qwindowtitle", "t",
          "--qwindowicon", "i", "x"},
         {"x"}},
        {{"--platform", "offscreen", "--platformtheme", "t", "--platformpluginpath", "p", "x"}, {"x"}},
        {{"--geometry", "1x1", "--title", "t", "--icon", "i", "x"}, {"x"}},
        {{"--display", ":5", "--name", "n", "--nograb", "--dograb", "--visual", "33", "x"}, {"x"}},
        {{"--qmljsdebugger=port:1", "--qmljsdebugger", "port:2", "x"}, {"x"}},
        // A value is whatever follows, even what looks like an option.
        {{"--title", "--version"}, {}},
        // Some are left when nothing follows, some are taken alone.
        {{"x", "--style"}, {"x", "--style"}},
        {{"x", "--display"}, {"x", "--display"}},
        {{"x", "--platform"}, {"x"}},
        // Qt reads its own even after "--".
        {{"--", "--style", "fusion", "-odd.tavrimond"}, {"--", "-odd.tavrimond"}},
        // Not Qt's: "=" where Qt reads none, a longer word, other case, ours.
        {{"--platform=offscreen", "--session=s", "-reverse=1"},
         {"--platform=offscreen", "--session=s", "-reverse=1"}},
        {{"--platformx", "offscreen", "--Style", "fusion"},
         {"--platformx", "offscreen", "--Style", "fusion"}},
        {{"--display-log", "--locale", "de_DE", "-h"}, {"--display-log", "--locale", "de_DE", "-h"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtOwnOptions::removedFrom(QStringList{"tavrimond"} + c.arguments),
                  QStringList{"tavrimond"} + c.remaining)
            << c.arguments.join(' ').toStdString();
    }
    // The program's name is never an option.
    EXPECT_EQ(QtOwnOptions::removedFrom({"-reverse"}), QStringList({"-reverse"}));
}

} // namespace
