#pragma once
// The Hijri day offset: the whole number of days the user (or the moon-sighting prompt) adds to
// the computed Hijri date to follow the local moon sighting. Kept in the preference
// "hijri_offset" (absent means 0); the widget export reads the same preference. One instance
// for the app, observed by the Hijri calendar and the Ramadan screens. Loop-bound.

#include <cstdint>
#include <memory>

#include "runtime/change_notifier.h"
#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class DateTimeManager : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kHijriOffsetKey = "hijri_offset";
  // A stored offset beyond a month follows no moon sighting (an old or damaged value).
  static constexpr int64_t kMaxStoredOffset = 30;

  // The stored offset: its number when within a month either way, else 0 (logged once per run).
  static int64_t storedOffset(const platform::SharedPreferences& prefs);

  // Starts at 0 and loads the stored offset after the current event, then notifies. Without a
  // preference store the load fails with "SharedPrefs not initialized" (to the loop's handler).
  DateTimeManager();

  int64_t hijriOffset() const { return hijriOffset_; }

  // Memory first, then the write, awaited; listeners hear of it once the value is stored.
  // Without a store it fails with "SharedPrefs not initialized", memory already changed.
  runtime::Future<void> setHijriOffset(int64_t days);
  // One day back, and from -bound (or below) round to +bound: bound 2 cycles 2, 1, 0, -1, -2, 2.
  runtime::Future<void> toggleHijriOffset(int64_t bound);

 protected:
  std::string debugName() const override { return "DateTimeManager"; }

 private:
  int64_t hijriOffset_ = 0;
};

}  // namespace tessarin
