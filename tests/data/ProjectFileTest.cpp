// The project file: exact layout of a written project, round trips, tolerant reading of
// hand-written files, rejection of foreign files and safe saving.
#include "QtPrinters.h"

#include "common/SaveFile.h"
#include "data/DataSerializer.h"
#include "data/DataUtils.h"
#include "data/FilesDataSerializer.h"
#include "data/Position2DDataSerializer.h"
#include "data/PrintDataSerializer.h"
#include "data/SimulationDataSerializer.h"
#include "data/SizeDataSerializer.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace tavrimond;

namespace {

// A fixed creation time with whole seconds lets written files be compared byte for byte.
const QDateTime CREATED(QDate(2024, 3, 5), QTime(14, 7, 9));

// These are the exact bytes of a saved default project. There is no XML declaration and one blank
// of indent per level. Empty values are written as an open and close tag pair, the empty file list
// as <files/>, and the file ends with a newline.
const char* const DEFAULT_PROJECT = R"(<project created="2024-03-05T14:07:09">
 <quilt>
  <layout>BOTTOM_UP</layout>
 </quilt>
 <opticalPitchTest>
  <type>COLOR</type>
  <startPitch></startPitch>
  <endPitch></endPitch>
  <horizontalResolution></horizontalResolution>
  <verticalResolution></verticalResolution>
  <width></width>
  <height></height>
 </opticalPitchTest>
 <mechanicalPitchTest>
  <startPitch></startPitch>
  <endPitch></endPitch>
  <horizontalResolution></horizontalResolution>
  <verticalResolution></verticalResolution>
  <width></width>
  <height></height>
 </mechanicalPitchTest>
 <stereoBase>
  <angleOfView></angleOfView>
  <targetDistance></targetDistance>
 </stereoBase>
 <depthOfField>
  <opticalPitch></opticalPitch>
  <horizontalResolution></horizontalResolution>
  <angleOfView></angleOfView>
 </depthOfField>
 <print>
  <opticalPitch></opticalPitch>
  <mechanicalPitch></mechanicalPitch>
  <horizontalResolution></horizontalResolution>
  <verticalResolution></verticalResolution>
  <width></width>
  <height></height>
  <lensOrientation>VERTICAL</lensOrientation>
  <marginsPosition>INSIDE</marginsPosition>
  <marginWidth></marginWidth>
  <marginHeight></marginHeight>
  <rows>1</rows>
  <cols>1</cols>
  <image>
   <autoBlendEnabled>true</autoBlendEnabled>
   <transitionCurveWeight>1</transitionCurveWeight>
   <transitionCurveType>SMOOTH</transitionCurveType>
   <sideImagesToBlend>0</sideImagesToBlend>
   <files/>
  </image>
 </print>
 <simulation>
  <inputImageFileName></inputImageFileName>
  <angleOfView></angleOfView>
  <interlacingDistance></interlacingDistance>
  <borderSize></borderSize>
  <borderColor>#FFFFFF</borderColor>
  <backgroundColor>#000000</backgroundColor>
  <registrationVisibility>true</registrationVisibility>
  <screenshot>
   <size>
    <width></width>
    <height></height>
   </size>
   <renderingType>SINGLE_IMAGE</renderingType>
  </screenshot>
  <video>
   <format>WEBM_VP8</format>
   <resolution>720p</resolution>
   <backAndForth>true</backAndForth>
   <renderingType>SINGLE_IMAGE</renderingType>
   <noFlipping>false</noFlipping>
   <frames></frames>
   <autoFrames>true</autoFrames>
  </video>
 </simulation>
 <bokeh>
  <blurAmount>0.0</blurAmount>
  <focusPoint>
   <x>0.5</x>
   <y>0.5</y>
  </focusPoint>
 </bokeh>
</project>
)";

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// ASSERT_TRUE inside a void helper returns only from the helper, so a failed open is recorded but
// the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// load and save wrap a path in a QFile for the serializer. load gives null for any file that does
// not open as a project, as ForeignOrBrokenFilesLoadAsNull checks.
std::unique_ptr<ProjectData> load(const QString& path) {
    QFile file(path);
    return DataSerializer::loadProject(file);
}

bool save(const ProjectData& project, const QString& path) {
    QFile file(path);
    return DataSerializer::saveProject(project, file);
}

