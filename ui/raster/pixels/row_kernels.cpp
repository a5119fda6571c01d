// The loops over whole rows that the blurs, the scalings and the kept masks' composite spend their
// time in: Cairo has none of them (it blurs nothing; pixman scales and composites a pixel at a
// time). Each is built for any processor and, on x86-64, for AVX2 (twice the lanes, 32-bit
// multiplies in one instruction): the compiler widens the simple loops itself in each build, the
// composites and the blur's 16-bit passes are written out for AVX2. One table (`kernels()`) holds
// the build in use, chosen once from what the processor offers; the `wideRows` switch (and
// ZANDREL_RASTER_WITHOUT=wideRows) gives every entry's narrow build. Integer arithmetic, so the
// pixels are the same either way. What the wide builds save: docs/benchmarks.md "What each pixel
// path saves".

#include "ui/raster/pixels/row_kernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/raster/pixels/shortcuts.h"

// The AVX2 builds: none in a program built with ZANDREL_NARROW_LOOPS, which measures the narrow
// ones alone.
#if defined(__x86_64__) && defined(__clang__) && !defined(ZANDREL_NARROW_LOOPS)
#include <immintrin.h>
#define ZANDREL_WIDE_LOOPS 1
#define ZANDREL_AVX2 __attribute__((target("avx2")))
#else
#define ZANDREL_WIDE_LOOPS 0
#endif

