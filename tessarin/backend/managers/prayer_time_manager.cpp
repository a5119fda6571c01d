/*
 * Holds the user's prayer-time settings and turns them into the times of a day, either from an
 * official timetable or by calculation. A request passes through the source gate, a small cache of
 * recent days and then the official row or the calculation, with fallbacks between them. Setters
 * change the fields, queue the preference writes without waiting for them, and in many cases
 * notify listeners and start a widget export. Changes of feature flags, of the official store or
 * of the country are compared as an old and a new gate, so that an export follows when the
 * timetable data in use has changed. The parameters, the angle and adjustment modes and the method
 * number depend on one another, so the order in which they are assigned matters throughout.
 */
#include "tessarin/backend/managers/prayer_time_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "core/civil.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "mirvex/src/rules/calculated_day.h"
#include "mirvex/src/rules/latitude_clamp.h"
#include "mirvex/src/rules/method_numbers.h"
#include "mirvex/src/rules/solar_day.h"
#include "mirvex/src/rules/whole_night.h"
#include "platform/crash_reporter.h"
#include "platform/shared_preferences.h"
#include "platform/time_zone_lookup.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/madhab_source.h"
#include "tessarin/backend/official_times/widget_block.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/backend/prayer/diyanet_summer_rule.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"
#include "tessarin/models/ios_widget_data.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/prayer_status_key_parser.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using mirvex::CalculationParameters;
using mirvex::Coordinates;
using mirvex::DateComponents;
using mirvex::HighLatitudeRule;
using mirvex::PrayerAdjustments;

// Holds the fingerprint of custom adjustments made while the angles followed the preset. The
// constructor compares it with the record to decide which adjustment mode applies.
constexpr const char* kCustomAdjustmentsKey = "customAdjustmentsOnCorrectedPreset";
constexpr const char* kMilitaryOverrideKey = "militaryTimeDebugOverride";
constexpr const char* kFailureTag = "prayer_times_calculation_failure";
constexpr const char* kFailureContext = "prayer_times_calculation";
// Bounds the set of reported day and locality pairs, so a timetable with many unusable rows cannot
// make it grow without limit.
constexpr size_t kMaxReportedRowFailures = 256;

// The manager went away before its queued export ran: the export ends without a write.
struct ExportAbandoned : std::exception {
  const char* what() const noexcept override { return "the prayer-time manager was disposed before its widget export"; }
};

// Keys here must be lower case, because methodForCountryCode lowers its input before comparing.
// The table of names below is compared exactly as written.
const std::pair<const char*, int64_t> kCountryCodes[] = {
    {"us", 6},  {"ca", 6},  {"qa", 8},  {"sa", 3},  {"eg", 1},  {"pk", 2},  {"in", 2},  {"ae", 4},
    {"kw", 7},  {"sg", 9},  {"tr", 10}, {"fr", 11}, {"au", 13}, {"id", 14}, {"nl", 15}, {"be", 16},
    {"jo", 18}, {"ma", 19}, {"za", 20}, {"tn", 21}, {"my", 22}, {"lb", 1},
};
const std::pair<const char*, int64_t> kCountryNames[] = {
    {"United States", 6}, {"Canada", 6},   {"Qatar", 8},        {"Saudi Arabia", 3}, {"Egypt", 1},
    {"Pakistan", 2},      {"India", 2},    {"United Arab Emirates", 4},             {"Kuwait", 7},
    {"Singapore", 9},     {"Turkey", 10},  {"France", 11},      {"Australia", 13},   {"Indonesia", 14},
    {"Netherlands", 15},  {"Belgium", 16}, {"Jordan", 18},      {"Morocco", 19},     {"South Africa", 20},
    {"Tunisia", 21},      {"Malaysia", 22}, {"Lebanon", 1},
};

// Three states: empty means the user's own setting applies, while true or false replaces it. The
// value is shared by the whole process, not kept per manager.
std::optional<bool>& militaryOverride() {
  static std::optional<bool> v;
  return v;
}
// Process-wide, so the fallback to a clamped latitude is reported once per run however many days
// or managers meet it.
bool& polarFallbackReported() {
  static bool v = false;
  return v;
}

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// Strips white space from both ends. Text made of white space alone becomes the empty string,
// which callers treat as no value.
std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}
std::string lowered(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool intervalMethod(int64_t n) { return mirvex::method_number::hasIshaInterval(n); }

// The order is Fajr, Sunrise, Dhuhr, Asr, Maghrib, Isha, so adjustments of 2 for Fajr and 5 for
// Dhuhr give "2,0,5,0,0,0". The text is stored and later compared as a whole, so a change of
// format would make saved fingerprints stop matching.
std::string fingerprint(const PrayerAdjustments& a) {
  return std::to_string(a.fajr) + "," + std::to_string(a.sunrise) + "," + std::to_string(a.dhuhr) + "," +
         std::to_string(a.asr) + "," + std::to_string(a.maghrib) + "," + std::to_string(a.isha);
}

std::string dateText(const DateComponents& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// Runs parallel to kSelectors below: entry i of one must name the same prayer as entry i of the
// other, or adjustments are saved under the wrong key.
const char* const kAdjustmentKeys[] = {"fajrAdjustment",  "sunriseAdjustment", "dhuhrAdjustment",
                                       "asrAdjustment",   "maghribAdjustment", "ishaAdjustment"};
constexpr PrayerTimeManager::AdjustmentSelector kSelectors[] = {
    &PrayerAdjustments::fajr, &PrayerAdjustments::sunrise, &PrayerAdjustments::dhuhr,
    &PrayerAdjustments::asr,  &PrayerAdjustments::maghrib, &PrayerAdjustments::isha};

// Member pointers can be compared but not used as a switch value, hence the search. A selector
// outside the six is a programming error and throws.
const char* keyOf(PrayerTimeManager::AdjustmentSelector s) {
  for (size_t i = 0; i < 6; ++i) {
    if (kSelectors[i] == s) return kAdjustmentKeys[i];
  }
  throw core::ArgumentError("Unknown adjustment selector");
}

// An index outside 0 and 1 means the twilight angle, so an unexpected stored number still gives a
// usable rule.
HighLatitudeRule ruleOfIndex(int64_t i) {
  switch (i) {
    case 0: return HighLatitudeRule::middle_of_the_night;
    case 1: return HighLatitudeRule::seventh_of_the_night;
    default: return HighLatitudeRule::twilight_angle;
  }
}

// Rethrows the captured error to sort it by type into a tag for the failure report. A type that is
// not listed gets the general calculation tag.
std::string_view reasonOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const core::ArgumentError&) {
    return "mirvex_argument_error";
  } catch (const core::FormatError&) {
    return "mirvex_format_exception";
  } catch (...) {
    return "mirvex_calculation_error";
  }
}

// Null means that the gate does not grant official times. The pointer refers into the gate, so the
// gate must be kept alive while it is used.
const OfficialGranted* granted(const SourceGate& g) { return std::get_if<OfficialGranted>(&g); }

}  // namespace

// Indexed by the enum's numeric value, so the names must stay in the enum's order and a new
// enumerator needs its name here.
std::string_view name(PrayerTime p) {
  static constexpr std::string_view names[] = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha", "asrMithl2",
                                               "duha", "middleOfTheNight", "lastThirdOfTheNight", "whiteDays",
                                               "istijabah"};
  return names[size_t(p)];
}

std::optional<int64_t> PrayerTimeManager::methodForCountryCode(std::string_view code) {
  // Trimming and lowering make " FR " match "fr", which gives 11. An unlisted code returns
  // nothing, so that the caller can try the country name next.
  std::string c = lowered(trimmed(code));
  for (const auto& [k, n] : kCountryCodes) {
    if (c == k) return n;
  }
  return std::nullopt;
}

std::optional<int64_t> PrayerTimeManager::methodForCountryName(std::string_view name) {
  for (const auto& [k, n] : kCountryNames) {
    if (name == k) return n;
  }
  return std::nullopt;
}

// --- construction ---

