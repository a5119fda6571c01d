#include "ios/ZandrelWatchWidget/Providers/next_prayer_widget_provider.h"

#include "ios/ZandrelWatchWidget/Providers/watch_timeline.h"
#include "ios/ZandrelWatchWidget/complication_render.h"
#include "ios/ZandrelWatchWidget/watch_prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/watch_session.h"

namespace ios::watch {

namespace {

constexpr auto kNextPrayerKind = ComplicationKind::nextPrayer;

Prayer nextWithoutExtras(Prayer p) { return adjacentPrayer(PrayerAdjacency::next, false, false, p); }

// Read afresh for every entry, as the record may change between them.
std::map<std::string, bool> sessionToggles() {
  const auto record = readSessionHostData();
  return record ? decodeFeatureToggles(record->featureToggles) : std::map<std::string, bool>{};
}

ComplicationRenderState stateOf(const NextPrayerTimeEntry& e) {
  return e.nextPrayerTime ? ComplicationRenderState::content : ComplicationRenderState::invalidPrayerData;
}

}  // namespace

NextPrayerTimeEntry nextPrayerFallbackEntry() {
  const auto now = core::DateTime::now();
  return {now, Prayer::dhuhr, now + core::Duration::seconds(3600), {}};
}

NextPrayerTimeEntry NextPrayerWidgetProvider::placeholder(const TimelineContext&) const {
  return nextPrayerFallbackEntry();
}

NextPrayerTimeEntry NextPrayerWidgetProvider::makeNextPrayerEntry(const PrayerTimeManager& schedule) {
  const auto now = core::DateTime::now();
  const auto next = nextWithoutExtras(schedule.getPrayer(now));
  return {now, next, nextOccurrence(schedule, next, now), sessionToggles()};
}

std::vector<NextPrayerTimeEntry> NextPrayerWidgetProvider::makeUpcomingNextPrayerEntries(
    const PrayerTimeManager& schedule) {
  std::vector<NextPrayerTimeEntry> out;
  const auto now = core::DateTime::now();
  // The positions are those of the slot's day: the next day's where its Fajr began before
  // midnight.
  const auto day = schedule.prayerDayTimes(now);
  for (const int position : schedule.getNumsOfRemainingPrayerTimes(now)) {
    const auto t = day[size_t(position)];
    if (!t) continue;  // a prayer without a time has no entry
    const auto next =
        nextWithoutExtras(adjacentPrayer(PrayerAdjacency::current, false, false, schedule.getPrayer(*t)));
    out.push_back({*t, next, nextOccurrence(schedule, next, *t), sessionToggles()});
  }
  return out;
}

NextPrayerTimeEntry NextPrayerWidgetProvider::getSnapshot(const TimelineContext& context) const {
  const auto record = readSessionHostData();
  if (!record) {
    writeRenderRecord(renderRecord(kNextPrayerKind, ComplicationRenderPhase::snapshot, context,
                                   ComplicationRenderState::noPhoneData, 1));
    return nextPrayerFallbackEntry();
  }
  const auto entry = makeNextPrayerEntry(makeWatchPrayerTimeManager(*record));
  writeRenderRecord(
      renderRecord(kNextPrayerKind, ComplicationRenderPhase::snapshot, context, stateOf(entry), 1));
  return entry;
}

runtime::Future<Timeline<NextPrayerTimeEntry>> NextPrayerWidgetProvider::getTimeline(TimelineContext context) const {
  const auto record = readSessionHostData();
  if (!record) {
    writeRenderRecord(renderRecord(kNextPrayerKind, ComplicationRenderPhase::timeline, context,
                                   ComplicationRenderState::noPhoneData, 1));
    auto entry = nextPrayerFallbackEntry();
    auto policy = atEndUnlessPassed(entry.date, entry.nextPrayerTime, core::DateTime::now());
    co_return Timeline<NextPrayerTimeEntry>{{std::move(entry)}, policy};
  }
  // Only for what it stores on the way: the schedule below reads the coordinates.
  (void)co_await locationManager->fetchLocation();
  const auto schedule = makeWatchPrayerTimeManager(*record);
  std::vector<NextPrayerTimeEntry> entries{makeNextPrayerEntry(schedule)};
  for (auto& e : makeUpcomingNextPrayerEntries(schedule)) entries.push_back(std::move(e));
  writeRenderRecord(renderRecord(kNextPrayerKind, ComplicationRenderPhase::timeline, context,
                                 stateOf(entries.front()), int64_t(entries.size())));
  auto policy = atEndUnlessPassed(entries.back().date, entries.front().nextPrayerTime, core::DateTime::now());
  // The next prayer named now must not outlive its time: when the entry after it comes later
  // (far north the evening before's Isha past midnight is not among today's), reload then.
  if (const auto first = entries.front().nextPrayerTime;
      first && entries.size() > 1 && *first < entries[1].date && policy.kind == TimelineReloadPolicy::Kind::atEnd) {
    policy = TimelineReloadPolicy::after(*first);
  }
  co_return Timeline<NextPrayerTimeEntry>{std::move(entries), policy};
}

}  // namespace ios::watch