namespace ui::raster::pixels {
namespace {

// The loops the compiler widens itself, one body each, inlined into the build for any processor
// and the one for AVX2.
[[gnu::always_inline]] inline void addRowLoop(uint32_t* sum, const unsigned char* in, size_t n) {
  for (size_t x = 0; x < n; ++x) sum[x] += in[x];
}
[[gnu::always_inline]] inline void subtractRowLoop(uint32_t* sum, const unsigned char* in, size_t n) {
  for (size_t x = 0; x < n; ++x) sum[x] -= in[x];
}
// Each sum's rounded mean over a window of d, (2a + d) / 2d, as a multiply by m = ceil(2^32 / 2d).
[[gnu::always_inline]] inline void meanRowLoop(unsigned char* out, const uint32_t* sum, size_t n, uint64_t m,
                                               uint64_t d) {
  for (size_t x = 0; x < n; ++x) out[x] = (unsigned char)(((2 * uint64_t(sum[x]) + d) * m) >> 32);
}
[[gnu::always_inline]] inline void mixRowsLoop(unsigned char* o, const uint32_t* u, const uint32_t* l, int w,
                                               uint32_t wa, uint32_t wb) {
  for (int x = 0; x < w; ++x) o[x] = (unsigned char)((u[x] * wa + l[x] * wb + 32768) >> 16);
}
[[gnu::always_inline]] inline void startRowSumLoop(uint16_t* sum, const unsigned char* in, size_t n) {
  for (size_t b = 0; b < n; ++b) sum[b] = in[b];
}
[[gnu::always_inline]] inline void addToRowSumLoop(uint16_t* sum, const unsigned char* in, size_t n) {
  for (size_t b = 0; b < n; ++b) sum[b] = uint16_t(sum[b] + in[b]);
}

// The loops of a column pass's 32-bit sums, in one build.
struct SumRows {
  void (*add)(uint32_t* sum, const unsigned char* in, size_t n);
  void (*subtract)(uint32_t* sum, const unsigned char* in, size_t n);
  void (*mean)(unsigned char* out, const uint32_t* sum, size_t n, uint64_t m, uint64_t d);
};

// A sum's rounded mean over a window of d, (2a + d) / 2d, for every sum a of d bytes.
const std::vector<unsigned char>& meanTable(uint32_t d) {
  thread_local std::vector<unsigned char> mean;
  mean.resize(size_t(255) * d + 1);
  for (uint32_t a = 0; a < mean.size(); ++a) mean[a] = (unsigned char)((2 * a + d) / (2 * d));
  return mean;
}

// The box pass along the rows with running sums, a pixel at a time: a window's mean by table.
void runningSumsAlongRows(const BoxPass& p, int radius) {
  const std::vector<unsigned char>& mean = meanTable(uint32_t(2 * radius + 1));
  const int w = int(p.bytes / size_t(p.step));
  for (int y = 0; y < p.rows; ++y) {
    const unsigned char* in = p.in + size_t(y) * size_t(p.stride);
    unsigned char* out = p.out + size_t(y) * size_t(p.stride);
    if (p.step == 4) {
      // The four channels side by side: four independent running sums.
      uint32_t acc[4] = {0, 0, 0, 0};
      for (int i = 0; i <= radius && i < w; ++i) {
        for (int c = 0; c < 4; ++c) acc[c] += in[size_t(i) * 4 + size_t(c)];
      }
      // Pixel i's mean, then the window moves on: pixel i − r leaves (once i ≥ r), pixel
      // i + r + 1 enters (while it is inside).
      auto step = [&](int i, bool leaves, bool enters) {
        const unsigned char* l = leaves ? in + size_t(i - radius) * 4 : in;
        const unsigned char* e = enters ? in + size_t(i + radius + 1) * 4 : in;
        unsigned char* o = out + size_t(i) * 4;
        for (int c = 0; c < 4; ++c) {
          o[c] = mean[acc[c]];
          acc[c] += (enters ? e[c] : 0u) - (leaves ? l[c] : 0u);
        }
      };
      int i = 0;
      for (; i < w && i < radius && i + radius + 1 < w; ++i) step(i, false, true);
      for (; i + radius + 1 < w; ++i) step(i, true, true);
      for (; i < w; ++i) step(i, i >= radius, false);
      continue;
    }
    uint32_t acc = 0;
    for (int i = 0; i <= radius && i < w; ++i) acc += in[i];
    for (int i = 0; i < w; ++i) {
      out[i] = mean[acc];
      int leaving = i - radius, entering = i + radius + 1;
      if (leaving >= 0) acc -= in[leaving];
      if (entering < w) acc += in[entering];
    }
  }
}

// The box pass down the columns with a row of 32-bit sums sliding down: each mean a multiply and
// a shift, exact while 511 d < 2^32 / 2d (windows under 2,048 pixels; wider ones by table).
void sumsDownColumns(const BoxPass& p, int radius, const SumRows& loops) {
  const uint32_t d = uint32_t(2 * radius + 1);
  const uint64_t mul = ((uint64_t(1) << 32) + 2 * d - 1) / (2 * d);
  // The table only for the windows the multiply cannot take.
  const std::vector<unsigned char>* mean = d < 2048 ? nullptr : &meanTable(d);
  thread_local std::vector<uint32_t> sums;
  sums.assign(p.bytes, 0u);
  auto add = [&](int row, bool plus) {
    const unsigned char* in = p.in + size_t(row) * size_t(p.stride);
    if (plus) {
      loops.add(sums.data(), in, p.bytes);
    } else {
      loops.subtract(sums.data(), in, p.bytes);
    }
  };
  for (int i = 0; i <= radius && i < p.rows; ++i) add(i, true);
  const uint32_t* sum = sums.data();
  for (int y = 0; y < p.rows; ++y) {
    unsigned char* out = p.out + size_t(y) * size_t(p.stride);
    if (d < 2048) {
      loops.mean(out, sum, p.bytes, mul, d);
    } else {
      for (size_t x = 0; x < p.bytes; ++x) out[x] = (*mean)[sum[x]];
    }
    int leaving = y - radius, entering = y + radius + 1;
    if (leaving >= 0) add(leaving, false);
    if (entering < p.rows) add(entering, true);
  }
}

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

// The builds for any processor.
void addRowNarrow(uint32_t* sum, const unsigned char* in, size_t n) { addRowLoop(sum, in, n); }
void subtractRowNarrow(uint32_t* sum, const unsigned char* in, size_t n) { subtractRowLoop(sum, in, n); }
void meanRowNarrow(unsigned char* out, const uint32_t* sum, size_t n, uint64_t m, uint64_t d) {
  meanRowLoop(out, sum, n, m, d);
}
void boxDownColumnsNarrow(const BoxPass& p, int radius) {
  sumsDownColumns(p, radius, {addRowNarrow, subtractRowNarrow, meanRowNarrow});
}
void mixRowsNarrow(unsigned char* o, const uint32_t* u, const uint32_t* l, int w, uint32_t wa, uint32_t wb) {
  mixRowsLoop(o, u, l, w, wa, wb);
}
void startRowSumNarrow(uint16_t* sum, const unsigned char* in, size_t n) { startRowSumLoop(sum, in, n); }
void addToRowSumNarrow(uint16_t* sum, const unsigned char* in, size_t n) { addToRowSumLoop(sum, in, n); }
void overRowNarrow(uint32_t* s, const uint32_t* d, size_t n) { overRowScalar(s, d, n, false); }
void overPlainRowNarrow(uint32_t* s, uint32_t d, size_t n) { overRowScalar(s, &d, n, true); }
void overRowOntoRowsNarrow(uint32_t* d, size_t stride, size_t rows, const uint32_t* s, size_t n) {
  for (size_t r = 0; r < rows; ++r) overRowOntoScalar(d + r * stride, s, n);
}

constexpr Kernels kNarrow{.boxAlongRows = runningSumsAlongRows,
                          .boxDownColumns = boxDownColumnsNarrow,
                          .mixRows = mixRowsNarrow,
                          .startRowSum = startRowSumNarrow,
                          .addToRowSum = addToRowSumNarrow,
                          .overSolidRow = overSolidRowScalar,
                          .overRow = overRowNarrow,
                          .overPlainRow = overPlainRowNarrow,
                          .overRowOntoRows = overRowOntoRowsNarrow};

#if ZANDREL_WIDE_LOOPS
// The builds for AVX2.
ZANDREL_AVX2 void addRowWide(uint32_t* sum, const unsigned char* in, size_t n) { addRowLoop(sum, in, n); }
ZANDREL_AVX2 void subtractRowWide(uint32_t* sum, const unsigned char* in, size_t n) { subtractRowLoop(sum, in, n); }
ZANDREL_AVX2 void meanRowWide(unsigned char* out, const uint32_t* sum, size_t n, uint64_t m, uint64_t d) {
  meanRowLoop(out, sum, n, m, d);
}
ZANDREL_AVX2 void mixRowsWide(unsigned char* o, const uint32_t* u, const uint32_t* l, int w, uint32_t wa,
                              uint32_t wb) {
  mixRowsLoop(o, u, l, w, wa, wb);
}
ZANDREL_AVX2 void startRowSumWide(uint16_t* sum, const unsigned char* in, size_t n) { startRowSumLoop(sum, in, n); }
ZANDREL_AVX2 void addToRowSumWide(uint16_t* sum, const unsigned char* in, size_t n) { addToRowSumLoop(sum, in, n); }

// Eight pixels at a time in 16-bit lanes (x·y + 128 with its high byte added stays under 65,536),
// the same arithmetic.
ZANDREL_AVX2 inline __m256i mulWide(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
// Four pixels' channels in 16 bits: s·m + d·(255 − the alpha of s·m).
ZANDREL_AVX2 inline __m256i overWide(__m256i s, __m256i pixels, __m256i masks) {
  const __m256i sm = mulWide(s, masks);
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sm, 0xFF), 0xFF);
  return _mm256_add_epi16(sm, mulWide(pixels, _mm256_sub_epi16(_mm256_set1_epi16(0xFF), alpha)));
}
ZANDREL_AVX2 void overSolidRowWide(uint32_t* d, const unsigned char* mask, size_t n, uint32_t src) {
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
ZANDREL_AVX2 inline __m256i layerOverWide(__m256i s, __m256i d) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm256_add_epi16(s, mulWide(d, _mm256_sub_epi16(_mm256_set1_epi16(0xFF), a)));
}
// Eight of the layer's pixels: eight opaque ones are passed over, eight clear ones take what lay
// there.
ZANDREL_AVX2 inline void overEightWide(uint32_t* s, const uint32_t* d, bool plain, __m256i one) {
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
ZANDREL_AVX2 void overLayerRowWide(uint32_t* s, const uint32_t* d, size_t n, bool plain) {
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
ZANDREL_AVX2 void overRowOntoWide(uint32_t* d, const uint32_t* s, size_t n) {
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
ZANDREL_AVX2 void overRowOntoRowsWide(uint32_t* d, size_t stride, size_t rows, const uint32_t* s, size_t n) {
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


// A window's rounded mean, (2a + d) / 2d for a sum a of d bytes, as the high half of a 16-bit
// product and a shift: n·mul >> (16 + shift) with mul = ceil(2^(16+shift) / q) is n / q exactly
// for every n with n·(mul·q − 2^(16+shift)) < 2^(16+shift), here every n up to 511·d (none for
// windows over 128, whose sums leave 16 bits).
struct MeanDivisor {
  uint32_t mul = 0;
  int shift = -1;
  bool exact() const { return shift >= 0; }
  unsigned char of(uint32_t sum, uint32_t d) const { return (unsigned char)(((2 * sum + d) * mul) >> (16 + shift)); }
};

MeanDivisor meanDivisor(uint32_t d) {
  if (d == 0 || d > 128) return {};
  const uint64_t q = 2 * uint64_t(d), most = 511 * uint64_t(d);
  for (int shift = 0; shift < 16; ++shift) {
    const uint64_t one = uint64_t(1) << (16 + shift), mul = (one + q - 1) / q;
    if (mul > 0xFFFF) break;
    if (most * (mul * q - one) < one) return {uint32_t(mul), shift};
  }
  return {};
}

// Byte b of `out` the rounded mean of the 2r + 1 bytes of `in` at b − r·step … b + r·step
// (a row of pixels `step` bytes each: a channel's window along the row), zero past the ends.
void boxRowScalar(unsigned char* out, const unsigned char* in, ptrdiff_t from, ptrdiff_t to, ptrdiff_t n, int step,
                  int r, const MeanDivisor& m) {
  const uint32_t d = uint32_t(2 * r + 1);
  for (ptrdiff_t b = from; b < to; ++b) {
    uint32_t sum = 0;
    for (int k = -r; k <= r; ++k) {
      const ptrdiff_t at = b + ptrdiff_t(k) * step;
      if (size_t(at) < size_t(n)) sum += in[at];  // (one before the row wraps past its end)
    }
    out[b] = m.of(sum, d);
  }
}

// Sixteen bytes at a time: out[b] the mean of in[b], in[b + step] … in[b + 2r·step], the sums in
// 16-bit lanes; the count done.
ZANDREL_AVX2 ptrdiff_t boxRow16Wide(unsigned char* out, const unsigned char* in, ptrdiff_t n, int step, int r,
                                    const MeanDivisor& m) {
  const __m256i d = _mm256_set1_epi16(short(2 * r + 1)), mul = _mm256_set1_epi16(short(m.mul));
  const __m128i shift = _mm_cvtsi32_si128(m.shift);
  ptrdiff_t b = 0;
  for (; b + 16 <= n; b += 16) {
    const unsigned char* at = in + b;
    __m256i sum = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    for (int k = 1; k <= 2 * r; ++k) {
      at += step;
      sum = _mm256_add_epi16(sum, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
    }
    const __m256i twice = _mm256_add_epi16(_mm256_add_epi16(sum, sum), d);
    const __m256i q = _mm256_srl_epi16(_mm256_mulhi_epu16(twice, mul), shift);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(q, q), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b), _mm256_castsi256_si128(packed));
  }
  return b;
}

// Sixteen 16-bit sums' rounded means.
ZANDREL_AVX2 inline __m256i meansWide(const uint16_t* s, __m256i d, __m256i mul, __m128i shift) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  return _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(_mm256_add_epi16(v, v), d), mul), shift);
}
// Each 16-bit sum's rounded mean over a window of d; the count done.
ZANDREL_AVX2 size_t meanRow16Wide(unsigned char* out, const uint16_t* sum, size_t n, uint32_t d, const MeanDivisor& m) {
  const __m256i dd = _mm256_set1_epi16(short(d)), mul = _mm256_set1_epi16(short(m.mul));
  const __m128i shift = _mm_cvtsi32_si128(m.shift);
  size_t x = 0;
  for (; x + 32 <= n; x += 32) {
    const __m256i packed = _mm256_permute4x64_epi64(
        _mm256_packus_epi16(meansWide(sum + x, dd, mul, shift), meansWide(sum + x + 16, dd, mul, shift)), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), packed);
  }
  return x;
}

