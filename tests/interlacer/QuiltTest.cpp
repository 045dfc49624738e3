// Quilt image: views in a grid of blocks, top-down and bottom-up, fewer and more views than
// blocks, unreadable views, statuses, the file written at 72 PPI, interruption and failures.
#include "TestImages.h"

#include "data/QuiltLayout.h"
#include "interlacer/FileImageProvider.h"
#include "interlacer/Quilt.h"
#include "interlacer/QuiltWorker.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace tavrimond;

namespace {

// A copy of one Status's fields, taken in the slot, so that the whole sequence can be checked
// after the call returns.
struct Record {
    QString message;
    QString description;
    int value;
    Status::State state;
};

// View colours in sequence order; the first view is red on its left half, blue on its right.
const QColor COLORS[] = {Qt::red, Qt::green, Qt::yellow, Qt::cyan, Qt::magenta};

// Blocks are 100 x 50, so a 2 x 2 grid makes a 200 x 100 quilt. The views are 60 x 20 and 30 x 20,
// and the checks expect each view to fill its whole block.
class QuiltTest : public ::testing::Test {
protected:
    // GraphicsMagick is set up once for the suite, before any Image is read or written.
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }

    void SetUp() override {
        ASSERT_TRUE(TestImages::write(dir.filePath("view1.png"), 60, 20, [](int x, int) {
            return x < 30 ? QColor(Qt::red) : QColor(Qt::blue);
        }));
        // i runs from 1 to 4 and writes view(i+1), so view n is uniform in COLORS[n-1]. View 1 is
        // written above as red and blue halves.
        for (int i = 1; i < 5; ++i)
            ASSERT_TRUE(
                TestImages::writeUniform(dir.filePath(QString("view%1.png").arg(i + 1)), 30, 20, COLORS[i]));
    }

    // The first count view files, in sequence order, from view1.png on.
    QStringList views(int count) const {
        QStringList files;
        for (int i = 1; i <= count; ++i)
            files << dir.filePath(QString("view%1.png").arg(i));
        return files;
    }

    // The Image is saved as PNG and read back through QImage to compare pixels. Each call
    // overwrites the same file.
    QImage pixelsOf(Image& image) {
        const QString path = dir.filePath("quilt-pixels.png");
        EXPECT_TRUE(image.save(path, nullptr));
        return TestImages::read(path);
    }

    // Defaults: top-down layout in a 2 x 2 grid of 100 x 50 blocks.
    QuiltWorkerPayload payload(const QStringList& files, const QString& output,
                               Quilt::Layout layout = Quilt::Layout::TopDown, std::uint8_t rows = 2,
                               std::uint8_t cols = 2) const {
        // Field order: files, output, layout, rows, columns, block width, block height.
        return QuiltWorkerPayload({files, output, layout, rows, cols, 100, 50});
    }

    QTemporaryDir dir;
};

// The colour of a whole block, or an invalid colour when the block is not uniform (the first
// view's block is checked for its two halves instead).
QColor blockColor(const QImage& image, int column, int row) {
    // Only the right half of a block is sampled, every 7 pixels from x0 + 52, against the top-row
    // pixel at x0 + 60. A miss returns an invalid QColor, which equals no expected colour. On the
    // first view's block this reads as blue, which is why that block goes through expectFirstView.
    const int x0 = column * 100, y0 = row * 50;
    const QRgb corner = image.pixel(x0 + 60, y0);
    for (int y = y0; y < y0 + 50; y += 7)
        for (int x = x0 + 52; x < x0 + 100; x += 7)
            if (image.pixel(x, y) != corner)
                return {};
    return QColor(corner);
}

void expectFirstView(const QImage& image, int column, int row) {
    // Two points on each side of the split at x0 + 50, near opposite corners, check that the red
    // and blue halves fill the block side by side.
    const int x0 = column * 100, y0 = row * 50;
    EXPECT_EQ(QColor(image.pixel(x0 + 1, y0 + 1)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(x0 + 45, y0 + 48)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(x0 + 55, y0 + 1)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(x0 + 98, y0 + 48)), QColor(Qt::blue));
}

} // namespace