PrayerTimeManager::PrayerTimeManager(PrayerTimeManagerSettings s, PrayerTimeManagerDependencies dependencies)
    : deps_(std::move(dependencies)) {
  // What the caller did not give: the process's own.
  if (!deps_.now) deps_.now = [] { return DateTime::now(); };
  if (!deps_.isFeatureEnabled) deps_.isFeatureEnabled = [](FeatureFlag f) { return FeatureFlagManager::isEnabled(f); };
  if (!deps_.encodedFeatureFlags) deps_.encodedFeatureFlags = [] { return FeatureFlagManager::encodedMap(); };
  if (!deps_.officialTimesPolicyJson) {
    // The flag's JSON is resolved against the copy kept in preferences. When the resolution yields
    // something to store, it is written back without delaying the answer.
    deps_.officialTimesPolicyJson = [] {
      auto& p = prefs();
      auto resolved = OfficialTimesPolicyCache::resolve(FeatureFlagManager::officialTimesPolicyJson(),
                                                        p.getString(std::string(OfficialTimesPolicyCache::kPrefsKey)));
      if (resolved.store) runtime::unawaited(p.setString(std::string(OfficialTimesPolicyCache::kPrefsKey), *resolved.store));
      return resolved.json;
    };
  }
  if (!deps_.featureFlagRevision) deps_.featureFlagRevision = &FeatureFlagManager::effectiveConfigurationRevision();
  if (!deps_.storeTrusted) deps_.storeTrusted = [] { return true; };
  if (!deps_.trackerWidgetValues) deps_.trackerWidgetValues = [] { return runtime::Future<std::string>::value("{}"); };
  if (!deps_.prayerStreak) deps_.prayerStreak = [] { return std::optional<int64_t>(); };
  if (!deps_.appLanguageCode) deps_.appLanguageCode = [] { return std::optional<std::string>(); };
  if (!deps_.syncSharedLocation) deps_.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  if (!deps_.requestWidgetReload) deps_.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  if (!deps_.countryTopicSync) {
    deps_.countryTopicSync = [](std::optional<std::string>) { return runtime::Future<void>::done(); };
  }

  // The place (both coordinates or none), whether the angles follow the preset, and how the
  // record's adjustments stand: automatic, or the user's own, counted as made on the corrected
  // preset only while the angles follow it and the fingerprint stored with them still matches.
  if (s.latitude && s.longitude) {
    coordinates_ = Coordinates{*s.latitude, *s.longitude};
    cityName_ = s.cityName;
    countryName_ = s.countryName;
  }
  // The angle and adjustment modes are settled before the preset is built below, because
  // presetParameters reads both of them.
  autoAngleSet_ = s.autoAngleSet;
  PrayerAdjustments recordAdjustments{int(s.fajrAdjustment), int(s.sunriseAdjustment), int(s.dhuhrAdjustment),
                                      int(s.asrAdjustment),  int(s.maghribAdjustment), int(s.ishaAdjustment)};
  if (s.autoAdjustmentSet) {
    offsets_ = Offsets::automatic;
  } else if (prefs().getString(kCustomAdjustmentsKey) == fingerprint(recordAdjustments) && autoAngleSet_) {
    offsets_ = Offsets::customOnCorrectedPreset;
  } else {
    offsets_ = Offsets::customOffCorrectedPreset;
  }
  // The method's preset with the madhab, and the record's switches.
  madhab_ = s.madhab;
  earlierAsr_ = madhab_ == mirvex::Madhab::shafi;
  // Read before the method is checked, since countryParamInt needs the code as well as the country
  // name when the stored method is unknown.
  countryCode_ = prefs().getString("countryCode");
  int64_t method = s.paramInt;
  if (!knowsMethod(method)) {
    // A stored number that names no method (an old or damaged value) gives the place's own
    // method, so the day is still computed and its alerts scheduled; the store keeps the number.
    method = countryParamInt();
    ZandrelLogger::warning("Stored method \"paramInt\" " + std::to_string(s.paramInt) +
                           " is not a method; using the place's default method " + std::to_string(method));
  }
  params_ = presetParameters(method);
  paramInt_ = method;
  params_.madhab = madhab_;
  militaryTime_ = s.militaryTime;
  autoMethodChange_ = s.autoMethodChange;
  autoLatitudeSet_ = s.autoLatitudeSet;
  vibrateEnabled_ = s.vibrateEnabled;
  inAppAutomaticLocationPermission_ = s.inAppAutomaticLocationPermission;
  gpsLocationEnabled_ = s.gpsLocationEnabled;
  autoPilot_ = s.autoPilot;
  locationPermissionAlwaysOn_ = true;
  // The angles: the preset's when they follow it, else the record's, written into the parameters;
  // the interval methods have no Isha angle.
  if (autoAngleSet_) {
    // The copies in fajrAngle_ and ishaAngle_ outlive a change of params_, which is replaced as a
    // whole whenever another method is taken.
    fajrAngle_ = params_.fajrAngle;
    ishaAngle_ = intervalMethod(paramInt_) ? std::nullopt : params_.ishaAngle;
  } else {
    fajrAngle_ = s.fajrAngle;
    params_.fajrAngle = fajrAngle_;
    if (intervalMethod(paramInt_)) {
      ishaAngle_ = std::nullopt;
    } else {
      ishaAngle_ = s.ishaAngle;
      params_.ishaAngle = ishaAngle_;
    }
  }
  // The high-latitude rule over those parameters; the record's adjustments unless automatic, where
  // the preset's stand; the page theme and the second Asr.
  highLatitudeRule_ = s.highLatitudeRule;
  // Must follow the angles: whether the twilight rule can be used depends on the Isha angle or
  // interval now in params_.
  applyHighLatitudeRule();
  if (offsets_ != Offsets::automatic) params_.methodAdjustments = recordAdjustments;
  // A stored theme outside the range is pulled in rather than refused, so 7 becomes 2. The setter
  // is stricter and throws.
  prayerPageTheme_ = PrayerPageTheme(std::clamp<int64_t>(s.prayerPageTheme, 0, 2));
  showBothAsrMithl_ = prefs().getBool("showBothAsrMithl").value_or(false);

  // Official times: the given store, the stored source choice, the enrollment, and listeners to the
  // flags' revision and to the store.
  if (s.officialTimes) {
    // reader_ owns the store and officialTimes_ is the plain pointer used for reading. owner_
    // stays null when the given store is not a StoreOwner, and reconcileOfficialTimes then does
    // nothing.
    reader_ = std::move(s.officialTimes);
    officialTimes_ = reader_.get();
    owner_ = dynamic_cast<StoreOwner*>(reader_.get());
  }
  StoredSource stored{prefs().getString(std::string(PrayerTimeSourceCodec::kSourceKey)),
                      prefs().getString(std::string(PrayerTimeSourceCodec::kZoneKey)),
                      prefs().getString(std::string(PrayerTimeSourceCodec::kLocalityKey))};
  chosenSource_ = PrayerTimeSourceCodec::read(stored, *officialTimes_->registry());
  OfficialTimesEnrollment::Dependencies e = deps_.enrollment;
  // These callbacks look the store and the policy up when called, so the enrollment also sees a
  // store adopted after construction.
  e.registry = [this] { return officialTimes_->registry(); };
  e.loadedPolicy = [this] { return loadedPolicy(); };
  e.effectivePolicy = [this] { return policy(); };
  e.installKind = s.installKind;
  if (!e.now) e.now = deps_.now;
  if (!e.storeTrusted) e.storeTrusted = deps_.storeTrusted;
  enrollment_ = std::make_unique<OfficialTimesEnrollment>(std::move(e));
  featureFlagRevision_ = deps_.featureFlagRevision;
  // Remembers the policy the current gate was made under. When flags change later, this is what
  // lets the previous gate be rebuilt for comparison.
  appliedPolicy_ = policy();
  // Both listeners are in place before the first reconcile below, so a change that it publishes at
  // once is heard.
  revisionListener_ = featureFlagRevision_->addListener([this] { onSourceInputsChanged(); });
  listenToOfficialTimes();

  // The uncorrected preset stored (not when the start gave up waiting for the store), the official
  // times reconciled, and an enrollment left waiting begun again.
  if (deps_.storeTrusted()) storeUncorrectedPreset();
  reconcileOfficialTimes();
  if (OfficialTimesEnrollment::awaitingSince(prefs())) {
    applyEnrollmentWhenDone(enrollment_->begin(autoMethodChange_, countryCode_));
  }
}

PrayerTimeManager::~PrayerTimeManager() {
  // dispose may have been called already by the owner, and the check keeps the teardown from
  // running twice.
  if (!isDisposed()) dispose();
}

void PrayerTimeManager::dispose() {
  if (isDisposed()) return;
  // The listeners capture this, so they are removed before the notifier itself is disposed. An id
  // of 0 means that nothing is registered, and resetting the ids keeps the state consistent with
  // that.
  if (featureFlagRevision_ && revisionListener_) featureFlagRevision_->removeListener(revisionListener_);
  revisionListener_ = 0;
  if (officialTimesListener_) officialTimes_->changes().removeListener(officialTimesListener_);
  officialTimesListener_ = 0;
  if (holder_ && holderListener_) holder_->unsubscribe(holderListener_);
  holder_ = nullptr;
  sourceChanges_.close();
  runtime::ChangeNotifier::dispose();
}

void PrayerTimeManager::listenToOfficialTimes() {
  // A non-zero id means a listener is already registered, so a repeated call adds no second one
  // and a store change is handled once.
  if (officialTimesListener_) return;
  officialTimesListener_ = officialTimes_->changes().addListener([this] { onOfficialTimesChanged(); });
}

// --- preference writes ---

void PrayerTimeManager::write(const std::string& key, bool v) { runtime::unawaited(prefs().setBool(key, v), key); }
// Writes are started and not awaited. The callers change their fields first, so readers of the
// manager see the new value whether or not the store has finished.
void PrayerTimeManager::write(const std::string& key, int64_t v) { runtime::unawaited(prefs().setInt(key, v), key); }
void PrayerTimeManager::write(const std::string& key, double v) { runtime::unawaited(prefs().setDouble(key, v), key); }
void PrayerTimeManager::write(const std::string& key, const std::string& v) {
  runtime::unawaited(prefs().setString(key, v), key);
}
void PrayerTimeManager::remove(const std::string& key) { runtime::unawaited(prefs().remove(key), key); }

void PrayerTimeManager::startWidgetExport() { runtime::unawaited(refreshWidget(), "widget export"); }

// --- presets and rules ---

CalculationParameters PrayerTimeManager::presetParameters(int64_t n) const {
  // The preset depends on the angle mode and the adjustment mode as well as on the number, so the
  // same method can give different parameters after either mode changes.
  return tessarin::presetParameters(int(n), autoAngleSet_, offsets_);
}

PrayerAdjustments PrayerTimeManager::presetOffsets() const { return presetParameters(paramInt_).methodAdjustments; }

// The baseline that widgetRecord takes away from the adjustments in force before sending them.
// Methods without a baseline of their own here give zeros, so their adjustments are sent in full.
PrayerAdjustments PrayerTimeManager::widgetDefaultAdjustments() const {
  if (paramInt_ == mirvex::method_number::dubai) return mirvex::getParameters(mirvex::CalculationMethod::dubai).methodAdjustments;
  if (paramInt_ == mirvex::method_number::malaysia || paramInt_ == mirvex::method_number::oman || !knowsMethod(paramInt_)) return {};
  return getCalculationParameters(int(paramInt_)).methodAdjustments;
}

// An interval method qualifies without an Isha angle, because calculationParametersForPrayerTimes
// lends it the Fajr angle for the calculation.
bool PrayerTimeManager::canUseTwilightAngle() const { return params_.ishaAngle || params_.ishaInterval >= 1; }

bool PrayerTimeManager::methodOwnsHighLatitudeRule() const {
  return mirvex::DiyanetSummerRule::appliesTo(paramInt_, coordinates_.latitude);
}

int64_t PrayerTimeManager::highLatitudeRule() const { return int64_t(params_.highLatitudeRule); }

// Combines the automatic switch, the stored choice and what the method allows. With the automatic
// switch on and neither an Isha angle nor an interval, the twilight rule gives way to the middle
// of the night. highLatitudeRule_ keeps the user's choice unchanged, so it returns when it can be
// used again.
void PrayerTimeManager::applyHighLatitudeRule() {
  HighLatitudeRule rule = autoLatitudeSet_ ? HighLatitudeRule::twilight_angle : ruleOfIndex(highLatitudeRule_);
  if (rule == HighLatitudeRule::twilight_angle && !canUseTwilightAngle()) rule = HighLatitudeRule::middle_of_the_night;
  params_.highLatitudeRule = rule;
}

