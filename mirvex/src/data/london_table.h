#pragma once
// The decoded London table: one entry per member of "times", an entry that cannot be read
// kept as absent. LondonTimesLookup holds the embedded one; benchmarks decode their own.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "mirvex/src/data/london_times.h"

namespace mirvex {

class LondonTable {
 public:
  // Never throws: undecodable text, or a root or "times" that is not an object, gives an
  // empty table.
  static LondonTable decode(std::string_view json);
  // The embedded resource, decoded on first use, once, whichever thread asks first.
  static const LondonTable& embedded();
  static std::string_view embeddedText();

  // Absent for a day the table lacks and for an entry that could not be read.
  const LondonPrayerTimes* find(const DateComponents& day) const;
  size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, std::optional<LondonPrayerTimes>> entries_;  // by member name
};

}  // namespace mirvex
