#pragma once
// The mosques of the local mosque-times service and what it answers about them: the mosques
// near a point, the mosques whose name, city or address holds a text, and a mosque's days of
// call-to-prayer and congregation times. The built-in directory is data/masjids.json
// (invented mosques, docs/masjid-data.md), embedded at build time.
//
// A day's call-to-prayer times are the prayer-time library's for the mosque's place and
// method, on the clock of the mosque's zone; its congregation times follow the mosque's rules:
// a fixed time where one is set (never before the call), else the call plus the prayer's
// offset, rounded up to the next five minutes (Maghrib exact).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_fwd.h"
#include "mirvex/src/calculation_parameters.h"

namespace masjid_service {

// The five prayers that have a congregation, in order.
inline constexpr std::array<const char*, 5> kIqamahPrayers = {"fajr", "dhuhr", "asr", "maghrib", "isha"};

struct Masjid {
  std::string id;
  std::optional<std::string> legacyId;
  std::string name;
  double lat = 0, lng = 0;
  std::optional<std::string> address, city, state, country;
  std::optional<std::string> timezone;  // published
  std::string zone;                     // the clock of its times: its timezone, else its own
  mirvex::CalculationMethod method = mirvex::CalculationMethod::muslim_world_league;
  mirvex::Madhab madhab = mirvex::Madhab::shafi;
  std::array<int, 5> iqamahAfter{};                  // minutes after the call
  std::array<std::optional<int>, 5> fixedIqamah{};  // minutes of the day
  std::array<bool, 5> noIqamah{};
  std::vector<int> jummah;  // minutes of the day, Fridays only
  std::optional<bool> timesReliable;
  std::vector<int> publishedWeekdays;  // 1 Monday .. 7 Sunday; empty: every day
  std::optional<int> timetableStatus;  // a status every timetable request answers
  bool unpaddedHours = false;          // "5:45" rather than "05:45"

  // The service's object: "id", "legacy_id" (when it has one), "name", "lat", "lng", and the
  // place fields and "timezone" it has.
  core::Json summaryJson() const;
};

class MasjidDirectory {
 public:
  // Throws core::FormatError naming the mosque and the field for a malformed directory.
  static MasjidDirectory parse(std::string_view json);
  static const MasjidDirectory& builtIn();

  const std::vector<Masjid>& all() const { return masjids_; }
  // By its id, or by its former id.
  const Masjid* find(std::string_view id) const;
  // Within `radiusKm` of the point (great circle), nearest first, at most `limit`, each with
  // its distance in kilometres.
  std::vector<std::pair<const Masjid*, double>> nearby(double lat, double lng, double radiusKm, size_t limit) const;
  // The mosques whose name, city or address contains `query` (trimmed, letters compared
  // without case), in directory order, at most `limit`.
  std::vector<const Masjid*> search(std::string_view query, size_t limit) const;
  // One day of the timetable as the service sends it: {"date", "athan", "iqamah", "jummah"};
  // `days` counts from 1970-01-01.
  core::Json day(const Masjid& masjid, int64_t days) const;

 private:
  std::vector<Masjid> masjids_;
};

// Kilometres between two points on a sphere of the Earth's mean radius.
double greatCircleKm(double lat1, double lng1, double lat2, double lng2);

}  // namespace masjid_service
