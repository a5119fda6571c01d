#pragma once
// PrayerTimeManager: the app's one owner of the calculation settings and of the choice between
// calculated and official times. Every prayer time the app shows or schedules comes from it.
//
// - Settings: the method number "paramInt" and the parameters in force, angles, minute
//   adjustments (stored absolute, shown relative to the preset under official times), madhab,
//   high-latitude rule, display switches. A setter changes memory first, starts the preference
//   write without waiting, notifies, and starts the widget export when the times change.
// - Each date's times: an official row when the source gate grants one for the day, else the
//   library's calculation with the app's rules (Umm al-Qura Ramadan Isha, the Turkish summer
//   rule, method 3's rounding, the engine options, the 65° clamp when a polar day fails).
//   The gate, the parsed policy and the last eight days given are kept while what they were
//   made from stays the same.
// - The widget export writes the record "widgetData" through the official-times store.
// - Official times: the reader of the store (or the empty one until an owner is attached later),
//   the remote policy, the enrollment of new installs, the source-choice events of the sheets.
//
// Loop-bound; lives for the app run. Every preference access goes through platform::SharedPrefs
// and fails with "SharedPrefs not initialized" before it is ready (construction included).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/prayer_times.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/stream.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/official_times_enrollment.h"
#include "tessarin/backend/official_times/enrollment.h"
#include "tessarin/backend/official_times/local_day.h"
#include "tessarin/backend/official_times/policy.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/official_times/source_decision.h"
#include "tessarin/backend/official_times_store/official_times_store.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/calculation_presets.h"
#include "tessarin/backend/prayer/day_schedule.h"
#include "tessarin/backend/prayer/hijri_day_at.h"
#include "tessarin/models/prayer_tracking.h"

