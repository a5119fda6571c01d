/*
 * Keeps one table of London days for the process, finds a day in it by its date key and turns its
 * wall-clock texts into instants. The table comes from the bundle on first use, or from JSON the
 * caller hands in, and is complete before it is swapped in. A lookup holds its own shared
 * reference, so a replacement made meanwhile does not disturb it. Bad bundle data yields an empty
 * result, while bad text given to initialize throws.
 */
#include "mirvex/src/ext/london_times.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "mirvex/src/data/london_table.h"
#include "mirvex/src/ext/resource_bundle.h"
#include "core/utf8.h"

namespace mirvex::ext {

namespace {

using Table = std::shared_ptr<const LondonTable>;

// The bundle's table, or nothing when the resource is missing or is no JSON object.
Table shipped(const ResourceBundle& bundle) {
  auto bytes = bundle.data("LondonPrayerTimes", "json");
  if (!bytes) return nullptr;
  // With exceptions off, malformed text gives a discarded value, which is no object either, so the
  // one test below covers both cases.
  core::Json root = core::Json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) return nullptr;
  return std::make_shared<const LondonTable>(LondonTable::decode(root, Side::extension));
}

// The process's table: loaded on the first use of any operation, then swapped whole. The
// lock covers only taking and replacing the reference, never reading or parsing.
struct Cache {
  std::mutex lock;
  Table table;

  static Cache& get() {
    // A function-local static is built once even when several threads arrive together. Any first
    // use loads the bundle's table, even a call that replaces it right away.
    static Cache cache{{}, shipped(ResourceBundle::module())};
    return cache;
  }
  Table current() {
    std::lock_guard guard(lock);
    return table;
  }
  void replace(Table next) {
    std::lock_guard guard(lock);
    table = std::move(next);
  }
};

std::optional<std::string> keyOf(const DateComponents& day) {
  if (!day.year || !day.month || !day.day) return std::nullopt;
  // Three 64-bit numbers of at most 20 characters, two dashes and the terminator need 63 bytes.
  // 2024, 3 and 5 give "2024-03-05"; the widths pad but check no range, so month 13 simply forms
  // another key.
  char key[96];
  std::snprintf(key, sizeof key, "%04lld-%02lld-%02lld", static_cast<long long>(*day.year),
                static_cast<long long>(*day.month), static_cast<long long>(*day.day));
  return std::string(key);
}

// Builds an entry with its own strings, so it stays valid after the caller lets go of the table.
std::optional<LondonPrayerTimes> entryOf(const LondonTable* table, const DateComponents& day) {
  if (!table) return std::nullopt;
  auto key = keyOf(day);
  if (!key) return std::nullopt;
  const mirvex::LondonPrayerTimes* e = table->find(std::string_view(*key));
  if (!e) return std::nullopt;
  return LondonPrayerTimes(e->date, e->fajr, e->sunrise, e->dhuhr, e->asr, e->magrib, e->isha);
}

// Digits with an optional leading "+" or "-", nothing else, within 64 bits.
std::optional<int64_t> decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The negative side reaches one further: 2^63 is allowed after a minus sign, 2^63 - 1 otherwise.
  if (magnitude > (negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1)) return std::nullopt;
  // Negating while still unsigned avoids the signed overflow that the lowest value would cause.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

}  // namespace

std::string MirvexError::description() const {
  return std::string(kind_ == Kind::invalidData ? "invalidData" : "missingData") + "(\"" + message_ + "\")";
}

LondonPrayerTimes::LondonPrayerTimes(std::string date, std::string fajr, std::string sunrise, std::string dhuhr,
                                     std::string asr, std::string maghrib, std::string isha)
    : date(std::move(date)),
      fajr(std::move(fajr)),
      sunrise(std::move(sunrise)),
      dhuhr(std::move(dhuhr)),
      asr(std::move(asr)),
      maghrib(std::move(maghrib)),
      isha(std::move(isha)) {}

