/*
 * Each operation sends one named call to the host, awaits the JSON answer and turns it into a
 * typed value. A null answer is replaced by the operation's default before any parsing. Other
 * answers are type-checked, the maps and lists through small shared readers that treat an absent
 * key and a null value alike and throw a FormatError naming the key when a type is wrong. Nothing
 * is kept between calls.
 */
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

platform::MethodChannel channel() { return platform::MethodChannel(PrayerAlarmService::kChannel); }

core::FormatError wrongType(const char* key, const char* expected) {
  return core::FormatError(std::string("PrayerAlarmService: '") + key + "' is not " + expected);
}

// The base of all the field readers. A non-map, a missing key and a null all give nullptr, so a
// reader throws only for a value that is present with the wrong type; a batch answer of 5 thus
// parses to all zeros. The pointer leads into the map and is valid only as long as the map is.
const core::Json* member(const core::Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

int64_t intOr(const core::Json& map, const char* key, int64_t fallback) {
  const core::Json* v = member(map, key);
  if (!v) return fallback;
  // A number with a fraction throws here instead of being rounded.
  if (!v->is_number_integer()) throw wrongType(key, "an integer");
  return v->get<int64_t>();
}

bool boolOr(const core::Json& map, const char* key, bool fallback) {
  const core::Json* v = member(map, key);
  if (!v) return fallback;
  if (!v->is_boolean()) throw wrongType(key, "a boolean");
  return v->get<bool>();
}

std::optional<std::string> stringOf(const core::Json& map, const char* key) {
  const core::Json* v = member(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw wrongType(key, "a string");
  return v->get<std::string>();
}

// Epoch seconds as a local date-time; none when absent.
std::optional<core::DateTime> epochSeconds(const core::Json& map, const char* key) {
  const core::Json* v = member(map, key);
  if (!v) return std::nullopt;
  // Unlike the integer reader, this one takes fractions: 1700000000.5 becomes 1700000000500000
  // microseconds.
  if (!v->is_number()) throw wrongType(key, "a number");
  double seconds = v->get<double>();
  return core::DateTime::fromMicrosecondsSinceEpoch(int64_t(seconds * 1e6));
}

// Returns a reference, so the empty list is static to outlive the call. Otherwise the reference is
// to the answer itself, which the caller must keep alive while it loops.
const core::Json& listOrEmpty(const core::Json& answer, const char* method) {
  static const core::Json empty = core::Json::array();
  if (answer.is_null()) return empty;
  if (!answer.is_array()) throw core::FormatError(std::string("PrayerAlarmService: ") + method + " did not answer a list");
  return answer;
}

}  // namespace

core::Json PrayerAlarmRequest::toMap() const {
  // Whole seconds, fractions dropped.
  int64_t us = fireDate.microsecondsSinceEpoch();
  // Division rounds toward zero, so a negative remainder needs one more second taken off to round
  // down. 1500000 gives 1; -1500000 gives -1 with a remainder of -500000, hence -2.
  int64_t seconds = us / 1000000 - (us % 1000000 < 0 ? 1 : 0);
  core::Json j{{"fireDate", seconds}, {"title", title}, {"kind", kind}};
  // Without a sound the key is left out altogether; no null is sent.
  if (soundName) j["soundName"] = *soundName;
  return j;
}

std::string prayerAlarmSoundFor(const std::string& kind) {
  // Only the exact text "fajr" selects the first file; every other kind, "fajr_smart_alarm"
  // included, gets the second.
  return kind == "fajr" ? "fajr_athan.mp3" : "athan_full_velmori.mp3";
}

PrayerAlarmBatchResult PrayerAlarmBatchResult::fromMap(const core::Json& map) {
  // The values are positional and must follow the order in which the struct declares its fields.
  return {intOr(map, "requested", 0), intOr(map, "scheduled", 0), intOr(map, "failed", 0)};
}

PrayerAlarmCancellationResult PrayerAlarmCancellationResult::fromMap(const core::Json& map) {
  // Called for its type check alone: a text under "attempted" makes the whole answer fail.
  intOr(map, "attempted", 0);  // checked, not kept
  intOr(map, "cancelled", 0);
  // An absent "remaining" becomes -1, so that an unknown count is not mistaken for 0 alarms left.
  return {intOr(map, "failed", 0), intOr(map, "remaining", -1), boolOr(map, "verified", false)};
}

runtime::Future<bool> PrayerAlarmService::isAvailable() const {
  auto asking = channel().invokeMethod("isAvailable");
  core::Json answer = co_await asking;
  // Null has to be handled before the type check, which would otherwise reject it as not a
  // boolean.
  if (answer.is_null()) co_return false;
  if (!answer.is_boolean()) throw core::FormatError("PrayerAlarmService: isAvailable did not answer a boolean");
  co_return answer.get<bool>();
}

runtime::Future<std::string> PrayerAlarmService::currentAuthorizationStatus() const {
  auto asking = channel().invokeMethod("authorizationStatus");
  core::Json answer = co_await asking;
  if (answer.is_null()) co_return "unknown";
  if (!answer.is_string()) throw core::FormatError("PrayerAlarmService: authorizationStatus did not answer a string");
  // The host's text is passed on unchanged, with no check against a list of known statuses.
  co_return answer.get<std::string>();
}

runtime::Future<std::string> PrayerAlarmService::requestAuthorization() const {
  auto asking = channel().invokeMethod("requestAuthorization");
  core::Json answer = co_await asking;
  if (answer.is_null()) co_return "unknown";
  if (!answer.is_string()) throw core::FormatError("PrayerAlarmService: requestAuthorization did not answer a string");
  co_return answer.get<std::string>();
}

runtime::Future<PrayerAlarmBatchResult> PrayerAlarmService::scheduleBatch(std::vector<PrayerAlarmRequest> alarms,
                                                                          std::string stopLabel,
                                                                          std::string openLabel) const {
  // The alarms are taken by value, so the coroutine owns them whatever the caller does with its
  // own list. An empty list is still sent to the host.
  core::Json list = core::Json::array();
  for (const auto& a : alarms) list.push_back(a.toMap());
  auto asking = channel().invokeMethod("scheduleBatch",
                                       core::Json{{"alarms", list}, {"stopLabel", stopLabel}, {"openLabel", openLabel}});
  core::Json answer = co_await asking;
  // Gives all zeros, which looks the same as a batch of no alarms; lastBatchResult keeps the two
  // apart by answering none.
  if (answer.is_null()) co_return PrayerAlarmBatchResult{};
  co_return PrayerAlarmBatchResult::fromMap(answer);
}

runtime::Future<PrayerAlarmCancellationResult> PrayerAlarmService::cancelAll() const {
  auto asking = channel().invokeMethod("cancelAll");
  core::Json answer = co_await asking;
  // The default has remaining -1 and verified false, so a null answer does not read as a confirmed
  // cancellation.
  if (answer.is_null()) co_return PrayerAlarmCancellationResult{};
  co_return PrayerAlarmCancellationResult::fromMap(answer);
}

runtime::Future<std::vector<PrayerAlarmInfo>> PrayerAlarmService::currentAlarms() const {
  auto asking = channel().invokeMethod("currentAlarms");
  core::Json answer = co_await asking;
  std::vector<PrayerAlarmInfo> out;
  for (const auto& e : listOrEmpty(answer, "currentAlarms")) {
    // Checked before the date, so a title of the wrong type fails the whole list even when its
    // entry would have been skipped.
    stringOf(e, "title");  // checked, not kept
    auto fire = epochSeconds(e, "fireDate");
    // An alarm without a date is left out. An entry that is no map ends here too, since its keys
    // all read as absent.
    if (!fire) continue;
    out.push_back({*fire, stringOf(e, "kind").value_or("unknown")});
  }
  co_return out;
}

runtime::Future<std::optional<PrayerAlarmBatchResult>> PrayerAlarmService::lastBatchResult() const {
  auto asking = channel().invokeMethod("lastBatchResult");
  core::Json answer = co_await asking;
  if (answer.is_null()) co_return std::nullopt;
  co_return PrayerAlarmBatchResult::fromMap(answer);
}

runtime::Future<std::vector<AlarmInteraction>> PrayerAlarmService::consumeAlarmInteractions() const {
  // Declared outside the try so that it can still be returned after a failure.
  std::vector<AlarmInteraction> out;
  try {
    auto asking = channel().invokeMethod("consumeAlarmInteractions");
    core::Json answer = co_await asking;
    for (const auto& e : listOrEmpty(answer, "consumeAlarmInteractions")) {
      auto scheduled = epochSeconds(e, "scheduledFireDate");
      auto interacted = epochSeconds(e, "interactedAt");
      // Both moments are required; an entry with only one of them is dropped without failing the
      // others.
      if (!scheduled || !interacted) continue;
      out.push_back({stringOf(e, "kind").value_or("unknown"), *scheduled, *interacted});
    }
  } catch (...) {
    ZandrelLogger::warning("[PrayerAlarmService] Failed to consume alarm interactions: " +
                           describeError(std::current_exception()));
    // Makes the result all or nothing: if the third entry has a wrong type, the two already read
    // are discarded as well.
    out.clear();
  }
  co_return out;
}

runtime::Future<bool> PrayerAlarmService::checkNavigateToHome() const {
  auto asking = channel().invokeMethod("checkNavigateToHome");
  core::Json answer = co_await asking;
  if (answer.is_null()) co_return false;
  if (!answer.is_boolean()) throw core::FormatError("PrayerAlarmService: checkNavigateToHome did not answer a boolean");
  co_return answer.get<bool>();
}

}  // namespace tessarin