TEST_F(QuiltTest, FillsTheGridRowByRowFromTheTopOrFromTheBottom) {
    struct Case {
        Quilt::Layout layout;
        int firstRow; // image row of the first two views
    };
    // Views fill each row left to right. Top-down puts views 1 and 2 in image row 0; bottom-up
    // puts them in row 1, the bottom row.
    for (const Case c : {Case{Quilt::Layout::TopDown, 0}, Case{Quilt::Layout::BottomUp, 1}}) {
        SCOPED_TRACE(c.firstRow == 0 ? "top down" : "bottom up");
        Quilt quilt(std::make_unique<FileImageProvider>(views(4), FileImageProvider::NONE), c.layout, 2, 2,
                    100, 50);
        auto controller = std::make_shared<StatusController>();
        quilt.setStatusController(controller);
        std::vector<Record> statuses;
        QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
            statuses.push_back({s.getMessage(), s.getDescription(), s.getValue(), s.getState()});
        });
        Image image = quilt.generate();
        // 2 columns x 100 gives a width of 200, and 2 rows x 50 a height of 100. The Image carries
        // 72 PPI on both axes.
        ASSERT_EQ(image.getWidth(), 200u);
        ASSERT_EQ(image.getHeight(), 100u);
        EXPECT_EQ(image.getXResolution(), 72.0);
        EXPECT_EQ(image.getYResolution(), 72.0);
        const QImage pixels = pixelsOf(image);
        const int secondRow = 1 - c.firstRow;
        expectFirstView(pixels, 0, c.firstRow);
        EXPECT_EQ(blockColor(pixels, 1, c.firstRow), COLORS[1]);
        EXPECT_EQ(blockColor(pixels, 0, secondRow), COLORS[2]);
        EXPECT_EQ(blockColor(pixels, 1, secondRow), COLORS[3]);

        // One RUNNING status per view. Its value is the share of views done before it: 0, 25, 50
        // and 75 for four views.
        ASSERT_EQ(statuses.size(), 4u);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(statuses[v].message, QString("Processing image %1 of 4").arg(v + 1));
            EXPECT_EQ(statuses[v].description, "Generating quilt");
            EXPECT_EQ(statuses[v].value, v * 25);
            EXPECT_EQ(statuses[v].state, Status::RUNNING);
        }
    }
}

TEST_F(QuiltTest, MissingViewsLeaveBlocksBlackAndSurplusViewsAreLeftOut) {
    {
        // Three views for four blocks: blocks fill in order, and the fourth stays black.
        Quilt quilt(std::make_unique<FileImageProvider>(views(3), FileImageProvider::NONE),
                    Quilt::Layout::TopDown, 2, 2, 100, 50);
        Image image = quilt.generate();
        const QImage pixels = pixelsOf(image);
        EXPECT_EQ(blockColor(pixels, 0, 1), COLORS[2]);
        EXPECT_EQ(blockColor(pixels, 1, 1), QColor(Qt::black));
    }
    {
        // Five views for four blocks: the fifth is never drawn.
        Quilt quilt(std::make_unique<FileImageProvider>(views(5), FileImageProvider::NONE),
                    Quilt::Layout::TopDown, 2, 2, 100, 50);
        Image image = quilt.generate();
        const QImage pixels = pixelsOf(image);
        EXPECT_EQ(blockColor(pixels, 1, 1), COLORS[3]);
        // A 5-pixel grid over the whole quilt must never hit the fifth view's magenta.
        for (int y = 0; y < 100; y += 5)
            for (int x = 0; x < 200; x += 5)
                ASSERT_NE(QColor(pixels.pixel(x, y)), COLORS[4]) << x << ", " << y;
    }
    {
        // An unreadable view leaves its block black; the others are composed.
        QStringList files = views(4);
        // The unreadable view keeps its slot, block (1,0); views 3 and 4 are not moved up to fill
        // it.
        files[1] = dir.filePath("missing.png");
        Quilt quilt(std::make_unique<FileImageProvider>(files, FileImageProvider::NONE),
                    Quilt::Layout::TopDown, 2, 2, 100, 50);
        Image image = quilt.generate();
        const QImage pixels = pixelsOf(image);
        expectFirstView(pixels, 0, 0);
        EXPECT_EQ(blockColor(pixels, 1, 0), QColor(Qt::black));
        EXPECT_EQ(blockColor(pixels, 0, 1), COLORS[2]);
        EXPECT_EQ(blockColor(pixels, 1, 1), COLORS[3]);
    }
}

