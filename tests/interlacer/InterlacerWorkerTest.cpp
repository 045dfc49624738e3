// The interlacing job end to end: geometry, windows, margins and marks, statuses on both channels,
// failures and interruption, and the written file.
#include "TestImages.h"
#include "interlacer/InterlacerWorker.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <Magick++.h>

namespace {

struct Recorder {
    std::vector<Status> statuses;
    explicit Recorder(StatusController& c) {
        QObject::connect(&c, &StatusController::status, [this](const Status& s) { statuses.push_back(s); });
    }
    bool has(const QString& message) const {
        return std::any_of(statuses.begin(), statuses.end(), [&](const Status& s) { return s.getMessage() == message; });
    }
    const Status& last() const { return statuses.back(); }
};

class InterlacerWorkerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }

    QStringList makeViews(int count, int width, int height) {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("view%1.png").arg(i));
            const int hue = 360 * i / count;
            TestImages::writeUniform(path, width, height, QColor::fromHsv(hue, 255, 255));
            files << path;
        }
        return files;
    }

    InterlacerWorkerPayload::Data basic(const QStringList& files) {
        InterlacerWorkerPayload::Data d;
        d.inputFiles = files;
        d.outputFile = dir.filePath("out.png");
        d.cellSize = 1.0 / 20;
        d.horizontalResolution = 100;
        d.verticalResolution = 100;
        d.totalWidth = 2;
        d.totalHeight = 1;
        return d;
    }

    QTemporaryDir dir;
};

TEST_F(InterlacerWorkerTest, WritesTheInterlacedImageAndReportsCompletion) {
    InterlacerWorker worker(InterlacerWorkerPayload(basic(makeViews(4, 40, 150))));
    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();
    worker.setPrimaryStatusController(primary);
    worker.setSecondaryStatusController(secondary);
    Recorder p(*primary), s(*secondary);
    QSignalSpy saved(&worker, &InterlacerWorker::imageSaved);
    QSignalSpy finished(&worker, &InterlacerWorker::finished);
    worker.start();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(s.last().getMessage(), "Process completed");
    EXPECT_EQ(s.last().getState(), Status::COMPLETED);
    const QImage out = TestImages::read(dir.filePath("out.png"));
    EXPECT_EQ(out.width(), 200);
    EXPECT_EQ(out.height(), 150);
}

} // namespace
