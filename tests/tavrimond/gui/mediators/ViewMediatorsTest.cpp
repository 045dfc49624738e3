// The depth and refocus view mediators: preview switching for the current file, generations
// started and cancelled, the status overlay's texts, the focus tool's availability and the
// one-choice rule of the tool toggles.
#include "tavrimond/gui/mediators/BokehViewMediator.h"
#include "tavrimond/gui/mediators/DepthViewMediator.h"
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"
#include "tavrimond/gui/mediators/ToolActionMediator.h"

#include "tavrimond/actions/BokehToggleAction.h"
#include "tavrimond/actions/DepthToggleAction.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"
#include "tavrimond/gui/previews/DefaultImageFilter.h"
#include "tavrimond/gui/previews/ImageContainer.h"
#include "tavrimond/gui/tools/BokehPlugin.h"
#include "tavrimond/gui/tools/StatusMessagePlugin.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Records the last blob the thumbnail mediator hands over, and reset empties it, so an empty
// `shown` means the preview was cleared.
class RecordingContainer : public ImageContainer {
public:
    void setImageBlob(const QByteArray& blob) override { shown = blob; }
    void reset() override { shown.clear(); }
    QByteArray shown;
};

// Every file made here has its source image and thumbnail ready. `depthReady` adds a depth map, a
// depth thumbnail and the generated flag. `refocused` adds a refocused image marked as generated.
// The tests use (true, false) for "depth map stored, nothing to make" and (false, false) for "a
// toggle must start a generation".
std::shared_ptr<FileData> makeFile(bool depthReady, bool refocused) {
    auto file = std::make_shared<FileData>();
    file->setImage("source");
    file->setThumbnailGenerated(true);
    if (depthReady) {
        file->setDepthImage("depth");
        file->setDepthThumbnail("depth-thumb");
        file->setDepthThumbnailGenerated(true);
    }
    if (refocused) {
        file->setBokehImage("refocused");
        file->setBokehImageGenerated(true);
    }
    return file;
}

// The value is narrowed to unsigned char, so callers keep to 0..255; the tests pass percentages
// from 0 to 100.
Status status(const QString& message, int value, Status::State state) {
    Status s;
    s.setMessage(message);
    s.setValue(static_cast<unsigned char>(value));
    s.setState(state);
    return s;
}

// Members are built in declaration order, not in the order of the initializer list. The three
// mediators come last, so everything they take pointers to already exists, and thumbMediator is
// built before the two mediators that listen to it.
class ViewMediatorsTest : public ::testing::Test {
protected:
    ViewMediatorsTest()
        : thumbMediator(&listModel, &listView, &container), depthMediator(&depthToggle, &thumbMediator, &overlay),
          bokehMediator(&focusTool, &bokehToggle, &thumbMediator, &overlay, &focusTool, &filter) {
        // A QAction that is not checkable ignores setChecked, so without these lines the tests'
        // setChecked(true) would never reach the mediators.
        depthToggle.setCheckable(true);
        bokehToggle.setCheckable(true);
        // The refocus mediator reads its blur amount and focus point from this project's bokeh
        // data, as FocusParametersFromTheProject checks.
        bokehMediator.setModel(project);
    }
    // Cancels any generation a test left running while the toggles and mediators still exist.
    ~ViewMediatorsTest() override {
        depthToggle.cancelGeneration();
        bokehToggle.cancelGeneration();
    }

    // Stands in for a click in the thumbnail list by emitting the list mediator's signal directly;
    // the depth and refocus mediators react to it as they would to the user.
    void select(const std::shared_ptr<FileData>& file) { emit thumbMediator.currentFileChanged(file); }

    std::shared_ptr<ProjectData> project = std::make_shared<ProjectData>();
    ImageListViewModel listModel{1};
    ThumbListView listView;
    RecordingContainer container;
    StatusMessagePlugin overlay;
    BokehPlugin focusTool;
    DefaultImageFilter filter;
    DepthToggleAction depthToggle;
    BokehToggleAction bokehToggle;
    ThumbListViewMediator thumbMediator;
    DepthViewMediator depthMediator;
    BokehViewMediator bokehMediator;
};

