/*
 * Turns the user's settings and a place into the prayer times of a day, and finds which prayer a
 * moment belongs to. The constructor stores the settings; a day is worked out on demand by
 * `extensionDayTimes`, from an official timetable if one answers and by calculation otherwise,
 * then kept in a cache guarded by a mutex. `getAllPrayerTimes` builds nine times from three such
 * days. The questions about a moment first consider whether the next day's Fajr has already begun
 * or the day before's Isha is still to come. An empty time stands for one that could not be worked
 * out.
 */
#include "ios/Shared/prayer_time_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

#include "core/civil.h"
#include "core/time_zone.h"
#include "ios/Shared/app_group.h"
#include "ios/Shared/diyanet_summer_rule.h"
#include "mirvex/src/ext/malaysia_timetable.h"
#include "mirvex/src/ext/malaysia_zones.h"
#include "mirvex/src/rules/calculated_day.h"
#include "mirvex/src/rules/day_hop.h"
#include "mirvex/src/rules/fajr_before_midnight.h"
#include "mirvex/src/rules/isha_after_midnight.h"
#include "mirvex/src/rules/latitude_clamp.h"
#include "mirvex/src/rules/method_numbers.h"
#include "mirvex/src/rules/night_thirds.h"
#include "mirvex/src/rules/solar_day.h"
#include "mirvex/src/rules/whole_night.h"
#include "platform/log.h"
#include "platform/user_defaults.h"

