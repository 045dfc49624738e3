// The headless command's checks as a user meets them: every rejected command line gives its
// message, and the program prints it, a blank line and the help on standard error, nothing on
// standard output, with status 1.
#include "ProgramRunner.h"

#include "tavrimond/InterlaceCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Fixture that builds a fresh tree per test: three small grey views, an empty "data" folder given
// to the program as its data folder, an "out" folder that already holds one file, a plain file
// "blocker" that stands where a directory is expected, and a folder whose files are all skipped by
// the image filter.
class InterlaceCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // Every path below is built on the temporary folder, so the test stops at once if it could
        // not be made.
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        ASSERT_TRUE(QDir(root).mkpath("views"));
        ASSERT_TRUE(QDir(root).mkpath("data"));
        ASSERT_TRUE(QDir(root).mkpath("out"));
        // The views are v0.png to v2.png, 8 by 4 pixels, with the grey values 0, 40 and 80.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(writeGreyView(root + QString("/views/v%1.png").arg(i), 8, 4, 40 * i));
        // This file makes the "already exists" check fail when --force is absent. The tests also
        // check that it stays the only file in "out".
        touch(root + "/out/existing.png");
        // A regular file, not a folder. It is used as the input folder, as the parent of an output
        // path (creating "blocker/sub" fails with "Not a directory"), and as the program's data
        // folder.
        touch(root + "/blocker");
        ASSERT_TRUE(QDir(root).mkpath("no-images"));
        // The filter skips the extensions jpeg, tiff and bmp and leaves out hidden files, so the
        // folder has files but reads as having no images.
        for (const char* name : {"a.jpeg", "b.tiff", "c.bmp", ".hidden.png"})
            touch(root + "/no-images/" + name);
    }

    // QFile creates the file on open and closes it when it goes out of scope, which leaves a
    // zero-byte file.
    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // A complete, valid command line after the "--cmd interlace" pair.
    QStringList base() const {
        // Each option is followed by its value as the next entry, and without() and with() depend
        // on that pairing. The print is 1 by 1 inch at 720 PPI, so it is 720 by 720 pixels and far
        // from every limit.
        return {"-i", root + "/views", "-o", root + "/out/print.png", "--optical-pitch", "60",
                "--horizontal-resolution", "720", "--vertical-resolution", "720", "--lens-orientation", "vertical",
                "--image-width", "1", "--image-height", "1", "--margins-position", "outside",
                "--transition-speed", "5"};
    }

    // Removes the first occurrence of the option together with the entry after it. If the option
    // is absent, the list comes back unchanged. The list is taken by value, so the caller's copy
    // is not touched.
    static QStringList without(QStringList arguments, const QString& option) {
        const qsizetype at = arguments.indexOf(option);
        if (at >= 0)
            arguments.remove(at, 2);
        return arguments;
    }

    // Replaces the value after the first occurrence of the option, or appends the pair at the end
    // if the option is absent. For example, with(b, "--cols", "2") appends "--cols 2" because b
    // has no --cols.
    static QStringList with(QStringList arguments, const QString& option, const QString& value) {
        const qsizetype at = arguments.indexOf(option);
        if (at >= 0)
            arguments[at + 1] = value;
        else
            arguments << option << value;
        return arguments;
    }

    // One failing case: the arguments, and the exact error text that tryParseArguments must return
    // for them.
    struct Rejected {
        QStringList arguments;  // after the "--cmd interlace" pair
        QString message;
    };

    // Command lines that each fail one check, with the message of that check.
    QList<Rejected> rejectedLines() const {
        // The mechanical pitch is only required and read when there is more than one column, so
        // its checks start from a line that already has "--cols 2".
        const QStringList b = base();
        const QStringList twoColumns = with(b, "--cols", "2");
        // Worked limits: 100 inches at 1441 PPI gives 144100 pixels, which is over 144000. 100
        // inches at 1440 PPI gives exactly 144000, but an outside margin of 0.5 inch on each side
        // makes 101 inches, or 145440 pixels. b.mid drops only the final "5", which leaves
        // "--transition-speed" without a value. A count too large for an int reads as not a
        // number. Mechanical pitch equal to optical pitch is refused. "INSIDE" shows that the
        // margin position is matched without regard to case.
        return {
            {with(b, "--bogus", "1"), "Unknown option 'bogus'."},
            {b.mid(0, b.size() - 1), "Missing value after '--transition-speed'."},
            {without(b, "-i"), "Input directory is mandatory."},
            {with(b, "-i", root + "/missing"), "Input directory does not exist or is not a directory."},
            {with(b, "-i", root + "/blocker"), "Input directory does not exist or is not a directory."},
            {with(b, "-i", root + "/no-images"), "Input directory does not contain images."},
            {without(b, "-o"), "Output file is mandatory."},
            {with(b, "-o", root + "/out/existing.png"), "Output file already exists."},
            {with(b, "-o", root + "/out") << "--force", "Output file must not be a directory."},
            {with(b, "-o", root + "/views/v1.png") << "-f", "Output file must not be one of the input images."},
            {with(b, "-o", root + "/views/../views/v0.png") << "-f",
             "Output file must not be one of the input images."},
            {with(b, "-o", root + "/blocker/sub/print.png"),
             "Cannot create output directory \"" + root + "/blocker/sub\": Not a directory."},
            {with(b, "-o", "/proc/print.png"), "Cannot create output file \"/proc/print.png\": No such file or directory."},
            {without(b, "--optical-pitch"), "Optical pitch is mandatory."},
            {with(b, "--optical-pitch", "60,5"), "Optical pitch is not a number."},
            {with(b, "--optical-pitch", "nan"), "Optical pitch is not a number."},
            {with(b, "--optical-pitch", "inf"), "Optical pitch is not a number."},
            {with(b, "--optical-pitch", "0.99"), "Optical pitch must be between 1 and 1000."},
            {with(b, "--optical-pitch", "1000.5"), "Optical pitch must be between 1 and 1000."},
            {without(b, "--horizontal-resolution"), "Horizontal resolution is mandatory."},
            {with(b, "--horizontal-resolution", "x"), "Horizontal resolution is not a number."},
            {with(b, "--horizontal-resolution", "10354"), "Horizontal resolution must be between 10 and 10353."},
            {without(b, "--vertical-resolution"), "Vertical resolution is mandatory."},
            {with(b, "--vertical-resolution", "-inf"), "Vertical resolution is not a number."},
            {with(b, "--vertical-resolution", "9.5"), "Vertical resolution must be between 10 and 10353."},
            {without(b, "--lens-orientation"), "Lens orientation is mandatory."},
            {with(b, "--lens-orientation", "diagonal"),
             "Lest orientation must be either \"vertical\" or \"horizontal\"."},
            {without(b, "--image-width"), "Width is mandatory."},
            {with(b, "--image-width", "wide"), "Width is not a number."},
            {with(b, "--image-width", "0.4"), "Width must be between 0.5 and 100."},
            {without(b, "--image-height"), "Height is mandatory."},
            {with(b, "--image-height", "NaN"), "Height is not a number."},
            {with(b, "--image-height", "100.01"), "Height must be between 0.5 and 100."},
            {without(b, "--margins-position"), "Margins position is mandatory."},
            {with(b, "--margins-position", "middle"), "Margins position must be either \"inside\" or \"outside\"."},
            {with(b, "--margin-width", "abc"), "Margin left/right is not a number."},
            {with(b, "--margin-width", "-0.1"), "Margin left/right must be zero or more."},
            {with(with(b, "--margins-position", "inside"), "--margin-width", "0.5"),
             "Margin left/right must be less than half the width."},
            {with(b, "--margin-height", "inf"), "Margin top/bottom is not a number."},
            {with(b, "--margin-height", "-1"), "Margin top/bottom must be zero or more."},
            {with(with(b, "--margins-position", "INSIDE"), "--margin-height", "0.6"),
             "Margin top/bottom must be less than half the height."},
            {with(b, "--rows", "2.0"), "Rows is not a number."},
            {with(b, "--rows", "0"), "Rows must be between 1 and 10."},
            {with(b, "--rows", "99999999999"), "Rows is not a number."},
            {with(b, "--cols", "two"), "Columns is not a number."},
            {with(b, "--cols", "11"), "Columns must be between 1 and 10."},
            {with(b, "--side-images-to-blend", "1.5"), "Side images to blend is not a number."},
            {with(b, "--side-images-to-blend", "101"), "Side images to blend must be between 0 and 100."},
            {with(b, "--side-images-to-blend", "-1"), "Side images to blend must be between 0 and 100."},
            {twoColumns, "Mechanical pitch is mandatory."},
            {with(twoColumns, "--mechanical-pitch", "abc"), "Mechanical pitch is not a number."},
            {with(twoColumns, "--mechanical-pitch", "1001"), "Mechanical pitch must be between 1 and 1000."},
            {with(twoColumns, "--mechanical-pitch", "59"), "Mechanical pitch must be greater than optical pitch."},
            {with(twoColumns, "--mechanical-pitch", "60"), "Mechanical pitch must be greater than optical pitch."},
            {without(b, "--transition-speed"), "Transition speed is mandatory."},
            {with(b, "--transition-speed", "2.5"), "Transition speed is not an integer number."},
            {with(b, "--transition-speed", "11"), "Transition speed must be between 0 and 10."},
            {with(b, "--transition-speed", "-1"), "Transition speed must be between 0 and 10."},
            {with(with(b, "--image-width", "100"), "--horizontal-resolution", "1441"),
             "Total image width including margins cannot exceed 144000 pixels."},
            {with(with(with(b, "--image-width", "100"), "--horizontal-resolution", "1440"), "--margin-width", "0.5"),
             "Total image width including margins cannot exceed 144000 pixels."},
            {with(with(b, "--image-height", "100"), "--vertical-resolution", "1440.01"),
             "Total image height including margins cannot exceed 144000 pixels."},
            // Horizontal lenses turn the print: its width runs along the lenses.
            {with(with(with(b, "--lens-orientation", "horizontal"), "--image-width", "100"),
                  "--vertical-resolution", "1441"),
             "Total image width including margins cannot exceed 144000 pixels."},
            // A two-letter alias after one dash is "-o p" and a stray "60".
            {with(without(b, "--optical-pitch"), "-o", root + "/out/later.png") << "-op" << "60",
             "Optical pitch is mandatory."},
        };
    }

    // Runs the built program with root/data as its data folder. The last test passes "blocker"
    // there instead.
    ProgramRun run(const QStringList& arguments) { return runProgram(arguments, root + "/data"); }

    // The help text, as the bare command prints it after its message.
    QString help() {
        // The bare command has no -i, so it fails its first check and prints that message, a blank
        // line and the help. Removing the known prefix leaves only the help.
        const ProgramRun bare = run({"--cmd", "interlace"});
        const QString prefix = "Input directory is mandatory.\n\n";
        EXPECT_TRUE(bare.err.startsWith(prefix)) << bare.err.toStdString();
        // If the prefix is missing, the EXPECT records the failure, and the text returned here
        // then makes the later comparisons fail as well.
        return bare.err.mid(prefix.size());
    }

    // The folder and everything in it are removed when the fixture is destroyed after each test.
    QTemporaryDir temp;
    QString root;
};

