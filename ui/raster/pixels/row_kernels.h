#pragma once
// The loops over whole rows of the pixel work and the table that chooses their build
// (row_kernels.cpp), and the mix of two widened rows into the rows of a larger picture that the
// kept masks and the backdrop scale up with.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ui::raster::pixels {

// One box pass of a blur: `rows` rows of `bytes` bytes, `stride` apart, from `in` to `out` (apart
// from it), each byte the rounded mean of the 2r + 1 of its window, zero past the edges: along a
// row the bytes `step` apart (a pixel's channel), down the columns its column's.
struct BoxPass {
  const unsigned char* in;
  unsigned char* out;
  size_t bytes;
  int rows, stride, step;
};

// The loops over whole rows, each built for any processor and for AVX2: integer arithmetic, so
// the pixels are the same either way. One table holds the build in use; callers take its entries
// and never ask the processor themselves.
struct Kernels {
  // A box blur's pass of radius r along the rows and down the columns.
  void (*boxAlongRows)(const BoxPass& pass, int r);
  void (*boxDownColumns)(const BoxPass& pass, int r);
  // Two widened rows mixed with one weight (of 256) and brought back to a level.
  void (*mixRows)(unsigned char* o, const uint32_t* u, const uint32_t* l, int w, uint32_t wa, uint32_t wb);
  // A row of bytes started as sums, or added to them.
  void (*startRowSum)(uint16_t* sum, const unsigned char* in, size_t n);
  void (*addToRowSum)(uint16_t* sum, const unsigned char* in, size_t n);
  // A row of `d` (premultiplied ARGB) under the plain premultiplied colour `src` through coverage
  // `mask`, srcOver, each product rounded as pixman rounds it.
  void (*overSolidRow)(uint32_t* d, const unsigned char* mask, size_t n, uint32_t src);
  // A layer's row `s` (premultiplied ARGB) composited srcOver onto what lay under it, `d` (or one
  // colour), in place: s + d·(255 − sa), each product rounded as pixman rounds it, saturated.
  void (*overRow)(uint32_t* s, const uint32_t* d, size_t n);
  void (*overPlainRow)(uint32_t* s, uint32_t d, size_t n);
  // The row `s` composited srcOver onto each of `rows` rows of `d` (`stride` pixels apart), in
  // place in `d`: the same arithmetic.
  void (*overRowOntoRows)(uint32_t* d, size_t stride, size_t rows, const uint32_t* s, size_t n);

  bool operator==(const Kernels&) const = default;
};

// The table in use: what the processor offers (asked once), the builds for any processor while
// the `wideRows` switch is off.
const Kernels& kernels();
// The builds for any processor, and those the processor offers (AVX2's where it has AVX2).
const Kernels& narrowKernels();
const Kernels& offeredKernels();

// Rows of a larger picture, each row y the mix of two widened rows of a smaller one (tapOf(y):
// rows lo and hi, the second weighing wt of 256). A small row is widened once, while the large
// rows that fall between it and its neighbour use it.
struct RowTap {
  int lo, hi;
  uint32_t wt;
};
// The two widened rows last used, kept from one band of large rows to the next, with the columns
// each was widened without.
struct WidenedRows {
  explicit WidenedRows(int width) : upper(static_cast<size_t>(width)), lower(static_cast<size_t>(width)) {}
  std::vector<uint32_t> upper, lower;
  int upperRow = INT32_MIN, lowerRow = INT32_MIN;
  std::pair<int, int> upperSkip{}, lowerSkip{};
};
// The columns [skipFrom, skipTo) of the large rows are left as they are (no one reads them), and
// `widen(row, out)` may leave them out of its widened row too.
template <class TapOf, class Widen>
void mixRowPairs(unsigned char* out, int stride, int h, int width, TapOf tapOf, Widen widen, WidenedRows& rows,
                 int skipFrom = 0, int skipTo = 0) {
  auto& [upper, lower, upperRow, lowerRow, upperSkip, lowerSkip] = rows;
  const auto mix = kernels().mixRows;
  const bool skips = skipFrom < skipTo && skipFrom >= 0 && skipTo <= width;
  const std::pair<int, int> skip = skips ? std::pair{skipFrom, skipTo} : std::pair{0, 0};
  // A kept row serves while it was widened without only columns this band skips.
  auto serves = [&](std::pair<int, int> without) {
    return without.first >= without.second || (skips && without.first >= skipFrom && without.second <= skipTo);
  };
  for (int y = 0; y < h; ++y) {
    const RowTap t = tapOf(y);
    if (upperRow != t.lo || !serves(upperSkip)) {
      if (lowerRow == t.lo && serves(lowerSkip)) {
        std::swap(upper, lower);
        std::swap(upperRow, lowerRow);
        std::swap(upperSkip, lowerSkip);
      } else {
        widen(t.lo, upper);
        upperRow = t.lo;
        upperSkip = skip;
      }
    }
    if (lowerRow != t.hi || !serves(lowerSkip)) {
      widen(t.hi, lower);
      lowerRow = t.hi;
      lowerSkip = skip;
    }
    unsigned char* o = out + size_t(y) * size_t(stride);
    if (!skips) {
      mix(o, upper.data(), lower.data(), width, 256 - t.wt, t.wt);
      continue;
    }
    if (skipFrom > 0) mix(o, upper.data(), lower.data(), skipFrom, 256 - t.wt, t.wt);
    if (skipTo < width) {
      mix(o + skipTo, upper.data() + skipTo, lower.data() + skipTo, width - skipTo, 256 - t.wt, t.wt);
    }
  }
}
template <class TapOf, class Widen>
void mixRowPairs(unsigned char* out, int stride, int h, int width, TapOf tapOf, Widen widen) {
  WidenedRows rows(width);
  mixRowPairs(out, stride, h, width, tapOf, widen, rows);
}

}  // namespace ui::raster::pixels