namespace ios {

namespace method = mirvex::method_number;

namespace {

using mirvex::ext::CalculationMethod;
using mirvex::ext::CalculationParameters;
using mirvex::ext::Coordinates;
using mirvex::ext::Instant;

// Duha begins 900 seconds after sunrise unless the day carries Malaysian times.
constexpr double kSecondsPerDuhaDelay = 15 * 60;

// The settings hold 64-bit minutes and the library's fields an `int`; a value out of range is held
// at the nearest end instead of being cut to other digits.
int clampToInt32(int64_t v) {
  return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The preset of a method number, and whether the user's angles, madhab and rule replace its
// own at once (every number but 0-10 and 23).
CalculationParameters presetOf(int64_t paramNum, bool& custom) {
  custom = !(method::isLibraryPreset(paramNum) || paramNum == method::diyanetEurope);
  return methodPreset(paramNum);
}

// Any index other than 0 and 1, negative ones included, means the twilight angle.
mirvex::ext::HighLatitudeRule ruleOf(int64_t index) {
  if (index == 0) return mirvex::ext::HighLatitudeRule::middleOfTheNight;
  if (index == 1) return mirvex::ext::HighLatitudeRule::seventhOfTheNight;
  return mirvex::ext::HighLatitudeRule::twilightAngle;
}

// `Instant` counts seconds since the epoch as a double; `dateTimeOf` is the way back.
Instant secondsOf(const core::DateTime& t) { return double(t.microsecondsSinceEpoch()) / 1e6; }

std::optional<core::DateTime> at(const std::optional<mirvex::ext::PrayerTimes>& t, mirvex::ext::Prayer p) {
  if (!t) return std::nullopt;
  return dateTimeOf(t->time(p));
}

// Seconds truncated toward zero to the whole minute.

}  // namespace

// Several numbers share a preset. For those that `presetOf` marks as custom, such as 13,
// `makeCalculationParameters` then replaces the angles, madhab and high-latitude rule, so just the
// rest of the preset remains in force. An unknown number gets `other` and is treated the same way.
CalculationParameters methodPreset(int64_t paramNum) {
  switch (paramNum) {
    case 0:
    case 13:
    case 15:
    case 20:
      return mirvex::ext::params(CalculationMethod::muslimWorldLeague);
    case 1:
      return mirvex::ext::params(CalculationMethod::egyptian);
    case 2:
      return mirvex::ext::params(CalculationMethod::karachi);
    case 3:
      return mirvex::ext::params(CalculationMethod::ummAlQura);
    case 4:
      return mirvex::ext::params(CalculationMethod::dubai);
    case 5:
      return mirvex::ext::params(CalculationMethod::moonsightingCommittee);
    case 6:
      return mirvex::ext::params(CalculationMethod::northAmerica);
    case 7:
      return mirvex::ext::params(CalculationMethod::kuwait);
    case 8:
      return mirvex::ext::params(CalculationMethod::qatar);
    case 9:
      return mirvex::ext::params(CalculationMethod::singapore);
    case 10:
      return mirvex::ext::params(CalculationMethod::turkey);
    case 23: {
      // The Turkish preset with its Isha angle alone changed.
      auto p = mirvex::ext::params(CalculationMethod::turkey);
      p.ishaAngle = 16;
      return p;
    }
    default:
      return mirvex::ext::params(CalculationMethod::other);
  }
}

// --- calendar days ---

mirvex::ext::DateComponents calendarDay(const core::DateTime& t) {
  // The day is read off the device zone's calendar, so the same moment can give different days
  // after the zone changes.
  const auto f = core::ZonedDateTime(t, core::TimeZone::device()).fields();
  return mirvex::ext::DateComponents(f.year, f.month, f.day);
}

core::DateTime startOfDay(const core::DateTime& t) {
  const auto& zone = core::TimeZone::device();
  // The start is built from calendar fields, not by subtracting hours, which would miss on a day
  // when the clocks change.
  const auto f = core::ZonedDateTime(t, zone).fields();
  return core::ZonedDateTime::of(zone, f.year, f.month, f.day).toLocal();
}

core::DateTime addingDays(const core::DateTime& t, int64_t days) {
  const auto& zone = core::TimeZone::device();
  const auto f = core::ZonedDateTime(t, zone).fields();
  // Keeps the wall clock, not a distance of 24 hours: across a clock change the two moments may
  // lie 23 or 25 hours apart. The day number can run past the month (31 + 1 = 32) or fall below 1,
  // and `of` is relied upon to carry it. Callers catch exceptions for dates out of reach.
  return core::ZonedDateTime::of(zone, f.year, f.month, f.day + days, f.hour, f.minute, f.second,
                                 f.millisecond, f.microsecond)
      .toLocal();
}

core::DateTime dateTimeOf(Instant instant) {
  // Rounds, because a double just below a whole microsecond would lose one if it were cut off.
  return core::DateTime::fromMicrosecondsSinceEpoch(std::llround(instant * 1e6), false);
}

// --- the schedule ---

PrayerTimeManager::PrayerTimeManager(mirvex::ext::Madhab madhab, double latitude, double longitude,
                                     int64_t paramNum, int64_t highLatitudeRule, bool autoAngleSet,
                                     double fajrAngle, double ishaAngle, bool autoAdjustmentSet,
                                     int64_t fajrAdjustment, int64_t sunriseAdjustment,
                                     int64_t dhuhrAdjustment, int64_t asrAdjustment,
                                     int64_t maghribAdjustment, int64_t ishaAdjustment,
                                     std::optional<OfficialTimetable> officialTimetable)
    : madhab_(madhab),
      latitude_(latitude),
      longitude_(longitude),
      paramNum_(paramNum),
      highLatitudeRule_(highLatitudeRule),
      autoAngleSet_(autoAngleSet),
      fajrAngle_(fajrAngle),
      ishaAngle_(ishaAngle),
      autoAdjustmentSet_(autoAdjustmentSet),
      fajrAdjustment_(fajrAdjustment),
      sunriseAdjustment_(sunriseAdjustment),
      dhuhrAdjustment_(dhuhrAdjustment),
      asrAdjustment_(asrAdjustment),
      maghribAdjustment_(maghribAdjustment),
      ishaAdjustment_(ishaAdjustment),
      officialTimetable_(std::move(officialTimetable)),
      computed_(std::make_shared<ComputedDays>()) {}

// Merges preset and settings in two passes. A custom method first takes the user's angles into
// `preset` itself, so the "automatic" choice further down finds them there: number 13 with
// `autoAngleSet_` still uses the user's angles, while number 0 keeps those of its preset.
CalculationParameters PrayerTimeManager::makeCalculationParameters() const {
  bool custom = false;
  CalculationParameters preset = presetOf(paramNum_, custom);
  if (custom) {
    preset.fajrAngle = fajrAngle_;
    preset.ishaAngle = ishaAngle_;
    preset.madhab = madhab_;
    preset.highLatitudeRule = ruleOf(highLatitudeRule_);
  }
  CalculationParameters p = preset;
  p.fajrAngle = autoAngleSet_ ? preset.fajrAngle : fajrAngle_;
  // The interval methods keep their own Isha whatever the angles.
  p.ishaAngle = autoAngleSet_ || method::hasIshaInterval(paramNum_) ? preset.ishaAngle : ishaAngle_;
  // The madhab and the high-latitude rule are the user's for every method, whatever the automatic
  // switches say.
  p.madhab = madhab_;
  p.highLatitudeRule = ruleOf(highLatitudeRule_);
  // Automatic adjustments exist just for numbers below `firstAppMethod`; from there on the user's
  // minutes count even with the switch on.
  if (autoAdjustmentSet_ && paramNum_ < method::firstAppMethod) {
    p.adjustments = preset.adjustments;
    // Set here whatever Asr minutes the preset brings along.
    if (paramNum_ == method::dubai) p.adjustments.asr = -2;
  } else {
    const auto& own = preset.adjustments;
    // What is stored is the user's figure less the preset's own: 3 minutes set against 1 in the
    // preset leaves 2.
    p.adjustments = {
        clampToInt32(fajrAdjustment_ - own.fajr),       clampToInt32(sunriseAdjustment_ - own.sunrise),
        clampToInt32(dhuhrAdjustment_ - own.dhuhr),     clampToInt32(asrAdjustment_ - own.asr),
        clampToInt32(maghribAdjustment_ - own.maghrib), clampToInt32(ishaAdjustment_ - own.isha)};
  }
  return p;
}

std::optional<mirvex::ext::PrayerTimes> PrayerTimeManager::getPrayerTimes(const core::DateTime& t) const {
  return computePrayerTimes(calendarDay(t));
}

namespace {

// A calculated day of the extensions' rules (extensionDayTimes's engine options set on `p`);
// where their polar resolution gives nothing beyond 65°, the app's day, clamped by the library.
std::optional<mirvex::ext::PrayerTimes> calculatedDay(CalculationParameters p, int64_t paramNum,
                                                      const Coordinates& coordinates,
                                                      const mirvex::ext::DateComponents& day,
                                                      SummerRuleLatitudeRule latitudeRule) {
  // The Sun's day of the local day (the day before beyond the date line); the Ramadan table
  // keeps the local day.
  const auto solarDay = mirvex::solarDayOf(day, coordinates.longitude, core::TimeZone::device());
  // The rules get the key of the local `day`, while the deltas and the times themselves are worked
  // out for `solarDay`. The two can differ by a day, so they must not be exchanged.
  p = mirvex::withCalculatedDayRules(
      p, paramNum, coordinates.latitude, mirvex::ext::dayKeyOf(day), [&](CalculationParameters q) {
        // Uses the angles of the parameters handed in as `q`, not those captured from outside.
        DiyanetSummerRule::Solar solar(coordinates.latitude, coordinates.longitude, q.fajrAngle, q.ishaAngle);
        const auto deltas = DiyanetSummerRule::deltas(solar, solarDay);
        if (latitudeRule == SummerRuleLatitudeRule::middleOfTheNight) {
          q.highLatitudeRule = mirvex::ext::HighLatitudeRule::middleOfTheNight;
        }
        // The deltas are added to the minutes already present. The sum is formed in 64 bits so
        // that it can be clamped before it overflows an `int`.
        q.adjustments.fajr = clampToInt32(int64_t(q.adjustments.fajr) + deltas.fajr);
        q.adjustments.isha = clampToInt32(int64_t(q.adjustments.isha) + deltas.isha);
        return q;
      });
  if (auto times = mirvex::ext::PrayerTimes::init(coordinates, solarDay, p)) return times;
  // Repeats the calculation with the same day and parameters at the latitude `clampedDay`
  // supplies; the longitude stays that of the place.
  auto clamped = mirvex::latitude_clamp::clampedDay(coordinates.latitude, [&](double latitude) {
    return mirvex::ext::PrayerTimes::init(Coordinates{latitude, coordinates.longitude}, solarDay, p);
  });
  if (!clamped) return std::nullopt;
  return std::move(clamped->day);
}

}  // namespace

std::optional<mirvex::ext::PrayerTimes> extensionDayTimes(CalculationParameters p,
                                                          const std::optional<OfficialTimetable>& officialTimetable,
                                                          int64_t paramNum, const Coordinates& coordinates,
                                                          const mirvex::ext::DateComponents& day,
                                                          SummerRuleLatitudeRule latitudeRule) {
  // Both options are set before the paths part, so the official and the calculated day receive the
  // same parameters.
  p.polarCircleResolution = mirvex::ext::PolarCircleResolution::unresolved;
  p.hourAngleCorrection = mirvex::ext::HourAngleCorrection::singlePass;
  if (auto selection = PrayerTimesFunnel::select(officialTimetable, paramNum, coordinates, day)) {
    // A selection can still yield no day, in which case the calculation below takes over. An
    // official day is returned as it stands, without the night correction.
    if (auto official = PrayerTimesFunnel::officialTimes(*selection, coordinates, day, p)) return official;
  }
  auto times = calculatedDay(p, paramNum, coordinates, day, latitudeRule);
  if (!times) return times;
  // Its nights made whole against the calculated days on either side, as the app's.
  auto us = [](Instant t) { return std::llround(t * 1e6); };
  // Spares the calculation of both neighbouring days when the night cannot be short.
  if (!mirvex::whole_night::mayBeShort(coordinates.latitude, us(times->fajr()), us(times->isha()))) return times;
  auto endsOf = [&](const mirvex::ext::PrayerTimes& t) {
    return mirvex::whole_night::DayEnds{us(t.fajr()), us(t.sunrise()), us(t.maghrib()), us(t.isha())};
  };
  // Calls `calculatedDay`, not `extensionDayTimes`: the neighbours are plain calculated days, and
  // correcting their nights in turn would ask for their own neighbours without end.
  auto neighbour = [&](int days) -> std::optional<mirvex::whole_night::DayEnds> {
    if (!day.year || !day.month || !day.day) return std::nullopt;
    // Counts in days since a fixed origin, so month and year ends carry by themselves: 1 January
    // less one day is 31 December of the year before.
    const auto d = core::civil::civilFromDays(core::civil::daysFromCivil(*day.year, *day.month, *day.day) + days);
    const auto t = calculatedDay(p, paramNum, coordinates, mirvex::ext::DateComponents(int(d.year), int(d.month), int(d.day)),
                                 latitudeRule);
    if (!t) return std::nullopt;
    return endsOf(*t);
  };
  const auto night = mirvex::whole_night::madeWholeDay(neighbour(-1), endsOf(*times), neighbour(1));
  // With both ends unchanged the original goes back, without a round trip through microseconds.
  // Otherwise Fajr and Isha are replaced and the other times stay.
  if (night.fajr == us(times->fajr()) && night.isha == us(times->isha())) return times;
  return times->withNight(double(night.fajr) / 1e6, double(night.isha) / 1e6);
}

// The value is optional so that a day without times is remembered as well and not calculated again
// at each request.
struct PrayerTimeManager::ComputedDays {
  std::mutex mutex;
  std::map<std::tuple<int, int, int, std::string>, std::optional<mirvex::ext::PrayerTimes>> days;
};

std::optional<mirvex::ext::PrayerTimes> PrayerTimeManager::computePrayerTimes(
    const mirvex::ext::DateComponents& day) const {
  auto compute = [&] {
    return extensionDayTimes(makeCalculationParameters(), officialTimetable_, paramNum_, {latitude_, longitude_}, day,
                             SummerRuleLatitudeRule::middleOfTheNight);
  };
  // A date with a part missing cannot form a key and is worked out afresh each time.
  if (!day.year || !day.month || !day.day) return compute();
  // The device's zone is part of the day (the Sun's day beyond the date line, the official rows).
  auto key = std::make_tuple(*day.year, *day.month, *day.day, core::TimeZone::device().name());
  {
    // The lock is released before the calculation, so a slow day does not hold up readers of other
    // days. Two threads may therefore work out the same day at once; `emplace` keeps the first
    // result and ignores the second.
    std::lock_guard lock(computed_->mutex);
    if (auto it = computed_->days.find(key); it != computed_->days.end()) return it->second;
  }
  auto times = compute();
  std::lock_guard lock(computed_->mutex);
  // A schedule lives for a request or a run; a long one keeps no more than a season of days.
  if (computed_->days.size() >= 400) computed_->days.clear();
  computed_->days.emplace(std::move(key), times);
  return times;
}

// Gives either all nine times or none: if one of the three days has no times, the whole array
// stays empty. The two night times depend on the hour of `t`, not just on its date, so callers
// must choose the moment they pass with care.
NineTimes PrayerTimeManager::getAllPrayerTimes(const core::DateTime& t) const {
  NineTimes out{};
  std::optional<core::DateTime> yesterdayAt, tomorrowAt;
  try {
    // Both days are formed first, since `addingDays` may throw near the ends of the calendar.
    yesterdayAt = addingDays(t, -1);
    tomorrowAt = addingDays(t, 1);
  } catch (const std::exception&) {
    return out;  // beyond the calendar's reach
  }
  const auto today = getPrayerTimes(t);
  const auto tomorrow = getPrayerTimes(*tomorrowAt);
  const auto yesterday = getPrayerTimes(*yesterdayAt);
  if (!today || !tomorrow || !yesterday) return out;

  using LP = mirvex::ext::Prayer;
  const LP six[] = {LP::fajr, LP::sunrise, LP::dhuhr, LP::asr, LP::maghrib, LP::isha};
  // The order of `six` is that of positions 0 to 5 in `index`, which the array is read by.
  for (int i = 0; i < 6; ++i) out[i] = dateTimeOf(today->time(six[i]));

  Instant duha = today->sunrise() + kSecondsPerDuhaDelay;
  // Takes the gap between the Malaysian day's own syuruk and dhuha and lays it on the sunrise of
  // `today`. With a gap of 28 minutes and a sunrise at 07:05, Duha is at 07:33.
  if (const auto malaysia = today->malaysiaDay())
    duha = today->sunrise() + (malaysia->dhuha() - malaysia->syuruk());
  out[index(Prayer::duha)] = dateTimeOf(duha);

  // The night the app shows, from Maghrib to the next day's Fajr: before Fajr the one that ends
  // at today's, else the coming one.
  const bool beforeFajr = secondsOf(t) < today->fajr();
  const auto& evening = beforeFajr ? *yesterday : *today;
  const auto& morning = beforeFajr ? *today : *tomorrow;
  const int64_t maghrib = std::llround(evening.maghrib() * 1e6), fajr = std::llround(morning.fajr() * 1e6);
  const core::TimeZone& zone = core::TimeZone::device();
  out[index(Prayer::midnight)] = core::DateTime::fromMicrosecondsSinceEpoch(mirvex::middleOfTheNight(maghrib, fajr, zone), false);
  out[index(Prayer::lastThirdOfNight)] =
      core::DateTime::fromMicrosecondsSinceEpoch(mirvex::lastThirdOfTheNight(maghrib, fajr, zone), false);
  return out;
}

namespace {

// The first half-open interval of the nine times that holds `t` (a moment from the day's Fajr
// on), the last third of the night after them all.
Prayer slotOf(const NineTimes& nine, const core::DateTime& t) {
  // In the order of the day, which is not the order of `index`: Duha comes before Dhuhr here.
  static constexpr Prayer kStarts[] = {Prayer::fajr,    Prayer::sunrise, Prayer::duha,     Prayer::dhuhr,
                                       Prayer::asr,     Prayer::maghrib, Prayer::isha,     Prayer::midnight,
                                       Prayer::lastThirdOfNight};
  for (size_t i = 0; i + 1 < std::size(kStarts); ++i) {
    const auto& start = nine[index(kStarts[i])];
    const auto& end = nine[index(kStarts[i + 1])];
    // The end is exclusive, so at the exact minute of Asr the slot is Asr, not Dhuhr. An interval
    // whose end does not lie after its start holds no moment and is passed over, as when Isha
    // falls later than the middle of the night.
    if (start && end && *start <= t && t < *end) return kStarts[i];
  }
  return Prayer::lastThirdOfNight;
}

}  // namespace

Prayer PrayerTimeManager::getPrayer(const core::DateTime& t) const {
  const auto nine = getAllPrayerTimes(t);
  // Without a full set of times there is no slot to find; Dhuhr is the fixed answer, so the caller
  // gets a prayer in this case too.
  if (std::any_of(nine.begin(), nine.end(), [](const auto& x) { return !x; })) return Prayer::dhuhr;
  auto time = [&](Prayer p) { return *nine[index(p)]; };
  const auto fajr = time(Prayer::fajr), middle = time(Prayer::midnight),
             lastThird = time(Prayer::lastThirdOfNight);
  if (t < fajr) {
    // Until the day before's Isha begun after midnight the slot is that day's.
    if (const auto before = dayBeforeOngoing(t)) return slotOf(*before, t);
    // Before Fajr the night times are those of the night now ending. With the middle at 00:30, the
    // last third at 01:30 and Fajr at 03:30, the slot is Isha at 00:10, the middle of the night at
    // 01:00 and the last third at 01:45.
    if (middle < fajr) {
      if (t < middle) return Prayer::isha;
      if (t < lastThird) return Prayer::midnight;
    }
    return Prayer::lastThirdOfNight;
  }
  // From the next day's Fajr on, begun before midnight, the slot is the next day's. That Fajr
  // lies after this night's last third.
  if (t >= lastThird) {
    if (const auto after = nextDayBegun(t)) return slotOf(*after, t);
  }
  return slotOf(nine, t);
}

// Covers a Fajr that falls before the midnight of its own date. If the Fajr of the 11th is at
// 23:40 on the 10th, then 23:50 on the 10th gets the nine times of the 11th, and 23:30 gets
// nothing.
std::optional<NineTimes> PrayerTimeManager::nextDayBegun(const core::DateTime& t) const {
  NineTimes after{};
  // The callback fills `after` as a side effect, so it is meaningful just when `begun` is true.
  // `addingDays` may throw and is therefore called inside the callback, where the helper has
  // `logUnansweredDay` for errors.
  const bool begun = mirvex::fajr_before_midnight::inNextDay(
      t,
      [&]() -> std::optional<core::DateTime> {
        // The next day's own Fajr first (a day kept once computed): only once it has begun are
        // that day's nine times (and its neighbours') worked out.
        const core::DateTime tomorrow = addingDays(t, 1);
        const auto fajr = at(getPrayerTimes(tomorrow), mirvex::ext::Prayer::fajr);
        if (!fajr || t < *fajr) return fajr;
        after = getAllPrayerTimes(tomorrow);
        return after[index(Prayer::fajr)];
      },
      logUnansweredDay);
  if (!begun) return std::nullopt;
  return after;
}

// The counterpart for an Isha after midnight. If the Isha of the 9th is at 00:40 on the 10th, then
// 00:20 on the 10th still gets the nine times of the 9th.
std::optional<NineTimes> PrayerTimeManager::dayBeforeOngoing(const core::DateTime& t) const {
  // Asked only before today's Fajr (one kept day to look at).
  if (const auto today = getPrayerTimes(t); !today || !(secondsOf(t) < today->fajr())) return std::nullopt;
  NineTimes before{};
  const bool ongoing = mirvex::isha_after_midnight::inDayBefore(
      t,
      [&]() -> std::optional<core::DateTime> {
        // The day before's own Isha first (a day kept once computed): only while it is still
        // ahead are that day's nine times (and its neighbours') worked out, as in its own
        // evening (the night times of the night the moment is in): at its midday.
        const core::DateTime evening = startOfDay(t) - core::Duration::hours(12);
        const auto isha = at(getPrayerTimes(evening), mirvex::ext::Prayer::isha);
        if (!isha || !(t < *isha)) return isha;
        before = getAllPrayerTimes(evening);
        return before[index(Prayer::isha)];
      },
      logUnansweredDay);
  if (!ongoing) return std::nullopt;
  return before;
}

// The nine times of the prayer day that holds `t`, which can be a day ahead of its calendar date
// or a day behind it.
NineTimes PrayerTimeManager::prayerDayTimes(const core::DateTime& t) const {
  if (auto after = nextDayBegun(t)) return *after;
  if (auto before = dayBeforeOngoing(t)) return *before;
  return getAllPrayerTimes(t);
}

// Given to both helpers for the prayer day across midnight; it writes a warning and returns
// without throwing on.
void logUnansweredDay(const std::exception& error) {
  platform::log(platform::LogLevel::warning, "ios.schedule",
                std::string("The prayer day across midnight is left unanswered: ") + error.what());
}

// Finds when the period of `prayer` last began. At 01:00, with Isha at 20:00 each day, today's
// Isha is still ahead, so the answer is 20:00 of the day before.
std::optional<core::DateTime> PrayerTimeManager::startOfCurrent(Prayer prayer, const core::DateTime& t) const {
  // From the next day's Fajr begun before midnight the period is that day's; until the day
  // before's Isha begun after midnight, the day before's.
  if (const auto after = nextDayBegun(t)) return (*after)[index(prayer)];
  if (const auto before = dayBeforeOngoing(t)) return (*before)[index(prayer)];
  // Else a time still ahead today began the day before (the same wall clock a calendar day back).
  return mirvex::day_hop::currentTime(getAllPrayerTimes(t)[index(prayer)], t, [&]() -> std::optional<core::DateTime> {
    try {
      return getAllPrayerTimes(addingDays(t, -1))[index(prayer)];
    } catch (const std::exception&) {
      return std::nullopt;  // beyond the calendar's reach
    }
  });
}

std::optional<core::DateTime> PrayerTimeManager::nextInDayBefore(Prayer prayer, const core::DateTime& t) const {
  // Answers just for a time that is still ahead. At 00:20, with the day before's Maghrib at 21:50
  // and its Isha at 00:40, Isha gives 00:40 and Maghrib gives nothing.
  if (const auto before = dayBeforeOngoing(t); before && (*before)[index(prayer)] && t < *(*before)[index(prayer)]) {
    return (*before)[index(prayer)];
  }
  return std::nullopt;
}

std::optional<core::DateTime> PrayerTimeManager::getDateTime(Prayer prayer, const core::DateTime& on) const {
  // Asked at the start of the day, which as a rule is before Fajr, so the two night times belong
  // to the night that ends that morning.
  return getAllPrayerTimes(startOfDay(on))[index(prayer)];
}

std::optional<core::DateTime> PrayerTimeManager::getPrayerTime(int64_t prayerNum,
                                                               const core::DateTime& on) const {
  // `prayerNum` is a position as given by `index`, not an enumerator's value: 2 is Dhuhr here,
  // while the third enumerator is Duha.
  if (prayerNum < 0 || prayerNum > 8) return std::nullopt;
  return getAllPrayerTimes(on)[size_t(prayerNum)];
}

std::string PrayerTimeManager::getPrayerName(int64_t prayerNum) {
  // In the order of `index`; a number outside 0 to 8 gives an empty name.
  static const char* const kNames[] = {"Fajr",
                                       "Sunrise",
                                       "Dhuhr",
                                       "Asr",
                                       "Maghrib",
                                       "Isha",
                                       "Duha",
                                       "Middle of the Night",
                                       "Last Third of the Night"};
  return prayerNum >= 0 && prayerNum < 9 ? kNames[prayerNum] : "";
}

std::string PrayerTimeManager::getNextPrayerNameFromInt(int64_t prayerNum) {
  // Goes round the six library times, so Isha is followed by Fajr. Positions 6 to 8 have no entry
  // and give an empty name, for which `getNextPrayerTime` finds no time.
  static const char* const kNext[] = {"Sunrise", "Dhuhr", "Asr", "Maghrib", "Isha", "Fajr"};
  return prayerNum >= 0 && prayerNum < 6 ? kNext[prayerNum] : "";
}

std::optional<core::DateTime> PrayerTimeManager::getNextPrayerTime(
    const std::string& name, const std::optional<mirvex::ext::PrayerTimes>& prayers,
    const core::DateTime& currentDate) const {
  using LP = mirvex::ext::Prayer;
  // `currentDate` matters for Fajr alone. The other names are read straight from `prayers`, even
  // when that time has already passed.
  if (!prayers) return std::nullopt;
  if (name == "Fajr") {
    // Today's Fajr while it lies ahead, else tomorrow's.
    if (!mirvex::day_hop::nextFromDayAfter(std::optional<Instant>(prayers->fajr()), secondsOf(currentDate))) {
      return dateTimeOf(prayers->fajr());
    }
    try {
      // Reached for instance at 14:00 when the Fajr of `prayers` was at 05:00.
      return at(getPrayerTimes(addingDays(currentDate, 1)), LP::fajr);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  const std::pair<const char*, LP> rest[] = {{"Sunrise", LP::sunrise},
                                             {"Dhuhr", LP::dhuhr},
                                             {"Asr", LP::asr},
                                             {"Maghrib", LP::maghrib},
                                             {"Isha", LP::isha}};
  for (const auto& [n, p] : rest) {
    if (name == n) return dateTimeOf(prayers->time(p));
  }
  return std::nullopt;
}

std::optional<core::DateTime> PrayerTimeManager::getNextPrayerTimeFromInt(
    int64_t prayerNum, const core::DateTime& currentDate) const {
  return getNextPrayerTime(getNextPrayerNameFromInt(prayerNum), getPrayerTimes(currentDate), currentDate);
}

std::optional<core::DateTime> PrayerTimeManager::getTomorrowNextPrayerTimeFromInt(
    int64_t prayerNum, const core::DateTime& currentDate) const {
  try {
    // The times are tomorrow's but the moment stays today's. For Isha the next name is Fajr, and
    // tomorrow's Fajr normally lies ahead of `currentDate`, so it is returned itself and not that
    // of the day after.
    return getNextPrayerTime(getNextPrayerNameFromInt(prayerNum), getPrayerTimes(addingDays(currentDate, 1)),
                             currentDate);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

SixTimes PrayerTimeManager::getTomorrowsPrayerTimes(const core::DateTime& currentDate) const {
  using LP = mirvex::ext::Prayer;
  SixTimes out{};
  std::optional<mirvex::ext::PrayerTimes> t;
  try {
    t = getPrayerTimes(addingDays(currentDate, 1));
  } catch (const std::exception&) {
    return out;
  }
  if (!t) return out;
  // Fixes the order of the result, which `getTomorrowSunriseTime` reads by position.
  const LP six[] = {LP::fajr, LP::sunrise, LP::dhuhr, LP::asr, LP::maghrib, LP::isha};
  for (int i = 0; i < 6; ++i) out[i] = dateTimeOf(t->time(six[i]));
  return out;
}

std::optional<core::DateTime> PrayerTimeManager::getTodaySunriseTime(
    const core::DateTime& currentDate) const {
  return at(getPrayerTimes(currentDate), mirvex::ext::Prayer::sunrise);
}

std::optional<core::DateTime> PrayerTimeManager::getTomorrowSunriseTime(
    const core::DateTime& currentDate) const {
  // Position 1 is sunrise; it stays empty when tomorrow has no times.
  return getTomorrowsPrayerTimes(currentDate)[1];
}

std::vector<int> PrayerTimeManager::getNumsOfRemainingPrayerTimes(const core::DateTime& currentDate) const {
  // The numbers are positions of the six library times. During Asr, 4 and 5 remain (Maghrib and
  // Isha); during Isha the list starts over with 0, Fajr.
  switch (getPrayer(currentDate)) {
    case Prayer::fajr:
      return {1, 2, 3, 4, 5};
    case Prayer::sunrise:
      return {2, 3, 4, 5};
    case Prayer::dhuhr:
      return {3, 4, 5};
    case Prayer::asr:
      return {4, 5};
    case Prayer::maghrib:
      return {5};
    case Prayer::isha:
      return {0, 1, 2, 3, 4, 5};
    case Prayer::duha:
    case Prayer::midnight:
    case Prayer::lastThirdOfNight:
      return {};
  }
  return {};
}

// --- construction from the record ---

PrayerTimeManager makePrayerTimeManager(const HostData& h) {
  double latitude = h.latitude, longitude = h.longitude;
  if (auto suite = sharedSuite(); suite && suite->getBool("LocationStored").value_or(false)) {
    const double storedLatitude = suite->getDouble("Latitude").value_or(0);
    const double storedLongitude = suite->getDouble("Longitude").value_or(0);
    // A missing coordinate reads as 0, and the stored pair is taken just when neither is 0, so
    // half a location does not replace the one in the record.
    if (storedLatitude != 0 && storedLongitude != 0) {
      latitude = storedLatitude;
      longitude = storedLongitude;
    }
  }
  // The earlier Asr corresponds to the Shafi madhab, the later one to the Hanafi.
  return PrayerTimeManager(h.earlierAsr ? mirvex::ext::Madhab::shafi : mirvex::ext::Madhab::hanafi, latitude,
                           longitude, h.paramNum, h.highLatitudeRule, h.autoAngleSet, h.fajrAngle,
                           h.ishaAngle, h.autoAdjustmentSet, h.fajrAdjustment, h.sunriseAdjustment,
                           h.dhuhrAdjustment, h.asrAdjustment, h.maghribAdjustment, h.ishaAdjustment,
                           h.officialTimetable);
}

bool isOnboardingComplete() {
  auto suite = openSuite();
  if (!suite) return true;
  const auto value = suite->getString("onboardingComplete");
  // Just a stored text other than "true" counts as not complete; without a suite or a value the
  // answer is yes.
  return !value || *value == "true";
}

}  // namespace ios
