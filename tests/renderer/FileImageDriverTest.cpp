// Offscreen display driver: the sRGB table, channel conversion, slot hand-over and row order.
#include "renderer/FileImageDriver.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Both size pairs of the parameters get w by h, and the remaining pair is zero, so the driver sees
// the whole frame at once.
ccl::DisplayDriver::Params sized(int w, int h) { return {{w, h}, {w, h}, {0, 0}}; }

// Writes one frame of the given pixels (bottom row first) through the driver protocol.
void deliver(FileImageDriver& driver, int w, int h, const std::vector<ccl::half4>& pixels) {
    ASSERT_TRUE(driver.update_begin(sized(w, h), w, h));
    ccl::half4* buffer = driver.map_texture_buffer();
    ASSERT_NE(buffer, nullptr);
    // The copy writes pixels.size() entries, so callers pass exactly w*h pixels to stay inside the
    // mapped slot.
    std::copy(pixels.begin(), pixels.end(), buffer);
    driver.unmap_texture_buffer();
    driver.update_end();
}

}  // namespace

TEST(FileImageDriverTest, SrgbTableMatchesItsSampleEntries) {
    // Each pair is a table index and the byte stored there; the top two indices both give 254, so
    // the table never yields 255.
    const std::pair<int, int> samples[] = {{0, 0},     {12, 9},     {13, 10},    {100, 43},   {1024, 136},
                                           {2048, 187}, {3000, 222}, {4094, 254}, {4095, 254}};
    for (const auto& [index, value] : samples)
        EXPECT_EQ(FileImageDriver::SRGB_LUT[std::size_t(index)], value) << index;
}

TEST(FileImageDriverTest, ChannelsClampBeforeTheTable) {
    struct Case {
        ccl::half half;
        int byte;
    };
    // 1.0 gives 254 and -1.0 gives 0, as clamping to the table's ends predicts; infinity and NaN
    // also give 254; 0.5 gives 187, the same byte as entry 2048.
    for (const Case c : {Case{0x3c00, 254}, Case{0x0000, 0}, Case{0xbc00, 0}, Case{0x7c00, 254}, Case{0x7e00, 254},
                         Case{0x3800, 187}})
        EXPECT_EQ(FileImageDriver::toByte(c.half), c.byte) << std::hex << c.half;
}

TEST(FileImageDriverTest, DrawTurnsTheBottomRowUpAndConvertsOnce) {
    FileImageDriver driver;
    driver.draw(sized(2, 2));
    EXPECT_TRUE(driver.getImage().isNull());  // nothing before the first frame

    const ccl::half4 red{0x3c00, 0, 0, 0x3c00}, blue{0, 0, 0x3c00, 0x3c00};
    // With the bottom row first, the two reds form the bottom row and the two blues the top row of
    // the slot.
    deliver(driver, 2, 2, {red, red, blue, blue});
    driver.draw(sized(2, 2));
    const QImage image = driver.getImage();
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    // Row 0 of the image is the top, so it holds the blue pair that was written last.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 254));  // the slot's last row on top
    EXPECT_EQ(image.pixel(1, 1), qRgb(254, 0, 0));
}

TEST(FileImageDriverTest, BackSlotKeepsItsPixelsForTheSameSizeAndBlanksForANewOne) {
    FileImageDriver driver;
    ASSERT_TRUE(driver.update_begin(sized(100, 200), 100, 200));
    ccl::half4* pixels = driver.map_texture_buffer();
    pixels[0].x = 0x3c00;
    // A second begin at the same size hands back the same pixels, so the 1.0 written above is
    // still there.
    ASSERT_TRUE(driver.update_begin(sized(100, 200), 100, 200));
    EXPECT_EQ(driver.map_texture_buffer()[0].x, 0x3c00);
    // A different size gives a fresh slot of zeros.
    ASSERT_TRUE(driver.update_begin(sized(200, 100), 200, 100));
    EXPECT_EQ(driver.map_texture_buffer()[0].x, 0);
    driver.unmap_texture_buffer();
    driver.update_end();
    driver.draw(sized(200, 100));
    EXPECT_EQ(driver.getImage().size(), QSize(200, 100));
}

TEST(FileImageDriverTest, MapBeforeAnyUpdateIsNullAndZeroForgetsTheImage) {
    FileImageDriver driver;
    EXPECT_EQ(driver.map_texture_buffer(), nullptr);
    deliver(driver, 1, 1, {ccl::half4{0x3c00, 0x3c00, 0x3c00, 0x3c00}});
    driver.draw(sized(1, 1));
    ASSERT_FALSE(driver.getImage().isNull());
    // zero() drops the converted image.
    driver.zero();
    EXPECT_TRUE(driver.getImage().isNull());
    driver.draw(sized(1, 1));  // no new frame since the zero
    EXPECT_TRUE(driver.getImage().isNull());
}
