/*
 * Checks the column count and byte range, runs the shared cell decoder over that slice and turns
 * its fault into the thrown Failure; the byte-span form just views its bytes as text and takes the
 * same path.
 */
#include "mirvex/src/ext/delta_cells_codec.h"

#include "core/errors.h"
#include "mirvex/src/data/delta_cells.h"

namespace mirvex::ext {

std::vector<uint16_t> DeltaCellsCodec::decode(std::string_view bytes, size_t start, size_t end, size_t columns) {
  if (columns == 0) throw core::ArgumentError("must be at least 1", "columns", "0");
  // Start is compared first because end - start below is unsigned and would wrap.
  if (start > end || end > bytes.size()) {
    throw core::ArgumentError("must lie within the bytes", "end", std::to_string(end));
  }
  std::vector<uint16_t> values;
  if (auto fault = decodeCellValues(bytes.substr(start, end - start), columns, values)) {
    throw Failure(publishedRuleOf(fault->rule), cellDetail(*fault));
  }
  return values;
}

std::vector<uint16_t> DeltaCellsCodec::decode(std::span<const uint8_t> bytes, size_t start, size_t end,
                                              size_t columns) {
  return decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), start, end, columns);
}

}  // namespace mirvex::ext
