// Raster image and print canvas: quantisation, the canvas frame in inches, window fills,
// compositing, loading and the PNG write with its failure and interruption paths.
#include "TestImages.h"
#include "common/StatusBuilder.h"
#include "interlacer/Canvas.h"
#include "interlacer/PixelCacheView.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// GraphicsMagick refuses images of more pixels than this while the object lives.
class PixelLimit {
public:
    // The old limit is read in the initialiser list, before the new one is set, so the destructor
    // restores whatever limit was in force, even when limits nest. The limit belongs to the
    // library, not to one image, so it applies to every image created while the object lives.
    explicit PixelLimit(MagickLib::magick_int64_t pixels)
        : previous(MagickLib::GetMagickResourceLimit(MagickLib::PixelsResource)) {
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, pixels);
    }
    ~PixelLimit() { MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, previous); }

private:
    MagickLib::magick_int64_t previous;
};

class ImageTest : public ::testing::Test {
protected:
    // GraphicsMagick is initialised once for the suite, before any test creates an Image.
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
    // A fresh temporary folder for each test, removed with its files when the test ends.
    QTemporaryDir dir;
};

// Worked through the code: 1.5 clamps to 1.0; 0.5 × 65535 = 32767.5 truncates to 32767; a green
// just under one quantum truncates to 0; 0.25 × 65535 = 16383.75 truncates to 16383. Each stored
// value reads back as quantum / 65535.
TEST_F(ImageTest, ChannelsAreClampedAndTruncatedToSixteenBits) {
    Image image(4, 1);
    image.setColor(0, 0, Color(1.5, 0.5, 0.0));
    image.setColor(1, 0, Color(1.0, 1.0 / 65535 * 0.999, 0.25));
    const Color a = image.getColor(0, 0);
    EXPECT_EQ(a.r, 1.0);
    EXPECT_EQ(a.g, 32767.0 / 65535.0);
    EXPECT_EQ(a.b, 0.0);
    const Color b = image.getColor(1, 0);
    EXPECT_EQ(b.r, 1.0);
    EXPECT_EQ(b.g, 0.0); // truncated, not rounded
    EXPECT_EQ(b.b, 16383.0 / 65535.0);
    // Every quantum survives a read and a write unchanged.
    for (unsigned int q = 0; q <= 65535; ++q)
        ASSERT_EQ(Image::toQuantum(Image::toChannel(static_cast<std::uint16_t>(q))), q);
}

TEST_F(ImageTest, NewImagesAreBlackWithTheirResolution) {
    // The arguments are width, height, then x and y resolution in pixels per inch, as the getters
    // read them back.
    Canvas canvas(7, 3, 300, 150);
    EXPECT_EQ(canvas.getWidth(), 7u);
    EXPECT_EQ(canvas.getHeight(), 3u);
    EXPECT_DOUBLE_EQ(canvas.getXResolution(), 300);
    EXPECT_DOUBLE_EQ(canvas.getYResolution(), 150);
    for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 7; ++x)
            ASSERT_EQ(canvas.getColor(x, y), Color());
}

