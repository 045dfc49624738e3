// What an accepted command line hands to the interlacing job.
#include "ProgramRunner.h"

#include "tavrimond/InterlaceCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Fixture with an empty views folder. Each test adds the files it needs with touch, which writes
// empty files, and parsing accepts them because it looks at names and not contents.
class InterlaceCommandPayload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        ASSERT_TRUE(QDir(root).mkpath("views"));
    }

    void touch(const QString& name) {
        QFile f(root + "/views/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Starts with the program name and uses the short aliases. The vertical resolution of 600
    // differs from the horizontal 720, so the two can be told apart. Tests append options after
    // this line, and a repeated option reads as its last value, as "--lo HORIZONTAL" shows.
    QStringList base() const {
        return {"tavrimond", "-i", root + "/views", "-o", root + "/print.png", "--op", "60", "--hr", "720",
                "--vr", "600", "--lo", "vertical", "--iw", "10", "--ih", "5", "-m", "outside", "--ts", "5"};
    }

    // A new parser for each call, because setUpParser adds the options to it.
    std::expected<InterlacerWorkerPayload, QString> parse(const QStringList& arguments) {
        QCommandLineParser parser;
        InterlaceCommand::setUpParser(parser);
        return InterlaceCommand::tryParseArguments(parser, arguments);
    }

    QTemporaryDir temp;
    QString root;
};

// Worked values: cell size 1/60 comes from optical pitch 60 and lens size 1/61 from mechanical
// pitch 61. Outside margins add to both sides, so the width is 10 + 2 × 1 = 12 and the height 5 +
// 2 × 0.5 = 6. Speed 5 gives weight 0.5.
TEST_F(InterlaceCommandPayload, FillsEveryFieldFromTheOptions) {
    touch("a.png");
    const auto payload = parse(base() << "--mw" << "1" << "--mh" << "0.5" << "-r" << "2" << "-c" << "3" << "--mp"
                                      << "61" << "--ib" << "4" << "-b" << "-s");
    // gtest builds the streamed message only when the assertion fails, so error() is not called on
    // a value.
    ASSERT_TRUE(payload.has_value()) << payload.error().toStdString();
    EXPECT_EQ(payload->inputFiles(), QStringList{QFileInfo(root + "/views/a.png").absoluteFilePath()});
    EXPECT_EQ(payload->outputFile(), root + "/print.png");
    EXPECT_DOUBLE_EQ(payload->cellSize(), 1.0 / 60);
    ASSERT_TRUE(payload->lensSize().has_value());
    EXPECT_DOUBLE_EQ(*payload->lensSize(), 1.0 / 61);
    EXPECT_EQ(payload->horizontalResolution(), 720);
    EXPECT_EQ(payload->verticalResolution(), 600);
    EXPECT_DOUBLE_EQ(payload->totalWidth(), 12);
    EXPECT_DOUBLE_EQ(payload->totalHeight(), 6);
    // Vertical lenses read as 0; the next test shows horizontal as 1.
    EXPECT_EQ(payload->lensOrientation(), 0);
    EXPECT_EQ(payload->rows(), 2);
    EXPECT_EQ(payload->cols(), 3);
    EXPECT_TRUE(payload->stretchEnabled());
    EXPECT_DOUBLE_EQ(payload->requestedMarginWidth(), 1);
    EXPECT_DOUBLE_EQ(payload->requestedMarginHeight(), 0.5);
    EXPECT_DOUBLE_EQ(payload->transitionWeight(), 0.5);
    EXPECT_EQ(payload->transitionType(), 0);
    EXPECT_TRUE(payload->autoBlendEnabled());
    EXPECT_EQ(payload->sideImagesToBlend(), 4);
    // The probe file was made and removed again.
    EXPECT_FALSE(QFileInfo::exists(root + "/print.png"));
}

TEST_F(InterlaceCommandPayload, DefaultsWhenOptionalOptionsAreAbsent) {
    touch("a.png");
    // With one column the mechanical pitch is not read, even when it is not a number.
    const auto payload = parse(base() << "--mp" << "abc" << "--lo" << "HORIZONTAL");
    ASSERT_TRUE(payload.has_value()) << payload.error().toStdString();
    // Without a second column no mechanical pitch is taken, so there is no lens size.
    EXPECT_FALSE(payload->lensSize().has_value());
    EXPECT_EQ(payload->rows(), 1);
    EXPECT_EQ(payload->cols(), 1);
    EXPECT_EQ(payload->sideImagesToBlend(), 0);
    EXPECT_FALSE(payload->stretchEnabled());
    EXPECT_FALSE(payload->autoBlendEnabled());
    EXPECT_EQ(payload->requestedMarginWidth(), 0);
    EXPECT_EQ(payload->requestedMarginHeight(), 0);
    EXPECT_EQ(payload->lensOrientation(), 1);
}

// Inside margins keep the total at the print size. The margins of 2 and 1 leave an inner area of 6
// by 3 inches, which has the same 2 to 1 aspect as the 10 by 5 print.
TEST_F(InterlaceCommandPayload, InsideMarginsAreFittedToThePrintAspect) {
    touch("a.png");
    const auto payload = parse(base() << "-m" << "Inside" << "--mw" << "1" << "--mh" << "1");
    ASSERT_TRUE(payload.has_value()) << payload.error().toStdString();
    EXPECT_DOUBLE_EQ(payload->totalWidth(), 10);
    EXPECT_DOUBLE_EQ(payload->totalHeight(), 5);
    EXPECT_DOUBLE_EQ(payload->requestedMarginWidth(), 2);
    EXPECT_DOUBLE_EQ(payload->requestedMarginHeight(), 1);
}

TEST_F(InterlaceCommandPayload, TransitionSpeedRunsFromSlowToFast) {
    touch("a.png");
    // The three cases match weight = 1 − speed / 10.
    const std::pair<const char*, double> cases[] = {{"0", 1.0}, {"3", 0.7}, {"10", 0.0}};
    for (const auto& [speed, weight] : cases) {
        const auto payload = parse(base() << "--ts" << speed);
        ASSERT_TRUE(payload.has_value()) << payload.error().toStdString();
        EXPECT_DOUBLE_EQ(payload->transitionWeight(), weight) << speed;
    }
}

// Only png, jpg and tif are accepted, in any letter case. The filter skips jpeg, tiff, bmp, hidden
// files and folders, even one named "folder.png". Sorting ignores case but is not numeric, so
// "view10.png" comes before "view2.png".
TEST_F(InterlaceCommandPayload, ImagesAreFilteredAndSortedByPlainName) {
    for (const char* name : {"view2.png", "B.png", "a.png", "c.PNG", "view10.png", "D.JPG", "e.tif", "f.jpeg",
                             "g.tiff", "h.bmp", ".hidden.png"})
        touch(name);
    ASSERT_TRUE(QDir(root + "/views").mkdir("folder.png"));
    const auto payload = parse(base());
    ASSERT_TRUE(payload.has_value()) << payload.error().toStdString();
    QStringList names;
    for (const QString& file : payload->inputFiles()) {
        EXPECT_TRUE(QFileInfo(file).isAbsolute());
        names << QFileInfo(file).fileName();
    }
    EXPECT_EQ(names, (QStringList{"a.png", "B.png", "c.PNG", "D.JPG", "e.tif", "view10.png", "view2.png"}));
}

// Each line sits on the edge of a range. 100 inches at 1440 PPI gives exactly 144000 pixels. With
// horizontal lenses the width is measured against the vertical resolution, so the horizontal one
// can be at its maximum. An inside margin of 4.99 stays below half of the 10 inch width.
TEST_F(InterlaceCommandPayload, BoundaryValuesPass) {
    touch("a.png");
    const QStringList lines[] = {
        base() << "--op" << "1",
        base() << "--op" << "1000",
        base() << "--hr" << "10353" << "--iw" << "10",
        base() << "--vr" << "10" << "--ih" << "0.5",
        base() << "--iw" << "100" << "--hr" << "1440",
        base() << "--ib" << "100",
        base() << "-c" << "2" << "--mp" << "60.5",
        base() << "-r" << "10" << "-c" << "10" << "--mp" << "1000",
        base() << "--lo" << "horizontal" << "--iw" << "100" << "--vr" << "1440" << "--hr" << "10353",
        base() << "-m" << "inside" << "--mw" << "4.99" << "--mh" << "0",
    };
    for (const QStringList& line : lines) {
        const auto payload = parse(line);
        EXPECT_TRUE(payload.has_value()) << line.join(' ').toStdString() << ": "
                                         << (payload ? "" : payload.error().toStdString());
    }
}

// With --force an existing output is accepted, and parsing leaves its contents ("old") as they
// were.
TEST_F(InterlaceCommandPayload, ForcedExistingOutputIsAcceptedUntouched) {
    touch("a.png");
    QFile existing(root + "/print.png");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    EXPECT_EQ(parse(base()).error(), "Output file already exists.");
    const auto payload = parse(base() << "--force");
    ASSERT_TRUE(payload.has_value()) << payload.error().toStdString();
    QFile check(root + "/print.png");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "old");
}

} // namespace
