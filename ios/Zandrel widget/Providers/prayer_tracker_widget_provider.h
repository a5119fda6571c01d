#pragma once
// The provider of the two tracker widgets (grid and streak ring): the record's tracker statuses
// by day and prayer (the 12 days ending today), today's five obligatory times, the app's
// streak, and one entry for each moment the picture can change (now, each prayer still to
// come today, tomorrow's Fajr).

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/host_data.h"
#include "ios/Shared/tracker_data.h"

namespace ios {

using MonthlyData = std::map<std::string, std::map<std::string, PrayerStatusDetail>>;

struct PrayerTrackerEntry {
  core::DateTime date;
  MonthlyData monthlyData;
  std::optional<std::map<Prayer, core::DateTime>> todaysPrayerTimes;
  std::optional<int64_t> prayerStreak;
  std::optional<Prayer> currentPrayer;

  // The detail under the date's day key and the prayer's display name, if any.
  std::optional<PrayerStatusDetail> statusDetail(const core::DateTime& on, Prayer prayer) const;

  // The field names as keys, prayers by raw value, dates as reference seconds; absent fields
  // have no key. `fromJson` throws core::FormatError on another shape.
  core::Json toJson() const;
  static PrayerTrackerEntry fromJson(const core::Json& json);
};

// The record's statuses grouped by day key, five prayers by name, the 12 days ending at `now`.
MonthlyData monthlyData(const HostData& hostData, const core::DateTime& now);
// The sample of the gallery: 12 days of random statuses, today all on time.
MonthlyData sampleMonthlyData(const core::DateTime& now, std::mt19937& random);

// Where the provider's record comes from and how it refreshes the shared schedule: the phone's
// suite by default; the watch's build gives its session and its own schedule.
struct TrackerRecordSource {
  std::function<std::optional<HostData>()> load;
  std::function<void()> refreshSchedule;
};

class PrayerTrackerWidgetProvider {
 public:
  PrayerTrackerWidgetProvider() = default;
  explicit PrayerTrackerWidgetProvider(TrackerRecordSource source) : source_(std::move(source)) {}

  PrayerTrackerEntry placeholder(const TimelineContext& context) const;
  PrayerTrackerEntry getSnapshot(const TimelineContext& context) const;
  Timeline<PrayerTrackerEntry> getTimeline(const TimelineContext& context) const;

 private:
  PrayerTrackerEntry entryForNow() const;
  std::optional<HostData> record() const;
  void refresh() const;
  std::optional<TrackerRecordSource> source_;
};

}  // namespace ios
