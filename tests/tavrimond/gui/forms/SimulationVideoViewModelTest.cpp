// Rotation sweeps of the simulation video form, the checks of its input, and the names of the
// files a video is written to.
#include "tavrimond/gui/forms/SimulationVideoPath.h"
#include "tavrimond/gui/forms/SimulationVideoViewModel.h"
#include "tavrimond/gui/forms/SimulationVideoViewModelValidator.h"

#include "data/FileData.h"
#include "data/FilesData.h"
#include "data/ImageData.h"
#include "data/PrintData.h"
#include "data/ProjectData.h"
#include "data/SimulationData.h"
#include "data/SimulationVideoData.h"
#include "tests/tavrimond/gui/forms/FormsTestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavrimond;

namespace {

// Radians per degree: expected angles are written in degrees and multiplied by this, because
// VideoParams reports its angles in radians.
constexpr double DEGREE = std::numbers::pi / 180.0;
// Absolute tolerance in radians for every angle comparison, small enough that a half-degree step
// (about 0.0087 rad) could never pass by mistake.
constexpr double ANGLE_TOLERANCE = 1e-9;

// Defaults give 45° of view seen from 30, ten views, no side images, two frames per degree, single
// images and vertical lenses; cases override fields with designated initializers, which must
// follow this declaration order.
struct ProjectSetup {
    QString angleOfView = "45";
    QString distance = "30";
    int images = 10;
    int sideImages = 0;
    // Written into the settings, not into the project; the "unreadable setting" case shows that 0
    // gives the same sweep as 2.
    unsigned framesPerDegree = 2;
    ImageRenderingType type = ImageRenderingType::SINGLE_IMAGE;
    bool noFlipping = false;
    bool horizontalLenses = false;
};

class SimulationVideoViewModelTest : public ::testing::Test {
protected:
    // The frames-per-degree setting is written before the project is built, so any view model made
    // from the returned project sees the value for this case.
    std::shared_ptr<ProjectData> makeProject(const ProjectSetup& setup) {
        settings->setValue(SessionProperties::Options::FRAMES_PER_DEGREE, setup.framesPerDegree);
        auto project = std::make_shared<ProjectData>();
        project->simulation()->setAngleOfView(setup.angleOfView);
        project->simulation()->setInterlacingDistance(setup.distance);
        const auto image = project->print()->image();
        image->setSideImagesToBlend(setup.sideImages);
        // Each view is a default FileData; the cases change only how many there are.
        for (int i = 0; i < setup.images; ++i)
            image->files()->append(std::make_shared<FileData>());
        const auto video = project->simulation()->simulationVideo();
        video->setRenderingType(setup.type);
        video->setNoFlippingEnabled(setup.noFlipping);
        project->print()->setLensOrientation(setup.horizontalLenses ? LensOrientationData::HORIZONTAL
                                                                    : LensOrientationData::VERTICAL);
        return project;
    }

    // Settings reached through operator->; each test's fixture holds its own instance.
    formtest::ScopedSettings settings;
};

// The last angle is not read from VideoParams but rebuilt as start + (frames - 1) · increment,
// e.g. -22.5° + 90 · 0.5° = 22.5° for 91 frames.
void expectSweep(const VideoParams& params, int frames, double firstDegrees, double lastDegrees) {
    EXPECT_EQ(params.frames(), frames);
    EXPECT_NEAR(params.startAngle(), firstDegrees * DEGREE, ANGLE_TOLERANCE);
    EXPECT_NEAR(params.startAngle() + (params.frames() - 1) * params.angleIncrement(), lastDegrees * DEGREE,
                ANGLE_TOLERANCE);
}

} // namespace

