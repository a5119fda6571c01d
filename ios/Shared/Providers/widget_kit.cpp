/*
 * Converts widget families, complication kinds, rendering modes, reload policies and prayer
 * entries to text or JSON and back. Families and kinds go through paired constant tables; single
 * dates, listed times and the policy date all pass through one pair of functions that count
 * seconds from the 2001 reference instant. The readers are lenient about absent optional keys,
 * which take defaults. Unknown enum names come back as nullopt from the lookups, while the JSON
 * readers throw core::FormatError for an unknown kind or prayer. There is no mutable state here,
 * so no call depends on an earlier one.
 */
#include "ios/Shared/Providers/widget_kit.h"

#include <array>
#include <cmath>

#include "core/errors.h"
#include "core/json.h"

namespace ios {

namespace {

// Listed in the enum's declaration order, and the name table below in the same order: `rawValue`
// uses the enumerator's number as an index, and the reverse lookup returns the family at the index
// of the matching name. A new family must go to the same position in the enum and both arrays, or
// names and families shift against each other.
constexpr std::array kFamilies = {WidgetFamily::systemSmall,       WidgetFamily::systemMedium,
                                  WidgetFamily::systemLarge,       WidgetFamily::accessoryCircular,
                                  WidgetFamily::accessoryRectangular, WidgetFamily::accessoryInline};
constexpr std::array<std::string_view, 6> kFamilyNames = {"systemSmall",       "systemMedium",
                                                          "systemLarge",       "accessoryCircular",
                                                          "accessoryRectangular", "accessoryInline"};

// The same pairing by position as for the families: enum, this array and the names must agree in
// order.
constexpr std::array kKinds = {ComplicationKind::wave,
                               ComplicationKind::nextPrayer,
                               ComplicationKind::currentPrayerCountdown,
                               ComplicationKind::currentPrayerProgress,
                               ComplicationKind::todaysPrayers,
                               ComplicationKind::prayerTrackerGrid};
// The spellings follow no single pattern (one has underscores, one a prefix of its own), so a name
// cannot be derived from its enumerator. Both the lookup and the std::hash specialisation in the
// header work from these texts.
constexpr std::array<std::string_view, 6> kKindNames = {
    "ZandrelWaveWatchWidget",      "NextPrayerTimeWidget", "CurrentPrayerCountdownWidget",
    "CurrentPrayerProgressWidget", "TodaysPrayersWidget",  "Prayer_Tracker_Grid_Widget"};

// 2001-01-01T00:00:00Z in microseconds since 1970.
constexpr int64_t kReferenceMicros = 978307200LL * 1000000;

}  // namespace

std::span<const WidgetFamily> allWidgetFamilies() { return kFamilies; }
// The view points at a string literal, so it may be kept for as long as the program runs.
std::string_view rawValue(WidgetFamily family) { return kFamilyNames[size_t(family)]; }
// Exact, case-sensitive comparison: "systemsmall" yields nullopt, not systemSmall.
std::optional<WidgetFamily> widgetFamilyFromRawValue(std::string_view raw) {
  for (size_t i = 0; i < kFamilyNames.size(); ++i) {
    if (kFamilyNames[i] == raw) return kFamilies[i];
  }
  return std::nullopt;
}
bool isAccessory(WidgetFamily family) {
  return family == WidgetFamily::accessoryCircular || family == WidgetFamily::accessoryRectangular ||
         family == WidgetFamily::accessoryInline;
}

// Deliberately without a default label, so that a compiler's switch warnings can point at a family
// added to the enum but not given a size. The return after the switch is reached only by a value
// outside the enumerators.
DisplaySize defaultDisplaySize(WidgetFamily family) {
  switch (family) {
    case WidgetFamily::systemSmall:
      return {170, 170};
    case WidgetFamily::systemMedium:
      return {364, 170};
    case WidgetFamily::systemLarge:
      return {364, 382};
    case WidgetFamily::accessoryCircular:
      return {76, 76};
    case WidgetFamily::accessoryRectangular:
      return {172, 76};
    case WidgetFamily::accessoryInline:
      return {234, 26};
  }
  return {};
}

core::Json TimelineReloadPolicy::toJson() const {
  core::Json j = core::Json::object();
  j["kind"] = kind == Kind::atEnd ? "atEnd" : kind == Kind::never ? "never" : "after";
  // A date is written for `after` alone; one set by hand on the other two kinds is dropped, and
  // reading back gives their default date.
  if (kind == Kind::after) j["date"] = dateJson(date);
  return j;
}

TimelineReloadPolicy TimelineReloadPolicy::fromJson(const core::Json& json) {
  // The type is tested before the key and the key before its value, so each later test can rely on
  // the earlier one.
  if (!json.is_object() || !json.contains("kind") || !json["kind"].is_string()) {
    throw core::FormatError("reload policy: no kind");
  }
  const auto kind = json["kind"].get<std::string>();
  if (kind == "atEnd") return atEnd();
  if (kind == "never") return never();
  // An "after" without a date does not match here and ends in the throw below, with the message
  // about an unknown kind.
  if (kind == "after" && json.contains("date")) return after(dateFromJson(json["date"]));
  throw core::FormatError("reload policy: unknown kind " + kind);
}

// The subtraction is done on whole microseconds and only the difference becomes a double, so
// nothing is rounded before the division. 1.5 s past the reference instant is 1,500,000
// microseconds and gives 1.5; instants before 2001 give negative values.
double referenceSeconds(const core::DateTime& t) {
  return double(t.microsecondsSinceEpoch() - kReferenceMicros) / 1e6;
}
core::DateTime fromReferenceSeconds(double seconds) {
  // Rounds to the nearest microsecond instead of truncating: a product that lands just below a
  // whole number through binary fractions would otherwise come back one microsecond early, and an
  // entry would no longer equal itself after a round trip.
  return core::DateTime::fromMicrosecondsSinceEpoch(kReferenceMicros + std::llround(seconds * 1e6));
}
core::Json dateJson(const core::DateTime& t) { return referenceSeconds(t); }
core::DateTime dateFromJson(const core::Json& json) {
  if (!json.is_number() || !std::isfinite(json.get<double>())) throw core::FormatError("date: not a number");
  return fromReferenceSeconds(json.get<double>());
}

namespace {

// A missing time is written as null and not skipped, because the position in the list tells which
// time it is: {t0, none, t2} must stay three items long.
core::Json timesJson(const std::vector<std::optional<core::DateTime>>& times) {
  core::Json a = core::Json::array();
  for (const auto& t : times) a.push_back(t ? dateJson(*t) : core::Json());
  return a;
}
// An absent key gives an empty list, whereas a null item gives an empty optional at its place. An
// item that is neither null nor a number throws from `dateFromJson`.
std::vector<std::optional<core::DateTime>> timesFromJson(const core::Json& j, const char* key) {
  std::vector<std::optional<core::DateTime>> out;
  if (!j.contains(key)) return out;
  if (!j[key].is_array()) throw core::FormatError(std::string("entry: ") + key + " is no list");
  for (const auto& t : j[key]) {
    if (t.is_null()) {
      out.emplace_back();
    } else {
      out.emplace_back(dateFromJson(t));
    }
  }
  return out;
}
// The fallback serves only an absent key. A key that is present with a wrong type or an unknown
// name throws, so a misspelt prayer is not silently replaced by the default.
Prayer prayerFromJson(const core::Json& j, const char* key, Prayer fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_string()) throw core::FormatError(std::string("entry: ") + key + " is no text");
  auto p = fromRawValue<Prayer>(j[key].get<std::string>());
  if (!p) throw core::FormatError(std::string("entry: unknown prayer in ") + key);
  return *p;
}

}  // namespace

