#pragma once
// PrayerTimes, the library's front door: the six times of one calendar day for one place and
// one set of parameters, ready to show. It picks where the day comes from (the London
// table, the Malaysian official timetable or astronomy), falls back to a nearer latitude or a
// nearer day where the Sun does not allow the day, and presents the times in the device's
// local zone or in UTC.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/duration.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/data/official_row.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/day_times.h"
#include "mirvex/src/prayer_times_source.h"

namespace mirvex {

enum class Prayer { none = 0, fajr = 1, sunrise = 2, dhuhr = 3, asr = 4, maghrib = 5, isha = 6 };

std::string_view name(Prayer v);
std::string toString(Prayer v);  // "Prayer.fajr"
std::ostream& operator<<(std::ostream& out, Prayer v);

class PrayerTimes {
 public:
  enum class Origin {
    calculated,
    londonLookup,
    malaysiaNoZone,  // malaysia_official, calculated: no zone at the point
    malaysiaNoRow,   // malaysia_official, calculated: the zone has no row for the day
    malaysiaOfficial,
    fromRow,  // PrayerTimes::official
  };

  // Times in the device's local zone; with `utcOffset`, flagged UTC and moved by the offset.
  // Throws core::ArgumentError for a latitude outside -90..90 (NaN included) and for a day that
  // cannot be computed even with the polar fallback ("Prayer times cannot be computed at
  // latitude 78.5, longitude 15.0 on DateComponents(2026, 6, 21)"), a London day outside the
  // table, or a date more than 100,000,000 days from 1970; core::FormatError for
  // twilight_angle without an Isha angle.
  PrayerTimes(const Coordinates& coordinates, const DateComponents& date,
              const CalculationParameters& parameters,
              std::optional<core::Duration> utcOffset = std::nullopt);
  // The same day presented in UTC.
  static PrayerTimes utc(const Coordinates& coordinates, const DateComponents& date,
                         const CalculationParameters& parameters);
  // The times of an official row with these adjustments (not the parameters' own), in local
  // time; Asr follows the parameters' madhab.
  static PrayerTimes official(const OfficialRow& row, const PrayerAdjustments& adjustments,
                              const CalculationParameters& parameters);

  const core::DateTime& fajr() const { return times_.fajr; }
  const core::DateTime& sunrise() const { return times_.sunrise; }
  const core::DateTime& dhuhr() const { return times_.dhuhr; }
  const core::DateTime& asr() const { return times_.asr; }
  const core::DateTime& maghrib() const { return times_.maghrib; }
  const core::DateTime& isha() const { return times_.isha; }

  // The same day with this Fajr and Isha (a night made whole, rules/whole_night.h), presented
  // as the day's other times are.
  PrayerTimes withNight(const core::DateTime& fajr, const core::DateTime& isha) const;
  // The same times moved by n days of 24 hours (DayTimes::shifted).
  PrayerTimes shiftedDays(int n) const;

  Origin origin() const { return origin_; }
  // The row the times were read from (malaysiaOfficial and fromRow), for its other columns.
  const std::optional<OfficialRow>& officialRow() const { return row_; }

  // Absent for Prayer::none.
  std::optional<core::DateTime> timeForPrayer(Prayer prayer) const;
  // The last prayer begun at `t` (none before Fajr), and the first one not yet begun (none
  // after Isha); whole milliseconds, a prayer begins at its very millisecond.
  Prayer currentPrayerByDateTime(const core::DateTime& t) const;
  Prayer nextPrayerByDateTime(const core::DateTime& t) const;
  Prayer currentPrayer() const { return currentPrayerByDateTime(core::DateTime::now()); }
  Prayer nextPrayer() const { return nextPrayerByDateTime(core::DateTime::now()); }

 private:
  struct Resolved;  // where the day came from, and its UTC times
  PrayerTimes(Resolved&& resolved, std::optional<core::Duration> offset);
  static Resolved resolve(const Coordinates& coordinates, const DateComponents& date,
                          const CalculationParameters& parameters);

  DayTimes times_;
  Origin origin_;
  std::optional<OfficialRow> row_;
  std::optional<core::Duration> offset_;
};

}  // namespace mirvex