namespace tessarin {

class OfficialTimesStoreHolder;

// The times the app shows and notifies, in this order.
enum class PrayerTime {
  fajr,
  sunrise,
  dhuhr,
  asr,
  maghrib,
  isha,
  asrMithl2,
  duha,
  middleOfTheNight,
  lastThirdOfTheNight,
  whiteDays,
  istijabah,
};
inline constexpr std::array<PrayerTime, 12> kAllPrayerTimes = {
    PrayerTime::fajr,    PrayerTime::sunrise,          PrayerTime::dhuhr,      PrayerTime::asr,
    PrayerTime::maghrib, PrayerTime::isha,             PrayerTime::asrMithl2,  PrayerTime::duha,
    PrayerTime::middleOfTheNight, PrayerTime::lastThirdOfTheNight, PrayerTime::whiteDays, PrayerTime::istijabah};
std::string_view name(PrayerTime p);  // "middleOfTheNight"

// The settings record's values the manager starts from.
struct PrayerTimeManagerSettings {
  int64_t fajrAdjustment = 0, sunriseAdjustment = 0, dhuhrAdjustment = 5, asrAdjustment = 0, maghribAdjustment = 3,
          ishaAdjustment = 0;
  bool autoAdjustmentSet = true;
  bool autoAngleSet = true;
  bool autoLatitudeSet = true;
  bool autoMethodChange = true;
  double fajrAngle = 18.0;
  double ishaAngle = 18.0;
  mirvex::Madhab madhab = mirvex::Madhab::shafi;
  std::optional<double> latitude, longitude;  // both or neither
  std::optional<std::string> cityName, countryName;
  int64_t paramInt = 5;
  InstallKind installKind = InstallKind::freshInstall;
  // The official-times store (a StoreOwner in the app); none: the empty reader.
  std::shared_ptr<StoreReader> officialTimes;
  bool militaryTime = true;
  bool vibrateEnabled = true;
  bool inAppAutomaticLocationPermission = true;
  bool gpsLocationEnabled = false;
  int64_t prayerPageTheme = 0;
  int64_t highLatitudeRule = 1;
  bool autoPilot = false;
};

class PrayerTimeManager;
class TrackerRepository;

// What the GPS refresh needs of the location layer. Without one (the default) the refresh finds
// no permission and changes nothing.
struct PlaceMark {
  std::string locality, subAdministrativeArea, subLocality, country, isoCountryCode;
};
struct LocationRefreshServices {
  enum class Permission { granted, denied, unavailable };
  std::function<runtime::Future<Permission>()> permission;
  std::function<runtime::Future<Permission>()> requestPermission;
  std::function<runtime::Future<std::optional<mirvex::Coordinates>>()> currentPosition;
  std::function<runtime::Future<std::vector<PlaceMark>>(mirvex::Coordinates)> reverseGeocode;
  // The location manager's country-change handling and the visit record (may be empty).
  std::function<void(PrayerTimeManager& manager, const std::optional<std::string>& isoCode, const std::string& newName,
                     const std::optional<std::string>& previousCode, const std::optional<std::string>& previousName)>
      countryChanged;
  std::function<runtime::Future<void>(const std::string& city, const std::string& isoCode)> recordVisit;
};

// The manager's collaborators; every empty one takes its default.
struct PrayerTimeManagerDependencies {
  std::function<core::DateTime()> now;                                  // the loop's clock
  std::function<std::optional<std::string>()> officialTimesPolicyJson;  // OfficialTimesPolicyCache
  std::function<bool(FeatureFlag)> isFeatureEnabled;                    // FeatureFlagManager::isEnabled
  // The flags' revision (FeatureFlagManager's by default: dispose the manager before
  // FeatureFlagManager::resetForTesting replaces it).
  runtime::ValueNotifier<int64_t>* featureFlagRevision = nullptr;
  std::function<std::string()> encodedFeatureFlags;                     // FeatureFlagManager::encodedMap
  // False when the start-up's preferences gate gave up waiting for the store.
  std::function<bool()> storeTrusted;
  // The widget record's tracker snapshot ("{}" until the tracker is there) and the streak (none
  // while the app has no view context: 0, logged).
  std::function<runtime::Future<std::string>()> trackerWidgetValues;
  std::function<std::optional<int64_t>()> prayerStreak;
  // The app language's native code; none while the app follows the system's.
  std::function<std::optional<std::string>()> appLanguageCode;
  // What follows every record write: the app-group location items and the widget reload.
  std::function<runtime::Future<void>(double latitude, double longitude)> syncSharedLocation;
  std::function<runtime::Future<void>()> requestWidgetReload;
  // The push country topic (started, not awaited by reloadCountryCode).
  std::function<runtime::Future<void>(std::optional<std::string> countryCode)> countryTopicSync;
  OfficialTimesEnrollment::Dependencies enrollment;  // registry and policies are the manager's
  LocationRefreshServices location;
};

class PrayerTimeManager : public runtime::ChangeNotifier, public PrayerDayReader {
 public:
  using Offsets = tessarin::Offsets;
  using AdjustmentSelector = int mirvex::PrayerAdjustments::*;

  // The 22 country names of the automatic method, and the code table.
  static std::optional<int64_t> methodForCountryCode(std::string_view code);
  static std::optional<int64_t> methodForCountryName(std::string_view name);

  PrayerTimeManager(PrayerTimeManagerSettings settings, PrayerTimeManagerDependencies dependencies = {});
  ~PrayerTimeManager() override;

