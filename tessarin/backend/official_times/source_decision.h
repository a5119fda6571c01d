#pragma once
// Whether a day's times come from an official timetable row or from the calculation: the
// user's stored source choice and the events that change it, the gate that says for the
// current inputs whether official times are granted (and what each authority offers), and the
// per-day decision that looks the row up. The gate is a pure function of SourceInputs, so the
// caller keeps the last answer while the inputs stay equal (SourceGateCache).

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/data/official_row.h"
#include "mirvex/src/date_components.h"
#include "tessarin/backend/official_times/authority_registry.h"
#include "tessarin/backend/official_times/locality_selection.h"
#include "tessarin/backend/official_times/policy.h"
#include "tessarin/backend/official_times/pref_write.h"
#include "tessarin/backend/official_times/transition.h"

namespace tessarin {

struct CalculatedTimes {
  bool operator==(const CalculatedTimes&) const = default;
};
struct OfficialTimetable {
  std::string chosen;  // authority identifier
  LocalitySelection selection;
  bool operator==(const OfficialTimetable&) const = default;
};
using PrayerTimeSource = std::variant<CalculatedTimes, OfficialTimetable>;

// What the method sheet selects.
struct CalculatedMethod {
  int64_t paramInt = 0;
  std::string settingsId() const;  // "method-3"
  bool operator==(const CalculatedMethod&) const = default;
};
struct OfficialMethod {
  AuthorityEntry authority;
  // "method-22-official" for the built-in authority, "method-<n>-official-<id>" otherwise.
  std::string settingsId() const;
  bool operator==(const OfficialMethod& o) const { return authority.id() == o.authority.id(); }
};
using CalculationMethodChoice = std::variant<CalculatedMethod, OfficialMethod>;
std::string settingsId(const CalculationMethodChoice& choice);

struct MethodSelected {
  CalculationMethodChoice choice;
  bool wasOfficial = false;  // official times were granted when the user chose
};
struct LocalitySelected {
  LocalitySelection selection;
};
struct EnrollmentAssigned {
  std::string authority;
};
struct AutoMethodReenabled {
  std::optional<std::string> countryCode;
  int64_t countryDefault = 0;  // the country's default method number
  int64_t current = 0;         // the method number in use
  std::shared_ptr<const AuthorityRegistry> registry;
};
using SourceChoiceEvent = std::variant<MethodSelected, LocalitySelected, EnrollmentAssigned, AutoMethodReenabled>;

// The manager must set its method number.
struct ApplyParamInt {
  int64_t paramInt = 0;
  bool operator==(const ApplyParamInt&) const = default;
};
using SourceChoiceEffect = ApplyParamInt;
using SourceChoiceTransition = Transition<PrayerTimeSource, SourceChoiceEffect>;

struct SourceChoice {
  SourceChoice() = delete;
  // An unchanged source comes back as a Moved with the same source and no effects.
  static SourceChoiceTransition transition(const PrayerTimeSource& source, const SourceChoiceEvent& event);
};

// The stored form: "prayerTimeSource" with the manual locality under "malaysiaZoneSelection"
// (JAKIM) or "officialLocalitySelection" (a published authority).
struct StoredSource {
  std::optional<std::string> prayerTimeSource;
  std::optional<std::string> malaysiaZoneSelection;
  std::optional<std::string> officialLocalitySelection;
};
struct PrayerTimeSourceCodec {
  PrayerTimeSourceCodec() = delete;
  static constexpr std::string_view kSourceKey = "prayerTimeSource";
  static constexpr std::string_view kZoneKey = "malaysiaZoneSelection";
  static constexpr std::string_view kLocalityKey = "officialLocalitySelection";