// Writes the uncorrected values of the current method, not the ones in params_, and just for the
// parts that follow the preset. Custom angles or adjustments in the store are left alone.
// paramInt_, autoAngleSet_ and offsets_ must be up to date before the call.
void PrayerTimeManager::storeUncorrectedPreset() {
  CalculationParameters u = uncorrectedPreset(int(paramInt_));
  if (autoAngleSet_) {
    write("fajrAngle", u.fajrAngle);
    if (!intervalMethod(paramInt_) && u.ishaAngle) write("ishaAngle", *u.ishaAngle);
  }
  if (offsets_ == Offsets::automatic) {
    for (size_t i = 0; i < 6; ++i) write(kAdjustmentKeys[i], int64_t(u.methodAdjustments.*kSelectors[i]));
  }
}

void PrayerTimeManager::recordCustomAdjustments() {
  // Removing the fingerprint matters as much as writing it. A leftover one could match by chance
  // and make the next start take the adjustments as made on the corrected preset.
  if (offsets_ == Offsets::customOnCorrectedPreset) {
    write(kCustomAdjustmentsKey, fingerprint(params_.methodAdjustments));
  } else {
    remove(kCustomAdjustmentsKey);
  }
}

void PrayerTimeManager::setAdjustmentMode(bool automatic) {
  // Leaving automatic mode picks one of two custom modes according to whether the angles follow
  // the preset at this moment. The six values now in force are then saved, so the user's record
  // begins from them.
  offsets_ = automatic ? Offsets::automatic
                       : (autoAngleSet_ ? Offsets::customOnCorrectedPreset : Offsets::customOffCorrectedPreset);
  if (!automatic) {
    for (size_t i = 0; i < 6; ++i) write(kAdjustmentKeys[i], int64_t(params_.methodAdjustments.*kSelectors[i]));
  }
  recordCustomAdjustments();
  write("autoAdjustmentSet", automatic);
}

// --- setters ---

void PrayerTimeManager::setParamInt(int64_t n) {
  // Checked before the cast to int below, which would otherwise cut a large number down to some
  // other method's number.
  if (n < INT32_MIN || n > INT32_MAX) throw core::ArgumentError("Invalid calculation method for paramInt: " + std::to_string(n));
  CalculationParameters p = getCalculationParameters(int(n));  // throws before anything changes
  params_ = p;
  paramInt_ = n;
  // The preset assigned above carries its own madhab and high-latitude rule, so the user's are put
  // back here.
  params_.madhab = madhab_;
  applyHighLatitudeRule();
  fajrAngle_ = params_.fajrAngle;
  ishaAngle_ = intervalMethod(n) ? std::nullopt : params_.ishaAngle;
  autoAngleSet_ = true;
  // Choosing a method drops custom angles and adjustments. Both modes are set before
  // storeUncorrectedPreset, which writes just the parts marked as following the preset.
  setAdjustmentMode(true);
  write("autoAngleSet", true);
  storeUncorrectedPreset();
  write("paramInt", n);
  startWidgetExport();
  notifyListeners();
}

void PrayerTimeManager::setFajrAngle(double x) {
  // The field and the parameters are changed together, since the field is what restores the angle
  // when a new preset replaces params_.
  fajrAngle_ = x;
  params_.fajrAngle = x;
  write("fajrAngle", x);
  notifyListeners();
  startWidgetExport();
}

void PrayerTimeManager::setIshaAngle(double x) {
  // An interval method sets Isha by minutes after Maghrib, so the given angle is ignored. The
  // stored preference is left untouched and can be used again under a method with an Isha angle.
  if (intervalMethod(paramInt_)) {
    ishaAngle_ = std::nullopt;
    params_.ishaAngle = std::nullopt;
  } else {
    ishaAngle_ = x;
    params_.ishaAngle = x;
    write("ishaAngle", x);
  }
  notifyListeners();
  startWidgetExport();
}

void PrayerTimeManager::setAutoAngleSet(bool b) {
  autoAngleSet_ = b;
  if (!b) {
    // The angles shown until now become the user's own, so switching the mode off does not change
    // them. An interval method has no Isha angle to save.
    write("fajrAngle", fajrAngle_);
    if (ishaAngle_) write("ishaAngle", *ishaAngle_);
    if (paramInt_ == mirvex::method_number::malaysia && offsets_ == Offsets::automatic) {
      // Under this method automatic adjustments become custom ones when the angles leave the
      // preset, which saves the six values in force.
      setAdjustmentMode(false);
    } else if (offsets_ != Offsets::automatic) {
      // Custom adjustments no longer rest on a preset that the angles follow, so the mode is
      // lowered and the fingerprint removed.
      offsets_ = Offsets::customOffCorrectedPreset;
      recordCustomAdjustments();
    }
  }
  write("autoAngleSet", b);
  notifyListeners();
  startWidgetExport();
}

void PrayerTimeManager::setAutoAdjustmentSet(bool b) {
  setAdjustmentMode(b);
  notifyListeners();
  startWidgetExport();
}

PrayerTimeManager::Range PrayerTimeManager::adjustmentRange(AdjustmentSelector s) const {
  auto g = gate();
  // With official times granted, the shown value is relative to the preset's own adjustment b.
  // Otherwise it is the stored value itself and b is 0.
  int64_t b = granted(*g) ? presetParameters(paramInt_).methodAdjustments.*s : 0;
  // Keeps the shown value within 60 either way and the stored sum within 120. With b = 70 the
  // range is -60 to 50, since 50 + 70 = 120. With b = -70 it is -50 to 60.
  return {std::max<int64_t>(-60, -120 - b), std::min<int64_t>(60, 120 - b)};
}

int64_t PrayerTimeManager::shownAdjustment(AdjustmentSelector s) const {
  auto g = gate();
  // Official times carry their own adjustments, computed with the gate, so those are shown in
  // place of the parameters' values.
  if (const OfficialGranted* o = granted(*g)) return o->adjustments.*s;
  return params_.methodAdjustments.*s;
}

void PrayerTimeManager::setAdjustment(AdjustmentSelector s, int64_t shown) {
  auto g = gate();
  int64_t base = granted(*g) ? presetParameters(paramInt_).methodAdjustments.*s : 0;
  Range r = adjustmentRange(s);
  // The inverse of what is shown: with official times and a preset value of 3, a shown -10 is
  // stored as -7. A value outside the range is clamped, not refused.
  int64_t stored = std::clamp(shown, r.min, r.max) + base;
  params_.methodAdjustments.*s = int(stored);
  write(keyOf(s), stored);
  // The fingerprint covers all six adjustments, so it has to be renewed after a change to one of
  // them.
  recordCustomAdjustments();
  notifyListeners();
  startWidgetExport();
}

void PrayerTimeManager::setAutoLatitudeSet(bool b) {
  autoLatitudeSet_ = b;
  // Applied in both directions: switching on forces the twilight rule where usable, and switching
  // off brings back the choice kept in highLatitudeRule_.
  applyHighLatitudeRule();
  write("autoLatitudeSet", b);
  notifyListeners();
  startWidgetExport();
}

void PrayerTimeManager::setHighLatitudeRule(int64_t i) {
  highLatitudeRule_ = i;
  // While the rule is automatic the choice is stored but has no effect yet.
  if (!autoLatitudeSet_) applyHighLatitudeRule();
  write("highLatitudeRule", i);
  notifyListeners();
  startWidgetExport();
}

void PrayerTimeManager::setMadhab(mirvex::Madhab m, bool notify, bool refreshWidgets) {
  // The madhab set here is its caller's choice, even an unchanged one: the settings sheet's
  // record of an earlier choice no longer holds (the sheet records itself again after this).
  forgetMadhabRecord(prefs());
  // The stored preference is compared along with the field. A missing or differing preference
  // under an unchanged madhab is rewritten below, without a notification or an export because no
  // time changes.
  std::optional<bool> stored = prefs().getBool("earlierAsrTime");
  bool earlier = m == mirvex::Madhab::shafi;
  if (m == madhab_ && stored == earlier) return;
  write("earlierAsrTime", earlier);
  if (m == madhab_) return;  // only the preference was repaired
  madhab_ = m;
  earlierAsr_ = earlier;
  // The parameters carry their own copy of the madhab. It is part of the key of the kept days, so
  // days made under the other madhab are not reused.
  params_.madhab = m;
  if (refreshWidgets) startWidgetExport();
  if (notify) notifyListeners();
}

void PrayerTimeManager::setMilitaryTime(bool b) {
  militaryTime_ = b;
  write("militaryTime", b);
  startWidgetExport();
  notifyListeners();
}

void PrayerTimeManager::setVibrateEnabled(bool b) {
  vibrateEnabled_ = b;
  write("vibrateEnabled", b);
  notifyListeners();
}

void PrayerTimeManager::setPrayerPageTheme(int64_t i) {
  // Refused before anything is assigned, so an invalid index leaves the theme and its stored value
  // as they were.
  if (i < 0 || i > 2) throw core::ArgumentError("Invalid prayer page theme", "index", std::to_string(i));
  prayerPageTheme_ = PrayerPageTheme(i);
  write("prayerPageTheme", i);
  notifyListeners();
}

void PrayerTimeManager::setShowBothAsrMithl(bool b) {
  showBothAsrMithl_ = b;
  write("showBothAsrMithl", b);
  notifyListeners();
}

void PrayerTimeManager::setGpsLocationEnabled(bool b) {
  gpsLocationEnabled_ = b;
  write("gpsLocationEnabled", b);
  notifyListeners();
}

void PrayerTimeManager::setInAppAutomaticLocationPermission(bool b) {
  inAppAutomaticLocationPermission_ = b;
  write("inAppAutomaticLocationPermission", b);
  notifyListeners();
}

void PrayerTimeManager::setLocationPermissionAlwaysOn(bool b) {
  locationPermissionAlwaysOn_ = b;
  notifyListeners();
}

void PrayerTimeManager::setAutoPilot(bool b) {
  autoPilot_ = b;
  notifyListeners();
}

void PrayerTimeManager::setCoordinates(Coordinates c) {
  coordinates_ = c;
  write("latitude", c.latitude);
  write("longitude", c.longitude);
  // The place is one of the inputs of the official store's reconcile, so it runs after the new
  // coordinates are in place.
  reconcileOfficialTimes();
  startWidgetExport();
}

void PrayerTimeManager::setCountryChanged(std::string code) {
  countryChangedCode_ = std::move(code);
  countryChanged_ = true;
}

std::optional<bool> PrayerTimeManager::militaryTimeDebugOverride() { return militaryOverride(); }

