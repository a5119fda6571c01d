#include "ios/Shared/Providers/current_prayer_widget_provider.h"

#include <algorithm>

#include "core/errors.h"
#include "core/json.h"
#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/Shared/Style/day_helpers.h"
#include "mirvex/src/rules/day_hop.h"
#include "mirvex/src/rules/fajr_before_midnight.h"

namespace ios {

namespace {

constexpr auto kHour = core::Duration::seconds(3600);

CurrentPrayerCountdownEntry sampleEntry(bool isPreview, bool isOnLockScreen) {
  const auto now = core::DateTime::now();
  return {now,           Prayer::dhuhr, now - core::Duration::seconds(1800), Prayer::asr, now + core::Duration::seconds(2400),
          isOnLockScreen, isPreview};
}

Prayer currentOf(Prayer p) { return adjacentPrayer(PrayerAdjacency::current, false, false, p); }
Prayer nextOf(Prayer p) { return adjacentPrayer(PrayerAdjacency::next, false, false, p); }

std::optional<core::DateTime> timeOf(const SharedManager& m, Prayer p, const core::DateTime& on) {
  if (!m) return std::nullopt;
  return m->getAllPrayerTimes(on)[index(p)];
}

// The time of `p` on the calendar day `days` from `on`'s: the same wall clock that many days
// away, so a clock change between the two days moves nothing.
std::optional<core::DateTime> timeOf(const SharedManager& m, Prayer p, const core::DateTime& on, int64_t days) {
  try {
    return timeOf(m, p, addingDays(on, days));
  } catch (const std::exception&) {
    return std::nullopt;  // beyond the calendar's reach
  }
}

Prayer prayerJson(const core::Json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) throw core::FormatError(std::string("entry: no ") + key);
  auto p = fromRawValue<Prayer>(j[key].get<std::string>());
  if (!p) throw core::FormatError(std::string("entry: unknown prayer in ") + key);
  return *p;
}

}  // namespace

core::Json CurrentPrayerCountdownEntry::toJson() const {
  core::Json j = core::Json::object();
  j["date"] = dateJson(date);
  j["currentPrayer"] = std::string(rawValue(currentPrayer));
  if (currentPrayerTime) j["currentPrayerTime"] = dateJson(*currentPrayerTime);
  j["nextPrayer"] = std::string(rawValue(nextPrayer));
  if (nextPrayerTime) j["nextPrayerTime"] = dateJson(*nextPrayerTime);
  j["isOnLockScreen"] = isOnLockScreen;
  j["isPreview"] = isPreview;
  return j;
}

CurrentPrayerCountdownEntry CurrentPrayerCountdownEntry::fromJson(const core::Json& j) {
  if (!j.is_object() || !j.contains("date")) throw core::FormatError("entry: not an object with a date");
  CurrentPrayerCountdownEntry e;
  e.date = dateFromJson(j["date"]);
  e.currentPrayer = prayerJson(j, "currentPrayer");
  e.nextPrayer = prayerJson(j, "nextPrayer");
  if (j.contains("currentPrayerTime")) e.currentPrayerTime = dateFromJson(j["currentPrayerTime"]);
  if (j.contains("nextPrayerTime")) e.nextPrayerTime = dateFromJson(j["nextPrayerTime"]);
  e.isOnLockScreen = j.value("isOnLockScreen", true);
  e.isPreview = j.value("isPreview", false);
  return e;
}

CurrentPrayerCountdownEntry makePlaceholderCountdownEntry(bool isOnLockScreen) {
  return sampleEntry(true, isOnLockScreen);
}

CurrentPrayerCountdownEntry CurrentPrayerWidgetProvider::placeholder(const TimelineContext& context) const {
  return context.isPreview ? makePlaceholderCountdownEntry(isOnLockScreen) : sampleEntry(false, isOnLockScreen);
}

bool CurrentPrayerWidgetProvider::refreshSchedule(core::DateTime& now) const {
  const bool loaded = std::holds_alternative<HostData>(loadHostData());
  now = core::DateTime::now();
  if (auto second = loadHostData(); std::holds_alternative<HostData>(second)) {
    refreshSharedPrayerTimeManager(std::get<HostData>(second));
  }
  return loaded && sharedPrayerTimeManager() != nullptr;
}

