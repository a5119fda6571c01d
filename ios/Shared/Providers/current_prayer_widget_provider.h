#pragma once
// The provider of the two current-prayer accessory widgets (countdown and progress): which of
// the six day periods runs at a moment, since when, and which follows when. It reads the
// record only to refresh the shared schedule; every time comes from that schedule.

#include <optional>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/prayer.h"
#include "ios/Shared/prayer_time_manager.h"

namespace ios {

struct CurrentPrayerCountdownEntry {
  core::DateTime date;
  Prayer currentPrayer = Prayer::dhuhr;
  std::optional<core::DateTime> currentPrayerTime;
  Prayer nextPrayer = Prayer::asr;
  std::optional<core::DateTime> nextPrayerTime;
  bool isOnLockScreen = true;
  bool isPreview = false;
  bool operator==(const CurrentPrayerCountdownEntry&) const = default;

  // The field names as keys, prayers by raw value, dates as reference seconds; an absent time
  // has no key. `fromJson` throws core::FormatError on another shape.
  core::Json toJson() const;
  static CurrentPrayerCountdownEntry fromJson(const core::Json& json);
};

// Dhuhr since 1,800 s ago, Asr in 2,400 s, the preview flag set.
CurrentPrayerCountdownEntry makePlaceholderCountdownEntry(bool isOnLockScreen);

class CurrentPrayerWidgetProvider {
 public:
  // The watch's build draws its entries off the lock screen.
  explicit CurrentPrayerWidgetProvider(ComplicationKind kind, bool isOnLockScreen = true)
      : kind(kind), isOnLockScreen(isOnLockScreen) {}
  ComplicationKind kind;
  bool isOnLockScreen;

  CurrentPrayerCountdownEntry placeholder(const TimelineContext& context) const;
  CurrentPrayerCountdownEntry getSnapshot(const TimelineContext& context) const;
  Timeline<CurrentPrayerCountdownEntry> getTimeline(const TimelineContext& context) const;

  // The prayer in force comes from `schedule` (the shared one when null), every time from the
  // shared schedule; `valid` says whether both times were found.
  CurrentPrayerCountdownEntry makeCountdownEntry(const core::DateTime& d, bool isPreview,
                                                 const PrayerTimeManager* schedule = nullptr,
                                                 bool* valid = nullptr) const;
  std::vector<CurrentPrayerCountdownEntry> upcomingCountdownEntries(const core::DateTime& now, bool isPreview,
                                                                    const PrayerTimeManager* schedule = nullptr) const;

 private:
  // Loads twice (the first only says whether the record is there), refreshes the slot; true
  // when entries can be computed. `now` is taken between the loads.
  bool refreshSchedule(core::DateTime& now) const;
};

}  // namespace ios