// With a depth map already stored, turning the toggle on switches the preview to the depth mode at
// once, starts nothing and leaves the overlay off.
TEST_F(ViewMediatorsTest, DepthToggleShowsAStoredDepthMapAtOnce) {
    QSignalSpy started(&depthToggle, &DepthToggleAction::generationStarted);
    select(makeFile(true, false));
    depthToggle.setChecked(true);
    EXPECT_EQ(thumbMediator.getPreviewMode(), DEPTH_IMAGE);
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(overlay.isEnabled());
}

// Without a depth map the preview stays on the source image while one generation runs, and the
// overlay is shown for its progress.
TEST_F(ViewMediatorsTest, DepthToggleStartsAGenerationOnTheSourceImageAndAnotherFileCancelsIt) {
    QSignalSpy started(&depthToggle, &DepthToggleAction::generationStarted);
    QSignalSpy cancelled(&depthToggle, &DepthToggleAction::generationCancelled);
    auto file = makeFile(false, false);
    select(file);
    depthToggle.setChecked(true);
    EXPECT_EQ(thumbMediator.getPreviewMode(), NORMAL_IMAGE);
    ASSERT_EQ(started.count(), 1);
    EXPECT_TRUE(overlay.isEnabled());

    // The depth overlay shows every status message as it is.
    emit depthToggle.statusUpdate(status("Estimating depth", 45, Status::RUNNING));
    EXPECT_EQ(overlay.getMessage(), "Estimating depth");

    // The same file again leaves the generation running.
    select(file);
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_TRUE(overlay.isEnabled());

    // Another file cancels it; with a stored depth map the depth map shows.
    select(makeFile(true, false));
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(overlay.isEnabled());
    EXPECT_EQ(thumbMediator.getPreviewMode(), DEPTH_IMAGE);
}

// The generation is started through process() rather than by checking the toggle, and the toggle
// is then off; a change of file still cancels it.
TEST_F(ViewMediatorsTest, AnotherFileCancelsEvenWhileTheToggleIsOff) {
    QSignalSpy cancelled(&depthToggle, &DepthToggleAction::generationCancelled);
    auto file = makeFile(false, false);
    select(file);
    depthToggle.process(file);
    depthToggle.setChecked(false);
    select(makeFile(false, false));
    EXPECT_EQ(cancelled.count(), 1);
}

// A completion always hides the overlay, but it switches to the depth mode only for the current
// file. The first completed file has the same data as `current` yet is a different object, and it
// leaves the mode alone.
TEST_F(ViewMediatorsTest, CompletionSwitchesOnlyForTheCurrentFile) {
    auto current = makeFile(true, false);
    select(current);
    depthToggle.setChecked(true);
    // The mode is forced back to normal and the overlay on, so that each completion's effect can
    // be seen.
    thumbMediator.setPreviewMode(NORMAL_IMAGE);
    overlay.setEnabled(true);

    emit depthToggle.generationCompleted(makeFile(true, false));
    EXPECT_FALSE(overlay.isEnabled());
    EXPECT_EQ(thumbMediator.getPreviewMode(), NORMAL_IMAGE);

    overlay.setEnabled(true);
    emit depthToggle.generationCompleted(current);
    EXPECT_FALSE(overlay.isEnabled());
    EXPECT_EQ(thumbMediator.getPreviewMode(), DEPTH_IMAGE);
}

// A failure keeps the overlay on with a prefixed reason. It goes away when another file is
// selected or when the toggle is turned on and off. The refocus side uses its own prefix on the
// same overlay.
TEST_F(ViewMediatorsTest, FailureStaysOnTheOverlayUntilTheUserMovesOn) {
    select(makeFile(false, false));
    emit depthToggle.generationStarted();
    emit depthToggle.generationFailed("no model");
    EXPECT_TRUE(overlay.isEnabled());
    EXPECT_EQ(overlay.getMessage(), "Depth map generation failed: no model");
    select(makeFile(false, false));
    EXPECT_FALSE(overlay.isEnabled());

    emit bokehToggle.generationStarted();
    emit bokehToggle.generationFailed("no depth");
    EXPECT_EQ(overlay.getMessage(), "Focus processing failed: no depth");
    bokehToggle.setChecked(true);
    bokehToggle.setChecked(false);
    EXPECT_FALSE(overlay.isEnabled());
}