void PrayerTimeManager::setMilitaryTimeDebugOverride(std::optional<bool> v) {
  // Removing the preference when the override is cleared keeps initializeMilitaryTimeDebugOverride
  // from bringing it back at the next start.
  militaryOverride() = v;
  if (v) {
    runtime::unawaited(prefs().setBool(kMilitaryOverrideKey, *v), kMilitaryOverrideKey);
  } else {
    runtime::unawaited(prefs().remove(kMilitaryOverrideKey), kMilitaryOverrideKey);
  }
}

void PrayerTimeManager::initializeMilitaryTimeDebugOverride() { militaryOverride() = prefs().getBool(kMilitaryOverrideKey); }

std::optional<std::string> PrayerTimeManager::getParamAsString(const MethodNameTexts& texts,
                                                               std::string_view languageCode) const {
  auto g = gate();
  // The name follows the source in force: calculated times, a bundled timetable, or a published
  // one that supplies its own names by language.
  MethodNameSource source = CalculatedTimesName{};
  if (const OfficialGranted* o = granted(*g)) {
    if (o->authority.isBundled()) {
      source = BundledOfficialName{};
    } else {
      // Copied into the callback, so that the name does not depend on the gate staying alive.
      PublishedAuthority p = *o->authority.published();
      source = PublishedOfficialName{[p](std::string_view code) { return p.name(code); }};
    }
  }
  // A number that names no method has no text of its own. With calculated times the answer is
  // empty, while an official source can still be named, and 0 is passed as the method.
  if (!mirvex::method_number::isKnown(paramInt_)) {
    if (std::holds_alternative<CalculatedTimesName>(source)) return std::nullopt;
    return tessarin::getParamAsString(texts, 0, source, languageCode);
  }
  return tessarin::getParamAsString(texts, int(paramInt_), source, languageCode);
}

// --- one date's times ---

DateTime PrayerTimeManager::applyPrayerTimeOffset(const DateTime& time, std::optional<Duration> offset) {
  if (!offset || offset->inMicroseconds() == 0) return time;
  constexpr int64_t kDay = Duration::kMicrosPerSecond * 86'400;
  int64_t us = offset->inMicroseconds();
  // An offset that is not a whole number of days is added as elapsed time. One of 36 hours leaves
  // a remainder of 12 hours and takes this path, while 48 hours gives days = 2 and keeps the clock
  // time across a daylight-saving change.
  if (us % kDay != 0) return time.add(*offset);
  int64_t days = us / kDay;
  core::WallFields f = time.fields();
  // The same clock time that many calendar days away, in the zone the time is read in.
  if (time.isUtc()) {
    return DateTime::utc(f.year, f.month, f.day + days, f.hour, f.minute, f.second, f.millisecond, f.microsecond);
  }
  return DateTime::local(f.year, f.month, f.day + days, f.hour, f.minute, f.second, f.millisecond, f.microsecond);
}

mirvex::PrayerTimes PrayerTimeManager::getPrayerTimes(std::optional<DateTime> dateTime,
                                                      std::optional<Duration> offset) const {
  // Without a date the current local time is used. The offset is applied before the day is taken
  // from it, so an offset of one day asks for tomorrow's times.
  DateTime t = applyPrayerTimeOffset(dateTime ? *dateTime : now().toLocal(), offset);
  return prayerTimesOn(DateComponents::from(t));
}

mirvex::PrayerTimes PrayerTimeManager::getPrayerTimesForDate(const DateTime& dateTime) const {
  return prayerTimesOn(DateComponents::from(dateTime));
}

mirvex::PrayerTimes PrayerTimeManager::neighbourDay(const mirvex::PrayerTimes& day, std::optional<DateTime> dateTime,
                                                    Duration offset, int days) const {
  try {
    // Combining the caller's offset with the neighbour's days keeps whole-day sums on the calendar
    // path of applyPrayerTimeOffset.
    return getPrayerTimes(dateTime, offset + Duration::days(days));
  } catch (...) {
    // Its failure is its own, reported when it is asked for.
    return day.shiftedDays(days);
  }
}

DayDecision PrayerTimeManager::dayDecision(const DateComponents& date) const {
  return decideDay(*gate(), coordinates_, date);
}

CalculationParameters PrayerTimeManager::calculationParametersForPrayerTimes(const CalculationParameters& base,
                                                                             const DateComponents& /*date*/) const {
  CalculationParameters p = base;
  // The twilight rule needs an Isha angle, which interval methods lack, so the Fajr angle stands
  // in. This is done on a copy, and the settings keep showing no Isha angle.
  if (base.highLatitudeRule == HighLatitudeRule::twilight_angle && !base.ishaAngle && base.ishaInterval >= 1) {
    p.ishaAngle = base.fajrAngle;
  }
  MirvexEngineOptions::withZandrelEngineOptions(p);
  return p;
}

mirvex::PrayerTimes PrayerTimeManager::prayerTimesOn(const DateComponents& date, const CalculationParameters& base) const {
  // A frame asks for the same few days many times: the times of a day are kept while
  // everything they are made from (the gate, the place, the method, the engine's flag) stays.
  std::shared_ptr<const SourceGate> g;
  try {
    g = gate();
  } catch (...) {
    // The day below meets the same failure and reports it.
  }
  // Without a gate the day is not kept, so a later request tries the gate again instead of
  // repeating a day made during a failure.
  if (!g) return prayerTimesUnder(nullptr, date, base);
  // The key lists the inputs of the calculation. A new setting that changes the times must become
  // part of it, directly or through base, or old times would be returned.
  DayKey key{g, date, base, coordinates_, paramInt_, MirvexEngineOptions::iterativeHourAngle()};
  for (const auto& kept : keptDays_) {
    if (kept && kept->first == key) return kept->second;
  }
  mirvex::PrayerTimes times = prayerTimesUnder(g.get(), date, base);
  // The slots are reused in turn, so the oldest entry is overwritten once they are full. The
  // method is const, and this cache changes behind it.
  keptDays_[nextKeptDay_] = std::make_pair(std::move(key), times);
  nextKeptDay_ = (nextKeptDay_ + 1) % keptDays_.size();
  return times;
}

mirvex::PrayerTimes PrayerTimeManager::prayerTimesUnder(const SourceGate* g, const DateComponents& date,
                                                        const CalculationParameters& base) const {
  std::optional<DayDecision> decision;
  try {
    // With a null gate, dayDecision asks for the gate again. The failure that prayerTimesOn put
    // aside is then raised inside this try and reported with the day.
    decision = g ? decideDay(*g, coordinates_, date) : dayDecision(date);
  } catch (...) {
    // A timetable that cannot be read for the day leaves the day calculated.
    reportCalculationFailure(std::current_exception(), reasonOf(std::current_exception()), date, coordinates_, base);
  }
  if (decision) {
    if (const auto* official = std::get_if<OfficialDay>(&*decision)) {
      try {
        return mirvex::PrayerTimes::official(official->row, official->adjustments,
                                             calculationParametersForPrayerTimes(base, date));
      } catch (...) {
        // A row that cannot be assembled (a missing Asr column for the madhab): the calculated
        // day, reported once per day and locality.
        std::exception_ptr error = std::current_exception();
        std::string key = std::to_string(date.dayKey()) + "|" + official->row.locality().id();
        // insert tells whether the pair is new, so a repeated request for the same bad day stays
        // quiet. Once the set holds its maximum, further rows are still calculated but no longer
        // reported.
        if (reportedRowFailures_.size() < kMaxReportedRowFailures && reportedRowFailures_.insert(key).second) {
          ZandrelLogger::error("Official row of " + official->row.locality().id() + " on " + dateText(date) +
                               " could not be assembled, calculating the day: " + describeError(error));
          reportCalculationFailure(error, reasonOf(error), date, coordinates_, base);
        }
      }
    }
  }
  // Reached when the gate decides for calculation, when the decision failed, and when the official
  // row could not be assembled.
  return trackedPrayerTimes(coordinates_, date, base);
}

mirvex::PrayerTimes PrayerTimeManager::trackedPrayerTimes(const Coordinates& c, const DateComponents& date,
                                                          const CalculationParameters& base) const {
  mirvex::PrayerTimes day = calculatedDay(c, date, base, true);
  auto us = [](const DateTime& t) { return t.microsecondsSinceEpoch(); };
  // The neighbouring days are calculated just when the night at this latitude may be short, which
  // spares two extra calculations on ordinary days.
  if (!mirvex::whole_night::mayBeShort(c.latitude, us(day.fajr()), us(day.isha()))) return day;
  auto endsOf = [&](const mirvex::PrayerTimes& t) {
    return mirvex::whole_night::DayEnds{us(t.fajr()), us(t.sunrise()), us(t.maghrib()), us(t.isha())};
  };
  // The neighbours' failures are theirs to report when they are asked for.
  auto neighbour = [&](int days) -> std::optional<mirvex::whole_night::DayEnds> {
    try {
      // Going through a day count carries over months and years: 1 March 2024 with -1 gives 29
      // February 2024.
      const auto d = core::civil::civilFromDays(core::civil::daysFromCivil(date.year, date.month, date.day) + days);
      // The neighbours come from calculatedDay, not from trackedPrayerTimes. Otherwise each
      // neighbour would ask for its own neighbours without end.
      return endsOf(calculatedDay(c, {int(d.year), int(d.month), int(d.day)}, base, false));
    } catch (...) {
      return std::nullopt;
    }
  };
  // The day is judged together with the one before and the one after. A neighbour that failed is
  // passed as empty.
  const auto night = mirvex::whole_night::madeWholeDay(neighbour(-1), endsOf(day), neighbour(1));
  // Unchanged ends return the day as calculated. Otherwise Fajr and Isha are replaced and the
  // other times stay.
  if (night.fajr == us(day.fajr()) && night.isha == us(day.isha())) return day;
  return day.withNight(DateTime::fromMicrosecondsSinceEpoch(night.fajr, false),
                       DateTime::fromMicrosecondsSinceEpoch(night.isha, false));
}