// Frames follow from angle · frames per degree, rounded down, plus one, e.g. 45 · 2 = 90 steps, so
// 91 frames; for 45.3, 90.6 rounds down to 90 and gives the same sweep.
TEST_F(SimulationVideoViewModelTest, ComputesTheAutomaticSweepOfEachChoice) {
    const auto colour = ImageRenderingType::COLOR_ANAGLYPH;
    const auto grey = ImageRenderingType::GRAYSCALE_ANAGLYPH;
    const struct {
        const char* name;
        ProjectSetup setup;
        int frames;
        // first and last are in degrees; step is the expected increment in degrees.
        double first, last, step;
    } cases[] = {
        {"45 at 1 per degree", {.framesPerDegree = 1}, 46, -22.5, 22.5, 1.0},
        {"45 at 2 per degree", {.framesPerDegree = 2}, 91, -22.5, 22.5, 0.5},
        {"45 at 4 per degree", {.framesPerDegree = 4}, 181, -22.5, 22.5, 0.25},
        // A whole number of steps up to rounding keeps its last frame.
        {"30 at 2 per degree", {.angleOfView = "30"}, 61, -15.0, 15.0, 0.5},
        {"15 at 1 per degree", {.angleOfView = "15", .framesPerDegree = 1}, 16, -7.5, 7.5, 1.0},
        {"negative angle", {.angleOfView = "-45"}, 91, -22.5, 22.5, 0.5},
        {"45.3 rounds down", {.angleOfView = "45.3"}, 91, -22.5, 22.5, 0.5},
        {"colour anaglyph", {.type = colour}, 81, -20.0, 20.0, 0.5},
        {"grey anaglyph", {.type = grey}, 81, -20.0, 20.0, 0.5},
        // Horizontal lenses are filmed in single images whatever type is stored.
        {"horizontal lenses", {.type = colour, .horizontalLenses = true}, 91, -22.5, 22.5, 0.5},
        {"horizontal lenses, close", {.distance = "3", .type = grey, .horizontalLenses = true}, 91, -22.5, 22.5, 0.5},
        // Two views and one side image to blend leave no angle free of flipping.
        {"no flipping range 0", {.images = 2, .sideImages = 1, .noFlipping = true}, 1, 0.0, 0.0, 0.5},
        {"no flipping without images", {.images = 0, .noFlipping = true}, 1, 0.0, 0.0, 0.5},
        {"unreadable setting", {.framesPerDegree = 0}, 91, -22.5, 22.5, 0.5},
    };
    // Every case gets a fresh project and model, so no setting or signal carries over between
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationVideoViewModel model(makeProject(c.setup));
        const VideoParams params = model.videoParams();
        expectSweep(params, c.frames, c.first, c.last);
        EXPECT_NEAR(params.angleIncrement(), c.step * DEGREE, ANGLE_TOLERANCE);
        // autoFrames() must agree with the frame count of videoParams() in automatic mode.
        EXPECT_EQ(model.autoFrames(), c.frames);
        // Every automatic sweep here, the one-frame cases included, must pass validation; the
        // joined messages are printed only on failure.
        EXPECT_TRUE(model.validate().isEmpty()) << model.validate().join("\n").toStdString();
    }
}

// Starting from the default project, turning no flipping on must shrink the sweep without
// collapsing it to one frame.
TEST_F(SimulationVideoViewModelTest, NoFlippingNarrowsTheSweepToTheRangeFreeOfFlipping) {
    SimulationVideoViewModel model(makeProject({}));
    const VideoParams full = model.videoParams();
    model.setNoFlippingEnabled(true);
    const VideoParams narrow = model.videoParams();
    EXPECT_LT(narrow.frames(), full.frames());
    EXPECT_GT(narrow.frames(), 1);
    // Still centred on the front view, with the same step.
    EXPECT_NEAR(narrow.startAngle(), -(narrow.frames() - 1) * narrow.angleIncrement() / 2.0, ANGLE_TOLERANCE);
    EXPECT_NEAR(narrow.angleIncrement(), full.angleIncrement(), ANGLE_TOLERANCE);
    // The narrowed span may not exceed sweepAngle(), with the tolerance allowing for rounding.
    EXPECT_LE((narrow.frames() - 1) * narrow.angleIncrement(), model.sweepAngle() + ANGLE_TOLERANCE);
}

