/*
 * Answers what the prayers screen would show for one day and renders the answer as JSON or text.
 * runToday copies the stored preferences into an in-memory store, lays the request's place,
 * method, zone and moment over the settings read from it, and runs one PrayerTimeManager at that
 * fixed moment to fill a TodayReport. toJson and toText read the finished report alone, so they
 * need neither manager nor store. Order matters in runToday: the copied store is installed before
 * the settings are read, and the device zone is set before anything is read in local time.
 */
#include "tessarin/app/headless/today.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/json.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "platform/time_zone_lookup.h"
#include "tessarin/l10n/catalogue_method_names.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/app/headless/manager_settings.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/madhab_source.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::ZonedDateTime;

const char* displayName(std::string_view prayer) {
  // The keys are the PrayerTime names plus the two row names toText uses for its Asr lines,
  // asrOneShadow and asrTwoShadows. A key without an entry prints as "?" rather than failing.
  static const std::map<std::string_view, const char*> names = {
      {"fajr", "Fajr"},
      {"sunrise", "Sunrise"},
      {"dhuhr", "Dhuhr"},
      {"asr", "Asr"},
      {"maghrib", "Maghrib"},
      {"isha", "Isha"},
      {"asrMithl2", "Asr (two shadows)"},
      {"asrOneShadow", "Asr, 1 Mithl (shafi)"},
      {"asrTwoShadows", "Asr, 2 Mithl (hanafi)"},
      {"duha", "Duha"},
      {"middleOfTheNight", "Middle of the night"},
      {"lastThirdOfTheNight", "Last third of the night"},
      {"whiteDays", "White days (eve)"},
      {"istijabah", "Istijabah (Friday)"},
      {"none", "none"},
  };
  auto it = names.find(prayer);
  return it == names.end() ? "?" : it->second;
}

std::string dayText(const mirvex::DateComponents& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
  return b;
}

std::string clock(const ZonedDateTime& t, bool military) {
  core::WallFields f = t.fields();
  char b[16];
  if (military) {
    std::snprintf(b, sizeof b, "%02d:%02d", f.hour, f.minute);
  } else {
    // Hours 0 and 12 both print as 12: 00:05 is 12:05 AM, 12:05 is 12:05 PM and 15:07 is 3:07 PM.
    int h = f.hour % 12 == 0 ? 12 : f.hour % 12;
    std::snprintf(b, sizeof b, "%d:%02d %s", h, f.minute, f.hour < 12 ? "AM" : "PM");
  }
  return b;
}

// How the header says where the madhab came from.
const char* madhabSourceText(std::string_view source) {
  if (source == name(MadhabSource::onboarding)) return "stored by onboarding";
  if (source == name(MadhabSource::settings)) return "stored by the settings";
  // Whatever is not one of the two stored sources reads as the default, so a new MadhabSource
  // needs its own line above.
  return "the app's default";
}

std::string offsetText(const ZonedDateTime& t) {
  int64_t m = t.timeZoneOffset().inMinutes();
  char b[16];
  // The sign is printed apart from the digits because integer division would lose it for offsets
  // under an hour: -30 minutes gives -00:30, and -210 gives -03:30.
  std::snprintf(b, sizeof b, "%c%02d:%02d", m < 0 ? '-' : '+', int(std::llabs(m) / 60), int(std::llabs(m) % 60));
  return b;
}

}  // namespace

core::Json TodayReport::toJson() const {
  core::Json times = core::Json::object();
  // A prayer without a time that day keeps its key with a null value, so a reader can tell "none
  // today" from an unknown name. The member needs this-> because the local object hides it.
  for (const Time& t : this->times) times[t.prayer] = t.at ? core::Json(t.at->toIso8601String()) : core::Json();
  core::Json sourceJson{{"kind", source}};
  if (authority) sourceJson["authority"] = *authority;
  // The reason belongs to calculated times alone; under an official timetable the key is absent,
  // not empty.
  if (source == "calculated") sourceJson["because"] = calculatedBecause;
  return core::Json{
      {"place",
       {{"latitude", latitude},
        {"longitude", longitude},
        {"cityName", cityName ? core::Json(*cityName) : core::Json()},
        {"timeZone", timeZone},
        {"timeZoneFrom", timeZoneFromCoordinates ? "coordinates" : "argument"}}},
      {"date", dayText(date)},
      {"method",
       {{"number", method},
        {"name", methodName},
        {"madhab", madhab},
        {"madhabSource", madhabSource},
        {"highLatitudeRule", highLatitudeRule}}},
      {"source", sourceJson},
      {"times", times},
      {"asrByMadhab",
       {{"shafi", asrOneShadow ? core::Json(asrOneShadow->toIso8601String()) : core::Json()},
        {"hanafi", asrTwoShadows ? core::Json(asrTwoShadows->toIso8601String()) : core::Json()}}},
      {"moment", moment.toIso8601String()},
      {"current", {{"prayer", currentPrayer}, {"time", currentPrayerTime ? core::Json(currentPrayerTime->toIso8601String()) : core::Json()}}},
      {"next", {{"prayer", nextPrayer}, {"time", nextPrayerTime.toIso8601String()}, {"countdownSeconds", countdownSeconds}}},
  };
}

