// The bandings overlay's tool button: its icon follows the lens orientation, and it judges the
// print it carries so the overlay knows whether to draw.
#include "tavrimond/gui/tools/BandingsToggleAction.h"

#include "tests/tavrimond/gui/tools/ToolTestSupport.h"

#include <QIcon>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::tooltest;

namespace {

TEST(BandingsToggleActionTest, FollowsOrientationAndValidatesItsPrint) {
    // The program's icons, as the start-up's theme sets them.
    const QString previousTheme = QIcon::themeName();
    QIcon::setThemeName("light-style");
    const auto restoreTheme = qScopeGuard([&] { QIcon::setThemeName(previousTheme); });
    BandingsToggleAction action;
    EXPECT_TRUE(action.isCheckable());
    EXPECT_FALSE(action.isChecked());
    EXPECT_EQ(action.toolTip(), "Show expected bandings");
    EXPECT_EQ(action.icon().name(), "bandings-vertical");

    std::shared_ptr<ProjectData> first = makeProject();
    QSignalSpy changed(&action, &BandingsToggleAction::dataChanged);
    action.setModel(first->print());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(action.model(), first->print());
    EXPECT_TRUE(action.isValid());

    first->print()->setLensOrientation(LensOrientationData::HORIZONTAL);
    EXPECT_EQ(action.icon().name(), "bandings-horizontal");
    EXPECT_EQ(changed.count(), 2);

    // An edit is judged when the panel announces the print's dataChanged.
    first->print()->setOpticalPitch("0");
    EXPECT_TRUE(action.isValid());
    emit first->print()->dataChanged();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(action.isValid());
    EXPECT_EQ(action.getErrors().errors.size(), 1);

    // A new print: the old one no longer reaches the action.
    std::shared_ptr<ProjectData> second = makeProject();
    action.setModel(second->print());
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(action.isValid());
    EXPECT_EQ(action.icon().name(), "bandings-vertical");
    first->print()->setLensOrientation(LensOrientationData::VERTICAL);
    emit first->print()->dataChanged();
    EXPECT_EQ(changed.count(), 4);
    second->print()->setLensOrientation(LensOrientationData::HORIZONTAL);
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(action.icon().name(), "bandings-horizontal");
}

} // namespace
