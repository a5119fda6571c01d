#pragma once
// The providers of the prayer widgets: `ZandrelWidgetProvider` (the main, countdown and Islamic
// calendar widgets: the six daily times) and its twin `ExtraPrayersWidgetProvider` (the wave
// widget: nine times, Duha and the night portions their own slots, and the two moments 15
// minutes after Fajr and Maghrib at which the wave pictures change). Both load the record
// afresh for each request, refresh the shared schedule, and write heartbeats and rate-limited
// error records; nothing fails toward the system.

#include <string_view>
#include <vector>

#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/host_data.h"
#include "ios/Shared/prayer_time_manager.h"
#include "ios/Shared/tracker_data.h"

namespace ios {

// The dots of the fixed entries: 0.1 ring, 0.45, 0.65 and 0.9 solid; built once.
const std::vector<WaveBreakpoint>& defaultWaveBreakpoints();
PrayerTimeEntry samplePrayerTimeEntry(DisplaySize displaySize);
PrayerTimeEntry fallbackPrayerTimeEntry(DisplaySize displaySize, bool hasData);

class PrayerTimelineProvider {
 public:
  virtual ~PrayerTimelineProvider() = default;
  PrayerTimeEntry placeholder(const TimelineContext& context) const;
  PrayerTimeEntry getSnapshot(const TimelineContext& context) const;
  Timeline<PrayerTimeEntry> getTimeline(const TimelineContext& context) const;

  // The entry of a moment; the watch's wave provider fills it by its own rules.
  virtual PrayerTimeEntry getPrayerTimeEntry(const core::DateTime& d, const HostData& hostData,
                                             const TimelineContext& context, bool isPreview) const;
  std::vector<PrayerTimeEntry> getPrayerEntries(const core::DateTime& r, const HostData& hostData,
                                                const TimelineContext& context, bool isPreview) const;

  std::string_view name() const { return name_; }

 protected:
  PrayerTimelineProvider(std::string_view name, bool extras) : name_(name), extras_(extras) {}

  // The lists an entry shows beside its names: the day whose prayers the moment `d` is in and
  // its neighbours; from the next day's Fajr begun before midnight a day on, until the day
  // before's Isha begun after midnight a day back (Y, T, M: the nine times of the moment's
  // calendar day and the days either side).
  static void fillPrayerDayLists(PrayerTimeEntry& e, const PrayerTimeManager& manager, const core::DateTime& d,
                                 const NineTimes& Y, const NineTimes& T, const NineTimes& M);

 private:
  Prayer current(Prayer p) const;
  Prayer next(Prayer p) const;

  std::string_view name_;
  bool extras_;  // the wave's nine-cycle and its 15-minute entries
};

class ZandrelWidgetProvider : public PrayerTimelineProvider {
 public:
  ZandrelWidgetProvider() : PrayerTimelineProvider("ZandrelWidgetProvider", false) {}
};

class ExtraPrayersWidgetProvider : public PrayerTimelineProvider {
 public:
  ExtraPrayersWidgetProvider() : PrayerTimelineProvider("ExtraPrayersWidgetProvider", true) {}
};

// The wave window's dots and the night flag of an entry's moment (Y, T, M: the nine times of the
// day before, the day, the day after).
struct WaveData {
  std::vector<WaveBreakpoint> breakpoints;
  bool isNight = false;
};
// How a build places the day's dots: the day window opens `dayLead` before sunrise (the phone's
// hour, the watch's quarter of an hour, as its wave view draws them), and the phone also needs
// tomorrow's Fajr before it draws any dot.
struct WaveRule {
  core::Duration dayLead = core::Duration::seconds(3600);
  bool needsTomorrowsFajr = true;
};
inline constexpr WaveRule kPhoneWaveRule{core::Duration::seconds(3600), true};
inline constexpr WaveRule kWatchWaveRule{core::Duration::seconds(900), false};
WaveData waveData(const core::DateTime& d, const NineTimes& yesterday, const NineTimes& today,
                  const NineTimes& tomorrow, const WaveRule& rule = kPhoneWaveRule);

}  // namespace ios
