/*
 * Records a prayer's status in the shared store and ends the running app block when that prayer is
 * the one it was started for. recordCompletion writes the key, asks completionOwnsCurrentBlock,
 * and only then calls liftRunningBlock; the ownership test leans on effectiveBlockDate to place a
 * block seen across midnight on its proper day. The day helpers below turn moments into day texts
 * and back, and reading goes through dayFrom, so a day that does not exist is refused in each
 * format.
 */
#include "ios/OrvessaKit/orvessa_completion_sync.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/civil.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "platform/screen_time.h"
#include "platform/user_defaults.h"

namespace orvessa {

namespace {

// The size test comes first because std::equal reads as many bytes from `b` as `a` has. Bytes go
// to tolower as unsigned char, since a negative value would be undefined there.
bool sameNameCaseless(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Keeps empty pieces, so n separators always give n + 1 pieces and callers can check the count:
// "a,,b" gives three. The pieces are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const auto cut = text.find(separator, start);
    pieces.push_back(
        text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) return pieces;
    start = cut + 1;
  }
}

// A non-empty run of ASCII digits within 64 bits.
std::optional<int64_t> digitsValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before multiplying, because signed overflow is undefined. After 922337203685477580 a
    // 7 still fits and gives INT64_MAX, while an 8 is refused.
    if (v > (INT64_MAX - (c - '0')) / 10) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The first moment of the day the three texts name, when the calendar reads it back the same.
std::optional<core::DateTime> dayFrom(std::string_view y, std::string_view m, std::string_view d,
                                      const core::TimeZone& zone) {
  const auto year = digitsValue(y), month = digitsValue(m), day = digitsValue(d);
  if (!year || !month || !day) return std::nullopt;
  return OrvessaTrackerDay::calendar(zone).startOfDay(*year, *month, *day);
}

// A missing store or a missing flag counts as not blocking.
bool isBlockingIn(platform::UserDefaults* store) {
  return store && store->getBool(std::string(OrvessaKeys::isBlocking)).value_or(false);
}

void liftRunningBlock(platform::UserDefaults* defaults, platform::UserDefaults* standardDefaults) {
  // The shield and the bypass store change together, between the extensions' own changes.
  platform::ScreenTimeLock lock;
  const bool available = platform::screenTimeAvailable();
  if (available) platform::ManagedSettingsStore().clearAllSettings();
  // The flags are cleared even where Screen Time is not available, so neither store goes on
  // reporting a block.
  if (defaults) defaults->set(std::string(OrvessaKeys::isBlocking), platform::DefaultsValue(false));
  if (standardDefaults)
    standardDefaults->set(std::string(OrvessaKeys::isBlocking), platform::DefaultsValue(false));
  if (available) {
    // Has to be read before the bypass key is removed below: the names of the schedules to stop
    // are built from its ids.
    const auto bypasses = OrvessaBypassStore::load(defaults);
    if (!bypasses.empty()) {
      std::vector<std::string> names;
      for (const auto& [id, profile] : bypasses) names.push_back(OrvessaKeys::bypassEndActivityName(id));
      platform::DeviceActivityCenter().stopMonitoring(names);
    }
  }
  if (defaults) {
    defaults->remove(std::string(OrvessaKeys::bypassedAppsKey));
    defaults->synchronize();
  }
}

}  // namespace

// --- the calendar of a zone ---

core::WallFields OrvessaTrackerDay::Calendar::fieldsOf(const core::DateTime& t) const {
  return core::ZonedDateTime(t, *zone).fields();
}

std::optional<core::DateTime> OrvessaTrackerDay::Calendar::startOfDay(int64_t year, int64_t month,
                                                                      int64_t day) const {
  // Beyond the calendar's days nothing can be formed, and nothing could read back the same.
  if (year > core::kMaxCivilYear || month > 12 || day > 31) return std::nullopt;
  try {
    const auto start = core::ZonedDateTime::of(*zone, year, month, day);
    const auto f = start.fields();
    // A day past the month's end may come back as another date instead of failing, so the fields
    // are compared with what was asked.
    if (f.year != year || f.month != month || f.day != day) return std::nullopt;  // 31 April rolls into May
    return start.toLocal();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The calendar only points at the zone, which must outlive it.
OrvessaTrackerDay::Calendar OrvessaTrackerDay::calendar(const core::TimeZone& timeZone) {
  return Calendar{&timeZone};
}

std::string OrvessaTrackerDay::iso(const core::DateTime& date, const core::TimeZone& timeZone) {
  const auto f = calendar(timeZone).fieldsOf(date);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(f.year), f.month, f.day);
  return buf;
}

std::optional<core::DateTime> OrvessaTrackerDay::date(std::string_view isoDay,
                                                      const core::TimeZone& timeZone) {
  const auto pieces = split(isoDay, '-');
  // The widths are checked here because digitsValue accepts any length; "2025-3-7" would otherwise
  // pass as a day.
  if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2) {
    return std::nullopt;
  }
  return dayFrom(pieces[0], pieces[1], pieces[2], timeZone);
}

