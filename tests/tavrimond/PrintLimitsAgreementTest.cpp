// The window's interlacing validator and the headless command judge the same print the same way:
// the same prints, in both lens orientations and with unequal resolutions, at and just past
// each limit, are accepted by both or refused by both with the same message. The job's canvas
// is the size they count.
#include "data/InterlacingValidator.h"
#include "data/PrintLimits.h"
#include "tavrimond/InterlaceCommand.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// One print as the strings a user types, so that the validator's setters and the command's parser
// each read the same text in their own way; when `expected` is set, it is the one message both
// must give.
struct PrintCase {
    const char* name;
    bool verticalLenses;
    const char* opticalPitch;
    const char* horizontalResolution;
    const char* verticalResolution;
    const char* width;
    const char* height;
    const char* marginWidth;
    const char* marginHeight;
    QString expected;  // empty: accepted
};

// GoogleTest calls this to show a failing parameter by its case name instead of dumping the
// struct's bytes.
void PrintTo(const PrintCase& c, std::ostream* os) {
    *os << c.name;
}

const QString TOO_WIDE = "Total image width including margins cannot exceed 144000 pixels.";
// For example, vertical lenses, 50 inches high at 2881 pixels per inch give 144050 pixels, past
// the limit, while 2880 gives exactly 144000, which is accepted.
const QString TOO_HIGH = "Total image height including margins cannot exceed 144000 pixels.";

// Outside margins add to the print: width + 2 x margin across, height + 2 x margin along.
const PrintCase cases[] = {
    // Pixel limit, width: vertical lenses count the width in the horizontal resolution.
    {"vertical_width_at_limit", true, "60", "1440", "720", "100", "50", "0", "0", ""},
    {"vertical_width_past_limit", true, "60", "1441", "720", "100", "50", "0", "0", TOO_WIDE},
    // Horizontal lenses turn the print: its width is counted in the vertical resolution.
    {"horizontal_width_in_vertical_resolution", false, "60", "1441", "720", "100", "50", "0", "0", ""},
    {"horizontal_width_past_limit", false, "60", "720", "1441", "100", "50", "0", "0", TOO_WIDE},
    {"horizontal_width_at_limit", false, "60", "720", "1440", "100", "50", "0", "0", ""},
    // Pixel limit, height.
    {"vertical_height_past_limit", true, "60", "10", "2881", "1", "50", "0", "0", TOO_HIGH},
    {"vertical_height_at_limit", true, "60", "10", "2880", "1", "50", "0", "0", ""},
    {"horizontal_height_past_limit", false, "60", "2881", "10", "1", "50", "0", "0", TOO_HIGH},
    {"horizontal_height_in_horizontal_resolution", false, "60", "10", "2881", "1", "50", "0", "0", ""},
    // Margins count.
    {"margins_reach_the_limit", true, "60", "1440", "720", "99", "50", "0.5", "0", ""},
    {"margins_pass_the_limit", true, "60", "1440", "720", "99", "50", "0.51", "0", TOO_WIDE},
    {"turned_margins_pass_the_limit", false, "60", "720", "1440", "99", "50", "0.51", "0", TOO_WIDE},
    // Lenses per inch.
    {"pitch_at_lowest", true, "1", "720", "720", "10", "8", "0", "0", ""},
    {"pitch_below_lowest", true, "0.99", "720", "720", "10", "8", "0", "0",
     "Optical pitch must be between 1 and 1000."},
    {"pitch_at_highest", false, "1000", "720", "720", "10", "8", "0", "0", ""},
    {"pitch_above_highest", false, "1000.5", "720", "720", "10", "8", "0", "0",
     "Optical pitch must be between 1 and 1000."},
    // Resolutions.
    {"resolutions_at_lowest", true, "60", "10", "10", "10", "8", "0", "0", ""},
    {"horizontal_resolution_below_lowest", true, "60", "9.9", "720", "10", "8", "0", "0",
     "Horizontal resolution must be between 10 and 10353."},
    {"vertical_resolution_below_lowest", false, "60", "720", "9.9", "10", "8", "0", "0",
     "Vertical resolution must be between 10 and 10353."},
    {"resolutions_at_highest", false, "60", "10353", "10353", "10", "8", "0", "0", ""},
    {"horizontal_resolution_above_highest", true, "60", "10353.5", "720", "10", "8", "0", "0",
     "Horizontal resolution must be between 10 and 10353."},
    {"vertical_resolution_above_highest", false, "60", "720", "10354", "10", "8", "0", "0",
     "Vertical resolution must be between 10 and 10353."},
    // Print size in inches.
    {"size_at_smallest", true, "60", "720", "720", "0.5", "0.5", "0", "0", ""},
    {"width_below_smallest", true, "60", "720", "720", "0.49", "8", "0", "0", "Width must be between 0.5 and 100."},
    {"height_below_smallest", false, "60", "720", "720", "10", "0.49", "0", "0",
     "Height must be between 0.5 and 100."},
    {"size_at_largest", false, "60", "720", "720", "100", "100", "0", "0", ""},
    {"width_above_largest", false, "60", "720", "720", "100.01", "8", "0", "0", "Width must be between 0.5 and 100."},
    {"height_above_largest", true, "60", "720", "720", "10", "100.01", "0", "0",
     "Height must be between 0.5 and 100."},
};

