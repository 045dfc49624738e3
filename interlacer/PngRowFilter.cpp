// PNG row filters: the plain byte loop and its 16-byte SSE2 counterpart.
#include "interlacer/PngRowFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrimond {

namespace PngRowFilter {

namespace {

// Distance back to the same channel of the pixel to the left; every left and corner index below is
// i - B.
constexpr unsigned int B = BYTES_PER_PIXEL;

// Picks whichever of left a, above b and corner c lies nearest p = a + b - c, ties to a, then b: a
// = 10, b = 20, c = 15 gives 15.
inline int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Weight of a filtered byte in the choice: its distance from zero as a signed value.
inline unsigned int weight(std::uint8_t v) {
    // E.g. 3 weighs 3, 253 (that is -3) weighs 3, and 128 weighs 128.
    return v < 128 ? v : 256u - v;
}

// The first bytes, which have no pixel to their left: Sub sees 0, Average half the byte above,
// Paeth the byte above.
void firstPixelSums(const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::uint64_t sums[5]) {
    // Bounded by n so a row shorter than a pixel is still summed; None and Sub weigh the same
    // here, Sub's left being 0.
    for (std::size_t i = 0; i < std::min<std::size_t>(B, n); ++i) {
        sums[0] += weight(row[i]);
        sums[1] += weight(row[i]);
        sums[2] += weight(std::uint8_t(row[i] - up[i]));
        sums[3] += weight(std::uint8_t(row[i] - (up[i] >> 1)));
        sums[4] += weight(std::uint8_t(row[i] - up[i]));
    }
}

// The five filters' weights of bytes [from, to), each with a pixel to its left.
void addSums(const std::uint8_t* row, const std::uint8_t* up, std::size_t from, std::size_t to, std::uint64_t sums[5]) {
    // Callers pass from >= B, so row[i - B] and up[i - B] stay inside the row.
    for (std::size_t i = from; i < to; ++i) {
        const int x = row[i];
        const int left = row[i - B];
        const int above = up[i];
        const int corner = up[i - B];
        sums[0] += weight(std::uint8_t(x));
        sums[1] += weight(std::uint8_t(x - left));
        sums[2] += weight(std::uint8_t(x - above));
        sums[3] += weight(std::uint8_t(x - ((left + above) >> 1)));
        sums[4] += weight(std::uint8_t(x - paeth(left, above, corner)));
    }
}

// The strict comparison keeps the lower-numbered filter on a tie, so None (0) beats Sub (1), and
// so on up to Paeth (4).
int cheapest(const std::uint64_t sums[5]) {
    int best = 0;
    for (int f = 1; f < 5; ++f)
        if (sums[f] < sums[best])
            best = f;
    return best;
}

// Filter 0 is None, 1 Sub, 2 Up, 3 Average, anything else Paeth; the first pixel's bytes see 0 for
// left and corner, as firstPixelSums assumed.
void applyPlain(int filter, const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::uint8_t* o) {
    auto apply = [&](auto predictor) {
        for (std::size_t i = 0; i < std::min<std::size_t>(B, n); ++i)
            o[i] = std::uint8_t(row[i] - predictor(0, up[i], 0));
        for (std::size_t i = B; i < n; ++i)
            o[i] = std::uint8_t(row[i] - predictor(row[i - B], up[i], up[i - B]));
    };
    switch (filter) {
    case 0:
        std::memcpy(o, row, n);
        break;
    case 1:
        apply([](int left, int, int) { return left; });
        break;
    case 2:
        apply([](int, int above, int) { return above; });
        break;
    case 3:
        apply([](int left, int above, int) { return (left + above) >> 1; });
        break;
    default:
        apply([](int left, int above, int corner) { return paeth(left, above, corner); });
        break;
    }
}

// A row equal to the row above filters to zeros under Up, whose sum of 0 no other filter reaches
// unless the row is all zeros, when None comes first with the same zero bytes.
bool repeatsPrior(const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::uint8_t* out) {
    if (std::memcmp(row, up, n) != 0)
        return false;
    const bool zero = n == 0 || (row[0] == 0 && std::memcmp(row, row + 1, n - 1) == 0);
    // None wins its tie with Up, both summing to 0, just as cheapest would decide.
    out[0] = zero ? 0 : 2;
    std::memset(out + 1, 0, n);
    return true;
}

#if defined(__SSE2__)

// |v| of signed bytes, as unsigned bytes (128 stays 128).
inline __m128i absBytes(__m128i v) {
    // The minimum of v and -v as unsigned bytes: 0xFF (-1) gives min(255, 1) = 1, matching
    // weight().
    return _mm_min_epu8(v, _mm_sub_epi8(_mm_setzero_si128(), v));
}

// E.g. a = 3, b = 4: the rounded average is 4, and the odd sum takes 1 off, giving 3.
inline __m128i floorAverage(__m128i a, __m128i b) {
    // _mm_avg_epu8 rounds up; the filter rounds down.
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

inline __m128i abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// Paeth's predictor of eight pixels' bytes held as 16-bit lanes.
inline __m128i paeth16(__m128i a, __m128i b, __m128i c) {
    // pa = |p - a| = |b - c|, pb = |a - c| and pc = |a + b - 2c|, the scalar distances without
    // forming p.
    const __m128i pa = abs16(_mm_sub_epi16(b, c));
    const __m128i pb = abs16(_mm_sub_epi16(a, c));
    const __m128i pc = abs16(_mm_add_epi16(_mm_sub_epi16(a, c), _mm_sub_epi16(b, c)));
    // Masks keep a unless it is farther than b or c, and b over c unless farther, the same tie
    // order as paeth().
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i notB = _mm_cmpgt_epi16(pb, pc);
    const __m128i bc = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
    return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bc));
}

// Each result is one of the widened inputs, so the saturating pack back to bytes loses nothing.
inline __m128i paethBytes(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(low, high);
}

inline __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// _mm_sad_epu8 leaves two 64-bit partial sums; adding both halves gives the block total.
inline std::uint64_t total(__m128i sums) {
    return std::uint64_t(_mm_cvtsi128_si64(sums)) + std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

#endif

} // namespace

// Fills out with n + 1 bytes: the filter byte, then the row filtered by the cheapest filter.
void filterPlain(const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::uint8_t* out) {
    std::uint64_t sums[5] = {0, 0, 0, 0, 0};
    firstPixelSums(row, up, n, sums);
    addSums(row, up, B, n, sums);
    const int best = cheapest(sums);
    out[0] = std::uint8_t(best);
    applyPlain(best, row, up, n, out + 1);
}

bool filter(const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::uint8_t* out) {
    if (repeatsPrior(row, up, n, out))
        return true;
#if defined(__SSE2__)
    std::uint64_t sums[5] = {0, 0, 0, 0, 0};
    firstPixelSums(row, up, n, sums);
    const __m128i zero = _mm_setzero_si128();
    __m128i s0 = zero, s1 = zero, s2 = zero, s3 = zero, s4 = zero;
    // The first pixel is summed by firstPixelSums; from B on every byte has a left neighbour, so
    // the loads at i - B stay in the row.
    std::size_t i = B;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = load(row + i);
        const __m128i left = load(row + i - B);
        const __m128i above = load(up + i);
        const __m128i corner = load(up + i - B);
        // Summing absolute values against zero yields weight() of each byte, added per 64-bit
        // half.
        s0 = _mm_add_epi64(s0, _mm_sad_epu8(absBytes(x), zero));
        s1 = _mm_add_epi64(s1, _mm_sad_epu8(absBytes(_mm_sub_epi8(x, left)), zero));
        s2 = _mm_add_epi64(s2, _mm_sad_epu8(absBytes(_mm_sub_epi8(x, above)), zero));
        s3 = _mm_add_epi64(s3, _mm_sad_epu8(absBytes(_mm_sub_epi8(x, floorAverage(left, above))), zero));
        s4 = _mm_add_epi64(s4, _mm_sad_epu8(absBytes(_mm_sub_epi8(x, paethBytes(left, above, corner))), zero));
    }
    sums[0] += total(s0);
    sums[1] += total(s1);
    sums[2] += total(s2);
    sums[3] += total(s3);
    sums[4] += total(s4);
    // Bytes past the last full 16-byte block.
    addSums(row, up, i, n, sums);
    const int best = cheapest(sums);
    out[0] = std::uint8_t(best);
    std::uint8_t* o = out + 1;
    // None and Up, and rows with no full 16-byte block after the first pixel, use the byte loop.
    if (best == 0 || best == 2 || n < B + 16) {
        applyPlain(best, row, up, n, o);
        return false;
    }
    // Sub, Average and Paeth, 16 bytes at a time after the first pixel.
    for (std::size_t k = 0; k < B; ++k)
        o[k] = std::uint8_t(row[k] - (best == 1 ? 0 : best == 3 ? up[k] >> 1 : up[k]));
    std::size_t j = B;
    // Predictions read only the unfiltered row and up, never o, so each block stands on its own.
    for (; j + 16 <= n; j += 16) {
        const __m128i x = load(row + j);
        const __m128i left = load(row + j - B);
        __m128i predicted;
        if (best == 1)
            predicted = left;
        else if (best == 3)
            predicted = floorAverage(left, load(up + j));
        else
            predicted = paethBytes(left, load(up + j), load(up + j - B));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + j), _mm_sub_epi8(x, predicted));
    }
    for (; j < n; ++j) {
        const int left = row[j - B];
        const int predicted = best == 1 ? left : best == 3 ? (left + up[j]) >> 1 : paeth(left, up[j], up[j - B]);
        o[j] = std::uint8_t(row[j] - predicted);
    }
#else
    filterPlain(row, up, n, out);
#endif
    // A row that did not match the row above reports false, even if its filtered bytes are all
    // zero.
    return false;
}

} // namespace PngRowFilter

} // namespace tavrimond