// Each case leaves the anaglyph no usable range, so autoFrames() is 0.
TEST_F(SimulationVideoViewModelTest, RefusesAnAnaglyphRangeNarrowerThanTheEyes) {
    const struct {
        const char* name;
        ProjectSetup setup;
    } cases[] = {
        {"no flipping range 0", {.images = 2, .sideImages = 1, .type = ImageRenderingType::COLOR_ANAGLYPH,
                                 .noFlipping = true}},
        // The eyes are 2·atan(1.25 / 3) ≈ 45.2° apart, wider than the 45° of view.
        {"close distance", {.distance = "3", .type = ImageRenderingType::GRAYSCALE_ANAGLYPH}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationVideoViewModel model(makeProject(c.setup));
        EXPECT_EQ(model.autoFrames(), 0);
        // A valid typed count of 10 is set in both modes, so the single message must be the range
        // refusal, not a frame-count error.
        for (const bool autoFrames : {true, false}) {
            model.setAutoFramesEnabled(autoFrames);
            model.setFrames("10");
            const QList<QString> messages = model.validate();
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().startsWith("The video cannot be made")) << messages.first().toStdString();
        }
    }
}

// A typed count keeps the automatic 45° span and divides it into count - 1 steps, e.g. 45 / 9 = 5°
// for 10 frames.
TEST_F(SimulationVideoViewModelTest, SpreadsTypedFramesOverTheAutomaticRange) {
    const struct {
        const char* frames;
        int count;
        double last;
        double step;
    } cases[] = {
        {"10", 10, 22.5, 5.0},
        {"2", 2, 22.5, 45.0},
        {"1", 1, -22.5, 45.0},
        {"100", 100, 22.5, 45.0 / 99.0},
    };
    // One model serves every case, each setFrames replacing the previous text.
    SimulationVideoViewModel model(makeProject({}));
    model.setAutoFramesEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        model.setFrames(c.frames);
        const VideoParams params = model.videoParams();
        expectSweep(params, c.count, -22.5, c.last);
        EXPECT_NEAR(params.angleIncrement(), c.step * DEGREE, ANGLE_TOLERANCE);
    }
    // Turning automatic frames back on returns the automatic sweep, whatever was typed.
    model.setAutoFramesEnabled(true);
    expectSweep(model.videoParams(), 91, -22.5, 22.5);
}

// Signals fire only when a value actually changes, and autoFramesChanged fires only when the
// computed count itself changes.
TEST_F(SimulationVideoViewModelTest, ReselectsTheAutomaticSweepOnlyOnRealChanges) {
    auto project = makeProject({});
    SimulationVideoViewModel model(project);
    QSignalSpy autoFrames(&model, &SimulationVideoViewModel::autoFramesChanged);
    QSignalSpy type(&model, &SimulationVideoViewModel::renderingTypeChanged);
    QSignalSpy noFlipping(&model, &SimulationVideoViewModel::noFlippingEnabledChanged);

    // Both values equal the defaults of makeProject({}), so neither setter may emit.
    model.setRenderingType(ImageRenderingType::SINGLE_IMAGE);
    model.setNoFlippingEnabled(false);
    EXPECT_EQ(autoFrames.count(), 0);
    EXPECT_EQ(type.count(), 0);
    EXPECT_EQ(noFlipping.count(), 0);

    // Changing to an anaglyph narrows the count from 91 to 81, so both the type and the count are
    // announced, and the type is written to the project.
    model.setRenderingType(ImageRenderingType::COLOR_ANAGLYPH);
    EXPECT_EQ(type.count(), 1);
    EXPECT_EQ(autoFrames.count(), 1);
    EXPECT_EQ(model.autoFrames(), 81);
    EXPECT_EQ(project->simulation()->simulationVideo()->renderingType(), ImageRenderingType::COLOR_ANAGLYPH);

    // Same count in both anaglyph types: the type changes, the count is not announced again.
    model.setRenderingType(ImageRenderingType::GRAYSCALE_ANAGLYPH);
    EXPECT_EQ(type.count(), 2);
    EXPECT_EQ(autoFrames.count(), 1);

    // No flipping narrows the anaglyph sweep further, so the count drops below 81 and is announced
    // a second time.
    model.setNoFlippingEnabled(true);
    EXPECT_EQ(noFlipping.count(), 1);
    EXPECT_EQ(autoFrames.count(), 2);
    EXPECT_LT(model.autoFrames(), 81);
}