std::shared_ptr<FileData> makeFile(const QString& path, bool enabled) {
    auto file = std::make_shared<FileData>();
    file->setFilePath(path);
    file->setEnabled(enabled);
    return file;
}

// Each test gets its own temporary directory, removed along with the fixture, and builds every
// path inside it.
class ProjectFileTest : public ::testing::Test {
protected:
    // Stops the test at once when the temporary directory could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // A project with a value other than the default in every stored member.
    std::unique_ptr<ProjectData> richProject() {
        // Besides the non-default values, the project stores texts a reader could alter. These are
        // negative rows, a blank-only margin, the padded " 2 ", a path with a space and é, a path
        // outside the test directory, an empty path, and a file name with &, < and >.
        auto project = std::make_unique<ProjectData>();
        project->setCreationDateTime(CREATED);
        project->quilt()->setLayout(QuiltLayout::TOP_DOWN);
        const auto optical = project->opticalPitchTest();
        optical->setType("BLACK_AND_WHITE");
        optical->setStartPitch("40");
        optical->setEndPitch("41.5");
        optical->setHorizontalResolution("720");
        optical->setVerticalResolution("360");
        optical->setWidth("8.5");
        optical->setHeight("11");
        project->mechanicalPitchTest()->setStartPitch("59.9");
        project->mechanicalPitchTest()->setHeight(" 2 ");
        project->stereoBase()->setAngleOfView("45");
        project->stereoBase()->setTargetDistance("120");
        project->depthOfField()->setOpticalPitch("75");
        const auto print = project->print();
        print->setOpticalPitch("60.02");
        print->setMechanicalPitch("60.1");
        print->setHorizontalResolution("720");
        print->setVerticalResolution("720");
        print->setWidth("10");
        print->setHeight("8");
        print->setLensOrientation(LensOrientationData::HORIZONTAL);
        print->setMarginsPosition(MarginsPositionData::OUTSIDE);
        print->setMarginWidth("0.25");
        print->setMarginHeight("   ");
        print->setRows(-2);
        print->setCols(3);
        const auto image = print->image();
        image->setAutoBlend(false);
        image->setSideImagesToBlend(7);
        image->setTransitionCurveWeight("0.35");
        image->setTransitionCurveType(TransitionType::PIECEWISE);
        // Paths under the temporary directory are written relative to the project file's folder,
        // as the checks after saving show.
        image->files()->append(makeFile(path("tree/0000.png"), true));
        image->files()->append(makeFile(path("tree/0001 é.png"), false));
        image->files()->append(makeFile("/home/user/Desktop/tree/0002.png", true));
        image->files()->append(makeFile("", true));
        const auto simulation = project->simulation();
        simulation->setInputImageFileName(path("out/interlaced & <final>.png"));
        simulation->setAngleOfView("35");
        simulation->setInterlacingDistance("24");
        simulation->setBorderSize("0.5");
        simulation->setBorderColor("");
        simulation->setBackgroundColor("#102030");
        simulation->setRegistrationVisible(false);
        simulation->screenshot()->setSize(SizeData("1920", "1080"));
        simulation->screenshot()->setRenderingType(ImageRenderingType::COLOR_ANAGLYPH);
        const auto video = simulation->simulationVideo();
        video->setFormat(VideoFormat::TIFF_SEQUENCE);
        video->setResolution(VideoResolution::RES_360P);
        video->setBackAndForthEnabled(false);
        video->setRenderingType(ImageRenderingType::GRAYSCALE_ANAGLYPH);
        video->setNoFlippingEnabled(true);
        video->setFrames("150");
        video->setAutoFramesEnabled(false);
        project->bokeh()->setBlurAmount("2.5");
        project->bokeh()->setFocusPoint(Position2DData("0.125", "0.750"));
        return project;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ProjectFileTest, DefaultProjectIsWrittenExactly) {
    // A new default project counts as saved and carries a valid creation time. That time is
    // replaced by CREATED so the file can be compared with DEFAULT_PROJECT.
    auto project = DataSerializer::createDefaultProject();
    EXPECT_TRUE(project->creationDateTime().isValid());
    EXPECT_TRUE(project->saved());
    project->setCreationDateTime(CREATED);
    ASSERT_TRUE(save(*project, path("default.tavrimond")));
    EXPECT_EQ(QString::fromUtf8(readAll(path("default.tavrimond"))), QString(DEFAULT_PROJECT));
}

TEST_F(ProjectFileTest, NewProjectCreationTimeHasSecondsOnly) {
    const auto project = DataSerializer::createDefaultProject();
    ASSERT_TRUE(save(*project, path("new.tavrimond")));
    const QByteArray bytes = readAll(path("new.tavrimond"));
    // The written time has whole seconds and nothing after them, with no fraction or zone. The
    // root tag is followed at once by its first child.
    EXPECT_TRUE(QRegularExpression(R"(^<project created="\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d">\n <quilt>)")
                    .match(QString::fromUtf8(bytes))
                    .hasMatch())
        << bytes.left(60).toStdString();
}

// Saving a loaded default project again gives the same bytes, so reading loses nothing the writer
// puts out.
TEST_F(ProjectFileTest, DefaultProjectRoundTripIsByteIdentical) {
    const auto project = DataSerializer::createDefaultProject();
    ASSERT_TRUE(save(*project, path("a.tavrimond")));
    const auto loaded = load(path("a.tavrimond"));
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(save(*loaded, path("b.tavrimond")));
    EXPECT_EQ(readAll(path("a.tavrimond")), readAll(path("b.tavrimond")));
}

TEST_F(ProjectFileTest, EveryStoredValueSurvivesARoundTrip) {
    const auto project = richProject();
    ASSERT_TRUE(save(*project, path("rich.tavrimond")));
    const QString written = QString::fromUtf8(readAll(path("rich.tavrimond")));
    // Negative rows are written as typed. Paths under the project folder appear relative with four
    // blanks of indent, and the path outside stays absolute.
    EXPECT_TRUE(written.contains("  <rows>-2</rows>\n"));
    EXPECT_TRUE(written.contains("    <file enabled=\"true\">tree/0000.png</file>\n"));
    EXPECT_TRUE(written.contains("    <file enabled=\"false\">tree/0001 é.png</file>\n"));
    EXPECT_TRUE(written.contains("<file enabled=\"true\">/home/user/Desktop/tree/0002.png</file>"));
    EXPECT_TRUE(
        written.contains("<inputImageFileName>out/interlaced &amp; &lt;final>.png</inputImageFileName>"));
    // The refractive index is not written, yet the loaded project reports "1.57" for it below.
    EXPECT_FALSE(written.contains("refractiveIndex"));

    const auto loaded = load(path("rich.tavrimond"));
    ASSERT_TRUE(loaded);
    // A loaded project counts as saved and remembers the path it came from.
    EXPECT_TRUE(loaded->saved());
    EXPECT_EQ(loaded->fileName(), path("rich.tavrimond"));
    EXPECT_EQ(loaded->creationDateTime(), CREATED);
    EXPECT_TRUE(loaded->quilt()->layout() == QuiltLayout::TOP_DOWN);
    EXPECT_EQ(loaded->opticalPitchTest()->type(), "BLACK_AND_WHITE");
    EXPECT_EQ(loaded->opticalPitchTest()->endPitch(), "41.5");
    EXPECT_EQ(loaded->mechanicalPitchTest()->height(), " 2 ");
    EXPECT_EQ(loaded->stereoBase()->targetDistance(), "120");
    EXPECT_EQ(loaded->depthOfField()->opticalPitch(), "75");
    const auto print = loaded->print();
    EXPECT_EQ(print->opticalPitch(), "60.02");
    EXPECT_TRUE(print->lensOrientation() == LensOrientationData::HORIZONTAL);
    EXPECT_TRUE(print->marginsPosition() == MarginsPositionData::OUTSIDE);
    EXPECT_EQ(print->marginHeight(), "   ");
    EXPECT_EQ(print->rows(), -2);
    EXPECT_EQ(print->cols(), 3);
    const auto image = print->image();
    EXPECT_FALSE(image->autoBlend());
    EXPECT_EQ(image->sideImagesToBlend(), 7);
    EXPECT_EQ(image->transitionCurveWeight(), "0.35");
    EXPECT_TRUE(image->transitionCurveType() == TransitionType::PIECEWISE);
    const auto files = image->files();
    ASSERT_EQ(files->size(), 4);
    EXPECT_EQ(files->item(0)->filePath(), path("tree/0000.png"));
    // Relative paths come back absolute, joined to the project file's folder, and fileName gives
    // the last part.
    EXPECT_EQ(files->item(0)->fileName(), "0000.png");
    EXPECT_TRUE(files->item(0)->isEnabled());
    EXPECT_EQ(files->item(1)->filePath(), path("tree/0001 é.png"));
    EXPECT_FALSE(files->item(1)->isEnabled());
    EXPECT_EQ(files->item(2)->filePath(), "/home/user/Desktop/tree/0002.png");
    EXPECT_EQ(files->item(2)->fileName(), "0002.png");
    EXPECT_EQ(files->item(3)->filePath(), "");
    // Each loaded file points back to the list that holds it.
    EXPECT_EQ(files->item(0)->owningList(), files.get());
    const auto simulation = loaded->simulation();
    EXPECT_EQ(simulation->inputImageFileName(), path("out/interlaced & <final>.png"));
    EXPECT_EQ(simulation->refractiveIndex(), "1.57");
    EXPECT_EQ(simulation->borderColor(), "");
    EXPECT_EQ(simulation->backgroundColor(), "#102030");
    EXPECT_FALSE(simulation->isRegistrationVisible());
    EXPECT_EQ(simulation->screenshot()->size().width(), "1920");
    EXPECT_EQ(simulation->screenshot()->size().height(), "1080");
    // The stored anaglyph types stay, although the lenses are horizontal.
    EXPECT_TRUE(simulation->screenshot()->renderingType() == ImageRenderingType::COLOR_ANAGLYPH);
    const auto video = simulation->simulationVideo();
    EXPECT_TRUE(video->format() == VideoFormat::TIFF_SEQUENCE);
    // The enum values carry their own details: the TIFF sequence uses ".tif", and 360p is 640
    // wide.
    EXPECT_EQ(video->format().fileExtension(), ".tif");
    EXPECT_TRUE(video->resolution() == VideoResolution::RES_360P);
    EXPECT_EQ(video->resolution().getWidth(), 640);
    EXPECT_FALSE(video->isBackAndForthEnabled());
    EXPECT_TRUE(video->renderingType() == ImageRenderingType::GRAYSCALE_ANAGLYPH);
    EXPECT_TRUE(video->isNoFlippingEnabled());
    EXPECT_EQ(video->frames(), "150");
    EXPECT_FALSE(video->isAutoFramesEnabled());
    EXPECT_EQ(loaded->bokeh()->blurAmount(), "2.5");
    EXPECT_EQ(loaded->bokeh()->focusPoint().y(), "0.750");

    ASSERT_TRUE(save(*loaded, path("rich2.tavrimond")));
    // Saving the loaded project gives the first file's bytes again, relative paths and escapes
    // included.
    EXPECT_EQ(readAll(path("rich.tavrimond")), readAll(path("rich2.tavrimond")));

    // Edits after loading reach the project as usual.
    print->setWidth("11");
    EXPECT_FALSE(loaded->saved());
}

TEST_F(ProjectFileTest, MovingTheFolderKeepsImagesFound) {
    const auto project = richProject();
    ASSERT_TRUE(save(*project, path("p.tavrimond")));
    ASSERT_TRUE(QDir(dir.path()).mkpath("moved"));
    ASSERT_TRUE(QFile::copy(path("p.tavrimond"), path("moved/p.tavrimond")));
    // Relative paths are resolved against the folder of the file being read, so a copied project
    // finds its images beside its new location.
    const auto loaded = load(path("moved/p.tavrimond"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->print()->image()->files()->item(0)->filePath(), path("moved/tree/0000.png"));
    EXPECT_EQ(loaded->simulation()->inputImageFileName(), path("moved/out/interlaced & <final>.png"));
}

TEST_F(ProjectFileTest, HandWrittenFileLoadsTolerantly) {
    // The file mixes a declaration, comments, unknown and repeated elements, values in other
    // letter cases and an out-of-range number; each is read as checked below.
    writeAll(path("hand.tavrimond"), R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by hand -->
<project created="2023-01-02T03:04:05">
 <unknown><width>9</width></unknown>
 <bokeh><focusPoint/></bokeh>
 <print>
  <image>
   <files>
    <file>relative/a.png</file>
    <file enabled="TRUE">/abs/b.png</file>
    <!-- a comment -->
    <picture enabled="false">c.png</picture>
   </files>
   <sideImagesToBlend>2147483648</sideImagesToBlend>
   <autoBlendEnabled>True</autoBlendEnabled>
   <transitionCurveType>smooth</transitionCurveType>
  </image>
  <cols>abc</cols>
  <rows>7</rows>
  <width>first</width>
  <width>second</width>
  <lensOrientation>horizontal</lensOrientation>
  <marginsPosition>OUTSIDE</marginsPosition>
  <extra>ignored</extra>
 </print>
 <print><width>duplicate</width></print>
 <simulation>
  <borderColor/>
  <registrationVisibility>1</registrationVisibility>
  <screenshot><size><width>200</width></size><renderingType> COLOR_ANAGLYPH</renderingType></screenshot>
  <video><resolution>360P</resolution><format>MP4_H264</format><frames>  </frames></video>
 </simulation>
 <quilt><layout>TOP_DOWN</layout></quilt>
</project>
)");
    const auto project = load(path("hand.tavrimond"));
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->saved());
    EXPECT_EQ(project->creationDateTime(), QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(project->quilt()->layout() == QuiltLayout::TOP_DOWN);
    // A missing blurAmount keeps its default, but an empty focusPoint element gives empty
    // coordinates rather than the default 0.5.
    EXPECT_EQ(project->bokeh()->blurAmount(), "0.0");
    EXPECT_EQ(project->bokeh()->focusPoint().x(), "");
    EXPECT_EQ(project->bokeh()->focusPoint().y(), "");

    const auto print = project->print();
    // The first of two width elements wins, and the second print element is ignored.
    EXPECT_EQ(print->width(), "first");
    EXPECT_EQ(print->rows(), 7);
    // The unreadable cols becomes 0. Lowercase "horizontal" is not recognised, so the default
    // VERTICAL stays, while "OUTSIDE" is read.
    EXPECT_EQ(print->cols(), 0);
    EXPECT_TRUE(print->lensOrientation() == LensOrientationData::VERTICAL);
    EXPECT_TRUE(print->marginsPosition() == MarginsPositionData::OUTSIDE);
    EXPECT_EQ(print->opticalPitch(), "");
    const auto image = print->image();
    // 2147483648 is one past the largest 32-bit int and reads as 0. "True" with a capital reads as
    // false, not as the default true.
    EXPECT_EQ(image->sideImagesToBlend(), 0);
    EXPECT_FALSE(image->autoBlend());
    EXPECT_TRUE(image->transitionCurveType() == TransitionType::SMOOTH);
    EXPECT_EQ(image->transitionCurveWeight(), "1");
    const auto files = image->files();
    ASSERT_EQ(files->size(), 3);
    // A file without an enabled attribute is enabled, and "TRUE" reads as false. The comment is
    // skipped, yet the child named picture still counts as a file.
    EXPECT_EQ(files->item(0)->filePath(), path("relative/a.png"));
    EXPECT_EQ(files->item(0)->fileName(), "a.png");
    EXPECT_TRUE(files->item(0)->isEnabled());
    EXPECT_EQ(files->item(1)->filePath(), "/abs/b.png");
    EXPECT_FALSE(files->item(1)->isEnabled());
    EXPECT_EQ(files->item(2)->fileName(), "c.png");
    EXPECT_FALSE(files->item(2)->isEnabled());

    const auto simulation = project->simulation();
    // An empty borderColor element gives an empty color, the missing backgroundColor keeps
    // "#000000", and "1" reads as false.
    EXPECT_EQ(simulation->borderColor(), "");
    EXPECT_EQ(simulation->backgroundColor(), "#000000");
    EXPECT_FALSE(simulation->isRegistrationVisible());
    EXPECT_EQ(simulation->screenshot()->size().width(), "200");
    EXPECT_EQ(simulation->screenshot()->size().height(), "");
    // A blank before COLOR_ANAGLYPH stops the match, and the upper-case "360P" is not matched, so
    // 720p stays. MP4_H264 reads as MP4, and blank frames leave automatic frames on.
    EXPECT_TRUE(simulation->screenshot()->renderingType() == ImageRenderingType::SINGLE_IMAGE);
    EXPECT_TRUE(simulation->simulationVideo()->resolution() == VideoResolution::RES_720P);
    EXPECT_TRUE(simulation->simulationVideo()->format() == VideoFormat::MP4);
    EXPECT_TRUE(simulation->simulationVideo()->isAutoFramesEnabled());
}

// The same text goes into rows and autoBlendEnabled. A number needs the whole text to be an int:
// letters, an empty text, a leading blank and 2147483648 all give 0. Only the exact "true" sets
// the flag.
TEST_F(ProjectFileTest, IntegersAndFlags) {
    struct Case {
        const char* text;
        int rows;
        bool flag;
    };
    const Case cases[] = {{"abc", 0, false},  {"", 0, false},     {"2147483648", 0, false},
                          {"-2", -2, false},  {"7", 7, false},    {"true", 0, true},
                          {"True", 0, false}, {" true", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QDomDocument document;
        ASSERT_TRUE(
            document.setContent(QString("<print><rows>%1</rows><image><autoBlendEnabled>%1</autoBlendEnabled>"
                                        "</image></print>")
                                    .arg(c.text)));
        const auto print =
            PrintDataSerializer().unmarshal(document.documentElement(), QFile("/p/x.tavrimond"));
        EXPECT_EQ(print->rows(), c.rows);
        EXPECT_EQ(print->image()->autoBlend(), c.flag);
    }
}

// Elements left out keep the values of a new project: one column, vertical lenses, auto blend on
// and no files.
TEST_F(ProjectFileTest, MissingPartsKeepDefaults) {
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QString("<print><rows>3</rows></print>")));
    const auto print = PrintDataSerializer().unmarshal(document.documentElement(), QFile("/p/x.tavrimond"));
    EXPECT_EQ(print->rows(), 3);
    EXPECT_EQ(print->cols(), 1);
    EXPECT_TRUE(print->lensOrientation() == LensOrientationData::VERTICAL);
    EXPECT_TRUE(print->image()->autoBlend());
    EXPECT_TRUE(print->image()->files()->isEmpty());

    ASSERT_TRUE(document.setContent(QString("<simulation/>")));
    const auto simulation =
        SimulationDataSerializer().unmarshal(document.documentElement(), QFile("/p/x.tavrimond"));
    EXPECT_TRUE(simulation->isRegistrationVisible());
    EXPECT_EQ(simulation->borderColor(), "#FFFFFF");
    EXPECT_TRUE(simulation->simulationVideo()->isBackAndForthEnabled());

    // The size and point serializers read the children of whatever element they are given,
    // whatever tag name was passed to them. So <anything> still yields height 5, and absent
    // children give empty texts.
    ASSERT_TRUE(document.setContent(QString("<anything><height>5</height></anything>")));
    const SizeData size = SizeDataSerializer("size").unmarshal(document.documentElement());
    EXPECT_EQ(size.width(), "");
    EXPECT_EQ(size.height(), "5");
    const Position2DData point = Position2DDataSerializer("focusPoint").unmarshal(document.documentElement());
    EXPECT_EQ(point.x(), "");
}

// A root without created gives an invalid time, which is written back as an empty attribute rather
// than dropped.
TEST_F(ProjectFileTest, ProjectWithoutCreationTime) {
    writeAll(path("old.tavrimond"), "<project><quilt><layout>TOP_DOWN</layout></quilt></project>");
    const auto project = load(path("old.tavrimond"));
    ASSERT_TRUE(project);
    EXPECT_FALSE(project->creationDateTime().isValid());
    ASSERT_TRUE(save(*project, path("old2.tavrimond")));
    EXPECT_TRUE(
        readAll(path("old2.tavrimond")).startsWith("<project created=\"\">\n <quilt>\n  <layout>TOP_DOWN"));
}

// Empty, unbalanced, wrong-root and plain-text files, and a missing path, all load as null.
TEST_F(ProjectFileTest, ForeignOrBrokenFilesLoadAsNull) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", ""},
        {"broken", "<project><print></project>"},
        {"foreign", "<svg><print/></svg>"},
        {"text", "just some text"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeAll(path(name), bytes);
        EXPECT_EQ(load(path(name)), nullptr);
    }
    EXPECT_EQ(load(path("missing.tavrimond")), nullptr);
}