  // --- settings and state ---
  int64_t paramInt() const { return paramInt_; }
  void setParamInt(int64_t n);
  const mirvex::CalculationParameters& params() const { return params_; }
  const mirvex::Coordinates& coordinates() const { return coordinates_; }
  void setCoordinates(mirvex::Coordinates c);
  const std::optional<std::string>& cityName() const { return cityName_; }
  // The shown place name, in memory only (the location manager stores "cityName").
  void setCityName(std::optional<std::string> name) { cityName_ = std::move(name); }
  const std::optional<std::string>& countryName() const { return countryName_; }
  void setCountryName(std::optional<std::string> name);
  const std::optional<std::string>& countryCode() const { return countryCode_; }
  mirvex::Madhab madhab() const { return madhab_; }
  bool earlierAsr() const { return earlierAsr_; }
  void setMadhab(mirvex::Madhab m, bool notify = true, bool refreshWidgets = true);
  bool militaryTime() const { return militaryTime_; }
  void setMilitaryTime(bool b);
  bool autoMethodChange() const { return autoMethodChange_; }
  void setAutoMethodChange(bool b);
  bool autoLatitudeSet() const { return autoLatitudeSet_; }
  void setAutoLatitudeSet(bool b);
  // The index of the rule in the parameters (0 middle of the night, 1 seventh, 2 twilight
  // angle), which can differ from the stored choice.
  int64_t highLatitudeRule() const;
  int64_t chosenHighLatitudeRule() const { return highLatitudeRule_; }
  void setHighLatitudeRule(int64_t i);
  bool canUseTwilightAngle() const;
  bool methodOwnsHighLatitudeRule() const;
  PrayerPageTheme prayerPageTheme() const { return prayerPageTheme_; }
  void setPrayerPageTheme(int64_t i);
  bool vibrateEnabled() const { return vibrateEnabled_; }
  void setVibrateEnabled(bool b);
  bool inAppAutomaticLocationPermission() const { return inAppAutomaticLocationPermission_; }
  void setInAppAutomaticLocationPermission(bool b);
  bool locationPermissionAlwaysOn() const { return locationPermissionAlwaysOn_; }
  void setLocationPermissionAlwaysOn(bool b);
  bool gpsLocationEnabled() const { return gpsLocationEnabled_; }
  void setGpsLocationEnabled(bool b);
  bool autoPilot() const { return autoPilot_; }
  void setAutoPilot(bool b);
  bool showBothAsrMithl() const { return showBothAsrMithl_; }
  void setShowBothAsrMithl(bool b);
  bool autoAngleSet() const { return autoAngleSet_; }
  void setAutoAngleSet(bool b);
  bool autoAdjustmentSet() const { return offsets_ == Offsets::automatic; }
  void setAutoAdjustmentSet(bool b);
  Offsets adjustmentsMode() const { return offsets_; }
  double fajrAngle() const { return fajrAngle_; }
  void setFajrAngle(double x);
  std::optional<double> ishaAngle() const { return ishaAngle_; }
  void setIshaAngle(double x);
  bool countryChanged() const { return countryChanged_; }
  const std::optional<std::string>& countryChangedCode() const { return countryChangedCode_; }
  void setCountryChanged(std::string code);
  void resetCountryChanged() { countryChanged_ = false; }

  // Shown adjustments (relative to the preset under official times) and their setters.
  int64_t fajrAdjustment() const { return shownAdjustment(&mirvex::PrayerAdjustments::fajr); }
  int64_t sunriseAdjustment() const { return shownAdjustment(&mirvex::PrayerAdjustments::sunrise); }
  int64_t dhuhrAdjustment() const { return shownAdjustment(&mirvex::PrayerAdjustments::dhuhr); }
  int64_t asrAdjustment() const { return shownAdjustment(&mirvex::PrayerAdjustments::asr); }
  int64_t maghribAdjustment() const { return shownAdjustment(&mirvex::PrayerAdjustments::maghrib); }
  int64_t ishaAdjustment() const { return shownAdjustment(&mirvex::PrayerAdjustments::isha); }
  void setFajrAdjustment(int64_t shown) { setAdjustment(&mirvex::PrayerAdjustments::fajr, shown); }
  void setSunriseAdjustment(int64_t shown) { setAdjustment(&mirvex::PrayerAdjustments::sunrise, shown); }
  void setDhuhrAdjustment(int64_t shown) { setAdjustment(&mirvex::PrayerAdjustments::dhuhr, shown); }
  void setAsrAdjustment(int64_t shown) { setAdjustment(&mirvex::PrayerAdjustments::asr, shown); }
  void setMaghribAdjustment(int64_t shown) { setAdjustment(&mirvex::PrayerAdjustments::maghrib, shown); }
  void setIshaAdjustment(int64_t shown) { setAdjustment(&mirvex::PrayerAdjustments::isha, shown); }
  int64_t shownAdjustment(AdjustmentSelector s) const;
  void setAdjustment(AdjustmentSelector s, int64_t shown);
  struct Range {
    int64_t min, max;
    bool operator==(const Range&) const = default;
  };
  Range adjustmentRange(AdjustmentSelector s) const;

