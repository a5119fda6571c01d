// The loops over whole rows that the blurs, the scalings and the kept masks' composite spend their
// time in: Cairo has none of them (it blurs nothing; pixman scales and composites a pixel at a
// time). Built twice, for processors with AVX2 (twice the lanes, 32-bit multiplies in one
// instruction) and for any other, chosen when the program loads; integer arithmetic, so the pixels
// are the same either way. Built for any processor alone (ZANDREL_NARROW_LOOPS, defined for that
// measure only) salaam's cold frame took 119.9 M instructions against 62.4, always-location's 58.7
// against 42.1, mosque-radar-try's 78.4 against 75.3; overSolidRow's eight-pixel rows alone are
// 47.6 M of salaam's (cold frames in M instructions, docs/benchmarks.md "The raster's own pixel
// work").

#include "ui/raster/pixels/row_kernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/raster/pixels/shortcuts.h"

#if defined(__x86_64__) && defined(__ELF__) && defined(__clang__) && !defined(ZANDREL_NARROW_LOOPS)
#include <immintrin.h>
#define ZANDREL_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#define ZANDREL_WIDE_ROWS 1
#else
#define ZANDREL_WIDE_LOOPS
#define ZANDREL_WIDE_ROWS 0
#endif

namespace ui::raster::pixels {

ZANDREL_WIDE_LOOPS void addRow(uint32_t* sum, const unsigned char* in, size_t n) {
  for (size_t x = 0; x < n; ++x) sum[x] += in[x];
}
ZANDREL_WIDE_LOOPS void subtractRow(uint32_t* sum, const unsigned char* in, size_t n) {
  for (size_t x = 0; x < n; ++x) sum[x] -= in[x];
}
// Each sum's rounded mean over a window of d, (2a + d) / 2d, as a multiply by m = ceil(2^32 / 2d).
ZANDREL_WIDE_LOOPS void meanRow(unsigned char* out, const uint32_t* sum, size_t n, uint64_t m, uint64_t d) {
  for (size_t x = 0; x < n; ++x) out[x] = (unsigned char)(((2 * uint64_t(sum[x]) + d) * m) >> 32);
}

// Two widened rows mixed with one weight (of 256) and brought back to a level.
ZANDREL_WIDE_LOOPS void mixRows(unsigned char* o, const uint32_t* u, const uint32_t* l, int w, uint32_t wa, uint32_t wb) {
  for (int x = 0; x < w; ++x) o[x] = (unsigned char)((u[x] * wa + l[x] * wb + 32768) >> 16);
}

// A row of bytes started as sums, or added to them.
ZANDREL_WIDE_LOOPS void startRowSum(uint16_t* sum, const unsigned char* in, size_t n) {
  for (size_t b = 0; b < n; ++b) sum[b] = in[b];
}
ZANDREL_WIDE_LOOPS void addToRowSum(uint16_t* sum, const unsigned char* in, size_t n) {
  for (size_t b = 0; b < n; ++b) sum[b] = uint16_t(sum[b] + in[b]);
}

namespace {

inline uint32_t overPixel(uint32_t s, uint32_t d) {
  const uint32_t ia = 255 - (s >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t t = ((d >> shift) & 0xFF) * ia + 0x80;
    out |= std::min(((s >> shift) & 0xFF) + (((t >> 8) + t) >> 8), 255u) << shift;
  }
  return out;
}

// `d` of one colour when `plain`. (s = 0 gives d, an opaque s stays: the same arithmetic.)
void overRowScalar(uint32_t* s, const uint32_t* d, size_t n, bool plain) {
  for (size_t i = 0; i < n; ++i) {
    if (s[i] < 0xFF000000u) s[i] = overPixel(s[i], plain ? d[0] : d[i]);
  }
}

void overRowOntoScalar(uint32_t* d, const uint32_t* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (s[i] >= 0xFF000000u) d[i] = s[i];
    else if (s[i] != 0) d[i] = overPixel(s[i], d[i]);
  }
}

}  // namespace

namespace {

// A row of `d` under a plain colour (premultiplied) through coverage `mask`, srcOver: each
// channel s·m + d·(255 − sa·m), each product rounded as pixman does (x·y + 128, then the high
// byte added, then shifted). Where the mask is 0 it leaves d as it was.
void overSolidRowScalar(uint32_t* d, const unsigned char* mask, size_t n, uint32_t src) {
  auto mul = [](uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
  };
  const uint32_t s0 = src & 0xff, s1 = (src >> 8) & 0xff, s2 = (src >> 16) & 0xff, s3 = src >> 24;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t m = mask[i], px = d[i];
    const uint32_t a = mul(s3, m), ia = 255 - a;
    const uint32_t c0 = std::min(255u, mul(s0, m) + mul(px & 0xff, ia));
    const uint32_t c1 = std::min(255u, mul(s1, m) + mul((px >> 8) & 0xff, ia));
    const uint32_t c2 = std::min(255u, mul(s2, m) + mul((px >> 16) & 0xff, ia));
    const uint32_t c3 = std::min(255u, a + mul(px >> 24, ia));
    d[i] = c0 | (c1 << 8) | (c2 << 16) | (c3 << 24);
  }
}