core::Json toJson(const PrayerTimeEntry& e) {
  core::Json j = core::Json::object();
  j["date"] = dateJson(e.date);
  j["hasData"] = e.hasData;
  j["prayerTimes"] = timesJson(e.prayerTimes);
  j["yesterPrayerTimes"] = timesJson(e.yesterPrayerTimes);
  j["tmroPrayerTimes"] = timesJson(e.tmroPrayerTimes);
  j["currentPrayer"] = std::string(rawValue(e.currentPrayer));
  j["nextPrayer"] = std::string(rawValue(e.nextPrayer));
  // Unlike the list items, an absent single time gets no key at all; the reader tests for the key
  // and would reject a null.
  if (e.currentPrayerTime) j["currentPrayerTime"] = dateJson(*e.currentPrayerTime);
  if (e.nextPrayerTime) j["nextPrayerTime"] = dateJson(*e.nextPrayerTime);
  j["displaySize"] = {{"width", e.displaySize.width}, {"height", e.displaySize.height}};
  j["militaryTime"] = e.militaryTime;
  j["highLatitudeRule"] = e.highLatitudeRule;
  j["hasLocationPermissions"] = e.hasLocationPermissions;
  if (e.cityName) j["cityName"] = *e.cityName;
  j["prayerPageTheme"] = e.prayerPageTheme;
  // Created as an object up front, so that an entry without toggles still writes {} and not null.
  // The breakpoint list below starts as an array for the same reason.
  core::Json toggles = core::Json::object();
  for (const auto& [k, v] : e.featureToggles) toggles[k] = v;
  j["featureToggles"] = toggles;
  core::Json wave = core::Json::array();
  for (const auto& b : e.waveBreakpoints) wave.push_back({{"id", b.id}, {"location", b.location}, {"isFilled", b.isFilled}});
  j["waveBreakpoints"] = wave;
  j["isNight"] = e.isNight;
  j["hijriDateInfo"] = e.hijriDateInfo.toJson();
  j["isPreview"] = e.isPreview;
  j["isOnLockScreen"] = e.isOnLockScreen;
  return j;
}

