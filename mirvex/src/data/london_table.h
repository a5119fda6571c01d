#pragma once
// The decoded London table: one entry per member of "times", an entry that cannot be read
// kept as absent. LondonTimesLookup holds the embedded one; benchmarks decode their own.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/json_fwd.h"
#include "mirvex/src/data/london_times.h"
#include "mirvex/src/internal/side.h"

namespace mirvex {

class LondonTable {
 public:
  // Never throws: undecodable text, or a root or "times" that is not an object, gives an
  // empty table. The app reads Maghrib from "magrib"; the extensions from "maghrib", else
  // from "magrib" (the key the table carries).
  static LondonTable decode(std::string_view json, Side side = Side::app);
  // The same from a parsed root.
  static LondonTable decode(const core::Json& root, Side side);
  // The embedded resource, decoded on first use, once, whichever thread asks first.
  static const LondonTable& embedded();
  static std::string_view embeddedText();

  // Absent for a day the table lacks and for an entry that could not be read.
  const LondonPrayerTimes* find(const DateComponents& day) const;
  const LondonPrayerTimes* find(std::string_view key) const;
  size_t size() const { return entries_.size(); }

 private:
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // By member name; an entry that could not be read is kept as absent.
  std::unordered_map<std::string, std::optional<LondonPrayerTimes>, StringHash, std::equal_to<>> entries_;
};

}  // namespace mirvex