CurrentPrayerCountdownEntry CurrentPrayerWidgetProvider::getSnapshot(const TimelineContext& context) const {
  if (context.isPreview) return makePlaceholderCountdownEntry(isOnLockScreen);
  core::DateTime now;
  if (!refreshSchedule(now)) return sampleEntry(false, isOnLockScreen);
  return makeCountdownEntry(core::DateTime::now(), false);
}

Timeline<CurrentPrayerCountdownEntry> CurrentPrayerWidgetProvider::getTimeline(const TimelineContext& context) const {
  if (context.isPreview) return {{makePlaceholderCountdownEntry(isOnLockScreen)}, TimelineReloadPolicy::never()};
  core::DateTime now;
  if (!refreshSchedule(now)) {
    auto e = sampleEntry(false, isOnLockScreen);
    return {{e}, TimelineReloadPolicy::after(e.date + core::Duration::seconds(300))};
  }
  auto entry0 = makeCountdownEntry(now, false);
  std::vector<CurrentPrayerCountdownEntry> entries{entry0};
  for (auto& e : upcomingCountdownEntries(now, false)) entries.push_back(std::move(e));
  auto reload = std::min({entry0.nextPrayerTime.value_or(now + kHour), now + kHour, startOfDayAfter(now)});
  return {std::move(entries), TimelineReloadPolicy::after(reload)};
}

CurrentPrayerCountdownEntry CurrentPrayerWidgetProvider::makeCountdownEntry(const core::DateTime& d, bool isPreview,
                                                                            const PrayerTimeManager* schedule,
                                                                            bool* valid) const {
  const auto manager = sharedPrayerTimeManager();
  if (!schedule) schedule = manager.get();
  const auto current = currentOf(schedule ? schedule->getPrayer(d) : Prayer::dhuhr);
  // The period from its own start (the schedule's one rule: the next day's from its Fajr begun
  // before midnight, the day before's until its Isha begun after midnight, after midnight the
  // Isha of the evening before); after Isha, Fajr comes tomorrow.
  const auto ct = manager ? manager->startOfCurrent(current, d) : std::nullopt;
  const auto next = nextOf(current);
  auto nt = mirvex::day_hop::nextTime(timeOf(manager, next, d), d, [&] { return timeOf(manager, next, d, 1); });
  // Still passed (the next day's own begun before midnight): the day after's.
  nt = mirvex::fajr_before_midnight::nextTime(nt, d, [&] { return timeOf(manager, next, d, 2); }, logUnansweredDay);
  // Still in the day before's prayers: that day's Isha to come.
  if (const auto before = manager ? manager->nextInDayBefore(next, d) : std::nullopt) nt = before;
  if (valid) *valid = ct.has_value() && nt.has_value();
  return {d, current, ct.value_or(d), next, nt.value_or(d + kHour), isOnLockScreen, isPreview};
}

std::vector<CurrentPrayerCountdownEntry> CurrentPrayerWidgetProvider::upcomingCountdownEntries(
    const core::DateTime& now, bool isPreview, const PrayerTimeManager* schedule) const {
  const auto manager = sharedPrayerTimeManager();
  if (!schedule) schedule = manager.get();
  const auto start = currentOf(schedule ? schedule->getPrayer(now) : Prayer::dhuhr);
  // The starts of the periods of the moment's prayer day: the next day's from its Fajr begun
  // before midnight, the day before's until its Isha begun after midnight, so that the entries
  // follow in time.
  const NineTimes day = manager ? manager->prayerDayTimes(now) : NineTimes{};
  std::vector<core::DateTime> dates;
  auto p = start;
  do {
    dates.push_back(day[index(p)].value_or(now));
    p = nextOf(p);
  } while (p != start && dates.size() < 10);
  std::vector<CurrentPrayerCountdownEntry> entries;
  for (const auto& d : dates) entries.push_back(makeCountdownEntry(d, isPreview, schedule));
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
  return entries;
}

}  // namespace ios
