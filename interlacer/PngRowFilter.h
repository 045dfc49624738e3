// The adaptive row filter of an 8-bit RGB PNG as libpng chooses it: of the five filters, the one
// whose filtered bytes, read as signed values, add up to the least, ties going to the simpler
// filter. The sums are taken 16 bytes at a time; a row equal to the row above is recognised
// first, since a stretched print repeats most of its rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrimond {

namespace PngRowFilter {

constexpr unsigned int BYTES_PER_PIXEL = 3;

// Filters one row of `n` bytes into `out` (the filter byte, then n bytes). `prior` is the row
// above; for the image's first row, a row of n zero bytes. True when the row repeats `prior`, so
// that the n filtered bytes are all zero.
bool filter(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* out);

// The same choice and bytes, one byte at a time: what the fast path is held to.
void filterPlain(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* out);

} // namespace PngRowFilter

} // namespace tavrimond
