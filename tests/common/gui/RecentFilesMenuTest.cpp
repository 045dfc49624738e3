// Recent-files menu: the stored list (limit, move to front, Clear) and what the entries
// show and emit.
#include "QtPrinters.h"

#include "common/SessionSettings.h"
#include "common/gui/RecentFilesMenu.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Settings key that every helper and every menu in these tests reads and writes, so all of them
// share one stored path list.
const QString KEY = "recentFiles";

class RecentFilesMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own temporary directory and so its own settings file, which means no
        // test sees a list left by another; ASSERT stops the test if the directory could not be
        // made.
        ASSERT_TRUE(root.isValid());
        settingsFile = root.filePath("settings.ini");
    }

    // Opens a fresh SessionSettings on the file for this write, so the list is in place before a
    // menu is built and reads it.
    void store(const QStringList& list) {
        SessionSettings settings(settingsFile);
        settings.setValue(KEY, list);
    }

    QVariant stored() const {
        // Reads through a new SessionSettings instance, so the result is what a menu wrote to the
        // file and not a copy the menu holds.
        SessionSettings settings(settingsFile);
        return settings.value(KEY);
    }

    // The entries, in menu order, that the user can see.
    static QList<QAction*> entries(const RecentFilesMenu& menu) {
        // The menu's actions are the entry slots, then a separator, then Clear. Stopping at the
        // separator keeps Clear out, and unused slots are skipped because they are hidden.
        QList<QAction*> visible;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                break;
            if (action->isVisible())
                visible << action;
        }
        return visible;
    }

    static QStringList texts(const RecentFilesMenu& menu) {
        QStringList result;
        for (QAction* action : entries(menu))
            result << action->text();
        return result;
    }

    static QAction* clearAction(const RecentFilesMenu& menu) {
        // Clear is the last action, after the separator.
        return menu.actions().last();
    }

    QTemporaryDir root;
    QString settingsFile;
};

} // namespace

TEST_F(RecentFilesMenuTest, EmptyListGreysOutTheWholeMenu) {
    // With nothing stored, the five slots still exist but are all hidden, so there are 5 + 2
    // actions (the slots, the separator and Clear) and the separator sits at index 5, right after
    // the slots.
    RecentFilesMenu menu(5, settingsFile, KEY, nullptr);
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_TRUE(entries(menu).isEmpty());
    ASSERT_EQ(menu.actions().size(), 5 + 2);
    EXPECT_TRUE(menu.actions()[5]->isSeparator());
    EXPECT_EQ(clearAction(menu)->text(), "Clear");
    EXPECT_TRUE(menu.title().isEmpty());
}

TEST_F(RecentFilesMenuTest, ShowsAtMostTheMaximumAndTrimsOnTheNextAdjust) {
    QStringList seven;
    for (int i = 1; i <= 7; ++i)
        seven << QString("/projects/p%1.tavrimond").arg(i);
    // Seven stored paths against a maximum of five: only p1 to p5 are shown.
    store(seven);
    RecentFilesMenu menu(5, settingsFile, KEY, nullptr);
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(texts(menu), (QStringList{"p1.tavrimond", "p2.tavrimond", "p3.tavrimond", "p4.tavrimond",
                                        "p5.tavrimond"}));

    // Adjusting puts the new path first and trims the stored list to five, so p5 to p7 drop out:
    // new, p1, p2, p3, p4.
    menu.adjustForCurrentFile("/projects/new.tavrimond");
    EXPECT_EQ(stored().toStringList(),
              (QStringList{"/projects/new.tavrimond", "/projects/p1.tavrimond", "/projects/p2.tavrimond",
                           "/projects/p3.tavrimond", "/projects/p4.tavrimond"}));
    EXPECT_EQ(texts(menu).first(), "new.tavrimond");
}

