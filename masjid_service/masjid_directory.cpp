/*
 * Reads a JSON list of mosques into checked records and answers lookups by id, distance and text,
 * along with one day's times for a mosque. An entry that fails a check throws out of the whole
 * parse, so a partial directory is never returned. Lookups hand out pointers into the directory's
 * own list, which must outlive them. A day's times are computed in UTC, turned into the mosque's
 * wall clock, and only then used to work out the iqamahs.
 */
#include "masjid_service/masjid_directory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/civil.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "mirvex/src/prayer_times.h"

// The embedded JSON text. The array is declared without a bound, so its length comes from the
// separate size and no terminating zero is relied on.
extern "C" const unsigned char masjid_service_directory[];
extern "C" const unsigned long masjid_service_directory_size;

namespace masjid_service {
namespace {

using core::Json;

// Being noreturn, it lets methodNamed and prayerIndex end in a call to it without returning a
// value.
[[noreturn]] void bad(const std::string& where, const std::string& what) {
  throw core::FormatError("masjid directory: " + where + ": " + what);
}

// "HH:MM" as minutes of the day.
int clockMinutes(const Json& v, const std::string& where) {
  int h = 0, m = 0;
  char tail = 0;
  // Exactly two conversions must succeed: a character after the minutes fills tail, makes the
  // count 3 and is refused. "13:45" gives 13 * 60 + 45 = 825, while "13:45x" fails.
  if (!v.is_string() || std::sscanf(v.get<std::string>().c_str(), "%2d:%2d%c", &h, &m, &tail) != 2 || h < 0 || h > 23 ||
      m < 0 || m > 59)
    bad(where, "a time must be HH:MM");
  return h * 60 + m;
}

std::optional<std::string> optionalText(const Json& o, const char* key, const std::string& where) {
  // Tested first because reading a missing key of a const object through [] is not allowed. Absent
  // is fine, but a key that is present must hold a text that is not empty.
  if (!o.contains(key)) return std::nullopt;
  if (!o[key].is_string() || o[key].get<std::string>().empty()) bad(where, std::string(key) + " must be a text");
  return o[key].get<std::string>();
}

mirvex::CalculationMethod methodNamed(const std::string& name, const std::string& where) {
  // Walks the enum by number from 0 to malaysia_official, so the values must stay contiguous and a
  // method added after that one needs a new upper bound here.
  for (int i = 0; i <= int(mirvex::CalculationMethod::malaysia_official); ++i) {
    auto m = mirvex::CalculationMethod(i);
    if (mirvex::name(m) == name) return m;
  }
  bad(where, "unknown method " + name);
}

int prayerIndex(const std::string& name, const std::string& where) {
  for (size_t i = 0; i < kIqamahPrayers.size(); ++i) {
    if (name == kIqamahPrayers[i]) return int(i);
  }
  bad(where, "unknown prayer " + name);
}

std::string clockText(int minutes, bool unpadded) {
  // Eight bytes hold "23:59" and its terminator with room to spare. 545 minutes gives "9:05"
  // unpadded and "09:05" padded.
  char b[8];
  std::snprintf(b, sizeof b, unpadded ? "%d:%02d" : "%02d:%02d", minutes / 60, minutes % 60);
  return b;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  // The cast is needed because tolower is undefined for negative values, which bytes of UTF-8 text
  // can be where char is signed.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

Masjid readMasjid(const Json& o, const Json& defaults) {
  // Worked out before any check, so that the errors below can name the mosque by its id where it
  // has one.
  std::string where = o.is_object() && o.contains("id") && o["id"].is_string() ? o["id"].get<std::string>() : "a mosque";
  if (!o.is_object()) bad(where, "not an object");
  Masjid m;
  auto id = optionalText(o, "id", where);
  auto name = optionalText(o, "name", where);
  if (!id || !name) bad(where, "id and name are required");
  m.id = *id;
  m.name = *name;
  m.legacyId = optionalText(o, "legacy_id", where);
  if (!o.contains("lat") || !o["lat"].is_number() || !o.contains("lng") || !o["lng"].is_number())
    bad(where, "lat and lng are required numbers");
  m.lat = o["lat"].get<double>();
  m.lng = o["lng"].get<double>();
  m.address = optionalText(o, "address", where);
  m.city = optionalText(o, "city", where);
  m.state = optionalText(o, "state", where);
  m.country = optionalText(o, "country", where);
  m.timezone = optionalText(o, "timezone", where);
  // "zone" is the fallback for computing times only. It is not copied to timezone, so summaryJson
  // gives no timezone for such a mosque. A name that core::TimeZone doesn't know is refused here,
  // before day() needs it.
  auto zone = m.timezone ? m.timezone : optionalText(o, "zone", where);
  if (!zone || !core::TimeZone::find(*zone)) bad(where, "a known timezone or zone is required");
  m.zone = *zone;
  m.method = methodNamed(o.value("method", std::string("muslim_world_league")), where);
  std::string madhab = o.value("madhab", std::string("shafi"));
  if (madhab != "shafi" && madhab != "hanafi") bad(where, "madhab must be shafi or hanafi");
  m.madhab = madhab == "hanafi" ? mirvex::Madhab::hanafi : mirvex::Madhab::shafi;
  const Json& after = defaults.at("iqamah_after");
  // The delays come from the shared defaults, not from the mosque's entry, and at() throws when
  // one of the prayers is missing there.
  for (size_t i = 0; i < kIqamahPrayers.size(); ++i) m.iqamahAfter[i] = after.at(kIqamahPrayers[i]).get<int>();
  if (o.contains("fixed")) {
    // A prayer left out keeps an empty fixed time, and day() then uses the delay instead. An
    // unknown prayer name is an error, not skipped.
    for (const auto& [prayer, time] : o["fixed"].items()) m.fixedIqamah[prayerIndex(prayer, where)] = clockMinutes(time, where);
  }
  if (o.contains("no_iqamah")) {
    for (const auto& prayer : o["no_iqamah"]) m.noIqamah[prayerIndex(prayer.get<std::string>(), where)] = true;
  }
  if (o.contains("jummah")) {
    for (const auto& t : o["jummah"]) m.jummah.push_back(clockMinutes(t, where));
  }
  if (o.contains("times_reliable")) {
    if (!o["times_reliable"].is_boolean()) bad(where, "times_reliable must be a boolean");
    m.timesReliable = o["times_reliable"].get<bool>();
  }
  if (o.contains("published_weekdays")) {
    for (const auto& d : o["published_weekdays"]) {
      if (!d.is_number_integer() || d.get<int>() < 1 || d.get<int>() > 7) bad(where, "weekdays are 1 to 7");
      m.publishedWeekdays.push_back(d.get<int>());
    }
  }
  if (o.contains("timetable_status")) m.timetableStatus = o["timetable_status"].get<int>();
  m.unpaddedHours = o.value("unpadded_hours", false);
  return m;
}

}  // namespace

// Optional fields are left out when empty, not written as null.
Json Masjid::summaryJson() const {
  Json o = {{"id", id}};
  if (legacyId) o["legacy_id"] = *legacyId;
  o["name"] = name;
  o["lat"] = lat;
  o["lng"] = lng;
  if (address) o["address"] = *address;
  if (city) o["city"] = *city;
  if (state) o["state"] = *state;
  if (country) o["country"] = *country;
  if (timezone) o["timezone"] = *timezone;
  return o;
}

MasjidDirectory MasjidDirectory::parse(std::string_view json) {
  // With exceptions turned off, malformed text comes back as a discarded value, so it meets the
  // same error as a wrong shape.
  Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("masjids") || !doc["masjids"].is_array())
    bad("the file", "an object with a list \"masjids\" is required");
  MasjidDirectory out;
  const Json defaults = doc.value("defaults", Json::object());
  if (!defaults.contains("iqamah_after")) bad("the file", "defaults.iqamah_after is required");
  for (const auto& o : doc["masjids"]) {
    Masjid m = readMasjid(o, defaults);
    // find() looks at both ids of the mosques already accepted, so a new id equal to an older
    // mosque's legacy id is a clash as well. Later lookups by either id therefore can't be
    // ambiguous between two mosques.
    if (out.find(m.id) || (m.legacyId && out.find(*m.legacyId))) bad(m.id, "an id is used twice");
    out.masjids_.push_back(std::move(m));
  }
  return out;
}

const MasjidDirectory& MasjidDirectory::builtIn() {
  // Parsed on the first call and kept for the process, so pointers found in it stay valid. If the
  // parse throws, the static stays uninitialised and the next call tries again.
  static const MasjidDirectory directory =
      parse(std::string_view(reinterpret_cast<const char*>(masjid_service_directory), masjid_service_directory_size));
  return directory;
}

const Masjid* MasjidDirectory::find(std::string_view id) const {
  for (const auto& m : masjids_) {
    if (m.id == id || (m.legacyId && *m.legacyId == id)) return &m;
  }
  return nullptr;
}

// The haversine formula, with degrees in and kilometres out.
double greatCircleKm(double lat1, double lng1, double lat2, double lng2) {
  constexpr double kRadiusKm = 6371.0088;
  constexpr double rad = M_PI / 180;
  double dLat = (lat2 - lat1) * rad, dLng = (lng2 - lng1) * rad;
  double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
  // Rounding can push the root just above 1 for opposite points of the globe, where asin would
  // give NaN.
  return 2 * kRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

std::vector<std::pair<const Masjid*, double>> MasjidDirectory::nearby(double lat, double lng, double radiusKm,
                                                                      size_t limit) const {
  std::vector<std::pair<const Masjid*, double>> out;
  for (const auto& m : masjids_) {
    double d = greatCircleKm(lat, lng, m.lat, m.lng);
    if (d <= radiusKm) out.emplace_back(&m, d);
  }
  // Sorted before the cut, so the limit keeps the nearest. The stable sort leaves mosques at equal
  // distances in directory order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::vector<const Masjid*> MasjidDirectory::search(std::string_view query, size_t limit) const {
  while (!query.empty() && std::isspace(static_cast<unsigned char>(query.front()))) query.remove_prefix(1);
  while (!query.empty() && std::isspace(static_cast<unsigned char>(query.back()))) query.remove_suffix(1);
  std::vector<const Masjid*> out;
  // An empty needle is found in every text, so a blank query would otherwise match the whole
  // directory.
  if (query.empty()) return out;
  std::string q = lowerAscii(query);
  auto holds = [&](const std::optional<std::string>& field) {
    return field && lowerAscii(*field).find(q) != std::string::npos;
  };
  for (const auto& m : masjids_) {
    // Matches come in directory order, without ranking, so the limit keeps the first ones found; a
    // limit of 0 gives none.
    if (out.size() >= limit) break;
    if (holds(m.name) || holds(m.city) || holds(m.address)) out.push_back(&m);
  }
  return out;
}

Json MasjidDirectory::day(const Masjid& m, int64_t days) const {
  core::civil::Ymd ymd = core::civil::civilFromDays(days);
  mirvex::CalculationParameters params = mirvex::getParameters(m.method);
  params.madhab = m.madhab;
  auto times = mirvex::PrayerTimes::utc({m.lat, m.lng}, {int(ymd.year), ymd.month, ymd.day}, params);
  const core::TimeZone& zone = core::TimeZone::get(m.zone);
  auto wallMinutes = [&](const core::DateTime& t) {
    int64_t us = t.microsecondsSinceEpoch();
    // The offset is looked up at the instant itself, so a clock change during the day falls on the
    // right side of each prayer.
    int64_t wall = us + zone.offsetSecondsAt(us) * 1'000'000;
    // Floor arithmetic keeps instants before 1970 in range: the epoch at an offset of -5 hours is
    // minute -300, which becomes 1140, or 19:00. Seconds are dropped.
    return int(core::civil::floorMod(core::civil::floorDiv(wall, 60'000'000), 1440));
  };
  const std::array<int, 6> athan = {wallMinutes(times.fajr()),  wallMinutes(times.sunrise()), wallMinutes(times.dhuhr()),
                                    wallMinutes(times.asr()),   wallMinutes(times.maghrib()), wallMinutes(times.isha())};
  static constexpr std::array<const char*, 6> kAthanKeys = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
  // Maps an iqamah index to its athan slot, passing over slot 1, sunrise, which has no iqamah.
  static constexpr std::array<int, 5> kAthanOf = {0, 2, 3, 4, 5};
  char date[16];
  std::snprintf(date, sizeof date, "%04lld-%02d-%02d", (long long)ymd.year, ymd.month, ymd.day);
  Json out = {{"date", date}, {"athan", Json::object()}, {"iqamah", Json::object()}, {"jummah", Json::array()}};
  for (size_t i = 0; i < athan.size(); ++i) out["athan"][kAthanKeys[i]] = clockText(athan[i], m.unpaddedHours);
  for (size_t i = 0; i < kIqamahPrayers.size(); ++i) {
    // Checked first, so it overrides a fixed time as well; the key stays in the answer with null.
    if (m.noIqamah[i]) {
      out["iqamah"][kIqamahPrayers[i]] = nullptr;
      continue;
    }
    int call = athan[kAthanOf[i]];
    int at = 0;
    // A fixed time holds only while it isn't before the call. Fixed at 13:00 (780) with the call
    // at 13:05 (785), it gives way to the delay.
    if (m.fixedIqamah[i] && *m.fixedIqamah[i] >= call) {
      at = *m.fixedIqamah[i];
    } else {
      at = call + m.iqamahAfter[i];
      // Rounds up to a multiple of five: a call at 317 with a delay of 10 gives 327, then 331 / 5
      // * 5 = 330, which is 5:30. A multiple of five stays as it is.
      if (i != 3) at = (at + 4) / 5 * 5;  // Maghrib follows its call exactly
    }
    // Keeps a late iqamah on the same date: a call at 23:50 with a delay of 15 gives 1445, which
    // would print as 24:05 and is held at 23:59.
    out["iqamah"][kIqamahPrayers[i]] = clockText(std::min(at, 23 * 60 + 59), m.unpaddedHours);
  }
  // The Jummah times are given on Fridays only; on other days the list is present but empty.
  if (core::civil::weekdayFromDays(days) == 5) {
    for (int t : m.jummah) out["jummah"].push_back(clockText(t, m.unpaddedHours));
  }
  return out;
}

}  // namespace masjid_service