// Month and day are not padded, unlike in iso(), so 7 March 2025 gives "2025,3,7".
std::string OrvessaTrackerDay::habitDay(const core::DateTime& date, const core::TimeZone& timeZone) {
  const auto f = calendar(timeZone).fieldsOf(date);
  return std::to_string(f.year) + "," + std::to_string(f.month) + "," + std::to_string(f.day);
}

std::string OrvessaTrackerDay::habitKey(std::string_view prayerName, const core::DateTime& date,
                                        const core::TimeZone& timeZone) {
  return "habit," + habitDay(date, timeZone) + "," + std::string(prayerName);
}

// Reads back what habitKey writes. A name containing a comma makes a sixth piece and is refused,
// while padded numbers such as "03" are accepted and name the same day.
std::optional<OrvessaHabitKey> OrvessaHabitKey::parse(std::string_view key, const core::TimeZone& timeZone) {
  const auto pieces = split(key, ',');
  if (pieces.size() != 5 || pieces[0] != "habit" || pieces[4].empty()) return std::nullopt;
  auto day = dayFrom(pieces[1], pieces[2], pieces[3], timeZone);
  if (!day) return std::nullopt;
  return OrvessaHabitKey{std::string(pieces[4]), *day};
}

// --- the completion sync ---

core::DateTime OrvessaCompletionSync::effectiveBlockDate(std::string_view prayerName,
                                                         const core::DateTime& now,
                                                         const core::TimeZone& timeZone) {
  // By the clock's side of midday, as the app decides which Fajr is the next day's: an Isha block
  // before noon began the evening before, a Fajr block after it is the next day's Fajr begun
  // before midnight (Uelen's of 5 June at 23:57 on the 4th); the app records both on that day.
  const bool isha = sameNameCaseless(prayerName, "Isha");
  if (!isha && !sameNameCaseless(prayerName, "Fajr")) return now;
  const auto f = core::ZonedDateTime(now, timeZone).fields();
  // Isha at 21:00 and Fajr at 05:00 are on their usual side of noon and keep their day. Isha at
  // 00:30 on 8 March goes on to become 00:30 on 7 March.
  if ((f.hour >= 12) == isha) return now;
  try {
    // Moves the day number and keeps the wall clock instead of adding 24 hours, which would miss
    // the same clock time when the zone's offset changes in between.
    return core::ZonedDateTime::of(timeZone, f.year, f.month, f.day + (isha ? -1 : 1), f.hour, f.minute, f.second,
                                   f.millisecond, f.microsecond)
        .toLocal();
  } catch (const std::exception&) {
    return now;
  }
}

bool OrvessaCompletionSync::completionOwnsCurrentBlock(
    std::string_view prayerName, const core::DateTime& prayerDate, platform::UserDefaults* defaults,
    platform::UserDefaults* standardDefaults, const core::DateTime& now, const core::TimeZone& timeZone) {
  if (!isBlockingIn(defaults) && !isBlockingIn(standardDefaults)) return false;
  // Either store may say a block is running, but only the shared one names its prayer, so without
  // it nothing can be owned.
  if (!defaults) return false;
  const auto current = defaults->getString(std::string(OrvessaKeys::currentPrayerKey));
  if (!current || !sameNameCaseless(*current, prayerName)) return false;
  const auto blockDay = effectiveBlockDate(*current, now, timeZone);
  const auto cal = OrvessaTrackerDay::calendar(timeZone);
  const auto a = cal.fieldsOf(prayerDate), b = cal.fieldsOf(blockDay);
  // Only the days are compared, not the times. For an Isha block seen at 00:30 on 8 March, a
  // completion dated 7 March owns it and one dated 8 March does not.
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

void OrvessaCompletionSync::writeCompletionKey(std::string_view prayerName, int64_t status,
                                               const core::DateTime& prayerDate,
                                               platform::UserDefaults* defaults,
                                               const core::TimeZone& timeZone) {
  if (!defaults) return;
  try {
    defaults->set(OrvessaKeys::completionKey(prayerName, prayerDate, timeZone),
                  platform::DefaultsValue(status));
  } catch (const std::exception&) {
    return;  // a prayer name that is not valid text names no key
  }
  defaults->synchronize();
}

bool OrvessaCompletionSync::recordCompletion(std::string_view prayerName, int64_t status,
                                             const core::DateTime& prayerDate,
                                             platform::UserDefaults* defaults,
                                             platform::UserDefaults* standardDefaults,
                                             const core::DateTime& now, const core::TimeZone& timeZone) {
  if (!defaults) return false;
  // Written before any test of the block, so the status is recorded whether or not a shield is
  // lifted.
  writeCompletionKey(prayerName, status, prayerDate, defaults, timeZone);
  // A status of 0 or less is stored but never ends a block.
  if (status < 1) return false;
  if (!completionOwnsCurrentBlock(prayerName, prayerDate, defaults, standardDefaults, now, timeZone))
    return false;
  liftRunningBlock(defaults, standardDefaults);
  return true;
}

}  // namespace orvessa
