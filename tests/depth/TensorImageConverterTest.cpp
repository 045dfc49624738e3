// Conversions between images and the depth model's float tensors.
#include "depth/TensorImageConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace tavrimond;

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// One normalisation case; a NaN expectedMin means the reported bounds are not checked.
struct NormalizeCase {
    const char* name;
    std::vector<float> input;
    std::vector<float> expected;
    float expectedMin;
    float expectedMax;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.name;
}

class NormalizeTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTest, MapsFiniteRangeToUnitInterval) {
    const NormalizeCase& c = GetParam();
    std::vector<float> data = c.input;
    // Both bounds start at a value no case expects, so a missing write would show.
    float minimum = -42.0f;
    float maximum = -42.0f;
    TensorImageConverter::normalizeFloatArray(data.data(), data.size(), &minimum, &maximum);
    ASSERT_EQ(data.size(), c.expected.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_FLOAT_EQ(data[i], c.expected[i]) << "value " << i;
    // NaN never equals itself, so isnan is the way to test for the marker.
    if (!std::isnan(c.expectedMin)) {
        EXPECT_FLOAT_EQ(minimum, c.expectedMin);
        EXPECT_FLOAT_EQ(maximum, c.expectedMax);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeTest,
    ::testing::Values(NormalizeCase{"ramp", {1, 2, 3, 4, 5}, {0, 0.25f, 0.5f, 0.75f, 1}, 1, 5},
                      NormalizeCase{"flat", {5, 5, 5, 5}, {0.5f, 0.5f, 0.5f, 0.5f}, 5, 5},
                      NormalizeCase{"infinities", {1, INF, 3, -INF, 5}, {0, 0, 0.5f, 0, 1}, 1, 5},
                      NormalizeCase{"nan", {NaN, 2, 4}, {0, 0, 1}, 2, 4},
                      NormalizeCase{"tiny range", {1.0f, 1.0000001f}, {0.5f, 0.5f}, NaN, NaN},
                      NormalizeCase{"nothing finite", {NaN, INF}, {0.5f, 0.5f}, NaN, NaN}),
    [](const auto& info) {
        std::string name = info.param.name;
        // gtest test names may not contain spaces.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(TensorImageConverterTest, NormalizeWithoutDataOrBoundsPointers) {
    float minimum = 7.0f;
    // Neither call may write anything: not the null array with count 3, nor the real array with
    // count 0.
    TensorImageConverter::normalizeFloatArray(nullptr, 3, &minimum, nullptr);
    std::vector<float> data{1, 3};
    TensorImageConverter::normalizeFloatArray(data.data(), 0, &minimum, nullptr);
    EXPECT_EQ(minimum, 7.0f); // untouched: nothing to scan
    EXPECT_EQ(data[0], 1.0f);
    // Null bound pointers still normalise the data: 1 and 3 become 0 and 1.
    TensorImageConverter::normalizeFloatArray(data.data(), data.size(), nullptr, nullptr);
    EXPECT_FLOAT_EQ(data[0], 0.0f);
    EXPECT_FLOAT_EQ(data[1], 1.0f);
}

TEST(TensorImageConverterTest, ToImageMapsValuesToGreyLevels) {
    const float values[] = {1.5f, NaN, -0.2f, 0.5f, 0.0f, 1.0f, 0.999f, INF};
    // Width 4, height 2, no target size and no normalisation, so the values are mapped as they
    // stand.
    const QImage image = TensorImageConverter::float32TensorToQImage(values, 4, 2, 0, 0, false);
    ASSERT_EQ(image.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(image.size(), QSize(4, 2));
    // Values above 1, +INF and NaN all give 255, and values below 0 give 0; in range, the value
    // times 255 is truncated, so 0.5 gives 127 and 0.999 gives 254.
    const int expected[] = {255, 255, 0, 127, 0, 255, 254, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(image.constScanLine(i / 4)[i % 4], expected[i]) << "value " << i;
}

// Normalising works on a copy: 10..14 becomes 0, 0.25, 0.5 and 1, and the caller's array stays as
// it was.
TEST(TensorImageConverterTest, ToImageNormalisesACopyAndStretchesToTarget) {
    const std::vector<float> values{10, 11, 12, 14};
    const std::vector<float> before = values;
    const QImage image = TensorImageConverter::float32TensorToQImage(values.data(), 2, 2, 0, 0, true);
    EXPECT_EQ(values, before);
    EXPECT_EQ(image.constScanLine(0)[0], 0);
    EXPECT_EQ(image.constScanLine(1)[1], 255);
    EXPECT_EQ(image.constScanLine(0)[1], 63);  // 0.25 × 255 = 63.75, truncated
    EXPECT_EQ(image.constScanLine(1)[0], 127); // 0.5 × 255 = 127.5, truncated

    // With both target sides positive, the 2x2 map is stretched to 10x6 whatever its aspect.
    const QImage stretched = TensorImageConverter::float32TensorToQImage(values.data(), 2, 2, 10, 6, true);
    EXPECT_EQ(stretched.size(), QSize(10, 6));
    EXPECT_EQ(stretched.format(), QImage::Format_Grayscale8);
    // Only one target side positive: no scaling.
    EXPECT_EQ(TensorImageConverter::float32TensorToQImage(values.data(), 2, 2, 10, 0, true).size(), QSize(2, 2));
}

// A null array, a zero width or a negative height each give a null image.
TEST(TensorImageConverterTest, ToImageRefusesBadArguments) {
    const float values[] = {0.5f};
    EXPECT_TRUE(TensorImageConverter::float32TensorToQImage(nullptr, 1, 1, 0, 0, false).isNull());
    EXPECT_TRUE(TensorImageConverter::float32TensorToQImage(values, 0, 1, 0, 0, false).isNull());
    EXPECT_TRUE(TensorImageConverter::float32TensorToQImage(values, 1, -1, 0, 0, false).isNull());
}

// The tensor is planar: the red plane at 0..15, green at 16..31 and blue at 32..47, each
// row-major; it starts at -1 so that unwritten entries show.
TEST(TensorImageConverterTest, ToTensorWritesThreePlanes) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(1, 1, qRgb(255, 255, 255));
    image.setPixel(2, 3, qRgb(255, 0, 51));
    std::vector<float> tensor(3 * 16, -1.0f);
    ASSERT_TRUE(TensorImageConverter::qImageToFloat32Tensor(image, 4, 4, tensor.data()));
    for (int plane = 0; plane < 3; ++plane) {
        // Pixel (1, 1) sits at 1 × 4 + 1 = 5 in each plane; white gives 1 and black gives 0.
        EXPECT_FLOAT_EQ(tensor[plane * 16 + 5], 1.0f) << "plane " << plane;
        EXPECT_FLOAT_EQ(tensor[plane * 16 + 0], 0.0f) << "plane " << plane;
    }
    const int index = 3 * 4 + 2;
    EXPECT_FLOAT_EQ(tensor[index], 1.0f);
    EXPECT_FLOAT_EQ(tensor[16 + index], 0.0f);
    // Channels are divided by 255, so blue 51 gives 0.2.
    EXPECT_FLOAT_EQ(tensor[32 + index], 0.2f);
}

TEST(TensorImageConverterTest, ToTensorStretchesIgnoringAspect) {
    // A wide image, left half red, right half blue, becomes a square with the same halves.
    QImage image(40, 10, QImage::Format_ARGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    std::vector<float> tensor(3 * 8 * 8);
    // 40x10 squeezed to 8x8: the halves keep to their sides, with column 0 red and column 7 blue.
    ASSERT_TRUE(TensorImageConverter::qImageToFloat32Tensor(image, 8, 8, tensor.data()));
    for (int y = 0; y < 8; ++y) {
        EXPECT_FLOAT_EQ(tensor[y * 8 + 0], 1.0f);          // red at the left
        EXPECT_FLOAT_EQ(tensor[2 * 64 + y * 8 + 7], 1.0f); // blue at the right
        // The red plane is 0 at the right, so the blue half carries no red after scaling.
        EXPECT_FLOAT_EQ(tensor[y * 8 + 7], 0.0f);
    }
}

TEST(TensorImageConverterTest, ToTensorScalesTheTwentyFourBitCopy) {
    // The photograph is turned into 24-bit RGB first and that copy is smooth-scaled; Qt scales
    // 24-bit images by a mild factor differently from 32-bit ones, so the order shows.
    struct Case {
        QSize source;
        QImage::Format format;
    };
    // The cases cover shrinking and enlarging, both orientations, sources with and without alpha,
    // and one already 24-bit source.
    for (const Case& c : {Case{{100, 80}, QImage::Format_RGB32}, Case{{1000, 400}, QImage::Format_ARGB32},
                          Case{{1037, 300}, QImage::Format_RGB32}, Case{{300, 1100}, QImage::Format_RGB888}}) {
        QImage image(c.source, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba((x * 37 + y * 11) % 256, (x * y) % 256, (y * 5) % 256, 255 - x % 200));
        image = image.convertToFormat(c.format);
        // The expected path converts to RGB888, smooth-scales to 518x518 ignoring aspect, then
        // converts to RGB32 only so that pixel() can be read.
        const QImage reference = image.convertToFormat(QImage::Format_RGB888)
                                     .scaled(518, 518, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_RGB32);
        std::vector<float> tensor(3 * 518 * 518);
        ASSERT_TRUE(TensorImageConverter::qImageToFloat32Tensor(image, 518, 518, tensor.data()));
        int differences = 0;
        for (int y = 0; y < 518; ++y)
            for (int x = 0; x < 518; ++x) {
                const QRgb pixel = reference.pixel(x, y);
                const std::size_t i = std::size_t(y) * 518 + std::size_t(x);
                // Exact float equality is used; each mismatching channel adds one.
                differences += tensor[i] != float(qRed(pixel)) / 255.0f;
                differences += tensor[518 * 518 + i] != float(qGreen(pixel)) / 255.0f;
                differences += tensor[2 * 518 * 518 + i] != float(qBlue(pixel)) / 255.0f;
            }
        EXPECT_EQ(differences, 0) << c.source.width() << " x " << c.source.height();
    }
}

// A null image, a null output, a zero width and a negative height must each be refused.
TEST(TensorImageConverterTest, ToTensorRefusesBadArguments) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<float> tensor(12, -1.0f);
    EXPECT_FALSE(TensorImageConverter::qImageToFloat32Tensor(QImage(), 2, 2, tensor.data()));
    EXPECT_FALSE(TensorImageConverter::qImageToFloat32Tensor(image, 2, 2, nullptr));
    EXPECT_FALSE(TensorImageConverter::qImageToFloat32Tensor(image, 0, 2, tensor.data()));
    EXPECT_FALSE(TensorImageConverter::qImageToFloat32Tensor(image, 2, -3, tensor.data()));
    // The first entry still being -1 shows that no refused call wrote into the buffer.
    EXPECT_EQ(tensor[0], -1.0f);
}

} // namespace
