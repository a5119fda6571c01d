/*
 * Decodes the tracker statuses from JSON text and answers two time questions about a timeline
 * entry. Decoding is all or nothing: a bad entry throws out of the per-entry decoder, and the map
 * decoder turns that into one log line and an empty map. The log lines use fixed descriptions
 * instead of the exception's own text, which keeps the record's data out of the log.
 */
#include "ios/Shared/tracker_data.h"

#include <stdexcept>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "ios/Shared/json_values.h"
#include "platform/log.h"

namespace ios {

namespace {

constexpr const char* kTrackerLog = "com.zandrel.widget/PrayerTracker";
// The decoder's descriptions, which name no key and carry none of the data.
constexpr const char* kMissing = "The data couldn\u2019t be read because it is missing.";
constexpr const char* kIncorrect =
    "The data couldn\u2019t be read because it isn\u2019t in the correct format.";

// A type of its own lets the map decoder tell an absent key from a malformed value.
struct MissingKey : std::runtime_error {
  MissingKey() : std::runtime_error(kMissing) {}
};

// True from 14 to 16 minutes after `time`, both ends included: 900 seconds passes, 839 does not. A
// date before `time` gives a negative difference and fails.
bool within(const core::DateTime& date, const std::optional<core::DateTime>& time) {
  if (!time) return false;
  const int64_t micros = date.microsecondsSinceEpoch() - time->microsecondsSinceEpoch();
  return micros >= 840'000'000 && micros <= 960'000'000;
}

}  // namespace

PrayerStatusDetail PrayerStatusDetail::fromJson(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError(kIncorrect);
  auto status = json.find("status");
  auto menstruated = json.find("isMenstruated");
  if (status == json.end() || menstruated == json.end()) throw MissingKey();
  const auto n = exactInteger(*status);
  // A key that is present but null ends here, as a format error and not as a missing key.
  if (!n || !menstruated->is_boolean()) throw core::FormatError(kIncorrect);
  return {*n, menstruated->get<bool>()};
}

core::Json PrayerStatusDetail::toJson() const {
  return core::Json{{"status", status}, {"isMenstruated", isMenstruated}};
}

std::map<std::string, PrayerStatusDetail> decodePrayerStatusMap(std::string_view text) {
  if (!core::isValidUtf8(text)) {
    platform::log(platform::LogLevel::error, kTrackerLog, "Failed to convert prayer tracker string to data");
    return {};
  }
  try {
    const auto json = core::Json::parse(text);
    if (!json.is_object()) throw core::FormatError(kIncorrect);
    std::map<std::string, PrayerStatusDetail> out;
    // A throw here abandons `out` with the entries already decoded.
    for (const auto& [key, value] : json.items()) out[key] = PrayerStatusDetail::fromJson(value);
    return out;
  } catch (const MissingKey&) {
    // This handler must stay ahead of the std::exception one, which would also catch MissingKey.
    platform::log(platform::LogLevel::error, kTrackerLog,
                  std::string("Prayer tracker JSON decode error: ") + kMissing);
  } catch (const std::exception&) {
    platform::log(platform::LogLevel::error, kTrackerLog,
                  std::string("Prayer tracker JSON decode error: ") + kIncorrect);
  }
  return {};
}

core::DateTime prayerEntryTime(const PrayerTimeEntry& entry, size_t n) {
  if (n < entry.prayerTimes.size() && entry.prayerTimes[n]) return *entry.prayerTimes[n];
  return entry.date;
}

std::optional<Prayer> prayerFifteenMinutesBefore(const PrayerTimeEntry& entry) {
  if (!entry.prayerTimes.empty() && within(entry.date, entry.prayerTimes[0])) return Prayer::fajr;
  // Index 4 is Maghrib, so shorter lists skip this check. Fajr wins if both match.
  if (entry.prayerTimes.size() > 4 && within(entry.date, entry.prayerTimes[4])) return Prayer::maghrib;
  return std::nullopt;
}

}  // namespace ios