  // A stored manual locality survives only while the authority's data still knows it; while
  // there is no data to judge by it is kept as it is.
  static PrayerTimeSource read(const StoredSource& stored, const AuthorityRegistry& registry);
  // The writes, in order; the locality key of the other kind of authority is left alone.
  static std::vector<PrefWrite> write(const PrayerTimeSource& source);
};

// Why times are calculated.
enum class CalculatedBecause {
  notChosen,
  unknownAuthority,
  otherMethod,
  artifactNotReady,
  customAngles,
  flagOff,
  killSwitch,
  outsideCountry,
  outsideLocalities,
  noLocalityOnDate,
};
std::string_view name(CalculatedBecause b);  // "outsideLocalities"

struct Offered {
  AuthorityEntry authority;
  mirvex::Locality locality;  // today's
  bool operator==(const Offered&) const = default;
};
struct OfferedPendingDownload {
  AuthorityEntry authority;
  bool operator==(const OfferedPendingDownload&) const = default;
};
struct NotOffered {
  AuthorityEntry authority;
  CalculatedBecause because;
  bool operator==(const NotOffered&) const = default;
};
using OfficialOffer = std::variant<Offered, OfferedPendingDownload, NotOffered>;
const AuthorityEntry& authorityOf(const OfficialOffer& offer);

// The built-in Malaysian source.
struct Bundled {
  const mirvex::OfficialTimetableSource* source = nullptr;
  bool operator==(const Bundled&) const = default;
};
using OfficialData = std::variant<Bundled, Downloaded>;
const mirvex::OfficialTimetableSource& sourceOf(const OfficialData& data);
// The pin of Downloaded data; none for Bundled.
std::optional<ArtifactPin> downloadedPin(const OfficialData& data);

// Both cases list one offer per registry entry, in registry order.
struct OfficialGranted {
  std::vector<OfficialOffer> offers;
  AuthorityEntry authority;
  OfficialData data;
  LocalitySelection selection;
  mirvex::PrayerAdjustments adjustments;  // the user's minus the preset's
  bool operator==(const OfficialGranted&) const = default;
};
struct CalculatedOnly {
  std::vector<OfficialOffer> offers;
  CalculatedBecause because;
  bool operator==(const CalculatedOnly&) const = default;
};
using SourceGate = std::variant<OfficialGranted, CalculatedOnly>;
const std::vector<OfficialOffer>& offersOf(const SourceGate& gate);
// The identifiers whose offer is Offered ("jakim" for the built-in one).
std::set<std::string> offeredAuthorities(const SourceGate& gate);

// Everything the gate depends on.
struct SourceInputs {
  PrayerTimeSource source;
  int64_t paramInt = 0;
  bool autoAngleSet = true;  // the Fajr and Isha angles are the method's own
  std::optional<std::string> countryCode;
  mirvex::Coordinates coordinates;
  mirvex::DateComponents today;
  std::shared_ptr<const AuthorityRegistry> registry;  // compared by identity; none is the empty one
  OfficialTimesPolicy appliedPolicy;                  // the effective policy
  mirvex::PrayerAdjustments userAdjustments;
  mirvex::PrayerAdjustments presetOffsets;  // the preset's method adjustments for paramInt

  // Every field equal, the registry being the same object and the coordinates exactly equal.
  bool operator==(const SourceInputs&) const = default;
};

// Field by field a − b.
mirvex::PrayerAdjustments difference(const mirvex::PrayerAdjustments& a, const mirvex::PrayerAdjustments& b);

// Throws only what the timetable sources throw while resolving today's locality.
SourceGate gateOfficial(const SourceInputs& inputs);

// Keeps the last gate and hands the same object back while the inputs stay equal.
class SourceGateCache {
 public:
  std::shared_ptr<const SourceGate> gate(const SourceInputs& inputs);
  // The kept gate, if any (the manager publishes changes from it).
  std::shared_ptr<const SourceGate> cached() const { return gate_; }

 private:
  std::optional<SourceInputs> inputs_;
  std::shared_ptr<const SourceGate> gate_;
};

struct OfficialDay {
  mirvex::OfficialRow row;
  mirvex::PrayerAdjustments adjustments;
};
// The resolved locality has no line for the day.
struct NoRowDay {
  mirvex::Locality locality;
};
struct CalculatedDay {
  CalculatedBecause because;
};
using DayDecision = std::variant<OfficialDay, NoRowDay, CalculatedDay>;

// One table lookup: offers are judged on today's locality, each day's row on that day.
// Throws only what the source's lookup throws.
DayDecision decideDay(const SourceGate& gate, const mirvex::Coordinates& coordinates, const mirvex::DateComponents& day);

}  // namespace tessarin