// readProject reports why a file failed to open: the message holds the path and the reason, with
// line and column for malformed XML.
TEST_F(ProjectFileTest, ReadingTellsWhyAProjectDidNotOpen) {
    // Builds 100000 attributes on one root, far past the limit of 256 that the message names.
    QByteArray attributes = "<project";
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    attributes += "/>";
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList reason;
    } cases[] = {
        {"broken.tavrimond", "<project>\n <print>\n</project>", {"not a well-formed XML file", "line 3", "column"}},
        {"empty.tavrimond", "", {"not a well-formed XML file"}},
        {"foreign.tavrimond", "<svg><print/></svg>", {"is not a Tavrimond project"}},
        // 100,000 levels or attributes took the DOM parser 51 s and 25 s.
        {"deep.tavrimond", QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000),
         {"nested more than 64 levels deep"}},
        {"attributes.tavrimond", attributes, {"more than 256 attributes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path(c.name), c.bytes);
        QElapsedTimer timer;
        timer.start();
        const auto result = DataSerializer::readProject(path(c.name));
        // Each refusal must come within 5000 ms, and load gives null for the same file.
        EXPECT_LT(timer.elapsed(), 5000);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().contains(path(c.name))) << result.error().toStdString();
        for (const QString& part : c.reason)
            EXPECT_TRUE(result.error().contains(part)) << result.error().toStdString();
        EXPECT_EQ(load(path(c.name)), nullptr);
    }

    // Larger than any project: refused from its size, without reading 100 MB of it.
    {
        QFile big(path("big.tavrimond"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // resize lengthens the empty file to 100 MB without the test writing any data.
        ASSERT_TRUE(big.resize(100LL * 1024 * 1024));
    }
    const auto big = DataSerializer::readProject(path("big.tavrimond"));
    ASSERT_FALSE(big);
    EXPECT_TRUE(big.error().contains("larger than 64 MB")) << big.error().toStdString();

    const auto missing = DataSerializer::readProject(path("missing.tavrimond"));
    ASSERT_FALSE(missing);
    // A missing file is reported with "Cannot read" first, followed by the system's own reason
    // text.
    EXPECT_TRUE(missing.error().startsWith("Cannot read")) << missing.error().toStdString();
    EXPECT_TRUE(missing.error().contains("No such file")) << missing.error().toStdString();

    ASSERT_TRUE(save(*richProject(), path("good.tavrimond")));
    const auto good = DataSerializer::readProject(path("good.tavrimond"));
    ASSERT_TRUE(good) << good.error().toStdString();
    // On success the result holds the project, dereferenced here, with its file name and saved
    // flag set just as load sets them.
    EXPECT_EQ((*good)->fileName(), path("good.tavrimond"));
    EXPECT_TRUE((*good)->saved());
    EXPECT_EQ((*good)->print()->opticalPitch(), "60.02");
}

TEST_F(ProjectFileTest, FailedSaveLeavesTheOldFile) {
    const auto project = richProject();
    ASSERT_TRUE(save(*project, path("keep.tavrimond")));
    const QByteArray before = readAll(path("keep.tavrimond"));

    // Control character 0x01 may not appear in XML 1.0 text, so the save fails and the earlier
    // file stays byte for byte. writeProject's message names the width field.
    project->print()->setWidth(QString("10") + QChar(0x01));
    EXPECT_FALSE(save(*project, path("keep.tavrimond")));
    EXPECT_EQ(readAll(path("keep.tavrimond")), before);
    const auto result = DataSerializer::writeProject(*project, path("keep.tavrimond"));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().contains("width"));

    project->print()->setWidth("10");
    // The escape character 0x1b and the lone surrogate 0xD800 in a file path fail the same way.
    project->print()->image()->files()->item(0)->setFilePath(path("tree/a") + QChar(0x1b) + ".png");
    EXPECT_FALSE(save(*project, path("keep.tavrimond")));
    project->print()->image()->files()->item(0)->setFilePath(path("tree/a") + QChar(0xD800) + ".png");
    EXPECT_FALSE(save(*project, path("keep.tavrimond")));
    EXPECT_EQ(readAll(path("keep.tavrimond")), before);

    // A missing folder makes the save fail without creating the folder or leaving any other file
    // in the directory.
    EXPECT_FALSE(save(*project, path("no/such/folder/p.tavrimond")));
    EXPECT_FALSE(QFile::exists(path("no/such/folder/p.tavrimond")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.tavrimond"}));
}

TEST_F(ProjectFileTest, AFailedSyncIsAFailedSave) {
    // A project save reported success although the data never reached the disk.
    const auto project = richProject();
    ASSERT_TRUE(save(*project, path("keep.tavrimond")));
    const QByteArray before = readAll(path("keep.tavrimond"));
    project->print()->setWidth("12");
    // setSyncFunction swaps in a sync that fails with EDQUOT and returns the old one. The old one
    // is put back before any check, so later tests sync normally.
    const auto previous = tavrimond::SaveFile::setSyncFunction([](int) {
        errno = EDQUOT;
        return -1;
    });
    // Both the bool save and writeProject run with the failing sync, so both must report failure.
    const bool saved = save(*project, path("keep.tavrimond"));
    const auto written = DataSerializer::writeProject(*project, path("keep.tavrimond"));
    tavrimond::SaveFile::setSyncFunction(previous);
    EXPECT_FALSE(saved);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().contains(path("keep.tavrimond"))) << written.error().toStdString();
    // The message carries the path and the system's text for EDQUOT.
    EXPECT_TRUE(written.error().contains("Disk quota exceeded")) << written.error().toStdString();
    EXPECT_EQ(readAll(path("keep.tavrimond")), before);
    // Listing hidden files too shows that no temporary file was left beside the project.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.tavrimond"}));
}

TEST_F(ProjectFileTest, SavedFilesGetOrdinaryPermissions) {
    // A new file is created as any new file (not private to the owner), and overwriting a file
    // keeps the permissions it had.
    const auto project = DataSerializer::createDefaultProject();
    // With umask 022 a new file gets 0644: read and write for the owner, read for group and
    // others. The User flags appear because the test's user owns the file.
    const mode_t previous = umask(022);
    const bool written = save(*project, path("new.tavrimond"));
    // The umask is restored right after the save, before the check.
    umask(previous);
    ASSERT_TRUE(written);
    const QFileDevice::Permissions expected = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    EXPECT_EQ(QFile::permissions(path("new.tavrimond")), expected);

    const QFileDevice::Permissions restricted = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                QFileDevice::ReadGroup;
    // Narrowed to 0640, the file keeps those permissions after being saved over.
    ASSERT_TRUE(QFile::setPermissions(path("new.tavrimond"), restricted));
    ASSERT_TRUE(save(*project, path("new.tavrimond")));
    EXPECT_EQ(QFile::permissions(path("new.tavrimond")), restricted);
}

TEST_F(ProjectFileTest, TextsThatNeedEscapingRoundTrip) {
    const auto project = DataSerializer::createDefaultProject();
    // Control whitespace, markup characters, blank-only and padded texts, and a character outside
    // the Basic Multilingual Plane must each come back unchanged.
    const QStringList texts = {"a\rb", "tab\there", "line\nbreak", "<&>\"'", "  ", "\t", " 1 ", "😀 ü"};
    QStringList stored;
    for (const QString& text : texts) {
        project->stereoBase()->setAngleOfView(text);
        ASSERT_TRUE(save(*project, path("t.tavrimond")));
        const auto loaded = load(path("t.tavrimond"));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->stereoBase()->angleOfView(), text);
    }
}

