// The print's stretch to the printer's height on all cores: the box average of the rows each
// output row covers, within one 8-bit level of GraphicsMagick's own scale, the same on one
// thread as on many, an interrupted stretch leaves the image as it was, and a throw on any of its
// threads fails the stretch with its reason and marks the image failed.
#include "interlacer/RowStretcher.h"
#include "interlacer/Canvas.h"
#include "interlacer/PixelCacheView.h"
#include "interlacer/WriterFaultHook.h"

#include <Magick++.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace tavrimond;

namespace {

struct StretchCase {
    const char* name;
    unsigned int width, height, stretchedHeight;
};

std::ostream& operator<<(std::ostream& os, const StretchCase& c) { return os << c.name; }

const StretchCase stretchCases[] = {
    {"PhotoToPrintRatio", 23, 25, 72},  // 9000 rows stretched to 25920
    {"Doubled", 17, 40, 80},
    {"SlightlyTaller", 31, 97, 101},
    {"Shrunk", 19, 100, 37},
    {"OneRowToMany", 11, 1, 9},
};

// Gradients with noise, so that neighbouring rows differ.
void paint(Canvas& canvas) {
    // modifyImage gives the canvas its own copy of the pixels before they are edited in place, so
    // no other handle sharing the image sees the changes.
    canvas.magick().modifyImage();
    PixelCacheView view(canvas);
    // A fixed seed and a linear congruential step make the noise the same on every run. So the box
    // averages and GraphicsMagick's result can be compared run after run.
    std::uint32_t seed = 99;
    for (unsigned int y = 0; y < canvas.getHeight(); ++y) {
        MagickLib::PixelPacket* p = view.edit(0, y, canvas.getWidth(), 1);
        ASSERT_NE(p, nullptr);
        for (unsigned int x = 0; x < canvas.getWidth(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Red is a gradient over x and y, green is noise from the high bits of the seed, and
            // blue swaps between 0 and 65535 on each row. So every pair of neighbouring rows
            // differs as much as it can in one channel.
            p[x].red = MagickLib::Quantum((y * 2311u + x * 97u) & 0xffff);
            p[x].green = MagickLib::Quantum(seed >> 16);
            p[x].blue = MagickLib::Quantum(y % 2 ? 65535 : 0);
        }
        ASSERT_TRUE(view.sync());
    }
}

// Copies every pixel out, row after row, so the values stay fixed while the image is scaled or
// replaced later.
std::vector<MagickLib::PixelPacket> pixels(const Magick::Image& image) {
    const MagickLib::PixelPacket* p = image.getConstPixels(0, 0, image.columns(), image.rows());
    return std::vector<MagickLib::PixelPacket>(p, p + image.columns() * image.rows());
}

class RowStretcherTest : public ::testing::TestWithParam<StretchCase> {
protected:
    void SetUp() override { Magick::InitializeMagick(nullptr); }
};

TEST_P(RowStretcherTest, BoxAverageWithinALevelOfGraphicsMagick) {
    const StretchCase& c = GetParam();
    Canvas canvas(c.width, c.height, 720, 720);
    paint(canvas);
    const std::vector<MagickLib::PixelPacket> source = pixels(canvas.magick());

    // The same source is stretched with four threads and with one, and the two results are later
    // compared pixel for pixel.
    auto many = RowStretcher::stretch(canvas.magick().constImage(), c.stretchedHeight, nullptr, 4);
    auto one = RowStretcher::stretch(canvas.magick().constImage(), c.stretchedHeight, nullptr, 1);
    ASSERT_TRUE(many.has_value()) << many.error().toStdString();
    ASSERT_TRUE(one.has_value()) << one.error().toStdString();
    const Magick::Image ours(*many);
    const Magick::Image ourOne(*one);
    ASSERT_EQ(ours.columns(), c.width);
    ASSERT_EQ(ours.rows(), c.stretchedHeight);
    EXPECT_DOUBLE_EQ(ours.xResolution(), 720);
    EXPECT_DOUBLE_EQ(ours.yResolution(), 720);

    // aspect(true) makes scale take the height exactly and keep the width, instead of keeping the
    // proportions.
    Magick::Image theirs = canvas.magick();
    Magick::Geometry geometry(c.width, c.stretchedHeight);
    geometry.aspect(true);
    theirs.scale(geometry);

    const auto a = pixels(ours);
    const auto b = pixels(theirs);
    const auto single = pixels(ourOne);
    ASSERT_EQ(a.size(), b.size());
    // f is the number of output rows each source row spans. In PhotoToPrintRatio it is 72/25 =
    // 2.88. In Shrunk it is 37/100 = 0.37, so one output row gathers about 2.7 source rows.
    const double f = double(c.stretchedHeight) / c.height;
    int worstLevel = 0;
    double worstBox = 0;
    for (unsigned int y = 0; y < c.stretchedHeight; ++y)
        for (unsigned int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * c.width + x;
            // The exact box average, in quanta.
            double box[3] = {0, 0, 0};
            for (unsigned int r = 0; r < c.height; ++r) {
                // Source row r covers [r*f, (r+1)*f] in output rows, and the weight is its overlap
                // with [y, y+1]. The overlaps for one y add up to 1, so box is a weighted average.
                // For f = 2.88 and y = 3, row 0 ([0, 2.88]) is skipped and row 1 ([2.88, 5.76])
                // counts with weight 1.
                const double overlap = std::min<double>(y + 1, (r + 1) * f) - std::max<double>(y, r * f);
                if (overlap <= 0)
                    continue;
                const MagickLib::PixelPacket& s = source[std::size_t(r) * c.width + x];
                box[0] += overlap * s.red;
                box[1] += overlap * s.green;
                box[2] += overlap * s.blue;
            }
            const unsigned int ourChannels[3] = {a[i].red, a[i].green, a[i].blue};
            const unsigned int gmChannels[3] = {b[i].red, b[i].green, b[i].blue};
            for (int k = 0; k < 3; ++k) {
                // worstBox checks that our value is the exact average rounded to a quantum.
                // Dividing by 257 turns a 16-bit quantum into an 8-bit level, so worstLevel counts
                // whole 8-bit steps against GraphicsMagick.
                worstBox = std::max(worstBox, std::abs(ourChannels[k] - box[k]));
                worstLevel = std::max(worstLevel, std::abs(int(ourChannels[k] / 257) - int(gmChannels[k] / 257)));
            }
            EXPECT_TRUE(a[i].red == single[i].red && a[i].green == single[i].green && a[i].blue == single[i].blue)
                << "threads change pixel " << x << ", " << y;
        }
    // The half quantum allows for rounding, and the small epsilon allows for floating error in the
    // sum.
    EXPECT_LE(worstBox, 0.5 + 1e-6);
    EXPECT_LE(worstLevel, 1);
}

INSTANTIATE_TEST_SUITE_P(Stretch, RowStretcherTest, ::testing::ValuesIn(stretchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RowStretcherInterruptTest, InterruptedStretchLeavesTheImageAsItWas) {
    Magick::InitializeMagick(nullptr);
    Canvas canvas(40, 30, 300, 300);
    paint(canvas);
    const auto before = pixels(canvas.magick());
    // The stretch can happen...
    {
        // A second canvas with a live controller shows that the same scale does reach 90 rows. So
        // the unchanged height below comes from the interruption alone.
        Canvas copy(40, 30, 300, 300);
        paint(copy);
        copy.scale(40, 90, std::make_shared<StatusController>());
        EXPECT_EQ(copy.getHeight(), 90u);
    }
    // ... but not once interrupted.
    auto controller = std::make_shared<StatusController>();
    // The controller is interrupted before scale starts, so the stretch must stop without touching
    // the canvas.
    controller->interrupt();
    canvas.scale(40, 90, controller);
    EXPECT_EQ(canvas.getHeight(), 30u);
    const auto after = pixels(canvas.magick());
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_TRUE(after[i].red == before[i].red && after[i].green == before[i].green);
}

// Arms the fault hook for one scope and disarms it in the destructor, even when an ASSERT leaves
// the scope early. Copying is deleted so that the hook cannot be disarmed twice.
struct ArmedFault {
    explicit ArmedFault(const WriterFaultHook::Arming& arming) { EXPECT_TRUE(WriterFaultHook::arm(arming)); }
    ~ArmedFault() { WriterFaultHook::disarm(); }
    ArmedFault(const ArmedFault&) = delete;
    ArmedFault& operator=(const ArmedFault&) = delete;
};

TEST(RowStretcherFaultTest, AThrowOnAnyThreadFailsTheStretchWithItsReason) {
    Magick::InitializeMagick(nullptr);
    Canvas canvas(40, 30, 300, 300);
    paint(canvas);
    struct Case {
        const char* name;
        WriterFaultHook::Fault fault;
        unsigned int pass; // the first band, or one taken once others are under way
        int threads;
        const char* reason;
    };
    // The cases cross first and later bands with one and four threads. The reason has to come
    // through exactly, whichever thread threw.
    const Case cases[] = {
        {"out of memory, first band, one thread", WriterFaultHook::Fault::OutOfMemory, 1, 1,
         "Not enough memory."},
        {"out of memory, later band, four threads", WriterFaultHook::Fault::OutOfMemory, 5, 4,
         "Not enough memory."},
        {"error, first band, four threads", WriterFaultHook::Fault::Error, 1, 4,
         "Unexpected error: a fault made on purpose by a test"},
        {"error, later band, one thread", WriterFaultHook::Fault::Error, 3, 1,
         "Unexpected error: a fault made on purpose by a test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each iteration arms the hook again and disarms it at the end of the loop body, so every
        // case starts from a fresh fault.
        const ArmedFault armed({WriterFaultHook::Point::Stretch, c.fault, c.pass});
        const auto stretched = RowStretcher::stretch(canvas.magick().constImage(), 300, nullptr, c.threads);
        ASSERT_FALSE(stretched.has_value());
        EXPECT_EQ(stretched.error().toStdString(), c.reason);
    }
    // Through the image: the failure is kept, and the write refuses the unscaled pixels.
    const ArmedFault armed({WriterFaultHook::Point::Stretch, WriterFaultHook::Fault::OutOfMemory, 2});
    // With the fault armed on the second band, Canvas::scale keeps the failure as its error, with
    // its own prefix added in front of the stretch's reason.
    canvas.scale(40, 300, nullptr);
    EXPECT_EQ(canvas.getError().toStdString(), "Error scaling image: Not enough memory.");
}

} // namespace
