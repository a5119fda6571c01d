/*
 * Turns the phone record held by the watch session and the shared schedule into entries for the
 * wave complication. A snapshot yields one entry; a timeline yields one for now plus those of
 * today and tomorrow, sorted by date. Both paths read the record first and then refresh the shared
 * schedule, in that order, because getPrayerTimeEntry takes the schedule from the shared instance
 * and not as an argument. Previews leave before any of this and write no render record, while each
 * other run writes one.
 */
#include "ios/ZandrelWatchWidget/Providers/extra_prayers_watch_widget_provider.h"

#include <algorithm>

#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/hijri_date.h"
#include "ios/Shared/widget_telemetry.h"
#include "ios/ZandrelWatchWidget/complication_render.h"
#include "ios/ZandrelWatchWidget/watch_prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/watch_session.h"
#include "mirvex/src/rules/day_hop.h"

namespace ios::watch {

namespace {

constexpr auto kKind = ComplicationKind::wave;
constexpr auto kDay = core::Duration::seconds(86400);
constexpr auto kHour = core::Duration::seconds(3600);

std::optional<core::DateTime> at(const NineTimes& t, Prayer p) { return t[index(p)]; }

// Valid: computed from a schedule, with a next prayer time.
ComplicationRenderState stateOf(const PrayerTimeEntry& e, bool scheduled) {
  // The flag is needed because getPrayerTimeEntry still returns an entry when there is no
  // schedule, so the entry alone cannot show that it is a fallback.
  return scheduled && e.nextPrayerTime ? ComplicationRenderState::content : ComplicationRenderState::invalidPrayerData;
}

}  // namespace

PrayerTimeEntry ExtraPrayersWatchWidgetProvider::previewEntry(DisplaySize size) {
  auto e = samplePrayerTimeEntry(size);
  e.isOnLockScreen = false;
  return e;
}

PrayerTimeEntry ExtraPrayersWatchWidgetProvider::fallbackEntry(DisplaySize size, bool hasData) {
  auto e = fallbackPrayerTimeEntry(size, hasData);
  e.isOnLockScreen = false;
  return e;
}

PrayerTimeEntry ExtraPrayersWatchWidgetProvider::placeholder(const TimelineContext& context) const {
  return context.isPreview ? previewEntry(context.displaySize) : fallbackEntry(context.displaySize, true);
}

PrayerTimeEntry ExtraPrayersWatchWidgetProvider::getPrayerTimeEntry(const core::DateTime& d, const HostData& record,
                                                                    const TimelineContext& context,
                                                                    bool isPreview) const {
  // Without a schedule the error is logged and a fallback entry returned, so callers get something
  // to draw and must check the schedule themselves to report the state.
  const auto manager = sharedPrayerTimeManager();
  if (!manager) {
    logWidgetError(WidgetErrorKind::invalidPrayerTimeManager);
    return fallbackEntry(context.displaySize, true);
  }
  PrayerTimeEntry e;
  e.date = d;
  e.currentPrayer = manager->getPrayer(d);
  // The third argument is true here, where the next-prayer and today's-prayers providers pass
  // false, so this complication can name an extra prayer as the next one.
  e.nextPrayer = adjacentPrayer(PrayerAdjacency::next, false, true, e.currentPrayer);
  const auto T = manager->getAllPrayerTimes(d);
  const auto Y = manager->getAllPrayerTimes(d - kDay);
  const auto M = manager->getAllPrayerTimes(d + kDay);
  e.currentPrayerTime = manager->startOfCurrent(e.currentPrayer, d);
  // A first value from the list of d's own day, which the two steps below may replace. With an
  // entry for now at 23:00 during Isha, today's Fajr at 05:00 has passed, so tomorrow's is taken
  // from M. The day-before check comes last because its answer overrides both.
  e.nextPrayerTime = at(T, e.nextPrayer);
  // Passed (an absent time counts as now): the next day's, after Isha tomorrow's Fajr.
  e.nextPrayerTime = mirvex::day_hop::nextTime(e.nextPrayerTime, d, core::DateTime::now(),
                                               [&] { return at(M, e.nextPrayer); });
  // Still in the day before's prayers (its Isha after midnight far north): that day's.
  if (const auto before = manager->nextInDayBefore(e.nextPrayer, d)) e.nextPrayerTime = before;
  e.hasData = true;
  fillPrayerDayLists(e, *manager, d, Y, T, M);
  e.displaySize = context.displaySize;
  e.militaryTime = record.militaryTime;
  e.highLatitudeRule = record.highLatitudeRule;
  e.hasLocationPermissions = locationManager->isLocationKnown();
  e.cityName = record.cityName;
  e.prayerPageTheme = record.prayerPageTheme;
  e.featureToggles = decodeFeatureToggles(record.featureToggles);
  // Only the breakpoints are moved out of the result, so isNight can still be read afterwards.
  auto wave = waveData(d, Y, T, M, kWatchWaveRule);
  e.waveBreakpoints = std::move(wave.breakpoints);
  e.isNight = wave.isNight;
  const auto maghrib = at(T, Prayer::maghrib);
  // The bound is inclusive: with Maghrib at 18:30 the flag is false at 18:44:59 and true from
  // 18:45:00. A day without a Maghrib time counts as after it.
  const bool afterMaghrib = !maghrib || d >= *maghrib + core::Duration::seconds(900);
  e.hijriDateInfo = makeHijriDateInfo(d, record.hijriOffset.value_or(0), afterMaghrib);
  e.isPreview = isPreview;
  e.isOnLockScreen = false;
  return e;
}

PrayerTimeEntry ExtraPrayersWatchWidgetProvider::getSnapshot(const TimelineContext& context) const {
  if (context.isPreview) return previewEntry(context.displaySize);
  const auto record = readSessionHostData();
  if (!record) {
    writeRenderRecord(renderRecord(kKind, ComplicationRenderPhase::snapshot, context,
                                   ComplicationRenderState::noPhoneData, 1));
    logWidgetError(WidgetErrorKind::invalidHostData);
    return fallbackEntry(context.displaySize, true);
  }
  // Must run before the entry is built, since both the check below and getPrayerTimeEntry look at
  // the shared schedule.
  refreshSharedPrayerTimeManager();
  const bool scheduled = sharedPrayerTimeManager() != nullptr;
  auto entry = getPrayerTimeEntry(core::DateTime::now(), *record, context, context.isPreview);
  writeRenderRecord(renderRecord(kKind, ComplicationRenderPhase::snapshot, context, stateOf(entry, scheduled), 1));
  return entry;
}

Timeline<PrayerTimeEntry> ExtraPrayersWatchWidgetProvider::getTimeline(const TimelineContext& context) const {
  if (context.isPreview) return {{previewEntry(context.displaySize)}, TimelineReloadPolicy::never()};
  const auto record = readSessionHostData();
  if (!record) {
    writeRenderRecord(renderRecord(kKind, ComplicationRenderPhase::timeline, context,
                                   ComplicationRenderState::noPhoneData, 1));
    logWidgetError(WidgetErrorKind::invalidHostData);
    logWidgetError(WidgetErrorKind::emptyTimeline);
    // Unlike the snapshot's fallback, this entry is marked as having no data. The timeline asks to
    // be rebuilt in 300 seconds, so a record that arrives later is picked up without another
    // trigger.
    return {{fallbackEntry(context.displaySize, false)},
            TimelineReloadPolicy::after(core::DateTime::now() + core::Duration::seconds(300))};
  }
  refreshSharedPrayerTimeManager();
  // One reading of the clock serves the first entry, the choice of days and the reload time, so
  // they cannot fall on different sides of midnight.
  const auto now = core::DateTime::now();
  const bool scheduled = sharedPrayerTimeManager() != nullptr;
  const auto first = getPrayerTimeEntry(now, *record, context, context.isPreview);
  std::vector<PrayerTimeEntry> entries{first};
  for (const auto& day : {now, now + kDay}) {
    for (auto& e : getPrayerEntries(day, *record, context, context.isPreview)) entries.push_back(std::move(e));
  }
  // The sort is stable and the entry for now was added first, so it stays ahead of any other entry
  // with the same date. The reload below uses the separate copy in first, which sorting does not
  // touch.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
  // The earliest of the next prayer, one hour from now and the next midnight. At 14:20 with the
  // next prayer at 15:05 the result is 15:05; at 23:30 with Fajr at 05:10 it is midnight. A
  // missing prayer time counts as one hour from now.
  const auto reload = std::min({first.nextPrayerTime.value_or(now + kHour), now + kHour, startOfDayAfter(now)});
  writeRenderRecord(renderRecord(kKind, ComplicationRenderPhase::timeline, context, stateOf(first, scheduled),
                                 int64_t(entries.size())));
  return {std::move(entries), TimelineReloadPolicy::after(reload)};
}

}  // namespace ios::watch
