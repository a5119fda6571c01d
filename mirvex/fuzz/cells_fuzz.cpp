// The delta-cells decoder on any text: the first byte picks the column count (1 to 10). A
// decoded text must hold whole days of values in range and must decode again, re-encoded,
// to the same days. The extensions' codec reads every text alike: the same values, or a
// failure under the same rule.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "mirvex/src/data/delta_cells.h"
#include "mirvex/src/ext/delta_cells_codec.h"
#include "mirvex/src/published/published_rule.h"
#include "mirvex/tests/ott_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t columns = data[0] % 10 + 1;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<uint16_t> extValues;
  std::optional<mirvex::PublishedRule> extRule;
  try {
    extValues = mirvex::ext::DeltaCellsCodec::decode(text, 0, text.size(), columns);
  } catch (const mirvex::ext::DeltaCellsCodec::Failure& f) {
    extRule = f.rule;
  }
  mirvex::CellDays days;
  try {
    days = mirvex::decodeCells(text, columns);
  } catch (const core::FormatError& e) {
    if (!extRule || !e.message().starts_with(mirvex::rawValue(*extRule))) std::abort();
    return 0;
  }
  if (extRule || extValues.size() != days.values().size()) std::abort();
  for (size_t i = 0; i < extValues.size(); ++i) {
    if (extValues[i] != days.values()[i]) std::abort();
  }
  if (days.dayCount() == 0 || days.values().size() != days.dayCount() * columns) std::abort();
  std::vector<std::vector<int>> list;
  for (size_t d = 0; d < days.dayCount(); ++d) {
    for (int v : days.day(d)) {
      if (v < 0 || v > mirvex::kMaxCellMinutes) std::abort();
    }
    list.emplace_back(days.day(d).begin(), days.day(d).end());
  }
  if (mirvex::decodeCells(mirvex::testing::encodeCells(list), columns) != days) std::abort();
  return 0;
}