std::string TodayReport::toText(bool military) const {
  char line[256];
  std::string out;
  std::snprintf(line, sizeof line, "%s (%.4f, %.4f) in %s (%s)\n", cityName ? cityName->c_str() : "Coordinates",
                latitude, longitude, timeZone.c_str(), timeZoneFromCoordinates ? "zone of the coordinates" : "zone given");
  out += line;
  out += dayText(date) + "\n";
  std::string sourceText = source == "official" ? "official timetable of " + authority.value_or("?")
                                                : "calculated (" + calculatedBecause + ")";
  std::snprintf(line, sizeof line, "Method %lld, %s: %s\nMadhab %s (%s), high-latitude rule %s\n\n", (long long)method,
                methodName.c_str(), sourceText.c_str(), madhab.c_str(), madhabSourceText(madhabSource),
                highLatitudeRule.c_str());
  out += line;
  // Rows share the one line buffer, so each is appended to the output before the next is
  // formatted. A missing time prints "-" in the clock column and carries neither offset nor note.
  auto row = [&](std::string_view name, const std::optional<ZonedDateTime>& at, const char* note = "") {
    if (at) {
      std::snprintf(line, sizeof line, "  %-24s %8s  %s%s\n", displayName(name), clock(*at, military).c_str(),
                    offsetText(*at).c_str(), note);
    } else {
      std::snprintf(line, sizeof line, "  %-24s %8s\n", displayName(name), "-");
    }
    out += line;
  };
  for (const Time& t : times) {
    if (t.prayer == "asr") {
      // Both Asr times, each once, the madhab's marked; the two-shadow row below is the same time.
      row("asrOneShadow", asrOneShadow, madhab == "shafi" ? "  (madhab)" : "");
      row("asrTwoShadows", asrTwoShadows, madhab == "hanafi" ? "  (madhab)" : "");
    } else if (t.prayer != "asrMithl2") {
      row(t.prayer, t.at);
    }
  }
  // Whole hours and minutes, with the seconds dropped: 5430 seconds gives 1 h 30 min.
  int64_t h = countdownSeconds / 3600, m = (countdownSeconds % 3600) / 60;
  std::string current = currentPrayerTime ? std::string(displayName(currentPrayer)) + " since " + clock(*currentPrayerTime, military)
                                          : std::string("none");
  core::WallFields mf = moment.fields();
  std::string momentDay = dayText(mirvex::DateComponents{int(mf.year), mf.month, mf.day});
  std::snprintf(line, sizeof line, "\nAt %s on %s (%s): current prayer %s; next %s at %s, in %lld h %02lld min\n",
                clock(moment, military).c_str(), momentDay.c_str(),
                momentOnGivenDay ? "the present clock time on the given day" : momentGiven ? "the given moment" : "now",
                current.c_str(),
                displayName(nextPrayer),
                clock(nextPrayerTime, military).c_str(), (long long)h, (long long)m);
  out += line;
  return out;
}

TodayPrayers todayPrayers(const PrayerTimeManager& m) {
  // Before Fajr the current prayer is yesterday's Isha; from tomorrow's Fajr begun before
  // midnight, that Fajr; until yesterday's Isha begun after midnight, yesterday's Maghrib.
  const DaySchedule schedule = m.daySchedule();
  const mirvex::Prayer current = schedule.currentPrayer(), next = schedule.nextPrayer();
  // Only the names are replaced here; both times come straight from the schedule. A current prayer
  // of none is named Isha and a next prayer of none is named Fajr.
  return {current == mirvex::Prayer::none ? mirvex::Prayer::isha : current, schedule.currentPrayerTime(),
          next == mirvex::Prayer::none ? mirvex::Prayer::fajr : next, schedule.nextPrayerTime()};
}

