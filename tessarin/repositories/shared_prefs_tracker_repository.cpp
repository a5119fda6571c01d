/*
 * Keeps prayer statuses, fasts, periods and badges in the preference store and turns what it holds
 * back into typed values. Reads fall back to a default for an absent value and pass over list
 * elements that cannot be decoded. Writes are awaited, mostly through written, and a false result
 * becomes an exception. Lists of fasts are changed through changeList, whose callback decodes the
 * elements to find a day. Period boundaries share one text, in which an entry's place, even or
 * odd, decides whether it starts or ends a period.
 */
#include "tessarin/repositories/shared_prefs_tracker_repository.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/json.h"
#include "platform/crypto.h"
#include "platform/shared_preferences.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

constexpr const char* kCategory = "🗄️ [TRACKER_MIGRATION]";

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// A preference write that did not reach the disk is a failed write, not a stored value.
runtime::Future<void> written(runtime::Future<bool> write, std::string key) {
  // The key was taken by value, so it is still there for the message after the suspension.
  bool ok = co_await write;
  if (!ok) throw std::runtime_error("The preference store could not write " + key + " to " + prefs().path().string());
}

std::vector<std::string> readList(const std::string& key) {
  return prefs().getStringList(key).value_or(std::vector<std::string>{});
}

// The list changed as the store holds it now, under its lock: another process may have added or
// removed a day since this one read it. `change` runs on the store's worker.
runtime::Future<void> changeList(std::string key, std::function<void(std::vector<std::string>&)> change) {
  auto write = prefs().updateStringList(key, std::move(change));
  co_await written(std::move(write), std::move(key));
}