TEST_F(QuiltTest, TakesTheProjectLayoutChoice) {
    // The project's layout choice maps one to one onto the Quilt layout.
    EXPECT_EQ(Quilt::layoutOf(QuiltLayout::TOP_DOWN), Quilt::Layout::TopDown);
    EXPECT_EQ(Quilt::layoutOf(QuiltLayout::BOTTOM_UP), Quilt::Layout::BottomUp);
}

TEST_F(QuiltTest, WorkerWritesTheQuiltAt72PixelsPerInch) {
    // The worker writes PNG whatever the extension, so the file is checked by its signature, not
    // its name.
    const QString output = dir.filePath("quilt.jpg"); // PNG whatever the name
    QuiltWorker worker(payload(views(4), output, Quilt::Layout::BottomUp));
    auto controller = std::make_shared<StatusController>();
    worker.setStatusController(controller);
    std::vector<Record> statuses;
    QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
        statuses.push_back({s.getMessage(), s.getDescription(), s.getValue(), s.getState()});
    });
    QStringList saved;
    QObject::connect(&worker, &QuiltWorker::imageSaved, [&](const QString& path) { saved << path; });
    int finished = 0;
    QObject::connect(&worker, &QuiltWorker::finished, [&] { ++finished; });
    // onStarted is called directly, and the checks right after it expect the whole run, signals
    // included, to have finished by its return.
    worker.onStarted();

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(saved, QStringList{output});
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PNG file opens with the byte 0x89 followed by "PNG".
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    file.close();
    const QImage image = TestImages::read(output);
    ASSERT_EQ(image.size(), QSize(200, 100));
    // 72 PPI, 2834.6 pixels per metre in the file.
    EXPECT_NEAR(QImage(output).dotsPerMeterX(), 72 / 0.0254, 1);
    EXPECT_NEAR(QImage(output).dotsPerMeterY(), 72 / 0.0254, 1);
    // Bottom-up: view 1 is at column 0 of the lower row, and view 4 ends at column 1 of the upper
    // row.
    expectFirstView(image, 0, 1);
    EXPECT_EQ(blockColor(image, 1, 0), COLORS[3]);

    std::vector<QString> messages;
    for (const Record& r : statuses)
        messages.push_back(r.message);
    // The worker wraps the per-view statuses in an opening, a write step and a completion status.
    EXPECT_EQ(messages,
              (std::vector<QString>{"Initialization", "Processing image 1 of 4", "Processing image 2 of 4",
                                    "Processing image 3 of 4", "Processing image 4 of 4",
                                    "Writing image to disk", "Process completed"}));
    // The test expects the first status, "Initialization", to carry the value 100.
    EXPECT_EQ(statuses.front().value, 100);
    EXPECT_EQ(statuses.back().state, Status::COMPLETED);
}

