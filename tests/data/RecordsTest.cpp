// Defaults and the change protocol of the project records: one field signal and one
// saveRequest chain per real change, nothing for a repeated value.
#include "SignalRecorder.h"

#include "data/ProjectData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrimond;

// A new project counts as saved and has an empty file name and an invalid creation time. Every
// section exists, and sections are checked with ASSERT before they are dereferenced. Some defaults
// are empty texts, while others are fixed strings such as "1.57" or "#FFFFFF".
TEST(RecordsTest, DefaultsOfANewProject) {
    ProjectData project;
    EXPECT_TRUE(project.saved());
    EXPECT_TRUE(project.fileName().isEmpty());
    EXPECT_FALSE(project.creationDateTime().isValid());

    const auto print = project.print();
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->opticalPitch().isEmpty());
    EXPECT_TRUE(print->width().isEmpty());
    EXPECT_TRUE(print->marginsPosition() == MarginsPositionData::INSIDE);
    EXPECT_TRUE(print->lensOrientation() == LensOrientationData::VERTICAL);
    EXPECT_EQ(print->rows(), 1);
    EXPECT_EQ(print->cols(), 1);
    const auto image = print->image();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->autoBlend());
    EXPECT_EQ(image->sideImagesToBlend(), 0);
    EXPECT_EQ(image->transitionCurveWeight(), "1");
    EXPECT_TRUE(image->transitionCurveType() == TransitionType::SMOOTH);
    ASSERT_TRUE(image->files());
    EXPECT_TRUE(image->files()->isEmpty());

    const auto simulation = project.simulation();
    ASSERT_TRUE(simulation);
    EXPECT_EQ(simulation->refractiveIndex(), "1.57");
    EXPECT_EQ(simulation->borderColor(), "#FFFFFF");
    EXPECT_EQ(simulation->backgroundColor(), "#000000");
    EXPECT_TRUE(simulation->isRegistrationVisible());
    ASSERT_TRUE(simulation->screenshot());
    // The screenshot size is a pair of texts, and its width starts out empty.
    EXPECT_TRUE(simulation->screenshot()->size().width().isEmpty());
    EXPECT_TRUE(simulation->screenshot()->renderingType() == ImageRenderingType::SINGLE_IMAGE);
    const auto video = simulation->simulationVideo();
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->format() == VideoFormat::WEBM);
    EXPECT_TRUE(video->resolution() == VideoResolution::RES_720P);
    EXPECT_TRUE(video->isBackAndForthEnabled());
    EXPECT_FALSE(video->isNoFlippingEnabled());
    EXPECT_TRUE(video->isAutoFramesEnabled());

    // The default type is the upper-case text "COLOR". The case-sensitivity test depends on this
    // exact spelling.
    EXPECT_EQ(project.opticalPitchTest()->type(), "COLOR");
    EXPECT_TRUE(project.quilt()->layout() == QuiltLayout::BOTTOM_UP);
    EXPECT_EQ(project.bokeh()->blurAmount(), "0.0");
    EXPECT_EQ(project.bokeh()->focusPoint().x(), "0.5");
    EXPECT_EQ(project.bokeh()->focusPoint().y(), "0.5");
    EXPECT_TRUE(project.mechanicalPitchTest());
    EXPECT_TRUE(project.stereoBase());
    EXPECT_TRUE(project.depthOfField());
}

