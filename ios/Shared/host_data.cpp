/*
 * Turns the stored widget-data text into a HostData or a failure that says why there is none.
 * decodeHostData checks the text in stages (present, not blank, UTF-8, JSON) before
 * HostData::fromJson reads the keys, and then demands a location. The reading goes through
 * RecordReader, which either falls back on defaults through the lenient readers or notes a refusal
 * that makes the whole strict reading fail. Feature flags are JSON text inside the record and are
 * decoded separately, with the last result kept per thread. The remaining functions build the
 * short diagnostic text of a malformed record.
 */
#include "ios/Shared/host_data.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "core/json.h"
#include "core/utf8.h"
#include "ios/Shared/json_values.h"
#include "ios/Shared/text.h"
#include "platform/intl.h"

namespace ios {

namespace {

constexpr size_t kDetailCharacters = 250;

// Null stands for a missing key and for a container that is null or no object. A key whose value
// is JSON null still gives a pointer, so callers must deal with that value themselves. The pointer
// leads into the container and is good only as long as that lives.
const core::Json* valueOf(std::string_view key, const core::Json* container) {
  if (!container || !container->is_object()) return nullptr;
  auto it = container->find(key);
  return it == container->end() ? nullptr : &*it;
}

// strtod of the POSIX locale over the whole text: no leading blank, nothing left over.
std::optional<double> posixDouble(const std::string& s) {
  // strtod skips leading blanks by itself, so they have to be refused before the call.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
  // Made once and kept for the life of the process. With the "C" locale "17.5" reads the same even
  // where the process's locale writes a decimal comma.
  static const locale_t posix = newlocale(LC_ALL_MASK, "C", nullptr);
  char* end = nullptr;
  const double d = strtod_l(s.c_str(), &end, posix);
  // The end must be that of the whole string, so "12 " and "12abc" are refused, and so is a text
  // with a zero byte inside.
  if (end != s.c_str() + s.size()) return std::nullopt;
  return d;
}

// An optional single sign, then ASCII digits only, within 64 bits.
std::optional<int64_t> decimalInteger(const std::string& s) {
  std::string_view digits = s;
  bool negative = false;
  // from_chars takes a minus but no plus, so the sign is removed here and only a minus is put
  // back: "+5" is parsed as "5". A second sign, as in "--5", fails the digit check.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Parsed with its sign so that the most negative value fits.
  std::string text = (negative ? "-" : "") + std::string(digits);
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// The shortest text that reads back as the same double: plain digits with ".0" for a whole
// value below 2^53, an exponent for very small and very large values ("1e-05", "1e+20").
std::string shortestText(double d) {
  char buf[64];
  if (!std::isfinite(d)) return std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf");
  const double a = std::fabs(d);
  // Zero is named apart because it lies below 1e-4 and would otherwise be written with an
  // exponent. Examples: 5 gives "5" and then "5.0", while 0.00001 takes the branch below and gives
  // "1e-05".
  if (a == 0 || (a >= 1e-4 && a < 9007199254740992.0)) {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  return std::string(buf, r.ptr);
}

}  // namespace

// --- the lenient readers ---

double lenientDouble(std::string_view key, double fallback, const core::Json* container) {
  const auto* v = valueOf(key, container);
  if (!v) return fallback;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) return posixDouble(v->get<std::string>()).value_or(fallback);
  return fallback;
}

int64_t lenientInt(std::string_view key, int64_t fallback, const core::Json* container) {
  const auto* v = valueOf(key, container);
  if (!v) return fallback;
  if (auto n = exactInteger(*v)) return *n;
  if (v->is_string()) return decimalInteger(v->get<std::string>()).value_or(fallback);
  return fallback;
}

// A text always decides the value: "1" and "true" in any case are true, and every other text is
// false, even where the fallback is true. So "yes" under "earlierAsr" reads as false. The fallback
// is left for a missing key, null and other types that give no whole number.
bool lenientBool(std::string_view key, bool fallback, const core::Json* container) {
  const auto* v = valueOf(key, container);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    if (s == "1") return true;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s == "true";
  }
  if (auto n = exactInteger(*v)) return *n != 0;
  return fallback;
}

// Numbers are turned into text, so a city name stored as 5 reads as "5". Booleans, null, arrays
// and objects give the fallback.
std::string lenientString(std::string_view key, std::string fallback, const core::Json* container) {
  const auto* v = valueOf(key, container);
  if (!v) return fallback;
  if (v->is_string()) return v->get<std::string>();
  if (auto n = exactInteger(*v)) return std::to_string(*n);
  if (v->is_number_float()) return shortestText(v->get<double>());
  return fallback;
}

std::optional<int64_t> lenientOptionalInt(std::string_view key, const core::Json* container) {
  const auto* v = valueOf(key, container);
  if (!v) return std::nullopt;
  if (auto n = exactInteger(*v)) return n;
  if (v->is_string()) return decimalInteger(v->get<std::string>());
  return std::nullopt;
}

// --- the record ---

namespace {

// One record's keys read in either way; `ok()` turns false at the first key the strict reading
// refuses.
class RecordReader {
 public:
  // A value that is no object leaves c_ null. The lenient reading then finds every key missing and
  // takes the defaults, while the strict one starts out as failed. ok_ is computed from c_ and
  // strict_, so it must stay declared after them.
  RecordReader(const core::Json& json, HostData::Reading reading)
      : c_(json.is_object() ? &json : nullptr), strict_(reading == HostData::Reading::strict), ok_(!strict_ || c_) {}

