/*
 * Turns the stored record into the tracker widgets' entries and timelines. A request loads the
 * record, refreshes the shared schedule, and only then asks `sharedPrayerTimeManager()` for times.
 * Statuses and streak come from the record, times and the current prayer from the manager, so
 * either half can be absent while the other is still drawn. Day keys made by `habitDay` in the
 * device's zone tie it together: grouping, the sample and the lookup in `statusDetail` must build
 * them alike.
 */
#include "ios/Zandrel widget/Providers/prayer_tracker_widget_provider.h"

#include <algorithm>
#include <set>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_completion_sync.h"
#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/widget_telemetry.h"

namespace ios {

namespace {

constexpr const char* kProvider = "PrayerTrackerWidgetProvider";
// Today is counted, so the offsets run from 0 to 11. The record's window and the gallery sample
// share this length.
constexpr int kDays = 12;

// Keys are parsed and day keys are made in this one zone; with two zones a late evening's status
// could land under another day.
const core::TimeZone& zone() { return core::TimeZone::device(); }

// `statusDetail` looks prayers up by raw value, so a status filed under one of these names is
// found only while the two spellings agree.
bool isObligatoryName(const std::string& name) {
  return name == "Fajr" || name == "Dhuhr" || name == "Asr" || name == "Maghrib" || name == "Isha";
}

// Prayers without a time are left out of the map, and a day with none at all becomes nullopt, so a
// map that is present has at least one time.
std::optional<std::map<Prayer, core::DateTime>> todaysTimes(const PrayerTimeManager& m, const core::DateTime& now) {
  std::map<Prayer, core::DateTime> times;
  for (auto p : obligatoryPrayers()) {
    if (auto t = m.getDateTime(p, startOfDay(now))) times[p] = *t;
  }
  if (times.empty()) return std::nullopt;
  return times;
}

Prayer obligatoryInForce(const PrayerTimeManager& m, const core::DateTime& at) {
  return adjacentPrayer(PrayerAdjacency::current, true, false, m.getPrayer(at));
}

// The reason for a failed load is dropped here; callers go on with no statuses and no streak.
std::optional<HostData> loadRecord() {
  auto loaded = loadHostData();
  if (auto* h = std::get_if<HostData>(&loaded)) return std::move(*h);
  return std::nullopt;
}

// Loads the record again instead of taking the caller's copy. When that load fails the shared
// manager is not touched, so one set up earlier keeps serving times.
void refreshSchedule() {
  if (auto again = loadRecord()) refreshSharedPrayerTimeManager(*again);
}

}  // namespace

// Uses `find` at both levels because indexing a map would insert a missing key. Nullopt covers
// both a day outside the window and a prayer with no status.
std::optional<PrayerStatusDetail> PrayerTrackerEntry::statusDetail(const core::DateTime& on, Prayer prayer) const {
  const auto day = monthlyData.find(orvessa::OrvessaTrackerDay::habitDay(on, zone()));
  if (day == monthlyData.end()) return std::nullopt;
  const auto detail = day->second.find(std::string(rawValue(prayer)));
  if (detail == day->second.end()) return std::nullopt;
  return detail->second;
}

core::Json PrayerTrackerEntry::toJson() const {
  core::Json j = core::Json::object();
  j["date"] = dateJson(date);
  core::Json days = core::Json::object();
  for (const auto& [day, prayers] : monthlyData) {
    core::Json inner = core::Json::object();
    for (const auto& [name, detail] : prayers) inner[name] = detail.toJson();
    days[day] = inner;
  }
  j["monthlyData"] = days;
  if (todaysPrayerTimes) {
    core::Json times = core::Json::object();
    for (const auto& [p, t] : *todaysPrayerTimes) times[std::string(rawValue(p))] = dateJson(t);
    j["todaysPrayerTimes"] = times;
  }
  if (prayerStreak) j["prayerStreak"] = *prayerStreak;
  if (currentPrayer) j["currentPrayer"] = std::string(rawValue(*currentPrayer));
  return j;
}

// Only the date is required. An absent field keeps its default, but one bad value rejects the
// entire entry, and other standard exceptions are turned into FormatError so that callers need to
// catch one type.
PrayerTrackerEntry PrayerTrackerEntry::fromJson(const core::Json& j) {
  if (!j.is_object() || !j.contains("date")) throw core::FormatError("tracker entry: not an object with a date");
  try {
    PrayerTrackerEntry e;
    e.date = dateFromJson(j["date"]);
    if (j.contains("monthlyData")) {
      for (const auto& [day, prayers] : j["monthlyData"].items()) {
        // Indexing before the inner loop keeps a day that has no prayers, which `toJson` writes as
        // an empty object.
        auto& inner = e.monthlyData[day];
        for (const auto& [name, detail] : prayers.items()) inner[name] = PrayerStatusDetail::fromJson(detail);
      }
    }
    if (j.contains("todaysPrayerTimes")) {
      std::map<Prayer, core::DateTime> times;
      for (const auto& [name, t] : j["todaysPrayerTimes"].items()) {
        auto p = fromRawValue<Prayer>(name);
        if (!p) throw core::FormatError("tracker entry: unknown prayer " + name);
        times[*p] = dateFromJson(t);
      }
      e.todaysPrayerTimes = std::move(times);
    }
    if (j.contains("prayerStreak")) e.prayerStreak = j["prayerStreak"].get<int64_t>();
    if (j.contains("currentPrayer")) {
      e.currentPrayer = fromRawValue<Prayer>(j["currentPrayer"].get<std::string>());
      // Without this check an unknown name would pass for an entry that has no current prayer.
      if (!e.currentPrayer) throw core::FormatError("tracker entry: unknown current prayer");
    }
    return e;
  } catch (const core::FormatError&) {
    // Lets the messages thrown above through unchanged, ahead of the general handler that adds its
    // own prefix.
    throw;
  } catch (const std::exception& error) {
    throw core::FormatError(std::string("tracker entry: ") + error.what());
  }
}

MonthlyData monthlyData(const HostData& hostData, const core::DateTime& now) {
  MonthlyData grouped;
  for (const auto& [key, detail] : decodePrayerStatusMap(hostData.trackerData)) {
    const auto parsed = orvessa::OrvessaHabitKey::parse(key, zone());
    if (!parsed) continue;
    // The day is created before the name is checked, so a day holding only other names stays as an
    // empty map. If two keys give the same day and prayer, the one visited last wins.
    auto& day = grouped[orvessa::OrvessaTrackerDay::habitDay(parsed->date, zone())];
    if (isObligatoryName(parsed->prayerName)) day[parsed->prayerName] = detail;
  }
  // Comparing day keys instead of moments drops future days as well as old ones. With `now` on the
  // 20th, the keys kept are those of the 9th to the 20th.
  std::set<std::string> recent;
  for (int i = 0; i < kDays; ++i) recent.insert(orvessa::OrvessaTrackerDay::habitDay(addingDays(now, -i), zone()));
  std::erase_if(grouped, [&](const auto& day) { return !recent.contains(day.first); });
  return grouped;
}

MonthlyData sampleMonthlyData(const core::DateTime& now, std::mt19937& random) {
  // Both bounds are included. Below, 0 to 70 exceeds 64 in 6 of 71 draws, giving status 0; of the
  // rest, 59 in 70 become 1 and 11 in 70 become 2.
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  MonthlyData data;
  for (int i = 0; i < kDays; ++i) {
    auto& day = data[orvessa::OrvessaTrackerDay::habitDay(addingDays(now, -i), zone())];
    for (auto p : obligatoryPrayers()) {
      PrayerStatusDetail detail;
      if (i == 0) {
        detail.status = 1;
      } else if (uniform(0, 70) > 64) {
        detail.status = 0;
      } else {
        detail.status = uniform(0, 69) < 59 ? 1 : 2;
      }
      // The draw stands last, so it is made only for Dhuhr and Asr of the three newest days; 3 of
      // 11 values set the flag, and status 1 then replaces whatever was drawn above.
      if (i <= 2 && (p == Prayer::dhuhr || p == Prayer::asr) && uniform(0, 10) < 3) {
        detail.isMenstruated = true;
        detail.status = 1;
      }
      day[std::string(rawValue(p))] = detail;
    }
  }
  return data;
}

PrayerTrackerEntry PrayerTrackerWidgetProvider::placeholder(const TimelineContext& context) const {
  const auto now = core::DateTime::now();
  if (context.isPreview) {
    recordPreviewHeartbeat(kProvider);
    std::mt19937 random{std::random_device{}()};
    return {now, sampleMonthlyData(now, random), std::nullopt, 123, Prayer::dhuhr};
  }
  // Outside the gallery no sample figures are given, just Dhuhr as the current prayer.
  return {now, {}, std::nullopt, std::nullopt, Prayer::dhuhr};
}

// A given source replaces the default entirely, so both of its functions must be set: calling an
// empty `std::function` throws.
std::optional<HostData> PrayerTrackerWidgetProvider::record() const {
  return source_ ? source_->load() : loadRecord();
}

void PrayerTrackerWidgetProvider::refresh() const {
  if (source_) {
    source_->refreshSchedule();
  } else {
    refreshSchedule();
  }
}

PrayerTrackerEntry PrayerTrackerWidgetProvider::entryForNow() const {
  const auto record = this->record();
  const auto now = core::DateTime::now();
  PrayerTrackerEntry e{now, record ? monthlyData(*record, now) : MonthlyData{}, std::nullopt, std::nullopt,
                       std::nullopt};
  // Must run before the manager is fetched, or the times could come from the schedule of an
  // earlier request.
  refresh();
  if (const auto manager = sharedPrayerTimeManager()) {
    e.todaysPrayerTimes = todaysTimes(*manager, now);
    e.currentPrayer = obligatoryInForce(*manager, now);
  }
  if (record) e.prayerStreak = record->prayerStreak;
  return e;
}

PrayerTrackerEntry PrayerTrackerWidgetProvider::getSnapshot(const TimelineContext& context) const {
  if (context.isPreview) return placeholder(context);
  return entryForNow();
}

Timeline<PrayerTrackerEntry> PrayerTrackerWidgetProvider::getTimeline(const TimelineContext& context) const {
  if (context.isPreview) {
    auto e = placeholder(context);
    return {{e}, TimelineReloadPolicy::after(e.date + core::Duration::seconds(3600))};
  }
  const auto start = recordTimelineHeartbeat(kProvider);
  const auto record = this->record();
  const auto now = core::DateTime::now();
  refresh();
  Timeline<PrayerTrackerEntry> t;
  if (const auto manager = sharedPrayerTimeManager()) {
    const auto data = record ? monthlyData(*record, now) : MonthlyData{};
    const auto today = todaysTimes(*manager, now);
    std::vector<core::DateTime> dates{now};
    if (today) {
      for (const auto& [p, time] : *today) {
        // Strictly later, because `now` already has its own entry.
        if (time > now) dates.push_back(time);
      }
    }
    const auto tomorrow = startOfTomorrow(now);
    // When tomorrow's Fajr is absent, the start of tomorrow closes the list instead.
    dates.push_back(manager->getDateTime(Prayer::fajr, tomorrow).value_or(tomorrow));
    // `unique` removes only neighbours, so the sort has to come first; the comparison is by
    // moment, which leaves one entry where two dates coincide.
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end(),
                            [](const auto& a, const auto& b) { return a.isAtSameMomentAs(b); }),
                dates.end());
    // Only the date and the current prayer differ between entries. At 14:00, with Asr at 16:00,
    // Maghrib at 19:00, Isha at 20:30 and Fajr at 05:00, there are five.
    for (const auto& d : dates) {
      t.entries.push_back(
          {d, data, today, record ? record->prayerStreak : std::nullopt, obligatoryInForce(*manager, d)});
    }
    if (t.entries.empty()) t.entries.push_back({now, data, today, record ? record->prayerStreak : std::nullopt,
                                                obligatoryInForce(*manager, now)});
    t.policy = TimelineReloadPolicy::atEnd();
  } else {
    // Without a schedule the statuses and streak are still shown, in a single entry, and the
    // request is repeated after an hour.
    PrayerTrackerEntry e{now, record ? monthlyData(*record, now) : MonthlyData{}, std::nullopt,
                         record ? record->prayerStreak : std::nullopt, std::nullopt};
    t.entries.push_back(std::move(e));
    t.policy = TimelineReloadPolicy::after(now + core::Duration::seconds(3600));
  }
  // Reached with or without a manager, so each start recorded above gets its completion; previews
  // return earlier and record neither.
  recordTimelineCompleted(kProvider, start, int64_t(t.entries.size()));
  return t;
}

}  // namespace ios