namespace {

// Describes one text field of one record. The record and signal names are spelled as the recorder
// writes them in its "Class::signal" events.
struct TextField {
    const char* record; // class of the record that changes
    const char* signal; // its change signal
    std::function<QObject*(ProjectData&)> object;
    std::function<void(ProjectData&, const QString&)> set;
    std::function<QString(ProjectData&)> get;
};

// #Class and #signal turn the names into strings that match the recorder's events. The section
// argument is an expression over the lambda parameter p, such as p.print()->image(). It is pasted
// into each lambda, so it is evaluated against whichever project the lambda is given.
#define TEXT_FIELD(Class, section, field, setter, signal)                                                    \
    TextField {                                                                                              \
#Class, #signal, [](ProjectData& p) -> QObject* { return section.get(); },                 \
              [](ProjectData& p, const QString& v) { section->setter(v); },                               \
              [](ProjectData& p) { return section->field(); }                 \
    }

// The same field names recur across records, for example width in PrintData and in both pitch
// tests. The record name in the trace tells these entries apart.
std::vector<TextField> textFields() {
    return {
        TEXT_FIELD(PrintData, p.print(), opticalPitch, setOpticalPitch, opticalPitchChanged),
        TEXT_FIELD(PrintData, p.print(), mechanicalPitch, setMechanicalPitch, mechanicalPitchChanged),
        TEXT_FIELD(PrintData, p.print(), width, setWidth, widthChanged),
        TEXT_FIELD(PrintData, p.print(), height, setHeight, heightChanged),
        TEXT_FIELD(PrintData, p.print(), horizontalResolution, setHorizontalResolution,
                   horizontalResolutionChanged),
        TEXT_FIELD(PrintData, p.print(), verticalResolution, setVerticalResolution,
                   verticalResolutionChanged),
        TEXT_FIELD(PrintData, p.print(), marginWidth, setMarginWidth, marginWidthChanged),
        TEXT_FIELD(PrintData, p.print(), marginHeight, setMarginHeight, marginHeightChanged),
        TEXT_FIELD(ImageData, p.print()->image(), transitionCurveWeight, setTransitionCurveWeight,
                   transitionCurveWeightChanged),
        TEXT_FIELD(SimulationData, p.simulation(), refractiveIndex, setRefractiveIndex,
                   refractiveIndexChanged),
        TEXT_FIELD(SimulationData, p.simulation(), inputImageFileName, setInputImageFileName,
                   inputImageFileNameChanged),
        TEXT_FIELD(SimulationData, p.simulation(), angleOfView, setAngleOfView, angleOfViewChanged),
        TEXT_FIELD(SimulationData, p.simulation(), interlacingDistance, setInterlacingDistance,
                   interlacingDistanceChanged),
        TEXT_FIELD(SimulationData, p.simulation(), borderSize, setBorderSize, borderSizeChanged),
        TEXT_FIELD(SimulationData, p.simulation(), borderColor, setBorderColor, borderColorChanged),
        TEXT_FIELD(SimulationData, p.simulation(), backgroundColor, setBackgroundColor,
                   backgroundColorChanged),
        TEXT_FIELD(SimulationVideoData, p.simulation()->simulationVideo(), frames, setFrames, framesChanged),
        TEXT_FIELD(OpticalPitchTestData, p.opticalPitchTest(), type, setType, typeChanged),
        TEXT_FIELD(OpticalPitchTestData, p.opticalPitchTest(), startPitch, setStartPitch, startPitchChanged),
        TEXT_FIELD(OpticalPitchTestData, p.opticalPitchTest(), endPitch, setEndPitch, endPitchChanged),
        TEXT_FIELD(OpticalPitchTestData, p.opticalPitchTest(), width, setWidth, widthChanged),
        TEXT_FIELD(OpticalPitchTestData, p.opticalPitchTest(), height, setHeight, heightChanged),
        TEXT_FIELD(OpticalPitchTestData, p.opticalPitchTest(), horizontalResolution, setHorizontalResolution,
                   horizontalResolutionChanged),
        TEXT_FIELD(OpticalPitchTestData, p.opticalPitchTest(), verticalResolution, setVerticalResolution,
                   verticalResolutionChanged),
        TEXT_FIELD(MechanicalPitchTestData, p.mechanicalPitchTest(), startPitch, setStartPitch,
                   startPitchChanged),
        TEXT_FIELD(MechanicalPitchTestData, p.mechanicalPitchTest(), endPitch, setEndPitch, endPitchChanged),
        TEXT_FIELD(MechanicalPitchTestData, p.mechanicalPitchTest(), width, setWidth, widthChanged),
        TEXT_FIELD(MechanicalPitchTestData, p.mechanicalPitchTest(), height, setHeight, heightChanged),
        TEXT_FIELD(MechanicalPitchTestData, p.mechanicalPitchTest(), horizontalResolution,
                   setHorizontalResolution, horizontalResolutionChanged),
        TEXT_FIELD(MechanicalPitchTestData, p.mechanicalPitchTest(), verticalResolution,
                   setVerticalResolution, verticalResolutionChanged),
        TEXT_FIELD(StereoBaseData, p.stereoBase(), angleOfView, setAngleOfView, angleOfViewChanged),
        TEXT_FIELD(StereoBaseData, p.stereoBase(), targetDistance, setTargetDistance, targetDistanceChanged),
        TEXT_FIELD(DepthOfFieldData, p.depthOfField(), opticalPitch, setOpticalPitch, opticalPitchChanged),
        TEXT_FIELD(DepthOfFieldData, p.depthOfField(), horizontalResolution, setHorizontalResolution,
                   horizontalResolutionChanged),
        TEXT_FIELD(DepthOfFieldData, p.depthOfField(), angleOfView, setAngleOfView, angleOfViewChanged),
        TEXT_FIELD(BokehData, p.bokeh(), blurAmount, setBlurAmount, blurAmountChanged),
    };
}

// The saveRequest chain from a record up to the project.
QStringList chainFrom(const QString& record) {
    // Only records nested inside a section have an intermediate holder: ImageData sits in
    // PrintData, and the video and screenshot sit in SimulationData. Any other record maps to an
    // empty list, so its chain goes straight to the project. For example, chainFrom("ImageData")
    // gives ImageData::saveRequest, PrintData::saveRequest, ProjectData::saveRequest.
    static const QMap<QString, QStringList> holders = {
        {"ImageData", {"PrintData"}},
        {"SimulationVideoData", {"SimulationData"}},
        {"ScreenshotData", {"SimulationData"}},
    };
    QStringList chain{record + "::saveRequest"};
    for (const QString& holder : holders.value(record))
        chain << holder + "::saveRequest";
    chain << "ProjectData::saveRequest";
    return chain;
}

// A project whose records were all watched before their holders connected to them, so that
// the recorder sees every saveRequest chain in emission order (child before holder).
std::unique_ptr<ProjectData> watchedProject(SignalRecorder& recorder) {
    // Every record is created fresh here, so the recorder can be connected to it before any holder
    // forwards its signals. Qt runs directly connected slots in connection order, which is what
    // puts the child's event before the holder's.
    auto project = std::make_unique<ProjectData>();
    auto files = std::make_shared<FilesData>();
    auto image = std::make_shared<ImageData>();
    auto print = std::make_shared<PrintData>();
    auto screenshot = std::make_shared<ScreenshotData>();
    auto video = std::make_shared<SimulationVideoData>();
    auto simulation = std::make_shared<SimulationData>();
    auto opticalPitchTest = std::make_shared<OpticalPitchTestData>();
    auto mechanicalPitchTest = std::make_shared<MechanicalPitchTestData>();
    auto stereoBase = std::make_shared<StereoBaseData>();
    auto depthOfField = std::make_shared<DepthOfFieldData>();
    auto quilt = std::make_shared<QuiltData>();
    auto bokeh = std::make_shared<BokehData>();
    // The project itself is watched too, so ProjectData::saveRequest ends every recorded chain.
    for (QObject* record : std::initializer_list<QObject*>{
             files.get(), image.get(), print.get(), screenshot.get(), video.get(), simulation.get(),
             opticalPitchTest.get(), mechanicalPitchTest.get(), stereoBase.get(), depthOfField.get(),
             quilt.get(), bokeh.get(), project.get()})
        recorder.watch(record);
    // Records are attached from the innermost outward: files into the image, the image into the
    // print, and the print into the project.
    image->setFiles(files);
    print->setImage(image);
    simulation->setScreenshot(screenshot);
    simulation->setSimulationVideo(video);
    project->setPrint(print);
    project->setSimulation(simulation);
    project->setOpticalPitchTest(opticalPitchTest);
    project->setMechanicalPitchTest(mechanicalPitchTest);
    project->setStereoBase(stereoBase);
    project->setDepthOfField(depthOfField);
    project->setQuilt(quilt);
    project->setBokeh(bokeh);
    // Drops any events produced while attaching, so each test sees only the changes it makes
    // itself.
    recorder.events.clear();
    return project;
}

} // namespace

