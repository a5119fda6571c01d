#pragma once
// The loops over whole rows of the pixel work (row_kernels.cpp), and the mix of two widened rows
// into the rows of a larger picture that the kept masks and the backdrop scale up with.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ui::raster::pixels {

// Column sums of a box blur's vertical pass: a row added, a row taken away.
void addRow(uint32_t* sum, const unsigned char* in, size_t n);
void subtractRow(uint32_t* sum, const unsigned char* in, size_t n);
// Each sum's rounded mean over a window of d, (2a + d) / 2d, as a multiply by m = ceil(2^32 / 2d).
void meanRow(unsigned char* out, const uint32_t* sum, size_t n, uint64_t m, uint64_t d);
// Two widened rows mixed with one weight (of 256) and brought back to a level.
void mixRows(unsigned char* o, const uint32_t* u, const uint32_t* l, int w, uint32_t wa, uint32_t wb);
// A row of bytes started as sums, or added to them.
void startRowSum(uint16_t* sum, const unsigned char* in, size_t n);
void addToRowSum(uint16_t* sum, const unsigned char* in, size_t n);
// A row of `d` (premultiplied ARGB) under the plain premultiplied colour `src` through coverage
// `mask`, srcOver, each product rounded as pixman rounds it.
void overSolidRow(uint32_t* d, const unsigned char* mask, size_t n, uint32_t src);


// Rows of a larger picture, each row y the mix of two widened rows of a smaller one (tapOf(y):
// rows lo and hi, the second weighing wt of 256). A small row is widened once, while the large
// rows that fall between it and its neighbour use it.
struct RowTap {
  int lo, hi;
  uint32_t wt;
};
// The two widened rows last used, kept from one band of large rows to the next.
struct WidenedRows {
  explicit WidenedRows(int width) : upper(static_cast<size_t>(width)), lower(static_cast<size_t>(width)) {}
  std::vector<uint32_t> upper, lower;
  int upperRow = INT32_MIN, lowerRow = INT32_MIN;
};
template <class TapOf, class Widen>
void mixRowPairs(unsigned char* out, int stride, int h, int width, TapOf tapOf, Widen widen, WidenedRows& rows) {
  auto& [upper, lower, upperRow, lowerRow] = rows;
  for (int y = 0; y < h; ++y) {
    const RowTap t = tapOf(y);
    if (upperRow != t.lo) {
      if (lowerRow == t.lo) {
        std::swap(upper, lower);
        std::swap(upperRow, lowerRow);
      } else {
        widen(t.lo, upper);
        upperRow = t.lo;
      }
    }
    if (lowerRow != t.hi) {
      widen(t.hi, lower);
      lowerRow = t.hi;
    }
    mixRows(out + size_t(y) * size_t(stride), upper.data(), lower.data(), width, 256 - t.wt, t.wt);
  }
}
template <class TapOf, class Widen>
void mixRowPairs(unsigned char* out, int stride, int h, int width, TapOf tapOf, Widen widen) {
  WidenedRows rows(width);
  mixRowPairs(out, stride, h, width, tapOf, widen, rows);
}

}  // namespace ui::raster::pixels
