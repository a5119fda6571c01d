// The "prayer_times" section: how the app arrived at the times it shows (place and zone, every
// calculation setting, the official-timetable decision, today's and tomorrow's times, the next
// prayer).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/diyanet_summer_rule.h"
#include "tessarin/services/support/prayer_times_diagnostics.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/timezone_validation.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

// Missing text and text that is empty after trimming both become null, so the report has one form
// for "no value".
core::Json blankToNull(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  std::string t = trimmed(*text);
  return t.empty() ? core::Json(nullptr) : core::Json(t);
}

core::Json errorOf(const std::exception_ptr& e) { return core::Json{{"error", describeError(e)}}; }

// The exact pair 0, 0 counts as no place, as do non-finite numbers. A zero in only one of the two
// still passes: latitude 0 with longitude 32.6 is usable.
bool usable(const mirvex::Coordinates& c) {
  return std::isfinite(c.latitude) && std::isfinite(c.longitude) && !(c.latitude == 0 && c.longitude == 0);
}

// Two fixed decimals and back, so the exact stored value decides (2.675 → 2.67).
double roundedTwoPlaces(double v) {
  // Printing and parsing follow the same C locale, so its decimal separator cannot break the round
  // trip. 51.50735 is printed as "51.51" and read back as 51.51.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return std::strtod(buf, nullptr);
}

std::string dateLabel(const mirvex::DateComponents& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

core::Json sixAdjustments(const mirvex::PrayerAdjustments& a) {
  return core::Json{{"fajr", a.fajr},   {"sunrise", a.sunrise}, {"dhuhr", a.dhuhr},
                    {"asr", a.asr},     {"maghrib", a.maghrib}, {"isha", a.isha}};
}

std::string stamp(const core::DateTime& t) { return t.toIso8601String(); }

// The preference, blank-to-null; null while the store is not ready or the read fails.
core::Json storedText(const std::string& key) {
  // buildLog reads the stored time zone through this function outside any try block, so an
  // exception let through here would fail the whole section instead of leaving one null.
  try {
    return blankToNull(platform::SharedPrefs::instance().getString(key));
  } catch (...) {
    return nullptr;
  }
}

std::string offerState(const OfficialOffer& offer) {
  if (std::holds_alternative<Offered>(offer)) return "offered";
  if (std::holds_alternative<OfferedPendingDownload>(offer)) return "pendingDownload";
  // Whatever is neither of the two states above must be NotOffered, since std::get throws on
  // anything else. Its reason then serves as the state's text.
  return std::string(name(std::get<NotOffered>(offer).because));
}

// The locality id of the day's decision; null for a calculated day.
core::Json localityOf(const DayDecision& decision) {
  if (const auto* o = std::get_if<OfficialDay>(&decision)) return o->row.locality().id();
  if (const auto* n = std::get_if<NoRowDay>(&decision)) return n->locality.id();
  return nullptr;
}

std::string sourceNameOf(const DayDecision& decision) {
  if (std::holds_alternative<OfficialDay>(decision)) return "official";
  if (std::holds_alternative<NoRowDay>(decision)) return "calculatedNoRow";
  // Calculated days are split by their reason: a date without a locality gets its own name, and
  // every other reason is plain "calculated". A day with a locality but no row was already caught
  // above.
  if (std::get<CalculatedDay>(decision).because == CalculatedBecause::noLocalityOnDate) return "calculatedNoZone";
  return "calculated";
}

// Sets the chosen source beside what the gate grants, because the two can differ: with an official
// choice and a CalculatedOnly gate, "chosen" names the timetable, "effective" says "calculated"
// and "because" gives the reason.
core::Json sourceBlock(const PrayerTimeManager& m, const core::DateTime& at) {
  const PrayerTimeSource& chosen = m.chosenSource();
  const auto* official = std::get_if<OfficialTimetable>(&chosen);
  // Held until the block is done: the granted and calculated pointers below point into this
  // object, and the shared pointer keeps it alive even if the manager takes up another gate.
  std::shared_ptr<const SourceGate> gate = m.gate();
  const auto* granted = std::get_if<OfficialGranted>(gate.get());
  const auto* calculated = std::get_if<CalculatedOnly>(gate.get());
  const auto& offers = offersOf(*gate);

  core::Json out = core::Json::object();
  out["chosen"] = official ? official->chosen : std::string("calculated");
  if (official) {
    if (const auto* manual = std::get_if<ManualLocality>(&official->selection)) {
      out["zone_selection"] = manual->id;
    } else {
      out["zone_selection"] = "automatic";
    }
  } else {
    out["zone_selection"] = nullptr;
  }
  out["effective"] = granted ? "official" : "calculated";
  out["because"] = calculated ? core::Json(std::string(name(calculated->because))) : core::Json(nullptr);
  bool anyOffered = false;
  core::Json list = core::Json::array();
  for (const auto& offer : offers) {
    // A pending download counts as offered; only NotOffered does not. Each list entry is the
    // authority's id, a colon and the state, so a pending one ends in ":pendingDownload".
    anyOffered |= !std::holds_alternative<NotOffered>(offer);
    list.push_back(authorityOf(offer).id() + ":" + offerState(offer));
  }
  out["offers_official"] = anyOffered;
  out["offers"] = std::move(list);
  // Only downloaded data has a pin. A grant without one is therefore reported below with the
  // revision built into the app, and no grant at all gives null.
  std::optional<ArtifactPin> pin = granted ? downloadedPin(granted->data) : std::nullopt;
  out["row_adjustments"] = granted ? sixAdjustments(granted->adjustments) : core::Json(nullptr);
  out["authority"] = granted ? core::Json(granted->authority.id()) : core::Json(nullptr);
  if (!granted) {
    out["revision"] = nullptr;
  } else if (pin) {
    out["revision"] = pin->revision;
  } else {
    out["revision"] = PrayerTimesDiagnosticsService::kBundledRevision;
  }
  if (pin) {
    core::Json prefixes = core::Json::array();
    // Eight characters are enough to compare hashes by eye and keep the report short; substr
    // returns a shorter hash whole.
    for (const auto& h : pin->hashes) prefixes.push_back(h.substr(0, 8));
    out["hash_prefixes"] = std::move(prefixes);
  } else {
    out["hash_prefixes"] = nullptr;
  }
  out["locality"] = localityOf(m.dayDecision(mirvex::DateComponents::from(at)));
  out["selection"] = official ? core::Json(std::holds_alternative<ManualLocality>(official->selection) ? "manual" : "automatic")
                              : core::Json(nullptr);
  if (!granted) {
    out["data_revision"] = nullptr;
  } else {
    out["data_revision"] = pin ? pin->toString() : std::string(PrayerTimesDiagnosticsService::kBundledRevision);
  }

  // The stored decision is looked up under the authority in question: the granted one, or else the
  // one the registry finds for the manager's country code. With no registry or no covering entry
  // the decision stays null.
  std::optional<AuthorityEntry> deciding;
  if (granted) {
    deciding = granted->authority;
  } else if (auto registry = m.officialTimesReader().registry()) {
    const auto& code = m.countryCode();
    deciding = registry->covering(code ? std::optional<std::string_view>(*code) : std::nullopt);
  }
  if (!deciding) {
    out["experiment_decision"] = nullptr;
  } else if (deciding->isBundled()) {
    // Bundled authorities share this one preference key, while any other authority has a key of
    // its own that ends in its id.
    out["experiment_decision"] = storedText("malaysiaOfficialTimetableDecision");
  } else {
    out["experiment_decision"] = storedText("officialTimesDecision." + deciding->id());
  }
  return out;
}

}  // namespace