mirvex::PrayerTimes PrayerTimeManager::calculatedDay(const Coordinates& c, const DateComponents& date,
                                                     const CalculationParameters& base, bool report) const {
  // NaN or infinite coordinates are refused here, ahead of the solar calculation and the search
  // for a fallback latitude.
  if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude)) {
    core::ArgumentError error("Cannot calculate prayer times from non-finite coordinates");
    if (report) reportCalculationFailure(std::make_exception_ptr(error), "non_finite_coordinates", date, c, base);
    throw error;
  }
  const CalculationParameters p = dayParameters(c, date, base);
  try {
    return mirvex::PrayerTimes(c, mirvex::solarDayOf(date, c.longitude, core::TimeZone::device()), p);
  } catch (...) {
    std::exception_ptr error = std::current_exception();
    // A clamped latitude is tried before anything is reported, so a day that the fallback can
    // supply is not recorded as a failure.
    if (auto fallback = highLatitudeFallbackTimes(c, date, p)) return *fallback;
    // The report is given base, the parameters before the day's rules. report is false for
    // neighbours, whose error still reaches the caller through the rethrow.
    if (report) reportCalculationFailure(error, reasonOf(error), date, c, base);
    throw;
  }
}

CalculationParameters PrayerTimeManager::dayParameters(const Coordinates& c, const DateComponents& date,
                                                      const CalculationParameters& base) const {
  // The Sun's day of the local day (the day before beyond the date line); the Ramadan table and
  // the reports keep the local day.
  const DateComponents solarDay = mirvex::solarDayOf(date, c.longitude, core::TimeZone::device());
  // The engine options are applied first, then the rules of the calculated day, which receive the
  // Diyanet summer adjustment as a callback. That callback uses the solar day, while date.dayKey()
  // passes the local one.
  return mirvex::withCalculatedDayRules(calculationParametersForPrayerTimes(base, date), paramInt_, c.latitude,
                                        date.dayKey(), [&](const CalculationParameters& q) {
                                          return DiyanetSummerRule::adjusted(q, c, solarDay, int(paramInt_));
                                        });
}

std::optional<PrayerTimeManager::ClampedDay> PrayerTimeManager::clampedDay(const Coordinates& c,
                                                                          const DateComponents& date,
                                                                          const CalculationParameters& p) const {
  if (!mirvex::latitude_clamp::appliesAt(c.latitude)) return std::nullopt;
  const mirvex::DateComponents solarDay = mirvex::solarDayOf(date, c.longitude, core::TimeZone::device());
  // The search calls this with the latitudes it wants to try. A latitude where the calculation
  // throws is answered with nothing, so that the search can go on to another.
  auto found = mirvex::latitude_clamp::clampedDay(c.latitude, [&](double latitude) -> std::optional<mirvex::PrayerTimes> {
    try {
      return mirvex::PrayerTimes(Coordinates{latitude, c.longitude}, solarDay, p);
    } catch (...) {
      return std::nullopt;
    }
  });
  if (!found) return std::nullopt;
  // The real longitude is kept with the replaced latitude, so solar noon still belongs to the
  // user's place.
  return ClampedDay{Coordinates{found->latitude, c.longitude}, std::move(found->day)};
}

std::optional<mirvex::PrayerTimes> PrayerTimeManager::highLatitudeFallbackTimes(const Coordinates& c,
                                                                                const DateComponents& date,
                                                                                const CalculationParameters& p) const {
  std::optional<ClampedDay> found = clampedDay(c, date, p);
  if (!found) return std::nullopt;
  if (!polarFallbackReported()) {
    // Set before the message is built and sent, so later days in this run do not report again even
    // if the sending fails.
    polarFallbackReported() = true;
    platform::CrashScope scope;
    scope.tags[kFailureTag] = "high_latitude_fallback";
    scope.setContext(kFailureContext, core::Json{{"date", dateText(date)},
                                                 {"latitude", c.latitude},
                                                 {"longitude", c.longitude},
                                                 {"clamped_latitude", found->at.latitude}});
    runtime::unawaited(platform::Vendors::crashReporter().captureMessage(
                           "Prayer times fell back to clamped latitude for polar location",
                           platform::CrashLevel::info, std::move(scope)),
                       "polar fallback report");
  }
  return std::move(found->times);
}

void PrayerTimeManager::resetPolarFallbackReportedForTesting() { polarFallbackReported() = false; }

void PrayerTimeManager::reportCalculationFailure(const std::exception_ptr& error, std::string_view reason,
                                                 const DateComponents& date, const Coordinates& c,
                                                 const CalculationParameters& base) const {
  // Runs inside error handling, often while a fallback is about to be used, so an exception from
  // building or starting the report is dropped.
  try {
    platform::CrashScope scope;
    scope.tags[kFailureTag] = std::string(reason);
    scope.setContext(kFailureContext,
                     core::Json{{"date", dateText(date)},
                                {"latitude", c.latitude},
                                {"longitude", c.longitude},
                                {"utc_offset_minutes", nullptr},
                                {"method", mirvex::toString(base.method)},
                                {"madhab", mirvex::toString(base.madhab)},
                                {"high_latitude_rule", mirvex::toString(base.highLatitudeRule)},
                                {"fajr_angle", base.fajrAngle},
                                {"isha_angle", base.ishaAngle ? core::Json(*base.ishaAngle) : core::Json()},
                                {"isha_interval", base.ishaInterval}});
    runtime::unawaited(platform::Vendors::crashReporter().captureException(describeErrorType(error), describeError(error),
                                                                           "", std::move(scope)),
                       "prayer times failure report");
  } catch (...) {
    // Reporting never stands in the way of the times.
  }
}

// Covers the six times that the library's day contains. The additional prayers have no counterpart
// there, so asking for one throws with its name in the message.
mirvex::Prayer PrayerTimeManager::getPrayer(PrayerTime p) {
  switch (p) {
    case PrayerTime::fajr: return mirvex::Prayer::fajr;
    case PrayerTime::sunrise: return mirvex::Prayer::sunrise;
    case PrayerTime::dhuhr: return mirvex::Prayer::dhuhr;
    case PrayerTime::asr: return mirvex::Prayer::asr;
    case PrayerTime::maghrib: return mirvex::Prayer::maghrib;
    case PrayerTime::isha: return mirvex::Prayer::isha;
    default: throw core::ArgumentError("No prayer of the day is named " + std::string(name(p)), "prayer");
  }
}

DateTime PrayerTimeManager::getPrayerTime(PrayerTime p, Duration offset) const {
  return *getPrayerTimes(std::nullopt, offset).timeForPrayer(getPrayer(p));
}

DateTime PrayerTimeManager::getPrayerTimeWithoutSunrise(int index, Duration offset) const {
  // Index 0 is Fajr and 1 is Dhuhr, so this numbering differs from the one in
  // getPrayerTimeWithExtra, which counts Sunrise and starts at 1.
  static constexpr mirvex::Prayer order[] = {mirvex::Prayer::fajr, mirvex::Prayer::dhuhr, mirvex::Prayer::asr,
                                             mirvex::Prayer::maghrib, mirvex::Prayer::isha};
  if (index < 0 || index > 4) throw core::ArgumentError("Invalid prayer index", "index", std::to_string(index));
  return *getPrayerTimes(std::nullopt, offset).timeForPrayer(order[index]);
}

const core::TimeZone& PrayerTimeManager::coordinatesTimeZone() const {
  return platform::TimeZoneLookup::zoneAt(coordinates_.latitude, coordinates_.longitude);
}

core::ZonedDateTime PrayerTimeManager::getPrayerTimeWithExtra(int index, Duration offset) const {
  // Checked before the day is calculated, so a bad index fails without the cost of a calculation.
  // The overload below checks again because it can be called directly.
  if (index < 1 || index > 6) throw core::ArgumentError("Invalid prayer index", "index", std::to_string(index));
  return getPrayerTimeWithExtra(index, getPrayerTimes(std::nullopt, offset));
}

core::ZonedDateTime PrayerTimeManager::getPrayerTimeWithExtra(int index, const mirvex::PrayerTimes& day) const {
  if (index < 1 || index > 6) throw core::ArgumentError("Invalid prayer index", "index", std::to_string(index));
  // The index is cast straight to the library's enum, so the range 1 to 6 relies on its numeric
  // values. The result is in the zone of the coordinates, which can differ from the device's.
  return core::ZonedDateTime(*day.timeForPrayer(mirvex::Prayer(index)), coordinatesTimeZone());
}

// The prayer day's, so that from tomorrow's Fajr begun before midnight the names follow the
// times (DaySchedule).
mirvex::Prayer PrayerTimeManager::getCurrentPrayer() const { return daySchedule().currentPrayer(); }

int PrayerTimeManager::getCurrentPrayerIndex() const { return int(getCurrentPrayer()); }

int PrayerTimeManager::getCurrentPrayerIndexForTrackerManager() const {
  // Maps to the tracker's five prayers. No current prayer counts as Fajr, and the time after
  // Sunrise already counts as Dhuhr, since Sunrise is not tracked. Isha falls to the default.
  switch (getCurrentPrayer()) {
    case mirvex::Prayer::none:
    case mirvex::Prayer::fajr: return 0;
    case mirvex::Prayer::sunrise:
    case mirvex::Prayer::dhuhr: return 1;
    case mirvex::Prayer::asr: return 2;
    case mirvex::Prayer::maghrib: return 3;
    default: return 4;
  }
}

// The day that belongs to the current prayer, which need not be the calendar date. Together with
// the index above it identifies a tracker slot.
DateTime PrayerTimeManager::getCurrentPrayerDayForTrackerManager() const { return daySchedule().prayerDay(); }

DaySchedule PrayerTimeManager::daySchedule() const { return daySchedule(now()); }

DaySchedule PrayerTimeManager::daySchedule(const DateTime& moment) const {
  const DateTime at = moment.toLocal();
  const mirvex::PrayerTimes today = getPrayerTimes(at);
  // The neighbouring days are offered through a callback instead of being calculated here. It
  // refers to this call's locals, so it is valid for the duration of the call.
  return DaySchedule(at, today, [this, &at, &today](int days) { return neighbourDay(today, at, {}, days); });
}

DateTime PrayerTimeManager::prayerDayOf(PrayerName prayer, const DateTime& time) const {
  // Indexed by the tracker's prayer number, so the order must follow that numbering: 0 is Fajr and
  // 4 is Isha, with Sunrise left out.
  static constexpr mirvex::Prayer kTracked[] = {mirvex::Prayer::fajr, mirvex::Prayer::dhuhr, mirvex::Prayer::asr,
                                                mirvex::Prayer::maghrib, mirvex::Prayer::isha};
  const DateTime at = time.toLocal();
  const mirvex::PrayerTimes day = getPrayerTimes(at);
  return DaySchedule::prayerDayOf(kTracked[toInt(prayer)], at, day,
                                  [this, &at, &day](int days) { return neighbourDay(day, at, {}, days); });
}