// Runs once for each entry of `cases` and asks both judges about the same print in the same
// temporary folder.
class PrintLimitsAgreement : public ::testing::TestWithParam<PrintCase> {
protected:
    // Every run needs a views folder with one view in it; both judges are pointed at that folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("views"));
        QFile view(folder.filePath("views/a.png"));
        // The view is left empty: the file is only created and then closed when `view` goes out of
        // scope.
        ASSERT_TRUE(view.open(QIODevice::WriteOnly));
    }

    // Builds the project the window would hold and returns the validator's error list, which is
    // empty when the print is accepted.
    QStringList validatorAnswer(const PrintCase& c) const {
        auto project = std::make_shared<ProjectData>();
        const auto print = project->print();
        print->setOpticalPitch(c.opticalPitch);
        print->setHorizontalResolution(c.horizontalResolution);
        print->setVerticalResolution(c.verticalResolution);
        print->setWidth(c.width);
        print->setHeight(c.height);
        print->setMarginWidth(c.marginWidth);
        print->setMarginHeight(c.marginHeight);
        // Outside margins, as on the command line below, so that both judges add the margins to
        // the print.
        print->setMarginsPosition(MarginsPositionData::OUTSIDE);
        print->setLensOrientation(c.verticalLenses ? LensOrientationData::VERTICAL : LensOrientationData::HORIZONTAL);
        auto file = std::make_shared<FileData>();
        file->setFilePath(folder.filePath("views/a.png"));
        file->setEnabled(true);
        // The print carries one enabled file, the same view the command reads.
        print->image()->files()->append(file);
        InterlacingValidator validator(project);
        validator.validate();
        return validator.getErrors().errors;
    }

    // Parses the arguments in-process, without running a job: the value is the job's payload, or
    // the parser's refusal message.
    std::expected<InterlacerWorkerPayload, QString> commandAnswer(const PrintCase& c) const {
        // The first entry stands for the program name, which QCommandLineParser skips.
        const QStringList arguments = {"tavrimond", "-i", folder.filePath("views"), "-o", folder.filePath("print.png"),
                                       "--op", c.opticalPitch, "--hr", c.horizontalResolution, "--vr",
                                       c.verticalResolution, "--lo", c.verticalLenses ? "vertical" : "horizontal",
                                       "--iw", c.width, "--ih", c.height, "--mw", c.marginWidth, "--mh",
                                       c.marginHeight, "-m", "outside", "--ts", "5"};
        QCommandLineParser parser;
        InterlaceCommand::setUpParser(parser);
        return InterlaceCommand::tryParseArguments(parser, arguments);
    }

    QTemporaryDir folder;
};

// An accepted print must pass both judges; a refused one must be refused by both with the same
// text.
TEST_P(PrintLimitsAgreement, ValidatorAndCommandGiveTheSameAnswer) {
    const PrintCase& c = GetParam();
    const QStringList validator = validatorAnswer(c);
    const auto command = commandAnswer(c);
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(validator.isEmpty()) << validator.join(" | ").toStdString();
        // If the command refused a print that should pass, its message is shown, and the assertion
        // stops the test before the payload is read.
        ASSERT_TRUE(command.has_value()) << command.error().toStdString();
        // What both accepted is within the limits as the job counts its canvas.
        const PrintLimits::PrintPixels pixels =
            PrintLimits::printPixels(command->totalWidth(), command->totalHeight(), command->horizontalResolution(),
                                     command->verticalResolution(), command->lensOrientation() == 0);
        EXPECT_FALSE(PrintLimits::widthTooLarge(pixels));
        EXPECT_FALSE(PrintLimits::heightTooLarge(pixels));
    } else {
        // The list must hold exactly this one message, so an extra error from the validator also
        // fails the case.
        EXPECT_EQ(validator, QStringList{c.expected});
        ASSERT_FALSE(command.has_value());
        EXPECT_EQ(command.error(), c.expected);
    }
}

// Each case's name becomes the test's name, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Prints, PrintLimitsAgreement, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The canvas the job makes is the print in pixels, turned for horizontal lenses: across the
// lenses the print's width (vertical lenses) or height (horizontal lenses).
TEST(PrintLimits, PrintPixelsFollowTheLensOrientation) {
    // Upright: 10 inches × 300 = 3000 across and 4 × 200 = 800 along.
    const PrintLimits::PrintPixels upright = PrintLimits::printPixels(10, 4, 300, 200, true);
    EXPECT_EQ(upright.width, 3000);
    EXPECT_EQ(upright.height, 800);
    // Turned: the resolutions swap, so 10 × 200 = 2000 across and 4 × 300 = 1200 along.
    const PrintLimits::PrintPixels turned = PrintLimits::printPixels(10, 4, 300, 200, false);
    EXPECT_EQ(turned.width, 2000);
    EXPECT_EQ(turned.height, 1200);
    // A width that is not a number must count as too large rather than slip past the comparison.
    EXPECT_TRUE(PrintLimits::widthTooLarge({std::nan(""), 0}));
}

} // namespace