// A row added to 16-bit sums, or taken away; the count done.
ZANDREL_AVX2 size_t addRow16Wide(uint16_t* sum, const unsigned char* in, size_t n, bool plus) {
  size_t x = 0;
  for (; x + 16 <= n; x += 16) {
    auto* at = reinterpret_cast<__m256i*>(sum + x);
    const __m256i row = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
    const __m256i was = _mm256_loadu_si256(at);
    _mm256_storeu_si256(at, plus ? _mm256_add_epi16(was, row) : _mm256_sub_epi16(was, row));
  }
  return x;
}

// A row's box pass, its windows `step` bytes apart: the row between zeros as wide as a window's
// reach, so that every byte's window lies inside.
void boxRow16(unsigned char* out, const unsigned char* in, size_t bytes, int step, int r, const MeanDivisor& m,
              std::vector<unsigned char>& padded) {
  const ptrdiff_t n = ptrdiff_t(bytes);
  const ptrdiff_t reach = ptrdiff_t(r) * step;
  padded.resize(size_t(n + 2 * reach));
  std::fill_n(padded.begin(), reach, 0);
  std::memcpy(padded.data() + reach, in, bytes);
  std::fill_n(padded.end() - reach, reach, 0);
  const ptrdiff_t b = boxRow16Wide(out, padded.data(), n, step, r, m);
  boxRowScalar(out, in, b, n, n, step, r, m);
}