// Each setter writes to SimulationVideoData and emits exactly one change signal.
TEST_F(SimulationVideoViewModelTest, WritesThroughToTheProjectAndForwardsItsSignals) {
    auto project = makeProject({});
    const auto video = project->simulation()->simulationVideo();
    SimulationVideoViewModel model(project);
    QSignalSpy format(&model, &SimulationVideoViewModel::formatChanged);
    QSignalSpy resolution(&model, &SimulationVideoViewModel::resolutionChanged);
    QSignalSpy backAndForth(&model, &SimulationVideoViewModel::backAndForthEnabledChanged);
    QSignalSpy autoEnabled(&model, &SimulationVideoViewModel::autoFramesEnabledChanged);
    QSignalSpy frames(&model, &SimulationVideoViewModel::framesChanged);

    model.setFormat(VideoFormat::PNG_SEQUENCE);
    model.setResolution(VideoResolution::RES_360P);
    // The negated stored value guarantees a real change, so the signal must fire whatever the
    // default is.
    model.setBackAndForthEnabled(!video->isBackAndForthEnabled());
    model.setAutoFramesEnabled(false);
    model.setFrames("12");
    EXPECT_EQ(video->format(), VideoFormat::PNG_SEQUENCE);
    EXPECT_EQ(video->resolution(), VideoResolution::RES_360P);
    EXPECT_FALSE(video->isAutoFramesEnabled());
    EXPECT_EQ(video->frames(), "12");
    for (const QSignalSpy* spy : {&format, &resolution, &backAndForth, &autoEnabled, &frames})
        EXPECT_EQ(spy->count(), 1);
    EXPECT_FALSE(project->saved());
}

TEST_F(SimulationVideoViewModelTest, ValidatesTheTypedFrameCount) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Frames is mandatory."},
        {"abc", "Frames not an integer."},
        {"2.5", "Frames not an integer."},
        {"99999999999", "Frames not an integer."},
        {"0", "Frames must be between 1 and 100."},
        {"-3", "Frames must be between 1 and 100."},
        {"101", "Frames must be between 1 and 100."},
        {"1", nullptr},
        {"100", nullptr},
    };
    SimulationVideoViewModel model(makeProject({}));
    SimulationVideoViewModelValidator validator(&model);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is set before automatic frames are turned off, so the validator judges it in
        // typed mode.
        model.setFrames(c.text);
        model.setAutoFramesEnabled(false);
        validator.validate();
        // A null message means the validator must report no errors at all.
        const QList<QString> expected = c.message ? QList<QString>{c.message} : QList<QString>{};
        EXPECT_EQ(validator.getErrors().errors, expected);
        // Automatic frames ignore the text.
        model.setAutoFramesEnabled(true);
        validator.validate();
        EXPECT_TRUE(validator.isValid());
        EXPECT_TRUE(model.validate().isEmpty());
    }
}