HijriDayAt PrayerTimeManager::hijriDayAt() const {
  try {
    return HijriDayAt::of(daySchedule());
  } catch (const std::exception&) {
    // A day without computable times still needs a Hijri date, so a calculation failure falls back
    // to one made from the current moment alone.
    return HijriDayAt::withoutTimes(now());
  }
}

DateTime PrayerTimeManager::getCurrentPrayerTime() const { return daySchedule().currentPrayerTime(); }

int PrayerTimeManager::getNextPrayerIndex() const { return int(daySchedule().nextPrayer()); }

DateTime PrayerTimeManager::getNextPrayerTime() const { return daySchedule().nextPrayerTime(); }

std::optional<DateTime> PrayerTimeManager::getAsrTimeByMadhab(mirvex::Madhab m, Duration offset) const {
  DateTime t = applyPrayerTimeOffset(now().toLocal(), offset);
  const DateComponents date = DateComponents::from(t);
  // An official day's Asr is the row's for the madhab.
  const mirvex::PrayerTimes day = prayerTimesOn(date, params_);
  // The origin of the day under the current settings decides the path: an official day is
  // requested again with the other madhab, and a calculated one is recalculated with nothing else
  // changed.
  if (day.origin() != mirvex::PrayerTimes::Origin::calculated) {
    CalculationParameters base(fajrAngle_);
    base.ishaAngle = ishaAngle_;
    base.madhab = m;
    return prayerTimesOn(date, base).asr();
  }
  // A calculated day's is the same day with the madhab: the library decides the day (and beyond
  // 65° whether it is the place's) by its times but Asr, so the madhab moves only the Asr.
  CalculationParameters withMadhab = params_;
  withMadhab.madhab = m;
  return prayerTimesOn(date, withMadhab).asr();
}

DateTime PrayerTimeManager::additionalPrayerDateTime(PrayerTime p, Duration offset) const {
  const bool night = p == PrayerTime::middleOfTheNight || p == PrayerTime::lastThirdOfTheNight;
  const mirvex::PrayerTimes day = getPrayerTimes(std::nullopt, offset);
  // Just the two night times need tomorrow's Fajr. For the others the day itself fills the
  // argument, which they do not read.
  return additionalPrayerDateTime(p, day, night ? neighbourDay(day, std::nullopt, offset, 1) : day);
}

DateTime PrayerTimeManager::additionalPrayerDateTime(PrayerTime p, const mirvex::PrayerTimes& day,
                                                     const mirvex::PrayerTimes& nextDay) {
  switch (p) {
    // The prayers screen's night, from Maghrib to the next day's Fajr: `today`, the reminder and
    // the widgets agree.
    case PrayerTime::middleOfTheNight:
      return AdditionalPrayersService::middleOfTheNightFromTimes(day.maghrib(), nextDay.fajr());
    case PrayerTime::lastThirdOfTheNight:
      return AdditionalPrayersService::lastThirdOfTheNightFromTimes(day.maghrib(), nextDay.fajr());
    case PrayerTime::duha: return PrayerTimesExtras::duha(day);
    // The six daily times are answered from the day. A value that is not a time of day, such as
    // whiteDays, makes getPrayer throw.
    default: return *day.timeForPrayer(getPrayer(p));
  }
}

bool PrayerTimeManager::additionalPrayerTimeFinished(PrayerTime p, Duration offset) const {
  // An additional prayer is finished when its time lies before the start of the current prayer. A
  // time equal to that start does not count as finished.
  return additionalPrayerDateTime(p, offset).isBefore(getCurrentPrayerTime());
}

DateTime PrayerTimeManagerAdapter::getPrayerTime(int notificationType, int dayOffset) const {
  static constexpr PrayerTime order[] = {PrayerTime::fajr, PrayerTime::sunrise, PrayerTime::dhuhr,
                                         PrayerTime::asr,  PrayerTime::maghrib, PrayerTime::isha};
  // Types outside the range are pulled to the nearest end: -1 gives Fajr and 9 gives Isha.
  PrayerTime p = order[std::clamp(notificationType, 0, 5)];
  return manager_.getPrayerTime(p, Duration::days(dayOffset));
}

// --- the widget export ---

runtime::Future<core::Json> PrayerTimeManager::buildWidgetRecord() { return buildWidgetRecord(std::nullopt); }

runtime::Future<core::Json> PrayerTimeManager::buildWidgetRecord(std::optional<int64_t> streak) {
  prefs();  // throws "SharedPrefs not initialized": nothing is written then
  std::string trackerData = co_await scope().bind(deps_.trackerWidgetValues());
  // The record is put together after the tracker values have arrived, so settings changed during
  // that wait are included. An unknown streak is sent as 0.
  co_return widgetRecord({.trackerData = std::move(trackerData), .prayerStreak = streak.value_or(0), .hijriOffset = std::nullopt, .defaultAdjustments = std::nullopt});
}

double PrayerTimeManager::ishaAngleForWidget() const {
  // The record needs a number even where the method has no Isha angle, so interval methods send
  // 17. Otherwise the angle in force comes first, then the remembered one, then 17 again.
  if (intervalMethod(paramInt_)) return 17.0;
  if (params_.ishaAngle) return *params_.ishaAngle;
  if (ishaAngle_) return *ishaAngle_;
  return 17.0;
}

core::Json PrayerTimeManager::widgetRecord(const WidgetRecordInputs& in) const {
  auto& p = prefs();
  IOSWidgetData d;
  d.latitude = coordinates_.latitude;
  d.longitude = coordinates_.longitude;
  d.earlierAsr = madhab_ == mirvex::Madhab::shafi;
  d.paramNum = paramInt_;
  // The debug override wins over the setting here, while militaryTime_ itself is left alone.
  d.militaryTime = militaryOverride().value_or(militaryTime_);
  // The rule in force, so that the extensions compute what the app shows (the stored choice
  // differs while the rule is automatic or the choice is not usable).
  d.highLatitudeRule = int64_t(params_.highLatitudeRule);
  d.autoAngleSet = autoAngleSet_;
  d.fajrAngle = params_.fajrAngle;
  d.ishaAngle = ishaAngleForWidget();
  d.autoAdjustmentSet = offsets_ == Offsets::automatic;
  // What is sent is the difference from the default adjustments, not the full values. A caller can
  // give another baseline through the inputs.
  PrayerAdjustments sent = difference(params_.methodAdjustments, in.defaultAdjustments.value_or(widgetDefaultAdjustments()));
  d.fajrAdjustment = sent.fajr;
  d.sunriseAdjustment = sent.sunrise;
  d.dhuhrAdjustment = sent.dhuhr;
  d.asrAdjustment = sent.asr;
  d.maghribAdjustment = sent.maghrib;
  d.ishaAdjustment = sent.isha;
  d.timezone = p.getString("timezone").value_or("America/Los_Angeles");
  d.automaticLocationOn = p.getBool("inAppAutomaticLocationPermission").value_or(false);
  d.prayerPageTheme = p.getInt("prayerPageTheme").value_or(0);
  d.featureToggles = deps_.encodedFeatureFlags();
  d.cityName = cityName_;
  d.trackerData = in.trackerData;
  d.hijriOffset = in.hijriOffset ? *in.hijriOffset : DateTimeManager::storedOffset(p);
  d.prayerStreak = in.prayerStreak;
  d.officialTimetable = forGate(*gate(), today());
  d.appLanguageCode = deps_.appLanguageCode();
  return d.toJson(now());
}

void PrayerTimeManager::storeDeviceTimeZone() {
  const std::string& zone = core::TimeZone::device().name();
  // Written when the name differs, which avoids a store write at each export. It runs ahead of the
  // export because the record reads this preference.
  if (prefs().getString("timezone") != zone) write("timezone", zone);
}

runtime::Future<void> PrayerTimeManager::refreshWidget() {
  // The store calls the builder later, from its queue.
  std::weak_ptr<void> alive = scope().token();
  storeDeviceTimeZone();
  std::optional<int64_t> streak = deps_.prayerStreak();
  if (!streak) ZandrelLogger::debug("Widget refresh without a view context; the prayer streak is sent as 0");
  co_await scope().bind(OfficialTimesStore::writeWidgetData(
      *officialTimes_, [this, alive, streak]() -> runtime::Future<core::Json> {
        // The token is checked before this is used, as the manager may be gone when the queue
        // reaches this export. Throwing ends the export without a record, where an empty one would
        // replace good data.
        if (alive.expired()) throw ExportAbandoned();
        return buildWidgetRecord(streak.value_or(0));
      }));
  // The location and the reload request follow the finished write, so the widgets are asked to
  // reload once the new data is there. A failed write skips both.
  co_await scope().bind(deps_.syncSharedLocation(coordinates_.latitude, coordinates_.longitude));
  co_await scope().bind(deps_.requestWidgetReload());
}

// --- country and the automatic method ---

bool PrayerTimeManager::isOman() const {
  // A known code decides alone, and the name is used when there is none. A code of "ae" with the
  // name "Oman" therefore gives false.
  if (countryCode_) return lowered(trimmed(*countryCode_)) == "om";
  return countryName_ == "Oman";
}

bool PrayerTimeManager::omanCalculatedDefaultOn() const {
  // The kill flag wins: with both flags on, the calculated default is off.
  return deps_.isFeatureEnabled(FeatureFlag::omanCalculatedMethod) &&
         !deps_.isFeatureEnabled(FeatureFlag::omanCalculatedMethodKill);
}

// A user who already has this method still finds it in the list after the flag is switched off.
bool PrayerTimeManager::listsOmanMethod() const { return omanCalculatedDefaultOn() || paramInt_ == mirvex::method_number::oman; }

int64_t PrayerTimeManager::countryParamInt() const {
  // The order is Oman's flagged default, the code, the name, then 5. Code "fr" gives 11 without
  // looking at the name. Code "de" is not listed, and with the name "Germany", also unlisted, the
  // result is 5.
  if (isOman() && omanCalculatedDefaultOn()) return 24;
  if (countryCode_) {
    if (auto n = methodForCountryCode(*countryCode_)) return *n;
  }
  if (countryName_) {
    if (auto n = methodForCountryName(*countryName_)) return *n;
  }
  return 5;
}