// Calls the parser inside the test process instead of starting the program, so every entry in the
// list can be checked.
TEST_F(InterlaceCommandLine, EveryRejectedLineGivesItsMessage) {
    for (const Rejected& c : rejectedLines()) {
        // setUpParser adds all the options to the parser, so each line gets a new parser rather
        // than adding them a second time.
        QCommandLineParser parser;
        InterlaceCommand::setUpParser(parser);
        // QCommandLineParser treats the first argument as the program name, so a name is put in
        // front.
        const auto payload = InterlaceCommand::tryParseArguments(parser, QStringList{"tavrimond"} + c.arguments);
        const std::string line = c.arguments.join(' ').toStdString();
        // ASSERT stops the test on an accepted line, because calling error() on a std::expected
        // that holds a value is undefined.
        ASSERT_FALSE(payload.has_value()) << line;
        EXPECT_EQ(payload.error(), c.message) << line;
    }
    // None of the rejected lines left a file behind.
    EXPECT_EQ(QDir(root + "/out").entryList(QDir::Files), QStringList{"existing.png"});
}

// Compares the whole of standard error with the message, a blank line and the help, as printed by
// separate program runs.
TEST_F(InterlaceCommandLine, RejectedLinesPrintMessageBlankLineAndHelpOnly) {
    // The help is taken from the bare run, so this test relies on every refused line printing the
    // same help text.
    const QString helpText = help();
    ASSERT_FALSE(helpText.isEmpty());
    const QList<Rejected> lines = rejectedLines();
    // A spread of the checks, one program run each: they all leave through the same routine.
    for (qsizetype i = 0; i < lines.size(); i += 6) {
        // Stepping by 6 picks entries 0, 6, 12 and so on. For example, entry 0 is the unknown
        // option, 6 is the missing output file and 12 is the /proc output.
        const Rejected& c = lines[i];
        const ProgramRun result = run(QStringList{"--cmd", "interlace"} + c.arguments);
        const std::string line = c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, 1) << line;
        EXPECT_EQ(result.out, QString()) << line;
        EXPECT_EQ(result.err, c.message + "\n\n" + helpText) << line;
    }
    EXPECT_EQ(QDir(root + "/out").entryList(QDir::Files), QStringList{"existing.png"});
}

