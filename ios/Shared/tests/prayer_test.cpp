/*
 * Checks the lookup functions over the prayer enums: raw strings and indices, wave image names,
 * label texts, intent metadata and the neighbours of a prayer. Expected values are written out by
 * hand, so a renamed case, label or image fails here. The neighbour test runs a table of nine
 * slots through adjacentPrayer under several flag settings, then chains two calls the way a widget
 * does. The tests share no state and can run in any order.
 */
#include "ios/Shared/prayer.h"

#include <gtest/gtest.h>

#include <set>

namespace ios {
namespace {

using P = Prayer;
using A = PrayerAdjacency;

TEST(Prayer, RawValuesIndicesAndImages) {
  // A set drops duplicates, so nine entries from nine cases means no two prayers share an index;
  // code that addresses an array by index(p) relies on that.
  std::set<int> indices;
  for (P p : allCases<P>()) {
    EXPECT_EQ(fromRawValue<P>(rawValue(p)), p);
    indices.insert(index(p));
  }
  EXPECT_EQ(indices.size(), 9u);
  EXPECT_EQ(allCases<P>().size(), 9u);
  EXPECT_EQ(index(P::duha), 6);
  EXPECT_EQ(index(P::dhuhr), 2);
  EXPECT_EQ(fromRawValue<P>("Middle of the Night"), P::midnight);
  // Lookup is case-sensitive and the enums differ in style: Prayer takes capitalised names,
  // ObligatoryPrayerEnum lower-case ones. A string written for one enum gives no value in the
  // other.
  EXPECT_FALSE(fromRawValue<P>("fajr"));
  EXPECT_EQ(fromRawValue<ObligatoryPrayerEnum>("fajr"), ObligatoryPrayerEnum::fajr);
  EXPECT_FALSE(fromRawValue<ObligatoryPrayerEnum>("Fajr"));
  EXPECT_EQ(fromRawValue<A>("previous"), A::previous);
  EXPECT_FALSE(fromRawValue<A>("Next"));
  for (P p : allCases<P>()) {
    // The flag may change the image name for Fajr and Maghrib alone; for the other seven both
    // calls must agree.
    const bool differs = accessoryWave(p, true) != accessoryWave(p, false);
    EXPECT_EQ(differs, p == P::fajr || p == P::maghrib) << rawValue(p);
  }
  EXPECT_EQ(accessoryWave(P::fajr, true), "fajrAccessoryWave15");
  EXPECT_EQ(accessoryWave(P::duha, false), "sunriseAccessoryWave");
  EXPECT_EQ(wave(P::sunrise), "dhuhrWave");
  EXPECT_EQ(abbreviation(P::lastThirdOfNight), "LTN");
}

TEST(Prayer, LabelsAndIntentMetadata) {
  // The display label folds midnight into Isha, while prayerNameText below keeps the slot's own
  // name, so the two are not interchangeable.
  EXPECT_EQ(prayerDisplayText(P::midnight), LocalizedText::key("Isha"));
  EXPECT_EQ(prayerDisplayText(P::lastThirdOfNight), LocalizedText::key("Last 3rd"));
  EXPECT_EQ(prayerShortText(P::maghrib), LocalizedText::key("MGB"));
  EXPECT_EQ(prayerNameText(P::midnight), LocalizedText::key("Middle of the Night"));
  EXPECT_EQ(prayerNameText(P::asr).resolve("tr"), "İkindi");
  // An unknown language code falls back to the English name.
  EXPECT_EQ(prayerNameText(P::asr).resolve("xx"), "Asr");

  EXPECT_EQ(typeDisplayRepresentation(P::fajr), "Prayer");
  EXPECT_EQ(typeDisplayRepresentation(ObligatoryPrayerEnum::fajr), "Obligatory Prayers");
  EXPECT_EQ(caseDisplayRepresentation(P::dhuhr).image, "sun.max.fill");
  EXPECT_EQ(displayRepresentation(P::dhuhr), (DisplayRepresentation{"Dhuhr", std::nullopt, "sun.max"}));
  EXPECT_EQ(caseDisplayRepresentation(ObligatoryPrayerEnum::dhuhr), caseDisplayRepresentation(P::dhuhr));
  EXPECT_EQ(caseDisplayRepresentation(ObligatoryPrayerEnum::isha).image, "moon");
  EXPECT_EQ(caseDisplayRepresentation(A::current),
            (DisplayRepresentation{"Current Prayer", std::nullopt, std::nullopt}));
  EXPECT_EQ((std::vector<P>(obligatoryPrayers().begin(), obligatoryPrayers().end())),
            (std::vector<P>{P::fajr, P::dhuhr, P::asr, P::maghrib, P::isha}));
  for (P p : allCases<P>())
    EXPECT_EQ(isExtraPrayer(p), p == P::duha || p == P::midnight || p == P::lastThirdOfNight);
}

TEST(Prayer, AdjacentPrayerTables) {
  struct Row {
    P prayer;
    P nextPlain, nextExtras, nextObligatory, previousPlain, previousExtras, previousObligatory;
    P currentPlain, currentExtras, currentObligatory;
  };
  // Next and previous are not inverses: plain next of Fajr is Sunrise, yet plain previous of Dhuhr
  // is Fajr, skipping Sunrise.
  const Row rows[] = {
      {P::fajr, P::sunrise, P::sunrise, P::dhuhr, P::isha, P::lastThirdOfNight, P::isha, P::fajr, P::fajr,
       P::fajr},
      {P::sunrise, P::dhuhr, P::duha, P::dhuhr, P::fajr, P::fajr, P::fajr, P::sunrise, P::sunrise, P::fajr},
      {P::duha, P::dhuhr, P::dhuhr, P::dhuhr, P::sunrise, P::sunrise, P::fajr, P::sunrise, P::duha, P::fajr},
      {P::dhuhr, P::asr, P::asr, P::asr, P::fajr, P::duha, P::fajr, P::dhuhr, P::dhuhr, P::dhuhr},
      {P::asr, P::maghrib, P::maghrib, P::maghrib, P::dhuhr, P::dhuhr, P::dhuhr, P::asr, P::asr, P::asr},
      {P::maghrib, P::isha, P::isha, P::isha, P::asr, P::asr, P::asr, P::maghrib, P::maghrib, P::maghrib},
      {P::isha, P::fajr, P::midnight, P::fajr, P::maghrib, P::maghrib, P::maghrib, P::isha, P::isha, P::isha},
      {P::midnight, P::fajr, P::lastThirdOfNight, P::fajr, P::isha, P::isha, P::isha, P::isha, P::midnight,
       P::isha},
      {P::lastThirdOfNight, P::fajr, P::fajr, P::fajr, P::isha, P::midnight, P::isha, P::isha,
       P::lastThirdOfNight, P::isha},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(rawValue(r.prayer));
    EXPECT_EQ(adjacentPrayer(A::next, false, false, r.prayer), r.nextPlain);
    EXPECT_EQ(adjacentPrayer(A::next, false, true, r.prayer), r.nextExtras);
    // Both flags are set to show that obligatory wins over extras: from Isha the answer is Fajr,
    // where extras alone gives Midnight.
    EXPECT_EQ(adjacentPrayer(A::next, true, true, r.prayer), r.nextObligatory);
    EXPECT_EQ(adjacentPrayer(A::previous, false, false, r.prayer), r.previousPlain);
    EXPECT_EQ(adjacentPrayer(A::previous, false, true, r.prayer), r.previousExtras);
    EXPECT_EQ(adjacentPrayer(A::previous, true, false, r.prayer), r.previousObligatory);
    EXPECT_EQ(adjacentPrayer(A::current, false, false, r.prayer), r.currentPlain);
    EXPECT_EQ(adjacentPrayer(A::current, false, true, r.prayer), r.currentExtras);
    EXPECT_EQ(adjacentPrayer(A::current, true, true, r.prayer), r.currentObligatory);
  }
  // How a plain widget reads the slot of the moment: current, then the next of that.
  auto shown = [](P slot, bool extras) {
    // The slot is first reduced to one the widget shows, and next is taken from that. Midnight
    // without extras becomes Isha, then Fajr; with extras it stays Midnight, then the last third.
    const P current = adjacentPrayer(A::current, false, extras, slot);
    return std::pair{current, adjacentPrayer(A::next, false, extras, current)};
  };
  EXPECT_EQ(shown(P::dhuhr, false), std::pair(P::dhuhr, P::asr));
  EXPECT_EQ(shown(P::midnight, false), std::pair(P::isha, P::fajr));
  EXPECT_EQ(shown(P::duha, false), std::pair(P::sunrise, P::dhuhr));
  EXPECT_EQ(shown(P::midnight, true), std::pair(P::midnight, P::lastThirdOfNight));
}

}  // namespace
}  // namespace ios
