/*
 * Converts the tracker's enums, habit keys and stored numbers to and from text. Most readers of
 * stored values fall back to a default, while prayerNameFromString and fromSharedPrefsKey throw on
 * input they cannot take. Habit keys are built in one place, habitKey, and fromSharedPrefsKey
 * splits them again with the strict parseInt64.
 */
#include "tessarin/models/prayer_tracking.h"

#include <charconv>
#include <exception>
#include <vector>

#include "core/ascii.h"
#include "core/errors.h"

namespace tessarin {

namespace {

// Both tables are indexed by the enum's number, so their order must follow PrayerName, from fajr
// at 0 to isha at 4. The key strings are part of stored habit keys, and changing one would orphan
// existing entries.
constexpr std::string_view kNames[] = {"fajr", "dhuhr", "asr", "maghrib", "isha"};
constexpr std::string_view kKeyStrings[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};

}  // namespace

std::string_view name(PrayerName prayer) { return kNames[toInt(prayer)]; }
std::string toString(PrayerName prayer) { return "PrayerName." + std::string(name(prayer)); }
std::string_view toKeyString(PrayerName prayer) { return kKeyStrings[toInt(prayer)]; }

PrayerName prayerNameFromInt(int64_t number) {
  return number >= 0 && number <= 4 ? static_cast<PrayerName>(number) : PrayerName::fajr;
}

// The match is case-sensitive: "Asr" is found, but "asr" matches nothing and gives fajr, as does
// any other unknown text.
PrayerName prayerNameFromKeyString(std::string_view key) {
  for (PrayerName p : kAllPrayerNames) {
    if (toKeyString(p) == key) return p;
  }
  return PrayerName::fajr;
}

// Ignores ASCII case, so "ASR" and "asr" both match. `out` is left untouched when nothing does.
bool tryPrayerNameFromString(std::string_view text, PrayerName& out) {
  std::string lower = core::asciiLower(text);
  for (PrayerName p : kAllPrayerNames) {
    if (name(p) == lower) {
      out = p;
      return true;
    }
  }
  return false;
}

PrayerName prayerNameFromString(std::string_view text) {
  PrayerName p;
  if (!tryPrayerNameFromString(text, p)) {
    throw core::ArgumentError("Invalid prayer name: " + std::string(text), "prayer", std::string(text));
  }
  return p;
}

std::string toString(PrayerSource source) {
  switch (source) {
    case PrayerSource::ui: return "PrayerSource.ui";
    case PrayerSource::notificationForeground: return "PrayerSource.notificationForeground";
    case PrayerSource::notificationBackground: return "PrayerSource.notificationBackground";
    case PrayerSource::liveActivity: return "PrayerSource.liveActivity";
  }
  // Reached only by a value outside the listed enumerators, such as one made by a cast.
  return "PrayerSource.ui";
}

std::string toString(PrayerHabitStatus status) {
  return status == PrayerHabitStatus::prayedOnTime ? "PrayerHabitStatus.prayedOnTime" : "PrayerHabitStatus.prayedLate";
}

SunnahFastKind sunnahFastKindFromStored(int64_t stored) {
  // Stored kinds count from 1 and the enum from 0, so a stored 3 becomes 2. Both 0 and 4 are out
  // of range and give whiteDays. The statuses below are stored without this shift.
  return stored >= 1 && stored <= 3 ? static_cast<SunnahFastKind>(stored - 1) : SunnahFastKind::whiteDays;
}

std::string toString(SunnahFastKind kind) {
  switch (kind) {
    case SunnahFastKind::whiteDays: return "SunnahFastKind.whiteDays";
    case SunnahFastKind::shawwal: return "SunnahFastKind.shawwal";
    case SunnahFastKind::other: return "SunnahFastKind.other";
  }
  return "SunnahFastKind.whiteDays";
}

SunnahFastStatus sunnahFastStatusFromStored(int64_t stored) {
  return stored >= 0 && stored <= 2 ? static_cast<SunnahFastStatus>(stored) : SunnahFastStatus::selected;
}

std::string toString(SunnahFastStatus status) {
  switch (status) {
    case SunnahFastStatus::selected: return "SunnahFastStatus.selected";
    case SunnahFastStatus::completed: return "SunnahFastStatus.completed";
    case SunnahFastStatus::skipped: return "SunnahFastStatus.skipped";
  }
  return "SunnahFastStatus.selected";
}

// Numbers carry no leading zeros: 5 March 2025 with "Fajr" gives "habit,2025,3,5,Fajr". Padding
// them would produce a different key and miss stored entries.
std::string habitKey(int64_t year, int64_t month, int64_t day, std::string_view prayerKeyString) {
  std::string key = "habit,";
  key += std::to_string(year);
  key += ',';
  key += std::to_string(month);
  key += ',';
  key += std::to_string(day);
  key += ',';
  key += prayerKeyString;
  return key;
}

std::string habitKey(const core::DateTime& date, PrayerName prayer) {
  auto f = date.fields();
  return habitKey(f.year, f.month, f.day, toKeyString(prayer));
}

// Mixes the instant, the UTC flag and the prayer. Identifiers that compare equal must hash alike,
// so this has to change together with equality.
size_t PrayerIdentifier::hash() const {
  size_t h = std::hash<int64_t>()(date.microsecondsSinceEpoch());
  h ^= std::hash<bool>()(date.isUtc()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= std::hash<int>()(static_cast<int>(prayerName)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

std::string PrayerIdentifier::toSharedPrefsKey() const { return habitKey(date, prayerName); }

PrayerIdentifier PrayerIdentifier::fromSharedPrefsKey(std::string_view key) {
  auto parts = core::splitText(key, ',');
  // Exactly five parts are required: the "habit" tag, year, month, day and prayer.
  if (parts.size() != 5 || parts[0] != "habit") {
    throw core::FormatError("Invalid SharedPrefs key format: " + std::string(key));
  }
  int64_t y, m, d;
  if (!parseInt64(parts[1], y) || !parseInt64(parts[2], m) || !parseInt64(parts[3], d)) {
    throw core::FormatError("Invalid date components in key: " + std::string(key));
  }
  try {
    return PrayerIdentifier{core::DateTime::local(y, m, d), prayerNameFromKeyString(parts[4])};
  } catch (...) {
    // Callers see one error type, with the original exception nested inside for diagnosis.
    std::throw_with_nested(core::FormatError("Failed to parse SharedPrefs key: " + std::string(key)));
  }
}

bool parseInt64(std::string_view text, int64_t& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') {
    ++first;
    // from_chars takes a minus but no plus, so the plus is skipped by hand. Without this check
    // "+-5" would then read as -5.
    if (first == last || *first == '-') return false;
  }
  auto [end, ec] = std::from_chars(first, last, out);
  // The whole text must be consumed and fit: "12a" and values beyond 64 bits return false. `out`
  // may already hold 12 in the first case, so use it only after true.
  return ec == std::errc() && end == last;
}

}  // namespace tessarin