// Each field is checked in three steps on a fresh project. Writing the current value emits nothing
// and leaves the project saved. Writing "12.5" emits the field signal and then the saveRequest
// chain, and marks the project unsaved. Writing "12.5" again emits nothing.
TEST(RecordsTest, EveryTextFieldFollowsTheProtocol) {
    for (const TextField& field : textFields()) {
        SCOPED_TRACE(QString("%1::%2").arg(field.record, field.signal).toStdString());
        SignalRecorder recorder;
        // A new project and recorder per field keep events and the saved flag from carrying over
        // between fields. The project is only reached through the owning pointer.
        const auto owner = watchedProject(recorder);
        ProjectData& project = *owner;

        // Reads the field and writes back the same value.
        field.set(project, field.get(project));
        EXPECT_TRUE(recorder.events.isEmpty()) << recorder.events.join(", ").toStdString();
        EXPECT_TRUE(project.saved());

        // "12.5" differs from each default checked in DefaultsOfANewProject.
        field.set(project, "12.5");
        EXPECT_EQ(field.get(project), "12.5");
        // For the transition curve weight, the expected list is
        // ImageData::transitionCurveWeightChanged, ImageData::saveRequest, PrintData::saveRequest,
        // ProjectData::saveRequest.
        QStringList expected{QString("%1::%2").arg(field.record, field.signal)};
        expected << chainFrom(field.record);
        EXPECT_EQ(recorder.events, expected);
        EXPECT_FALSE(project.saved());

        recorder.events.clear();
        field.set(project, "12.5");
        EXPECT_TRUE(recorder.events.isEmpty());
    }
}

