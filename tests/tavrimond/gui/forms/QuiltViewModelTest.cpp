// Quilt proposals (grid, block size, files) and the quilt checks.
#include "tavrimond/gui/forms/QuiltViewModel.h"
#include "tavrimond/gui/forms/QuiltViewModelValidator.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrimond;

TEST(QuiltViewModelTest, ProposesTheGridNearestASquare) {
    const struct {
        int n, rows, cols;
    } cases[] = {
        {0, 1, 0},   {1, 1, 1},   {2, 2, 1},   {3, 2, 2},   {4, 2, 2},   {5, 3, 2},   {6, 3, 2},
        {7, 3, 3},   {8, 4, 2},   {9, 3, 3},   {10, 5, 2},  {11, 4, 3},  {12, 4, 3},  {13, 4, 4},
        {14, 7, 2},  {15, 5, 3},  {16, 4, 4},  {17, 5, 4},  {18, 6, 3},  {19, 5, 4},  {20, 5, 4},
        {22, 11, 2}, {23, 5, 5},  {24, 6, 4},  {45, 9, 5},  {46, 23, 2}, {121, 11, 11}, {128, 16, 8},
    };
    // Where the divisors allow, the grid is exact with rows as the larger side: 12 gives 4 × 3, 22
    // gives 11 × 2 and 46 gives 23 × 2. Primes such as 7, 13 and 23 instead get a square-ish grid
    // with empty cells (3 × 3, 4 × 4, 5 × 5). Zero images give one row and no columns.
    for (const auto& c : cases) {
        const QuiltGrid grid = QuiltViewModel::proposeGrid(c.n);
        EXPECT_EQ(grid.rows, c.rows) << c.n;
        EXPECT_EQ(grid.cols, c.cols) << c.n;
    }
}

namespace {

// QuiltImages owns the temporary directory holding the written PNGs. The directory and its files
// go with the object, so the FilesData it returns is only useful while the helper lives.
class QuiltImages {
public:
    // Writes one PNG per size; the list holds them in order, enabled or not as given.
    std::shared_ptr<FilesData> make(const QList<std::pair<QSize, bool>>& images) {
        auto files = std::make_shared<FilesData>();
        int index = 0;
        for (const auto& [size, enabled] : images) {
            // The index counts disabled images too, so view-N always matches the image's place in
            // the list.
            const QString path = dir.filePath(QString("view-%1.png").arg(index++));
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(path);
            auto file = std::make_shared<FileData>();
            file->setFilePath(path);
            file->setEnabled(enabled);
            files->append(file);
        }
        return files;
    }

    QTemporaryDir dir;
};

// Runs a fresh validator over the model and returns just the error texts, in the order the
// validator reports them.
QStringList messages(const std::shared_ptr<QuiltViewModel>& model) {
    QuiltViewModelValidator validator(model);
    validator.validate();
    return validator.getErrors().errors;
}

} // namespace

TEST(QuiltViewModelTest, ResetProposesFilesGridAndBlockFromTheEnabledImages) {
    QuiltImages images;
    // Eight images with two disabled leave six files. The first enabled one is the 3000 × 2000
    // image at index 1.
    auto files = images.make({{{640, 480}, false}, {{3000, 2000}, true}, {{100, 100}, true}, {{100, 100}, true},
                              {{100, 100}, false}, {{100, 100}, true}, {{100, 100}, true}, {{100, 100}, true}});
    auto quilt = std::make_shared<QuiltData>();
    QuiltViewModel model(quilt, files);
    QSignalSpy rows(&model, &QuiltViewModel::rowsChanged);
    model.setLayout(QuiltLayout::TOP_DOWN);
    model.setBlockWidth("500");
    // Reset replaces the typed block width "500" with the proposal. It keeps the chosen layout,
    // which has already been written into the QuiltData.
    model.reset();

    ASSERT_EQ(model.files().size(), 6);
    EXPECT_EQ(model.files().first(), files->item(1)->filePath());
    EXPECT_EQ(model.rows(), 3);
    EXPECT_EQ(model.cols(), 2);
    // The first enabled image, fitted within 1200 x 1200; the disabled first one plays no part.
    EXPECT_EQ(model.blockWidth(), "1200");
    EXPECT_EQ(model.blockHeight(), "800");
    EXPECT_EQ(model.layout(), QuiltLayout::TOP_DOWN);
    EXPECT_EQ(quilt->layout(), QuiltLayout::TOP_DOWN);
    EXPECT_EQ(rows.count(), 0);
}

