#include "ios/ZandrelWatchWidget/watch_entries.h"

#include "core/errors.h"
#include "core/json.h"
#include "ios/Shared/Providers/widget_kit.h"

namespace ios::watch {

namespace {

Prayer prayerField(const core::Json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) throw core::FormatError(std::string("entry: no ") + key);
  auto p = fromRawValue<Prayer>(j[key].get<std::string>());
  if (!p) throw core::FormatError(std::string("entry: unknown prayer in ") + key);
  return *p;
}

core::DateTime dateField(const core::Json& j) {
  if (!j.is_object() || !j.contains("date")) throw core::FormatError("entry: not an object with a date");
  return dateFromJson(j["date"]);
}

}  // namespace

core::Json NextPrayerTimeEntry::toJson() const {
  core::Json j = core::Json::object();
  j["date"] = dateJson(date);
  j["nextPrayer"] = std::string(rawValue(nextPrayer));
  if (nextPrayerTime) j["nextPrayerTime"] = dateJson(*nextPrayerTime);
  j["featureToggles"] = featureToggles;
  return j;
}

NextPrayerTimeEntry NextPrayerTimeEntry::fromJson(const core::Json& j) {
  NextPrayerTimeEntry e;
  e.date = dateField(j);
  e.nextPrayer = prayerField(j, "nextPrayer");
  if (j.contains("nextPrayerTime")) e.nextPrayerTime = dateFromJson(j["nextPrayerTime"]);
  if (j.contains("featureToggles")) {
    if (!j["featureToggles"].is_object()) throw core::FormatError("entry: featureToggles is not an object");
    for (const auto& [k, v] : j["featureToggles"].items()) {
      if (!v.is_boolean()) throw core::FormatError("entry: a feature toggle is not a flag");
      e.featureToggles[k] = v.get<bool>();
    }
  }
  return e;
}

std::optional<core::DateTime> WatchWidgetEntry::timeOf(Prayer p) const {
  const auto i = size_t(index(p));
  return i < prayerTimes.size() ? prayerTimes[i] : std::nullopt;
}

core::Json WatchWidgetEntry::toJson() const {
  core::Json j = core::Json::object();
  j["date"] = dateJson(date);
  core::Json times = core::Json::array();
  for (const auto& t : prayerTimes) times.push_back(t ? dateJson(*t) : core::Json());
  j["prayerTimes"] = times;
  j["currentPrayer"] = std::string(rawValue(currentPrayer));
  j["nextPrayer"] = std::string(rawValue(nextPrayer));
  if (nextPrayerTime) j["nextPrayerTime"] = dateJson(*nextPrayerTime);
  j["city"] = city;
  j["isLocationFound"] = isLocationFound;
  return j;
}

WatchWidgetEntry WatchWidgetEntry::fromJson(const core::Json& j) {
  WatchWidgetEntry e;
  e.date = dateField(j);
  if (!j.contains("prayerTimes") || !j["prayerTimes"].is_array()) throw core::FormatError("entry: no prayerTimes");
  for (const auto& t : j["prayerTimes"]) {
    e.prayerTimes.push_back(t.is_null() ? std::nullopt : std::optional<core::DateTime>(dateFromJson(t)));
  }
  e.currentPrayer = prayerField(j, "currentPrayer");
  e.nextPrayer = prayerField(j, "nextPrayer");
  if (j.contains("nextPrayerTime")) e.nextPrayerTime = dateFromJson(j["nextPrayerTime"]);
  if (j.contains("city")) {
    if (!j["city"].is_string()) throw core::FormatError("entry: city is not text");
    e.city = j["city"].get<std::string>();
  }
  e.isLocationFound = j.value("isLocationFound", false);
  return e;
}

}  // namespace ios::watch