std::optional<core::Json> decodeObject(const std::string& text) {
  // With the last argument false, bad text gives a discarded value instead of an exception. Valid
  // JSON that is not an object, such as [1], is turned away too.
  core::Json j = core::Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::optional<FastingDay> decodeFast(const std::string& text) {
  auto j = decodeObject(text);
  if (!j) return std::nullopt;
  // An exception from fromMap becomes an empty result, so a reader can skip one element and go on
  // with the rest.
  try {
    return FastingDay::fromMap(*j);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<SunnahFastingDay> decodeSunnah(const std::string& text) {
  auto j = decodeObject(text);
  if (!j) return std::nullopt;
  try {
    return SunnahFastingDay::fromMap(*j);
  } catch (...) {
    return std::nullopt;
  }
}

// Text that is not a number gives 0 rather than an error.
int64_t intOrZero(const std::string& text) {
  int64_t n;
  return parseInt64(text, n) ? n : 0;
}

// Picks the list that adding and removing work on. A name not spelled exactly "Shawwal" goes to
// the white-days list of its own month: year 1446 and month 10 give "144610-white_fasting_days".
std::string sunnahStorageKey(const SunnahFastingDay& day) {
  if (day.sunnahFast == "Shawwal") return SharedPrefsTrackerRepository::kShawwalFastingDaysKey;
  return SharedPrefsTrackerRepository::buildWhiteDaysKey(intOrZero(day.year), intOrZero(day.month));
}

bool sameHijriDay(const SunnahFastingDay& a, const SunnahFastingDay& b) {
  // The fields are texts and are compared as such, so "5" and "05" are different days.
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

// The result points into the given text, which must outlive it unchanged. Empty parts are dropped
// so that a doubled or trailing "|" does not shift the start/end pairing: "a||b|" gives a and b.
std::vector<std::string_view> nonEmptyEntries(const std::string& text) {
  std::vector<std::string_view> out;
  for (auto part : splitText(text, '|')) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

std::string appendedEntry(const std::string& old, const std::string& entry) {
  return old.empty() ? entry : old + "|" + entry;
}

}  // namespace

std::string SharedPrefsTrackerRepository::buildPrayerHabitKey(int64_t year, int64_t month, int64_t day,
                                                               std::string_view prayerKeyString) {
  return habitKey(year, month, day, prayerKeyString);
}

std::string SharedPrefsTrackerRepository::buildWhiteDaysKey(int64_t hijriYear, int64_t hijriMonth) {
  return std::to_string(hijriYear) + std::to_string(hijriMonth) + "-white_fasting_days";
}

std::string SharedPrefsTrackerRepository::badgeKey(int64_t badge) { return "badge_" + std::to_string(badge); }

std::string SharedPrefsTrackerRepository::badgeModalShownKey(int64_t badge) {
  return "badge_modal_shown_" + std::to_string(badge);
}

std::optional<SharedPrefsTrackerRepository::MenstruationEntry> SharedPrefsTrackerRepository::parseMenstruationEntry(
    std::string_view entry) {
  auto parts = splitText(entry, ',');
  if (parts.size() != 5) return std::nullopt;
  int64_t y, m, d;
  if (!parseInt64(parts[1], y) || !parseInt64(parts[2], m) || !parseInt64(parts[3], d)) return std::nullopt;
  PrayerName prayer;
  if (!tryPrayerNameFromString(parts[4], prayer)) return std::nullopt;
  // The day key is packed in decimal: "habit,2025,3,7,Fajr" gives 2025 * 10000 + 3 * 100 + 7 =
  // 20250307.
  return MenstruationEntry{y * 10000 + m * 100 + d, toInt(prayer)};
}

std::string SharedPrefsTrackerRepository::buildMenstruationEntry(int64_t dayKey, int64_t prayer) {
  // The range is checked first, so prayerNameFromInt is reached only with 0 to 4.
  std::string_view name = prayer >= 0 && prayer <= 4 ? toKeyString(prayerNameFromInt(prayer)) : "Fajr";
  auto p = DayKeyHelper::split(dayKey);
  return habitKey(p.year, p.month, p.day, name);
}

runtime::Future<std::string> SharedPrefsTrackerRepository::getMenstruationDatesString() {
  co_return prefs().getString(kMenstruationDatesKey).value_or("");
}

// Replaces the whole text without checking its entries; getMenstruationPeriods deals with
// unreadable ones when it reads.
runtime::Future<void> SharedPrefsTrackerRepository::setMenstruationDatesString(std::string text) {
  auto write = prefs().setString(kMenstruationDatesKey, std::move(text));
  co_await written(std::move(write), kMenstruationDatesKey);
}

// --- prayer statuses ---

std::optional<uint64_t> SharedPrefsTrackerRepository::readStamp() const {
  if (!platform::SharedPrefs::isInitialized()) return std::nullopt;
  return prefs().changeStamp();
}

runtime::Future<int64_t> SharedPrefsTrackerRepository::getPrayerStatus(core::DateTime date, PrayerName prayer) {
  // An absent status reads as 0, the value markPrayersExcusedForMenstruationIfUnmarked takes as
  // unmarked.
  co_return prefs().getInt(habitKey(date, prayer)).value_or(0);
}

runtime::Future<void> SharedPrefsTrackerRepository::setPrayerStatus(core::DateTime date, PrayerName prayer,
                                                                   int64_t status, PrayerSource) {
  // Taken before the status check, so an uninitialised store fails the call even when the status
  // would be refused.
  auto& store = prefs();
  std::string key = habitKey(date, prayer);
  // A refused status is logged and the future completes normally, so the caller gets no error; the
  // stored value stays as it was.
  if (!isValidPrayerStatus(status)) {
    ZandrelLogger::error("Refused prayer status " + std::to_string(status) + " for " + key + ": a status is 0 to 3",
                         kCategory);
    co_return;
  }
  auto write = store.setInt(key, status);
  co_await written(std::move(write), key);
}

runtime::Future<void> SharedPrefsTrackerRepository::setPrayerExcusedForMenstruation(core::DateTime date,
                                                                                   PrayerName prayer) {
  return setPrayerStatus(date, prayer, kStatusExcused, PrayerSource::ui);
}

// Returns the slots it marked, in the order received, without those that already had a non-zero
// status. One failed write fails the whole call, though other writes may have gone through.
runtime::Future<std::vector<PrayerIdentifier>> SharedPrefsTrackerRepository::markPrayersExcusedForMenstruationIfUnmarked(
    std::vector<PrayerIdentifier> slots) {
  auto& store = prefs();
  std::vector<PrayerIdentifier> marked;
  std::vector<std::pair<runtime::Future<bool>, std::string>> writes;
  // Every change is made in this turn, so the store takes them to disk together.
  for (const auto& slot : slots) {
    std::string key = habitKey(slot.date, slot.prayerName);
    if (store.getInt(key).value_or(0) != 0) continue;
    auto write = store.setInt(key, kStatusExcused);
    // Future and key are kept together so that a failure can be named later; the key is moved only
    // after setInt has used it.
    writes.emplace_back(std::move(write), std::move(key));
    marked.push_back(slot);
  }
  std::optional<std::string> failed;
  for (auto& [write, key] : writes) {
    // The await stands first in the condition, so it runs for each write even once a failure is
    // known. Only the first failed key is kept for the message.
    if (!co_await write && !failed) failed = key;
  }
  if (failed) throw std::runtime_error("The preference store could not write " + *failed + " to " + store.path().string());
  co_return marked;
}

runtime::Future<DayPrayerStatuses> SharedPrefsTrackerRepository::getPrayerStatusesForDateRange(core::DateTime start,
                                                                                             core::DateTime end) {
  std::vector<PrayerName> all(std::begin(kAllPrayerNames), std::end(kAllPrayerNames));
  return getPrayerStatusesWithMenstruationInfo(start, end, std::move(all));
}

// Each day of the range gets an entry with a value for each requested prayer, 0 where nothing is
// stored, so callers need no case for a missing day.
runtime::Future<DayPrayerStatuses> SharedPrefsTrackerRepository::getPrayerStatusesWithMenstruationInfo(
    core::DateTime start, core::DateTime end, std::vector<PrayerName> prayers) {
  auto& store = prefs();
  DayPrayerStatuses out;
  for (const auto& day : calendarDaysInRange(start, end)) {
    // The end hint makes insertion cheap when days arrive in ascending order; in another order the
    // map would still be right, only slower to build.
    auto& statuses = out.emplace_hint(out.end(), day, std::map<PrayerName, int64_t>{})->second;
    auto f = day.fields();  // once a day: ranges run to years
    for (PrayerName p : prayers) statuses[p] = store.getInt(habitKey(f.year, f.month, f.day, toKeyString(p))).value_or(0);
  }
  co_return out;
}

// A day is complete when each required prayer is either excused that day or stored as on time;
// other statuses do not count. With no required prayers, each day in the range is complete.
runtime::Future<std::set<core::DateTime>> SharedPrefsTrackerRepository::getCompletedDaysForRange(
    core::DateTime start, core::DateTime end, ExcusedPrayersByDay excused, std::vector<PrayerName> requiredPrayers) {
  auto& store = prefs();
  std::set<core::DateTime> complete;
  for (const auto& day : calendarDaysInRange(start, end)) {
    auto excusedToday = excused.find(day);
    bool done = true;
    for (PrayerName p : requiredPrayers) {
      // An excused prayer is passed over whatever its stored status, so a day with all its
      // required prayers excused is complete.
      if (excusedToday != excused.end() && excusedToday->second.count(p)) continue;
      if (store.getInt(habitKey(day, p)).value_or(0) != kStatusOnTime) {
        done = false;
        break;
      }
    }
    if (done) complete.insert(day);
  }
  co_return complete;
}

// --- missed fasts ---

runtime::Future<std::vector<FastingDay>> SharedPrefsTrackerRepository::getMissedFastingDays() {
  // The first readable entry for a day wins: two entries for 20250307 give one fast. Later ones
  // are left out of the result, while the stored list stays untouched.
  std::vector<FastingDay> out;
  std::set<int64_t> seen;
  for (const auto& text : readList(kMissedFastingDaysKey)) {
    auto fast = decodeFast(text);
    if (!fast) continue;
    if (seen.insert(DayKeyHelper::fromDate(fast->date)).second) out.push_back(std::move(*fast));
  }
  co_return out;
}

// Counts on the de-duplicated list, so a day stored twice is owed once. Three different days with
// one made up give 2.
runtime::Future<int64_t> SharedPrefsTrackerRepository::getMissedFastingDaysCounter() {
  auto reading = getMissedFastingDays();
  auto fasts = co_await reading;
  int64_t owed = 0;
  for (const auto& f : fasts) owed += f.isMadeUp ? 0 : 1;
  co_return owed;
}

runtime::Future<std::string> SharedPrefsTrackerRepository::addMissedFastingDay(FastingDay fast) {
  int64_t key = DayKeyHelper::fromDate(fast.date);
  // The id must be set before the callback below copies fast, or the stored text would lack the id
  // that is returned.
  if (!fast.id) fast.id = platform::uuidV4();
  // The day's id as stored: a day already there keeps its own.
  auto id = std::make_shared<std::string>(*fast.id);
  // The callback runs on another thread, so it owns copies of what it needs and hands the id back
  // through the shared pointer. That string is read only after the await, when the change is done.
  auto adding = changeList(kMissedFastingDaysKey, [fast, key, id](std::vector<std::string>& list) {
    for (const auto& text : list) {
      auto stored = decodeFast(text);
      // A match leaves the list as it is: a new reason or made-up date is not merged into the
      // stored entry.
      if (stored && DayKeyHelper::fromDate(stored->date) == key) {
        *id = stored->id.value_or("");
        return;
      }
    }
    list.push_back(fast.toJson().dump());
  });
  co_await adding;
  co_return *id;
}

// Finds the entry by day, not by id, and replaces its whole text, id included, with what fast
// holds. If no entry matches, nothing is added.
runtime::Future<void> SharedPrefsTrackerRepository::updateMissedFastingDay(FastingDay fast) {
  int64_t key = DayKeyHelper::fromDate(fast.date);
  auto updating = changeList(kMissedFastingDaysKey, [fast, key](std::vector<std::string>& list) {
    for (auto& text : list) {
      auto stored = decodeFast(text);
      if (!stored || DayKeyHelper::fromDate(stored->date) != key) continue;
      text = fast.toJson().dump();
      // Stops at the first match, the same entry getMissedFastingDays shows for that day.
      return;
    }
  });
  co_await updating;
}

// Takes out duplicates of the day too; removing just the first would let the next one show up in
// later reads.
runtime::Future<void> SharedPrefsTrackerRepository::removeMissedFastingDay(core::DateTime date) {
  int64_t key = DayKeyHelper::fromDate(date);
  auto removing = changeList(kMissedFastingDaysKey, [key](std::vector<std::string>& list) {
    std::erase_if(list, [key](const std::string& text) {
      auto stored = decodeFast(text);
      return stored && DayKeyHelper::fromDate(stored->date) == key;
    });
  });
  co_await removing;
}

// --- voluntary fasts ---

runtime::Future<std::vector<SunnahFastingDay>> SharedPrefsTrackerRepository::getShawwalFastingDays() {
  // Unlike missed fasts, these are not de-duplicated on reading; addSunnahFastingDay does not add
  // a date that is already listed.
  std::vector<SunnahFastingDay> out;
  for (const auto& text : readList(kShawwalFastingDaysKey)) {
    if (auto day = decodeSunnah(text)) out.push_back(std::move(*day));
  }
  co_return out;
}

runtime::Future<std::vector<SunnahFastingDay>> SharedPrefsTrackerRepository::getWhiteFastingDays(int64_t hijriMonth,
                                                                                                int64_t hijriYear) {
  std::vector<SunnahFastingDay> out;
  // The arguments change places: this method takes month then year, buildWhiteDaysKey takes year
  // then month.
  for (const auto& text : readList(buildWhiteDaysKey(hijriYear, hijriMonth))) {
    if (auto day = decodeSunnah(text)) out.push_back(std::move(*day));
  }
  co_return out;
}

// Works like addMissedFastingDay, but matches on the Hijri date within the list chosen by
// sunnahStorageKey. A Shawwal fast and a white day on the same date can therefore both be stored.
runtime::Future<std::string> SharedPrefsTrackerRepository::addSunnahFastingDay(SunnahFastingDay day) {
  std::string key = sunnahStorageKey(day);
  if (!day.id) day.id = platform::uuidV4();
  auto id = std::make_shared<std::string>(*day.id);
  auto adding = changeList(key, [day, id](std::vector<std::string>& list) {
    for (const auto& text : list) {
      auto stored = decodeSunnah(text);
      if (stored && sameHijriDay(*stored, day)) {
        *id = stored->id.value_or("");
        return;
      }
    }
    list.push_back(day.toJson().dump());
  });
  co_await adding;
  co_return *id;
}

// Matches on the Hijri date and ignores day.id. The name of the fast must be the one it was added
// with, since it decides which list is searched.
runtime::Future<void> SharedPrefsTrackerRepository::removeSunnahFastingDay(SunnahFastingDay day) {
  auto removing = changeList(sunnahStorageKey(day), [day](std::vector<std::string>& list) {
    std::erase_if(list, [&day](const std::string& text) {
      auto stored = decodeSunnah(text);
      return stored && sameHijriDay(*stored, day);
    });
  });
  co_await removing;
}

// --- menstruation ---

runtime::Future<bool> SharedPrefsTrackerRepository::getIsMenstruating() {
  co_return prefs().getBool(kIsMenstruatingKey).value_or(false);
}

runtime::Future<void> SharedPrefsTrackerRepository::setIsMenstruating(bool value) {
  auto write = prefs().setBool(kIsMenstruatingKey, value);
  co_await written(std::move(write), kIsMenstruatingKey);
}

// Pairs entries by position: in "A|B|C", A to B is a closed period and C starts an open one.
runtime::Future<std::vector<MenstruationPeriodEntry>> SharedPrefsTrackerRepository::getMenstruationPeriods() {
  std::string text = prefs().getString(kMenstruationDatesKey).value_or("");
  auto entries = nonEmptyEntries(text);  // views into `text`
  // Taken once so that periods from one read share a time; the text holds no creation or update
  // times.
  auto now = core::DateTime::now();
  std::vector<MenstruationPeriodEntry> out;
  for (size_t i = 0; i < entries.size(); i += 2) {
    auto start = parseMenstruationEntry(entries[i]);
    // An unreadable start drops its pair, end included; the step of two keeps later pairs aligned.
    if (!start) continue;
    MenstruationPeriodEntry period;
    period.startDayKey = start->dayKey;
    period.startPrayer = start->prayer;
    if (i + 1 < entries.size()) {
      // An unreadable end leaves the period without one, so it looks open to the caller.
      if (auto end = parseMenstruationEntry(entries[i + 1])) {
        period.endDayKey = end->dayKey;
        period.endPrayer = end->prayer;
      }
    }
    period.userEntered = true;
    period.createdAt = now;
    period.updatedAt = now;
    out.push_back(std::move(period));
  }
  co_return out;
}

// Start and end entries look alike, so the new one reads as a start only when an even number of
// entries stands before it. An open period has to be closed first.
runtime::Future<std::string> SharedPrefsTrackerRepository::addMenstruationPeriod(core::DateTime startDate,
                                                                                 PrayerName startPrayer) {
  auto& store = prefs();
  std::string entry = buildMenstruationEntry(DayKeyHelper::fromDate(startDate), toInt(startPrayer));
  // No co_await may come between this read and the setString below, or a change made in the
  // meantime would be overwritten.
  std::string text = appendedEntry(store.getString(kMenstruationDatesKey).value_or(""), entry);
  auto write = store.setString(kMenstruationDatesKey, std::move(text));
  co_await written(std::move(write), kMenstruationDatesKey);
  co_return platform::uuidV4();  // not stored: periods read back from this store have no id
}

runtime::Future<void> SharedPrefsTrackerRepository::closeLatestOpenMenstruationPeriod(core::DateTime endDate,
                                                                                     PrayerName endPrayer) {
  auto& store = prefs();
  std::string old = store.getString(kMenstruationDatesKey).value_or("");
  // An even count, zero included, means no open period, and nothing is written. With three entries
  // the third is an open start, and the new one becomes its end.
  if (nonEmptyEntries(old).size() % 2 == 0) co_return;
  std::string entry = buildMenstruationEntry(DayKeyHelper::fromDate(endDate), toInt(endPrayer));
  // An odd count means old is not empty, so the separator needs no check as in appendedEntry.
  auto write = store.setString(kMenstruationDatesKey, old + "|" + entry);
  co_await written(std::move(write), kMenstruationDatesKey);
}

runtime::Future<bool> SharedPrefsTrackerRepository::isPrayerExcusedForMenstruation(core::DateTime date,
                                                                                  PrayerName prayer) {
  auto reading = getPrayerStatus(date, prayer);
  // Judges by the stored status alone; the periods are not consulted.
  co_return co_await reading == kStatusExcused;
}

// --- badges and feedback ---

runtime::Future<bool> SharedPrefsTrackerRepository::getBadgeStatus(int64_t badge) {
  co_return prefs().getBool(badgeKey(badge)).value_or(false);
}

runtime::Future<void> SharedPrefsTrackerRepository::setBadgeStatus(int64_t badge, bool unlocked) {
  auto write = prefs().setBool(badgeKey(badge), unlocked);
  co_await written(std::move(write), badgeKey(badge));
}

runtime::Future<bool> SharedPrefsTrackerRepository::getBadgeModalShown(int64_t badge) {
  // Kept under a key of its own, so recording that the modal was shown does not touch the badge's
  // status.
  co_return prefs().getBool(badgeModalShownKey(badge)).value_or(false);
}

runtime::Future<void> SharedPrefsTrackerRepository::setBadgeModalShown(int64_t badge, bool shown) {
  auto write = prefs().setBool(badgeModalShownKey(badge), shown);
  co_await written(std::move(write), badgeModalShownKey(badge));
}

runtime::Future<int64_t> SharedPrefsTrackerRepository::getFeedbackPrayerDayStreak() {
  co_return prefs().getInt(kFeedbackPrayerDayStreakKey).value_or(0);
}

// The streak is stored as given, not worked out from prayer statuses.
runtime::Future<void> SharedPrefsTrackerRepository::setFeedbackPrayerDayStreak(int64_t value) {
  auto write = prefs().setInt(kFeedbackPrayerDayStreakKey, value);
  co_await written(std::move(write), kFeedbackPrayerDayStreakKey);
}

runtime::Future<bool> SharedPrefsTrackerRepository::getFeedbackModalShown() {
  co_return prefs().getBool(kFeedbackModalShownKey).value_or(false);
}

runtime::Future<void> SharedPrefsTrackerRepository::setFeedbackModalShown(bool shown) {
  auto write = prefs().setBool(kFeedbackModalShownKey, shown);
  co_await written(std::move(write), kFeedbackModalShownKey);
}

}  // namespace tessarin
