/*
 * Converts weather records to JSON and back for storage. Writing is a plain listing of the fields,
 * with the metadata as a nested object and times as local text. Reading goes through small typed
 * readers that share one lookup: an absent or null member gives a default, while one of the wrong
 * type throws and so rejects the whole record. A caller that loads stored data has to be ready for
 * that exception.
 */
#include "tessarin/services/weather/weather_data.h"

#include "core/errors.h"
#include "core/json.h"

namespace tessarin {
namespace {

std::string timeText(const core::DateTime& t) { return t.toLocal().toIso8601String(); }

// Folds a missing key and an explicit null into one case, nullptr, so the readers below need a
// single test for both. The pointer refers into j and is valid only while j lives unchanged.
const core::Json* member(const core::Json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

std::string text(const core::Json& j, const char* key, std::string fallback) {
  const core::Json* v = member(j, key);
  if (!v) return fallback;
  if (!v->is_string()) throw core::FormatError(std::string("weather: \"") + key + "\" is not a string");
  return v->get<std::string>();
}

double number(const core::Json& j, const char* key) {
  const core::Json* v = member(j, key);
  if (!v) return 0;
  if (!v->is_number()) throw core::FormatError(std::string("weather: \"") + key + "\" is not a number");
  return v->get<double>();
}

// Stricter than number(): a fraction such as 5.5 throws instead of being cut to 5.
int64_t integer(const core::Json& j, const char* key, int64_t fallback) {
  const core::Json* v = member(j, key);
  if (!v) return fallback;
  if (!v->is_number_integer()) throw core::FormatError(std::string("weather: \"") + key + "\" is not an integer");
  return v->get<int64_t>();
}

bool flag(const core::Json& j, const char* key) {
  const core::Json* v = member(j, key);
  if (!v) return false;
  if (!v->is_boolean()) throw core::FormatError(std::string("weather: \"") + key + "\" is not a boolean");
  return v->get<bool>();
}

// An empty text stands for a missing member here, so both take the current time. A record without
// expireTime therefore reads as expiring at the moment it is loaded.
core::DateTime time(const core::Json& j, const char* key) {
  std::string s = text(j, key, "");
  if (s.empty()) return core::DateTime::now();
  auto t = core::DateTime::tryParse(s);
  if (!t) throw core::FormatError(std::string("weather: \"") + key + "\" is not a time: " + s);
  return t->toLocal();
}

}  // namespace

core::Json WeatherMetadata::toJson() const {
  return core::Json{{"attributionURL", attributionURL}, {"expireTime", timeText(expireTime)},
                    {"latitude", latitude},             {"longitude", longitude},
                    {"readTime", timeText(readTime)},   {"reportedTime", timeText(reportedTime)},
                    {"units", units},                   {"version", version},
                    {"sourceType", sourceType}};
}

WeatherMetadata WeatherMetadata::fromJson(const core::Json& j) {
  if (!j.is_object()) throw core::FormatError("weather: the metadata is not an object");
  WeatherMetadata m;
  m.attributionURL = text(j, "attributionURL", "");
  m.expireTime = time(j, "expireTime");
  m.latitude = number(j, "latitude");
  m.longitude = number(j, "longitude");
  m.readTime = time(j, "readTime");
  m.reportedTime = time(j, "reportedTime");
  m.units = text(j, "units", "");
  m.version = integer(j, "version", 1);
  m.sourceType = text(j, "sourceType", "");
  return m;
}

core::Json WeatherData::toJson() const {
  // conditionCode is written by name, not by number, so stored records do not depend on the enum's
  // order.
  return core::Json{{"name", name},
                    {"metadata", metadata.toJson()},
                    {"asOf", timeText(asOf)},
                    {"cloudCover", cloudCover},
                    {"cloudCoverLowAltPct", cloudCoverLowAltPct},
                    {"cloudCoverMidAltPct", cloudCoverMidAltPct},
                    {"cloudCoverHighAltPct", cloudCoverHighAltPct},
                    {"conditionCode", std::string(weatherConditionName(conditionCode))},
                    {"daylight", daylight},
                    {"humidity", humidity},
                    {"precipitationIntensity", precipitationIntensity},
                    {"pressure", pressure},
                    {"pressureTrend", pressureTrend},
                    {"temperature", temperature},
                    {"temperatureApparent", temperatureApparent},
                    {"temperatureDewPoint", temperatureDewPoint},
                    {"uvIndex", uvIndex},
                    {"visibility", visibility},
                    {"windDirection", windDirection},
                    {"windGust", windGust},
                    {"windSpeed", windSpeed}};
}

WeatherData WeatherData::fromJson(const core::Json& j) {
  if (!j.is_object()) throw core::FormatError("weather: the record is not an object");
  WeatherData d;
  d.name = text(j, "name", "");
  const core::Json* meta = member(j, "metadata");
  // Without metadata an empty object is parsed, so the defaults come from the same code:
  // coordinates 0, version 1, and times set to now.
  d.metadata = WeatherMetadata::fromJson(meta ? *meta : core::Json::object());
  d.asOf = time(j, "asOf");
  d.cloudCover = number(j, "cloudCover");
  d.cloudCoverLowAltPct = number(j, "cloudCoverLowAltPct");
  d.cloudCoverMidAltPct = number(j, "cloudCoverMidAltPct");
  d.cloudCoverHighAltPct = number(j, "cloudCoverHighAltPct");
  // The default applies to a missing code; a code that is present must match a name exactly. The
  // lookup is not the lenient fromCode(), so a stored "windy" stays windy and "Windy" throws
  // instead of turning into clear.
  std::string code = text(j, "conditionCode", "clear");
  auto c = weatherConditionNamed(code);
  if (!c) throw core::FormatError("weather: unknown condition \"" + code + "\"");
  d.conditionCode = *c;
  d.daylight = flag(j, "daylight");
  d.humidity = number(j, "humidity");
  d.precipitationIntensity = number(j, "precipitationIntensity");
  d.pressure = number(j, "pressure");
  d.pressureTrend = text(j, "pressureTrend", "steady");
  d.temperature = number(j, "temperature");
  d.temperatureApparent = number(j, "temperatureApparent");
  d.temperatureDewPoint = number(j, "temperatureDewPoint");
  // toJson() writes uvIndex from an integer field, so reading it back passes the strict check.
  d.uvIndex = integer(j, "uvIndex", 0);
  d.visibility = number(j, "visibility");
  d.windDirection = number(j, "windDirection");
  d.windGust = number(j, "windGust");
  d.windSpeed = number(j, "windSpeed");
  return d;
}

}  // namespace tessarin