TEST_F(RecentFilesMenuTest, AdjustMovesAKnownPathToTheFrontWithoutACopy) {
    store({"/a/one.tavrimond", "/a/two.tavrimond", "/a/three.tavrimond"});
    RecentFilesMenu menu(5, settingsFile, KEY, nullptr);
    // three moves from the last place to the front, and the list keeps three entries with no
    // duplicate.
    menu.adjustForCurrentFile("/a/three.tavrimond");
    EXPECT_EQ(stored().toStringList(), (QStringList{"/a/three.tavrimond", "/a/one.tavrimond", "/a/two.tavrimond"}));
    // Paths are compared exactly: another letter case or a "./" part is another entry.
    menu.adjustForCurrentFile("/a/ONE.tavrimond");
    menu.adjustForCurrentFile("/a/./two.tavrimond");
    // Both other spellings are put in front as entries of their own, giving five paths, still
    // within the maximum.
    EXPECT_EQ(stored().toStringList(), (QStringList{"/a/./two.tavrimond", "/a/ONE.tavrimond", "/a/three.tavrimond",
                                                    "/a/one.tavrimond", "/a/two.tavrimond"}));
}

TEST_F(RecentFilesMenuTest, EntriesShowTheFileNameAndEmitTheFullPath) {
    // Two entries share the file name scene.tavrimond and differ only in the path each one emits.
    store({"/left/scene.tavrimond", "/right/scene.tavrimond", "/gone/deleted.tavrimond", "/x/a&b.tavrimond"});
    RecentFilesMenu menu(5, settingsFile, KEY, nullptr);
    QSignalSpy selected(&menu, &RecentFilesMenu::recentFileSelected);
    const QList<QAction*> shown = entries(menu);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0]->text(), "scene.tavrimond");
    EXPECT_EQ(shown[1]->text(), "scene.tavrimond");
    EXPECT_EQ(shown[3]->text(), "a&&b.tavrimond"); // shows as "a&b", not as a shortcut marker
    // Triggering each visible entry emits recentFileSelected once, in menu order, with the stored
    // full path as its first argument.
    for (QAction* action : shown)
        action->trigger();
    ASSERT_EQ(selected.count(), 4);
    EXPECT_EQ(selected[0][0].toString(), "/left/scene.tavrimond");
    EXPECT_EQ(selected[1][0].toString(), "/right/scene.tavrimond");
    EXPECT_EQ(selected[2][0].toString(), "/gone/deleted.tavrimond"); // no existence check
    EXPECT_EQ(selected[3][0].toString(), "/x/a&b.tavrimond");
}

TEST_F(RecentFilesMenuTest, ClearStoresAnEmptyListAndAdjustEnablesAgain) {
    store({"/a/one.tavrimond", "/a/two.tavrimond"});
    RecentFilesMenu menu(5, settingsFile, KEY, nullptr);
    const int actionCount = int(menu.actions().size());
    // Clear writes an empty list instead of removing the key, so stored() is a valid variant that
    // holds no paths.
    clearAction(menu)->trigger();
    EXPECT_TRUE(stored().isValid());
    EXPECT_TRUE(stored().toStringList().isEmpty());
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_TRUE(entries(menu).isEmpty());
    EXPECT_EQ(menu.actions().size(), actionCount); // the menu's own actions stay

    // An adjust after Clear starts a new list from the single path and enables the menu again.
    menu.adjustForCurrentFile("/a/three.tavrimond");
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(texts(menu), QStringList{"three.tavrimond"});
    EXPECT_EQ(stored().toStringList(), QStringList{"/a/three.tavrimond"});
}

TEST_F(RecentFilesMenuTest, ChangesMadeElsewhereShowAtTheNextOperation) {
    // Two menus on the same file and key. The second reads the stored list only when it runs an
    // operation itself, so the first menu's change does not enable it until then.
    RecentFilesMenu first(3, settingsFile, KEY, nullptr);
    RecentFilesMenu second(3, settingsFile, KEY, nullptr);
    first.adjustForCurrentFile("/a/one.tavrimond");
    EXPECT_FALSE(second.isEnabled());
    // second's own adjust reloads the list, finds one.tavrimond written by first, and puts two in
    // front of it.
    second.adjustForCurrentFile("/a/two.tavrimond");
    EXPECT_EQ(texts(second), (QStringList{"two.tavrimond", "one.tavrimond"}));
}

TEST_F(RecentFilesMenuTest, ZeroMaximumKeepsNothing) {
    // A maximum of zero trims every list to nothing, so even the path just added is dropped and
    // the menu stays disabled.
    RecentFilesMenu menu(0, settingsFile, KEY, nullptr);
    menu.adjustForCurrentFile("/a/one.tavrimond");
    EXPECT_TRUE(stored().toStringList().isEmpty());
    EXPECT_FALSE(menu.isEnabled());
}