TEST_F(QuiltTest, InterruptionBeforeTheThirdViewWritesNothing) {
    {
        Quilt quilt(std::make_unique<FileImageProvider>(views(4), FileImageProvider::NONE),
                    Quilt::Layout::TopDown, 2, 2, 100, 50);
        auto controller = std::make_shared<StatusController>();
        quilt.setStatusController(controller);
        QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
            // The interrupt is raised inside the status slot for view 2. View 2 is still drawn,
            // and views 3 and 4 are not.
            if (s.getMessage() == "Processing image 2 of 4")
                controller->interrupt();
        });
        Image image = quilt.generate();
        const QImage pixels = pixelsOf(image);
        expectFirstView(pixels, 0, 0);
        EXPECT_EQ(blockColor(pixels, 1, 0), COLORS[1]);
        EXPECT_EQ(blockColor(pixels, 0, 1), QColor(Qt::black));
        EXPECT_EQ(blockColor(pixels, 1, 1), QColor(Qt::black));
    }
    const QString output = dir.filePath("interrupted.png");
    // The same interruption through the worker must end the run with no file and no imageSaved,
    // while finished is still emitted once.
    QuiltWorker worker(payload(views(4), output));
    auto controller = std::make_shared<StatusController>();
    worker.setStatusController(controller);
    std::vector<Record> statuses;
    QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
        statuses.push_back({s.getMessage(), s.getDescription(), s.getValue(), s.getState()});
        if (s.getMessage() == "Processing image 2 of 4")
            controller->interrupt();
    });
    QStringList saved;
    QObject::connect(&worker, &QuiltWorker::imageSaved, [&](const QString& path) { saved << path; });
    int finished = 0;
    QObject::connect(&worker, &QuiltWorker::finished, [&] { ++finished; });
    worker.onStarted();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(QFile::exists(output));
    // Three statuses up to "Processing image 2 of 4", then two INTERRUPTED statuses.
    ASSERT_EQ(statuses.size(), 5u);
    EXPECT_EQ(statuses[3].message, "Interrupted");
    EXPECT_EQ(statuses[3].state, Status::INTERRUPTED);
    EXPECT_EQ(statuses[4].message, "Interrupted");
    EXPECT_EQ(statuses[4].state, Status::INTERRUPTED);
}

// Four ways to fail: the output folder does not exist, there are no views, the grid has zero rows,
// or the blocks have zero height.
TEST_F(QuiltTest, AQuiltThatCannotBeMadeOrWrittenEndsFailedWithItsReason) {
    const QString output = dir.filePath("quilt.png");
    struct Case {
        const char* name;
        QuiltWorkerPayload payload;
    };
    // Only the "no block" case builds its payload in full, to set a block height of 0.
    const Case cases[] = {
        {"folder missing", payload(views(4), dir.filePath("missing/quilt.png"))},
        {"no views", payload({}, output)},
        {"no rows", payload(views(4), output, Quilt::Layout::TopDown, 0, 2)},
        {"no block", QuiltWorkerPayload({views(4), output, Quilt::Layout::TopDown, 2, 2, 100, 0})},
    };
    for (const Case& c : cases) {
        QuiltWorker worker(c.payload);
        auto controller = std::make_shared<StatusController>();
        worker.setStatusController(controller);
        std::vector<Record> statuses;
        QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
            statuses.push_back({s.getMessage(), s.getDescription(), s.getValue(), s.getState()});
        });
        QStringList saved, errors;
        QObject::connect(&worker, &QuiltWorker::imageSaved, [&](const QString& path) { saved << path; });
        QObject::connect(&worker, &QuiltWorker::error, [&](const QString& m) { errors << m; });
        int finished = 0;
        QObject::connect(&worker, &QuiltWorker::finished, [&] { ++finished; });
        worker.onStarted();
        EXPECT_EQ(finished, 1) << c.name;
        EXPECT_TRUE(saved.isEmpty()) << c.name;
        ASSERT_FALSE(statuses.empty()) << c.name;
        EXPECT_EQ(statuses.back().state, Status::FAILED) << c.name;
        EXPECT_FALSE(statuses.back().message.isEmpty()) << c.name;
        // Exactly one error signal is emitted, and it carries the same text as the final FAILED
        // status.
        EXPECT_EQ(errors, QStringList{statuses.back().message}) << c.name;
        for (const Record& r : statuses)
            EXPECT_NE(r.message, "Process completed") << c.name;
        // The "folder missing" case writes to a different path, so this check bears on the other
        // three cases.
        EXPECT_FALSE(QFile::exists(output)) << c.name;
    }
}
