// Messages of the pitch-test, screenshot and simulation validators.
#include "QtPrinters.h"

#include "data/MechanicalPitchTestDataValidator.h"
#include "data/OpticalPitchTestDataValidator.h"
#include "data/ScreenshotDataValidator.h"
#include "data/SimulationDataValidator.h"

#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavrimond;

namespace {

// One row run through both pitch-test validators: the six fields exactly as a user would type
// them, and the messages expected in order; an empty list means the record must pass.
struct PitchCase {
    const char* startPitch;
    const char* endPitch;
    const char* horizontalResolution;
    const char* verticalResolution;
    const char* width;
    const char* height;
    QStringList expected;
};

// Templated only so that the same six setters fill both MechanicalPitchTestData and
// OpticalPitchTestData from one row.
template <typename Record> void fill(Record& record, const PitchCase& c) {
    record.setStartPitch(c.startPitch);
    record.setEndPitch(c.endPitch);
    record.setHorizontalResolution(c.horizontalResolution);
    record.setVerticalResolution(c.verticalResolution);
    record.setWidth(c.width);
    record.setHeight(c.height);
}

// The rows cover passing values, empty fields, text that must not parse (a comma decimal, "nan",
// "inf", an overflowing "1e999", a lone space that counts as not a number rather than missing),
// both ends of every range, and the pixel limit. For example, 1440 × 100 gives exactly 144000
// pixels and passes, while 1440.01 × 100 gives 144001 and fails. The last row shows that an
// oversized image is not reported alongside a field error.
const PitchCase pitchCases[] = {
    {"40", "80", "720", "720", "10", "2", {}},
    {"",
     "",
     "",
     "",
     "",
     "",
     {"Start pitch is mandatory.", "End pitch is mandatory.", "Horizontal resolution is mandatory.",
      "Vertical resolution is mandatory.", "Width is mandatory.", "Height is mandatory."}},
    {"a",
     " ",
     "1,5",
     "nan",
     "inf",
     "1e999",
     {"Start pitch is not a number.", "End pitch is not a number.", "Horizontal resolution is not a number.",
      "Vertical resolution is not a number.", "Width is not a number.", "Height is not a number."}},
    {"0",
     "1001",
     "5",
     "10354",
     "0.9",
     "101",
     {"Start pitch must be between 1 and 1000.", "End pitch must be between 1 and 1000.",
      "Horizontal resolution must be between 10 and 10353.",
      "Vertical resolution must be between 10 and 10353.", "Width must be between 1 and 100.",
      "Height must be between 1 and 100."}},
    {"1000", "1", "10", "10353", "1", "1", {}},
    {"40", "80", "1440", "720", "100", "2", {}},
    {"40", "80", "1440.01", "720", "100", "2", {"Image width cannot exceed 144000 pixels."}},
    {"40", "80", "720", "1440.01", "2", "100", {"Image height cannot exceed 144000 pixels."}},
    {"40",
     "80",
     "10353",
     "10353",
     "100",
     "100",
     {"Image width cannot exceed 144000 pixels.", "Image height cannot exceed 144000 pixels."}},
    {"0", "80", "10353", "10353", "100", "100", {"Start pitch must be between 1 and 1000."}},
};

// Validates and returns only the message list. Calling it twice on one validator shows whether
// messages from a previous validate() pile up.
QStringList run(Validator& validator) {
    validator.validate();
    return validator.getErrors().errors;
}

} // namespace

TEST(ToolValidatorsTest, PitchTestsGiveTheSameMessages) {
    for (const PitchCase& c : pitchCases) {
        // Failures are labelled with the row's horizontal resolution. Several rows share "720", so
        // the expected list also has to be read to find the row.
        SCOPED_TRACE(c.horizontalResolution);
        auto mechanical = std::make_shared<MechanicalPitchTestData>();
        fill(*mechanical, c);
        MechanicalPitchTestDataValidator mechanicalValidator(mechanical);
        EXPECT_EQ(run(mechanicalValidator), c.expected);
        // A second validate() must give the same list, so the errors are reset, not appended.
        EXPECT_EQ(run(mechanicalValidator), c.expected);

        auto optical = std::make_shared<OpticalPitchTestData>();
        fill(*optical, c);
        // Any non-empty type is set, so that the optical record differs from the mechanical one
        // only in a field that adds no message here.
        optical->setType("anything");
        OpticalPitchTestDataValidator opticalValidator(optical);
        EXPECT_EQ(run(opticalValidator), c.expected);
        // The optical validator leaves the title empty even when messages are present.
        EXPECT_TRUE(opticalValidator.getErrors().title.isEmpty());
    }
}