// Records stand alone here, so a change emits only the record's own signal and saveRequest, with
// no chain.
TEST(RecordsTest, TextComparisonIsCaseSensitiveAndEmptyEqualsNull) {
    OpticalPitchTestData test;
    SignalRecorder recorder;
    recorder.watch(&test);
    // "Color" differs from the default "COLOR" only in case, yet it counts as a change.
    test.setType("Color");
    EXPECT_EQ(recorder.events,
              QStringList({"OpticalPitchTestData::typeChanged", "OpticalPitchTestData::saveRequest"}));

    SimulationData simulation;
    SignalRecorder simulationRecorder;
    simulationRecorder.watch(&simulation);
    // An empty but non-null string counts as equal to the default, so nothing is emitted.
    // "#ffffff" against "#FFFFFF" then gives the only events.
    simulation.setAngleOfView(QString(""));
    simulation.setBorderColor("#ffffff");
    EXPECT_EQ(simulationRecorder.events,
              QStringList({"SimulationData::borderColorChanged", "SimulationData::saveRequest"}));
}

// In each case, setSame writes the default value and setOther writes a different one. The expected
// list holds the record-level events; the project's saveRequest is appended in the loop.
TEST(RecordsTest, FlagIntegerAndEnumerationFields) {
    struct Case {
        const char* name;
        std::function<void(ProjectData&)> setSame;
        std::function<void(ProjectData&)> setOther;
        QStringList expected;
    };
    // In the margins-position case, the value with id 0 but another name and label counts as equal
    // to the default. Name and label therefore take no part in that comparison. The screenshot
    // size ("", "") likewise equals the default empty size.
    const std::vector<Case> cases = {
        {"registration",
         [](ProjectData& p) { p.simulation()->setRegistrationVisible(true); },
         [](ProjectData& p) { p.simulation()->setRegistrationVisible(false); },
         {"SimulationData::registrationVisibilityChanged", "SimulationData::saveRequest"}},
        {"rows",
         [](ProjectData& p) { p.print()->setRows(1); },
         [](ProjectData& p) { p.print()->setRows(3); },
         {"PrintData::rowsChanged", "PrintData::saveRequest"}},
        {"cols",
         [](ProjectData& p) { p.print()->setCols(1); },
         [](ProjectData& p) { p.print()->setCols(2); },
         {"PrintData::colsChanged", "PrintData::saveRequest"}},
        {"margins position",
         [](ProjectData& p) { p.print()->setMarginsPosition(MarginsPositionData(0, "X", "Other label")); },
         [](ProjectData& p) { p.print()->setMarginsPosition(MarginsPositionData::OUTSIDE); },
         {"PrintData::marginsPositionChanged", "PrintData::saveRequest"}},
        {"auto blend",
         [](ProjectData& p) { p.print()->image()->setAutoBlend(true); },
         [](ProjectData& p) { p.print()->image()->setAutoBlend(false); },
         {"ImageData::autoBlendChanged", "ImageData::saveRequest", "PrintData::saveRequest"}},
        {"side images",
         [](ProjectData& p) { p.print()->image()->setSideImagesToBlend(0); },
         [](ProjectData& p) { p.print()->image()->setSideImagesToBlend(4); },
         {"ImageData::sideImagesToBlendChanged", "ImageData::saveRequest", "PrintData::saveRequest"}},
        {"transition",
         [](ProjectData& p) { p.print()->image()->setTransitionCurveType(TransitionType::SMOOTH); },
         [](ProjectData& p) { p.print()->image()->setTransitionCurveType(TransitionType::PIECEWISE); },
         {"ImageData::transitionCurveTypeChanged", "ImageData::saveRequest", "PrintData::saveRequest"}},
        {"quilt",
         [](ProjectData& p) { p.quilt()->setLayout(QuiltLayout::BOTTOM_UP); },
         [](ProjectData& p) { p.quilt()->setLayout(QuiltLayout::TOP_DOWN); },
         {"QuiltData::layoutChanged", "QuiltData::saveRequest"}},
        {"format",
         [](ProjectData& p) { p.simulation()->simulationVideo()->setFormat(VideoFormat::WEBM); },
         [](ProjectData& p) { p.simulation()->simulationVideo()->setFormat(VideoFormat::MP4); },
         {"SimulationVideoData::formatChanged", "SimulationVideoData::saveRequest",
          "SimulationData::saveRequest"}},
        {"back and forth",
         [](ProjectData& p) { p.simulation()->simulationVideo()->setBackAndForthEnabled(true); },
         [](ProjectData& p) { p.simulation()->simulationVideo()->setBackAndForthEnabled(false); },
         {"SimulationVideoData::backAndForthEnabledChanged", "SimulationVideoData::saveRequest",
          "SimulationData::saveRequest"}},
        {"no flipping",
         [](ProjectData& p) { p.simulation()->simulationVideo()->setNoFlippingEnabled(false); },
         [](ProjectData& p) { p.simulation()->simulationVideo()->setNoFlippingEnabled(true); },
         {"SimulationVideoData::noFlippingEnabledChanged", "SimulationVideoData::saveRequest",
          "SimulationData::saveRequest"}},
        {"auto frames",
         [](ProjectData& p) { p.simulation()->simulationVideo()->setAutoFramesEnabled(true); },
         [](ProjectData& p) { p.simulation()->simulationVideo()->setAutoFramesEnabled(false); },
         {"SimulationVideoData::autoFramesEnabledChanged", "SimulationVideoData::saveRequest",
          "SimulationData::saveRequest"}},
        {"screenshot size",
         [](ProjectData& p) { p.simulation()->screenshot()->setSize(SizeData("", "")); },
         [](ProjectData& p) { p.simulation()->screenshot()->setSize(SizeData("", "600")); },
         {"ScreenshotData::sizeChanged", "ScreenshotData::saveRequest", "SimulationData::saveRequest"}},
        {"focus point",
         [](ProjectData& p) { p.bokeh()->setFocusPoint(Position2DData("0.5", "0.5")); },
         [](ProjectData& p) { p.bokeh()->setFocusPoint(Position2DData("0.0", "0.0")); },
         {"BokehData::focusPointChanged", "BokehData::saveRequest"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignalRecorder recorder;
        const auto owner = watchedProject(recorder);
        ProjectData& project = *owner;
        c.setSame(project);
        EXPECT_TRUE(recorder.events.isEmpty()) << recorder.events.join(", ").toStdString();
        c.setOther(project);
        QStringList expected = c.expected;
        expected << "ProjectData::saveRequest";
        EXPECT_EQ(recorder.events, expected);
        recorder.events.clear();
        // Repeating the other value emits nothing. The project nevertheless stays unsaved, because
        // nothing resets the flag.
        c.setOther(project);
        EXPECT_TRUE(recorder.events.isEmpty());
        EXPECT_FALSE(project.saved());
    }
}

// The layout with id 1 has a different name and label from the default, yet it emits nothing. The
// record also keeps its stored label "Bottom Up" instead of taking the new one.
TEST(RecordsTest, EnumerationWithSameIdKeepsStoredLabel) {
    QuiltData quilt;
    SignalRecorder recorder;
    recorder.watch(&quilt);
    quilt.setLayout(QuiltLayout(1, "OTHER", "Another label"));
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(quilt.layout().label(), "Bottom Up");
}

// RES_360P carries an id, a name and a size, and the stored resolution keeps all four values. It
// differs from the default RES_720P, so the change signal fires.
TEST(RecordsTest, ResolutionCopiesItsSize) {
    SimulationVideoData video;
    SignalRecorder recorder;
    recorder.watch(&video);
    video.setResolution(VideoResolution::RES_360P);
    EXPECT_EQ(video.resolution().id(), 5);
    EXPECT_EQ(video.resolution().name(), "360p");
    EXPECT_EQ(video.resolution().getWidth(), 640);
    EXPECT_EQ(video.resolution().getHeight(), 360);
    EXPECT_EQ(recorder.events,
              QStringList({"SimulationVideoData::resolutionChanged", "SimulationVideoData::saveRequest"}));
}

// Only y differs from the default ("0.5", "0.5"), yet this counts as a change, and both texts are
// stored.
TEST(RecordsTest, PairFieldsStoreBothTexts) {
    BokehData bokeh;
    SignalRecorder recorder;
    recorder.watch(&bokeh);
    bokeh.setFocusPoint(Position2DData("0.5", "0.25"));
    EXPECT_EQ(bokeh.focusPoint().x(), "0.5");
    EXPECT_EQ(bokeh.focusPoint().y(), "0.25");
    EXPECT_EQ(recorder.events, QStringList({"BokehData::focusPointChanged", "BokehData::saveRequest"}));
}

// Only the simulation is watched, so the screenshot's own signals do not appear in the log.
// Attaching the same screenshot twice emits nothing, and a change in it is then forwarded exactly
// once. A change in the replaced screenshot is no longer forwarded.
TEST(RecordsTest, AttachedChildrenForwardOnceAndReplacedOnesNoLonger) {
    ProjectData project;
    const auto simulation = project.simulation();
    // The shared pointer keeps the replaced screenshot alive after it is detached, so it can still
    // be changed.
    const auto oldScreenshot = simulation->screenshot();
    auto screenshot = std::make_shared<ScreenshotData>();
    SignalRecorder recorder;
    recorder.watch(simulation.get());
    simulation->setScreenshot(screenshot);
    simulation->setScreenshot(screenshot);
    EXPECT_TRUE(recorder.events.isEmpty());

    // COLOR_ANAGLYPH differs from the default SINGLE_IMAGE, so this is a real change.
    screenshot->setRenderingType(ImageRenderingType::COLOR_ANAGLYPH);
    EXPECT_EQ(recorder.events, QStringList({"SimulationData::saveRequest"}));

    recorder.events.clear();
    oldScreenshot->setRenderingType(ImageRenderingType::COLOR_ANAGLYPH);
    EXPECT_TRUE(recorder.events.isEmpty());
}

// Attaching a quilt whose layout is already non-default does not unsave the project. A later
// change to that quilt does. After setSaved(true), a change in any section unsaves the project
// again.
TEST(RecordsTest, AttachedSectionMakesProjectUnsaved) {
    ProjectData project;
    auto quilt = std::make_shared<QuiltData>();
    quilt->setLayout(QuiltLayout::TOP_DOWN);
    project.setQuilt(quilt);
    EXPECT_TRUE(project.saved());
    quilt->setLayout(QuiltLayout::BOTTOM_UP);
    EXPECT_FALSE(project.saved());

    project.setSaved(true);
    project.print()->setWidth("3");
    EXPECT_FALSE(project.saved());
}

// The file name, saved flag and creation time are plain properties, and none of their setters
// emits a signal.
TEST(RecordsTest, PlainProjectSettersEmitNothing) {
    ProjectData project;
    SignalRecorder recorder;
    recorder.watch(&project);
    project.setFileName("/tmp/a.tavrimond");
    project.setSaved(false);
    project.setCreationDateTime(QDateTime::currentDateTime());
    EXPECT_TRUE(recorder.events.isEmpty());
}

namespace {

// Keeps only the rendering-type events and drops the saveRequest chains around them.
QStringList renderingTypeChanges(const QStringList& events) {
    QStringList result;
    for (const QString& event : events)
        if (event.endsWith("::renderingTypeChanged"))
            result << event;
    return result;
}

// Both rendering types are first moved away from SINGLE_IMAGE, so that a reset shows up as an
// event. The project is not watched, so the print's saveRequest is the last event recorded.
void checkLensOrientationRule(ProjectData& project) {
    const auto video = project.simulation()->simulationVideo();
    const auto screenshot = project.simulation()->screenshot();
    video->setRenderingType(ImageRenderingType::COLOR_ANAGLYPH);
    screenshot->setRenderingType(ImageRenderingType::GRAYSCALE_ANAGLYPH);

    SignalRecorder recorder;
    for (QObject* record :
         std::initializer_list<QObject*>{project.print().get(), video.get(), screenshot.get()})
        recorder.watch(record);
    project.print()->setLensOrientation(LensOrientationData::HORIZONTAL);
    EXPECT_TRUE(video->renderingType() == ImageRenderingType::SINGLE_IMAGE);
    EXPECT_TRUE(screenshot->renderingType() == ImageRenderingType::SINGLE_IMAGE);
    // The video is reset before the screenshot.
    EXPECT_EQ(renderingTypeChanges(recorder.events), QStringList({"SimulationVideoData::renderingTypeChanged",
                                                                  "ScreenshotData::renderingTypeChanged"}));
    // The rendering types are reset before the print's own saveRequest.
    EXPECT_EQ(recorder.events.last(), "PrintData::saveRequest");

    recorder.events.clear();
    project.print()->setLensOrientation(LensOrientationData::VERTICAL);
    EXPECT_TRUE(video->renderingType() == ImageRenderingType::SINGLE_IMAGE);
    EXPECT_TRUE(renderingTypeChanges(recorder.events).isEmpty());

    // The events are not cleared before this step, so the check below covers both the switch back
    // to VERTICAL and this second switch to HORIZONTAL. Neither of them emits a rendering-type
    // change, because both types are already SINGLE_IMAGE.
    project.print()->setLensOrientation(LensOrientationData::HORIZONTAL);
    EXPECT_TRUE(renderingTypeChanges(recorder.events).isEmpty());
}

} // namespace

// The rule is checked on the sections a new project creates itself.
TEST(RecordsTest, HorizontalLensesForceSingleImageRendering) {
    ProjectData project;
    checkLensOrientationRule(project);
}

// The rule must also hold once the print and simulation are replaced through the project's
// setters. The project ends unsaved because changes in the new sections reach it.
TEST(RecordsTest, HorizontalLensesRuleHoldsForAttachedSections) {
    ProjectData project;
    project.setPrint(std::make_shared<PrintData>());
    project.setSimulation(std::make_shared<SimulationData>());
    checkLensOrientationRule(project);
    EXPECT_FALSE(project.saved());
}
