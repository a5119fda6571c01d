#pragma once
// The fasting countdown's provider and entry: for a moment, the four times that frame the fast
// around it (yesterday's Maghrib, today's Fajr and Maghrib, tomorrow's Fajr), a city label and
// the Hijri date; and the helpers every fasting display draws through (phase, window and
// fraction, caption, target label), so the widget and the Ramadan Live Activity change phase at
// the same instants. The entry in force when a timeline is made is kept in the suite under
// "lastFastingWidgetData" and shown when the record cannot be read.

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/hijri_date.h"
#include "ios/Shared/host_data.h"
#include "ios/Shared/localized_strings.h"
#include "ios/Shared/prayer_time_manager.h"

namespace ios {

inline constexpr const char* kOutOfSync = "Out of Sync";
inline constexpr const char* kLastFastingWidgetDataKey = "lastFastingWidgetData";

struct FastingWidgetEntry {
  core::DateTime date;
  std::optional<core::DateTime> yesterdayMaghribTime;
  std::optional<core::DateTime> todayFajrTime;
  std::optional<core::DateTime> tomorrowFajrTime;
  std::optional<core::DateTime> todayMaghribTime;
  std::string cityName;
  bool isPreview = false;
  HijriDateInfo hijriDateInfo;

  bool operator==(const FastingWidgetEntry& o) const {
    return date.microsecondsSinceEpoch() == o.date.microsecondsSinceEpoch() &&
           sameTime(yesterdayMaghribTime, o.yesterdayMaghribTime) && sameTime(todayFajrTime, o.todayFajrTime) &&
           sameTime(tomorrowFajrTime, o.tomorrowFajrTime) && sameTime(todayMaghribTime, o.todayMaghribTime) &&
           cityName == o.cityName && isPreview == o.isPreview && hijriDateInfo == o.hijriDateInfo;
  }

  // "date", the four times (absent: no key), "cityName", "isPreview", "hijriDateInfo"; dates
  // as reference seconds. `fromJson` requires "date", "cityName", "isPreview" and
  // "hijriDateInfo" and throws core::FormatError otherwise.
  core::Json toJson() const;
  static FastingWidgetEntry fromJson(const core::Json& json);

 private:
  static bool sameTime(const std::optional<core::DateTime>& a, const std::optional<core::DateTime>& b) {
    return a.has_value() == b.has_value() && (!a || a->microsecondsSinceEpoch() == b->microsecondsSinceEpoch());
  }
};

enum class FastingPhase { iftarTime = 0, fasting = 1, suhoor = 2 };
std::string_view rawValue(FastingPhase phase);  // "iftarTime"

struct FastingWindow {
  core::DateTime start;
  core::DateTime end;
  double fraction = 0;
  // Start and end at the entry's own date: there is nothing to count down to.
  bool isEmpty() const { return start == end; }
};

FastingWidgetEntry fastingPreviewEntry();
FastingWidgetEntry fastingEmptyEntry();

FastingPhase fastingPhase(const FastingWidgetEntry& entry);
FastingWindow fastingWindowProgress(const FastingWidgetEntry& entry);
LocalizedText fastingCaptionText(FastingPhase phase);
LocalizedText fastingTargetLabel(FastingPhase phase);
// What a fasting display may read as times: a non-empty window.
bool hasFastingData(const FastingWidgetEntry& entry);

class FastingWidgetProvider {
 public:
  FastingWidgetEntry placeholder(const TimelineContext& context) const;
  FastingWidgetEntry getSnapshot(const TimelineContext& context) const;
  Timeline<FastingWidgetEntry> getTimeline(const TimelineContext& context) const;

  std::optional<FastingWidgetEntry> generateEntry(const core::DateTime& date, const HostData& hostData,
                                                  const PrayerTimeManager& manager) const;
  static bool isCompleteEntry(const FastingWidgetEntry& entry);
  static void saveLastEntry(const FastingWidgetEntry& entry);
  static std::optional<FastingWidgetEntry> loadLastEntry();
  static core::DateTime nextReloadDate(const std::vector<FastingWidgetEntry>& entries, const core::DateTime& now);
  static std::optional<core::DateTime> earliestDate(const std::vector<core::DateTime>& dates);
  // The timeline's entry dates around now: now, the fifths of the night before today's fast,
  // of today's fast, of the coming night and (with tomorrow's Maghrib) of tomorrow's fast,
  // then a minute after each of those Fajrs and Maghribs: 19 dates, or 25 with `nM`.
  static std::vector<core::DateTime> entryDates(const core::DateTime& now, const core::DateTime& yM,
                                                const core::DateTime& tF, const core::DateTime& tM,
                                                const core::DateTime& nF, const std::optional<core::DateTime>& nM);
  Timeline<FastingWidgetEntry> fallbackTimeline(const TimelineContext& context, int64_t intervalSeconds) const;
};

}  // namespace ios
