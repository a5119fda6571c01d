/*
 * Turns a place, a date and parameters into six instants plus a record of where they came from.
 * PrayerTimes::init tries the London table or a Malaysian row when the method asks for one;
 * London's answer is final, while a Malaysian day without a usable row goes on to the day engine.
 * Every success ends in made, which stores the times with their Origin. The queries read that
 * stored state alone: source, malaysiaZone and malaysiaDay branch on the Origin, and currentPrayer
 * and nextPrayer count the instants already begun.
 */
#include "mirvex/src/ext/prayer_times.h"

#include <array>
#include <cmath>

#include "mirvex/src/ext/ext_clock.h"
#include "mirvex/src/ext/london_times.h"
#include "mirvex/src/internal/day_engine.h"
#include "mirvex/src/internal/rounding_rule.h"
#include "mirvex/src/internal/twilight.h"

namespace mirvex::ext {

namespace {

using DayResult = PrayerTimes::DayResult;
using Origin = PrayerTimes::Origin;

// What the day engine reads of the extensions' parameters: their rule in the engine's words
// (absent: the recommended one at each latitude) and their evening twilight.
DayRules rulesOf(const CalculationParameters& p) {
  std::optional<mirvex::HighLatitudeRule> rule;
  if (p.highLatitudeRule) rule = sharedRule(*p.highLatitudeRule);
  return dayRulesOf(p, rule, p.method == CalculationMethod::moonsightingCommittee, p.shafaq);
}

// The order must match Prayer's values, because currentPrayer and nextPrayer cast a count over
// this array straight to Prayer.
std::array<Instant, 6> instantsOf(const DayResult& t) { return {t.fajr, t.sunrise, t.dhuhr, t.asr, t.maghrib, t.isha}; }

DayResult resultOf(const SixTimes<double>& t) { return {t.fajr, t.sunrise, t.dhuhr, t.asr, t.maghrib, t.isha}; }

// A time that is no finite instant (the twilight-angle portion of a night for an angle that is
// not a number or infinite) is no time: such a day cannot be given.
bool finite(const SixTimes<double>& t) {
  return std::isfinite(t.fajr) && std::isfinite(t.sunrise) && std::isfinite(t.dhuhr) && std::isfinite(t.asr) &&
         std::isfinite(t.maghrib) && std::isfinite(t.isha);
}

// 0:00 UTC of the requested day; nothing without a year or outside the supported years.
std::optional<Instant> midnightOf(const DateComponents& date) {
  if (!date.year) return std::nullopt;
  // Year, month and day alone are carried over, so a time of day in `date` cannot move the result
  // off midnight.
  DateComponents day;
  day.year = date.year, day.month = date.month, day.day = date.day;
  return instantOf(day);
}

// Reads the date's six texts, shifts each by the user's and the method's minutes together, then
// rounds. One text that does not parse voids the whole day.
std::optional<DayResult> londonDay(const DateComponents& date, const CalculationParameters& p) {
  auto entry = LondonTimesLookup::get(date);
  if (!entry) return std::nullopt;
  const RoundingRule& rule = RoundingRule::of(p.rounding);
  const PrayerAdjustments& a = p.adjustments;
  const PrayerAdjustments& m = p.methodAdjustments;
  std::optional<Instant> t[6];
  // texts, minutes and t share one index, 0 for fajr to 5 for isha; the loop and the returned
  // DayResult depend on it.
  const std::string* texts[6] = {&entry->fajr, &entry->sunrise, &entry->dhuhr, &entry->asr, &entry->maghrib, &entry->isha};
  const int minutes[6] = {a.fajr + m.fajr, a.sunrise + m.sunrise, a.dhuhr + m.dhuhr,
                          a.asr + m.asr,   a.maghrib + m.maghrib, a.isha + m.isha};
  for (int i = 0; i < 6; ++i) {
    auto parsed = LondonPrayerTimes::parseTime(*texts[i], date);
    if (!parsed) return std::nullopt;
    // Index 1 is sunrise, which has its own rounding direction.
    MinuteRounding mode = i == 1 ? rule.sunriseRounding : rule.startRounding;
    // The shift comes before the rounding: adjustments of 2 and 1 minutes add 180 seconds, and the
    // sum is what gets rounded.
    t[i] = rounded(*parsed + minutes[i] * 60.0, mode, rule.precision);
  }
  return DayResult{*t[0], *t[1], *t[2], *t[3], *t[4], *t[5]};
}

// The official row's six times with the adjustments; nothing when the row lacks a core
// column or its Asr cannot be shifted.
std::optional<DayResult> officialDay(const OfficialRow& row, const CalculationParameters& p,
                                     const PrayerAdjustments& a) {
  auto asr = row.asr(p);
  auto fajr = row.published(PublishedColumn::fajr), sunrise = row.published(PublishedColumn::sunrise),
       dhuhr = row.published(PublishedColumn::dhuhr), maghrib = row.published(PublishedColumn::maghrib),
       isha = row.published(PublishedColumn::isha);
  if (!asr || !fajr || !sunrise || !dhuhr || !maghrib || !isha) return std::nullopt;
  // The shifts come from `a` alone, in minutes; unlike londonDay, this step adds no method
  // adjustments and rounds nothing.
  return DayResult{*fajr + a.fajr * 60.0, *sunrise + a.sunrise * 60.0, *dhuhr + a.dhuhr * 60.0,
                   *asr + a.asr * 60.0,   *maghrib + a.maghrib * 60.0, *isha + a.isha * 60.0};
}

// Labels a day that will be calculated although its locality is known: with the zone if the
// locality's id is a Malaysian one, else as having no zone.
Origin originOfLocality(const Locality& locality) {
  if (auto zone = MalaysiaZones::zone(locality.id().rawValue)) return {Origin::CalculatedNoRow{*zone}};
  return {Origin::CalculatedNoZone{}};
}

}  // namespace

// Runs the engine once: the method sends it to no table, and where init would go on to
// polarFallback this gives nothing.
std::optional<DayResult> DayResult::compute(const Coordinates& coordinates, const DateComponents& date,
                                            const CalculationParameters& parameters) {
  auto midnight = midnightOf(date);
  if (!midnight) return std::nullopt;
  auto times = computeDayWith<ExtClock>(coordinates, *midnight, rulesOf(parameters));
  if (!times || !finite(*times)) return std::nullopt;
  return resultOf(*times);
}

std::optional<DayResult> DayResult::shifted(int days) const {
  // Zero days returns the very same doubles, without a pass through the clock's day shift.
  if (days == 0) return *this;
  return resultOf(shiftedDays<ExtClock>({fajr, sunrise, dhuhr, asr, maghrib, isha}, days));
}

std::optional<PrayerTimes> PrayerTimes::init(const Coordinates& coordinates, const DateComponents& date,
                                             const CalculationParameters& p) {
  // The London table decides on its own: no fallback to calculation.
  if (p.method == CalculationMethod::unifiedLondonTimes) {
    auto day = londonDay(date, p);
    if (!day) return std::nullopt;
    return made(*day, coordinates, date, p, {Origin::LondonOfficial{}});
  }
  // Stands after the London branch, where the table lookup decides which dates have times.
  if (!isCalendarDay(date)) return std::nullopt;
  // The Malaysian branch replaces this default when it finds no usable row, so a calculated day
  // still tells why it was calculated.
  Origin origin{Origin::Calculated{}};

  if (p.method == CalculationMethod::malaysiaOfficial) {
    // Without a zone in the parameters this stays empty, and the lookup has the coordinates and
    // date to go by.
    std::optional<LocalityId> pinned;
    if (p.malaysiaZone) pinned = LocalityId(*p.malaysiaZone);
    try {
      OfficialLookup found = MalaysiaTimetable::source().lookup(coordinates, date, pinned);
      if (const OfficialRow* row = found.row()) {
        if (auto day = officialDay(*row, p, p.adjustments)) {
          return made(*day, coordinates, date, p, {Origin::Official{*row}});
        }
        // A row exists but officialDay could not use it, so the day is calculated and keeps the
        // row's zone.
        origin = originOfLocality(row->locality());
      } else if (const Locality* locality = found.noRowLocality()) {
        origin = originOfLocality(*locality);
      } else {
        origin = {Origin::CalculatedNoZone{}};
      }
    } catch (const OfficialLookupError&) {
      // The throw left no locality to read, so the zone is found again from the parameters' code
      // or the coordinates. The error ends here and the day is calculated.
      auto zone = p.malaysiaZone ? MalaysiaZones::zone(*p.malaysiaZone) : MalaysiaZones::resolve(coordinates, date);
      origin = zone ? Origin{Origin::CalculatedNoRow{*zone}} : Origin{Origin::CalculatedNoZone{}};
    }
  }

  // Written as a negation so that a NaN latitude fails too; 90 passes and 90.5 does not. Official
  // rows have returned before this test.
  if (!(std::fabs(coordinates.latitude) <= 90)) return std::nullopt;
  auto midnight = midnightOfCalendarDay(date);
  if (!midnight) return std::nullopt;
  const DayRules rules = rulesOf(p);
  auto times = computeDayWith<ExtClock>(coordinates, *midnight, rules);
  // The polar resolution is tried only when the engine gives no day; a day with a non-finite time
  // skips it and ends as nothing.
  if (!times) times = polarFallback<ExtClock>(p.polarCircleResolution, coordinates, *midnight, rules);
  if (!times || !finite(*times)) return std::nullopt;
  return made(resultOf(*times), coordinates, date, p, std::move(origin));
}

std::optional<PrayerTimes> PrayerTimes::init(const OfficialRow& official, const CalculationParameters& parameters,
                                             const std::optional<PrayerAdjustments>& adjustments) {
  // Given adjustments replace the parameters' own and are not added to them: 2 given against 5 in
  // the parameters moves the time by 2 minutes.
  auto day = officialDay(official, parameters, adjustments.value_or(parameters.adjustments));
  if (!day) return std::nullopt;
  return made(*day, official.locality().referencePoint(), official.date(), parameters,
              {Origin::Official{official}});
}

PrayerTimesSource PrayerTimes::source() const {
  // The numbers are positions in Origin's variant, so reordering its alternatives changes the
  // answers here without a compile error.
  switch (origin_.value.index()) {
    case 0:
      return PrayerTimesSource::calculatedNoRow;
    case 3:
      return PrayerTimesSource::calculatedNoZone;
    case 2:
      return PrayerTimesSource::calculated;
    default:
      return PrayerTimesSource::official;  // official rows and the London table
  }
}

std::optional<MalaysiaZone> PrayerTimes::malaysiaZone() const {
  if (auto* noRow = std::get_if<Origin::CalculatedNoRow>(&origin_.value)) return noRow->zone;
  // The field is empty for a row that is not from the embedded timetable, and then so is the
  // answer.
  if (const OfficialRow* row = officialRow()) return row->provenance().embeddedMalaysia;
  return std::nullopt;
}

std::optional<MalaysiaDay> PrayerTimes::malaysiaDay() const {
  const OfficialRow* row = officialRow();
  if (!row || !row->provenance().embeddedMalaysia) return std::nullopt;
  return MalaysiaDay{*row->provenance().embeddedMalaysia, *row};
}

// The pointer leads into this object's own origin_, so it must not outlive this PrayerTimes or be
// kept across an assignment to it.
const OfficialRow* PrayerTimes::officialRow() const {
  auto* official = std::get_if<Origin::Official>(&origin_.value);
  return official ? &official->row : nullptr;
}

Instant PrayerTimes::time(Prayer prayer) const {
  switch (prayer) {
    case Prayer::fajr:
      return times_.fajr;
    case Prayer::sunrise:
      return times_.sunrise;
    case Prayer::dhuhr:
      return times_.dhuhr;
    case Prayer::asr:
      return times_.asr;
    case Prayer::maghrib:
      return times_.maghrib;
    case Prayer::isha:
      // Leaves the switch for the return below it, which also answers a value outside the
      // enumerators.
      break;
  }
  return times_.isha;
}

std::optional<Prayer> PrayerTimes::currentPrayer(Instant t) const {
  int begun = prayersBegun(instantsOf(times_), t);
  if (begun == 0) return std::nullopt;
  // Between Dhuhr and Asr three have begun, so this gives value 2, Dhuhr, and nextPrayer gives 3,
  // Asr.
  return static_cast<Prayer>(begun - 1);
}

std::optional<Prayer> PrayerTimes::nextPrayer(Instant t) const {
  int begun = prayersBegun(instantsOf(times_), t);
  // All six have begun; the next day's Fajr is not offered, since one object knows one day.
  if (begun == 6) return std::nullopt;
  return static_cast<Prayer>(begun);
}

NightPortions nightPortions(const CalculationParameters& p, const Coordinates& coordinates) {
  // The coordinates affect the result only when the parameters set no rule.
  mirvex::HighLatitudeRule rule = sharedRule(p.highLatitudeRule.value_or(recommended(coordinates)));
  return nightPortionsOf(rule, p.fajrAngle, p.ishaAngle);
}

Instant seasonAdjustedMorningTwilight(double latitude, int dayOfYear, int year, Instant sunrise) {
  // The helper takes day, year, latitude, while this function takes latitude first; swapped
  // numbers would still compile.
  return sunrise - static_cast<double>(morningTwilightSeconds(dayOfYear, year, latitude));
}

Instant seasonAdjustedEveningTwilight(double latitude, int dayOfYear, int year, Instant sunset, Shafaq shafaq) {
  return sunset + static_cast<double>(eveningTwilightSeconds(dayOfYear, year, latitude, shafaq));
}

}  // namespace mirvex::ext
