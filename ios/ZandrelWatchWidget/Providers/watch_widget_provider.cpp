/*
 * Provides the entries that show a whole day's prayers along with the current and next one.
 * entryAt builds each real entry: the snapshot uses it once for now, and the timeline again at
 * each remaining prayer that has a time. Two schedules are involved: the one built from the record
 * gives the prayer names and the day's list, and the shared one gives the next prayer's time. The
 * shared schedule must therefore be refreshed before entryAt is called.
 */
#include "ios/ZandrelWatchWidget/Providers/watch_widget_provider.h"

#include <algorithm>

#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/Providers/watch_timeline.h"
#include "ios/ZandrelWatchWidget/complication_render.h"
#include "ios/ZandrelWatchWidget/watch_prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/watch_session.h"
#include "platform/user_defaults.h"

namespace ios::watch {

namespace {

constexpr auto kTodaysPrayersKind = ComplicationKind::todaysPrayers;

ComplicationRenderState stateOf(const WatchWidgetEntry& e) {
  // One slot with a time is enough for content; a missing next prayer time does not change the
  // state.
  const bool any = std::any_of(e.prayerTimes.begin(), e.prayerTimes.end(), [](const auto& t) { return t.has_value(); });
  return any ? ComplicationRenderState::content : ComplicationRenderState::invalidPrayerData;
}

}  // namespace

WatchWidgetEntry todaysPrayersFallbackEntry(bool isLocationFound) {
  const auto now = core::DateTime::now();
  // Six empty slots, so there are no times to list, with Asr set an hour ahead as the next prayer.
  return {now, std::vector<std::optional<core::DateTime>>(6), Prayer::dhuhr, Prayer::asr,
          now + core::Duration::seconds(3600), "Location", isLocationFound};
}

WatchWidgetEntry WatchWidgetProvider::placeholder(const TimelineContext&) const {
  return todaysPrayersFallbackEntry(false);
}

WatchWidgetEntry WatchWidgetProvider::entryAt(const core::DateTime& t, const PrayerTimeManager& schedule,
                                              const std::string& city, bool isLocationFound) {
  WatchWidgetEntry e;
  e.date = t;
  e.currentPrayer = adjacentPrayer(PrayerAdjacency::current, false, false, schedule.getPrayer(t));
  // Derived from the current prayer just stored and not from the schedule again, so the two names
  // are always neighbours in the same sequence.
  e.nextPrayer = adjacentPrayer(PrayerAdjacency::next, false, false, e.currentPrayer);
  // Without a shared schedule the next time is left unset, though the names and the list are still
  // filled. The search starts from t, not from the clock, so an entry for 20:15 gets the
  // occurrence that follows 20:15.
  if (const auto shared = sharedPrayerTimeManager()) e.nextPrayerTime = nextOccurrence(*shared, e.nextPrayer, t);
  // The day whose prayers the moment is in, as the names are (the next day's from its Fajr begun
  // before midnight).
  const auto times = schedule.prayerDayTimes(t);
  e.prayerTimes.assign(times.begin(), times.end());
  e.city = city;
  e.isLocationFound = isLocationFound;
  return e;
}

std::vector<WatchWidgetEntry> WatchWidgetProvider::makeLaterEntries(const std::string& city,
                                                                    const PrayerTimeManager& schedule,
                                                                    bool isLocationFound, const core::DateTime& now) {
  std::vector<WatchWidgetEntry> out;
  // The remaining numbers are positions in this list, so both calls must be given the same moment;
  // otherwise a position could refer to another day's times.
  const auto times = schedule.prayerDayTimes(now);
  for (const int p : schedule.getNumsOfRemainingPrayerTimes(now)) {
    if (const auto t = times[size_t(p)]) out.push_back(entryAt(*t, schedule, city, isLocationFound));
  }
  return out;
}

WatchWidgetEntry WatchWidgetProvider::getSnapshot(const TimelineContext& context) const {
  const auto record = readSessionHostData();
  if (!record) {
    writeRenderRecord(renderRecord(kTodaysPrayersKind, ComplicationRenderPhase::snapshot, context,
                                   ComplicationRenderState::noPhoneData, 1));
    return todaysPrayersFallbackEntry(false);
  }
  refreshSharedPrayerTimeManager();
  const auto schedule = makeWatchPrayerTimeManager(*record);
  std::string city = record->cityName;
  // A city stored in the watch's own defaults wins over the phone record's name. The snapshot
  // returns directly and cannot wait for a lookup as the timeline does.
  if (auto suite = watchSuiteDefaults()) {
    if (auto stored = suite->getString("City")) city = *stored;
  }
  auto entry = entryAt(core::DateTime::now(), schedule, city, locationManager->isLocationKnown());
  writeRenderRecord(
      renderRecord(kTodaysPrayersKind, ComplicationRenderPhase::snapshot, context, stateOf(entry), 1));
  return entry;
}

runtime::Future<Timeline<WatchWidgetEntry>> WatchWidgetProvider::getTimeline(TimelineContext context) const {
  const auto record = readSessionHostData();
  if (!record) {
    writeRenderRecord(renderRecord(kTodaysPrayersKind, ComplicationRenderPhase::timeline, context,
                                   ComplicationRenderState::noPhoneData, 1));
    // No reload is scheduled here, so this entry stays until something else asks for a new
    // timeline. The flag is true, unlike in the placeholder and the snapshot, so the entry does
    // not report a missing location.
    co_return Timeline<WatchWidgetEntry>{{todaysPrayersFallbackEntry(true)}, TimelineReloadPolicy::never()};
  }
  // The wait comes first, so that the schedule, the location flag and the clock reading below
  // reflect the moment of resuming. The record is still the one read before it.
  const auto city = co_await locationManager->resolveCityName();
  refreshSharedPrayerTimeManager();
  const auto schedule = makeWatchPrayerTimeManager(*record);
  const bool known = locationManager->isLocationKnown();
  const auto now = core::DateTime::now();
  std::vector<WatchWidgetEntry> entries{entryAt(now, schedule, city, known)};
  for (auto& e : makeLaterEntries(city, schedule, known, core::DateTime::now())) entries.push_back(std::move(e));
  writeRenderRecord(renderRecord(kTodaysPrayersKind, ComplicationRenderPhase::timeline, context,
                                 stateOf(entries.front()), int64_t(entries.size())));
  // Computed before the entries are moved away. At 21:30 with no prayer left today, the single
  // entry is dated now, which is not later than now, so the reload falls at midnight and not at
  // Fajr at 05:00.
  auto policy = atEndUnlessPassed(entries.back().date, entries.front().nextPrayerTime, now);
  co_return Timeline<WatchWidgetEntry>{std::move(entries), policy};
}

}  // namespace ios::watch
