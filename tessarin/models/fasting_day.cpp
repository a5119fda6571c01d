/*
 * Turns the two fast records into JSON objects and reads them back. Both readers fill a local
 * record through the small helpers below and return it only after every check has passed, so a
 * caller gets a complete record or a core::FormatError. Identifiers, dates and required texts are
 * strict, while the Hijri numbers and the made-up flag fall back to empty and false.
 */
#include "tessarin/models/fasting_day.h"

#include "core/errors.h"
#include "core/json.h"
#include "tessarin/models/prayer_tracking.h"

namespace tessarin {

namespace {

// The text a JSON value prints as: a string as itself, null as "null", a number or boolean as
// its literal.
std::string textForm(const core::Json& v) {
  // dump() would put quotes around a string. Returned bare, the text "true" and the JSON boolean
  // true compare equal.
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

core::Json optionalText(const std::optional<int64_t>& n) {
  return n ? core::Json(std::to_string(*n)) : core::Json(nullptr);
}

// Missing, null and unreadable values all end as empty. Both 9 and "9" give 9, while 9.5 prints as
// "9.5" and is refused because parseInt64 must consume the whole text.
std::optional<int64_t> optionalInteger(const core::Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  int64_t n;
  if (!parseInt64(textForm(*it), n)) return std::nullopt;
  return n;
}

std::optional<std::string> optionalId(const core::Json& object, const char* type) {
  auto it = object.find("id");
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw core::FormatError(std::string(type) + ": \"id\" is not a text");
  return it->get<std::string>();
}

// The reference points into `object`, so it lasts only as long as that object stays alive and
// unchanged; the callers copy it at once.
const std::string& requiredText(const core::Json& object, const char* key, const char* type) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) {
    throw core::FormatError(std::string(type) + ": \"" + key + "\" is not a text");
  }
  return it->get_ref<const std::string&>();
}

}  // namespace

core::Json FastingDay::toJson() const {
  core::Json j = core::Json::object();
  j["id"] = id ? core::Json(*id) : core::Json(nullptr);
  j["date"] = date.toString();
  j["reason"] = reason;
  j["isMadeUp"] = isMadeUp ? "true" : "false";
  j["dateTimeMadeUp"] = dateTimeMadeUp ? dateTimeMadeUp->toString() : std::string("null");
  j["hijriDay"] = optionalText(hijriDay);
  j["hijriMonth"] = optionalText(hijriMonth);
  j["hijriYear"] = optionalText(hijriYear);
  return j;
}

FastingDay FastingDay::fromMap(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError("FastingDay: not an object");
  FastingDay f;
  f.id = optionalId(json, "FastingDay");
  auto date = core::DateTime::tryParse(requiredText(json, "date", "FastingDay"));
  if (!date) throw core::FormatError("FastingDay: \"date\" is not a date-time");
  f.date = *date;
  f.reason = requiredText(json, "reason", "FastingDay");
  auto madeUp = json.find("dateTimeMadeUp");
  // JSON null and the text "null" both print as "null" here and mean no date. Anything else must
  // be a date-time text, so the number 5 throws.
  if (madeUp != json.end() && textForm(*madeUp) != "null") {
    if (!madeUp->is_string()) throw core::FormatError("FastingDay: \"dateTimeMadeUp\" is not a text");
    auto parsed = core::DateTime::tryParse(madeUp->get<std::string>());
    if (!parsed) throw core::FormatError("FastingDay: \"dateTimeMadeUp\" is not a date-time");
    f.dateTimeMadeUp = *parsed;
  }
  auto flag = json.find("isMadeUp");
  f.isMadeUp = flag != json.end() && textForm(*flag) == "true";
  f.hijriDay = optionalInteger(json, "hijriDay");
  f.hijriMonth = optionalInteger(json, "hijriMonth");
  f.hijriYear = optionalInteger(json, "hijriYear");
  return f;
}

core::Json SunnahFastingDay::toJson() const {
  core::Json j = core::Json::object();
  // The key is left out when there is no identifier, where FastingDay writes null. optionalId
  // reads both forms as none.
  if (id) j["id"] = *id;
  j["day"] = day;
  j["month"] = month;
  j["year"] = year;
  j["sunnahFast"] = sunnahFast;
  return j;
}

SunnahFastingDay SunnahFastingDay::fromMap(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError("SunnahFastingDay: not an object");
  SunnahFastingDay s;
  s.id = optionalId(json, "SunnahFastingDay");
  s.day = requiredText(json, "day", "SunnahFastingDay");
  s.month = requiredText(json, "month", "SunnahFastingDay");
  s.year = requiredText(json, "year", "SunnahFastingDay");
  s.sunnahFast = requiredText(json, "sunnahFast", "SunnahFastingDay");
  return s;
}

}  // namespace tessarin