TEST(QuiltViewModelTest, SmallBlocksAreNotEnlarged) {
    QuiltImages images;
    QuiltViewModel model(std::make_shared<QuiltData>(), images.make({{{640, 480}, true}, {{640, 480}, true}}));
    model.reset();
    // A 640 × 480 block already fits within 1200 and is kept at its own size. Two images give a 2
    // × 1 grid.
    EXPECT_EQ(model.blockWidth(), "640");
    EXPECT_EQ(model.blockHeight(), "480");
    EXPECT_EQ(model.rows(), 2);
    EXPECT_EQ(model.cols(), 1);
}

TEST(QuiltViewModelTest, AQuiltWithoutEnabledImagesIsRefused) {
    QuiltImages images;
    auto none = std::make_shared<QuiltViewModel>(std::make_shared<QuiltData>(),
                                                 images.make({{{640, 480}, false}, {{640, 480}, false}}));
    none->reset();
    // With every image disabled, reset leaves no files and an empty block width rather than a size
    // taken from a disabled image.
    EXPECT_TRUE(none->files().isEmpty());
    EXPECT_EQ(none->blockWidth(), "");
    EXPECT_EQ(messages(none), QStringList{"No image is enabled: enable at least one image to make a quilt."});

    auto empty = std::make_shared<QuiltViewModel>(std::make_shared<QuiltData>(), std::make_shared<FilesData>());
    empty->reset();
    // An empty list shows 1 × 1 after reset, although proposeGrid(0) yields one row and zero
    // columns.
    EXPECT_EQ(empty->rows(), 1);
    EXPECT_EQ(empty->cols(), 1);
    EXPECT_EQ(messages(empty), QStringList{"No image is enabled: enable at least one image to make a quilt."});
}

TEST(QuiltViewModelValidatorTest, BlockSizesAndTotals) {
    const struct {
        QString width, height;
        int rows, cols;
        QStringList errors;
    } cases[] = {
        {"20", "1200", 1, 1, {}},
        {"1200", "20", 11, 11, {}},
        {"19", "1201", 1, 1,
         {"Block width must be between 20 and 1200 pixels.", "Block height must be between 20 and 1200 pixels."}},
        {"", "", 1, 1, {"Block width is mandatory.", "Block height is mandatory."}},
        {"-5", "12.5", 1, 1, {"Block width is not a number.", "Block height is not a number."}},
        {"abc", "100", 1, 1, {"Block width is not a number."}},
        {"1200", "1200", 23, 2, {}},
        {"1200", "1200", 120, 120, {}},
        {"1200", "1200", 121, 121,
         {"Total image width cannot exceed 144000 pixels.", "Total image height cannot exceed 144000 pixels."}},
        {"1200", "1000", 145, 120, {"Total image height cannot exceed 144000 pixels."}},
        // Totals are only judged once the blocks themselves are right.
        {"1200", "", 200, 200, {"Block height is mandatory."}},
    };
    // Blocks must be whole numbers from 20 to 1200, both ends included; "-5" and "12.5" count as
    // not numbers. Totals are cols × block width and rows × block height, capped at 144000 = 120 ×
    // 1200. So 120 × 120 passes, 121 × 121 fails both totals, and 145 rows × 1000 = 145000 fails
    // only the height.
    for (const auto& c : cases) {
        auto model = std::make_shared<QuiltViewModel>(std::make_shared<QuiltData>(), std::make_shared<FilesData>());
        // One file name is set so the "no image is enabled" message stays out and only block and
        // total errors remain.
        model->setFiles({"a.png"});
        model->setBlockWidth(c.width);
        model->setBlockHeight(c.height);
        model->setRows(c.rows);
        model->setCols(c.cols);
        EXPECT_EQ(messages(model), c.errors) << c.width.toStdString() << " x " << c.height.toStdString();
    }
}

TEST(QuiltViewModelTest, AnnouncesChangesOnlyWhenTheyHappen) {
    auto quilt = std::make_shared<QuiltData>();
    QuiltViewModel model(quilt, std::make_shared<FilesData>());
    QSignalSpy layout(&model, &QuiltViewModel::layoutChanged);
    QSignalSpy rows(&model, &QuiltViewModel::rowsChanged);
    QSignalSpy cols(&model, &QuiltViewModel::colsChanged);
    // Values equal to the current ones emit nothing, so a new model already holds one row, one
    // column and BOTTOM_UP.
    model.setRows(1);
    model.setCols(1);
    model.setLayout(QuiltLayout::BOTTOM_UP);
    EXPECT_EQ(layout.count() + rows.count() + cols.count(), 0);
    model.setRows(3);
    model.setCols(4);
    // Changing the layout on the QuiltData directly still makes the model emit layoutChanged, so
    // the model follows its record.
    quilt->setLayout(QuiltLayout::TOP_DOWN);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(cols.count(), 1);
    EXPECT_EQ(layout.count(), 1);
}
