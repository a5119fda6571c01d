/*
 * Converts the two activities' attributes and content states to JSON and back, and derives from
 * them what the rest of the program needs: hashes, a deep link, an end time and a table of
 * presentation settings. A fromJson first insists on an object, then reads its keys through the
 * helpers at the top, which throw core::FormatError for a missing or mistyped value, so a caller
 * gets a complete struct or none. Decoding settles types but not meaning: a reminder's prayer and
 * day may be any text, which is why trackerURL checks the day again. The only shared data is the
 * presentation table, built on first use and then only read.
 */
#include "ios/Zandrel widget/LiveActivity/live_activity_contracts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_completion_sync.h"
#include "platform/crypto.h"

namespace ios {

namespace {

using core::FormatError;
using core::Json;

// The pointer leads into json and is good only while that object lives unchanged. Null means the
// key is absent; a key that holds JSON null gives a pointer to that null, so readers of optional
// keys test is_null as well.
const Json* member(const Json& json, const char* key) {
  auto it = json.find(key);
  return it == json.end() ? nullptr : &*it;
}

std::string requiredText(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v) throw FormatError(std::string("missing \"") + key + "\"");
  if (!v->is_string()) throw FormatError(std::string("\"") + key + "\" is not text");
  return v->get<std::string>();
}

// A whole JSON number within 64 bits (1.0 reads as 1).
int64_t integerOf(const Json& v, const char* key) {
  // is_number_integer also holds for unsigned values, so those are left to the next branch. There
  // a value above the int64_t maximum falls through to the throw at the end instead of turning
  // negative.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u <= uint64_t(std::numeric_limits<int64_t>::max())) return int64_t(u);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // The bounds are -2^63 and 2^63, both exact as doubles. The upper one is excluded because 2^63
    // does not fit an int64_t and casting it would be undefined. So 1e3 gives 1000, while 1.5
    // fails the floor comparison and is refused.
    if (std::isfinite(d) && d == std::floor(d) && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18) return int64_t(d);
  }
  throw FormatError(std::string("\"") + key + "\" is not a whole number");
}

int64_t requiredInteger(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v) throw FormatError(std::string("missing \"") + key + "\"");
  return integerOf(*v, key);
}

// Absent and null both read as none, but a present value of the wrong kind still throws: a bad
// optional key fails the whole decode rather than passing for a missing one.
std::optional<int64_t> optionalInteger(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v || v->is_null()) return std::nullopt;
  return integerOf(*v, key);
}

bool requiredBool(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v) throw FormatError(std::string("missing \"") + key + "\"");
  if (!v->is_boolean()) throw FormatError(std::string("\"") + key + "\" is not a boolean");
  return v->get<bool>();
}

void requireObject(const Json& json, const char* what) {
  if (!json.is_object()) throw FormatError(std::string(what) + " is not a JSON object");
}

// Checks the form alone: 36 characters, hyphens at positions 8, 13, 18 and 23, hex digits of
// either case elsewhere. The version and variant digits are not looked at.
bool isUuid(std::string_view s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (s[i] != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(s[i]))) {
      return false;
    }
  }
  return true;
}

// Mixes one more hash into the seed. The result depends on the order of the calls, so fields must
// be fed in one fixed order for equal states to hash alike.
size_t combine(size_t seed, size_t v) { return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

}  // namespace

bool isIsoDayText(std::string_view text) {
  // Uses the tracker's own day parser, so this check and the dates later made from the text follow
  // the same reading. The fixed UTC zone keeps the answer from changing with the device's
  // settings.
  return orvessa::OrvessaTrackerDay::date(text, core::TimeZone::utc()).has_value();
}

// --- the Ramadan activity ---

size_t LiveActivitiesAppAttributes::ContentState::hash() const {
  // Presence is hashed before the text, so none and an empty string do not start from the same
  // value.
  size_t h = std::hash<bool>{}(appGroupId.has_value());
  if (appGroupId) h = combine(h, std::hash<std::string>{}(*appGroupId));
  return h;
}

Json LiveActivitiesAppAttributes::ContentState::toJson() const {
  Json j = Json::object();
  // None is written as an absent key rather than as null; fromJson accepts both.
  if (appGroupId) j["appGroupId"] = *appGroupId;
  return j;
}

LiveActivitiesAppAttributes::ContentState LiveActivitiesAppAttributes::ContentState::fromJson(const Json& json) {
  requireObject(json, "the content state");
  ContentState s;
  if (const Json* v = member(json, "appGroupId"); v && !v->is_null()) {
    if (!v->is_string()) throw FormatError("\"appGroupId\" is not text");
    s.appGroupId = v->get<std::string>();
  }
  return s;
}