TEST_F(ImageTest, CanvasMapsPixelsToInchesAroundItsCentre) {
    Canvas canvas(5, 10, 100, 50);
    // pw and ph are one pixel's width and height in inches at 100 and 50 pixels per inch.
    const double pw = 1.0 / 100, ph = 1.0 / 50;
    // Fresh canvas: column 0 starts at -W/2 and row 0's top edge is at +H/2.
    const Rectangle first = canvas.getPixelDimensions(0, 0);
    // Before setCenter the canvas is centred on the origin: 5 columns at 100 per inch span 0.05
    // inch, so column 0 starts at -0.025; 10 rows at 50 per inch span 0.2 inch, so the top edge is
    // at +0.1.
    EXPECT_DOUBLE_EQ(first.m_x, -5 / 200.0);
    EXPECT_DOUBLE_EQ(first.m_y + first.m_height, 10 / 100.0);
    // After setCenter(0, 0), the cases show the canvas's left edge at x 0 and its top edge at y 0,
    // with rows running toward negative y. m_y is a pixel's bottom edge: row 5 spans -5ph to -6ph,
    // so its m_y is -6ph.
    canvas.setCenter(0, 0);
    struct Case {
        unsigned int x, y;
        double mx, my;
    } cases[] = {{0, 9, 0, -10 * ph}, {0, 0, 0, -ph}, {4, 0, 4 * pw, -ph}, {2, 5, 2 * pw, -6 * ph}};
    for (const Case& c : cases) {
        const Rectangle r = canvas.getPixelDimensions(c.x, c.y);
        EXPECT_DOUBLE_EQ(r.m_x, c.mx) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(r.m_y, c.my) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(r.m_width, pw);
        EXPECT_DOUBLE_EQ(r.m_height, ph);
    }
    // The window is left 1, top 2, width 3, height 4. It covers rows 2 to 5, so its bottom edge is
    // at -6ph. Its centre is 1pw + 1.5pw = 2.5pw.
    const Rectangle w = canvas.getWindowDimensions(Window<unsigned int>(1, 2, 3, 4));
    EXPECT_DOUBLE_EQ(w.m_x, 1 * pw);
    EXPECT_DOUBLE_EQ(w.m_y, -6 * ph);
    EXPECT_DOUBLE_EQ(w.m_width, 3 * pw);
    EXPECT_DOUBLE_EQ(w.m_height, 4 * ph);
    EXPECT_DOUBLE_EQ(w.getCenter().first, 2.5 * pw);
}

TEST_F(ImageTest, WindowFillIsClippedAndLeavesTheRestAlone) {
    Image image(6, 4);
    image.setColor(Color(0, 0, 1));
    // The window starts at column 4 with width 5, which runs past the 6-column image, so only
    // columns 4 and 5 in rows 1 and 2 are filled. The next window has width 0 and fills nothing.
    image.setColor(Window<unsigned int>(4, 1, 5, 2), Color(1, 0, 0));
    image.setColor(Window<unsigned int>(0, 0, 0, 3), Color(0, 1, 0)); // empty: nothing
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 6; ++x) {
            const bool inside = x >= 4 && y >= 1 && y <= 2;
            ASSERT_EQ(image.getColor(x, y), inside ? Color(1, 0, 0) : Color(0, 0, 1)) << x << "," << y;
        }
}

TEST_F(ImageTest, TextOnWhiteStandsOnOneRectangleAroundItsInkInsideItsBox) {
    // A box away from the corner: the ground and the glyphs land where annotate puts them in it.
    Image image(200, 60, 300, 300);
    image.setFontSize(20);
    // The box runs from x 30 to 170 and y 10 to 50, so its centre is (100, 30). The ink must be
    // centred there within 3 pixels across and 4 down.
    const auto ink = image.textBounds("41.500", 30, 10, 140, 40);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->getX() + ink->getWidth() / 2.0, 100, 3);
    EXPECT_NEAR(ink->getY() + ink->getHeight() / 2.0, 30, 4);
    image.annotateOnWhite("41.500", 30, 10, 140, 40, 2.5);
    EXPECT_FALSE(image.hasFailed());
    // Three pixels of white around the ink (2.5 rounded up); black beyond, nothing outside the box.
    const int left = int(ink->getX()) - 3, right = int(ink->getX() + ink->getWidth()) + 2;
    const int top = int(ink->getY()) - 3, bottom = int(ink->getY() + ink->getHeight()) + 2;
    // Only the ground's border must be white and everything outside it black. Pixels inside are
    // only counted as dark when their red is below 0.25.
    int dark = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Color c = image.getColor(x, y);
            const bool ground = x >= left && x <= right && y >= top && y <= bottom;
            if (!ground) {
                ASSERT_EQ(c, Color()) << x << ", " << y;
            } else if (x == left || x == right || y == top || y == bottom) {
                ASSERT_EQ(c, Color(1, 1, 1)) << x << ", " << y;
            }
            dark += ground && c.r < 0.25;
        }
    }
    // More than 40 dark pixels on the ground show that the glyphs were drawn over it.
    EXPECT_GT(dark, 40);

    // A text that inks nothing leaves the image as it was.
    Image blank(20, 10);
    // Three spaces make no ink, so textBounds returns nothing to place a ground around.
    EXPECT_FALSE(blank.textBounds("   ", 0, 0, 20, 10));
    blank.annotateOnWhite("   ", 0, 0, 20, 10, 3);
    EXPECT_FALSE(blank.hasFailed());
    for (unsigned int y = 0; y < 10; ++y)
        for (unsigned int x = 0; x < 20; ++x)
            ASSERT_EQ(blank.getColor(x, y), Color()) << x << ", " << y;
}

