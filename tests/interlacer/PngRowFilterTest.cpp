// The row filter's 16-byte path chooses the filter libpng chooses and writes the same bytes as
// the plain byte loop, whatever the row's length and content; a row equal to the one above
// takes the short way to the same bytes.
#include "interlacer/PngRowFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace tavrimond;

namespace {

struct RowCase {
    const char* name;
    std::size_t pixels;
    // Byte i of the row and of the row above, from a random draw r.
    std::uint8_t (*row)(std::size_t i, std::uint32_t r);
    std::uint8_t (*above)(std::size_t i, std::uint32_t r);
};

std::ostream& operator<<(std::ostream& os, const RowCase& c) { return os << c.name; }

const RowCase rowCases[] = {
    // Noise: Paeth and None fight it out.
    {"Noise", 1001, [](std::size_t, std::uint32_t r) { return std::uint8_t(r); },
     [](std::size_t, std::uint32_t r) { return std::uint8_t(r >> 8); }},
    // A smooth ramp: Sub or Average wins.
    {"Ramp", 517, [](std::size_t i, std::uint32_t) { return std::uint8_t(i / 3); },
     [](std::size_t i, std::uint32_t) { return std::uint8_t(i / 3 + 1); }},
    // Near the row above: Up wins.
    {"AlmostTheRowAbove", 300, [](std::size_t i, std::uint32_t r) { return std::uint8_t(i * 7 + (r % 3 == 0)); },
     [](std::size_t i, std::uint32_t) { return std::uint8_t(i * 7); }},
    // Values around 128, where a byte's weight turns over.
    {"AroundTheTurn", 64, [](std::size_t, std::uint32_t r) { return std::uint8_t(120 + r % 17); },
     [](std::size_t, std::uint32_t r) { return std::uint8_t(250 + r % 13); }},
    // Shorter than one vector, and one pixel.
    {"FivePixels", 5, [](std::size_t, std::uint32_t r) { return std::uint8_t(r); },
     [](std::size_t, std::uint32_t r) { return std::uint8_t(r * 3); }},
    {"OnePixel", 1, [](std::size_t, std::uint32_t r) { return std::uint8_t(r); },
     [](std::size_t, std::uint32_t r) { return std::uint8_t(r >> 4); }},
    // Steps where Paeth's three candidates tie.
    {"PaethTies", 333, [](std::size_t i, std::uint32_t) { return std::uint8_t((i / 3) % 2 ? 200 : 10); },
     [](std::size_t i, std::uint32_t) { return std::uint8_t((i / 6) % 2 ? 10 : 200); }},
};

class PngRowFilterTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(PngRowFilterTest, FastPathEqualsTheByteLoop) {
    const RowCase& c = GetParam();
    std::mt19937 random(12345);
    for (int draw = 0; draw < 20; ++draw) {
        const std::size_t n = c.pixels * PngRowFilter::BYTES_PER_PIXEL;
        std::vector<std::uint8_t> row(n), above(n);
        for (std::size_t i = 0; i < n; ++i) {
            row[i] = c.row(i, random());
            above[i] = c.above(i, random());
        }
        std::vector<std::uint8_t> fast(n + 1), plain(n + 1);
        PngRowFilter::filter(row.data(), above.data(), n, fast.data());
        PngRowFilter::filterPlain(row.data(), above.data(), n, plain.data());
        ASSERT_EQ(fast, plain) << "draw " << draw << ", filter " << int(plain[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PngRowFilterTest, ::testing::ValuesIn(rowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngRowFilterRepeatTest, ARepeatedRowIsRecognisedAndFilteredAsLibpngWould) {
    const std::size_t n = 90 * PngRowFilter::BYTES_PER_PIXEL;
    std::vector<std::uint8_t> grey(n, 77), black(n, 0), mixed(n);
    for (std::size_t i = 0; i < n; ++i)
        mixed[i] = std::uint8_t(i * 13);
    for (const auto* row : {&grey, &black, &mixed}) {
        std::vector<std::uint8_t> fast(n + 1), plain(n + 1);
        EXPECT_TRUE(PngRowFilter::filter(row->data(), row->data(), n, fast.data()));
        PngRowFilter::filterPlain(row->data(), row->data(), n, plain.data());
        EXPECT_EQ(fast, plain); // Up with zeros, or None for a black row
    }
    std::vector<std::uint8_t> out(n + 1);
    EXPECT_FALSE(PngRowFilter::filter(mixed.data(), grey.data(), n, out.data()));
}

} // namespace