core::Json PrayerTimesDiagnosticsService::buildLog(const PrayerTimeManager& m, bool includeCoordinates,
                                                   const core::DateTime& generatedAt) const {
  // One call's cache of each date's times, keyed by the local date.
  std::map<std::tuple<int, int, int>, mirvex::PrayerTimes> cache;
  // Returns a reference into the map. dayEntry holds one day's times while asking for the next
  // day's, which works because std::map never moves its elements on insertion; a container that
  // does would leave the first reference dangling.
  auto timesOn = [&](const core::DateTime& t) -> const mirvex::PrayerTimes& {
    auto d = mirvex::DateComponents::from(t);
    auto key = std::make_tuple(d.year, d.month, d.day);
    auto it = cache.find(key);
    // The times are computed before anything is inserted, so a date that throws leaves no entry
    // and is tried again when next asked for. Normally today's entry fills two dates and
    // tomorrow's adds one, making three calculations instead of four.
    if (it == cache.end()) it = cache.emplace(key, m.getPrayerTimesForDate(t)).first;
    return it->second;
  };

  std::shared_ptr<const SourceGate> gate = m.gate();
  bool reportOfficialDays = false;
  // Day sources are reported when the method in use belongs to some authority in the offers. The
  // state of the offer plays no part, so an authority that is NotOffered counts too.
  for (const auto& offer : offersOf(*gate)) reportOfficialDays |= authorityOf(offer).methodParamInt() == m.paramInt();

  const core::Duration day = core::Duration::hours(24);
  auto dayEntry = [&](const core::DateTime& t) {
    const auto date = mirvex::DateComponents::from(t);
    // Made before the try block so that the error entry can still say which date failed.
    const std::string label = dateLabel(date);
    try {
      const mirvex::PrayerTimes& times = timesOn(t);
      // The night runs from this day's maghrib to the next day's fajr, so each entry needs two
      // dates. If the next day's times fail, this whole entry becomes an error.
      const mirvex::PrayerTimes& next = timesOn(t + day);
      core::Json entry = core::Json::object();
      entry["date"] = label;
      if (reportOfficialDays) {
        DayDecision decision = m.dayDecision(date);
        entry["source"] = sourceNameOf(decision);
        entry["zone"] = localityOf(decision);
      }
      entry["canonical"] = core::Json{{"fajr", stamp(times.fajr())},   {"sunrise", stamp(times.sunrise())},
                                      {"dhuhr", stamp(times.dhuhr())}, {"asr", stamp(times.asr())},
                                      {"maghrib", stamp(times.maghrib())}, {"isha", stamp(times.isha())}};
      entry["extras"] = core::Json{
          {"duha", stamp(PrayerTimesExtras::duha(times))},
          {"middle_of_the_night", stamp(AdditionalPrayersService::middleOfTheNightFromTimes(times.maghrib(), next.fajr()))},
          {"last_third_of_the_night",
           stamp(AdditionalPrayersService::lastThirdOfTheNightFromTimes(times.maghrib(), next.fajr()))}};
      return entry;
    } catch (...) {
      return core::Json{{"date", label}, {"error", describeError(std::current_exception())}};
    }
  };
  core::Json times = core::Json::object();
  times["today"] = dayEntry(generatedAt);
  times["tomorrow"] = dayEntry(generatedAt + day);

  const mirvex::Coordinates& c = m.coordinates();
  const bool coordinatesUsable = usable(c);
  core::Json location = core::Json::object();
  location["city_name"] = blankToNull(m.cityName());
  location["country_name"] = blankToNull(m.countryName());
  location["country_code"] = blankToNull(m.countryCode());
  location["continent"] = nullptr;
  location["place_id_available"] = false;
  location["coordinates_available"] = coordinatesUsable;
  // Availability is written in either case, but the numbers only when they are usable and the
  // caller allows them. A missing "coordinates_rounded" therefore does not mean that the place is
  // unknown.
  if (coordinatesUsable && includeCoordinates) {
    location["coordinates_rounded"] = core::Json{{"latitude", roundedTwoPlaces(c.latitude)},
                                                 {"longitude", roundedTwoPlaces(c.longitude)},
                                                 {"precision", "2_decimal_places"}};
  }
  location["location_source"] = core::Json{{"auto_pilot", m.autoPilot()},
                                           {"in_app_automatic_location_permission", m.inAppAutomaticLocationPermission()},
                                           {"location_permission_always_on", m.locationPermissionAlwaysOn()},
                                           {"gps_location_enabled", m.gpsLocationEnabled()}};

  core::Json zone = core::Json::object();
  zone["device_timezone_name"] = generatedAt.isUtc() ? std::string("UTC") : generatedAt.timeZoneName();
  // Whole minutes keep zones that are not on the hour exact: an offset of five and a half hours is
  // written as 330.
  zone["device_utc_offset_minutes"] = generatedAt.timeZoneOffset().inMinutes();
  core::Json stored = storedText("timezone");
  core::Json derived = nullptr;
  if (coordinatesUsable) {
    try {
      // A lookup that finds no zone leaves null, while one that throws leaves an error object, so
      // the report tells the two apart.
      if (auto z = CoordinateZones::zoneAt(c.latitude, c.longitude)) derived = *z;
    } catch (...) {
      derived = errorOf(std::current_exception());
    }
  }
  zone["stored_timezone"] = stored;
  zone["derived_timezone"] = derived;
  // The comparison needs two strings. A missing stored zone or an error object in the derived one
  // gives null, which means "not comparable", whereas false means that both are known and differ.
  if (stored.is_string() && derived.is_string() && !derived.get_ref<const std::string&>().empty()) {
    zone["stored_matches_derived"] = stored == derived;
  } else {
    zone["stored_matches_derived"] = nullptr;
  }

  const mirvex::CalculationParameters& p = m.params();
  core::Json calc = core::Json::object();
  calc["param_int"] = m.paramInt();
  calc["calculation_method"] = mirvex::toString(p.method);
  // From here on the manager's own settings stand next to the values in the calculation
  // parameters, which carry the "params_" prefix, so a report shows where the two disagree.
  calc["madhab"] = mirvex::toString(m.madhab());
  calc["params_madhab"] = mirvex::toString(p.madhab);
  calc["earlier_asr"] = m.earlierAsr();
  // This is the enumerator's number, so reordering the enum would change the meaning of the index
  // between reports; the name written next to it does not depend on that order.
  calc["high_latitude_rule_index"] = static_cast<int>(p.highLatitudeRule);
  calc["params_high_latitude_rule"] = mirvex::toString(p.highLatitudeRule);
  try {
    if (!m.methodOwnsHighLatitudeRule()) {
      calc["diyanet_summer_rule"] = core::Json{{"applies", false}};
    } else {
      // The deltas are the adjusted values minus the present ones, for the report's date: a fajr
      // adjustment going from 0 to 10 gives 10. "applies" says only that the method owns its
      // high-latitude rule, so on a date when nothing is adjusted it is true with two zero deltas.
      auto adjusted = DiyanetSummerRule::adjusted(p, c, mirvex::DateComponents::from(generatedAt), 23);
      calc["diyanet_summer_rule"] = core::Json{{"applies", true},
                                               {"fajr_delta_minutes", adjusted.adjustments.fajr - p.adjustments.fajr},
                                               {"isha_delta_minutes", adjusted.adjustments.isha - p.adjustments.isha}};
    }
  } catch (...) {
    calc["diyanet_summer_rule"] = errorOf(std::current_exception());
  }
  calc["auto_method_change"] = m.autoMethodChange();
  calc["auto_latitude_set"] = m.autoLatitudeSet();
  calc["auto_angle_set"] = m.autoAngleSet();
  calc["fajr_angle"] = m.fajrAngle();
  calc["isha_angle"] = m.ishaAngle() ? core::Json(*m.ishaAngle()) : core::Json(nullptr);
  calc["params_fajr_angle"] = p.fajrAngle;
  calc["params_isha_angle"] = p.ishaAngle ? core::Json(*p.ishaAngle) : core::Json(nullptr);
  calc["params_isha_interval"] = p.ishaInterval;
  calc["auto_adjustment_set"] = m.autoAdjustmentSet();
  calc["adjustments"] = core::Json{{"fajr", m.fajrAdjustment()},   {"sunrise", m.sunriseAdjustment()},
                                   {"dhuhr", m.dhuhrAdjustment()}, {"asr", m.asrAdjustment()},
                                   {"maghrib", m.maghribAdjustment()}, {"isha", m.ishaAdjustment()}};
  // These are the parameters' methodAdjustments, a different field from the adjustments compared
  // for the summer rule above.
  calc["params_adjustments"] = sixAdjustments(p.methodAdjustments);
  try {
    // The block arrives whole or not at all: a failure halfway drops what was gathered and leaves
    // only the error.
    calc["prayer_time_source"] = sourceBlock(m, generatedAt);
  } catch (...) {
    calc["prayer_time_source"] = errorOf(std::current_exception());
  }

  auto override24 = PrayerTimeManager::militaryTimeDebugOverride();
  core::Json display = core::Json::object();
  // Writes the value in effect. An override wins by being present, even when it is false: with the
  // setting true and the override false, both keys say false. A null override means that the
  // setting decides.
  display["military_time"] = override24 ? *override24 : m.militaryTime();
  display["military_time_debug_override"] = override24 ? core::Json(*override24) : core::Json(nullptr);
  display["prayer_page_theme"] = static_cast<int>(m.prayerPageTheme());

  core::Json current = core::Json::object();
  try {
    current["next_prayer_index"] = m.getNextPrayerIndex();
  } catch (...) {
    current["next_prayer_index"] = errorOf(std::current_exception());
  }
  try {
    current["next_prayer_time"] = stamp(m.getNextPrayerTime());
  } catch (...) {
    // The time stays text or null and its failure goes under a key of its own, unlike the index
    // above, whose place holds the error object itself.
    current["next_prayer_time"] = nullptr;
    current["next_prayer_time_error"] = errorOf(std::current_exception());
  }
  current["country_changed"] = m.countryChanged();
  current["previous_country_name"] = blankToNull(m.countryChangedCode());

  core::Json out = core::Json::object();
  out["generated_at"] = stamp(generatedAt);
  out["location_context"] = std::move(location);
  out["timezone"] = std::move(zone);
  out["calculation"] = std::move(calc);
  out["display"] = std::move(display);
  out["times"] = std::move(times);
  out["current_state"] = std::move(current);
  return out;
}

}  // namespace tessarin
