/*
 * Builds the prayer widgets' entries and timelines from the stored record and the shared schedule.
 * A request loads the record and refreshes the schedule, `getPrayerEntries` then picks the moments
 * worth an entry, and `getPrayerTimeEntry` works out everything shown at one moment. That last
 * step fetches the shared manager itself, so the refresh has to come first. `extras_` selects the
 * cycle of prayers that is walked and adds the two 15-minute entries. When the record or the
 * schedule is unavailable, a fallback entry with `hasData` false takes the place of real times.
 */
#include "ios/Zandrel widget/Providers/zandrel_widget_provider.h"

#include <algorithm>

#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/app_group.h"
#include "ios/Shared/widget_telemetry.h"
#include "mirvex/src/rules/day_hop.h"
#include "mirvex/src/rules/fajr_before_midnight.h"
#include "platform/crypto.h"
#include "platform/user_defaults.h"

namespace ios {

namespace {

constexpr auto kDay = core::Duration::seconds(86400);
constexpr auto kHour = core::Duration::seconds(3600);

std::vector<std::optional<core::DateTime>> listOf(const NineTimes& nine) { return {nine.begin(), nine.end()}; }

std::optional<core::DateTime> at(const NineTimes& t, Prayer p) { return t[index(p)]; }

// Stable, so entries with equal dates keep the order in which they were added; in `getTimeline`
// the entry for now stays ahead of a prayer entry at the same moment.
void sortByDate(std::vector<PrayerTimeEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
}

// Only malformed data is logged; other kinds of load failure pass without an error record.
void logLoadFailure(const HostDataLoadFailure& failure) {
  if (failure.kind == HostDataLoadFailure::Kind::malformedWidgetData) {
    logWidgetError(WidgetErrorKind::invalidHostData, failure.detail);
  }
}

// Empty both when the suite cannot be opened and when it has no city, so the caller has one case
// to test.
std::string suiteCity() {
  auto suite = sharedSuite();
  if (!suite) return {};
  return suite->getString("City").value_or("");
}

bool authorised(platform::LocationAuthorization a) {
  return a == platform::LocationAuthorization::authorizedAlways ||
         a == platform::LocationAuthorization::authorizedWhenInUse;
}

}  // namespace

// The ids are random, so the list is kept in a static: fixed entries share the same ids from call
// to call.
const std::vector<WaveBreakpoint>& defaultWaveBreakpoints() {
  static const std::vector<WaveBreakpoint> points = {{platform::uuidV4(), 0.1, false},
                                                     {platform::uuidV4(), 0.45, true},
                                                     {platform::uuidV4(), 0.65, true},
                                                     {platform::uuidV4(), 0.9, true}};
  return points;
}

// The current prayer began 30 minutes ago and the next is 40 minutes away, so progress stands at
// 30 of 70 minutes, about 43 percent. The six listed times are all `now` and carry no meaning.
PrayerTimeEntry samplePrayerTimeEntry(DisplaySize displaySize) {
  const auto now = core::DateTime::now();
  PrayerTimeEntry e;
  e.date = now;
  e.hasData = true;
  e.prayerTimes.assign(6, now);
  e.currentPrayer = Prayer::dhuhr;
  e.nextPrayer = Prayer::asr;
  e.currentPrayerTime = now - core::Duration::seconds(1800);
  e.nextPrayerTime = now + core::Duration::seconds(2400);
  e.displaySize = displaySize;
  e.militaryTime = false;
  e.highLatitudeRule = 1;
  e.hasLocationPermissions = true;
  e.cityName = "London";
  e.prayerPageTheme = 0;
  e.waveBreakpoints = defaultWaveBreakpoints();
  e.isNight = false;
  e.hijriDateInfo = HijriDateInfo{};
  e.isPreview = true;
  e.isOnLockScreen = true;
  return e;
}

// Starts from the sample and overrides a few fields, so a field added to the sample shows up here
// too unless it is reset. `hasData` is true for the redacted placeholder and false after a
// failure.
PrayerTimeEntry fallbackPrayerTimeEntry(DisplaySize displaySize, bool hasData) {
  auto e = samplePrayerTimeEntry(displaySize);
  e.militaryTime = true;
  e.cityName.reset();
  e.isPreview = false;
  e.hasData = hasData;
  return e;
}

// Must use the same flags as `next`: `getPrayerEntries` starts from this result and expects
// repeated `next` calls to lead back to it.
Prayer PrayerTimelineProvider::current(Prayer p) const {
  return adjacentPrayer(PrayerAdjacency::current, false, extras_, p);
}
Prayer PrayerTimelineProvider::next(Prayer p) const { return adjacentPrayer(PrayerAdjacency::next, false, extras_, p); }

PrayerTimeEntry PrayerTimelineProvider::placeholder(const TimelineContext& context) const {
  if (context.isPreview) {
    recordPreviewHeartbeat(name_);
    return samplePrayerTimeEntry(context.displaySize);
  }
  // Drawn redacted, so the sample's times never read as the user's.
  return fallbackPrayerTimeEntry(context.displaySize, true);
}

PrayerTimeEntry PrayerTimelineProvider::getSnapshot(const TimelineContext& context) const {
  if (context.isPreview) {
    recordPreviewHeartbeat(name_);
    return samplePrayerTimeEntry(context.displaySize);
  }
  auto loaded = loadHostData();
  if (auto* failure = std::get_if<HostDataLoadFailure>(&loaded)) {
    logLoadFailure(*failure);
    // No data: the views show their empty state rather than six "now" times.
    return fallbackPrayerTimeEntry(context.displaySize, false);
  }
  const auto& hostData = std::get<HostData>(loaded);
  // `getPrayerTimeEntry` takes its times from the shared manager, not from `hostData`, so the
  // manager has to be brought up to date first.
  refreshSharedPrayerTimeManager(hostData);
  return getPrayerTimeEntry(core::DateTime::now(), hostData, context, false);
}

Timeline<PrayerTimeEntry> PrayerTimelineProvider::getTimeline(const TimelineContext& context) const {
  if (context.isPreview) {
    recordPreviewHeartbeat(name_);
    // The sample does not depend on the record, so there is nothing to reload.
    return {{samplePrayerTimeEntry(context.displaySize)}, TimelineReloadPolicy::never()};
  }
  const auto start = recordTimelineHeartbeat(name_);
  auto loaded = loadHostData();
  if (auto* failure = std::get_if<HostDataLoadFailure>(&loaded)) {
    logLoadFailure(*failure);
    // Tries again after five minutes, sooner than the hour allowed to a good timeline.
    Timeline<PrayerTimeEntry> t{{fallbackPrayerTimeEntry(context.displaySize, false)},
                                TimelineReloadPolicy::after(core::DateTime::now() + core::Duration::seconds(300))};
    recordTimelineCompleted(name_, start, 1);
    return t;
  }
  const auto& hostData = std::get<HostData>(loaded);
  refreshSharedPrayerTimeManager(hostData);
  const auto now = core::DateTime::now();
  // The entries added below sit at prayer times, some of them already past, so the present moment
  // gets one of its own.
  const auto e0 = getPrayerTimeEntry(now, hostData, context, false);
  std::vector<PrayerTimeEntry> entries{e0};
  for (const auto& ref : {now, now + kDay}) {
    for (auto& e : getPrayerEntries(ref, hostData, context, false)) entries.push_back(std::move(e));
  }
  sortByDate(entries);
  // The earliest of three moments wins. At 14:20 with Asr at 15:05 the reload is at 15:05; with
  // Asr at 16:00 it is 15:20, an hour on; at 23:30 with Fajr at 05:00 it is midnight.
  const auto reload = std::min({e0.nextPrayerTime.value_or(now + kHour), now + kHour, startOfDayAfter(now)});
  Timeline<PrayerTimeEntry> t{std::move(entries), TimelineReloadPolicy::after(reload)};
  // The count is read from `t` because `entries` has been moved from.
  recordTimelineCompleted(name_, start, int64_t(t.entries.size()));
  return t;
}

std::vector<PrayerTimeEntry> PrayerTimelineProvider::getPrayerEntries(const core::DateTime& r, const HostData& hostData,
                                                                      const TimelineContext& context,
                                                                      bool isPreview) const {
  const auto manager = sharedPrayerTimeManager();
  // The empty list leaves `getTimeline` with just its entry for now, which is then the fallback.
  if (!manager) {
    logWidgetError(WidgetErrorKind::invalidPrayerTimeManager);
    return {};
  }
  // The periods of the moment's prayer day (the next day's from its Fajr begun before midnight),
  // so that the entries follow in time.
  const auto times = manager->prayerDayTimes(r);
  std::vector<core::DateTime> dates;
  const auto start = current(manager->getPrayer(r));
  auto p = start;
  // Walks the cycle once from the current prayer. The cap of 10 is above the nine prayers of the
  // longer cycle and ends the loop should `next` never return to the start.
  do {
    // A prayer without a time gets the reference moment, so it still yields an entry.
    dates.push_back(at(times, p).value_or(r));
    p = next(p);
  } while (p != start && dates.size() < 10);
  std::vector<PrayerTimeEntry> entries;
  // Each entry is worked out from its moment alone; the prayer that supplied the date is not
  // passed on.
  for (const auto& d : dates) entries.push_back(getPrayerTimeEntry(d, hostData, context, isPreview));
  if (extras_) {
    // The wave pictures change 15 minutes after Fajr and after Maghrib.
    for (auto p15 : {Prayer::fajr, Prayer::maghrib}) {
      if (auto t = at(times, p15)) {
        // After Maghrib these 900 seconds must equal the ones in `waveData`: the night flag turns
        // true exactly at that moment, and this entry is what shows it.
        entries.push_back(getPrayerTimeEntry(*t + core::Duration::seconds(900), hostData, context, isPreview));
      }
    }
  }
  sortByDate(entries);
  return entries;
}

// Places each mark as a fraction of a window that reaches from before sunrise to after Maghrib by
// day, and from before Maghrib to after sunrise by night. If a required time is absent the result
// has no dots and `isNight` is false.
WaveData waveData(const core::DateTime& d, const NineTimes& Y, const NineTimes& T, const NineTimes& M,
                  const WaveRule& rule) {
  WaveData out;
  // Guards the dereferences below. Where the rule does not need tomorrow's Fajr, an absent one
  // merely loses its own dot in the loop.
  if (!at(T, Prayer::fajr) || !at(T, Prayer::sunrise) || !at(T, Prayer::maghrib) ||
      (rule.needsTomorrowsFajr && !at(M, Prayer::fajr)) || !at(M, Prayer::sunrise) || !at(Y, Prayer::maghrib)) {
    return out;
  }
  const auto tSunrise = *at(T, Prayer::sunrise);
  const bool beforeSunrise = d < tSunrise;
  // Night lasts from 15 minutes after Maghrib until sunrise, so the time between Fajr and sunrise
  // is still night and the first minutes after Maghrib are still day.
  out.isNight = beforeSunrise || d >= *at(T, Prayer::maghrib) + core::Duration::seconds(900);
  // Before sunrise the running night opened with yesterday's Maghrib and closes with today's
  // sunrise; later in the day it is today's Maghrib and tomorrow's sunrise.
  const auto openingMaghrib = beforeSunrise ? *at(Y, Prayer::maghrib) : *at(T, Prayer::maghrib);
  const auto closingSunrise = beforeSunrise ? tSunrise : *at(M, Prayer::sunrise);
  // With sunrise at 06:00, Maghrib at 18:00 and the phone's rule, the day window is 05:00 to
  // 19:00. Dhuhr at 12:00 then sits at 7/14, or 0.5, and sunrise at 1/14.
  const auto windowStart = out.isNight ? openingMaghrib - kHour : tSunrise - rule.dayLead;
  const auto windowEnd = out.isNight ? closingSunrise + kHour : openingMaghrib + kHour;
  static constexpr Prayer kDayMarks[] = {Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib};
  static constexpr Prayer kNightMarks[] = {Prayer::maghrib,          Prayer::isha, Prayer::midnight,
                                           Prayer::lastThirdOfNight, Prayer::fajr, Prayer::sunrise};
  const std::span<const Prayer> marks = out.isNight ? std::span<const Prayer>(kNightMarks) : kDayMarks;
  const double span = double((windowEnd - windowStart).inMicroseconds());
  for (const auto p : marks) {
    // Picks the day each mark is read from. With Fajr at 05:00 and sunrise at 06:00, a moment of
    // 02:00 takes Maghrib and Isha from yesterday and the rest from today; at 05:30 the two night
    // portions come from yesterday as well. After Maghrib only Fajr and sunrise move, to tomorrow.
    const NineTimes* source = &T;
    if (out.isNight && (p == Prayer::fajr || p == Prayer::sunrise)) {
      source = tSunrise <= d ? &M : &T;
    } else if (beforeSunrise && (p == Prayer::maghrib || p == Prayer::isha)) {
      source = &Y;
    } else if (beforeSunrise && (p == Prayer::midnight || p == Prayer::lastThirdOfNight)) {
      source = *at(T, Prayer::fajr) <= d ? &Y : &T;
    }
    const auto time = at(*source, p);
    if (!time) continue;
    const bool filled = p == Prayer::fajr || p == Prayer::dhuhr || p == Prayer::asr || p == Prayer::maghrib ||
                        p == Prayer::isha;
    // An empty or negative window puts the dot at 0 instead of dividing by zero. Positions are not
    // clamped, so a time outside the window falls below 0 or above 1.
    out.breakpoints.push_back(
        {platform::uuidV4(), span > 0 ? double((*time - windowStart).inMicroseconds()) / span : 0.0, filled});
  }
  return out;
}

void PrayerTimelineProvider::fillPrayerDayLists(PrayerTimeEntry& e, const PrayerTimeManager& manager,
                                                const core::DateTime& d, const NineTimes& Y, const NineTimes& T,
                                                const NineTimes& M) {
  // In each case the three lists are consecutive days. If the 11th's Fajr begins at 23:10 on the
  // 10th, then at 23:30 they are the 11th, with the 10th before and the 12th after. If the 9th's
  // Isha is still running early on the 10th, they are the 9th, with the 8th and the 10th around
  // it.
  if (const auto begun = manager.nextDayBegun(d)) {
    e.prayerTimes = listOf(*begun);
    e.yesterPrayerTimes = listOf(T);
    e.tmroPrayerTimes = listOf(manager.getAllPrayerTimes(d + kDay + kDay));
  } else if (const auto ongoing = manager.dayBeforeOngoing(d)) {
    e.prayerTimes = listOf(*ongoing);
    e.yesterPrayerTimes = listOf(manager.getAllPrayerTimes(d - kDay - kDay));
    e.tmroPrayerTimes = listOf(T);
  } else {
    e.prayerTimes = listOf(T);
    e.yesterPrayerTimes = listOf(Y);
    e.tmroPrayerTimes = listOf(M);
  }
}

// Works out one entry from the moment `d`: current prayer and its start, next prayer and its time,
// day lists, wave, Hijri date, then location and settings. Later steps read fields set by earlier
// ones, so the order matters.
PrayerTimeEntry PrayerTimelineProvider::getPrayerTimeEntry(const core::DateTime& d, const HostData& hostData,
                                                           const TimelineContext& context, bool isPreview) const {
  const auto manager = sharedPrayerTimeManager();
  if (!manager) {
    logWidgetError(WidgetErrorKind::invalidPrayerTimeManager);
    // No schedule, no times to draw: the views show their empty state.
    return fallbackPrayerTimeEntry(context.displaySize, false);
  }
  PrayerTimeEntry e;
  e.date = d;
  e.currentPrayer = current(manager->getPrayer(d));
  const auto T = manager->getAllPrayerTimes(d);
  const auto Y = manager->getAllPrayerTimes(d - kDay);
  const auto M = manager->getAllPrayerTimes(d + kDay);
  e.currentPrayerTime = manager->startOfCurrent(e.currentPrayer, d);
  e.nextPrayer = next(e.currentPrayer);
  // A first guess from the calendar day, which the three steps below correct in turn, each
  // starting from the result before it. At 22:00 after Isha, today's 05:00 Fajr has passed and
  // tomorrow's replaces it.
  e.nextPrayerTime = at(T, e.nextPrayer);
  // Passed (an absent time counts as now): the next day's, after Isha tomorrow's Fajr.
  e.nextPrayerTime = mirvex::day_hop::nextTime(e.nextPrayerTime, d, core::DateTime::now(),
                                               [&] { return at(M, e.nextPrayer); });
  // Still passed (the next day's own begun before midnight): the day after's.
  e.nextPrayerTime = mirvex::fajr_before_midnight::nextTime(
      e.nextPrayerTime, d, [&] { return at(manager->getAllPrayerTimes(d + kDay + kDay), e.nextPrayer); },
      logUnansweredDay);
  // Still in the day before's prayers (its Maghrib or Isha after midnight far north): that day's.
  if (const auto before = manager->nextInDayBefore(e.nextPrayer, d)) e.nextPrayerTime = before;
  // The wave's window is the same night either way: the breakpoints and the Hijri date keep
  // the calendar day's.
  fillPrayerDayLists(e, *manager, d, Y, T, M);
  auto wave = waveData(d, Y, T, M);
  e.waveBreakpoints = std::move(wave.breakpoints);
  e.isNight = wave.isNight;
  // The Hijri date is told whether Maghrib has come: with Maghrib at 18:00, a moment of exactly
  // 18:00 counts as after it, and so does any moment when Maghrib is absent. A missing offset
  // counts as 0.
  const auto maghrib = at(T, Prayer::maghrib);
  e.hijriDateInfo = makeHijriDateInfo(d, hostData.hijriOffset.value_or(0), !maghrib || d >= *maghrib);
  e.featureToggles = decodeFeatureToggles(hostData.featureToggles);
  const bool fetching = featureEnabled(e.featureToggles, "isWidgetProviderFetchingLocation");
  bool locationAuthorised = false;
  // The system's permission is asked for only when the toggle is on; otherwise it counts as not
  // granted, and the flag below rests on the stored location or city name.
  if (fetching) {
    auto& location = LocationManagerInstance::shared();
    location.authorizationStatus = location.manager.authorizationStatus();
    locationAuthorised = authorised(location.authorizationStatus);
  }
  e.hasLocationPermissions = hasStoredLocation() || !hostData.cityName.empty() || locationAuthorised;
  // The record's city comes before the suite's. If both are empty, the entry's city is present but
  // blank, unlike the fallback entry, which has none.
  if (!hostData.cityName.empty()) {
    e.cityName = hostData.cityName;
  } else if (auto city = suiteCity(); !city.empty()) {
    e.cityName = city;
  } else {
    e.cityName = hostData.cityName;
  }
  // Sunrise and the extra times may be absent without the entry losing its data; a missing
  // obligatory time or next prayer time makes the views show their empty state.
  const bool obligatory = at(T, Prayer::fajr) && at(T, Prayer::dhuhr) && at(T, Prayer::asr) &&
                          at(T, Prayer::maghrib) && at(T, Prayer::isha);
  e.hasData = obligatory && e.nextPrayerTime.has_value();
  if (!e.hasData) logWidgetError(WidgetErrorKind::invalidPrayerTimes);
  e.displaySize = context.displaySize;
  e.militaryTime = hostData.militaryTime;
  e.highLatitudeRule = hostData.highLatitudeRule;
  e.prayerPageTheme = hostData.prayerPageTheme;
  e.isPreview = isPreview;
  e.isOnLockScreen = true;
  return e;
}

}  // namespace ios