  double number(std::string_view key, double fallback) {
    if (!strict_) return lenientDouble(key, fallback, c_);
    const auto* v = valueOf(key, c_);
    if (!v || !v->is_number()) return refuse(fallback);
    return v->get<double>();
  }
  int64_t integer(std::string_view key, int64_t fallback) {
    if (!strict_) return lenientInt(key, fallback, c_);
    const auto* v = valueOf(key, c_);
    const auto n = v ? exactInteger(*v) : std::nullopt;
    if (!n) return refuse(fallback);
    return *n;
  }
  bool boolean(std::string_view key, bool fallback) {
    if (!strict_) return lenientBool(key, fallback, c_);
    const auto* v = valueOf(key, c_);
    if (!v || !v->is_boolean()) return refuse(fallback);
    return v->get<bool>();
  }
  // Absent or null is none; anything else that is not a number fails the strict reading and
  // is none in the lenient one (a numeric text reads there).
  std::optional<double> optionalNumber(std::string_view key) {
    const auto* v = valueOf(key, c_);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    if (strict_) return refuse(std::optional<double>());
    if (v->is_string()) return posixDouble(v->get<std::string>());
    return std::nullopt;
  }
  std::optional<OfficialTimetable> timetable() {
    const auto* t = valueOf("officialTimetable", c_);
    if (!t || t->is_null()) return std::nullopt;
    // In the lenient reading a value of any type goes on to OfficialTimetable::fromJson, which
    // decides what becomes of it.
    if (strict_ && !t->is_object()) return refuse(std::optional<OfficialTimetable>());
    return OfficialTimetable::fromJson(*t);
  }
  const core::Json* container() const { return c_; }
  bool ok() const { return ok_; }

 private:
  template <class T>
  T refuse(T fallback) {
    // Nothing sets ok_ back to true, so one refusal is enough. Returning the fallback lets the
    // caller read on without a check after each key and ask ok() once.
    ok_ = false;
    return fallback;
  }