  // The process-wide 24-hour override for screenshots and debugging (none: no override).
  static std::optional<bool> militaryTimeDebugOverride();
  static void setMilitaryTimeDebugOverride(std::optional<bool> v);
  static void initializeMilitaryTimeDebugOverride();

  // --- presets ---
  mirvex::CalculationParameters presetParameters(int64_t n) const;
  mirvex::PrayerAdjustments presetOffsets() const;
  mirvex::PrayerAdjustments widgetDefaultAdjustments() const;
  // The method's display name (the official authority's under official times); none for a
  // number outside 0-24 under calculated times.
  std::optional<std::string> getParamAsString(const MethodNameTexts& texts, std::string_view languageCode) const;

  // --- one date's times ---
  mirvex::PrayerTimes getPrayerTimes(std::optional<core::DateTime> dateTime = std::nullopt,
                                     std::optional<core::Duration> offset = std::nullopt) const;
  mirvex::PrayerTimes getPrayerTimes(core::Duration offset) const override { return getPrayerTimes(std::nullopt, offset); }
  mirvex::PrayerTimes getPrayerTimesForDate(const core::DateTime& dateTime) const;
  // The day `days` calendar days from `day`'s (as getPrayerTimes gives it for the moment and
  // offset `day` was asked for), which a hop across midnight or a night reads; where that day
  // has no times, `day`'s own moved by as many days stand in for it: a day is absent only for
  // its own reasons.
  mirvex::PrayerTimes neighbourDay(const mirvex::PrayerTimes& day, std::optional<core::DateTime> dateTime,
                                   core::Duration offset, int days) const;
  mirvex::PrayerTimes prayerTimesOn(const mirvex::DateComponents& date) const { return prayerTimesOn(date, params_); }
  mirvex::PrayerTimes prayerTimesOn(const mirvex::DateComponents& date, const mirvex::CalculationParameters& base) const;
  DayDecision dayDecision(const mirvex::DateComponents& date) const;
  // The time moved by the offset: whole days as calendar days (the clock time kept across a
  // change of the clocks), anything else as elapsed time.
  static core::DateTime applyPrayerTimeOffset(const core::DateTime& time, std::optional<core::Duration> offset);

  static mirvex::Prayer getPrayer(PrayerTime p);  // throws core::ArgumentError for the extra times
  core::DateTime getPrayerTime(PrayerTime p, core::Duration offset = {}) const;
  core::DateTime getPrayerTimeByDateTime(PrayerTime p) const { return getPrayerTime(p); }
  core::DateTime getPrayerTimeWithoutSunrise(int index, core::Duration offset = {}) const;
  // Writes `status` for the slot of a habit key ("habit,<y>,<m>,<d>,<Prayer>") through the
  // tracker repository (source ui; the app's one by default). True when it was stored (a dual
  // write counts once its preference half is); false, logged and never thrown, for a key that
  // does not read as a real day's prayer, a status outside 0-3 or a failed write.
  runtime::Future<bool> updatePrayerStatusFromKey(std::string key, int64_t status,
                                                  TrackerRepository* repository = nullptr);
  core::ZonedDateTime getPrayerTimeWithExtra(int index, core::Duration offset) const override;
  // The same read of a day already asked for.
  core::ZonedDateTime getPrayerTimeWithExtra(int index, const mirvex::PrayerTimes& day) const;
  // The day schedule's: from tomorrow's Fajr begun before midnight, that Fajr (then the next is
  // tomorrow's sunrise).
  mirvex::Prayer getCurrentPrayer() const;
  int getCurrentPrayerIndex() const;
  int getCurrentPrayerIndexForTrackerManager() const;
  // The day that slot belongs to (local midnight): tomorrow's from its Fajr begun before
  // midnight, else today's.
  core::DateTime getCurrentPrayerDayForTrackerManager() const;
  // The prayer day now (or at `at`): current and next prayer with their times across midnight.
  DaySchedule daySchedule() const;
  DaySchedule daySchedule(const core::DateTime& at) const;
  // The day (local midnight) a prayer at `time` is recorded on (DaySchedule::prayerDayOf): a
  // notification's action, the Live Activity's window.
  core::DateTime prayerDayOf(PrayerName prayer, const core::DateTime& time) const;
  // The Hijri day now, on the prayer day (HijriDayAt); the calendar day where the day has no
  // times.
  HijriDayAt hijriDayAt() const;
  // Before Fajr, yesterday's own Isha (the day schedule's).
  core::DateTime getCurrentPrayerTime() const override;
  int getNextPrayerIndex() const;
  // After Isha, tomorrow's Fajr (the day schedule's).
  core::DateTime getNextPrayerTime() const;
  // The madhab's Asr of the day now plus `offset`, as the prayers screen's both-Asr rows show
  // it: the row's of an official day, else the day's with that madhab, which shares every other
  // time with the list (a day the manager has always has one).
  std::optional<core::DateTime> getAsrTimeByMadhab(mirvex::Madhab m, core::Duration offset = {}) const;
  core::DateTime additionalPrayerDateTime(PrayerTime p, core::Duration offset = {}) const;
  // The same of a day already asked for and the day after it (whose Fajr ends the night).
  static core::DateTime additionalPrayerDateTime(PrayerTime p, const mirvex::PrayerTimes& day,
                                                 const mirvex::PrayerTimes& nextDay);
  bool additionalPrayerTimeFinished(PrayerTime p, core::Duration offset = {}) const;
  // The zone of the coordinates (the offline lookup; the device's when there is none).
  const core::TimeZone& coordinatesTimeZone() const;