// The request is taken by value because the coroutine reads it after its first suspension, when a
// caller's temporary would be gone.
runtime::Future<TodayOutcome> runToday(TodayRequest request) {
  // The stored preferences, copied: a query changes nothing the app keeps.
  std::shared_ptr<platform::SharedPreferences> stored = co_await platform::SharedPreferences::open();
  std::map<std::string, platform::PrefValue> values;
  for (const std::string& k : stored->getKeys()) {
    if (auto v = stored->get(k)) values[k] = *v;
  }
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory(std::move(values));
  // initializeAppData is handed no store, so the copy must be the installed instance before it
  // runs.
  platform::SharedPrefs::setInstance(prefs);

  // The settings record as the start-up reads it (its new-install and notification steps left
  // out: a query starts nothing).
  AppData record = co_await initializeAppData(AppDataStartupSteps{});
  PrayerTimeManagerSettings settings = prayerTimeManagerSettings(record);
  // The record takes the stored madhab only with a stored place.
  const MadhabSource madhabFrom = madhabSource(record.hasCoords && prefs->getBool("earlierAsrTime").has_value(), *prefs);
  // The place is replaced as a pair; one coordinate alone leaves the stored place in force. The
  // stored city and country names describe the stored place, so they go with it. The madhab stays
  // the one read from the record.
  if (request.latitude && request.longitude) {
    settings.latitude = request.latitude;
    settings.longitude = request.longitude;
    settings.cityName.reset();
    settings.countryName.reset();
  }
  // With neither a stored nor a requested place the outcome has no report. Past this line both
  // coordinates are set, which the dereferences below rely on.
  if (!settings.latitude || !settings.longitude) co_return TodayOutcome{};
  if (request.method) {
    // As the method sheet would set it: the preset's own angles and adjustments.
    settings.paramInt = *request.method;
    settings.autoAngleSet = true;
    settings.autoAdjustmentSet = true;
  }

  TodayReport r;
  r.latitude = *settings.latitude;
  r.longitude = *settings.longitude;
  r.cityName = settings.cityName;
  // A zone in the request wins over the one looked up: London's coordinates with America/New_York
  // are answered at -04:00 in June.
  const core::TimeZone& zone = request.timeZone ? core::TimeZone::get(*request.timeZone)
                                                : platform::TimeZoneLookup::zoneAt(r.latitude, r.longitude);
  r.timeZone = zone.name();
  r.timeZoneFromCoordinates = !request.timeZone;
  // This has to precede now.toLocal() and the manager, whose local times are read in the device
  // zone. It stays in force after the answer; a caller that needs the earlier zone restores it, as
  // the tests do on teardown.
  core::TimeZone::setDevice(zone);  // the phone's clock in the place's zone

  ZonedDateTime now(request.at.value_or(DateTime::now()), zone);
  if (request.date) {
    core::WallFields f = now.fields();
    // The given day takes the hour, minute and second the clock shows in the place's zone;
    // fractions of a second are dropped.
    now = ZonedDateTime::of(zone, request.date->year, request.date->month, request.date->day, f.hour, f.minute, f.second);
    // A clock time the day skips (Nuuk's clocks go from 23:00 to 00:00 on the last Saturday of
    // March) is read by the clock after the change, so the day given is the day answered.
    if (now.fields().day != request.date->day) {
      // The size of the jump is the offset now less the offset a day before. At Nuuk, 23:30 asked
      // for 27 March 2027 lands on 00:30 of the 28th at -01:00; the day before had -02:00, so one
      // hour is taken off and the moment becomes 22:30 on the 27th.
      const core::Duration skipped =
          now.timeZoneOffset() - ZonedDateTime(now.toUtc() - core::Duration::hours(24), zone).timeZoneOffset();
      const ZonedDateTime earlier(now.toUtc() - skipped, zone);
      // The corrected moment is kept only if it falls on the day asked for. Where the zone left
      // out a whole day, no moment can, and the first reading stands.
      if (earlier.fields().day == request.date->day) now = earlier;
    }
  }
  r.moment = now;
  r.momentOnGivenDay = request.date.has_value();
  r.momentGiven = request.at.has_value();

  std::shared_ptr<StoreOwner> owner = co_await openHeadlessOfficialTimes(prefs);
  settings.officialTimes = owner;
  PrayerTimeManagerDependencies deps;
  DateTime moment = now.toLocal();
  // The manager sees a clock that stands still, so the day, the current prayer, the next one and
  // the countdown are all read at the same instant.
  deps.now = [moment] { return moment; };
  // Declared outside the block below because the manager's dependencies hold its address: it must
  // outlive the manager.
  runtime::ValueNotifier<int64_t> revision(0);
  deps.featureFlagRevision = &revision;
  {
    PrayerTimeManager m(settings, deps);
    mirvex::PrayerTimes day = m.getPrayerTimes();
    // The day is taken from the moment, not from the request, which is why the moment had to be
    // brought back onto the given day above.
    r.date = mirvex::DateComponents::from(moment);
    r.method = m.paramInt();
    CatalogueMethodNames names(lookupAppLocalizations("en"));
    r.methodName = m.getParamAsString(names, "en").value_or("");
    r.madhab = std::string(mirvex::name(m.madhab()));
    r.madhabSource = std::string(name(madhabFrom));
    r.highLatitudeRule = std::string(mirvex::name(m.params().highLatitudeRule));
    auto gate = m.gate();
    if (const auto* g = std::get_if<OfficialGranted>(gate.get())) {
      r.source = "official";
      r.authority = g->authority.id();
    } else {
      r.source = "calculated";
      // std::get throws if the gate holds anything but CalculatedOnly here, so a third kind of
      // gate would need its own branch.
      r.calculatedBecause = std::string(name(std::get<CalculatedOnly>(*gate).because));
    }
    auto inZone = [&](const DateTime& t) { return ZonedDateTime(t, zone); };
    // A madhab without an Asr that day shows none ("-", JSON null).
    auto asrInZone = [&](mirvex::Madhab madhab) -> std::optional<ZonedDateTime> {
      if (auto t = m.getAsrTimeByMadhab(madhab)) return inZone(*t);
      return std::nullopt;
    };
    // The order of kAllPrayerTimes becomes the order of the report's rows, which toText prints as
    // they come.
    for (PrayerTime p : kAllPrayerTimes) {
      TodayReport::Time t{std::string(name(p)), std::nullopt};
      switch (p) {
        case PrayerTime::fajr:
        case PrayerTime::sunrise:
        case PrayerTime::dhuhr:
        case PrayerTime::asr:
        case PrayerTime::maghrib:
        case PrayerTime::isha: t.at = inZone(*day.timeForPrayer(PrayerTimeManager::getPrayer(p))); break;
        // This row is the two-shadow time whichever madhab is in force, while the plain asr row
        // above follows the madhab.
        case PrayerTime::asrMithl2: t.at = asrInZone(mirvex::Madhab::hanafi); break;
        case PrayerTime::duha:
        case PrayerTime::middleOfTheNight:
        case PrayerTime::lastThirdOfTheNight: t.at = inZone(m.additionalPrayerDateTime(p)); break;
        case PrayerTime::whiteDays: {
          // The white days are Hijri 13-15; their reminder comes at 18:00 the evening before.
          platform::HijriDate h = platform::UmmAlQura::fromGregorian(r.date.year, r.date.month, r.date.day);
          // The range is shifted one day back from the white days: on the 12th the 18:00 reminder
          // is for the 13th, on the 14th for the 15th. On the 15th there is none, as the next day
          // is the 16th.
          if (h.day >= 12 && h.day <= 14) t.at = ZonedDateTime::of(zone, r.date.year, r.date.month, r.date.day, 18);
          break;
        }
        case PrayerTime::istijabah:
          // The hour before Maghrib on a Friday.
          if (moment.weekday() == 5) t.at = inZone(day.maghrib().subtract(core::Duration::hours(1)));
          break;
      }
      r.times.push_back(std::move(t));
    }
    r.asrOneShadow = asrInZone(mirvex::Madhab::shafi);
    r.asrTwoShadows = asrInZone(mirvex::Madhab::hanafi);
    const TodayPrayers prayers = todayPrayers(m);
    r.currentPrayer = std::string(mirvex::name(prayers.current));
    r.currentPrayerTime = inZone(prayers.currentTime);
    r.nextPrayer = std::string(mirvex::name(prayers.next));
    r.nextPrayerTime = inZone(prayers.nextTime);
    // Counted between instants rather than clock readings, so a clock change before the next
    // prayer does not distort it.
    r.countdownSeconds = (r.nextPrayerTime.toUtc() - moment).inSeconds();
    m.dispose();
  }
  // The owner goes after the manager, which was given it as its source of official times. It may
  // be null.
  if (owner) owner->dispose();
  platform::SharedPrefs::reset();
  co_return TodayOutcome{std::move(r)};
}

}  // namespace tessarin