// For refocusing, a percentage is added only when the value lies strictly between 0 and 100. For
// example, 37 gives "Blurring 37%", while 0 and 100 give the bare message. The NONE state is
// treated like RUNNING. The completed, interrupted and failed states leave the overlay text as it
// was.
TEST_F(ViewMediatorsTest, RefocusProgressTexts) {
    struct Case {
        int value;
        Status::State state;
        QString text;
    };
    const Case cases[] = {
        {0, Status::RUNNING, "Blurring"},
        {37, Status::RUNNING, "Blurring 37%"},
        {45, Status::NONE, "Blurring 45%"},
        {100, Status::RUNNING, "Blurring"},
    };
    for (const Case& c : cases) {
        // The text is seeded first, so a status the overlay ignores is told apart from one that
        // sets the same text.
        overlay.setMessage("before");
        emit bokehToggle.statusUpdate(status("Blurring", c.value, c.state));
        EXPECT_EQ(overlay.getMessage(), c.text) << c.value;
    }
    for (Status::State state : {Status::COMPLETED, Status::INTERRUPTED, Status::FAILED}) {
        overlay.setMessage("before");
        emit bokehToggle.statusUpdate(status("Blurring", 50, state));
        EXPECT_EQ(overlay.getMessage(), "before") << int(state);
    }
}

// The refocus toggle also shows or hides the focus tool's actions. It enables the tool only while
// "Controls" is on, and it sets the filter's single-cell mode with the tool.
TEST_F(ViewMediatorsTest, RefocusToggleCouplesTheFocusToolAndSingleCellMode) {
    // No current file: the refocused mode (an empty preview), no generation.
    QSignalSpy started(&bokehToggle, &BokehToggleAction::generationStarted);
    bokehToggle.setChecked(true);
    EXPECT_EQ(thumbMediator.getPreviewMode(), REFOCUSED_IMAGE);
    for (QAction* action : focusTool.getActions())
        EXPECT_TRUE(action->isVisible());
    // "Controls" off: the tool stays disabled until the user turns it on.
    EXPECT_FALSE(focusTool.isEnabled());
    focusTool.getControlsAction()->setChecked(true);
    EXPECT_TRUE(focusTool.isEnabled());
    EXPECT_TRUE(filter.isSingleCellMode());

    bokehToggle.setChecked(false);
    EXPECT_FALSE(focusTool.isEnabled());
    EXPECT_FALSE(filter.isSingleCellMode());
    for (QAction* action : focusTool.getActions())
        EXPECT_FALSE(action->isVisible());

    // Back on with "Controls" still on: the tool comes back with it.
    bokehToggle.setChecked(true);
    EXPECT_TRUE(focusTool.isEnabled());
    EXPECT_TRUE(filter.isSingleCellMode());

    // A refocused file shows at once; with blur 0 an unrefocused one shows its source and
    // nothing is generated.
    select(makeFile(false, true));
    EXPECT_EQ(thumbMediator.getPreviewMode(), REFOCUSED_IMAGE);
    select(makeFile(false, false));
    EXPECT_EQ(thumbMediator.getPreviewMode(), NORMAL_IMAGE);
    EXPECT_EQ(started.count(), 0);
}

// Numbers are parsed from the project's strings. An unparsable blur gives 0. An unparsable
// coordinate puts the whole point at (0.5, 0.5), so in the third case the valid x of 0.1 is
// dropped too and only the blur of 0.5 is kept.
TEST_F(ViewMediatorsTest, FocusParametersFromTheProject) {
    struct Case {
        QString blur;
        QString x;
        QString y;
        QPointF point;
        float value;
    };
    const Case cases[] = {
        {"0.25", "0.1", "0.9", QPointF(0.1f, 0.9f), 0.25f},
        {"abc", "0.1", "0.9", QPointF(0.1f, 0.9f), 0},
        {"0.5", "0.1", "y", QPointF(0.5, 0.5), 0.5f},
    };
    for (const Case& c : cases) {
        project->bokeh()->setBlurAmount(c.blur);
        project->bokeh()->setFocusPoint(Position2DData(c.x, c.y));
        QPointF point;
        // Seeded with -1, so a blur the call never wrote would fail the check.
        float blur = -1;
        bokehMediator.getFocusParametersFromModel(point, blur);
        EXPECT_EQ(point, c.point) << c.blur.toStdString();
        EXPECT_FLOAT_EQ(blur, c.value) << c.blur.toStdString();
    }
}