  // --- the widget export ---
  // Writes the record; first stores the device's zone in "timezone", which the record carries.
  runtime::Future<void> refreshWidget();
  // The preference "timezone" := the device's zone, when it differs (before every record).
  void storeDeviceTimeZone();
  // The record as the builder assembles it now (the tracker values awaited).
  runtime::Future<core::Json> buildWidgetRecord();
  // What the record takes from outside the manager.
  struct WidgetRecordInputs {
    std::string trackerData = "{}";  // JSON text of the tracker snapshot
    int64_t prayerStreak = 0;
    std::optional<int64_t> hijriOffset;                           // none: the preference "hijri_offset"
    std::optional<mirvex::PrayerAdjustments> defaultAdjustments;  // none: widgetDefaultAdjustments()
  };
  // The one builder of the record, for this manager's export and the widget export's: the map
  // of the record with the manager's values read now. Throws "SharedPrefs not initialized"
  // before the store is ready.
  core::Json widgetRecord(const WidgetRecordInputs& inputs) const;
  // The record's "ishaAngle": 17.0 for the interval methods (3 and 8), else the parameters'
  // angle, else the manager's own, else 17.0.
  double ishaAngleForWidget() const;

  // The polar fallback's message goes out once per process (tests start again).
  static void resetPolarFallbackReportedForTesting();

  // --- country and the automatic method ---
  int64_t countryParamInt() const;
  bool isOman() const;
  bool omanCalculatedDefaultOn() const;
  bool listsOmanMethod() const;
  void handlePrayerTimeParamChange();
  runtime::Future<void> setCountry(std::optional<std::string> name, std::optional<std::string> code);
  void reloadCountryCode();
  runtime::Future<void> getLocation();

  // --- official times ---
  std::shared_ptr<const SourceGate> gate() const;
  const PrayerTimeSource& chosenSource() const { return chosenSource_; }
  mirvex::DateComponents today() const;
  std::optional<OfficialTimesPolicy> loadedPolicy() const;
  OfficialTimesPolicy policy() const;
  CalculationMethodChoice calculationMethodChoice() const;
  SourceChoiceTransition selectCalculationMethod(CalculationMethodChoice choice);
  runtime::Future<SourceChoiceTransition> selectLocality(LocalitySelection selection);
  void onAppResumed();
  StoreReader& officialTimesReader() const { return *officialTimes_; }
  OfficialTimesEnrollment& enrollment() { return *enrollment_; }
  // Each event is the future of a widget export started because the gate changed.
  runtime::Stream<runtime::Future<void>> prayerTimeSourceFlagChanges() const { return sourceChanges_.stream(); }
  // Takes the store owner when the holder attaches one after the manager was made with the
  // empty reader: listens to it, reconciles and publishes the gate change.
  void followStoreHolder(OfficialTimesStoreHolder& holder);
  void adoptOfficialTimes(std::shared_ptr<StoreOwner> owner);