TEST_F(ImageTest, CompositeReplacesTheCoveredPixelsAndClips) {
    Image target(5, 5);
    target.setColor(Color(0, 0, 1));
    Image source(3, 2);
    source.setColor(Color(1, 0.5, 0));
    // The 3×2 source placed at (3, 4) in a 5×5 target lands only on columns 3 and 4 of row 4; the
    // rest falls outside and is dropped. The expected colour is read back from the source, so both
    // sides carry the same quantisation.
    target.composite(source, 3, 4);
    for (unsigned int y = 0; y < 5; ++y)
        for (unsigned int x = 0; x < 5; ++x) {
            const bool covered = x >= 3 && y >= 4;
            ASSERT_EQ(target.getColor(x, y), covered ? source.getColor(0, 0) : Color(0, 0, 1))
                << x << "," << y;
        }
}

TEST_F(ImageTest, PixelCacheViewsHandOutWholeRows) {
    Image image(8, 2);
    image.setColor(Color(0.25, 0.5, 0.75));
    PixelCacheView view(image);
    // Row 1 is requested whole, 8 pixels wide. The packets hold raw quanta, so they are compared
    // with toQuantum of the fill colour.
    const MagickLib::PixelPacket* row = view.read(0, 1, 8, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[7].red, Image::toQuantum(0.25));
    EXPECT_EQ(row[7].blue, Image::toQuantum(0.75));
}

TEST_F(ImageTest, SavesPngWhateverTheExtensionAndLoadsUnicodeNames) {
    Image image(3, 2, 254, 127);
    image.setColor(1, 1, Color(1, 0, 0));
    const QString path = dir.filePath(QStringLiteral("vue à l'été.jpg"));
    ASSERT_TRUE(image.save(path, nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first eight bytes are the PNG signature, even though the name ends in .jpg.
    EXPECT_EQ(file.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    file.close();

    Image loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.getWidth(), 3u);
    EXPECT_EQ(loaded.getHeight(), 2u);
    EXPECT_EQ(loaded.getColor(1, 1), Color(1, 0, 0));
    EXPECT_EQ(loaded.getColor(0, 0), Color());
    EXPECT_NEAR(loaded.getXResolution(), 254, 0.5);
}

TEST_F(ImageTest, LoadingSomethingThatIsNotAnImageFails) {
    const QString text = dir.filePath("notes.png");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words\n");
    file.close();
    Image image;
    // A text file named .png and a missing file both fail to load, and the image keeps a width of
    // 0.
    EXPECT_FALSE(image.load(text));
    EXPECT_FALSE(image.load(dir.filePath("missing.png")));
    EXPECT_EQ(image.getWidth(), 0u);
}

TEST_F(ImageTest, SaveIntoAMissingFolderFailsWithAReason) {
    Image image(2, 2);
    const QString path = dir.filePath("no/such/folder/out.png");
    EXPECT_FALSE(image.save(path, nullptr));
    // save only reports success or failure; write also returns a message, and the message must
    // name the path.
    const auto result = image.write(path, nullptr);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().contains(path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ImageTest, InterruptedSaveLeavesTheOlderFileUntouched) {
    const QString path = dir.filePath("out.png");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older file");
    }
    Image image(400, 300);
    auto controller = std::make_shared<StatusController>();
    // The controller is interrupted before the call, so the outcome does not depend on when the
    // write checks it.
    controller->interrupt();
    const auto result = image.write(path, controller);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), Image::interruptedMessage());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST_F(ImageTest, SaveAndScaleReportProgressToTheirController) {
    Image image(64, 64);
    auto controller = std::make_shared<StatusController>();
    std::vector<Status> statuses;
    // A lambda connected without a context object runs directly in the emitting thread, so
    // statuses fills during scale and save.
    QObject::connect(controller.get(), &StatusController::status,
                     [&](const Status& s) { statuses.push_back(s); });
    image.scale(32, 16, controller);
    EXPECT_EQ(image.getWidth(), 32u);
    EXPECT_EQ(image.getHeight(), 16u);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().getMessage(), "Scaling image");
    EXPECT_EQ(statuses.back().getValue(), 100);
    statuses.clear();
    ASSERT_TRUE(image.save(dir.filePath("small.png"), controller));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().getMessage(), "Saving image");
    EXPECT_EQ(statuses.back().getValue(), 100);
    // A finished save still reports RUNNING at 100 and a determinate value; no finished state is
    // expected from it.
    EXPECT_EQ(statuses.back().getState(), Status::RUNNING);
    EXPECT_FALSE(statuses.back().isIndeterminate());
}