// Only "date" is required. A wrong outer shape is refused before the try block; everything inside
// it leaves as core::FormatError whatever the JSON access threw.
PrayerTimeEntry prayerTimeEntryFromJson(const core::Json& j) {
  if (!j.is_object() || !j.contains("date")) throw core::FormatError("entry: not an object with a date");
  try {
    PrayerTimeEntry e;
    e.date = dateFromJson(j["date"]);
    // An absent flag counts as true here and for isOnLockScreen, while the other flags default to
    // false.
    e.hasData = j.value("hasData", true);
    e.prayerTimes = timesFromJson(j, "prayerTimes");
    e.yesterPrayerTimes = timesFromJson(j, "yesterPrayerTimes");
    e.tmroPrayerTimes = timesFromJson(j, "tmroPrayerTimes");
    // Passes the fresh entry's own value as fallback, so the defaults stay defined in the struct
    // alone.
    e.currentPrayer = prayerFromJson(j, "currentPrayer", e.currentPrayer);
    e.nextPrayer = prayerFromJson(j, "nextPrayer", e.nextPrayer);
    if (j.contains("currentPrayerTime")) e.currentPrayerTime = dateFromJson(j["currentPrayerTime"]);
    if (j.contains("nextPrayerTime")) e.nextPrayerTime = dateFromJson(j["nextPrayerTime"]);
    if (j.contains("displaySize")) {
      e.displaySize = {j["displaySize"].value("width", 0.0), j["displaySize"].value("height", 0.0)};
    }
    e.militaryTime = j.value("militaryTime", false);
    e.highLatitudeRule = j.value("highLatitudeRule", int64_t(0));
    e.hasLocationPermissions = j.value("hasLocationPermissions", false);
    // A city name that is not text, such as null, is ignored and leaves the name absent, where the
    // toggles below throw on a value that is not a boolean.
    if (j.contains("cityName") && j["cityName"].is_string()) e.cityName = j["cityName"].get<std::string>();
    e.prayerPageTheme = j.value("prayerPageTheme", int64_t(0));
    if (j.contains("featureToggles")) {
      for (const auto& [k, v] : j["featureToggles"].items()) e.featureToggles[k] = v.get<bool>();
    }
    if (j.contains("waveBreakpoints")) {
      for (const auto& b : j["waveBreakpoints"]) {
        // Breakpoints keep their order, and each missing field takes its own default: {"id": "a"}
        // becomes location 0 and not filled.
        e.waveBreakpoints.push_back({b.value("id", std::string()), b.value("location", 0.0), b.value("isFilled", false)});
      }
    }
    e.isNight = j.value("isNight", false);
    if (j.contains("hijriDateInfo")) e.hijriDateInfo = HijriDateInfo::fromJson(j["hijriDateInfo"]);
    e.isPreview = j.value("isPreview", false);
    e.isOnLockScreen = j.value("isOnLockScreen", true);
    return e;
  } catch (const core::FormatError&) {
    // Passed on unchanged; the handler below would put a second "entry: " before messages that
    // already carry one.
    throw;
  } catch (const std::exception& error) {
    // Wrong value types met by the JSON accessors arrive here and are turned into the one
    // exception type callers have to expect.
    throw core::FormatError(std::string("entry: ") + error.what());
  }
}

std::span<const ComplicationKind> allComplicationKinds() { return kKinds; }
std::string_view rawValue(ComplicationKind kind) { return kKindNames[size_t(kind)]; }
std::optional<ComplicationKind> complicationKindFromRawValue(std::string_view raw) {
  for (size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == raw) return kKinds[i];
  }
  return std::nullopt;
}

namespace view {

std::string_view rawValue(WidgetRenderingMode mode) {
  switch (mode) {
    case WidgetRenderingMode::fullColor: return "fullColor";
    case WidgetRenderingMode::accented: return "accented";
    case WidgetRenderingMode::vibrant: return "vibrant";
  }
  // Reached only by a value outside the enumerators; full colour is then the answer.
  return "fullColor";
}

std::optional<WidgetRenderingMode> renderingModeFromRawValue(std::string_view raw) {
  // Compares against `rawValue` itself, so each spelling exists once and both directions agree. A
  // new mode must be added to this list too, or its name will not be recognised.
  for (auto m : {WidgetRenderingMode::fullColor, WidgetRenderingMode::accented, WidgetRenderingMode::vibrant}) {
    if (rawValue(m) == raw) return m;
  }
  return std::nullopt;
}

}  // namespace view

}  // namespace ios
