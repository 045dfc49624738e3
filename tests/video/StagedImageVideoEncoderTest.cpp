// Image sequences that appear whole or not at all: nothing under the real names before end(),
// an older sequence replaced with its extra frames gone, an export dropped half-way that leaves
// the folder as it was, and a move that fails half-way putting the older frames back.
#include "video/StagedImageVideoEncoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace tavrimond;

namespace {

QImage flatImage(QColor colour, int w = 16, int h = 12) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

class StagedImageVideoEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // An older, longer sequence of the same name and a file of another sequence.
        for (const char* name : {"turn_001.png", "turn_002.png", "turn_003.png", "turn_004.png", "other_001.png"})
            ASSERT_TRUE(flatImage(Qt::yellow, 8, 8).save(file(name)));
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Everything in the folder, hidden entries too.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList older() const {
        return {file("turn_001.png"), file("turn_002.png"), file("turn_003.png"), file("turn_004.png")};
    }
    QColor colourOf(const QString& name) const { return QImage(file(name)).pixelColor(0, 0); }

    QTemporaryDir dir;
    const QStringList before{"other_001.png", "turn_001.png", "turn_002.png", "turn_003.png", "turn_004.png"};
};

TEST_F(StagedImageVideoEncoderTest, TheNewSequenceReplacesTheOlderOneOnlyAtTheEnd) {
    StagedImageVideoEncoder encoder(file("turn.png"));
    encoder.setReplacedFiles(older());
    ASSERT_TRUE(encoder.begin());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(encoder.addFrame(flatImage(Qt::blue)));
    // Until the end only a hidden staging folder is new.
    EXPECT_TRUE(QFileInfo(encoder.stagingPath()).fileName().startsWith(".turn."));
    QStringList during = before;
    during.prepend(QFileInfo(encoder.stagingPath()).fileName());
    during.sort();
    EXPECT_EQ(entries(), during);
    EXPECT_EQ(colourOf("turn_001.png"), QColor(Qt::yellow));

    ASSERT_TRUE(encoder.end());
    EXPECT_TRUE(encoder.isFinished());
    EXPECT_EQ(entries(), QStringList({"other_001.png", "turn_001.png", "turn_002.png"}));
    EXPECT_EQ(colourOf("turn_002.png"), QColor(Qt::blue));
    EXPECT_EQ(QImage(file("turn_001.png")).size(), QSize(16, 12));
}

TEST_F(StagedImageVideoEncoderTest, AnExportDroppedOrFailingHalfWayLeavesTheFolderAsItWas) {
    const struct {
        const char* name;
        bool callEnd;
        std::optional<int> lostStagedFrame; // a staged frame gone before end(): its move fails
    } cases[] = {
        {"dropped before end", false, std::nullopt},
        {"third move fails", true, 3},
        {"first move fails", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            StagedImageVideoEncoder encoder(file("turn.png"));
            encoder.setReplacedFiles(older());
            ASSERT_TRUE(encoder.begin());
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(encoder.addFrame(flatImage(Qt::blue)));
            if (c.lostStagedFrame) {
                ASSERT_TRUE(QFile::remove(encoder.stagingPath() +
                                          QString("/turn_%1.png").arg(*c.lostStagedFrame, 3, 10, QChar('0'))));
            }
            if (c.callEnd) {
                const auto ended = encoder.end();
                ASSERT_FALSE(ended);
                EXPECT_TRUE(ended.error().contains(QString("turn_00%1.png").arg(*c.lostStagedFrame)))
                    << ended.error().toStdString();
                EXPECT_FALSE(encoder.isFinished());
                // A failed encoder stays failed.
                EXPECT_FALSE(encoder.addFrame(flatImage(Qt::blue)));
            }
        }
        EXPECT_EQ(entries(), before);
        for (const QString& name : before)
            EXPECT_EQ(colourOf(name), QColor(Qt::yellow)) << name.toStdString();
    }
}

TEST_F(StagedImageVideoEncoderTest, AMissingFolderIsRefusedAtTheStart) {
    StagedImageVideoEncoder encoder(file("missing/turn.png"));
    const auto begun = encoder.begin();
    ASSERT_FALSE(begun);
    EXPECT_TRUE(begun.error().contains("missing")) << begun.error().toStdString();
    EXPECT_FALSE(encoder.addFrame(flatImage(Qt::blue)));
    EXPECT_FALSE(encoder.end());
    EXPECT_EQ(entries(), before);
}

} // namespace
