#pragma once
// JAKIM's official timetable as an official source: the zone at a point on a day (the zone
// map), that zone's line for the year (the zone timetables) and the day's row. The
// `malaysia_official` method of PrayerTimes asks it; so does the app for the built-in authority.
//
// Rows carry eight columns (imsak, fajr, sunrise, dhuha, dhuhr, asr, maghrib, isha), the shadow
// factor 1 for Asr and the zone offset UTC+8. A zone with no line for the year, or a day past
// its line, answers NoRow; the caller then calculates the day.

#include <optional>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "mirvex/src/data/official_row.h"
#include "mirvex/src/malaysia/malaysia_times.h"

namespace mirvex {

inline constexpr int kMalaysiaZoneOffsetMinutes = 480;

class MalaysiaOfficialSource final : public OfficialTimetableSource {
 public:
  // Over the embedded timetables.
  MalaysiaOfficialSource();
  // Over other timetables (tests, benchmarks); `times` must outlive the source. The zones are
  // always the embedded ones.
  explicit MalaysiaOfficialSource(const MalaysiaTimesIndex& times) : times_(&times) {}

  // With a zone code, that zone's row whatever the coordinates (also when they are not
  // finite); an unknown code answers NoLocality. Without one, the zone at the coordinates on
  // the day (core::ArgumentError for a NaN or infinite coordinate). Throws core::FormatError
  // for a malformed timetable line.
  OfficialLookup lookup(const Coordinates& coordinates, const DateComponents& date,
                        std::optional<std::string_view> zoneCode) const override;
  std::optional<Locality> localityAt(const Coordinates& coordinates, const DateComponents& date) const override;
  // One locality per zone, in zone order: id the code, group the state, the areas text as
  // the "ms" name, the reference point, the validity and the successors' codes.
  std::vector<Locality> localities() const override;
  std::optional<Locality> locality(std::string_view id) const override;

 private:
  const MalaysiaTimesIndex* times_;  // null: the embedded one, asked for on first need
};

// The source the `malaysia_official` method asks; its tables are built on first use and shared
// by every thread.
const MalaysiaOfficialSource& malaysiaOfficialSource();

// The eight instants of a Malaysian row, presented like PrayerTimes presents its times: in the
// device's local zone, or flagged UTC and moved by `offset` when one is given.
struct MalaysiaDay {
  DateComponents date;
  core::DateTime imsak, fajr, sunrise, dhuha, dhuhr, asr, maghrib, isha;
};

// Throws core::StateError unless the row's locality is a known zone and the row has a time in
// each of the eight columns.
MalaysiaDay malaysiaDayFromRow(const OfficialRow& row, std::optional<core::Duration> offset);

}  // namespace mirvex
