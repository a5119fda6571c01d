#pragma once
// The extensions' prayer times of a day: the entry point that chooses the day's source (the
// London table, the embedded Malaysian timetable, or the calculated day with its polar
// resolution), the official-row initializer, and the queries on a finished day. Nothing here
// throws: a day that cannot be given is nothing.
//
// The calculated day is the app's day engine (internal/day_engine.h) on the extensions'
// clock: instants as doubles, the night's parts taken exactly, tomorrow needing its whole Sun.

#include <optional>
#include <variant>

#include "mirvex/src/ext/calculation_parameters.h"
#include "mirvex/src/ext/date_utilities.h"
#include "mirvex/src/ext/malaysia_timetable.h"
#include "mirvex/src/ext/official.h"
#include "mirvex/src/internal/twilight.h"

namespace mirvex::ext {

class PrayerTimes {
 public:
  // Where the six times came from.
  struct Origin {
    struct CalculatedNoRow {  // the zone's timetable has no usable row
      MalaysiaZone zone;
    };
    struct Official {  // a published or embedded Malaysian row
      OfficialRow row;
    };
    struct Calculated {};
    struct CalculatedNoZone {};  // no Malaysian zone applies
    struct LondonOfficial {};
    std::variant<CalculatedNoRow, Official, Calculated, CalculatedNoZone, LondonOfficial> value;
  };

  // The six finished instants of a day.
  struct DayResult {
    Instant fajr, sunrise, dhuhr, asr, maghrib, isha;

    // Nothing when the day cannot be computed as asked (no sunrise or sunset today or
    // tomorrow, a missing time, or, iterative only, times closer than five minutes).
    static std::optional<DayResult> compute(const Coordinates& coordinates, const DateComponents& date,
                                            const CalculationParameters& parameters);
    // Every instant moved by n calendar days.
    std::optional<DayResult> shifted(int days) const;
    bool operator==(const DayResult&) const = default;
  };

  // The day's times, or nothing (see the source for which paths give nothing).
  static std::optional<PrayerTimes> init(const Coordinates& coordinates, const DateComponents& date,
                                         const CalculationParameters& calculationParameters);
  // The times of an official row with the given adjustments (else the parameters' own); Asr
  // for the parameters' madhab. Nothing when the row's Asr cannot be shifted. The coordinates
  // are the locality's reference point.
  static std::optional<PrayerTimes> init(const OfficialRow& official, const CalculationParameters& parameters,
                                         const std::optional<PrayerAdjustments>& adjustments = std::nullopt);

  Instant fajr() const { return times_.fajr; }
  Instant sunrise() const { return times_.sunrise; }
  Instant dhuhr() const { return times_.dhuhr; }
  Instant asr() const { return times_.asr; }
  Instant maghrib() const { return times_.maghrib; }
  Instant isha() const { return times_.isha; }
  const Coordinates& coordinates() const { return coordinates_; }
  const DateComponents& date() const { return date_; }
  const CalculationParameters& calculationParameters() const { return parameters_; }
  const Origin& origin() const { return origin_; }

  // londonOfficial counts as official.
  PrayerTimesSource source() const;
  // The zone of calculatedNoRow, or of an official row of the embedded timetable.
  std::optional<MalaysiaZone> malaysiaZone() const;
  std::optional<MalaysiaDay> malaysiaDay() const;
  // The row of an official origin; null otherwise (also for the London table).
  const OfficialRow* officialRow() const;

  Instant time(Prayer prayer) const;
  // The same day with this Fajr and Isha (a night made whole, rules/whole_night.h).
  PrayerTimes withNight(Instant fajr, Instant isha) const {
    PrayerTimes day = *this;
    day.times_.fajr = fajr;
    day.times_.isha = isha;
    return day;
  }
  // The last prayer at or before `at` (nothing before Fajr); the first after it (nothing
  // once Isha has begun).
  std::optional<Prayer> currentPrayer(Instant at) const;
  std::optional<Prayer> nextPrayer(Instant at) const;

 private:
  // Only the entry points make one; the key lets them build it inside its optional.
  struct Made {
    explicit Made() = default;
  };

 public:
  PrayerTimes(Made, const DayResult& times, const Coordinates& coordinates, const DateComponents& date,
              const CalculationParameters& parameters, Origin&& origin)
      : times_(times),
        coordinates_(coordinates),
        date_(date),
        parameters_(parameters),
        origin_(std::move(origin)) {}

 private:
  static std::optional<PrayerTimes> made(const DayResult& times, const Coordinates& coordinates,
                                         const DateComponents& date, const CalculationParameters& parameters,
                                         Origin&& origin) {
    return std::optional<PrayerTimes>(std::in_place, Made{}, times, coordinates, date, parameters,
                                      std::move(origin));
  }

  DayResult times_;
  Coordinates coordinates_;
  DateComponents date_;
  CalculationParameters parameters_;
  Origin origin_;
};

// The night fractions that bound Fajr and Isha: the parameters' rule, or `recommended` at the
// coordinates.
NightPortions nightPortions(const CalculationParameters& parameters, const Coordinates& coordinates);
using mirvex::daysSinceSolstice;
// The Moonsighting Committee's seasonal bounds: minutes before sunrise, after sunset by the
// Shafaq's curve, rounded to whole seconds.
Instant seasonAdjustedMorningTwilight(double latitude, int dayOfYear, int year, Instant sunrise);
Instant seasonAdjustedEveningTwilight(double latitude, int dayOfYear, int year, Instant sunset, Shafaq shafaq);

}  // namespace mirvex::ext
