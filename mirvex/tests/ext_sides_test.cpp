// The two faces of the library on the same inputs: where they are specified alike they give
// the same answers, and where they differ the difference is the one docs/mirvex-sides.md
// lists. One test per row (or group of rows) of that table.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/json.h"
#include "mirvex/src/data/london_table.h"
#include "mirvex/src/ext/mirvex.h"
#include "mirvex/src/internal/rounding_rule.h"
#include "mirvex/src/internal/solar_time.h"
#include "mirvex/src/internal/twilight.h"
#include "mirvex/src/malaysia/malaysia_official_source.h"
#include "mirvex/src/malaysia/malaysia_zones.h"
#include "mirvex/src/prayer_times.h"
#include "mirvex/src/published/published_timetable.h"
#include "mirvex/src/qibla.h"
#include "mirvex/tests/ott_writer.h"

namespace mirvex {
namespace {

namespace x = mirvex::ext;
using core::DateTime;
using testing::OttWriter;

// Both faces are compared in seconds since the epoch held in a double. Microsecond counts of dates
// near the present stay well below 2^53, so they convert without loss and a whole second comes out
// as an exact integer. That is what lets the tests below use EXPECT_EQ on times instead of a
// tolerance.
double secondsOf(const DateTime& t) { return static_cast<double>(t.microsecondsSinceEpoch()) / 1e6; }

// The order is fajr, sunrise, dhuhr, asr, maghrib, isha, and the overload for the extensions must
// keep it, because two days are compared element by element and the position is the only label.
std::array<double, 6> six(const PrayerTimes& t) {
  return {secondsOf(t.fajr()), secondsOf(t.sunrise()), secondsOf(t.dhuhr()),
          secondsOf(t.asr()),  secondsOf(t.maghrib()), secondsOf(t.isha())};
}
// These accessors already return seconds as doubles, so nothing is converted here and a difference
// between two arrays comes from the library, not from this helper.
std::array<double, 6> six(const x::PrayerTimes& t) {
  return {t.fajr(), t.sunrise(), t.dhuhr(), t.asr(), t.maghrib(), t.isha()};
}

// The app's face, or nothing where it throws.
std::optional<PrayerTimes> appDay(const Coordinates& at, const DateComponents& day, const CalculationParameters& p) {
  // Turning a throw into an empty optional gives the app's face the same shape as the extensions'
  // `init`, so one `has_value` comparison covers both. The type of the exception is lost here;
  // EntryPointFailures checks it.
  try {
    return PrayerTimes::utc(at, day, p);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// One calculation method under the name each face gives it. The pairing is by meaning, since the
// numeric values of the two enumerations do not line up.
struct MethodPair {
  CalculationMethod app;
  x::CalculationMethod ext;
};
// The position in this table matters: SameDayOnBothFaces picks entries 0, 3, 5, 10 and 11 by
// index, which are muslim_world_league, umm_al_qura, moon_sighting_committee, tehran and turkey.
// Moving a row silently changes which methods that test covers. MethodPresets walks the first 15
// entries.
constexpr MethodPair kMethods[] = {
    {CalculationMethod::muslim_world_league, x::CalculationMethod::muslimWorldLeague},
    {CalculationMethod::egyptian, x::CalculationMethod::egyptian},
    {CalculationMethod::karachi, x::CalculationMethod::karachi},
    {CalculationMethod::umm_al_qura, x::CalculationMethod::ummAlQura},
    {CalculationMethod::dubai, x::CalculationMethod::dubai},
    {CalculationMethod::moon_sighting_committee, x::CalculationMethod::moonsightingCommittee},
    {CalculationMethod::north_america, x::CalculationMethod::northAmerica},
    {CalculationMethod::kuwait, x::CalculationMethod::kuwait},
    {CalculationMethod::qatar, x::CalculationMethod::qatar},
    {CalculationMethod::singapore, x::CalculationMethod::singapore},
    {CalculationMethod::tehran, x::CalculationMethod::tehran},
    {CalculationMethod::turkey, x::CalculationMethod::turkey},
    {CalculationMethod::other, x::CalculationMethod::other},
    {CalculationMethod::unified_london_times, x::CalculationMethod::unifiedLondonTimes},
    {CalculationMethod::malaysia_official, x::CalculationMethod::malaysiaOfficial},
};

// The app's parameters that compute what the extensions' do: the same rounding and the rule
// that `recommended` gives at the place.
CalculationParameters appTwin(const x::CalculationParameters& e, CalculationMethod method, const Coordinates& at) {
  // The twin starts from the app's own preset, so the angles, the interval and the method
  // adjustments are not copied; MethodPresets shows them equal. The extensions' shafaq, pinned
  // zone and explicit high latitude rule are not carried over, so a test that sets one of them on
  // `e` no longer has a matching twin.
  CalculationParameters p = getParameters(method);
  // Copying this is needed even for untouched presets: Singapore rounds up on the extensions' face
  // and to the nearest minute on the app's.
  p.rounding = e.rounding;
  p.hourAngleCorrection = e.hourAngleCorrection;
  p.polarCircleResolution = e.polarCircleResolution;
  p.madhab = e.madhab;
  p.adjustments = e.adjustments;
  // The app's preset holds middle_of_the_night everywhere, while an unset rule on the extensions'
  // face depends on the latitude. Without this line the two would part wherever a twilight
  // fallback is used above 48°.
  p.highLatitudeRule = recommendedHighLatitudeRule(at);
  return p;
}

// Holds the text and number forms of the shared types together, because values written by one face
// may only be read by the other while these agree.
TEST(ExtSides, SharedEnumerations) {
  // The shared enumerations' raw values are the app's text names.
  for (Rounding r : x::allCases<Rounding>()) {
    EXPECT_EQ(x::rawValue(r), name(r));
    // Reading the app's text back must give the same enumerator, so the mapping is checked in both
    // directions.
    EXPECT_EQ(x::fromRawValue<Rounding>(name(r)), r);
  }
  for (PolarCircleResolution r : x::allCases<PolarCircleResolution>()) EXPECT_EQ(x::rawValue(r), name(r));
  for (HourAngleCorrection c : x::allCases<HourAngleCorrection>()) EXPECT_EQ(x::rawValue(c), name(c));
  for (PublishedColumn c : x::allCases<PublishedColumn>()) {
    // The round trip also shows that no two columns share a raw value, since one of the two would
    // then come back as the other.
    EXPECT_EQ(x::fromRawValue<PublishedColumn>(x::rawValue(c)), c);
    EXPECT_EQ(x::rawValue(c), name(c));
  }
  EXPECT_EQ(x::allCases<PublishedColumn>().size(), kPublishedColumnCount);
  // Madhab: one type, the app stores its index, the extensions the shadow length.
  EXPECT_EQ(static_cast<int>(Madhab::hanafi), 1);
  // The enumerator's own value is 1 and its raw value on the extensions' face is 2. The two
  // numbers must not be mixed: the app's stored 1 means hanafi, while a raw value of 1 means
  // shafi.
  EXPECT_EQ(x::rawValue(Madhab::hanafi), 2);
  EXPECT_EQ(x::rawValue(Madhab::shafi), 1);
  // Only shadow lengths that belong to a madhab are accepted; 0 and 3 are the neighbours just
  // outside the range 1 to 2.
  EXPECT_EQ(x::madhabFromRawValue(0), std::nullopt);
  EXPECT_EQ(x::madhabFromRawValue(3), std::nullopt);
  EXPECT_EQ(x::madhabFromRawValue(2), Madhab::hanafi);
  EXPECT_TRUE(x::isOfficial(PrayerTimesSource::official));
  EXPECT_FALSE(x::isOfficial(PrayerTimesSource::calculatedNoRow));
  EXPECT_EQ(x::allCases<x::Prayer>().size(), 6u);  // no `none`: the app's has seven
}

TEST(ExtSides, MethodPresets) {
  // An ASSERT, because the loop below indexes 15 pairs. A method added to the extensions'
  // enumeration stops the test here until kMethods and the loop bound are extended with it.
  ASSERT_EQ(x::allCases<x::CalculationMethod>().size(), 15u);
  for (size_t i = 0; i < 15; ++i) {
    const MethodPair m = kMethods[i];
    // Names the method in the output of a failed expectation, which would otherwise show only two
    // numbers.
    SCOPED_TRACE(std::string(x::rawValue(m.ext)));
    // The raw text must lead back to the same enumerator before the presets are compared.
    EXPECT_EQ(x::fromRawValue<x::CalculationMethod>(x::rawValue(m.ext)), m.ext);
    const x::CalculationParameters e = x::params(m.ext);
    const CalculationParameters a = getParameters(m.app);
    EXPECT_EQ(e.method, m.ext);
    EXPECT_EQ(e.fajrAngle, a.fajrAngle);
    EXPECT_EQ(e.maghribAngle, a.maghribAngle);
    EXPECT_EQ(e.ishaAngle, a.ishaAngle.value_or(0));  // the app's interval methods have none
    EXPECT_EQ(e.ishaInterval, a.ishaInterval);
    EXPECT_EQ(e.methodAdjustments, a.methodAdjustments);
    EXPECT_EQ(e.adjustments, PrayerAdjustments{});
    // An empty rule means that the extensions choose by latitude when the day is computed, so a
    // preset can be made before the place is known.
    EXPECT_EQ(e.highLatitudeRule, std::nullopt);  // the app's is middle_of_the_night
    EXPECT_EQ(a.highLatitudeRule, HighLatitudeRule::middle_of_the_night);
    EXPECT_EQ(e.polarCircleResolution, PolarCircleResolution::aqrabBalad);
    EXPECT_EQ(e.hourAngleCorrection, HourAngleCorrection::iterative);
    EXPECT_EQ(e.shafaq, Shafaq::general);
    EXPECT_EQ(e.malaysiaZone, std::nullopt);
    EXPECT_EQ(a.rounding, Rounding::nearest);
    // Singapore is the single preset whose rounding differs between the faces; the app's preset
    // says nearest for all fifteen, as the line above checks.
    EXPECT_EQ(e.rounding, m.ext == x::CalculationMethod::singapore ? Rounding::up : Rounding::nearest);
  }
  // Declaration order differs: the app's 10 is turkey, the extensions' 10 is tehran.
  EXPECT_EQ(x::allCases<x::CalculationMethod>()[10], x::CalculationMethod::tehran);
  EXPECT_EQ(static_cast<int>(CalculationMethod::turkey), 10);
  // Raw texts are matched exactly: neither a capital first letter nor the app's underscore
  // spelling is taken.
  EXPECT_EQ(x::fromRawValue<x::CalculationMethod>("MuslimWorldLeague"), std::nullopt);
  EXPECT_EQ(x::fromRawValue<x::CalculationMethod>("muslim_world_league"), std::nullopt);
}

// The broad sweep: 5 methods, 4 roundings, 2 corrections, 10 latitudes, 4 longitudes and 5 dates
// make 8000 combinations, each computed once on either face and compared to the exact second.
TEST(ExtSides, SameDayOnBothFaces) {
  // Methods, roundings, corrections, latitudes up to the polar circles and the fallbacks.
  const MethodPair methods[] = {kMethods[0], kMethods[3], kMethods[5], kMethods[10], kMethods[11]};
  int compared = 0;
  for (const MethodPair& m : methods) {
    for (int rounding = 0; rounding < 4; ++rounding) {
      for (int correction = 0; correction < 2; ++correction) {
        // 47.9 and 48.1 lie on either side of the latitude where the recommended rule changes, and
        // 67.5 and -67 are high enough for days on which the Sun does not rise or set.
        for (double lat : {-67.0, -49.5, -21.4, 0.0, 33.3, 47.9, 48.1, 56.0, 64.0, 67.5}) {
          for (double lon : {-179.5, -74.0, 0.0, 100.5}) {
            // Offsets from 1 January 2026, chosen near the turning points of the year: 0 is 1
            // January, 79 is 21 March, 171 is 21 June, 265 is 23 September and 354 is 21 December.
            for (int d : {0, 79, 171, 265, 354}) {
              x::CalculationParameters e = x::params(m.ext);
              e.rounding = static_cast<Rounding>(rounding);
              e.hourAngleCorrection = static_cast<HourAngleCorrection>(correction);
              // The parity of the offset picks the polar resolution, so both values are covered
              // without another loop: 0 and 354 use the first, 79, 171 and 265 the second.
              e.polarCircleResolution = static_cast<PolarCircleResolution>(d % 2);
              // Six different minutes, one for each prayer, so an adjustment applied to the wrong
              // prayer shows up as a difference.
              e.adjustments = {1, -1, 2, 0, 3, -2};
              const Coordinates at{lat, lon};
              // The day number runs past the end of January on purpose and is rolled into the
              // right month: an offset of 171 asks for 172 January, which is 21 June. The
              // extensions then get the resolved date, since they refuse one that is no day.
              const DateComponents day = DateComponents::from(CalendarUtil::resolveTime(2026, 1, 1 + d));
              auto a = appDay(at, day, appTwin(e, m.app, at));
              auto t = x::PrayerTimes::init(at, {day.year, day.month, day.day}, e);
              // Both faces must agree on whether there is a day at all before the six times can be
              // read. ASSERT is used because the lines below dereference both optionals.
              ASSERT_EQ(a.has_value(), t.has_value()) << lat << " " << lon << " " << d;
              if (!a) continue;
              // ASSERT ends the whole sweep at the first mismatch, so one broken rule gives one
              // message with its inputs and not thousands.
              ASSERT_EQ(six(*a), six(*t)) << name(m.app) << " " << lat << " " << lon << " " << d << " r" << rounding;
              ++compared;
            }
          }
        }
      }
    }
  }
  // Combinations with no day on either face are skipped above, so this floor keeps the test from
  // passing when nearly everything is refused. Of the 8000 combinations more than 3500 must really
  // have been compared.
  EXPECT_GT(compared, 3500);
}

TEST(ExtSides, RecommendedRule) {
  // The limit belongs to the lower side: 48 itself still takes the middle of the night, and
  // 48.0001 on either hemisphere takes the seventh.
  EXPECT_EQ(x::recommended({48, 0}), x::HighLatitudeRule::middleOfTheNight);
  EXPECT_EQ(x::recommended({48.0001, 0}), x::HighLatitudeRule::seventhOfTheNight);
  EXPECT_EQ(x::recommended({-48.0001, 0}), x::HighLatitudeRule::seventhOfTheNight);
  // A latitude that is not a number gets the same answer as the low latitudes, so the function
  // gives a rule for every input tried here.
  EXPECT_EQ(x::recommended({std::nan(""), 0}), x::HighLatitudeRule::middleOfTheNight);
  // 60° N in June: the 18° Fajr does not exist, so it is sunrise − night/7 on both faces
  // when the app is given the rule the extensions take by default.
  const Coordinates north{60, 10};
  x::CalculationParameters e = x::params(x::CalculationMethod::muslimWorldLeague);
  auto t = x::PrayerTimes::init(north, {2026, 6, 15}, e);
  CalculationParameters a = getParameters(CalculationMethod::muslim_world_league);
  const DateComponents june{2026, 6, 15};
  // This inequality gives the next comparison its meaning: it proves that the rule decides the
  // result at this place and date, so the later equality cannot come from a rule that was never
  // used.
  EXPECT_NE(six(PrayerTimes::utc(north, june, a)), six(*t));  // the app's default: middle of the night
  a.highLatitudeRule = HighLatitudeRule::seventh_of_the_night;
  EXPECT_EQ(six(PrayerTimes::utc(north, june, a)), six(*t));
  // With no rule set, the portion follows the place passed in. A seventh of a night of 350 minutes
  // is 50 minutes, where half would be 175.
  EXPECT_EQ(x::nightPortions(e, north).fajr, 1.0 / 7.0);
  EXPECT_EQ(x::nightPortions(e, {45, 0}).fajr, 0.5);
}

// Umm al-Qura sets Isha by an interval, so the app's preset has no Isha angle while the extensions
// store 0. The twilight angle rule divides the night by that angle, and this is where the two
// representations lead to different outcomes.
TEST(ExtSides, TwilightAngleWithoutIshaAngle) {
  CalculationParameters a = getParameters(CalculationMethod::umm_al_qura);
  a.highLatitudeRule = HighLatitudeRule::twilight_angle;
  try {
    PrayerTimes::utc({21.4, 39.8}, {2026, 3, 1}, a);
    // Reached only when nothing was thrown. An exception of another type is not caught below and
    // fails the test as well.
    ADD_FAILURE();
  } catch (const core::FormatError& e) {
    EXPECT_EQ(e.message(), "ishaAngle's value isn't define");
  }
  x::CalculationParameters e = x::params(x::CalculationMethod::ummAlQura);
  e.highLatitudeRule = x::HighLatitudeRule::twilightAngle;
  auto t = x::PrayerTimes::init({21.4, 39.8}, {2026, 3, 1}, e);
  // The optional is dereferenced next, so the test has to stop here if the day is missing.
  ASSERT_TRUE(t);
  // The interval is 90 minutes, that is 5400 seconds. The comparison can be exact because both
  // times lie on whole minutes under the preset's rounding.
  EXPECT_EQ(t->isha() - t->maghrib(), 90 * 60);  // the interval; the Isha angle is 0
}

TEST(ExtSides, ShafaqCurves) {
  // general is the app's evening curve, north and south of 55°.
  const DateTime sunset = DateTime::utc(2026, 6, 1, 20, 0);
  // The latitudes stand on both sides of 55° in either hemisphere, with 54.9 just below the limit,
  // so each branch of the curve choice is entered.
  for (double lat : {-56.0, -30.0, 0.0, 54.9, 56.0}) {
    for (int day : {1, 90, 150, 200, 250, 300, 365}) {
      EXPECT_EQ(secondsOf(seasonAdjustedEveningTwilight(day, 2026, sunset, lat)),
                x::seasonAdjustedEveningTwilight(lat, day, 2026, secondsOf(sunset), Shafaq::general));
      // With a sunset of 0 the function returns the bare offset in seconds, which makes two curves
      // comparable without a real date.
      const double general = x::seasonAdjustedEveningTwilight(lat, day, 2026, 0, Shafaq::general);
      // Greater or equal, not greater, because the two curves may meet; at latitude 0 both are 75
      // minutes.
      EXPECT_GE(x::seasonAdjustedEveningTwilight(lat, day, 2026, 0, Shafaq::abyad), general) << lat << " " << day;
    }
  }
  // At latitude 0 the curves are their base: 75 minutes (general, abyad), 62 (ahmer).
  EXPECT_EQ(x::seasonAdjustedEveningTwilight(0, 40, 2026, 0, Shafaq::ahmer), 62 * 60);
  // 75 minutes are 4500 seconds after the sunset of 0, against 3720 seconds for ahmer.
  EXPECT_EQ(x::seasonAdjustedEveningTwilight(0, 40, 2026, 0, Shafaq::abyad), 75 * 60);
  // The morning curve counts back from sunrise, so a sunrise of 0 gives a negative result.
  EXPECT_EQ(x::seasonAdjustedMorningTwilight(0, 40, 2026, 0), -75 * 60);
  // The moonsighting day: general on both faces, ahmer and abyad on the extensions' only.
  for (const Coordinates at : {Coordinates{56, -3}, Coordinates{-56, -70}, Coordinates{40, -74}}) {
    // The parameters are made afresh for each place, because the shafaq set at the end of one
    // round would otherwise still be there at the start of the next.
    x::CalculationParameters e = x::params(x::CalculationMethod::moonsightingCommittee);
    auto general = x::PrayerTimes::init(at, {2026, 2, 10}, e);
    // This comparison has to come before the shafaq is changed: appTwin does not carry that field,
    // and the app's face has the general curve only.
    EXPECT_EQ(six(*appDay(at, {2026, 2, 10}, appTwin(e, CalculationMethod::moon_sighting_committee, at))), six(*general));
    e.shafaq = Shafaq::abyad;
    // Only an order is checked, as there is no value on the app's face to compare with: abyad is
    // never earlier than general here and ahmer never later.
    EXPECT_GE(x::PrayerTimes::init(at, {2026, 2, 10}, e)->isha(), general->isha());
    e.shafaq = Shafaq::ahmer;
    EXPECT_LE(x::PrayerTimes::init(at, {2026, 2, 10}, e)->isha(), general->isha());
  }
  // 56° N takes sunrise − night/7 when later than the seasonal bound; 56° S only the bound,
  // counted from the June solstice.
  EXPECT_EQ(daysSinceSolstice(172, 2026, -56), 0);
  // In the north the count starts at the December solstice. Day 356 of 2026 is 22 December, so a
  // result of 1 puts zero on 21 December. In the south day 172, 21 June, is the zero.
  EXPECT_EQ(daysSinceSolstice(356, 2026, 56), 1);
}

// The faces compute the Sun's position by separate series. The test first bounds how far these
// drift apart and then takes a day on which such a drift could reach the finished times.
TEST(ExtSides, SolarSeries) {
  // The two series agree to the last bits...
  for (double jd = 2415020.5; jd < 2488070.5; jd += 997.25) {
    // The loop covers 200 years of 365.25 days in 74 steps. The quarter day in the step shifts the
    // time of day from sample to sample, so the series are not always read at the same hour.
    SolarCoordinates a(jd, Side::app), e(jd, Side::extension);
    // Intermediate values are held to a tolerance and finished times to equality: the coordinates
    // may differ in the last bits as long as no result shows it.
    EXPECT_NEAR(a.declination, e.declination, 1e-12);
    EXPECT_NEAR(a.rightAscension, e.rightAscension, 1e-9);
    EXPECT_NEAR(a.apparentSiderealTime, e.apparentSiderealTime, 1e-6);
  }
  // ... which a whole-second result could show where a search turns on them: Tehran at 80° S
  // on 2026-04-16, rounding none, takes its Asr from the last day before the polar night, where
  // the Sun barely rises. That Asr is the Sun's descent through its altitude, found to a
  // fraction of a second: the same second on both faces (the hour-angle search gave one second
  // apart).
  x::CalculationParameters e = x::params(x::CalculationMethod::tehran);
  // Rounding to the minute would hide a difference of one second, which is exactly what this case
  // looks for.
  e.rounding = Rounding::none;
  // The preset has aqrabBalad; this replaces it, so the fallback is another day at the same place
  // instead of another latitude.
  e.polarCircleResolution = PolarCircleResolution::aqrabYaum;
  const Coordinates at{-80, 56};
  auto t = x::PrayerTimes::init(at, {2026, 4, 16}, e);
  // Called directly and not through appDay, so an exception here fails the test with its own
  // message.
  auto a = PrayerTimes::utc(at, {2026, 4, 16}, appTwin(e, CalculationMethod::tehran, at));
  EXPECT_EQ(t->fajr(), secondsOf(a.fajr()));
  EXPECT_EQ(t->asr(), secondsOf(a.asr()));
}

TEST(ExtSides, TimeOfDay) {
  const DateTime midnight = DateTime::utc(2026, 3, 1);
  const x::DateComponents day{2026, 3, 1};
  // 0 hours: an instant on the app's face, nothing on the extensions'.
  EXPECT_EQ(RoundingRule::instantAt(midnight, 0.0, TimePrecision::wholeSeconds), midnight);
  // The extensions treat zero hours as no time, so an event falling exactly on midnight UTC has no
  // value there, while the app returns midnight itself.
  EXPECT_EQ(x::timeComponents(0.0, TimePrecision::wholeSeconds, day), std::nullopt);
  // 1e-310 is a subnormal double, smaller than about 2.2e-308. It is greater than zero and is
  // still refused like zero.
  EXPECT_EQ(x::timeComponents(1e-310, TimePrecision::microseconds, day), std::nullopt);
  EXPECT_EQ(x::timeComponents(std::nan(""), TimePrecision::wholeSeconds, day), std::nullopt);
  EXPECT_EQ(x::timeComponents(3e9, TimePrecision::wholeSeconds, day), std::nullopt);  // hours beyond 32 bits
  // One thousand million hours would fit into 32 bits, unlike the 3e9 above, and is refused at
  // microsecond precision all the same.
  EXPECT_EQ(x::timeComponents(1e9, TimePrecision::microseconds, day), std::nullopt);
  // Elsewhere the same instant: hours past 24 and below 0 roll into the next and previous day.
  for (double hours : {5.123456789, 25.5, -0.5, 13.999999}) {
    // 5.123456789 hours is 05:07:24.44, so the two precisions give different instants and both
    // have to match. 13.999999 hours is 13:59:59.9964, where cutting off the fraction and rounding
    // it lead to different seconds.
    for (TimePrecision p : {TimePrecision::wholeSeconds, TimePrecision::microseconds}) {
      EXPECT_EQ(secondsOf(*RoundingRule::instantAt(midnight, hours, p)), x::timeComponents(hours, p, day)) << hours;
    }
  }
  // Half an hour before midnight on 1 March is 23:30 on 28 February, as 2026 is not a leap year.
  // The pinned value guards against both faces rolling the day wrongly in the same way.
  EXPECT_EQ(*x::timeComponents(-0.5, TimePrecision::wholeSeconds, day), secondsOf(DateTime::utc(2026, 2, 28, 23, 30)));
}

// Crosses 4 minutes, 10 offsets, 4 modes and 2 precisions, 320 comparisons, with the offsets set
// closely around the minute and the half minute where the modes part.
TEST(ExtSides, Rounding) {
  // After 1970 and before it (negative instants, whose seconds floor away from zero).
  for (const DateTime& minute : {DateTime::utc(2026, 3, 1, 12, 34), DateTime::utc(1969, 12, 31, 23, 59),
                                 DateTime::utc(1900, 6, 1, 4, 7), DateTime::utc(1970, 1, 1, 0, 0)}) {
    const int64_t base = minute.microsecondsSinceEpoch();
    // 29'999'999 and 30'000'000 microseconds lie on the two sides of the half minute, and -1 and
    // 59'999'999 just short of a minute's start. Added to 1970-01-01 00:00, -1 makes the instant
    // negative, where flooring and cutting off give different seconds.
    for (int64_t us :
         {int64_t{0}, int64_t{29'000'000}, int64_t{29'999'999}, int64_t{30'000'000}, int64_t{400'000},
          int64_t{59'999'999}, int64_t{-1}, int64_t{1}, int64_t{-30'000'000}, int64_t{-500'000}}) {
      for (MinuteRounding mode :
           {MinuteRounding::nearest, MinuteRounding::up, MinuteRounding::down, MinuteRounding::none}) {
        for (TimePrecision p : {TimePrecision::wholeSeconds, TimePrecision::microseconds}) {
          // The instant is built from whole microseconds and then converted for the extensions.
          // Near 2026 neighbouring doubles are about 0.24 microseconds apart, so a single
          // microsecond survives the conversion.
          DateTime t = DateTime::fromMicrosecondsSinceEpoch(base + us, true);
          EXPECT_EQ(secondsOf(RoundingRule::rounded(t, mode, p)), x::rounded(secondsOf(t), mode, p))
              << minute.microsecondsSinceEpoch() << " " << us << " " << name(mode) << " " << name(p);
        }
      }
    }
  }
  const double t = secondsOf(DateTime::utc(2026, 3, 1, 12, 34)) + 0.4;
  // The precision decides before the mode does. At 12:34:00.4 with microseconds the fraction
  // counts, so rounding up gives 12:35; with whole seconds it is dropped first, the time is
  // already on the minute and stays 12:34.
  EXPECT_EQ(x::rounded(t, MinuteRounding::up, TimePrecision::microseconds), secondsOf(DateTime::utc(2026, 3, 1, 12, 35)));
  EXPECT_EQ(x::rounded(t, MinuteRounding::up, TimePrecision::wholeSeconds), secondsOf(DateTime::utc(2026, 3, 1, 12, 34)));
  // Mode none leaves the seconds alone but still obeys the precision: 12:34:30.4 becomes 12:34:30.
  EXPECT_EQ(x::rounded(t + 30, MinuteRounding::none, TimePrecision::wholeSeconds), t + 30 - 0.4);
}

// The faces fail in different ways for the same input: the app throws, the extensions return an
// empty optional. Each group states which inputs fail and, for dates, where only one of the faces
// refuses.
TEST(ExtSides, EntryPointFailures) {
  const x::CalculationParameters e = x::params(x::CalculationMethod::muslimWorldLeague);
  const CalculationParameters a = getParameters(CalculationMethod::muslim_world_league);
  // Latitude beyond 90.
  EXPECT_THROW(PrayerTimes::utc({90.5, 0}, {2026, 3, 1}, a), core::ArgumentError);
  EXPECT_FALSE(x::PrayerTimes::init({90.5, 0}, {2026, 3, 1}, e));
  // A NaN latitude must be refused explicitly, as a plain comparison with 90 is false for it.
  EXPECT_FALSE(x::PrayerTimes::init({std::nan(""), 0}, {2026, 3, 1}, e));
  EXPECT_TRUE(x::PrayerTimes::init({90, 0}, {2026, 3, 21}, e));  // computed, or its nearest latitude
  // A date that is no day: the app normalises it, the extensions give nothing.
  EXPECT_EQ(six(PrayerTimes::utc({41, 29}, {2024, 2, 30}, a)), six(PrayerTimes::utc({41, 29}, {2024, 3, 1}, a)));
  EXPECT_FALSE(x::PrayerTimes::init({41, 29}, {2024, 2, 30}, e));
  x::DateComponents noDay;
  // The day is left unset. Such a partly filled date is a value the extensions' type can hold, and
  // it has to give nothing instead of a default day.
  noDay.year = 2026, noDay.month = 3;
  EXPECT_FALSE(x::PrayerTimes::init({41, 29}, noDay, e));
  // No day even with the fallback.
  CalculationParameters unresolved = a;
  // Takes away the polar fallback. At 78.5° N on 21 June the Sun does not set, so without another
  // latitude or day to borrow from there is no sunrise or sunset to build on.
  unresolved.polarCircleResolution = PolarCircleResolution::unresolved;
  x::CalculationParameters eUnresolved = e;
  eUnresolved.polarCircleResolution = PolarCircleResolution::unresolved;
  EXPECT_THROW(PrayerTimes::utc({78.5, 15}, {2026, 6, 21}, unresolved), core::ArgumentError);
  EXPECT_FALSE(x::PrayerTimes::init({78.5, 15}, {2026, 6, 21}, eUnresolved));
  // London outside the table.
  try {
    PrayerTimes::utc({51.5, -0.1}, {2027, 1, 1}, getParameters(CalculationMethod::unified_london_times));
    ADD_FAILURE();
  } catch (const core::ArgumentError& error) {
    // The text is compared in full, including the zero-padded ISO date, so a change of the wording
    // on the app's face has to be made here too.
    EXPECT_EQ(error.message(), "No London prayer times available for date 2027-01-01");
  }
  const x::CalculationParameters london = x::params(x::CalculationMethod::unifiedLondonTimes);
  EXPECT_FALSE(x::PrayerTimes::init({51.5, -0.1}, {2027, 1, 1}, london));
  EXPECT_FALSE(x::PrayerTimes::init({51.5, -0.1}, {2024, 2, 30}, london));  // the table decides: no such key
}

TEST(ExtSides, LondonEntries) {
  const DateComponents day{2026, 3, 29};  // clocks go forward in London
  CalculationParameters a = getParameters(CalculationMethod::unified_london_times);
  // Only Isha is moved, by five minutes, to show that the user's adjustments also apply to times
  // read from the table.
  a.adjustments = {0, 0, 0, 0, 0, 5};
  x::CalculationParameters e = x::params(x::CalculationMethod::unifiedLondonTimes);
  e.adjustments = {0, 0, 0, 0, 0, 5};
  for (Rounding r : {Rounding::nearest, Rounding::startsUpSunriseDown}) {
    a.rounding = e.rounding = r;
    // The coordinates 0, 0 are nowhere near London: with this method the date alone selects the
    // entry, and the place does not take part.
    PrayerTimes at = PrayerTimes::utc({0, 0}, day, a);
    auto t = x::PrayerTimes::init({0, 0}, {2026, 3, 29}, e);
    EXPECT_EQ(six(at), six(*t));
    EXPECT_EQ(at.origin(), PrayerTimes::Origin::londonLookup);
    EXPECT_TRUE(std::holds_alternative<x::PrayerTimes::Origin::LondonOfficial>(t->origin().value));
    EXPECT_EQ(t->source(), PrayerTimesSource::official);
    // London counts as an official source, yet it comes from its own table and so carries no
    // official row. A caller must not take `official` as a promise that a row is there.
    EXPECT_EQ(t->officialRow(), nullptr);
  }
  // Maghrib: the app reads "magrib", the extensions "maghrib" before it.
  const core::Json root = core::Json::parse(R"({"times": {"2026-01-02": {"date": "2026-01-02", "fajr": "6:00",
      "sunrise": "8:00", "dhuhr": "12:00", "asr": "13:40", "maghrib": "16:10", "magrib": "16:01", "isha": "17:40"}}})");
  // The sample holds both spellings with different times, 16:01 and 16:10, so the result tells
  // which key was read. Either way the time ends up in the field named `magrib`.
  EXPECT_EQ(LondonTable::decode(root, Side::app).find("2026-01-02")->magrib, "16:01");
  EXPECT_EQ(LondonTable::decode(root, Side::extension).find("2026-01-02")->magrib, "16:10");
  // The time texts: the extensions drop empty pieces; both read plain times alike.
  EXPECT_THROW(LondonPrayerTimes::parseTime("05::30", day), core::FormatError);
  // The empty piece between the two colons is dropped, which leaves 05 and 30, the same instant as
  // "05:30" on the app's face.
  EXPECT_EQ(x::LondonPrayerTimes::parseTime("05::30", {2026, 3, 29}),
            secondsOf(LondonPrayerTimes::parseTime("05:30", day)));
  EXPECT_EQ(x::LondonPrayerTimes::parseTime("5:07", {2026, 6, 1}), secondsOf(LondonPrayerTimes::parseTime("5:07", {2026, 6, 1})));
}

// Walks the three outcomes of a Malaysian request: a row in the table, a zone without a row for
// that day, and a place in no zone. In the last two the times are calculated, and the faces must
// still agree on all six.
TEST(ExtSides, MalaysianDay) {
  const CalculationParameters a = getParameters(CalculationMethod::malaysia_official);
  const x::CalculationParameters e = x::params(x::CalculationMethod::malaysiaOfficial);
  struct Case {
    Coordinates at;
    DateComponents day;
    PrayerTimes::Origin app;
    PrayerTimesSource ext;
  };
  // The order matters below, where the official day is read again through cases[0] and the one
  // without a row through cases[1].
  const Case cases[] = {
      {{2.44969, 104.52109}, {2026, 1, 1}, PrayerTimes::Origin::malaysiaOfficial, PrayerTimesSource::official},
      {{3.07, 101.52}, {2026, 6, 1}, PrayerTimes::Origin::malaysiaNoRow, PrayerTimesSource::calculatedNoRow},
      {{35.0, 139.0}, {2026, 6, 1}, PrayerTimes::Origin::malaysiaNoZone, PrayerTimesSource::calculatedNoZone},
  };
  for (const Case& c : cases) {
    PrayerTimes at = PrayerTimes::utc(c.at, c.day, a);
    auto t = x::PrayerTimes::init(c.at, {c.day.year, c.day.month, c.day.day}, e);
    ASSERT_TRUE(t);
    EXPECT_EQ(at.origin(), c.app);
    EXPECT_EQ(t->source(), c.ext);
    EXPECT_EQ(six(at), six(*t));
  }
  auto official = x::PrayerTimes::init(cases[0].at, {2026, 1, 1}, e);
  EXPECT_EQ(official->malaysiaZone()->code(), "JHR01");
  ASSERT_TRUE(official->malaysiaDay());
  // Table times are minutes of the local day at UTC+8. 20454 is the number of days from 1970 to 1
  // January 2026 and 1146 is 19:06; less 480 minutes that is 11:06 UTC.
  EXPECT_EQ(official->malaysiaDay()->maghrib(), 20454.0 * 86400 + (1146 - 480) * 60);
  EXPECT_EQ(official->officialRow()->authority(), "jakim");
  // The zone stays known when the table has no row for the day, which is what separates this
  // outcome from a place without a zone.
  EXPECT_EQ(x::PrayerTimes::init(cases[1].at, {2026, 6, 1}, e)->malaysiaZone()->code(), "SGR01");
  // The extensions may pin the zone: the coordinates are then not used.
  x::CalculationParameters pinned = e;
  pinned.malaysiaZone = "JHR01";
  EXPECT_EQ(six(*x::PrayerTimes::init({0, 0}, {2026, 1, 1}, pinned)), six(*official));
  pinned.malaysiaZone = "XYZ99";
  // An unknown pinned code does not fall back to the coordinates, although these lie in JHR01: the
  // pin replaces the lookup completely and the day is calculated.
  EXPECT_EQ(x::PrayerTimes::init(cases[0].at, {2026, 1, 1}, pinned)->source(), PrayerTimesSource::calculatedNoZone);
}

TEST(ExtSides, CurrentAndNext) {
  const Coordinates at{41.01, 28.98};
  PrayerTimes a = PrayerTimes::utc(at, {2026, 6, 21}, getParameters(CalculationMethod::muslim_world_league));
  auto t = x::PrayerTimes::init(at, {2026, 6, 21}, x::params(x::CalculationMethod::muslimWorldLeague));
  // Translates an extension prayer's position to the app's enumerator. A plain cast between the
  // two would rely on their numbering, and the app's enumeration has the additional `none`.
  const Prayer appPrayers[] = {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
  for (size_t i = 0; i < 6; ++i) {
    const double start = six(*t)[i];
    EXPECT_EQ(t->time(x::allCases<x::Prayer>()[i]), start);
    // One millisecond before, exactly at and one millisecond after each start: this shows on which
    // side of the limit the moment itself belongs.
    for (double delta : {-0.001, 0.0, 0.001}) {
      // The sum is a double with a small error, so it is rounded to the nearest microsecond.
      // Cutting it off could place the app's instant one microsecond before the start and change
      // the current prayer.
      DateTime instant = DateTime::fromMicrosecondsSinceEpoch(std::llround((start + delta) * 1e6), true);
      Prayer current = a.currentPrayerByDateTime(instant), next = a.nextPrayerByDateTime(instant);
      auto extCurrent = t->currentPrayer(start + delta), extNext = t->nextPrayer(start + delta);
      // The app says `none` where the extensions return an empty optional, so the two forms of
      // absence must appear together.
      EXPECT_EQ(current == Prayer::none, !extCurrent);
      EXPECT_EQ(next == Prayer::none, !extNext);
      if (extCurrent) {
        EXPECT_EQ(current, appPrayers[static_cast<size_t>(*extCurrent)]);
      }
      if (extNext) {
        EXPECT_EQ(next, appPrayers[static_cast<size_t>(*extNext)]);
      }
    }
  }
  // A prayer is current from its very first instant, and one second earlier the previous one still
  // is.
  EXPECT_EQ(t->currentPrayer(t->maghrib()), x::Prayer::maghrib);
  EXPECT_EQ(t->currentPrayer(t->maghrib() - 1), x::Prayer::asr);
  EXPECT_EQ(t->currentPrayer(t->fajr() - 1), std::nullopt);
  EXPECT_EQ(t->nextPrayer(t->fajr() - 1), x::Prayer::fajr);
  // After Isha there is no next prayer: the answer stays within this day and does not reach for
  // tomorrow's Fajr.
  EXPECT_EQ(t->nextPrayer(t->isha() + 1), std::nullopt);
}

TEST(ExtSides, Qibla) {
  for (double lat = -80; lat <= 80; lat += 9.7) {
    for (double lon = -179; lon <= 180; lon += 23.3) {
      // The bearings may differ in the last bits, so a tolerance is used over the grid; only the
      // special cases below are compared exactly.
      EXPECT_NEAR(x::Qibla({lat, lon}).direction, QiblaUtil::calculateQiblaDirection({lat, lon}), 1e-9);
    }
  }
  // Three fixed bearings, because an error shared by both faces would pass the comparison over the
  // grid.
  EXPECT_NEAR(x::Qibla({51.5074, -0.1278}).direction, 118.987, 0.001);
  EXPECT_NEAR(x::Qibla({40.7128, -74.006}).direction, 58.482, 0.001);
  EXPECT_NEAR(x::Qibla({-6.2088, 106.8456}).direction, 295.152, 0.001);
  // On the Kaaba's own meridian and south of it the direction is due north, exactly 0.
  EXPECT_EQ(x::Qibla({0, 39.8261818}).direction, 0);
  // A bearing a hair west of north: the extensions' wrap gives 360 where the app's gives 0.
  const double justEast = std::nextafter(39.8261818, 90.0);
  // The longitude is the next double to the east, so the bearing is a tiny negative angle. Doubles
  // just below 360 are about 5.7e-14 apart, so adding 360 rounds to 360 itself. Callers of this
  // face must therefore accept 360 as well as 0 for north.
  EXPECT_EQ(x::Qibla({0, justEast}).direction, 360);
  EXPECT_EQ(QiblaUtil::calculateQiblaDirection({0, justEast}), 0);
}

TEST(ExtSides, ZoneMapReaders) {
  // The embedded text: the same map for both readers.
  const MalaysiaZoneMap& app = MalaysiaZoneMap::embedded();
  const MalaysiaZoneMap& ext = x::MalaysiaZones::map();
  // Sizes first, as the grid below could miss a zone or region too small to contain any of its
  // points.
  ASSERT_EQ(app.zones().size(), ext.zones().size());
  ASSERT_EQ(app.regionCount(), ext.regionCount());
  for (double lat = 0.8; lat <= 7.4; lat += 0.173) {
    for (double lon = 99.6; lon <= 119.3; lon += 0.211) {
      // Days are whole numbers in the form year, month, day. These two are neighbours across the
      // turn of the year, when zones are replaced: ZoneResolution shows SGR01 giving way to
      // SGRPTG.
      for (int64_t day : {20261231, 20270101}) {
        EXPECT_EQ(app.zoneAt(day, lat, lon), ext.zoneAt(day, lat, lon)) << lat << " " << lon << " " << day;
      }
    }
  }
  // Texts the extensions' reader takes and the app's refuses.
  const std::string zone = "Z\tAAA01\tState\tAreas\t\t\t\t1.0\t100.0";
  // The A line defines an arc and the R line refers to it by its index 0, so the arc has to come
  // first; one of the refused texts below has the R line alone.
  const std::string region = "A\t_p~iF~ps|U_ulL~ugC\nR\t0\tAAA01";
  // Each text bends the format in the way its note says, so a failure points to one rule of the
  // reader.
  const std::string lenient[] = {
      zone + "\textra\n" + region + "\n",                            // a field more
      "Zone\tAAA01\tState\tAreas\t\t\t\t1.0\t100.0\n" + region + "\n",  // the kind is the first byte
      "Z\tAAA01\tState\tAreas\t2026-1-5\t\t\t1.0\t100.0\n" + region + "\n",
      "Z\tAAA01\tState\tAreas\t\t\tZZZ99  YYY\t1.0\t100.0\n" + region + "\n",  // unknown successors, empty pieces
      zone + "\n" + zone + "\n" + region + "\n",                      // a repeated code
      zone + "\nA\t_p~iF~ps|U_ulL~ugC_\nR\t 0 \t AAA01 \n",          // an open value at the end
  };
  for (const std::string& text : lenient) {
    // The app's reader reports a bad text by throwing, the extensions' by an empty result, so each
    // is asked in its own way.
    EXPECT_THROW(MalaysiaZoneMap::parse(text), core::FormatError) << text;
    EXPECT_TRUE(MalaysiaZoneMap::parseExtension(text)) << text;
  }
  // Refused by both.
  const std::string refused[] = {
      "Q\tx\n",
      "Z\tAAA01\tState\tAreas\t\t\t\tnorth\t100.0\n",
      "R\t0\tAAA01\n",  // an arc not yet defined
      zone + "\nA\t_p~iF~ps|U_ulL~ugC\nR\t0\tAAA01:lat=1\n",
  };
  for (const std::string& text : refused) {
    EXPECT_THROW(MalaysiaZoneMap::parse(text), core::FormatError) << text;
    EXPECT_FALSE(MalaysiaZoneMap::parseExtension(text)) << text;
  }
}

TEST(ExtSides, ZoneResolution) {
  const DateComponents day{2026, 12, 31};
  struct Case {
    Coordinates at;
    // An empty code stands for no zone and lets the last case share the loop with the others.
    std::string code;
  };
  // The two points at latitude 4.86 are 0.2 degrees apart and fall into different zones, so a
  // border runs between them.
  const Case cases[] = {{{3.07, 101.52}, "SGR01"}, {{2.455, 104.53}, "JHR01"}, {{4.86, 102.2}, "KTN01"},
                        {{4.86, 102.0}, "KTN02"},  {{0.0, 0.0}, ""}};
  for (const Case& c : cases) {
    auto a = MalaysiaZones::resolve(c.at, day);
    auto e = x::MalaysiaZones::resolve(c.at, {2026, 12, 31});
    EXPECT_EQ(a ? a->code() : "", c.code);
    EXPECT_EQ(e ? e->code() : "", c.code);
  }
  // The same point as the first case, one day later: the zone depends on the date as well as the
  // place.
  EXPECT_EQ(x::MalaysiaZones::resolve({3.07, 101.52}, {2027, 1, 1})->code(), "SGRPTG");
  // Off the globe: the app's face refuses a number that is not finite, the extensions'
  // answer nothing for anything off the globe.
  EXPECT_THROW(MalaysiaZones::resolve({std::nan(""), 101.5}, day), core::ArgumentError);
  EXPECT_FALSE(x::MalaysiaZones::resolve({std::nan(""), 101.5}, {2026, 12, 31}));
  // Just past the limits, as 90 and 180 are the largest latitude and longitude on the globe.
  EXPECT_FALSE(x::MalaysiaZones::resolve({90.0001, 101.5}, {2026, 12, 31}));
  EXPECT_FALSE(x::MalaysiaZones::resolve({3.0, 180.5}, {2026, 12, 31}));
  x::DateComponents noDay;
  noDay.year = 2026, noDay.month = 12;
  EXPECT_FALSE(x::MalaysiaZones::resolve({3.07, 101.52}, noDay));
  // The list of zones for an incomplete date is empty and not an error, so a caller can loop over
  // it without a check.
  EXPECT_TRUE(x::MalaysiaZones::on(noDay).empty());
}

TEST(ExtSides, MalaysianSource) {
  const x::OfficialTimetableSource& source = x::MalaysiaTimetable::source();
  EXPECT_EQ(source.authority(), "jakim");
  EXPECT_EQ(source.revision(), "badfebbb-714bce11");
  // The same row on both faces.
  const Coordinates aur{2.44969, 104.52109};
  // No locality is given, so the coordinates have to find the zone. The island's point leads to
  // JHR01 on both faces.
  OfficialLookup a = malaysiaOfficialSource().lookup(aur, {2026, 1, 1}, std::nullopt);
  x::OfficialLookup e = source.lookup(aur, {2026, 1, 1});
  ASSERT_TRUE(std::holds_alternative<OfficialRow>(a));
  ASSERT_TRUE(e.row());
  const OfficialRow& row = std::get<OfficialRow>(a);
  // The cell counts must agree before the loop reads both rows by the same index.
  ASSERT_EQ(e.row()->minutes().size(), row.cells().size());
  for (size_t i = 0; i < row.cells().size(); ++i) EXPECT_EQ(e.row()->minutes()[i], row.cells()[i]);
  for (PublishedColumn c : x::allCases<PublishedColumn>()) {
    // A column that the table does not publish has to be absent on both faces, so absence is
    // compared as well as the times.
    EXPECT_EQ(e.row()->published(c), row.published(c) ? std::optional(secondsOf(*row.published(c))) : std::nullopt);
  }
  // Days since 1970: 56 years of 365 days are 20440, and the 14 leap days make 20454.
  EXPECT_EQ(e.row()->dayNumber(), 20454);
  EXPECT_EQ(e.row()->revision(), "badfebbb-714bce11");
  EXPECT_EQ(e.row()->provenance().embeddedMalaysia->code(), "JHR01");
  // A date that is no day: the app takes the day it rolls to, the extensions refuse it.
  EXPECT_NO_THROW(malaysiaOfficialSource().lookup(aur, {2026, 2, 30}, std::nullopt));
  EXPECT_THROW(source.lookup(aur, {2026, 2, 30}), x::OfficialLookupError);
  // Bad coordinates matter only without a zone.
  EXPECT_THROW(malaysiaOfficialSource().lookup({std::nan(""), 0}, {2026, 1, 1}, std::nullopt), core::ArgumentError);
  try {
    source.lookup({95, 0}, {2026, 1, 1});
    ADD_FAILURE();
  } catch (const x::OfficialLookupError& error) {
    // The error is compared as a whole, coordinates included, so it must carry the values the
    // caller passed in.
    EXPECT_EQ(error, x::OfficialLookupError::invalidCoordinates({95, 0}));
  }
  // With a locality named, the latitude of 95 is never judged and the row is found.
  EXPECT_TRUE(source.lookup({95, 0}, {2026, 1, 1}, x::LocalityId("JHR01")).row());
  // A line that does not decode: a format error on the app's face, no row on the extensions'.
  const std::string text = "JHR01 2026 0543055307060733130816311906202x\n";
  // Building the index does not decode the lines, so the text with a bad last letter is accepted
  // here and the failure only appears when the zone and year are asked for.
  MalaysiaTimesIndex index(text);
  EXPECT_THROW(index.days("JHR01", 2026), core::FormatError);
  x::MalaysiaTimesLookup lookup(text);
  EXPECT_FALSE(lookup.dayMinutes("JHR01", 2026, 0));
  EXPECT_FALSE(lookup.dayMinutes("JHR01", 2026, 0));  // tried again, fails again
  // The same question to the embedded text succeeds, so the failures above are due to the line and
  // not to the zone, year or day asked for.
  EXPECT_TRUE(x::MalaysiaTimesLookup(MalaysiaTimesIndex::embeddedText()).dayMinutes("JHR01", 2026, 0));
  // The localities: one per zone on both faces.
  auto appLocalities = malaysiaOfficialSource().localities();
  auto extLocalities = source.localities();
  ASSERT_EQ(appLocalities.size(), extLocalities.size());
  // Compared position by position, so the faces must also list the localities in the same order.
  for (size_t i = 0; i < appLocalities.size(); ++i) {
    EXPECT_EQ(appLocalities[i].id(), extLocalities[i].id().rawValue);
    EXPECT_EQ(appLocalities[i].successors().size(), extLocalities[i].successors().size());
  }
}

TEST(ExtSides, OfficialRows) {
  OttWriter w = OttWriter::valid();
  // The published Asr now belongs to the shadow length 2, which is hanafi. For shafi the published
  // time does not fit and Asr has to be calculated, so the loop over both madhabs below takes both
  // paths.
  w.header["asrShadow"] = 2;
  PublishedTimetable app = PublishedTimetable::decode(w.bytes());
  x::PublishedTimetable ext(w.bytes());
  for (const char* id : {"P1", "A1"}) {
    for (DateComponents day : {DateComponents{2026, 1, 3}, DateComponents{2026, 3, 29}}) {
      OfficialLookup a = app.lookup({}, day, id);
      x::OfficialLookup e = ext.lookup({}, {day.year, day.month, day.day}, x::LocalityId(id));
      // Where the table has no row for the day, both faces must say so, and there is nothing left
      // to compare.
      if (!std::holds_alternative<OfficialRow>(a)) {
        EXPECT_TRUE(e.noRowLocality());
        continue;
      }
      const OfficialRow& row = std::get<OfficialRow>(a);
      ASSERT_TRUE(e.row());
      EXPECT_EQ(e.row()->offsetMinutes(), row.zoneOffset());
      EXPECT_EQ(e.row()->authority(), "test-authority");
      EXPECT_EQ(e.row()->revision(), "7");
      EXPECT_TRUE(e.row()->provenance().isPublished());
      // The same day: official rows carry no rounding, angles or method adjustments.
      for (Madhab madhab : {Madhab::shafi, Madhab::hanafi}) {
        CalculationParameters ap = getParameters(CalculationMethod::muslim_world_league);
        ap.madhab = madhab;
        x::CalculationParameters ep = x::params(x::CalculationMethod::muslimWorldLeague);
        ep.madhab = madhab;
        // Dhuhr alone is moved, by five minutes. The adjustments are passed beside the parameters
        // on both faces.
        const PrayerAdjustments adjustments{0, 0, 5, 0, 0, 0};
        PrayerTimes at = PrayerTimes::official(row, adjustments, ap);
        auto t = x::PrayerTimes::init(*e.row(), ep, adjustments);
        ASSERT_TRUE(t);
        EXPECT_EQ(six(at), six(*t)) << id << " " << name(madhab);
        // An official day takes its place from the locality's reference point, as no coordinates
        // were passed to the lookup.
        EXPECT_EQ(t->coordinates(), e.row()->locality().referencePoint());
        EXPECT_EQ(t->source(), PrayerTimesSource::official);
      }
    }
  }
  // Where the Sun reaches the other shadow not at all: an error on the app's face, nothing
  // on the extensions'.
  OttWriter polar = OttWriter::valid();
  polar.header["asrShadow"] = 2;
  // 89000000 millionths of a degree is 89° N, where the Sun stays below the horizon on 3 January.
  // The row itself is still found; only the Asr for the other shadow cannot be calculated.
  polar.locality("P1")["ref"] = core::Json::array({89000000, 0});
  PublishedTimetable appPolar = PublishedTimetable::decode(polar.bytes());
  x::PublishedTimetable extPolar(polar.bytes());
  const OfficialRow row = std::get<OfficialRow>(appPolar.lookup({}, {2026, 1, 3}, "P1"));
  EXPECT_THROW(PrayerTimes::official(row, {}, getParameters(CalculationMethod::other)), core::StateError);
  auto extRow = extPolar.lookup({}, {2026, 1, 3}, x::LocalityId("P1"));
  EXPECT_FALSE(x::PrayerTimes::init(*extRow.row(), x::params(x::CalculationMethod::other)));
}

TEST(ExtSides, PublishedLookups) {
  OttWriter w = OttWriter::valid();
  PublishedTimetable app = PublishedTimetable::decode(w.bytes());
  x::PublishedTimetable ext(w.bytes());
  // The same locality everywhere around the three localities.
  for (double lat = 2.6; lat <= 3.7; lat += 0.037) {
    for (double lon = 100.6; lon <= 101.4; lon += 0.041) {
      auto a = app.localityAt({lat, lon}, {2026, 3, 1});
      auto e = ext.localityAt({lat, lon}, {2026, 3, 1});
      EXPECT_EQ(a ? a->id() : "", e ? e->id().rawValue : "") << lat << " " << lon;
    }
  }
  // A second line of points along longitude 10, far from the first group, in steps of 0.05
  // degrees.
  for (double lat = 48.9; lat <= 51.1; lat += 0.05) {
    auto a = app.localityAt({lat, 10.0}, {2026, 3, 1});
    auto e = ext.localityAt({lat, 10.0}, {2026, 3, 1});
    EXPECT_EQ(a ? a->id() : "", e ? e->id().rawValue : "") << lat;
  }
  // Errors: argument errors on the app's face, lookup errors on the extensions'.
  EXPECT_THROW(app.lookup({3, 101}, {2025, 2, 29}, "P1"), core::ArgumentError);
  EXPECT_THROW(ext.lookup({3, 101}, {2025, 2, 29}, x::LocalityId("P1")), x::OfficialLookupError);
  EXPECT_THROW(app.lookup({90.0001, 101}, {2026, 1, 5}), core::ArgumentError);
  try {
    ext.lookup({90.0001, 101}, {2026, 1, 5});
    ADD_FAILURE();
  } catch (const x::OfficialLookupError& error) {
    EXPECT_EQ(error.kind(), x::OfficialLookupError::Kind::invalidCoordinates);
  }
  // The same latitude that was refused above is ignored once a locality is named.
  EXPECT_TRUE(ext.lookup({90.0001, 101}, {2026, 1, 5}, x::LocalityId("P1")).row());
  // An unknown locality is an ordinary answer and not an error, so callers have to ask the result
  // for it instead of catching something.
  EXPECT_TRUE(ext.lookup({3, 101}, {2026, 1, 5}, x::LocalityId("Q9")).isNoLocality());
  // The haversine is clamped: the far side of the globe is half its circumference away.
  EXPECT_EQ(ott::haversineMm(0, 0, 0, 180), std::llround(3.141592653589793 / 2 * 12742017.6 * 1000));
  // With no edges the distance is the largest integer, so an empty outline loses every comparison
  // for the nearest one.
  EXPECT_EQ(ott::edgeDistanceMm({}, 1, 1), std::numeric_limits<int64_t>::max());
}

// Gives the rule and the message joined by " | ", or an empty text for a file that is accepted.
// Rows are checked only by validateAllRows, so decoding alone would not report a bad row line. An
// exception of any other type passes through and fails the test.
std::string appError(const std::string& bytes) {
  try {
    PublishedTimetable::decode(bytes).validateAllRows();
  } catch (const PublishedFormatError& e) {
    return std::string(rawValue(e.rule())) + " | " + e.message();
  }
  return "";
}

// Must build its text in the same form as appError, since RuleCodes compares the two directly and
// RowLineWords splits both at the separator.
std::string extError(const std::string& bytes) {
  try {
    x::PublishedTimetable(bytes).validateAllRows();
  } catch (const x::FormatError& e) {
    return std::string(rawValue(e.rule())) + " | " + e.message();
  }
  return "";
}

TEST(ExtSides, RuleCodes) {
  // One text for each rule: the 56 of OttRule and the 7 of CellRule are the 63.
  ASSERT_EQ(allPublishedRules().size(), 63u);
  EXPECT_EQ(allPublishedRules().front(), PublishedRule::fileEmpty);
  EXPECT_EQ(allPublishedRules().back(), PublishedRule::rowOverlap);
  // The loop ends at the last enumerator, rowOverlap, so a rule appended after it would not be
  // visited until this bound is moved.
  for (int i = 0; i <= static_cast<int>(OttRule::rowOverlap); ++i) {
    auto r = static_cast<OttRule>(i);
    EXPECT_EQ(rawValue(publishedRuleOf(r)), code(r));
  }
  for (int i = 0; i <= static_cast<int>(CellRule::truncatedDay); ++i) {
    auto r = static_cast<CellRule>(i);
    EXPECT_EQ(rawValue(publishedRuleOf(r)), code(r));
  }
  for (PublishedRule r : allPublishedRules()) EXPECT_EQ(x::fromRawValue<PublishedRule>(rawValue(r)), r);
  EXPECT_EQ(x::fromRawValue<PublishedRule>("file.empty"), PublishedRule::fileEmpty);
  // The texts are matched exactly: neither another case nor the enumerator's own name is taken for
  // the code.
  EXPECT_EQ(x::fromRawValue<PublishedRule>("File.empty"), std::nullopt);
  EXPECT_EQ(x::fromRawValue<PublishedRule>("fileEmpty"), std::nullopt);
  EXPECT_EQ(x::fromRawValue<PublishedRule>(""), std::nullopt);
  // Both faces throw the same error type with its rule, for the file checks in the same words.
  for (const std::string& bytes : {std::string(), std::string("OTT 1"), std::string("OTT 1\r\n"),
                                   std::string("OTT 2\n{}\n"), std::string("OTT 1\n")}) {
    EXPECT_EQ(appError(bytes), extError(bytes));
  }
  // Pins the wording itself, where the loop above only asks that the faces agree. The code appears
  // twice because the message already begins with it.
  EXPECT_EQ(extError(""), "file.empty | file.empty: the file is empty");
}

TEST(ExtSides, HeaderReaders) {
  // Accepted alike.
  OttWriter w = OttWriter::valid();
  const ott::Header& a = ott::parseHeader(w.header.dump());
  x::PublishedHeader e = x::PublishedHeader::parse(w.header.dump());
  EXPECT_EQ(e.authority(), a.authority);
  EXPECT_EQ(e.revision(), a.revision);
  EXPECT_EQ(e.firstDay(), a.coverageFirst);
  // The extensions' columns are copied into a vector so that both sides have the same type for the
  // comparison, which covers the order too.
  EXPECT_EQ(std::vector<PublishedColumn>(e.columns().begin(), e.columns().end()), a.columns);
  EXPECT_EQ(e.coreIndices(), a.corePositions);
  EXPECT_EQ(e.zones().size(), a.zones.size());
  EXPECT_EQ(e.shared().localities.size(), a.localities.size());
  // Refused alike, in each face's words.
  struct Case {
    std::string line;
    std::string app;
    std::string ext;
  };
  // The offsets count from 0. In {"a":[1,]} the closing bracket, byte 93, stands at 8; in
  // {"a":1e400} the number takes 5 to 9 and 10 is the byte after it. The text with zero bytes
  // gives its length, 7 plus 2, since it would otherwise end at the first of them.
  const Case cases[] = {
      {R"({"a":1e400})", "header.json: line 2 has a number that is not finite",
       "header.json: line 2 is not valid JSON: 1e400 is not a finite number at byte 10"},
      {R"({"a":1,"a":2})", "header.duplicateKey: key \"a\" appears twice in one object",
       "header.duplicateKey: key a appears twice in one object"},
      {R"({"a":"\ud83d"})", "header.json: line 2 has a lone surrogate escape",
       "header.json: line 2 is not valid JSON: a surrogate escape has no partner at byte 12"},
      {R"({"a":[1,]})", "header.json: line 2 is not JSON",
       "header.json: line 2 is not valid JSON: unexpected byte 93 at byte 8"},
      {std::string("{\"a\":1}\0\0", 9), "header.json: line 2 is not JSON",
       "header.json: line 2 has bytes after the JSON object"},
      {"[]", "header.json: line 2 is not a JSON object", "header.json: line 2 is not a JSON object"},
      {R"({})", "header.keyAbsent: authority is absent", "header.keyAbsent: authority is absent"},
  };
  for (const Case& c : cases) {
    std::string appMessage, extMessage;
    // A line that is accepted leaves the message empty, which matches none of the expected texts,
    // so a missing exception fails the test too.
    try {
      ott::parseHeader(c.line);
    } catch (const core::FormatError& error) {
      appMessage = error.message();
    }
    try {
      x::PublishedHeader::parse(c.line);
    } catch (const x::FormatError& error) {
      extMessage = error.message();
    }
    EXPECT_EQ(appMessage, c.app) << c.line;
    EXPECT_EQ(extMessage, c.ext) << c.line;
  }
  // Check order: the app checks that the eight keys are present first, the extensions read
  // key by key.
  core::Json h = w.header;
  // Two mistakes in one header: a missing key and an authority with a capital letter. Which of
  // them is reported shows the order of the checks.
  h.erase("localities");
  h["authority"] = "Bad";
  EXPECT_EQ(appError("OTT 1\n" + h.dump() + "\n"), "header.keyAbsent | header.keyAbsent: localities is absent");
  EXPECT_EQ(extError("OTT 1\n" + h.dump() + "\n"),
            "header.authority | header.authority: authority does not match ^[a-z0-9][a-z0-9-]{0,63}$");
  // Words of the value checks.
  h = w.header;
  // A digit inside a string: both faces refuse it under one rule instead of converting it, and
  // only the extensions name the type found.
  h["revision"] = "7";
  EXPECT_EQ(appError("OTT 1\n" + h.dump() + "\n"), "header.revision | header.revision: revision is not an integer");
  EXPECT_EQ(extError("OTT 1\n" + h.dump() + "\n"), "header.revision | header.revision: revision is a string, not an integer");
}

// The faces share the rule code for a bad row line but not the wording, so the words are listed
// for each and the codes are compared with one another.
TEST(ExtSides, RowLineWords) {
  struct Case {
    std::string row;
    std::string app;
    std::string ext;
  };
  const std::string good = "P1 2026-01-01 " + testing::encodeCells(testing::sampleDays(2));
  // The offset 36 fits a first day of 24 digits, a second day of 6 letters and the six added
  // letters d, which puts h right after them. In the last case the third cell, 0600, comes before
  // the second, 0700. The lone byte E9 is not valid UTF-8: the app prints it as é, the extensions
  // print the replacement character.
  const Case cases[] = {
      {"P1 2026-01-01", "row.fields: a row line is not three fields", "row.fields: a row line does not have three fields"},
      {good + " x", "row.fields: a row line is not three fields", "row.fields: a row line has more than three fields"},
      {"P1 2026-02-30 " + testing::encodeCells(testing::sampleDays(2)),
       "row.date: the first date of a row of P1 is not a calendar day",
       "row.date: the first date of a row of P1 is not a YYYY-MM-DD calendar day"},
      {"P\xE9 2026-01-01 " + testing::encodeCells(testing::sampleDays(2)),
       "row.locality: row locality P\xC3\xA9 is not in the header",
       "row.locality: row locality P\xEF\xBF\xBD is not in the header"},
      {good + "ddddddh", "cell.letter: a cell is \"h\" at offset 36 in the row of P1 starting 2026-01-01",
       "cell.letter: h is not a cell in the row of P1 starting 2026-01-01"},
      {"P1 2026-01-01 053007000600130019002100", "row.coreOrder: core columns are not strictly increasing in the row "
       "of P1 starting 2026-01-01", "row.coreOrder: core columns are not increasing in the row of P1 starting 2026-01-01"},
  };
  for (const Case& c : cases) {
    OttWriter w = OttWriter::valid();
    // Replaces the sample's rows with the single line under test, so no other row can be the first
    // to fail.
    w.rows = {c.row};
    const std::string app = appError(w.bytes()), ext = extError(w.bytes());
    // Cuts off the code and the separator. A row accepted by a face gives an empty text, for which
    // substr throws out_of_range, so that fails the test too.
    EXPECT_EQ(app.substr(app.find(" | ") + 3), c.app);
    EXPECT_EQ(ext.substr(ext.find(" | ") + 3), c.ext);
    EXPECT_EQ(app.substr(0, app.find(" | ")), ext.substr(0, ext.find(" | ")));  // one rule
  }
}

}  // namespace
}  // namespace mirvex