LiveActivitiesAppAttributes LiveActivitiesAppAttributes::make() {
  std::string id = platform::uuidV4();
  // Upper case here and in fromJson gives an id a single spelling, which matters because the
  // suite's keys begin with it and are compared as text.
  for (auto& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
  return {id};
}

Json LiveActivitiesAppAttributes::toJson() const { return Json{{"id", id}}; }

LiveActivitiesAppAttributes LiveActivitiesAppAttributes::fromJson(const Json& json) {
  requireObject(json, "the attributes");
  std::string id = requiredText(json, "id");
  if (!isUuid(id)) throw FormatError("\"id\" is not a UUID");
  for (auto& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
  return {id};
}

// --- the prayer reminder ---

size_t PrayerReminderAttributes::ContentState::hash() const {
  return combine(std::hash<bool>{}(logged), std::hash<int64_t>{}(windowEndEpoch));
}

Json PrayerReminderAttributes::ContentState::toJson() const {
  return Json{{"logged", logged}, {"windowEndEpoch", windowEndEpoch}};
}

PrayerReminderAttributes::ContentState PrayerReminderAttributes::ContentState::fromJson(const Json& json) {
  requireObject(json, "the content state");
  // Braces fill the members in declaration order and are evaluated left to right, so reordering
  // the struct's fields means reordering this line. When both keys are bad, the error names
  // "logged".
  return {requiredBool(json, "logged"), requiredInteger(json, "windowEndEpoch")};
}

Json PrayerReminderAttributes::toJson() const {
  Json j = Json::object();
  j["prayer"] = prayer;
  j["day"] = day;
  if (windowStartEpoch) j["windowStartEpoch"] = *windowStartEpoch;
  j["windowEndEpoch"] = windowEndEpoch;
  if (activityEndEpoch) j["activityEndEpoch"] = *activityEndEpoch;
  if (earlyPhase) j["earlyPhase"] = *earlyPhase;
  return j;
}

PrayerReminderAttributes PrayerReminderAttributes::fromJson(const Json& json) {
  requireObject(json, "the attributes");
  PrayerReminderAttributes a;
  a.prayer = requiredText(json, "prayer");
  a.day = requiredText(json, "day");
  a.windowStartEpoch = optionalInteger(json, "windowStartEpoch");
  a.windowEndEpoch = requiredInteger(json, "windowEndEpoch");
  a.activityEndEpoch = optionalInteger(json, "activityEndEpoch");
  if (const Json* v = member(json, "earlyPhase"); v && !v->is_null()) {
    if (!v->is_boolean()) throw FormatError("\"earlyPhase\" is not a boolean");
    a.earlyPhase = v->get<bool>();
  }
  return a;
}

std::string PrayerReminderAttributes::trackerURL() const {
  // Only a day of its own form goes into the link: anything else could add to the query.
  if (isIsoDayText(day)) return "zandrel://tracker?day=" + day;
  return "zandrel://tracker";
}

core::DateTime PrayerReminderAttributes::effectiveEndDate() const {
  // With no end of its own, the activity takes the window's end on both sides of min. For a window
  // end of 1000, an activity end of 900 gives 900 and one of 1200 gives 1000.
  const int64_t end = std::min(windowEndEpoch, activityEndEpoch.value_or(windowEndEpoch));
  // Seconds far outside the calendar are held at its ends rather than overflow.
  constexpr int64_t kLimit = int64_t(1) << 42;
  // The clamp has to come before the multiplication: 2^42 seconds is about 4.4e12, and in
  // microseconds about 4.4e18, still below the int64_t maximum of about 9.2e18.
  return core::DateTime::fromMicrosecondsSinceEpoch(std::clamp(end, -kLimit, kLimit) * 1'000'000);
}

// --- the reminder widget ---

std::string_view rawValue(ActivityPresentation p) {
  // There is no default case, which lets a compiler warn about an enumerator without a name. The
  // return below the switch serves only values outside the enumerators.
  switch (p) {
    case ActivityPresentation::lockScreen: return "lockScreen";
    case ActivityPresentation::expandedLeading: return "expandedLeading";
    case ActivityPresentation::expandedTrailing: return "expandedTrailing";
    case ActivityPresentation::expandedBottom: return "expandedBottom";
    case ActivityPresentation::compactLeading: return "compactLeading";
    case ActivityPresentation::compactTrailing: return "compactTrailing";
    case ActivityPresentation::minimal: return "minimal";
  }
  return "lockScreen";
}

const std::vector<PresentationLook>& prayerReminderPresentations() {
  // The last two numbers of a row are its leading and trailing padding: 4 before the compact arc,
  // 2 after the compact check. Rows are looked up by presentation, not by view name, since
  // PrayerIslandCheck stands in two of them. The lock screen has to stay first, because lookOf
  // falls back to the front row.
  static const std::vector<PresentationLook> looks{
      {ActivityPresentation::lockScreen, "PrayerReminderLockScreenView", std::nullopt, true},
      {ActivityPresentation::expandedLeading, "PrayerIslandExpandedLeading", 0, true},
      {ActivityPresentation::expandedTrailing, "PrayerIslandExpandedTrailing", 0, false},
      {ActivityPresentation::expandedBottom, "PrayerIslandExpandedBottom", 0, true},
      {ActivityPresentation::compactLeading, "PrayerIslandSunArc", std::nullopt, false, 4, 0},
      {ActivityPresentation::compactTrailing, "PrayerIslandCheck", std::nullopt, false, 0, 2},
      {ActivityPresentation::minimal, "PrayerIslandCheck", std::nullopt, false},
  };
  return looks;
}

bool prayerReminderKeepsContentMargins(int osVersion) { return osVersion < 17; }

}  // namespace ios