// normalise drops a trailing "_[#…]" marker, writes the format's extension in lower case, and puts
// "Video" in place of an empty stem.
TEST(SimulationVideoPathTest, NormalisesTheAcceptedName) {
    const struct {
        QString chosen;
        // Each reference binds to a static VideoFormat member, which outlives the cases array.
        const VideoFormat& format;
        QString written;
    } cases[] = {
        {"/data/my_prints/Video_[###].png", VideoFormat::PNG_SEQUENCE, "/data/my_prints/Video.png"},
        {"/data/my_prints/Video_[###].PNG", VideoFormat::PNG_SEQUENCE, "/data/my_prints/Video.png"},
        {"/tmp/shot_[#].jpg", VideoFormat::JPEG_SEQUENCE, "/tmp/shot.jpg"},
        {"/tmp/run_2_[###].tif", VideoFormat::TIFF_SEQUENCE, "/tmp/run_2.tif"},
        {"/tmp/_[###].tif", VideoFormat::TIFF_SEQUENCE, "/tmp/Video.tif"},
        // The user's own underscores and digits stay, in the folder and in the name.
        {"/tmp/a_b/clip_007.mp4", VideoFormat::MP4, "/tmp/a_b/clip_007.mp4"},
        {"/tmp/my_clip.mp4", VideoFormat::MP4, "/tmp/my_clip.mp4"},
        {"/tmp/frames_.png", VideoFormat::PNG_SEQUENCE, "/tmp/frames_.png"},
        {"/tmp/x_[abc].webm", VideoFormat::WEBM, "/tmp/x_[abc].webm"},
        // Only a last suffix that is the format's extension is replaced.
        {"/tmp/take.final.MP4", VideoFormat::MP4, "/tmp/take.final.mp4"},
        {"/tmp/take.final", VideoFormat::MP4, "/tmp/take.final.mp4"},
        {"/tmp/clip.webm", VideoFormat::WEBM, "/tmp/clip.webm"},
        {"", VideoFormat::MP4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        EXPECT_EQ(SimulationVideoPath::normalise(c.chosen, c.format), c.written);
    }
}

// Videos offer no default name, while every sequence offers the "Video_[###]" pattern.
TEST(SimulationVideoPathTest, OffersTheFilterAndNameOfEachFormat) {
    const struct {
        const VideoFormat& format;
        QString filter;
        QString name;
    } cases[] = {
        {VideoFormat::MP4, "MP4 (*.mp4)", ""},
        {VideoFormat::WEBM, "WebM (*.webm)", ""},
        {VideoFormat::JPEG_SEQUENCE, "JPEG (*.jpg)", "Video_[###]"},
        {VideoFormat::PNG_SEQUENCE, "PNG (*.png)", "Video_[###]"},
        {VideoFormat::TIFF_SEQUENCE, "TIFF (*.tif)", "Video_[###]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(SimulationVideoPath::fileFilter(c.format), c.filter);
        EXPECT_EQ(SimulationVideoPath::defaultFileName(c.format), c.name);
    }
}

// For a sequence, the names that count are the stem, "_", at least three digits and the format's
// extension: Video_01, Videos_001, the bare Video.png and other extensions are left out.
TEST(SimulationVideoPathTest, FindsTheFilesAWriteWouldReplace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"Video_001.png", "Video_002.png", "Video_1000.png", "Video_01.png", "Videos_001.png",
                             "Video_001.jpg", "Video.png", "clip.mp4"}) {
        QFile file(dir.filePath(name));
        // Opening for writing creates an empty file, and QFile closes it when it goes out of scope
        // at the end of each iteration.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Results are absolute paths, so the expectations are built from the directory's absolute
    // path.
    const QString root = QDir(dir.path()).absolutePath() + "/";

    // The expected order 001, 002, 1000 is also the order of the names as text.
    EXPECT_EQ(SimulationVideoPath::existingTargets(root + "Video.png", VideoFormat::PNG_SEQUENCE),
              (QStringList{root + "Video_001.png", root + "Video_002.png", root + "Video_1000.png"}));
    EXPECT_EQ(SimulationVideoPath::existingTargets(root + "Video.jpg", VideoFormat::JPEG_SEQUENCE),
              QStringList{root + "Video_001.jpg"});
    EXPECT_TRUE(SimulationVideoPath::existingTargets(root + "Video.tif", VideoFormat::TIFF_SEQUENCE).isEmpty());
    // A video target is a single file, listed only if that exact path exists.
    EXPECT_EQ(SimulationVideoPath::existingTargets(root + "clip.mp4", VideoFormat::MP4), QStringList{root + "clip.mp4"});
    EXPECT_TRUE(SimulationVideoPath::existingTargets(root + "other.webm", VideoFormat::WEBM).isEmpty());
    // An empty path matches nothing.
    EXPECT_TRUE(SimulationVideoPath::existingTargets("", VideoFormat::MP4).isEmpty());
}
