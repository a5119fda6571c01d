#pragma once
// Today's local date, cached with the bounds of the local day so that asking on every access
// is cheap; and the day order the official-times logic uses.

#include <cstdint>
#include <optional>

#include "core/date_time.h"
#include "mirvex/src/date_components.h"

namespace tessarin {

class LocalDay {
 public:
  // The cached date while start <= now < end; otherwise now's local date, with its start at
  // local midnight and its end at the next (so a day across a clock change is 23 or 25 hours).
  mirvex::DateComponents today(const core::DateTime& now);

 private:
  std::optional<mirvex::DateComponents> day_;
  core::DateTime start_, end_;
};

// Compared as year × 10000 + month × 100 + day.
inline bool isBefore(const mirvex::DateComponents& a, const mirvex::DateComponents& b) { return a.dayKey() < b.dayKey(); }
// n days of 24 hours added to the UTC midnight of the date.
mirvex::DateComponents plusDays(const mirvex::DateComponents& d, int64_t n);

}  // namespace tessarin