#if ZANDREL_WIDE_ROWS
// Eight pixels at a time in 16-bit lanes (x·y + 128 with its high byte added stays under 65,536),
// the same arithmetic.
__attribute__((target("avx2"))) inline __m256i mulWide(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
// Four pixels' channels in 16 bits: s·m + d·(255 − the alpha of s·m).
__attribute__((target("avx2"))) inline __m256i overWide(__m256i s, __m256i pixels, __m256i masks) {
  const __m256i sm = mulWide(s, masks);
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sm, 0xFF), 0xFF);
  return _mm256_add_epi16(sm, mulWide(pixels, _mm256_sub_epi16(_mm256_set1_epi16(0xFF), alpha)));
}
__attribute__((target("avx2"))) void overSolidRowWide(uint32_t* d, const unsigned char* mask, size_t n,
                                                      uint32_t src) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i s = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(src)), zero);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i m8 = _mm_setzero_si128();
    std::memcpy(&m8, mask + i, 8);
    const __m256i m = _mm256_mullo_epi32(_mm256_cvtepu8_epi32(m8), _mm256_set1_epi32(0x01010101));
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i lo = overWide(s, _mm256_unpacklo_epi8(px, zero), _mm256_unpacklo_epi8(m, zero));
    const __m256i hi = overWide(s, _mm256_unpackhi_epi8(px, zero), _mm256_unpackhi_epi8(m, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  overSolidRowScalar(d + i, mask + i, n - i, src);
}

// Four pixels' channels in 16 bits: s + d·(255 − the alpha of s).
__attribute__((target("avx2"))) inline __m256i layerOverWide(__m256i s, __m256i d) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm256_add_epi16(s, mulWide(d, _mm256_sub_epi16(_mm256_set1_epi16(0xFF), a)));
}
// Eight of the layer's pixels: eight opaque ones are passed over, eight clear ones take what lay
// there.
__attribute__((target("avx2"))) inline void overEightWide(uint32_t* s, const uint32_t* d, bool plain, __m256i one) {
  const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(px, alpha), alpha)) == -1) return;
  const __m256i under = plain ? one : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  if (_mm256_testz_si256(px, px)) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s), under);
    return;
  }
  const __m256i lo = layerOverWide(_mm256_unpacklo_epi8(px, zero), _mm256_unpacklo_epi8(under, zero));
  const __m256i hi = layerOverWide(_mm256_unpackhi_epi8(px, zero), _mm256_unpackhi_epi8(under, zero));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(s), _mm256_packus_epi16(lo, hi));
}
// Thirty-two at a time where they are all clear or all opaque (a list's gaps, a screen's
// content), sixteen where a layer is mostly clear, eight where not.
__attribute__((target("avx2"))) void overRowWide(uint32_t* s, const uint32_t* d, size_t n, bool plain) {
  const __m256i one = _mm256_set1_epi32(int(d[0]));
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i px[4];
    for (int k = 0; k < 4; ++k) px[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8 * k));
    const __m256i any = _mm256_or_si256(_mm256_or_si256(px[0], px[1]), _mm256_or_si256(px[2], px[3]));
    if (_mm256_testz_si256(any, any)) {
      for (int k = 0; k < 4; ++k) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + i + 8 * k),
                            plain ? one : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 8 * k)));
      }
      continue;
    }
    const __m256i all = _mm256_and_si256(_mm256_and_si256(px[0], px[1]), _mm256_and_si256(px[2], px[3]));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(all, alpha), alpha)) == -1) continue;
    for (int k = 0; k < 4; ++k) overEightWide(s + i + 8 * k, plain ? d : d + i + 8 * k, plain, one);
  }
  for (; i + 16 <= n; i += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
    if (_mm256_testz_si256(_mm256_or_si256(a, b), _mm256_or_si256(a, b))) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + i),
                          plain ? one : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + i + 8),
                          plain ? one : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 8)));
      continue;
    }
    overEightWide(s + i, plain ? d : d + i, plain, one);
    overEightWide(s + i + 8, plain ? d : d + i + 8, plain, one);
  }
  for (; i + 8 <= n; i += 8) overEightWide(s + i, plain ? d : d + i, plain, one);
  overRowScalar(s + i, plain ? d : d + i, n - i, plain);
}
__attribute__((target("avx2"))) void overRowOntoWide(uint32_t* d, const uint32_t* s, size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if (_mm256_testz_si256(px, px)) continue;
    const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i lo = layerOverWide(_mm256_unpacklo_epi8(px, zero), _mm256_unpacklo_epi8(under, zero));
    const __m256i hi = layerOverWide(_mm256_unpackhi_epi8(px, zero), _mm256_unpackhi_epi8(under, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  if (i == n) return;
  // The last few pixels as eight, through a copy (the rest of it clear: s = 0 leaves d).
  uint32_t lastS[8] = {}, lastD[8] = {};
  std::memcpy(lastS, s + i, (n - i) * 4);
  std::memcpy(lastD, d + i, (n - i) * 4);
  overRowOntoWide(lastD, lastS, 8);
  std::memcpy(d + i, lastD, (n - i) * 4);
}
// The row's eight-pixel blocks widened once, with their 255 − alpha, for every row they go onto;
// a block of clear pixels is passed over.
__attribute__((target("avx2"))) void overRowOntoRowsWide(uint32_t* d, size_t stride, size_t rows, const uint32_t* s,
                                                         size_t n) {
  const size_t blocks = n / 8;
  // Per block: its pixels' channels in 16 bits (two halves), then their 255 − alpha.
  thread_local std::vector<uint32_t> lanes;
  thread_local std::vector<char> clear;
  lanes.resize(blocks * 32);
  clear.assign(blocks, 0);
  auto lane = [&](size_t b, int k) { return reinterpret_cast<__m256i*>(lanes.data() + 32 * b + 8 * k); };
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(0xFF);
  for (size_t b = 0; b < blocks; ++b) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 8 * b));
    clear[b] = char(_mm256_testz_si256(px, px));
    const __m256i lo = _mm256_unpacklo_epi8(px, zero), hi = _mm256_unpackhi_epi8(px, zero);
    _mm256_storeu_si256(lane(b, 0), lo);
    _mm256_storeu_si256(lane(b, 1), hi);
    _mm256_storeu_si256(lane(b, 2), _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, 0xFF), 0xFF)));
    _mm256_storeu_si256(lane(b, 3), _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, 0xFF), 0xFF)));
  }
  for (size_t r = 0; r < rows; ++r) {
    uint32_t* row = d + r * stride;
    for (size_t b = 0; b < blocks; ++b) {
      if (clear[b]) continue;
      const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8 * b));
      const __m256i lo = _mm256_add_epi16(_mm256_loadu_si256(lane(b, 0)),
                                          mulWide(_mm256_unpacklo_epi8(under, zero), _mm256_loadu_si256(lane(b, 2))));
      const __m256i hi = _mm256_add_epi16(_mm256_loadu_si256(lane(b, 1)),
                                          mulWide(_mm256_unpackhi_epi8(under, zero), _mm256_loadu_si256(lane(b, 3))));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 8 * b), _mm256_packus_epi16(lo, hi));
    }
    if (blocks * 8 < n) overRowOntoWide(row + blocks * 8, s + blocks * 8, n - blocks * 8);
  }
}
#endif

}  // namespace

void overRowOntoRows(uint32_t* d, size_t stride, size_t rows, const uint32_t* s, size_t n) {
#if ZANDREL_WIDE_ROWS
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && on(Shortcut::wideRows)) return overRowOntoRowsWide(d, stride, rows, s, n);
#endif
  for (size_t r = 0; r < rows; ++r) overRowOntoScalar(d + r * stride, s, n);
}

void overSolidRow(uint32_t* d, const unsigned char* mask, size_t n, uint32_t src) {
#if ZANDREL_WIDE_ROWS
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && on(Shortcut::wideRows)) return overSolidRowWide(d, mask, n, src);
#endif
  overSolidRowScalar(d, mask, n, src);
}

void overRow(uint32_t* s, const uint32_t* d, size_t n) {
#if ZANDREL_WIDE_ROWS
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && on(Shortcut::wideRows)) return overRowWide(s, d, n, false);
#endif
  overRowScalar(s, d, n, false);
}

void overPlainRow(uint32_t* s, uint32_t d, size_t n) {
#if ZANDREL_WIDE_ROWS
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && on(Shortcut::wideRows)) return overRowWide(s, &d, n, true);
#endif
  overRowScalar(s, &d, n, true);
}

}  // namespace ui::raster::pixels
