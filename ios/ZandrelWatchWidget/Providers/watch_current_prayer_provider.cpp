/*
 * Adapts the shared current-prayer and tracker-grid providers to the watch: the shared objects
 * make the entries, while the methods here supply the session's data and write render records. The
 * current-prayer half builds a schedule from the record on each run, passes it in by pointer and
 * learns through an output flag whether the entry is valid. The tracker half hands over two
 * callbacks once and afterwards judges the state from the entries it gets back.
 */
#include "ios/ZandrelWatchWidget/Providers/watch_current_prayer_provider.h"

#include <algorithm>

#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/ZandrelWatchWidget/complication_render.h"
#include "ios/ZandrelWatchWidget/watch_prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/watch_session.h"
#include "runtime/future_utils.h"

namespace ios::watch {

namespace {

constexpr auto kReloadHour = core::Duration::seconds(3600);

ComplicationRenderState validity(bool valid) {
  return valid ? ComplicationRenderState::content : ComplicationRenderState::invalidPrayerData;
}

}  // namespace

CurrentPrayerCountdownEntry CurrentPrayerWidgetProvider::placeholder(const TimelineContext& context) const {
  return shared_.placeholder(context);
}

CurrentPrayerCountdownEntry CurrentPrayerWidgetProvider::getSnapshot(const TimelineContext& context) const {
  if (context.isPreview) return makePlaceholderCountdownEntry(false);
  const auto record = readSessionHostData();
  refreshSharedPrayerTimeManager();
  if (!record) {
    writeRenderRecord(renderRecord(kind, ComplicationRenderPhase::snapshot, context,
                                   ComplicationRenderState::noPhoneData, 1));
    return shared_.placeholder(context);
  }
  const auto schedule = makeWatchPrayerTimeManager(*record);
  // Starts as false, so the run is recorded as invalidPrayerData unless makeCountdownEntry sets
  // it.
  bool valid = false;
  auto entry = shared_.makeCountdownEntry(core::DateTime::now(), context.isPreview, &schedule, &valid);
  writeRenderRecord(renderRecord(kind, ComplicationRenderPhase::snapshot, context, validity(valid), 1));
  return entry;
}

// The context is taken by value because the coroutine can suspend at the location wait, and a
// reference to the caller's object might not outlive that.
runtime::Future<Timeline<CurrentPrayerCountdownEntry>> CurrentPrayerWidgetProvider::getTimeline(
    TimelineContext context) const {
  if (context.isPreview) co_return Timeline<CurrentPrayerCountdownEntry>{{placeholder(context)},
                                                                         TimelineReloadPolicy::never()};
  const auto record = readSessionHostData();
  // Read before the location wait, so the entries and the reload time count from the request and
  // can lie up to 3 seconds behind the clock when the timeline is returned.
  const auto now = core::DateTime::now();
  refreshSharedPrayerTimeManager();
  auto fallback = shared_.placeholder(context);
  if (!record) {
    writeRenderRecord(renderRecord(kind, ComplicationRenderPhase::timeline, context,
                                   ComplicationRenderState::noPhoneData, 1));
    co_return Timeline<CurrentPrayerCountdownEntry>{{std::move(fallback)},
                                                    TimelineReloadPolicy::after(now + core::Duration::seconds(300))};
  }
  // The fix is awaited for at most the wait; the request itself is not cancelled.
  (void)co_await runtime::withTimeout(locationManager->fetchLocation(), kLocationWait, std::optional<std::string>());
  // Built only after the wait, so that a location stored by the fetch can be used. If the wait
  // runs out, the schedule is made from whatever is stored by then.
  const auto schedule = makeWatchPrayerTimeManager(*record);
  bool valid = false;
  auto first = shared_.makeCountdownEntry(now, false, &schedule, &valid);
  std::vector<CurrentPrayerCountdownEntry> entries{first};
  for (auto& e : shared_.upcomingCountdownEntries(now, false, &schedule)) entries.push_back(std::move(e));
  // The state describes the first entry only, while the count covers all of them. It has to be
  // written before the entries are moved into the result.
  writeRenderRecord(renderRecord(kind, ComplicationRenderPhase::timeline, context, validity(valid),
                                 int64_t(entries.size())));
  const auto reload =
      std::min({first.nextPrayerTime.value_or(now + kReloadHour), now + kReloadHour, startOfDayAfter(now)});
  co_return Timeline<CurrentPrayerCountdownEntry>{std::move(entries), TimelineReloadPolicy::after(reload)};
}

// --- the tracker grid ---

TrackerRecordSource WatchPrayerTrackerWidgetProvider::watchTrackerSource() {
  // Callbacks and not values, because the shared provider is constructed once with this source and
  // must still be able to read the current record on later runs.
  return {[] { return readSessionHostData(); }, [] { refreshSharedPrayerTimeManager(); }};
}

PrayerTrackerEntry WatchPrayerTrackerWidgetProvider::placeholder(const TimelineContext& context) const {
  return shared_.placeholder(context);
}

PrayerTrackerEntry WatchPrayerTrackerWidgetProvider::getSnapshot(const TimelineContext& context) const {
  // Read here as well as through the source, because a returned entry without times does not tell
  // a missing record from a schedule that gave none.
  const bool hasRecord = readSessionHostData().has_value();
  auto entry = shared_.getSnapshot(context);
  const auto state = !hasRecord                  ? ComplicationRenderState::noPhoneData
                     : !entry.todaysPrayerTimes ? ComplicationRenderState::invalidPrayerData
                                                 : ComplicationRenderState::content;
  writeRenderRecord(renderRecord(ComplicationKind::prayerTrackerGrid, ComplicationRenderPhase::snapshot, context, state, 1));
  return entry;
}

Timeline<PrayerTrackerEntry> WatchPrayerTrackerWidgetProvider::getTimeline(const TimelineContext& context) const {
  const bool hasRecord = readSessionHostData().has_value();
  auto timeline = shared_.getTimeline(context);
  // The test for an empty list must come before front(), which is undefined on an empty vector. A
  // missing record takes precedence over both.
  const auto state = !hasRecord ? ComplicationRenderState::noPhoneData
                     : timeline.entries.empty() || !timeline.entries.front().todaysPrayerTimes
                         ? ComplicationRenderState::invalidPrayerData
                         : ComplicationRenderState::content;
  writeRenderRecord(renderRecord(ComplicationKind::prayerTrackerGrid, ComplicationRenderPhase::timeline, context, state,
                                 int64_t(timeline.entries.size())));
  return timeline;
}

}  // namespace ios::watch