// Handing the mediators a new project drops their current file, so a toggle turned on afterwards
// has nothing to process.
TEST_F(ViewMediatorsTest, ANewProjectForgetsTheCurrentFile) {
    select(makeFile(false, false));
    ASSERT_TRUE(depthMediator.getCurrentFile());
    ASSERT_TRUE(bokehMediator.getCurrentFile());
    auto next = std::make_shared<ProjectData>();
    depthMediator.setModel(next);
    bokehMediator.setModel(next);
    EXPECT_FALSE(depthMediator.getCurrentFile());
    EXPECT_FALSE(bokehMediator.getCurrentFile());
    // Turning a toggle on now processes nothing.
    QSignalSpy started(&depthToggle, &DepthToggleAction::generationStarted);
    depthToggle.setChecked(true);
    EXPECT_EQ(started.count(), 0);
}

// The window binds the new sequence to the thumbnail list first and hands the project to the
// mediators after: the list's current image (the new project's first) is then the one a toggle
// works on, without the user having to click another thumbnail first.
TEST_F(ViewMediatorsTest, ANewProjectFollowsTheListsCurrentImage) {
    // If the list's first image has a depth map, the depth mode shows it with no generation; if it
    // has none, the mode stays normal and one generation starts.
    struct Case {
        bool depthReady;
        PreviewImageMode expectedMode;
        int expectedStarts;
    };
    const Case cases[] = {{true, DEPTH_IMAGE, 0}, {false, NORMAL_IMAGE, 1}};
    for (const Case& c : cases) {
        // Makes both mediators hold a stale file, so the test shows that setModel replaces it with
        // the list's current image rather than keeping it.
        select(makeFile(false, false)); // a file of the project before
        auto files = std::make_shared<FilesData>();
        files->append(makeFile(c.depthReady, false));
        listModel.setModel(files, {});
        // Binding the view makes the first row current; the ASSERT checks that the list mediator
        // has picked it up before the project is handed over.
        listView.setModel(&listModel);
        ASSERT_EQ(thumbMediator.getCurrentFile(), files->item(0));
        auto next = std::make_shared<ProjectData>();
        depthMediator.setModel(next);
        bokehMediator.setModel(next);
        EXPECT_EQ(depthMediator.getCurrentFile(), files->item(0)) << c.depthReady;
        EXPECT_EQ(bokehMediator.getCurrentFile(), files->item(0)) << c.depthReady;

        QSignalSpy started(&depthToggle, &DepthToggleAction::generationStarted);
        depthToggle.setChecked(true);
        EXPECT_EQ(thumbMediator.getPreviewMode(), c.expectedMode) << c.depthReady;
        EXPECT_EQ(started.count(), c.expectedStarts) << c.depthReady;
        // Each round ends with the toggle off and no generation running, so the next round's start
        // count begins from a clean state.
        depthToggle.setChecked(false);
        depthToggle.cancelGeneration();
    }
}

// ToolActionMediator keeps at most one of the four toggles checked. Turning off the only checked
// one checks the first (`original`) again. Triggering `original` while it alone is checked leaves
// it on.
TEST(ToolActionMediatorTest, AtMostOneToggleOnAndTheFirstComesBack) {
    QAction original, bandings, depth, refocus;
    for (QAction* action : {&original, &bandings, &depth, &refocus})
        action->setCheckable(true);
    ToolActionMediator mediator(&original, &bandings, &depth, &refocus);
    // The starting state is the first toggle checked and the others off.
    original.setChecked(true);

    // Encodes the check states as four digits in the order original, bandings, depth, refocus; for
    // example, "0010" means only depth is on.
    auto states = [&] {
        return QString("%1%2%3%4")
            .arg(int(original.isChecked()))
            .arg(int(bandings.isChecked()))
            .arg(int(depth.isChecked()))
            .arg(int(refocus.isChecked()));
    };
    struct Step {
        QAction* action;
        QString after;
    };
    const Step steps[] = {
        {&depth, "0010"},    // on: the others go off
        {&refocus, "0001"},  // another on
        {&refocus, "1000"},  // the only one off: the first comes back
        {&original, "1000"}, // the first cannot be turned off alone
        {&bandings, "0100"},
    };
    for (const Step& step : steps) {
        step.action->trigger();
        EXPECT_EQ(states(), step.after);
    }
}

} // namespace