  const core::Json* c_;
  bool strict_;
  bool ok_;
};

}  // namespace

// The fallbacks passed here repeat the member defaults of HostData; a default that changes has to
// change in both places. The Isha angle is the exception: when none reads, the member's own 17
// stays and ishaAngleGiven remains false.
std::optional<HostData> HostData::fromJson(const core::Json& json, Reading reading) {
  RecordReader r(json, reading);
  const core::Json* c = r.container();
  HostData h;
  h.latitude = r.number("latitude", 0);
  h.longitude = r.number("longitude", 0);
  h.earlierAsr = r.boolean("earlierAsr", true);
  h.paramNum = r.integer("paramNum", 0);
  h.militaryTime = r.boolean("militaryTime", false);
  h.highLatitudeRule = r.integer("highLatitudeRule", 0);
  h.autoAngleSet = r.boolean("autoAngleSet", true);
  h.fajrAngle = r.number("fajrAngle", 18);
  if (auto isha = r.optionalNumber("ishaAngle")) {
    h.ishaAngle = *isha;
    h.ishaAngleGiven = true;
  }
  h.autoAdjustmentSet = r.boolean("autoAdjustmentSet", true);
  h.fajrAdjustment = r.integer("fajrAdjustment", 0);
  h.sunriseAdjustment = r.integer("sunriseAdjustment", 0);
  h.dhuhrAdjustment = r.integer("dhuhrAdjustment", 0);
  h.asrAdjustment = r.integer("asrAdjustment", 0);
  h.maghribAdjustment = r.integer("maghribAdjustment", 0);
  h.ishaAdjustment = r.integer("ishaAdjustment", 0);
  h.officialTimetable = r.timetable();
  // Has to follow the last read through r, since a later refusal would go unnoticed. The keys
  // below use the lenient readers directly and cannot fail the record.
  if (!r.ok()) return std::nullopt;
  h.prayerPageTheme = lenientInt("prayerPageTheme", 0, c);
  h.featureToggles = lenientString("featureToggles", "{}", c);
  h.cityName = lenientString("cityName", "", c);
  h.trackerData = lenientString("trackerData", "", c);
  // "prayerValues" is consulted only when "trackerData" gives no text. It may itself hold an empty
  // text, hence the second check, which makes sure that the field ends up as non-empty text.
  if (h.trackerData.empty()) h.trackerData = lenientString("prayerValues", "{}", c);
  if (h.trackerData.empty()) h.trackerData = "{}";
  h.hijriOffset = lenientOptionalInt("hijriOffset", c);
  h.prayerStreak = lenientInt("prayerStreak", 0, c);
  h.schemaVersion = lenientInt("schemaVersion", 1, c);
  if (const auto* a = valueOf("previousOfficialArtifacts", c); a && a->is_array()) {
    std::vector<std::string> names;
    bool allText = true;
    // One element that is not text drops the whole list and leaves the field absent. An empty
    // array is kept as a present, empty list.
    for (const auto& e : *a) {
      if (!e.is_string()) {
        allText = false;
        break;
      }
      names.push_back(e.get<std::string>());
    }
    if (allText) h.previousOfficialArtifacts = std::move(names);
  }
  return h;
}

// ishaAngleGiven is not written but the angle always is, so a record read without "ishaAngle"
// comes back with 17 and the flag set. The text taken from "prayerValues" is written under
// "trackerData".
core::Json HostData::toJson() const {
  core::Json j{{"latitude", latitude},
               {"longitude", longitude},
               {"earlierAsr", earlierAsr},
               {"paramNum", paramNum},
               {"militaryTime", militaryTime},
               {"highLatitudeRule", highLatitudeRule},
               {"autoAngleSet", autoAngleSet},
               {"fajrAngle", fajrAngle},
               {"ishaAngle", ishaAngle},
               {"autoAdjustmentSet", autoAdjustmentSet},
               {"fajrAdjustment", fajrAdjustment},
               {"sunriseAdjustment", sunriseAdjustment},
               {"dhuhrAdjustment", dhuhrAdjustment},
               {"asrAdjustment", asrAdjustment},
               {"maghribAdjustment", maghribAdjustment},
               {"ishaAdjustment", ishaAdjustment},
               {"prayerPageTheme", prayerPageTheme},
               {"featureToggles", featureToggles},
               {"cityName", cityName},
               {"trackerData", trackerData}};
  if (hijriOffset) j["hijriOffset"] = *hijriOffset;
  if (prayerStreak) j["prayerStreak"] = *prayerStreak;
  j["schemaVersion"] = schemaVersion;
  if (officialTimetable) j["officialTimetable"] = officialTimetable->toJson();
  if (previousOfficialArtifacts) j["previousOfficialArtifacts"] = *previousOfficialArtifacts;
  return j;
}

std::string_view toString(HostDataLoadFailure::Kind kind) {
  switch (kind) {
    case HostDataLoadFailure::Kind::malformedWidgetData:
      return "malformedWidgetData";
    case HostDataLoadFailure::Kind::missingWidgetData:
      return "missingWidgetData";
    case HostDataLoadFailure::Kind::emptyWidgetData:
      return "emptyWidgetData";
    case HostDataLoadFailure::Kind::invalidLocation:
      return "invalidLocation";
  }
  return "missingWidgetData";
}

HostDataLoadResult decodeHostData(const std::optional<std::string>& stored) {
  if (!stored) return HostDataLoadFailure::missingWidgetData();
  // The trimmed copy only tells blank text apart; the rest reads the text as stored.
  if (trimmedWhitespaceAndNewlines(*stored).empty()) return HostDataLoadFailure::emptyWidgetData();
  // Checked before parsing so that bad bytes get a detail of their own, with a count in place of
  // the parser's message.
  if (!core::isValidUtf8(*stored)) {
    return HostDataLoadFailure::malformedWidgetData("not UTF-8; " + std::to_string(scalarCount(*stored)) +
                                                    " chars");
  }
  core::Json json;
  try {
    json = core::Json::parse(*stored);
  } catch (const std::exception& e) {
    return HostDataLoadFailure::malformedWidgetData(malformedDetail(e, *stored));
  }
  HostData h = HostData::fromJson(json);
  // Only both being zero counts as no location; a place on the equator, such as 0 and 32.5,
  // passes. As missing coordinates default to 0, valid JSON that is no object, such as [], also
  // ends here and not as malformed.
  if (h.latitude == 0 && h.longitude == 0) return HostDataLoadFailure::invalidLocation();
  return h;
}

std::map<std::string, bool> decodeFeatureToggles(std::string_view text) {
  // A timeline asks for every entry with the same record text: decoded once.
  thread_local std::string lastText;
  thread_local std::map<std::string, bool> last;
  thread_local bool any = false;
  // Just the latest text is kept, so two texts asked for in turn are parsed each time. Being
  // thread_local, the memory needs no lock. Failures are remembered too, as an empty map.
  if (any && text == lastText) return last;
  std::map<std::string, bool> out;
  auto remember = [&](std::map<std::string, bool> value) {
    lastText = std::string(text);
    last = value;
    any = true;
    return value;
  };
  try {
    const auto json = core::Json::parse(text);
    if (!json.is_object()) return remember({});
    for (const auto& [name, value] : json.items()) {
      // One value that is not a boolean discards all flags, including those already read:
      // {"a":true,"b":1} gives an empty map.
      if (!value.is_boolean()) return remember({});
      out[name] = value.get<bool>();
    }
  } catch (const std::exception&) {
    return remember({});
  }
  return remember(std::move(out));
}

bool featureEnabled(const std::map<std::string, bool>& toggles, const std::string& name) {
  auto it = toggles.find(name);
  return it != toggles.end() && it->second;
}

// --- the detail ---

std::string codingPathText(const std::vector<std::string>& codingPath) {
  if (codingPath.empty()) return "root";
  std::string out;
  for (const auto& key : codingPath) {
    if (!out.empty()) out += ".";
    out += key;
  }
  return out;
}

std::string describeDecodingError(const std::exception& error) {
  // The only error the record's decoding can meet is the JSON parser's, at the top.
  if (dynamic_cast<const core::Json::parse_error*>(&error)) {
    return "dataCorrupted at " + codingPathText({}) + ": The given data was not valid JSON. (" +
           error.what() + ")";
  }
  return error.what();
}

// The bytes are parsed a second time just to list the keys. For a text that is not JSON this
// throws again, and the catch leaves the detail at the description and the byte count.
std::string malformedDetail(const std::exception& error, std::string_view bytes) {
  std::string detail = describeDecodingError(error) + "; " + std::to_string(bytes.size()) + " bytes";
  try {
    const auto json = core::Json::parse(bytes);
    if (json.is_object()) {
      std::vector<std::string> keys;
      // Normalized before sorting, so a key spelled with a composed or a decomposed accent gives
      // the same text and the same place in the list.
      for (const auto& [key, value] : json.items()) keys.push_back(platform::normalizedNfc(key));
      // Byte order of UTF-8 is the order of the scalar values.
      std::sort(keys.begin(), keys.end());
      std::string joined;
      for (const auto& k : keys) joined += (joined.empty() ? "" : ",") + k;
      detail += "; keys: " + joined;
    }
  } catch (const std::exception&) {
  }
  // The cut comes last and the keys stand at the end, so a long detail loses keys before it loses
  // the error. Counting characters, not bytes, keeps a multi-byte character whole.
  return platform::prefixOfCharacters(detail, kDetailCharacters);
}

}  // namespace ios
