/*
 * Turns a date into a fasting entry, and an entry into its phase, window and labels. frameOf looks
 * up four prayer times, generateEntry adds the city and Hijri date, and getTimeline does this for
 * the dates of entryDates, then sorts the results and sets the next reload. The phase and window
 * functions read only the finished entry, so they judge by its own date and not by the clock. The
 * shared suite keeps one saved entry as text: getSnapshot and getTimeline write it, and both turn
 * to it when no fresh entry can be made.
 */
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_provider.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/app_group.h"
#include "ios/Shared/app_language.h"
#include "ios/Shared/widget_telemetry.h"
#include "platform/user_defaults.h"

namespace ios {

namespace {

constexpr const char* kFastingProvider = "FastingWidgetProvider";
// How long after Maghrib the Iftar phase lasts: ten minutes, with both ends included.
constexpr auto kIftarWindow = core::Duration::seconds(600);

// Only a missing key means "no time". A key that is present goes to dateFromJson whatever its
// value, so a bad value is not quietly read as absent.
std::optional<core::DateTime> optionalDate(const core::Json& j, const char* key) {
  if (!j.contains(key)) return std::nullopt;
  return dateFromJson(j[key]);
}

// The four times of the moment's day: today's Fajr, tomorrow's Fajr, today's Maghrib,
// yesterday's Maghrib, in the order they are asked for.
struct Frame {
  std::optional<core::DateTime> tF, nF, tM, yM;
  bool complete() const { return tF && nF && tM && yM; }
};
// Stops at the first time the manager cannot give, so the later fields of an incomplete frame are
// empty because they were not asked for. Callers must check complete() before they dereference any
// of the four.
Frame frameOf(const PrayerTimeManager& m, const core::DateTime& date) {
  Frame f;
  f.tF = m.getDateTime(Prayer::fajr, date);
  if (!f.tF) return f;
  f.nF = m.getDateTime(Prayer::fajr, startOfTomorrow(date));
  if (!f.nF) return f;
  f.tM = m.getDateTime(Prayer::maghrib, date);
  if (!f.tM) return f;
  f.yM = m.getDateTime(Prayer::maghrib, startOfYesterday(date));
  return f;
}

// An empty string stands both for a suite that cannot be opened and for a city that was not
// stored; generateEntry treats the two alike and tries its next source.
std::string fastingSuiteCity() {
  auto suite = sharedSuite();
  if (!suite) return {};
  return suite->getString("City").value_or("");
}

}  // namespace

core::Json FastingWidgetEntry::toJson() const {
  core::Json j = core::Json::object();
  j["date"] = dateJson(date);
  if (yesterdayMaghribTime) j["yesterdayMaghribTime"] = dateJson(*yesterdayMaghribTime);
  if (todayFajrTime) j["todayFajrTime"] = dateJson(*todayFajrTime);
  if (tomorrowFajrTime) j["tomorrowFajrTime"] = dateJson(*tomorrowFajrTime);
  if (todayMaghribTime) j["todayMaghribTime"] = dateJson(*todayMaghribTime);
  j["cityName"] = cityName;
  j["isPreview"] = isPreview;
  j["hijriDateInfo"] = hijriDateInfo.toJson();
  return j;
}

// Checks the required keys and the two plain types before reading anything. The four times may be
// absent here; loadLastEntry rejects such an entry afterwards through isCompleteEntry.
FastingWidgetEntry FastingWidgetEntry::fromJson(const core::Json& j) {
  if (!j.is_object()) throw core::FormatError("fasting entry: not an object");
  for (const char* key : {"date", "cityName", "isPreview", "hijriDateInfo"}) {
    if (!j.contains(key)) throw core::FormatError(std::string("fasting entry: no ") + key);
  }
  if (!j["cityName"].is_string() || !j["isPreview"].is_boolean()) {
    throw core::FormatError("fasting entry: cityName or isPreview of the wrong type");
  }
  FastingWidgetEntry e;
  e.date = dateFromJson(j["date"]);
  e.yesterdayMaghribTime = optionalDate(j, "yesterdayMaghribTime");
  e.todayFajrTime = optionalDate(j, "todayFajrTime");
  e.tomorrowFajrTime = optionalDate(j, "tomorrowFajrTime");
  e.todayMaghribTime = optionalDate(j, "todayMaghribTime");
  e.cityName = j["cityName"].get<std::string>();
  e.isPreview = j["isPreview"].get<bool>();
  e.hijriDateInfo = HijriDateInfo::fromJson(j["hijriDateInfo"]);
  return e;
}

std::string_view rawValue(FastingPhase phase) {
  switch (phase) {
    case FastingPhase::iftarTime:
      return "iftarTime";
    case FastingPhase::fasting:
      return "fasting";
    case FastingPhase::suhoor:
      return "suhoor";
  }
  // Reached only by a value outside the three enumerators, for example one cast from an integer.
  return "fasting";
}

// A made-up fasting day around the present: Fajr two hours ago, Maghrib nine hours ahead, the
// neighbouring times 14 hours back and 20 hours ahead. fastingWindowProgress therefore gives 2 of
// 11 hours, about 0.18, at whatever hour the preview is drawn.
FastingWidgetEntry fastingPreviewEntry() {
  const auto now = core::DateTime::now();
  FastingWidgetEntry e;
  e.date = now;
  e.yesterdayMaghribTime = now - core::Duration::seconds(50400);
  e.todayFajrTime = now - core::Duration::seconds(7200);
  e.tomorrowFajrTime = now + core::Duration::seconds(72000);
  e.todayMaghribTime = now + core::Duration::seconds(32400);
  e.cityName = AppLanguage::current().localizedAppString("Your City");
  e.isPreview = true;
  return e;
}

// With no times set, fastingWindowProgress returns an empty window, and the out-of-sync city makes
// isCompleteEntry refuse the entry, so it cannot come back out of the cache.
FastingWidgetEntry fastingEmptyEntry() {
  FastingWidgetEntry e;
  e.date = core::DateTime::now();
  e.cityName = kOutOfSync;
  return e;
}

// Gives a phase for every entry, even one without times, so callers that need to know whether
// there is anything to count must also look at the window or at hasFastingData.
FastingPhase fastingPhase(const FastingWidgetEntry& e) {
  if (e.isPreview) return FastingPhase::fasting;
  if (!e.yesterdayMaghribTime || !e.todayFajrTime || !e.todayMaghribTime || !e.tomorrowFajrTime) {
    return FastingPhase::fasting;
  }
  const auto d = e.date, yM = *e.yesterdayMaghribTime, tF = *e.todayFajrTime, tM = *e.todayMaghribTime,
             nF = *e.tomorrowFajrTime;
  // Tested first, so the instant of Maghrib already counts as Iftar. With Maghrib at 18:00,
  // 17:59:59 is fasting, 18:00:00 to 18:10:00 is Iftar time, and anything later is suhoor until
  // the next Fajr.
  if (tM <= d && d <= tM + kIftarWindow) return FastingPhase::iftarTime;
  if (tF <= d && d < tM) return FastingPhase::fasting;
  if (yM < d && d < tF) return FastingPhase::suhoor;
  if (d > tM + kIftarWindow) {
    // Past the entry's own tomorrow's Fajr the stored times are stale: it is not Iftar time,
    // and the window is empty (no data).
    return d < nF ? FastingPhase::suhoor : FastingPhase::fasting;
  }
  // With the times in their natural order, only a date at or before yesterday's Maghrib gets this
  // far.
  return FastingPhase::iftarTime;
}

// Picks the span between two neighbouring times that holds the entry's date, and how much of it
// has passed. Each span includes its start and excludes its end: with Fajr at 05:00 and Maghrib at
// 18:00, 11:30 gives 6.5 of 13 hours, or 0.5. At 18:00 sharp the night span begins at 0, so during
// the Iftar phase the window already ends at tomorrow's Fajr.
FastingWindow fastingWindowProgress(const FastingWidgetEntry& e) {
  const auto d = e.date;
  // Start and end are the same instant, which is what isEmpty() tests. It is returned when a time
  // is missing and when the date has reached tomorrow's Fajr.
  FastingWindow empty{d, d, 0};
  if (!e.yesterdayMaghribTime || !e.todayFajrTime || !e.todayMaghribTime || !e.tomorrowFajrTime) return empty;
  core::DateTime start, end;
  if (d < *e.todayFajrTime) {
    start = *e.yesterdayMaghribTime, end = *e.todayFajrTime;
  } else if (d < *e.todayMaghribTime) {
    start = *e.todayFajrTime, end = *e.todayMaghribTime;
  } else if (d < *e.tomorrowFajrTime) {
    start = *e.todayMaghribTime, end = *e.tomorrowFajrTime;
  } else {
    return empty;
  }
  const double length = double((end - start).inMicroseconds());
  // Two equal times would make the length zero, so that case is answered before the division.
  double fraction = length == 0 ? 0 : std::abs(double((d - start).inMicroseconds()) / length);
  // Written as a negated comparison so that a NaN would also become 0. With the cap below, the bar
  // and the ring get a value from 0 to 1.
  if (!(fraction > 0)) fraction = 0;
  if (fraction > 1) fraction = 1;
  return {start, end, fraction};
}

LocalizedText fastingCaptionText(FastingPhase phase) {
  switch (phase) {
    case FastingPhase::iftarTime:
      return LocalizedText::key("Time for Iftar");
    case FastingPhase::fasting:
      return LocalizedText::key("Iftar in");
    case FastingPhase::suhoor:
      return LocalizedText::key("Suhoor ends in");
  }
  return LocalizedText::key("Iftar in");
}

LocalizedText fastingTargetLabel(FastingPhase phase) {
  switch (phase) {
    case FastingPhase::fasting:
      return LocalizedText::key("Iftar");
    case FastingPhase::suhoor:
      return LocalizedText::key("Fajr");
    case FastingPhase::iftarTime:
      // Iftar time has nothing left to count towards, so the caption itself takes the label's
      // place, with a space after it.
      return fastingCaptionText(phase) + LocalizedText::verbatim(" ");
  }
  return LocalizedText::key("Iftar");
}

// A preview counts as having data whatever its window says.
bool hasFastingData(const FastingWidgetEntry& entry) {
  return entry.isPreview || !fastingWindowProgress(entry).isEmpty();
}

// --- the provider ---

FastingWidgetEntry FastingWidgetProvider::placeholder(const TimelineContext& context) const {
  // Only a preview gets sample times; otherwise the placeholder is the out-of-sync entry, and
  // neither the host data nor the cache is read.
  if (context.isPreview) {
    recordPreviewHeartbeat(kFastingProvider);
    return fastingPreviewEntry();
  }
  return fastingEmptyEntry();
}

// Builds the entry for one date from that date's own day, so "today" in the entry means the day of
// `date`, not the day the code runs. Returns nothing, after logging, if any of the four times is
// missing; a missing city is not a failure here.
std::optional<FastingWidgetEntry> FastingWidgetProvider::generateEntry(const core::DateTime& date,
                                                                       const HostData& hostData,
                                                                       const PrayerTimeManager& manager) const {
  const auto f = frameOf(manager, date);
  if (!f.complete()) {
    logWidgetError(WidgetErrorKind::invalidPrayerTimeManager);
    return std::nullopt;
  }
  FastingWidgetEntry e;
  e.date = date;
  e.todayFajrTime = f.tF;
  e.tomorrowFajrTime = f.nF;
  e.todayMaghribTime = f.tM;
  e.yesterdayMaghribTime = f.yM;
  // The first source with an answer wins: the host data, then the suite's "City", then a general
  // label if a location is stored. Only when all three fail does the entry become out of sync,
  // which isCompleteEntry later refuses.
  if (!hostData.cityName.empty()) {
    e.cityName = hostData.cityName;
  } else if (auto city = fastingSuiteCity(); !city.empty()) {
    e.cityName = city;
  } else if (hasStoredLocation()) {
    e.cityName = "Location Available";
  } else {
    e.cityName = kOutOfSync;
  }
  // The last argument tells whether Maghrib has come, since the Hijri day turns at sunset and not
  // at midnight. A missing offset counts as 0.
  e.hijriDateInfo = makeHijriDateInfo(date, hostData.hijriOffset.value_or(0), date >= *f.tM);
  e.isPreview = false;
  return e;
}

bool FastingWidgetProvider::isCompleteEntry(const FastingWidgetEntry& e) {
  return e.yesterdayMaghribTime && e.todayFajrTime && e.tomorrowFajrTime && e.todayMaghribTime &&
         e.cityName != kOutOfSync;
}

// Saving is best effort: text that is not valid UTF-8, a suite that cannot be opened or a standard
// exception leaves the caller's result untouched.
void FastingWidgetProvider::saveLastEntry(const FastingWidgetEntry& entry) {
  try {
    const auto text = entry.toJson().dump();
    if (!core::isValidUtf8(text)) return;
    if (auto suite = sharedSuite()) suite->set(kLastFastingWidgetDataKey, platform::DefaultsValue(text));
  } catch (const std::exception&) {
    // Not stored: the fallback then has no cache.
  }
}

// Gives back an entry only if it can be displayed in full. A missing suite or key, invalid UTF-8,
// a parse error and an incomplete entry all end as "no cache", so callers need just one check.
std::optional<FastingWidgetEntry> FastingWidgetProvider::loadLastEntry() {
  try {
    auto suite = sharedSuite();
    if (!suite) return std::nullopt;
    const auto text = suite->getString(kLastFastingWidgetDataKey);
    if (!text || !core::isValidUtf8(*text)) return std::nullopt;
    auto entry = FastingWidgetEntry::fromJson(core::Json::parse(*text));
    if (!isCompleteEntry(entry)) return std::nullopt;
    return entry;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<core::DateTime> FastingWidgetProvider::earliestDate(const std::vector<core::DateTime>& dates) {
  // min_element on an empty range returns the end iterator, which must not be dereferenced.
  if (dates.empty()) return std::nullopt;
  return *std::min_element(dates.begin(), dates.end());
}

// Takes the earliest of three kinds of moment: 15 minutes from now, one minute after a Fajr or
// Maghrib still ahead, and the start of the next day. At 17:50 with Maghrib at 17:55 the answer is
// 17:56 rather than 18:05.
core::DateTime FastingWidgetProvider::nextReloadDate(const std::vector<FastingWidgetEntry>& entries,
                                                     const core::DateTime& now) {
  std::vector<core::DateTime> candidates{now + core::Duration::seconds(900)};
  for (const auto& e : entries) {
    for (const auto& t : {e.todayFajrTime, e.todayMaghribTime, e.tomorrowFajrTime}) {
      if (t && *t > now) candidates.push_back(*t + core::Duration::seconds(60));
    }
  }
  candidates.push_back(startOfDayAfter(now));
  // The 15-minute candidate is put in unconditionally, so the list is not empty and the result can
  // be dereferenced.
  return *earliestDate(candidates);
}

Timeline<FastingWidgetEntry> FastingWidgetProvider::fallbackTimeline(const TimelineContext& context,
                                                                     int64_t intervalSeconds) const {
  FastingWidgetEntry entry;
  // The saved entry comes before the sample and empty ones. It keeps the date it was saved with,
  // so its phase and fraction are those of that moment.
  if (auto last = loadLastEntry()) {
    entry = *last;
  } else if (context.isPreview) {
    recordPreviewHeartbeat(kFastingProvider);
    entry = fastingPreviewEntry();
  } else {
    entry = fastingEmptyEntry();
  }
  return {{entry}, TimelineReloadPolicy::after(core::DateTime::now() + core::Duration::seconds(intervalSeconds))};
}

FastingWidgetEntry FastingWidgetProvider::getSnapshot(const TimelineContext& context) const {
  if (context.isPreview) {
    recordPreviewHeartbeat(kFastingProvider);
    return fastingPreviewEntry();
  }
  auto loaded = loadHostData();
  // Host data that fails to load and an entry that cannot be generated both fall through to the
  // saved entry, and then to the empty one.
  if (auto* hostData = std::get_if<HostData>(&loaded)) {
    const auto manager = makePrayerTimeManager(*hostData);
    if (auto entry = generateEntry(core::DateTime::now(), *hostData, manager)) {
      saveLastEntry(*entry);
      return *entry;
    }
  }
  return loadLastEntry().value_or(fastingEmptyEntry());
}

// The dates come out span by span, not sorted, and may repeat; getTimeline does the sorting.
std::vector<core::DateTime> FastingWidgetProvider::entryDates(const core::DateTime& now, const core::DateTime& yM,
                                                           const core::DateTime& tF, const core::DateTime& tM,
                                                           const core::DateTime& nF,
                                                           const std::optional<core::DateTime>& nM) {
  std::vector<core::DateTime> dates{now};
  auto fifths = [&](core::DateTime from, core::DateTime to) {
    // Whole microseconds, made non-negative by llabs. From 05:00 to 18:00 a fifth is 2 h 36 min,
    // giving 05:00, 07:36, 10:12, 12:48 and 15:24. The end is left out because the next span
    // starts there.
    const auto step = core::Duration::microseconds(std::llabs((to - from).inMicroseconds()) / 5);
    for (int k = 0; k < 5; ++k) dates.push_back(from + core::Duration::microseconds(step.inMicroseconds() * k));
  };
  fifths(yM, tF);
  fifths(tF, tM);
  fifths(tM, nF);
  if (nM) fifths(nF, *nM);
  const auto minute = core::Duration::seconds(60);
  for (const auto& t : {std::optional(tF), std::optional(tM), std::optional(nF), nM}) {
    if (t) dates.push_back(*t + minute);
  }
  return dates;
}

// Outside a preview, every way out passes through `finish`, so each recorded start gets its
// completion with the entry count. A new return must do the same.
Timeline<FastingWidgetEntry> FastingWidgetProvider::getTimeline(const TimelineContext& context) const {
  if (context.isPreview) {
    recordPreviewHeartbeat(kFastingProvider);
    return {{fastingPreviewEntry()}, TimelineReloadPolicy::never()};
  }
  const auto start = recordTimelineHeartbeat(kFastingProvider);
  auto finish = [&](Timeline<FastingWidgetEntry> t) {
    recordTimelineCompleted(kFastingProvider, start, int64_t(t.entries.size()));
    return t;
  };
  const auto now = core::DateTime::now();
  auto loaded = loadHostData();
  if (auto* failure = std::get_if<HostDataLoadFailure>(&loaded)) {
    // Only malformed data is logged as an error; other load failures go straight to the fallback,
    // which tries again in 900 seconds.
    if (failure->kind == HostDataLoadFailure::Kind::malformedWidgetData) {
      logWidgetError(WidgetErrorKind::invalidHostData, failure->detail);
    }
    return finish(fallbackTimeline(context, 900));
  }
  const auto& hostData = std::get<HostData>(loaded);
  const auto manager = makePrayerTimeManager(hostData);
  const auto f = frameOf(manager, now);
  if (!f.complete()) {
    logWidgetError(WidgetErrorKind::invalidPrayerTimeManager);
    return finish(fallbackTimeline(context, 900));
  }
  // Tomorrow's Maghrib is optional: without it the timeline loses six dates but is still built.
  const auto nM = manager.getDateTime(Prayer::maghrib, startOfTomorrow(now));
  const auto dates = entryDates(now, *f.yM, *f.tF, *f.tM, *f.nF, nM);
  std::vector<FastingWidgetEntry> entries;
  for (const auto& d : dates) {
    // Each date gets a frame of its own. The entry dated at yesterday's Maghrib thus has that
    // instant as its own today's Maghrib, and reads as Iftar time.
    auto e = generateEntry(d, hostData, manager);
    // The city does not depend on the date, so when no source has one, each entry is refused and
    // the empty-timeline fallback below takes over.
    if (e && isCompleteEntry(*e)) entries.push_back(std::move(*e));
  }
  // The search for the entry in force below needs ascending dates, because it keeps the last
  // match. A stable sort leaves entries with equal dates in the order entryDates gave them.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
  if (entries.empty()) {
    logWidgetError(WidgetErrorKind::emptyTimeline);
    return finish(fallbackTimeline(context, 900));
  }
  // The cache stands in when the record cannot be read: keep the entry in force now (the
  // latest dated at or before now), not the earliest, which is yesterday's Maghrib.
  auto inForce = entries.front();
  for (const auto& e : entries) {
    if (e.date <= now) inForce = e;
  }
  saveLastEntry(inForce);
  // Must be worked out before the entries are moved into the result on the next step.
  auto reload = nextReloadDate(entries, now);
  return finish({std::move(entries), TimelineReloadPolicy::after(reload)});
}

}  // namespace ios