void addRow16(uint16_t* sum, const unsigned char* in, size_t n, bool plus) {
  for (size_t x = addRow16Wide(sum, in, n, plus); x < n; ++x) sum[x] = uint16_t(plus ? sum[x] + in[x] : sum[x] - in[x]);
}
void meanRow16(unsigned char* out, const uint16_t* sum, size_t n, uint32_t d, const MeanDivisor& m) {
  for (size_t x = meanRow16Wide(out, sum, n, d, m); x < n; ++x) out[x] = m.of(sum[x], d);
}

// A narrow window's passes sum in 16-bit lanes: along the rows each byte's window summed whole,
// sixteen bytes at a time (windows up to 33 bytes); down the columns a row of 16-bit sums. Wider
// windows keep the running sums along the rows and the 32-bit sums down the columns.
void boxAlongRowsWide(const BoxPass& p, int radius) {
  const MeanDivisor m = radius <= 16 ? meanDivisor(uint32_t(2 * radius + 1)) : MeanDivisor{};
  if (!m.exact()) return runningSumsAlongRows(p, radius);
  thread_local std::vector<unsigned char> padded;
  for (int y = 0; y < p.rows; ++y) {
    boxRow16(p.out + size_t(y) * size_t(p.stride), p.in + size_t(y) * size_t(p.stride), p.bytes, p.step, radius, m,
             padded);
  }
}