// Checks only that each option line appears, showing a one-letter alias with one dash and a longer
// alias with two. Order and descriptions are checked by the InterlaceCommandHelp test.
TEST_F(InterlaceCommandLine, HelpTextListsEveryOption) {
    const QString text = help();
    EXPECT_TRUE(text.startsWith("Usage: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Tavrimond command line"));
    for (const char* option :
         {"--cmd", "-i, --input-dir <dir>", "-o, --output-file <file>", "-f, --force", "--op, --optical-pitch <pitch>",
          "--mp, --mechanical-pitch <pitch>", "--hr, --horizontal-resolution <res>",
          "--vr, --vertical-resolution <res>", "--ts, --transition-speed <speed>", "-r, --rows <rows>",
          "-c, --cols <cols>", "--iw, --image-width <width>", "--ih, --image-height <height>",
          "--lo, --lens-orientation <orientation>", "-m, --margins-position <position>",
          "--mw, --margin-width <width>", "--mh, --margin-height <height>", "-b, --auto-blend",
          "--ib, --side-images-to-blend <images>", "-s, --stretch-image", "-h, --help", "-v, --version"})
        EXPECT_TRUE(text.contains(option)) << option;
}

// The help lists the standard help and version options, then every option of the command in
// this order, with these names, value names and descriptions.
TEST(InterlaceCommandHelp, ListsEveryOptionInOrderWithItsTexts) {
    // The fields follow the arguments of QCommandLineOption: names, description and value name. An
    // empty value name makes the option a flag.
    struct Row {
        QStringList names;
        QString valueName;
        QString description;
    };
    // Rows and columns share this description.
    const QString rows = "The interlacer will generate multiple interlaced images from the same sequence as "
                         "specified by the parameters rows and cols.";
    const Row table[] = {
        {{"cmd"}, "", "Interlace a sequence of images offline."},
        {{"i", "input-dir"}, "dir", "The directory containing the files to interlace."},
        {{"o", "output-file"}, "file", "The name of the generated interlaced file."},
        {{"f", "force"}, "", "Force output file overwrite."},
        {{"op", "optical-pitch"}, "pitch", "The lenticular sheet optical pitch in LPI (Lenses per Inch)."},
        {{"mp", "mechanical-pitch"}, "pitch", "The lenticular sheet mechanical pitch in LPI (Lenses per Inch)."},
        {{"hr", "horizontal-resolution"}, "res",
         "The printing device horizontal resolution in PPI (pixels per inch)."},
        {{"vr", "vertical-resolution"}, "res", "The printing device vertical resolution in PPI (pixels per inch)."},
        {{"ts", "transition-speed"}, "speed",
         "The transition speed between two consecutive frames, from 0 (slow) to 10 (fast)."},
        {{"r", "rows"}, "rows", rows},
        {{"c", "cols"}, "cols", rows},
        {{"iw", "image-width"}, "width", "The print width in inches."},
        {{"ih", "image-height"}, "height", "The print height in inches."},
        {{"lo", "lens-orientation"}, "orientation",
         "The direction of the lenticular lenses, either \"vertical\" or \"horizontal\"."},
        {{"m", "margins-position"}, "position", "The print margins positions, either \"inside\" or \"outside\"."},
        {{"mw", "margin-width"}, "width", "The print left/right margin width in inches."},
        {{"mh", "margin-height"}, "height", "The print top/bottom margin height in inches."},
        {{"b", "auto-blend"}, "", "Enable auto blend."},
        {{"ib", "side-images-to-blend"}, "images",
         "Views left out at each end of the sequence; the views next to them take their place."},
        {{"s", "stretch-image"}, "",
         "Stretch the image along the lenses to the printer resolution, as the window does."},
    };
    // A reference parser built from the table, in table order, after the help and version options.
    // Comparing the two help texts checks the names, value names, descriptions, order and
    // application description all at once.
    QCommandLineParser expected;
    expected.setApplicationDescription("Tavrimond command line");
    expected.addHelpOption();
    expected.addVersionOption();
    for (const Row& row : table)
        ASSERT_TRUE(expected.addOption(QCommandLineOption(row.names, row.description, row.valueName)));

    QCommandLineParser parser;
    InterlaceCommand::setUpParser(parser);
    EXPECT_EQ(parser.helpText(), expected.helpText());

    // No option has a default value: the absent ones read as empty.
    ASSERT_TRUE(parser.parse({"tavrimond"}));
    for (const Row& row : table)
        EXPECT_TRUE(parser.value(row.names.last()).isEmpty()) << row.names.last().toStdString();
}