void PrayerTimeManager::resolveAutomaticMethod() {
  // Saved first, because params_ is replaced as a whole two lines below and custom adjustments
  // would be lost with it.
  PrayerAdjustments custom = params_.methodAdjustments;
  paramInt_ = countryParamInt();
  params_ = presetParameters(paramInt_);
  params_.madhab = madhab_;
  if (autoAngleSet_) {
    fajrAngle_ = params_.fajrAngle;
    ishaAngle_ = intervalMethod(paramInt_) ? std::nullopt : params_.ishaAngle;
  } else {
    params_.fajrAngle = fajrAngle_;
    // Custom angles survive the change of method, except that an interval method has no place for
    // an Isha angle. The stored preference is not removed in that case.
    if (intervalMethod(paramInt_)) {
      ishaAngle_ = std::nullopt;
      params_.ishaAngle = std::nullopt;
    } else {
      if (!ishaAngle_) {
        // Coming from an interval method, ishaAngle_ is empty. The angle saved earlier is taken
        // again, and the new preset's is used if none was saved.
        std::optional<double> stored = prefs().getDouble("ishaAngle");
        ishaAngle_ = stored ? stored : params_.ishaAngle;
      }
      params_.ishaAngle = ishaAngle_;
    }
  }
  if (offsets_ != Offsets::automatic) params_.methodAdjustments = custom;
  storeUncorrectedPreset();
  // The new method may have gained or lost its Isha angle, so the rule that was usable before is
  // decided again.
  applyHighLatitudeRule();
  write("paramInt", paramInt_);
}

void PrayerTimeManager::handlePrayerTimeParamChange() {
  if (autoMethodChange_) resolveAutomaticMethod();
  // Needed for a fixed method too, where resolveAutomaticMethod is skipped.
  applyHighLatitudeRule();
  notifyListeners();
  startWidgetExport();
}

void PrayerTimeManager::setCountryName(std::optional<std::string> name) {
  countryName_ = std::move(name);
  handlePrayerTimeParamChange();
}

void PrayerTimeManager::setAutoMethodChange(bool b) {
  // Just the change from off to on raises the event. It is built before the flag is set and
  // carries both the country's method and the current one, so that the transition can compare
  // them.
  if (b && !autoMethodChange_) {
    applySourceChoice(AutoMethodReenabled{countryCode_, countryParamInt(), paramInt_, officialTimes_->registry()});
  }
  autoMethodChange_ = b;
  write("autoMethodChange", b);
  notifyListeners();
}