// A path becomes relative only when it lies inside the folder: project2 merely shares the prefix,
// the match is case-sensitive, and the folder itself stays absolute. With the root as folder,
// /a.png gives a.png.
TEST(DataUtilsTest, RelativeAndAbsolutePaths) {
    struct Case {
        const char* path;
        const char* folder;
        const char* relative;
    };
    const Case cases[] = {
        {"/home/u/proj/img/a.png", "/home/u/proj", "img/a.png"},
        {"/home/u/proj/a.png", "/home/u/proj", "a.png"},
        {"/home/u/project2/a.png", "/home/u/proj", "/home/u/project2/a.png"},
        {"/data/a.png", "/home/u/proj", "/data/a.png"},
        {"/Home/u/proj/a.png", "/home/u/proj", "/Home/u/proj/a.png"},
        {"/home/u/proj", "/home/u/proj", "/home/u/proj"},
        {"", "/home/u/proj", ""},
        {"/a.png", "/", "a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString relative = DataUtils::toRelativeFilePath(c.path, c.folder);
        EXPECT_EQ(relative, c.relative);
        // The empty path is left out of this check; for the others, converting back and cleaning
        // must give the original path.
        if (*c.path) {
            EXPECT_EQ(QDir::cleanPath(DataUtils::toAbsoluteFilePath(relative, c.folder)), QString(c.path));
        }
    }
    EXPECT_EQ(DataUtils::toAbsoluteFilePath("", "/home/u/proj"), "");
    // Joining does not clean the path, so .. stays, and an absolute or empty path comes back as
    // given.
    EXPECT_EQ(DataUtils::toAbsoluteFilePath("../x/a.png", "/home/u/proj"), "/home/u/proj/../x/a.png");
    EXPECT_EQ(DataUtils::toAbsoluteFilePath("/data/a.png", "/home/u/proj"), "/data/a.png");
}