void boxDownColumnsWide(const BoxPass& p, int radius) {
  const uint32_t d = uint32_t(2 * radius + 1);
  const MeanDivisor m = meanDivisor(d);
  if (!m.exact()) return sumsDownColumns(p, radius, {addRowWide, subtractRowWide, meanRowWide});
  thread_local std::vector<uint16_t> sums;
  sums.assign(p.bytes, 0);
  auto row = [&](int y) { return p.in + size_t(y) * size_t(p.stride); };
  for (int i = 0; i <= radius && i < p.rows; ++i) addRow16(sums.data(), row(i), p.bytes, true);
  for (int y = 0; y < p.rows; ++y) {
    meanRow16(p.out + size_t(y) * size_t(p.stride), sums.data(), p.bytes, d, m);
    if (y - radius >= 0) addRow16(sums.data(), row(y - radius), p.bytes, false);
    if (y + radius + 1 < p.rows) addRow16(sums.data(), row(y + radius + 1), p.bytes, true);
  }
}

void overRowWide(uint32_t* s, const uint32_t* d, size_t n) { overLayerRowWide(s, d, n, false); }
void overPlainRowWide(uint32_t* s, uint32_t d, size_t n) { overLayerRowWide(s, &d, n, true); }

constexpr Kernels kWide{.boxAlongRows = boxAlongRowsWide,
                        .boxDownColumns = boxDownColumnsWide,
                        .mixRows = mixRowsWide,
                        .startRowSum = startRowSumWide,
                        .addToRowSum = addToRowSumWide,
                        .overSolidRow = overSolidRowWide,
                        .overRow = overRowWide,
                        .overPlainRow = overPlainRowWide,
                        .overRowOntoRows = overRowOntoRowsWide};
#endif

}  // namespace

const Kernels& narrowKernels() { return kNarrow; }

const Kernels& offeredKernels() {
#if ZANDREL_WIDE_LOOPS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? kWide : kNarrow;
#else
  return kNarrow;
#endif
}

const Kernels& kernels() { return on(Shortcut::wideRows) ? offeredKernels() : kNarrow; }

}  // namespace ui::raster::pixels
