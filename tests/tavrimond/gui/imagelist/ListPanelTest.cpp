// The list panel (switching lists, shared scrolling, the "Other..." menus) and the sequence
// counts in the status area.
#include "ImageListTestSupport.h"

#include "tavrimond/gui/imagelist/AnaglyphListView.h"
#include "tavrimond/gui/imagelist/CompositeImageListViewWidget.h"
#include "tavrimond/gui/imagelist/SequenceInfoWidget.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"

#include <QIcon>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// Builds the twenty-item list "ABCDEFGHIJKLMNOPQRST" over one model shared by a thumbnail view and
// an anaglyph view, wraps both in the composite panel and shows it 600 pixels wide, so the items
// run past the visible width and the scroll bars get a range.
struct Panel {
    explicit Panel(const QList<QAction*>& menuActions = {}) : list("ABCDEFGHIJKLMNOPQRST") {
        QIcon::setThemeName("light-style");
        thumbs = new ThumbListView;
        anaglyph = new AnaglyphListView;
        thumbs->setModel(&list.model);
        anaglyph->setModel(&list.model);
        // The first QAction list becomes the leading entries of both "Other..." menus. The panel
        // also receives the two mode actions, which are members declared before `panel`, so they
        // are destroyed after it.
        panel = std::make_unique<CompositeImageListViewWidget>(thumbs, anaglyph, menuActions,
                                                               QList<QAction*>{&single, &anaglyphView});
        panel->resize(600, 140);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    ThumbnailedList list;
    QAction single{"Single"};
    QAction anaglyphView{"Anaglyph"};
    ThumbListView* thumbs;
    AnaglyphListView* anaglyph;
    std::unique_ptr<CompositeImageListViewWidget> panel;
};

// Separators become "--", so a whole menu layout can be compared as one string list.
QStringList textsOf(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QString("--") : action->text());
    return texts;
}

} // namespace

// The panel starts on the thumbnail list. Each change of preview mode swaps the shown panel and
// emits `previewModeChanged` once.
TEST(ListPanelTest, ShowsTheThumbnailListUntilTheAnaglyphModeIsChosen) {
    Panel p;
    EXPECT_EQ(p.panel->currentPanel(), p.panel->thumbnailPanel());
    EXPECT_TRUE(p.thumbs->isVisible());
    keepShot(*p.panel, "list-panel-thumbs");
    QSignalSpy modes(p.panel.get(), &CompositeImageListViewWidget::previewModeChanged);
    p.panel->setPreviewMode(SECOND_PREVIEW);
    EXPECT_EQ(p.panel->currentPanel(), p.panel->anaglyphPanelWidget());
    keepShot(*p.panel, "list-panel-anaglyph");
    // Asking again for the mode already shown must not emit, so the count stays at 1.
    p.panel->setPreviewMode(SECOND_PREVIEW);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<PreviewMode>(), SECOND_PREVIEW);
    p.panel->setPreviewMode(FIRST_PREVIEW);
    EXPECT_EQ(p.panel->currentPanel(), p.panel->thumbnailPanel());
    EXPECT_EQ(modes.count(), 2);
}

TEST(ListPanelTest, BothListsScrollTogether) {
    Panel p;
    // Waits (up to 10000 ms) until both bars have a range over 100, so that the values set below
    // are not clamped.
    ASSERT_TRUE_WITHIN(p.thumbs->horizontalScrollBar()->maximum() > 100, 10000);
    ASSERT_TRUE_WITHIN(p.anaglyph->horizontalScrollBar()->maximum() > 100, 10000);
    // Moving either bar moves the other at once, in both directions.
    p.thumbs->horizontalScrollBar()->setValue(100);
    EXPECT_EQ(p.anaglyph->horizontalScrollBar()->value(), 100);
    p.anaglyph->horizontalScrollBar()->setValue(40);
    EXPECT_EQ(p.thumbs->horizontalScrollBar()->value(), 40);
}

TEST(ListPanelTest, OtherMenusHoldTheSequenceActions) {
    {
        Panel p;
        const QStringList thumbMenu = textsOf(*p.panel->thumbMenu());
        EXPECT_EQ(thumbMenu, (QStringList{"Reverse sequence", "--", "Enable selected images", "Enable all images", "--",
                                          "Disable selected images", "Disable all images", "Disable odd images",
                                          "Disable even images", "--", "Delete selected images", "Delete all images"}));
        EXPECT_EQ(textsOf(*p.panel->anaglyphMenu()), QStringList{"Reverse sequence"});
    }
    // Declared before `p`, so these actions outlive the panel that lists them.
    QAction load("Load images..."), add("Add images...");
    Panel p({&load, &add});
    EXPECT_EQ(textsOf(*p.panel->thumbMenu()).mid(0, 4), (QStringList{"Load images...", "Add images...", "--", "Reverse sequence"}));
    EXPECT_EQ(textsOf(*p.panel->anaglyphMenu()), (QStringList{"Load images...", "Add images...", "--", "Reverse sequence"}));
    // The anaglyph menu's reverse is the anaglyph list's own action: both reverse the shared list.
    p.panel->anaglyphMenu()->actions().last()->trigger();
    // Reversing "A…T" puts T, S and R first.
    EXPECT_EQ(namesOf(*p.list.files).left(3), QString("TSR"));
}

// The label counts all images, the enabled ones ("used") and the selected count it was given, then
// appends the hovered file name. "EEDEEEEDEE" has D at rows 2 and 7, so 8 are used.
TEST(SequenceInfoWidgetTest, CountsImagesUsedAndSelectedAndNamesTheHoveredFile) {
    auto files = makeFiles("ABCDEFGHIJ", "EEDEEEEDEE");
    SequenceInfoWidget info;
    EXPECT_EQ(info.alignment(), Qt::AlignCenter);
    info.setModel(files);
    info.setSelectedCount(3);
    info.setFileName("a.png");
    EXPECT_EQ(info.text(), QString("Images 10 / used 8 / selected 3 / a.png"));
    // An empty name drops the trailing " / name" part altogether.
    info.setFileName("");
    EXPECT_EQ(info.text(), QString("Images 10 / used 8 / selected 3"));

    files->item(0)->setEnabled(false);
    EXPECT_EQ(info.text(), QString("Images 10 / used 7 / selected 3"));
    // Row 9 is enabled, so removing it gives 9 images with 6 used. The appended default FileData
    // counts as used, which brings the totals back to 10 and 7.
    files->remove(9);
    EXPECT_EQ(info.text(), QString("Images 9 / used 6 / selected 3"));
    files->append(std::make_shared<FileData>());
    EXPECT_EQ(info.text(), QString("Images 10 / used 7 / selected 3"));

    // A new project's list replaces the old one; the old one no longer refreshes the label.
    auto next = makeFiles("XY");
    info.setModel(next);
    EXPECT_EQ(info.text(), QString("Images 2 / used 2 / selected 3"));
    files->item(1)->setEnabled(false);
    files->append(std::make_shared<FileData>());
    EXPECT_EQ(info.text(), QString("Images 2 / used 2 / selected 3"));
    // Only the new list's changes update the text.
    next->item(0)->setEnabled(false);
    EXPECT_EQ(info.text(), QString("Images 2 / used 1 / selected 3"));
}