void PrayerTimeManager::reloadCountryCode() {
  countryCode_ = prefs().getString("countryCode");
  try {
    runtime::Future<void> sync = deps_.countryTopicSync(countryCode_);
    // Topic sync is a side task, so its failure is logged and the country stays set. The outer
    // catch covers a sync that throws before it returns a future.
    sync.onComplete([](const runtime::Future<void>& f) {
      if (auto e = f.errorOrNull()) ZandrelLogger::debug("Country topic sync failed: " + describeError(e));
    });
  } catch (...) {
    ZandrelLogger::debug("Country topic sync could not be started: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> PrayerTimeManager::setCountry(std::optional<std::string> name, std::optional<std::string> code) {
  std::string n = name ? trimmed(*name) : "";
  std::string c = code ? lowered(trimmed(*code)) : "";
  // Blank input counts as no country at all, and the stored one is kept.
  if (n.empty() && c.empty()) co_return;
  if (!c.empty()) {
    co_await scope().bind(prefs().setString("countryCode", c));
  } else {
    // A name without a code removes the old code. It would otherwise take precedence over the new
    // name when the method is chosen.
    co_await scope().bind(prefs().remove("countryCode"));
  }
  // Reads the code back from preferences, which is why the write above is awaited first.
  reloadCountryCode();
  reconcileOfficialTimes();
  if (!n.empty()) {
    co_await scope().bind(prefs().setString("countryName", n));
    countryName_ = n;
  }
  runtime::Future<std::optional<std::string>> answer =
      enrollment_->begin(autoMethodChange_, c.empty() ? std::nullopt : std::optional<std::string>(c));
  // The country's method is resolved and announced before the enrollment's answer is applied, so
  // an official authority assigned by that answer acts on the new method.
  handlePrayerTimeParamChange();
  applyEnrollmentWhenDone(std::move(answer));
}

runtime::Future<void> PrayerTimeManager::getLocation() {
  using Permission = LocationRefreshServices::Permission;
  if (prefs().getBool("debugLocationOverride").value_or(false)) {
    ZandrelLogger::debug("Skipping automatic location update - debug location override is active");
    co_return;
  }
  const LocationRefreshServices& loc = deps_.location;
  // Without a permission callback the status stays unavailable, and the update ends below without
  // touching the place.
  Permission status = Permission::unavailable;
  if (loc.permission) status = co_await scope().bind(loc.permission());
  // Asked once, when the status is denied. A second refusal ends the update like the first.
  if (status == Permission::denied && loc.requestPermission) {
    status = co_await scope().bind(loc.requestPermission());
  }
  if (status != Permission::granted) {
    ZandrelLogger::location(std::string("Skipping location update because permission is not granted: ") +
                            (status == Permission::denied ? "denied" : "unavailable"));
    co_return;
  }
  std::optional<Coordinates> position;
  try {
    if (loc.currentPosition) position = co_await scope().bind(loc.currentPosition());
  } catch (...) {
    std::string e = describeError(std::current_exception());
    ZandrelLogger::error("Failed to get location: " + e, ZandrelLogger::kErrorCategory, e);
  }
  // Without a position the old place stays, but the method and the widgets are still brought up to
  // date with the settings.
  if (!position) {
    handlePrayerTimeParamChange();
    notifyListeners();
    co_return;
  }
  coordinates_ = *position;
  // A position was obtained, so automatic location is recorded as on and manual mode as off, even
  // before a name for the place is known.
  inAppAutomaticLocationPermission_ = true;
  write("manualMode", false);
  write("inAppAutomaticLocationPermission", true);
  write("latitude", position->latitude);
  write("longitude", position->longitude);
  std::optional<std::vector<PlaceMark>> places;
  std::string geocodeError;
  try {
    if (loc.reverseGeocode) places = co_await scope().bind(loc.reverseGeocode(*position));
  } catch (...) {
    geocodeError = describeError(std::current_exception());
  }
  if (!geocodeError.empty()) {
    ZandrelLogger::debug("Geocoding failed (likely network issue): " + geocodeError);
    // The coordinates are already the new ones, but their name is unknown, so the last stored city
    // and country are used until a later lookup succeeds.
    cityName_ = prefs().getString("cityName");
    countryName_ = prefs().getString("countryName");
    countryCode_ = prefs().getString("countryCode");
    co_await scope().bind(deps_.countryTopicSync(countryCode_));
  } else if (places && !places->empty()) {
    // The second placemark is taken when there are at least two, otherwise the first. The city
    // falls back from locality to the administrative area and then to the sublocality.
    const PlaceMark& place = places->size() >= 2 ? (*places)[1] : (*places)[0];
    cityName_ = !place.locality.empty()               ? place.locality
                : !place.subAdministrativeArea.empty() ? place.subAdministrativeArea
                                                        : place.subLocality;
    std::optional<std::string> iso;
    // The country code comes from the first placemark that has one, which need not be the
    // placemark that gave the city.
    for (const PlaceMark& p : *places) {
      if (!trimmed(p.isoCountryCode).empty()) {
        iso = lowered(trimmed(p.isoCountryCode));
        break;
      }
    }
    std::optional<std::string> previousCode = countryCode_, previousName = countryName_;
    // Called before the fields are replaced, so the manager handed to it still holds the old
    // country alongside the new values in the arguments.
    if (loc.countryChanged) loc.countryChanged(*this, iso, place.country, previousCode, previousName);
    countryName_ = place.country;
    // A lookup without a code falls back to the stored one, so a gap in the geocoder's answer does
    // not erase the country.
    countryCode_ = iso ? iso : prefs().getString("countryCode");
    if (cityName_) write("cityName", *cityName_);
    if (countryName_) write("countryName", *countryName_);
    if (countryCode_) {
      write("countryCode", *countryCode_);
    } else {
      remove("countryCode");
    }
    if (iso && loc.recordVisit) {
      co_await scope().bind(loc.recordVisit(cityName_.value_or(""), *iso));
    }
    co_await scope().bind(deps_.countryTopicSync(countryCode_));
  }
  reconcileOfficialTimes();
  handlePrayerTimeParamChange();
  notifyListeners();
}

// --- official times ---

mirvex::DateComponents PrayerTimeManager::today() const { return localDay_.today(now()); }

const PrayerTimeManager::ParsedPolicy& PrayerTimeManager::parsedPolicy() const {
  std::optional<std::string> json = deps_.officialTimesPolicyJson();
  const bool jakim = deps_.isFeatureEnabled(FeatureFlag::malaysiaOfficialTimetable);
  const bool jakimKill = deps_.isFeatureEnabled(FeatureFlag::malaysiaOfficialTimetableKill);
  // The policy is parsed again when the JSON or one of the two flags differs from what the kept
  // copy was made from. Callers can therefore ask often, as gate does for each request.
  if (!parsedPolicy_ || parsedPolicy_->json != json || parsedPolicy_->jakim != jakim ||
      parsedPolicy_->jakimKill != jakimKill) {
    std::optional<OfficialTimesPolicy> loaded = OfficialTimesPolicy::read(json, jakim, jakimKill);
    // loaded stays empty when no policy could be read, while effective is then parsed from an
    // empty object. The gate uses effective, and the reconcile waits for loaded.
    OfficialTimesPolicy effective = loaded ? *loaded : OfficialTimesPolicy::parse("{}", jakim, jakimKill);
    parsedPolicy_ = ParsedPolicy{std::move(json), jakim, jakimKill, std::move(loaded), std::move(effective)};
  }
  // The reference points into the kept copy, which a later call replaces when the inputs have
  // changed. Copy what must last longer.
  return *parsedPolicy_;
}

std::optional<OfficialTimesPolicy> PrayerTimeManager::loadedPolicy() const { return parsedPolicy().loaded; }

OfficialTimesPolicy PrayerTimeManager::policy() const { return parsedPolicy().effective; }

// Collects what the gate depends on at this moment. Passing the policy as an argument lets the
// same settings be judged under the applied policy and under the current one.
SourceInputs PrayerTimeManager::sourceInputs(const OfficialTimesPolicy& policy) const {
  SourceInputs in;
  in.source = chosenSource_;
  in.paramInt = paramInt_;
  in.autoAngleSet = autoAngleSet_;
  in.countryCode = countryCode_;
  in.coordinates = coordinates_;
  in.today = today();
  in.registry = officialTimes_->registry();
  in.appliedPolicy = policy;
  in.userAdjustments = params_.methodAdjustments;
  in.presetOffsets = presetOffsets();
  return in;
}

std::shared_ptr<const SourceGate> PrayerTimeManager::gate() const {
  return gateCache_.gate(sourceInputs(parsedPolicy().effective));
}

std::shared_ptr<const SourceGate> PrayerTimeManager::gateUnder(const OfficialTimesPolicy& policy) const {
  // Built outside the cache, so making a gate for an older policy does not displace the current
  // one.
  return std::make_shared<const SourceGate>(gateOfficial(sourceInputs(policy)));
}

CalculationMethodChoice PrayerTimeManager::calculationMethodChoice() const {
  auto g = gate();
  if (const OfficialGranted* o = granted(*g)) return OfficialMethod{o->authority};
  return CalculatedMethod{paramInt_};
}

SourceChoiceTransition PrayerTimeManager::applySourceChoice(const SourceChoiceEvent& event) {
  SourceChoiceTransition t = SourceChoice::transition(chosenSource_, event);
  if (const auto* r = std::get_if<Rejected>(&t)) {
    ZandrelLogger::debug("Prayer time source unchanged: " + r->reason);
    return t;
  }
  const auto& moved = std::get<Moved<PrayerTimeSource, SourceChoiceEffect>>(t);
  // A transition can leave the source as it is and still carry effects, which are applied further
  // down in either case.
  if (!(moved.next == chosenSource_)) {
    chosenSource_ = moved.next;
    // The codec returns the source as several preferences. An entry without text is removed, so no
    // part of the previous source stays behind.
    for (const PrefWrite& w : PrayerTimeSourceCodec::write(chosenSource_)) {
      if (w.text) {
        write(w.key, *w.text);
      } else {
        remove(w.key);
      }
    }
    reconcileOfficialTimes();
  }
  // Runs after the source has been replaced, so the exports and notifications that setParamInt
  // starts already see the new one.
  for (const ApplyParamInt& e : moved.effects) setParamInt(e.paramInt);
  return t;
}

SourceChoiceTransition PrayerTimeManager::selectCalculationMethod(CalculationMethodChoice choice) {
  // Taken before the transition, because afterwards the gate would describe the new choice.
  bool wasOfficial = granted(*gate()) != nullptr;
  return applySourceChoice(MethodSelected{std::move(choice), wasOfficial});
}

runtime::Future<SourceChoiceTransition> PrayerTimeManager::selectLocality(LocalitySelection selection) {
  SourceChoiceTransition t = applySourceChoice(LocalitySelected{std::move(selection)});
  if (std::holds_alternative<Rejected>(t)) co_return t;
  runtime::Future<void> exported = refreshWidget();
  notifyListeners();
  // Listeners are notified while the export is running, and the caller gets its answer after the
  // export has ended. A failed export reaches the caller here instead of being logged as
  // unattended work.
  co_await exported;
  co_return t;
}

void PrayerTimeManager::applyOfficialTimesEnrollment(std::optional<std::string> authority) {
  // An empty answer means that no authority was assigned, and the source stays as it is.
  if (!authority) return;
  SourceChoiceTransition t = applySourceChoice(EnrollmentAssigned{*authority});
  if (std::holds_alternative<Rejected>(t)) return;
  notifyListeners();
  startWidgetExport();
}

void PrayerTimeManager::applyEnrollmentWhenDone(runtime::Future<std::optional<std::string>> answer) {
  scope().onComplete(answer, [this](const runtime::Future<std::optional<std::string>>& f) {
    // A failed enrollment leaves the source unchanged. The callback is tied to the scope because
    // it uses this.
    if (f.hasError()) return;
    applyOfficialTimesEnrollment(f.get());
  });
}

void PrayerTimeManager::reconcileOfficialTimes(bool foreground) {
  if (!owner_) return;
  std::optional<OfficialTimesPolicy> loaded = loadedPolicy();
  if (!loaded) return;
  ReconcileInputs inputs{*loaded, coordinates_, countryCode_, chosenSource_};
  runtime::unawaited(foreground ? owner_->onForeground(std::move(inputs)) : owner_->reconcile(std::move(inputs)),
                     "official times reconcile");
}

void PrayerTimeManager::onAppResumed() { reconcileOfficialTimes(true); }

void PrayerTimeManager::onOfficialTimesChanged() {
  // Taken before gate is called, because that call makes the gate from the changed store and the
  // old one would be lost. When nothing was kept, the gate is built under the applied policy.
  std::shared_ptr<const SourceGate> previous = gateCache_.cached();
  if (!previous) previous = gateUnder(appliedPolicy_);
  publishGateChange(*previous, *gate());
  // An enrollment that was waiting for an authority can go on once the registry has published
  // ones.
  if (enrollment_->isAwaitingAuthority() && !officialTimes_->registry()->published.empty()) {
    applyEnrollmentWhenDone(enrollment_->manifestAccepted(autoMethodChange_, countryCode_));
  }
}

void PrayerTimeManager::onSourceInputsChanged() {
  // The flags already give the new policy at this point, so the previous gate has to be rebuilt
  // from the remembered one. appliedPolicy_ is then moved on for the next change.
  std::shared_ptr<const SourceGate> previous = gateUnder(appliedPolicy_);
  uint64_t serial = publications_;
  appliedPolicy_ = policy();
  reconcileOfficialTimes();
  if (enrollment_->isAwaitingAuthority() && loadedPolicy()) {
    applyEnrollmentWhenDone(enrollment_->policyArrived(autoMethodChange_, countryCode_));
  }
  // The store may have announced a change meanwhile (a reconcile can publish at once); that
  // publication already went from `previous`.
  if (publications_ != serial && lastPublished_) previous = lastPublished_;
  publishGateChange(*previous, *gate());
  // The flags also decide Oman's default method, so a flag change can move the automatic method
  // without any change of country. That affects the times even when the gate comparison found no
  // difference.
  if (autoMethodChange_ && isOman() && paramInt_ != countryParamInt()) {
    resolveAutomaticMethod();
    notifyListeners();
    runtime::Future<void> exported = refreshWidget();
    runtime::unawaited(exported, "widget export");
    sourceChanges_.add(exported);
  }
}

void PrayerTimeManager::publishGateChange(const SourceGate& oldGate, const SourceGate& newGate) {
  // Counted and remembered before the comparison, so the record is complete even when nothing is
  // announced. Callers use the count to notice a publication made while they were working.
  ++publications_;
  lastPublished_ = std::make_shared<const SourceGate>(newGate);
  auto dataOf = [](const SourceGate& g) -> std::optional<OfficialData> {
    if (const OfficialGranted* o = granted(g)) return o->data;
    return std::nullopt;
  };
  std::optional<OfficialData> a = dataOf(oldGate), b = dataOf(newGate);
  auto pinOf = [](const std::optional<OfficialData>& d) { return d ? downloadedPin(*d) : std::nullopt; };
  // Equal when neither gate has official data, or when both have it with the same downloaded pin.
  // The day's times then come from the same source, and just a change in the offered authorities
  // is worth a notification.
  if (a.has_value() == b.has_value() && pinOf(a) == pinOf(b)) {
    if (offeredAuthorities(oldGate) == offeredAuthorities(newGate)) return;
    notifyListeners();
    return;
  }
  notifyListeners();
  runtime::Future<void> exported = refreshWidget();
  runtime::unawaited(exported, "widget export");
  // Passes the running export on to followers of source changes, so they can wait until the
  // widgets have the new data.
  sourceChanges_.add(exported);
}

void PrayerTimeManager::adoptOfficialTimes(std::shared_ptr<StoreOwner> owner) {
  // A manager takes a store once. A later offer is ignored, as is a null one.
  if (!owner || reader_) return;
  // The old gate and the old listener belong to the store used so far, so both are dealt with
  // before the pointers move to the new one.
  std::shared_ptr<const SourceGate> previous = gate();
  if (officialTimesListener_) officialTimes_->changes().removeListener(officialTimesListener_);
  officialTimesListener_ = 0;
  owner_ = owner.get();
  reader_ = std::move(owner);
  officialTimes_ = reader_.get();
  listenToOfficialTimes();
  ZandrelLogger::debug("Official times store attached to the prayer-time manager");
  uint64_t serial = publications_;
  reconcileOfficialTimes();
  // The reconcile may already have published from the old gate. Going on from that publication
  // avoids announcing the same change twice.
  if (publications_ != serial && lastPublished_) previous = lastPublished_;
  publishGateChange(*previous, *gate());
}

void PrayerTimeManager::followStoreHolder(OfficialTimesStoreHolder& holder) {
  if (holder_) return;
  uint64_t id = holder.subscribe([this, alive = scope().token()](const std::shared_ptr<StoreOwner>& owner) {
    // The holder can call after this manager is gone, so the token is checked before any member is
    // touched.
    if (alive.expired()) return;
    holder_ = nullptr;  // the holder calls each listener once and forgets it
    holderListener_ = 0;
    adoptOfficialTimes(owner);
  });
  // An id of 0 means there is no subscription to take back, so the holder is not remembered and
  // dispose has nothing to remove.
  if (id != 0) {
    holder_ = &holder;
    holderListener_ = id;
  }
}

runtime::Future<bool> PrayerTimeManager::updatePrayerStatusFromKey(std::string key, int64_t status,
                                                                 TrackerRepository* repository) {
  try {
    auto slot = readHabitKeySlot(key);
    if (!slot) {
      ZandrelLogger::error("Invalid prayer string format: " + key);
      co_return false;
    }
    // The stores refuse such a status without failing; the caller must not take it as stored.
    if (status < 0 || status > 3) throw core::ArgumentError("Invalid prayer status", "status", std::to_string(status));
    // A null repository means the process's own tracker store.
    auto& store = repository ? *repository : TrackerRepositoryProvider::instance();
    auto writing = store.setPrayerStatus(slot->date, slot->prayer, status, PrayerSource::ui);
    // True is returned after the store has finished writing. A bad key, a status outside 0 to 3
    // and a failed write are logged and give false, so the caller gets an answer and not an
    // exception.
    co_await writing;
    co_return true;
  } catch (const std::exception& e) {
    ZandrelLogger::error("Failed to update prayer status for " + key + ": " + e.what());
  } catch (...) {
    ZandrelLogger::error("Failed to update prayer status for " + key + ": unknown error");
  }
  co_return false;
}

}  // namespace tessarin