  void dispose() override;

 protected:
  std::string debugName() const override { return "PrayerTimeManager"; }

 private:
  // Settings helpers.
  void applyHighLatitudeRule();
  void storeUncorrectedPreset();
  void recordCustomAdjustments();
  void setAdjustmentMode(bool automatic);
  void takeAdjustmentsFromParams();
  void resolveAutomaticMethod();
  // Preference writes, started and not awaited.
  void write(const std::string& key, bool v);
  void write(const std::string& key, int64_t v);
  void write(const std::string& key, double v);
  void write(const std::string& key, const std::string& v);
  void remove(const std::string& key);
  void startWidgetExport();
  core::DateTime now() const { return deps_.now(); }

  // The policy parsed from its text and the Malaysian flags, parsed again when one changes.
  struct ParsedPolicy {
    std::optional<std::string> json;
    bool jakim = false, jakimKill = false;
    std::optional<OfficialTimesPolicy> loaded;
    OfficialTimesPolicy effective;
  };
  const ParsedPolicy& parsedPolicy() const;

  // The per-date road. prayerTimesUnder is the day under a gate (none: ask for it, and report
  // what fails); prayerTimesOn keeps the last days it gave.
  mirvex::PrayerTimes prayerTimesUnder(const SourceGate* gate, const mirvex::DateComponents& date,
                                       const mirvex::CalculationParameters& base) const;
  mirvex::CalculationParameters calculationParametersForPrayerTimes(const mirvex::CalculationParameters& base,
                                                                    const mirvex::DateComponents& date) const;
  // A calculated day with its nights made whole (mirvex/src/rules/whole_night.h) against the
  // calculated days on either side, as calculatedDay gives them.
  mirvex::PrayerTimes trackedPrayerTimes(const mirvex::Coordinates& c, const mirvex::DateComponents& date,
                                         const mirvex::CalculationParameters& base) const;
  // The library's day (or beyond 65° the clamped one's); a failure is reported when `report`.
  mirvex::PrayerTimes calculatedDay(const mirvex::Coordinates& c, const mirvex::DateComponents& date,
                                    const mirvex::CalculationParameters& base, bool report) const;
  // The parameters a calculated day at the place takes on the date (the method's day rules).
  mirvex::CalculationParameters dayParameters(const mirvex::Coordinates& c, const mirvex::DateComponents& date,
                                              const mirvex::CalculationParameters& base) const;
  // Beyond 65°, a day the place does not give at the latitude that gives it: the library's clamp
  // (mirvex/src/rules/latitude_clamp.h), which the extensions take too.
  struct ClampedDay {
    mirvex::Coordinates at;
    mirvex::PrayerTimes times;
  };
  std::optional<ClampedDay> clampedDay(const mirvex::Coordinates& c, const mirvex::DateComponents& date,
                                       const mirvex::CalculationParameters& p) const;
  // clampedDay's times, the first of them in a process reported.
  std::optional<mirvex::PrayerTimes> highLatitudeFallbackTimes(const mirvex::Coordinates& c,
                                                               const mirvex::DateComponents& date,
                                                               const mirvex::CalculationParameters& p) const;
  void reportCalculationFailure(const std::exception_ptr& error, std::string_view reason,
                                const mirvex::DateComponents& date, const mirvex::Coordinates& c,
                                const mirvex::CalculationParameters& base) const;

  runtime::Future<core::Json> buildWidgetRecord(std::optional<int64_t> streak);

