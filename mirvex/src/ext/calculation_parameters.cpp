/*
 * Fills calculation parameters from per-method presets and turns them into JSON and back. A preset
 * is found by using the method's index in the table of the app's methods. Encoding writes an
 * enumeration's raw value; decoding checks the JSON type, then looks for the case with that raw
 * value. Faults found while decoding go through one helper that throws core::FormatError with the
 * key in front. The constant tables are the only data the functions share, so calls need no
 * particular order.
 */
#include "mirvex/src/ext/calculation_parameters.h"

#include <array>
#include <cmath>

#include "core/errors.h"
#include "core/json.h"

namespace mirvex::ext {

namespace {

using core::Json;

// byName scans this list and allCases hands it out, so a case left out here could be written but
// not read back. The two tables below are indexed by the enumeration's value and must keep its
// order: turkey is 11 and takes the twelfth entry of each.
constexpr std::array kMethods = {
    CalculationMethod::muslimWorldLeague, CalculationMethod::egyptian,  CalculationMethod::karachi,
    CalculationMethod::ummAlQura,         CalculationMethod::dubai,     CalculationMethod::moonsightingCommittee,
    CalculationMethod::northAmerica,      CalculationMethod::kuwait,    CalculationMethod::qatar,
    CalculationMethod::singapore,         CalculationMethod::tehran,    CalculationMethod::turkey,
    CalculationMethod::other,             CalculationMethod::unifiedLondonTimes,
    CalculationMethod::malaysiaOfficial,
};
// These texts are also what JSON carries, so changing one stops earlier documents from decoding.
constexpr std::string_view kMethodNames[] = {
    "muslimWorldLeague", "egyptian", "karachi", "ummAlQura", "dubai",  "moonsightingCommittee", "northAmerica",
    "kuwait",            "qatar",    "singapore", "tehran",  "turkey", "other", "unifiedLondonTimes",
    "malaysiaOfficial",
};
// The same methods under the app's names: one table of presets serves both faces.
constexpr mirvex::CalculationMethod kAppMethods[] = {
    mirvex::CalculationMethod::muslim_world_league, mirvex::CalculationMethod::egyptian,
    mirvex::CalculationMethod::karachi,             mirvex::CalculationMethod::umm_al_qura,
    mirvex::CalculationMethod::dubai,               mirvex::CalculationMethod::moon_sighting_committee,
    mirvex::CalculationMethod::north_america,       mirvex::CalculationMethod::kuwait,
    mirvex::CalculationMethod::qatar,               mirvex::CalculationMethod::singapore,
    mirvex::CalculationMethod::tehran,              mirvex::CalculationMethod::turkey,
    mirvex::CalculationMethod::other,               mirvex::CalculationMethod::unified_london_times,
    mirvex::CalculationMethod::malaysia_official,
};

constexpr std::array kRules = {HighLatitudeRule::middleOfTheNight, HighLatitudeRule::seventhOfTheNight,
                               HighLatitudeRule::twilightAngle};
constexpr std::string_view kRuleNames[] = {"middleOfTheNight", "seventhOfTheNight", "twilightAngle"};
// Served by allCases alone: a prayer has no raw value or JSON form here.
constexpr std::array kPrayers = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
constexpr std::array kMadhabs = {Madhab::shafi, Madhab::hanafi};
constexpr std::array kResolutions = {PolarCircleResolution::aqrabBalad, PolarCircleResolution::aqrabYaum,
                                     PolarCircleResolution::unresolved};
constexpr std::array kCorrections = {HourAngleCorrection::iterative, HourAngleCorrection::singlePass};
constexpr std::array kRoundings = {Rounding::nearest, Rounding::up, Rounding::none, Rounding::startsUpSunriseDown};
constexpr std::array kShafaqs = {Shafaq::general, Shafaq::ahmer, Shafaq::abyad};

// Compares against rawValue itself instead of a second table, so reading accepts the same text
// that writing produces. Case counts: "turkey" is found, "Turkey" gives nothing.
template <class E, size_t N>
std::optional<E> byName(std::string_view raw, const std::array<E, N>& cases) {
  for (E e : cases) {
    if (rawValue(e) == raw) return e;
  }
  return std::nullopt;
}

// The message reads like "madhab: is not one of its raw values". Being noreturn, it lets callers
// dereference a pointer or optional right after their check.
[[noreturn]] void fail(std::string_view key, std::string_view why) {
  throw core::FormatError(std::string(key) + ": " + std::string(why));
}

// A key that is present with null passes here and is refused by the type check that follows, so a
// null method reports "is not a string" and not "is missing".
const Json& required(const Json& object, std::string_view key) {
  const Json* v = core::jsonMember(object, key);
  if (!v) fail(key, "is missing");
  return *v;
}

// Missing and null both mean absent.
const Json* optional(const Json& object, std::string_view key) {
  const Json* v = core::jsonMember(object, key);
  return v && !v->is_null() ? v : nullptr;
}

double numberOf(const Json& v, std::string_view key) {
  if (!v.is_number()) fail(key, "is not a number");
  return v.get<double>();
}

// Only numbers held as JSON integers pass: 90.0 is refused although it is whole. The bounds are
// inclusive, and max must not be negative because it is compared as unsigned below.
int64_t integerOf(const Json& v, std::string_view key, int64_t min, int64_t max) {
  if (!v.is_number_integer()) fail(key, "is not an integer");
  // An unsigned value above the signed range has to be caught before the conversion:
  // 18446744073709551615 would become -1 and could then pass the range test.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(max)) fail(key, "is out of range");
  auto x = v.get<int64_t>();
  if (x < min || x > max) fail(key, "is out of range");
  return x;
}

std::string stringOf(const Json& v, std::string_view key) {
  if (!v.is_string()) fail(key, "is not a string");
  return v.get<std::string>();
}

// Separates two failures: stringOf rejects a value that is not text, and the check here rejects
// text that names no case.
template <class E>
E enumOf(const Json& v, std::string_view key) {
  auto e = fromRawValue<E>(stringOf(v, key));
  if (!e) fail(key, "is not one of its raw values");
  return *e;
}

const Json& objectOf(const Json& v, std::string_view key) {
  if (!v.is_object()) fail(key, "is not an object");
  return v;
}

PrayerAdjustments adjustmentsOf(const Json& v, std::string_view key) {
  const Json& o = objectOf(v, key);
  auto minutes = [&](std::string_view name) {
    // Looked up directly because required would report the bare name; the message here reads like
    // "methodAdjustments.fajr: is missing", which tells the two sets of adjustments apart.
    const Json* m = core::jsonMember(o, name);
    if (!m) fail(std::string(key) + "." + std::string(name), "is missing");
    return static_cast<int>(integerOf(*m, std::string(key) + "." + std::string(name), INT32_MIN, INT32_MAX));
  };
  // Filled by position, so the order here must match the fields of PrayerAdjustments. Braces
  // evaluate left to right, so the first faulty member in this order is the one reported.
  return {minutes("fajr"), minutes("sunrise"), minutes("dhuhr"), minutes("asr"), minutes("maghrib"), minutes("isha")};
}

}  // namespace

// Copies only what depends on the method; madhab, the high-latitude rule, the user's adjustments
// and the remaining fields keep the struct's defaults. The method must be a declared case, because
// its value indexes kAppMethods directly: singapore is 9 and takes the app's singapore.
CalculationParameters params(CalculationMethod method) {
  const auto i = static_cast<size_t>(method);
  mirvex::CalculationParameters app = getParameters(kAppMethods[i]);
  CalculationParameters p;
  p.method = method;
  p.fajrAngle = app.fajrAngle;
  p.maghribAngle = app.maghribAngle;
  // The interval methods carry an Isha angle of 0 where the app's leave it absent.
  p.ishaAngle = app.ishaAngle.value_or(0);
  // An interval of 1 or more takes the place of the angle, which is why 0 can stand for an absent
  // angle above.
  p.ishaInterval = app.ishaInterval;
  p.methodAdjustments = app.methodAdjustments;
  // The only preset that rounds otherwise: the app's presets all round to the nearest minute.
  if (method == CalculationMethod::singapore) p.rounding = Rounding::up;
  return p;
}

// Leaves the latitude test to the app's function and translates its answer, so both faces share
// one threshold. twilightAngle is never recommended.
HighLatitudeRule recommended(const Coordinates& coordinates) {
  return recommendedHighLatitudeRule(coordinates) == mirvex::HighLatitudeRule::seventh_of_the_night
             ? HighLatitudeRule::seventhOfTheNight
             : HighLatitudeRule::middleOfTheNight;
}

// Maps case by case and not by index, so the order of the two enumerations need not agree.
mirvex::HighLatitudeRule sharedRule(HighLatitudeRule rule) {
  switch (rule) {
    case HighLatitudeRule::middleOfTheNight:
      return mirvex::HighLatitudeRule::middle_of_the_night;
    case HighLatitudeRule::seventhOfTheNight:
      return mirvex::HighLatitudeRule::seventh_of_the_night;
    case HighLatitudeRule::twilightAngle:
      break;
  }
  return mirvex::HighLatitudeRule::twilight_angle;
}

// Indexes directly, without the "unknown" of enumName, so v must be a declared case. The view
// refers to static text and stays valid.
std::string_view rawValue(CalculationMethod v) { return kMethodNames[static_cast<size_t>(v)]; }
std::string_view rawValue(HighLatitudeRule v) { return kRuleNames[static_cast<size_t>(v)]; }
// The shared enumerations' case names are the app's text names already.
std::string_view rawValue(PolarCircleResolution v) { return mirvex::name(v); }
std::string_view rawValue(HourAngleCorrection v) { return mirvex::name(v); }
std::string_view rawValue(Rounding v) { return mirvex::name(v); }
std::string_view rawValue(Shafaq v) { return mirvex::name(v); }
int rawValue(Madhab v) { return v == Madhab::hanafi ? 2 : 1; }

template <>
std::optional<CalculationMethod> fromRawValue<CalculationMethod>(std::string_view raw) {
  return byName(raw, kMethods);
}
template <>
std::optional<HighLatitudeRule> fromRawValue<HighLatitudeRule>(std::string_view raw) {
  return byName(raw, kRules);
}
template <>
std::optional<PolarCircleResolution> fromRawValue<PolarCircleResolution>(std::string_view raw) {
  return byName(raw, kResolutions);
}
template <>
std::optional<HourAngleCorrection> fromRawValue<HourAngleCorrection>(std::string_view raw) {
  return byName(raw, kCorrections);
}
template <>
std::optional<Rounding> fromRawValue<Rounding>(std::string_view raw) {
  return byName(raw, kRoundings);
}
template <>
std::optional<Shafaq> fromRawValue<Shafaq>(std::string_view raw) {
  return byName(raw, kShafaqs);
}
// Takes 64 bits so that a decoded number is compared whole: narrowed to 32 bits first, 4294967297
// would pass as 1.
std::optional<Madhab> madhabFromRawValue(int64_t raw) {
  if (raw == 1) return Madhab::shafi;
  if (raw == 2) return Madhab::hanafi;
  return std::nullopt;
}

// The spans view constant arrays at namespace scope, so they stay valid for the whole run and
// callers may keep them.
template <>
std::span<const CalculationMethod> allCases<CalculationMethod>() {
  return kMethods;
}
template <>
std::span<const HighLatitudeRule> allCases<HighLatitudeRule>() {
  return kRules;
}
template <>
std::span<const Prayer> allCases<Prayer>() {
  return kPrayers;
}
template <>
std::span<const Madhab> allCases<Madhab>() {
  return kMadhabs;
}
template <>
std::span<const PolarCircleResolution> allCases<PolarCircleResolution>() {
  return kResolutions;
}
template <>
std::span<const HourAngleCorrection> allCases<HourAngleCorrection>() {
  return kCorrections;
}
template <>
std::span<const Rounding> allCases<Rounding>() {
  return kRoundings;
}
template <>
std::span<const Shafaq> allCases<Shafaq>() {
  return kShafaqs;
}

Json toJson(CalculationMethod v) { return Json(std::string(rawValue(v))); }
Json toJson(HighLatitudeRule v) { return Json(std::string(rawValue(v))); }
Json toJson(PolarCircleResolution v) { return Json(std::string(rawValue(v))); }
Json toJson(HourAngleCorrection v) { return Json(std::string(rawValue(v))); }
Json toJson(Rounding v) { return Json(std::string(rawValue(v))); }
Json toJson(Shafaq v) { return Json(std::string(rawValue(v))); }
// A number, not text: hanafi is written as 2.
Json toJson(Madhab v) { return Json(rawValue(v)); }

template <>
CalculationMethod fromJson<CalculationMethod>(const Json& v) {
  return enumOf<CalculationMethod>(v, "method");
}
template <>
HighLatitudeRule fromJson<HighLatitudeRule>(const Json& v) {
  return enumOf<HighLatitudeRule>(v, "highLatitudeRule");
}
template <>
PolarCircleResolution fromJson<PolarCircleResolution>(const Json& v) {
  return enumOf<PolarCircleResolution>(v, "polarCircleResolution");
}
template <>
HourAngleCorrection fromJson<HourAngleCorrection>(const Json& v) {
  return enumOf<HourAngleCorrection>(v, "hourAngleCorrection");
}
template <>
Rounding fromJson<Rounding>(const Json& v) {
  return enumOf<Rounding>(v, "rounding");
}
template <>
Shafaq fromJson<Shafaq>(const Json& v) {
  return enumOf<Shafaq>(v, "shafaq");
}
// The full 64-bit range is allowed so that a number such as 3 is refused as no raw value and not
// as out of range.
template <>
Madhab fromJson<Madhab>(const Json& v) {
  auto m = madhabFromRawValue(integerOf(v, "madhab", INT64_MIN, INT64_MAX));
  if (!m) fail("madhab", "is not one of its raw values");
  return *m;
}

Json toJson(const Coordinates& c) { return Json{{"latitude", c.latitude}, {"longitude", c.longitude}}; }

Json toJson(const PrayerAdjustments& a) {
  return Json{{"fajr", a.fajr},       {"sunrise", a.sunrise}, {"dhuhr", a.dhuhr},
              {"asr", a.asr},         {"maghrib", a.maghrib}, {"isha", a.isha}};
}

// An absent optional gets no key, and decoding turns a missing key back into absent. The user's
// and the method's adjustments stay under separate keys, so neither is folded into the other.
Json toJson(const CalculationParameters& p) {
  Json j = Json::object();
  j["method"] = toJson(p.method);
  j["fajrAngle"] = p.fajrAngle;
  if (p.maghribAngle) j["maghribAngle"] = *p.maghribAngle;
  j["ishaAngle"] = p.ishaAngle;
  j["ishaInterval"] = p.ishaInterval;
  j["madhab"] = toJson(p.madhab);
  if (p.highLatitudeRule) j["highLatitudeRule"] = toJson(*p.highLatitudeRule);
  j["polarCircleResolution"] = toJson(p.polarCircleResolution);
  j["hourAngleCorrection"] = toJson(p.hourAngleCorrection);
  j["adjustments"] = toJson(p.adjustments);
  j["rounding"] = toJson(p.rounding);
  j["shafaq"] = toJson(p.shafaq);
  if (p.malaysiaZone) j["malaysiaZone"] = *p.malaysiaZone;
  j["methodAdjustments"] = toJson(p.methodAdjustments);
  return j;
}

template <>
Coordinates fromJson<Coordinates>(const Json& v) {
  const Json& o = objectOf(v, "coordinates");
  return {numberOf(required(o, "latitude"), "latitude"), numberOf(required(o, "longitude"), "longitude")};
}

template <>
PrayerAdjustments fromJson<PrayerAdjustments>(const Json& v) {
  return adjustmentsOf(v, "adjustments");
}

// Takes the values as stored and never consults the preset: an object holding only a valid
// "method" fails with "fajrAngle: is missing" instead of being completed by params. Keys are read
// in the order below, so the first fault in that order is reported, and the throw discards the
// partly filled record.
template <>
CalculationParameters fromJson<CalculationParameters>(const Json& v) {
  const Json& o = objectOf(v, "parameters");
  CalculationParameters p;
  p.method = fromJson<CalculationMethod>(required(o, "method"));
  p.fajrAngle = numberOf(required(o, "fajrAngle"), "fajrAngle");
  if (const Json* m = optional(o, "maghribAngle")) p.maghribAngle = numberOf(*m, "maghribAngle");
  p.ishaAngle = numberOf(required(o, "ishaAngle"), "ishaAngle");
  p.ishaInterval = static_cast<int>(integerOf(required(o, "ishaInterval"), "ishaInterval", INT32_MIN, INT32_MAX));
  p.madhab = fromJson<Madhab>(required(o, "madhab"));
  if (const Json* h = optional(o, "highLatitudeRule")) p.highLatitudeRule = fromJson<HighLatitudeRule>(*h);
  if (const Json* r = optional(o, "polarCircleResolution")) {
    p.polarCircleResolution = fromJson<PolarCircleResolution>(*r);
  }
  if (const Json* c = optional(o, "hourAngleCorrection")) p.hourAngleCorrection = fromJson<HourAngleCorrection>(*c);
  p.adjustments = adjustmentsOf(required(o, "adjustments"), "adjustments");
  p.rounding = fromJson<Rounding>(required(o, "rounding"));
  p.shafaq = fromJson<Shafaq>(required(o, "shafaq"));
  // An empty text is kept as a present zone; only a missing or null key leaves it absent.
  if (const Json* z = optional(o, "malaysiaZone")) p.malaysiaZone = stringOf(*z, "malaysiaZone");
  p.methodAdjustments = adjustmentsOf(required(o, "methodAdjustments"), "methodAdjustments");
  return p;
}

}  // namespace mirvex::ext