TEST_F(ImageTest, AFailedOperationIsKeptAndTheImageIsNotWritten) {
    struct Case {
        const char* name;
        std::function<Image()> make;
        QString error;
    };
    const std::vector<Case> cases = {
        {"pixels refused at creation",
         [] {
             // The limit lives only inside the lambda, so 400 pixels are refused at creation, and
             // later cases and checks run without it.
             PixelLimit limit(100);
             return Image(20, 20);
         },
         "Error creating image of 20 x 20 pixels"},
        {"turned beyond the pixels allowed",
         [] {
             Image image(30, 3);
             // The 90-pixel image is created before the limit of 50. A 30-degree turn needs a
             // larger image, so only the rotation fails.
             PixelLimit limit(50);
             image.rotate(30);
             return image;
         },
         "Error rotating image: "},
        {"a failed image composited",
         [] {
             std::optional<Image> failed;
             {
                 PixelLimit limit(100);
                 // The failed 20×20 image outlives its limit. Compositing it into a sound image
                 // carries its error, prefixed with "Error compositing image: ".
                 failed.emplace(20, 20);
             }
             Image image(4, 4);
             image.composite(*failed, 0, 0);
             return image;
         },
         "Error compositing image: Error creating image of 20 x 20 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = c.make();
        ASSERT_TRUE(image.hasFailed());
        EXPECT_TRUE(image.getError().startsWith(c.error)) << image.getError().toStdString();
        const QString path = dir.filePath("failed.png");
        const auto written = image.write(path, nullptr);
        ASSERT_FALSE(written.has_value());
        // A failed image returns its stored error unchanged from write and creates no file.
        EXPECT_EQ(written.error(), image.getError());
        EXPECT_FALSE(QFile::exists(path));
        // Moving keeps the failure with the pixels.
        Image moved = std::move(image);
        EXPECT_TRUE(moved.hasFailed());
        // The failure moves with the pixels, leaving the moved-from image unfailed.
        EXPECT_FALSE(image.hasFailed());
    }
    // The same operations within the limits leave no failure and write.
    Image image(5, 5);
    // With no limit in force, a 5×5 image scales to 2500 pixels and takes a 20×20 composite
    // without failing.
    image.scale(50, 50, nullptr);
    image.composite(Image(20, 20), 0, 0);
    EXPECT_FALSE(image.hasFailed()) << image.getError().toStdString();
    EXPECT_TRUE(image.write(dir.filePath("fine.png"), nullptr).has_value());
}

TEST_F(ImageTest, QuarterTurnsSwapTheSides) {
    // A 3×2 image with a red pixel in its top-left corner; after a quarter turn the sides swap to
    // 2×3.
    Image image(3, 2);
    image.setColor(0, 0, Color(1, 0, 0));
    image.rotate(-90); // counter-clockwise: the top-left corner goes to the bottom-left
    EXPECT_EQ(image.getWidth(), 2u);
    EXPECT_EQ(image.getHeight(), 3u);
    EXPECT_EQ(image.getColor(0, 2), Color(1, 0, 0));
}

} // namespace
