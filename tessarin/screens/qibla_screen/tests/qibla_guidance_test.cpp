/*
 * Checks the Qibla tab's wording without building a widget. An angle goes through
 * qiblaGuidanceForAngle to a bucket with optional degrees, and from there through
 * localizedQiblaGuidance to the spoken sentence. The second half does the same for the
 * update-location prompt, where a stored date and time and the present moment become the "last
 * updated" line. The tests are tables of inputs and expected results and share no state, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/qibla_screen/qibla_accessibility.h"

namespace tessarin {
namespace {

// Positive angles mean left and negative ones right. Up to 5° inclusive is facing, up to 15°
// inclusive is slight and carries no degrees, and beyond that the degrees are rounded to the
// nearest ten: 24.9 gives 20 and 25 gives 30. At the far end -180 and 179.9 both give 180, on
// opposite sides.
TEST(QiblaGuidanceTest, BucketsAndDegrees) {
  using B = QiblaGuidanceBucket;
  struct Case {
    double angle;
    QiblaGuidance want;
  };
  for (Case c : {Case{0, {B::facing, {}}}, Case{5, {B::facing, {}}}, Case{-5, {B::facing, {}}},
                 Case{5.01, {B::slightlyLeft, {}}}, Case{-5.01, {B::slightlyRight, {}}}, Case{15, {B::slightlyLeft, {}}},
                 Case{15.1, {B::left, 20}}, Case{24.9, {B::left, 20}}, Case{25, {B::left, 30}},
                 Case{-25, {B::right, 30}}, Case{-180, {B::right, 180}}, Case{179.9, {B::left, 180}}}) {
    EXPECT_EQ(qiblaGuidanceForAngle(c.angle), c.want) << c.angle;
  }
  EXPECT_EQ(toString(B::slightlyLeft), "QiblaGuidanceBucket.slightlyLeft");
}

TEST(QiblaGuidanceTest, SpokenTexts) {
  auto en = lookupAppLocalizations("en");
  struct Case {
    QiblaGuidance guidance;
    const char* want;
  };
  // The guidance comes from real angles, so a moved bucket edge shows up here as a changed
  // sentence. The unavailable value has no angle and is made directly.
  for (Case c : {Case{qiblaGuidanceForAngle(15), "Qibla is slightly to your left"},
                 Case{qiblaGuidanceForAngle(15.1), "Qibla is 20 degrees to your left"},
                 Case{qiblaGuidanceForAngle(25), "Qibla is 30 degrees to your left"},
                 Case{qiblaGuidanceForAngle(-180), "Qibla is 180 degrees to your right"},
                 Case{qiblaGuidanceForAngle(-10), "Qibla is slightly to your right"},
                 Case{qiblaGuidanceForAngle(1), "Facing qibla"},
                 Case{QiblaGuidance::unavailable(), "Direction unavailable. Check your location and compass calibration"}}) {
    EXPECT_EQ(localizedQiblaGuidance(*en, c.guidance), c.want);
  }
  EXPECT_EQ(localizedQiblaGuidance(*lookupAppLocalizations("tr"), qiblaGuidanceForAngle(30)), "Kıble 30 derece solunuzda");
}

}  // namespace
}  // namespace tessarin

#include "core/time_zone.h"
#include "tessarin/screens/qibla_screen/update_location_widget.h"

namespace tessarin {
namespace {

TEST(UpdateLocationPromptTest, LastUpdatedLine) {
  auto en = lookupAppLocalizations("en");
  auto updated = core::DateTime::local(2026, 3, 3, 10, 0);
  std::optional<std::string> date = locationUpdatedDateText(updated), time = locationUpdatedTimeText(updated);
  EXPECT_EQ(*date, "3rd March");
  // Moves the present moment by whole seconds from the update while the stored texts stay the
  // same; a negative count puts it before the update.
  auto at = [&](int64_t seconds) {
    return lastUpdatedText(*en, core::DateTime::fromMicrosecondsSinceEpoch(updated.microsecondsSinceEpoch() + seconds * 1000000, false),
                           date, time);
  };
  // Less than a minute is raised to one. From there whole minutes count: 119 s is still 1, and 120
  // s is 2.
  EXPECT_EQ(at(30), "LAST UPDATED 1 MINUTE AGO");
  EXPECT_EQ(at(119), "LAST UPDATED 1 MINUTE AGO");
  EXPECT_EQ(at(-600), "LAST UPDATED 1 MINUTE AGO");  // the clock was set back
  EXPECT_EQ(at(120), "LAST UPDATED 2 MINUTES AGO");
  EXPECT_EQ(at(59 * 60), "LAST UPDATED 59 MINUTES AGO");
  EXPECT_EQ(at(90 * 60), "LAST UPDATED 3RD MARCH");
  EXPECT_EQ(at(2 * 3600), "LAST UPDATED 2 HOURS AGO");
  // Hours are cut, not rounded, so 23 h 59 min stays at 23; one minute later the date takes over.
  EXPECT_EQ(at(23 * 3600 + 59 * 60), "LAST UPDATED 23 HOURS AGO");
  EXPECT_EQ(at(24 * 3600), "LAST UPDATED 3RD MARCH");
  // Without a stored date the line ends after its prefix, even though the time is there.
  EXPECT_EQ(lastUpdatedText(*en, updated, std::nullopt, time), "LAST UPDATED ");
}

TEST(UpdateLocationPromptTest, OrdinalsAndOtherLanguages) {
  struct Case {
    int day;
    const char* want;
  };
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 follow their last
  // digit.
  for (Case c : {Case{1, "1st May"}, Case{2, "2nd May"}, Case{11, "11th May"}, Case{12, "12th May"}, Case{13, "13th May"},
                 Case{21, "21st May"}, Case{22, "22nd May"}, Case{23, "23rd May"}, Case{30, "30th May"}}) {
    EXPECT_EQ(locationUpdatedDateText(core::DateTime::local(2026, 5, c.day, 12)), c.want);
  }
  EXPECT_EQ(locationUpdatedDateLabel(core::DateTime::local(2026, 3, 3, 12), "de"), "3. März");
}

}  // namespace
}  // namespace tessarin