  // Official-times hooks.
  SourceInputs sourceInputs(const OfficialTimesPolicy& policy) const;
  std::shared_ptr<const SourceGate> gateUnder(const OfficialTimesPolicy& policy) const;
  void listenToOfficialTimes();
  void onOfficialTimesChanged();
  void onSourceInputsChanged();
  void publishGateChange(const SourceGate& oldGate, const SourceGate& newGate);
  SourceChoiceTransition applySourceChoice(const SourceChoiceEvent& event);
  void applyOfficialTimesEnrollment(std::optional<std::string> authority);
  void reconcileOfficialTimes(bool foreground = false);
  void applyEnrollmentWhenDone(runtime::Future<std::optional<std::string>> answer);

  PrayerTimeManagerDependencies deps_;
  mirvex::CalculationParameters params_{18.0};
  int64_t paramInt_ = 5;
  mirvex::Coordinates coordinates_{0, 0};
  std::optional<std::string> cityName_, countryName_, countryCode_;
  mirvex::Madhab madhab_ = mirvex::Madhab::shafi;
  bool earlierAsr_ = true;
  bool militaryTime_ = true;
  bool autoMethodChange_ = true;
  bool autoLatitudeSet_ = true;
  PrayerPageTheme prayerPageTheme_ = PrayerPageTheme::AUTO;
  bool vibrateEnabled_ = true;
  bool inAppAutomaticLocationPermission_ = true;
  bool locationPermissionAlwaysOn_ = true;
  bool gpsLocationEnabled_ = false;
  int64_t highLatitudeRule_ = 1;
  bool autoAngleSet_ = true;
  double fajrAngle_ = 18.0;
  std::optional<double> ishaAngle_ = 18.0;
  Offsets offsets_ = Offsets::automatic;
  bool autoPilot_ = false;
  bool showBothAsrMithl_ = false;
  bool countryChanged_ = false;
  std::optional<std::string> countryChangedCode_;

  PrayerTimeSource chosenSource_ = CalculatedTimes{};
  std::shared_ptr<StoreReader> reader_;  // the store, when there is one
  StoreOwner* owner_ = nullptr;          // the same, when it is the live store
  EmptyReader emptyReader_;
  StoreReader* officialTimes_ = &emptyReader_;
  runtime::ChangeNotifier::ListenerId officialTimesListener_ = 0;
  runtime::ValueNotifier<int64_t>* featureFlagRevision_ = nullptr;
  runtime::ChangeNotifier::ListenerId revisionListener_ = 0;
  OfficialTimesPolicy appliedPolicy_;
  std::unique_ptr<OfficialTimesEnrollment> enrollment_;
  mutable SourceGateCache gateCache_;
  mutable std::optional<ParsedPolicy> parsedPolicy_;
  // What a kept day was made from; the gate is held, so it is compared by identity.
  struct DayKey {
    std::shared_ptr<const SourceGate> gate;
    mirvex::DateComponents date;
    mirvex::CalculationParameters base;
    mirvex::Coordinates coordinates;
    int64_t paramInt = 0;
    bool iterativeHourAngle = false;
    bool operator==(const DayKey&) const = default;
  };
  mutable std::array<std::optional<std::pair<DayKey, mirvex::PrayerTimes>>, 8> keptDays_;
  mutable size_t nextKeptDay_ = 0;
  mutable std::set<std::string> reportedRowFailures_;  // day and locality of rows that failed
  mutable LocalDay localDay_;
  runtime::StreamController<runtime::Future<void>> sourceChanges_ =
      runtime::StreamController<runtime::Future<void>>::broadcastController();
  uint64_t publications_ = 0;                          // gate changes published so far
  std::shared_ptr<const SourceGate> lastPublished_;   // the gate the last one went to
  OfficialTimesStoreHolder* holder_ = nullptr;
  uint64_t holderListener_ = 0;
};

// Wraps one manager for the notification schedule: type 0 Fajr, 1 sunrise, 2 Dhuhr, 3 Asr,
// 4 Maghrib, 5 and above Isha, `dayOffset` whole days from today.
class PrayerTimeManagerAdapter {
 public:
  explicit PrayerTimeManagerAdapter(const PrayerTimeManager& manager) : manager_(manager) {}
  core::DateTime getPrayerTime(int notificationType, int dayOffset) const;

 private:
  const PrayerTimeManager& manager_;
};

}  // namespace tessarin