std::optional<LondonPrayerTimes> LondonPrayerTimes::init(const core::Json& day) {
  if (!day.is_object()) return std::nullopt;
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto it = day.find(key);
    if (it == day.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto maghrib = text("maghrib");
  if (!maghrib) maghrib = text("magrib");
  auto date = text("date"), fajr = text("fajr"), sunrise = text("sunrise"), dhuhr = text("dhuhr"),
       asr = text("asr"), isha = text("isha");
  if (!date || !fajr || !sunrise || !dhuhr || !asr || !maghrib || !isha) return std::nullopt;
  return LondonPrayerTimes(*date, *fajr, *sunrise, *dhuhr, *asr, *maghrib, *isha);
}

std::optional<Instant> LondonPrayerTimes::parseTime(std::string_view text, const DateComponents& day) {
  std::optional<int64_t> parts[2];
  size_t count = 0;
  size_t start = 0;
  // For "5:30" the pieces are 0 to 1 and 2 to 4, then start becomes 5 and ends the loop. Start may
  // equal the size after a final colon; that empty piece is dropped, so "5:30:" reads the same.
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) {
      if (count == 2) return std::nullopt;
      parts[count++] = decimal(text.substr(start, end - start));
    }
    start = end + 1;
  }
  // A piece that is no decimal still counts but holds nothing, so both the count and the contents
  // are tested.
  if (count != 2 || !parts[0] || !parts[1]) return std::nullopt;
  if (!day.year || !day.month || !day.day) return std::nullopt;
  const core::TimeZone* london = core::TimeZone::find("Europe/London");
  if (!london) return std::nullopt;
  // Far beyond any clock reading the calendar cannot form the point.
  constexpr int64_t kFar = int64_t{1} << 32;
  auto beyond = [](int64_t v, int64_t limit) { return v < -limit || v > limit; };  // no negation of the lowest value
  if (beyond(*day.year, 100000) || beyond(*day.month, kFar) || beyond(*day.day, kFar) || beyond(*parts[0], kFar) ||
      beyond(*parts[1], kFar)) {
    return std::nullopt;
  }
  try {
    // Hour and minute are not held to 23 and 59 here; what a larger reading means is left to
    // ZonedDateTime.
    auto point = core::ZonedDateTime::of(*london, *day.year, *day.month, *day.day, *parts[0], *parts[1]);
    return static_cast<double>(point.microsecondsSinceEpoch()) / 1e6;
  } catch (const core::ArgumentError&) {
    return std::nullopt;  // beyond what a date-time reaches
  }
}

void LondonTimesLookup::initialize(std::string_view text) {
  // Tested before parsing so that bad encoding gets its own message rather than the parser's.
  if (!core::isValidUtf8(text)) throw MirvexError::invalidData("Invalid JSON string encoding");
  core::Json root;
  try {
    root = core::Json::parse(text);
  } catch (const core::Json::exception& e) {
    throw MirvexError::invalidData(std::string("Failed to parse JSON: ") + e.what());
  }
  if (!root.is_object()) {
    // The inner error is spelled out inside the outer one: Failed to parse JSON: invalidData("JSON
    // root must be an object").
    throw MirvexError::invalidData("Failed to parse JSON: " +
                                   MirvexError::invalidData("JSON root must be an object").description());
  }
  // Decoding finishes before replace takes the lock, so an exception up to that point leaves the
  // old table in place.
  Cache::get().replace(std::make_shared<const LondonTable>(LondonTable::decode(root, Side::extension)));
}

void LondonTimesLookup::initialize(const core::Json& object) {
  Cache::get().replace(std::make_shared<const LondonTable>(LondonTable::decode(object, Side::extension)));
}

std::optional<LondonPrayerTimes> LondonTimesLookup::get(const DateComponents& day) {
  // This reference keeps the table alive while it is searched, even if another thread replaces it.
  Table table = Cache::get().current();
  return entryOf(table.get(), day);
}

// If the bundle has no usable table, an empty reference is stored and get finds no day until the
// next initialize.
void LondonTimesLookup::clearCache() {
  Cache& cache = Cache::get();
  cache.replace(shipped(ResourceBundle::module()));
}

std::optional<LondonPrayerTimes> LondonTimesLookup::shippedDay(const ResourceBundle& bundle, const DateComponents& day) {
  Table table = shipped(bundle);
  return entryOf(table.get(), day);
}

}  // namespace mirvex::ext