// Screenshot sizes must be whole pixel counts from 1 to 4000. "12.5", "12.0" and "1e3" are not
// numbers, an eleven-digit value is also reported as not a number, while "-5" parses and is out of
// range.
TEST(ToolValidatorsTest, ScreenshotSizeIsAWholeNumberOfPixels) {
    struct Case {
        const char* width;
        const char* height;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"4000", "1", {}},
        {"4001",
         "0",
         {"Width must be between 1 and 4000 pixels.", "Height must be between 1 and 4000 pixels."}},
        {"12.5", "abc", {"Width is not a number.", "Height is not a number."}},
        {"1e3", "12.0", {"Width is not a number.", "Height is not a number."}},
        {"", "", {"Width is mandatory.", "Height is mandatory."}},
        {"abc", "800", {"Width is not a number."}},
        {"99999999999", "-5", {"Width is not a number.", "Height must be between 1 and 4000 pixels."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto screenshot = std::make_shared<ScreenshotData>();
        screenshot->setSize(SizeData(c.width, c.height));
        ScreenshotDataValidator validator(screenshot);
        EXPECT_EQ(run(validator), c.expected);
    }
}

// A validator built on a null model must survive validate() and report itself valid.
TEST(ToolValidatorsTest, EmptyModelsLeaveValidatorsValid) {
    MechanicalPitchTestDataValidator mechanical(nullptr);
    OpticalPitchTestDataValidator optical(nullptr);
    ScreenshotDataValidator screenshot(nullptr);
    SimulationDataValidator simulation(nullptr);
    // Going through base-class pointers runs every validator through the shared Validator
    // interface.
    for (Validator* validator :
         std::initializer_list<Validator*>{&mechanical, &optical, &screenshot, &simulation}) {
        validator->validate();
        EXPECT_TRUE(validator->isValid());
    }
}

// Builds a project that passes every check; each test then breaks only the fields it is about.
class SimulationDataValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A real 4 × 4 PNG in the temporary folder, so that the image checks pass unless a test
        // replaces the file name.
        image = dir.filePath("interlaced.png");
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::gray);
        ASSERT_TRUE(pixels.save(image));

        project = std::make_shared<ProjectData>();
        const auto simulation = project->simulation();
        simulation->setInterlacingDistance("30");
        simulation->setAngleOfView("40");
        simulation->setInputImageFileName(image);
        const auto print = project->print();
        print->setOpticalPitch("60");
        print->setHorizontalResolution("720");
        print->setVerticalResolution("720");
        print->setWidth("10");
        print->setHeight("8");
    }

    // A fresh validator on each call, so that no result depends on an earlier validation.
    QStringList validate() {
        SimulationDataValidator validator(project);
        return run(validator);
    }

    // Writes text under any name, so that a ".png" suffix alone cannot make a file count as an
    // image. EXPECT is used rather than ASSERT because this helper returns a value.
    QString writeText(const QString& name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image\n");
        return path;
    }

    QTemporaryDir dir;
    QString image;
    std::shared_ptr<ProjectData> project;
};

TEST_F(SimulationDataValidatorTest, ValidProjectPasses) {
    EXPECT_TRUE(validate().isEmpty());
}

// The messages follow a fixed order: simulation fields, then print fields, then the image.
TEST_F(SimulationDataValidatorTest, FieldsInOrderThenTheImage) {
    const auto simulation = project->simulation();
    const auto print = project->print();
    simulation->setInterlacingDistance("");
    simulation->setAngleOfView("9");
    simulation->setRefractiveIndex("2.1");
    print->setOpticalPitch("x");
    print->setHorizontalResolution("");
    print->setVerticalResolution("10354");
    print->setWidth("0.4");
    print->setHeight("nan");
    // An empty file name gives "No interlaced image loaded.", which is distinct from a file that
    // is not found.
    simulation->setInputImageFileName("");
    EXPECT_EQ(validate(),
              QStringList({"Interlacing distance is mandatory.", "Angle of view must be between 10 and 70.",
                           "Refractive index must be between 1 and 2.", "Optical pitch is not a number.",
                           "Horizontal resolution is mandatory.",
                           "Vertical resolution must be between 10 and 10353.",
                           "Width must be between 0.5 and 100.", "Height is not a number.",
                           "No interlaced image loaded."}));

    // Second round: the real image is restored, so no image message appears. Width 0.5 and height
    // 100 sit on the inclusive bounds and produce no message.
    simulation->setInterlacingDistance("4");
    simulation->setAngleOfView("abc");
    simulation->setRefractiveIndex("");
    print->setOpticalPitch("1001");
    print->setHorizontalResolution("9");
    print->setVerticalResolution("");
    print->setWidth("0.5");
    print->setHeight("100");
    simulation->setInputImageFileName(image);
    EXPECT_EQ(validate(), QStringList({"Interlacing distance must be between 5 and 200.",
                                       "Angle of view is not a number.", "Refractive index is mandatory.",
                                       "Optical pitch must be between 1 and 1000.",
                                       "Horizontal resolution must be between 10 and 10353.",
                                       "Vertical resolution is mandatory."}));
}

TEST_F(SimulationDataValidatorTest, WidthRangeUsesLocaleDecimalPoint) {
    project->print()->setWidth("0.4");
    // A default-constructed QLocale captures the current default, so it can be restored
    // afterwards.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QStringList errors = validate();
    // The default is restored straight after validating, so later tests run under the previous
    // locale. The lower bound 0.5 is printed with the French decimal comma.
    QLocale::setDefault(previous);
    EXPECT_EQ(errors, QStringList({"Width must be between 0,5 and 100."}));
}

// A missing path, plain text, plain text named .png, and a directory. Only the missing path gets
// the "not found" message; the other three are invalid images.
TEST_F(SimulationDataValidatorTest, InterlacedImageChecks) {
    const auto simulation = project->simulation();
    simulation->setInputImageFileName(dir.filePath("missing.png"));
    EXPECT_EQ(validate(), QStringList({"Interlaced image not found."}));

    simulation->setInputImageFileName(writeText("notes.txt"));
    EXPECT_EQ(validate(), QStringList({"Invalid interlaced image."}));

    simulation->setInputImageFileName(writeText("fake.png"));
    EXPECT_EQ(validate(), QStringList({"Invalid interlaced image."}));

    simulation->setInputImageFileName(dir.path());
    EXPECT_EQ(validate(), QStringList({"Invalid interlaced image."}));
}

TEST_F(SimulationDataValidatorTest, FifoIsNotOpened) {
    // Opening a FIFO without a writer would block; it must be rejected without being opened.
    const QString fifo = dir.filePath("pipe.png");
    // Creates a named pipe with owner-only permissions. encodeName gives the local 8-bit path that
    // the POSIX call expects.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    project->simulation()->setInputImageFileName(fifo);
    EXPECT_EQ(validate(), QStringList({"Invalid interlaced image."}));
}