// Help and version print on standard output with status 0 and leave standard error empty, even
// when the rest of the line would fail a check.
TEST_F(InterlaceCommandLine, HelpAndVersionAnswerAloneOnStandardOutput) {
    const QString helpText = help();
    ASSERT_TRUE(helpText.startsWith("Usage: ")) << helpText.toStdString();
    // The first line of the help is the usage line, and it ends with the pair that selects the
    // command.
    EXPECT_TRUE(helpText.section('\n', 0, 0).endsWith(" --cmd interlace [options]")) << helpText.toStdString();
    struct Case {
        QStringList arguments;  // after the "--cmd interlace" pair
        int exitCode;
        QString out;
        QString errStart;
    };
    const QList<Case> cases = {
        {{"--help"}, 0, helpText, ""},
        {{"-h"}, 0, helpText, ""},
        {{"--help-all"}, 0, helpText, ""},
        // Whatever else is missing or wrong on a line that parses.
        {without(base(), "-i") << "--help", 0, helpText, ""},
        {with(base(), "--optical-pitch", "abc") << "-h", 0, helpText, ""},
        {{"--version"}, 0, "Tavrimond 3.1.1\n", ""},
        // A line that does not parse is refused first, as for the window.
        {{"--help", "--bogus"}, 1, "", "Unknown option 'bogus'.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun result = run(QStringList{"--cmd", "interlace"} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out, c.out);
        // An empty errStart means standard error must be empty. Otherwise only its start is
        // compared, because the help follows the message.
        if (c.errStart.isEmpty())
            EXPECT_EQ(result.err, QString());
        else
            EXPECT_TRUE(result.err.startsWith(c.errStart)) << result.err.toStdString();
    }
    EXPECT_EQ(QDir(root + "/out").entryList(QDir::Files), QStringList{"existing.png"});
}

// The output check creates the missing folders "new" and "deeper" before the optical pitch is
// checked. After that later failure the folders remain, but no output file is written.
TEST_F(InterlaceCommandLine, OutputFolderMadeByTheCheckStaysAfterALaterFailure) {
    const ProgramRun result = run(QStringList{"--cmd", "interlace"} +
                                  with(without(base(), "--optical-pitch"), "-o", root + "/new/deeper/print.png"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("Optical pitch is mandatory.\n\n"));
    EXPECT_TRUE(QFileInfo(root + "/new/deeper").isDir());
    EXPECT_FALSE(QFileInfo::exists(root + "/new/deeper/print.png"));
}

// The pair is recognised when "--cmd" is followed by "interlace" in any letter case, anywhere on
// the line and even after another "--cmd". An upper-case option name, the "=" form and the
// reversed order do not select the command.
TEST_F(InterlaceCommandLine, DispatcherChoosesTheHeadlessCommandOnlyForTheExactPair) {
    struct Case {
        QStringList arguments;
        bool headless;
    };
    const QList<Case> cases = {
        {{"--cmd", "interlace"}, true},
        {{"--cmd", "INTERLACE"}, true},
        {{"--cmd", "Interlace"}, true},
        {{"--cmd", "render", "--cmd", "interlace"}, true},
        {{"--CMD", "interlace"}, false},
        {{"--cmd=interlace"}, false},
        {{"interlace", "--cmd"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        // A windowed start is asked for its version, so that it answers and ends instead of
        // opening the window; the headless command would still stop at its missing input folder.
        const ProgramRun result = run(c.headless ? c.arguments : c.arguments + QStringList{"--version"});
        // The headless command is recognised by its first failure, the missing input folder. A
        // windowed start asked for its version prints something else.
        const bool headless = result.err.startsWith("Input directory is mandatory.\n\n");
        EXPECT_EQ(headless, c.headless) << c.arguments.join(' ').toStdString();
        if (headless) {
            EXPECT_EQ(result.exitCode, 1);
        }
    }
    // The pair may stand after all the options; those keep their meaning.
    const ProgramRun result = run(without(base(), "--transition-speed") << "--cmd" << "interlace");
    // Status 1 with the transition speed message shows that the options placed before the pair
    // were read by the command.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("Transition speed is mandatory.\n\n")) << result.err.toStdString();
}

// The windowed start itself (window, settings, one instance) is covered by WindowedStartTest.
TEST_F(InterlaceCommandLine, VersionIsAnsweredWithoutTheWindow) {
    // Without "--cmd" the program takes the windowed start, yet "--version" answers and ends with
    // status 0.
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Tavrimond 3.1.1\n");
}

TEST_F(InterlaceCommandLine, UnusableDataFolderIsAnErrorNotACrash) {
    // A plain file passed as the data folder, so the application user directory cannot be created
    // there.
    const ProgramRun result = runProgram(QStringList{"--cmd", "interlace"} + base(), root + "/blocker");
    EXPECT_EQ(result.exitCode, 1);
    // Unlike the command line errors, this message is followed by no blank line and no help.
    EXPECT_EQ(result.err, "Cannot create application user directory!\n");
    EXPECT_EQ(result.out, QString());
}

} // namespace
