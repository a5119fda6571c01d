// How the settings present official timetables: the method sheet's tiles and the held tile, the
// reason texts, and the Malaysian zone routines over the library's real zone map (Selangor's
// three zones end on 2026-12-31 and district zones follow from 2027-01-01).

#include "tessarin/services/official_choice/official_choice.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"

namespace tessarin {
namespace {

using mirvex::DateComponents;

const mirvex::Coordinates kPetaling{3.12705, 101.54195};  // SGR01, then SGRPTG
const mirvex::Coordinates kKualaLumpur{3.1390, 101.6869};  // WLY01
// Lies in no Malaysian zone, so it drives the path on which a lookup by place finds nothing.
const mirvex::Coordinates kLondon{51.5072, -0.1276};

// Entries made here differ by id alone, since the tests tell authorities apart by id and compare
// nothing else about them. The second member of PublishedAuthority stays empty.
AuthorityEntry published(std::string id) {
  ManifestAuthority a;
  a.id = std::move(id);
  a.methodParamInt = 9;
  a.countries = {"sg"};
  a.names = {{"en", "Authority " + a.id}};
  return PublishedAuthority{a, std::nullopt};
}

// One id fills both leading arguments and all localities share a point. The gate below is written
// out by hand, so no lookup by place has to find them.
mirvex::Locality locality(std::string id) {
  return mirvex::Locality(id, id, {{"en", "Place " + id}}, {1.3, 103.8}, std::nullopt, std::nullopt, {});
}

// Turns tiles into "kind id" strings, so that one vector comparison checks kind, authority and
// order together and a failure prints readably. Whatever is neither selectable nor downloading
// reads as "outside", so a further tile kind would need its own branch here.
std::vector<std::string> describe(const std::vector<OfficialTile>& tiles) {
  std::vector<std::string> out;
  for (const auto& t : tiles) {
    std::string kind = std::holds_alternative<SelectableTile>(t)   ? "selectable"
                       : std::holds_alternative<DownloadingTile>(t) ? "downloading"
                                                                    : "outside";
    out.push_back(kind + " " + authorityOf(t).id());
  }
  return out;
}

TEST(OfficialTilesTest, OneTilePerUsableOfferInGateOrder) {
  // The five offers cover a usable built-in one, a pending download, two refusals for different
  // reasons and a usable published one. With "b" chosen its tile appears between "a" and "d", at
  // its place in the gate and not at the end. A refusal for outsideLocalities can thus keep a
  // tile, while "c", refused for outsideCountry, gets none even when chosen.
  CalculatedOnly gate{{Offered{BundledAuthority{}, locality("JHR01")}, OfferedPendingDownload{published("a")},
                       NotOffered{published("b"), CalculatedBecause::outsideLocalities},
                       NotOffered{published("c"), CalculatedBecause::outsideCountry},
                       Offered{published("d"), locality("P1")}},
                      CalculatedBecause::notChosen};
  struct Case {
    PrayerTimeSource chosen;
    std::vector<std::string> tiles;
    // Empty when no tile is held, which happens for calculated times, for the built-in authority
    // and for a chosen authority that has no tile.
    std::optional<std::string> held;
  };
  const Case cases[] = {
      {CalculatedTimes{}, {"selectable jakim", "downloading a", "selectable d"}, std::nullopt},
      // The chosen authority away from its localities keeps a tile, and it is the held one.
      {OfficialTimetable{"b", AutomaticLocality{}},
       {"selectable jakim", "downloading a", "outside b", "selectable d"},
       "outside b"},
      {OfficialTimetable{"a", AutomaticLocality{}}, {"selectable jakim", "downloading a", "selectable d"}, "downloading a"},
      // The built-in authority is never held: its entry follows the method choice.
      {OfficialTimetable{"jakim", AutomaticLocality{}}, {"selectable jakim", "downloading a", "selectable d"}, std::nullopt},
      {OfficialTimetable{"c", AutomaticLocality{}}, {"selectable jakim", "downloading a", "selectable d"}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto tiles = officialTiles(gate, c.chosen);
    EXPECT_EQ(describe(tiles), c.tiles);
    auto held = heldTile(tiles, c.chosen);
    // describe takes a list, so the held tile is wrapped in one and the single string taken out.
    // The conditional keeps *held from being read when nothing is held.
    EXPECT_EQ(held ? std::optional(describe({*held})[0]) : std::nullopt, c.held);
  }
}

TEST(OfficialReasonTest, EachDecisionHasItsText) {
  auto en = lookupAppLocalizations("en");
  EXPECT_EQ(officialReasonText(*en, NoRowDay{locality("P1")}, "MUIS"),
            "MUIS has not published a timetable for this date, so times are calculated.");
  // Compared with the localisation getter, which takes no authority name, so the "MUIS" passed in
  // plays no part in this text.
  EXPECT_EQ(officialReasonText(*en, CalculatedDay{CalculatedBecause::otherMethod}, "MUIS"), en->officialReasonOtherMethod());
  EXPECT_EQ(officialReasonText(*en, CalculatedDay{CalculatedBecause::outsideCountry}, "MUIS"),
            "The MUIS timetable covers its own country only, so times are calculated here.");
  // The list is kept by hand: a new reason is not covered until it is added here.
  const CalculatedBecause all[] = {CalculatedBecause::notChosen,        CalculatedBecause::unknownAuthority,
                                   CalculatedBecause::otherMethod,      CalculatedBecause::artifactNotReady,
                                   CalculatedBecause::customAngles,     CalculatedBecause::flagOff,
                                   CalculatedBecause::killSwitch,       CalculatedBecause::outsideCountry,
                                   CalculatedBecause::outsideLocalities, CalculatedBecause::noLocalityOnDate};
  std::set<std::string> texts;
  // A set drops duplicates, so two reasons sharing one text would leave fewer than the ten entries
  // that the list has.
  for (auto b : all) texts.insert(calculatedBecauseText(*en, b, "MUIS"));
  EXPECT_EQ(texts.size(), std::size(all)) << "every reason reads differently";
}

// Both ends of the window count. SGR01 ends on 2026-12-31, and thirty days earlier is 2026-12-01,
// the first day that prompts. 2026-11-30 is thirty-one days before and stays silent, as does
// 2027-01-01, when the zone has already ended.
TEST(MalaysiaZoneServiceTest, SuccessorPromptFromThirtyDaysBeforeTheLastDayThroughIt) {
  ManualLocality sgr01{"SGR01"};
  struct Case {
    DateComponents day;
    bool prompts;
  };
  const Case cases[] = {{{2026, 11, 30}, false}, {{2026, 12, 1}, true}, {{2026, 12, 31}, true}, {{2027, 1, 1}, false}};
  for (const auto& c : cases) {
    auto prompt = MalaysiaZoneService::successorPrompt(kPetaling, sgr01, c.day);
    EXPECT_EQ(prompt.has_value(), c.prompts) << c.day;
    // The silent days stop here, because everything below reads through the optional.
    if (!prompt) continue;
    EXPECT_EQ(prompt->zone.code(), "SGR01");
    EXPECT_EQ(prompt->validTo, (DateComponents{2026, 12, 31}));
    // The successors start on the day after validTo, so the two dates leave no gap and do not
    // overlap.
    EXPECT_EQ(prompt->firstDay(), (DateComponents{2027, 1, 1}));
    // This count comes from the library's zone map, so a change to that data can change it without
    // any change in the service.
    EXPECT_EQ(prompt->successors.size(), 5u);
    ASSERT_TRUE(prompt->suggested);
    // The suggestion is the zone at the given place once the old one has ended: kPetaling falls in
    // SGRPTG from 2027-01-01.
    EXPECT_EQ(prompt->suggested->code(), "SGRPTG");
  }
  // Where the next day's zone is no successor there is no suggestion.
  auto away = MalaysiaZoneService::successorPrompt(kKualaLumpur, sgr01, {2026, 12, 15});
  // The prompt itself still comes for a person who is elsewhere, so code that shows it has to cope
  // with an empty suggestion.
  ASSERT_TRUE(away);
  EXPECT_FALSE(away->suggested);
  // No last day, no successors, or no manual zone: never.
  EXPECT_FALSE(MalaysiaZoneService::successorPrompt(kKualaLumpur, ManualLocality{"WLY01"}, {2026, 12, 15}));
  // The date lies in 2027 because SGRPTG is not in force before then.
  EXPECT_FALSE(MalaysiaZoneService::successorPrompt(kPetaling, ManualLocality{"SGRPTG"}, {2027, 6, 1}));
  EXPECT_FALSE(MalaysiaZoneService::successorPrompt(kPetaling, AutomaticLocality{}, {2026, 12, 15}));
  // An unknown id gives an empty result and not an exception, so a stale stored id does no harm
  // here.
  EXPECT_FALSE(MalaysiaZoneService::successorPrompt(kPetaling, ManualLocality{"NOPE1"}, {2026, 12, 15}));
}

// Seven days are 7 * 86400 = 604800 seconds, and the limit itself counts as due: one second less
// is still too early. Without an earlier showing the prompt is due at once.
TEST(MalaysiaZoneServiceTest, ThePromptComesBackAfterSevenDays) {
  auto shown = core::DateTime::utc(2026, 12, 1, 9, 0);
  EXPECT_TRUE(MalaysiaZoneService::successorPromptDue(std::nullopt, shown));
  EXPECT_FALSE(MalaysiaZoneService::successorPromptDue(shown, shown + core::Duration::seconds(604799)));
  EXPECT_TRUE(MalaysiaZoneService::successorPromptDue(shown, shown + core::Duration::seconds(604800)));
}

TEST(MalaysiaZoneServiceTest, ShownSelectionReplacesAnEndedZoneByTheZoneHere) {
  DateComponents after{2027, 1, 2}, before{2026, 6, 1};
  // Reduces a selection to a string so both alternatives compare with one EXPECT_EQ. Whatever is
  // not a manual choice reads as "automatic".
  auto code = [](const LocalitySelection& s) {
    const auto* m = std::get_if<ManualLocality>(&s);
    return m ? m->id : std::string("automatic");
  };
  // On 2026-06-01 SGR01 is still in force, so the manual choice stands even though a successor is
  // known.
  EXPECT_EQ(code(MalaysiaZoneService::shownSelection(ManualLocality{"SGR01"}, kPetaling, before)), "SGR01");
  EXPECT_EQ(code(MalaysiaZoneService::shownSelection(ManualLocality{"SGR01"}, kPetaling, after)), "SGRPTG");
  // No zone at the place: the ended zone stays shown.
  EXPECT_EQ(code(MalaysiaZoneService::shownSelection(ManualLocality{"SGR01"}, kLondon, after)), "SGR01");
  // An automatic choice stays automatic and is not turned into a manual zone, even at a place
  // where the zones have changed.
  EXPECT_EQ(code(MalaysiaZoneService::shownSelection(AutomaticLocality{}, kPetaling, after)), "automatic");
  // Coordinates that are not finite give no zone, whichever of the two is affected.
  EXPECT_FALSE(MalaysiaZoneService::automaticZone({std::nan(""), 101.5}, before));
  EXPECT_FALSE(MalaysiaZoneService::automaticZone({3.1, INFINITY}, before));
  EXPECT_EQ(MalaysiaZoneService::manualZone(ManualLocality{"WLY01"})->state(), "Wilayah Persekutuan");
  EXPECT_FALSE(MalaysiaZoneService::manualZone(ManualLocality{"NOPE1"}));
}

TEST(MalaysiaZoneServiceTest, ZonesByStateListEachZoneOnceSuccessorsFirst) {
  auto sgrptg = *mirvex::MalaysiaZones::zone("SGRPTG");
  auto sgr01 = *mirvex::MalaysiaZones::zone("SGR01");
  // The arguments are the day, the zones to keep listed and the successors to put first. SGRPTG is
  // not in force on this day and is listed because it is passed in.
  auto groups = MalaysiaZoneService::zonesByState({2026, 12, 15}, {sgr01}, {sgrptg});
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups[0].state, "Selangor");
  EXPECT_EQ(groups[0].zones[0].code(), "SGRPTG");
  std::set<std::string> seen;
  size_t total = 0;
  std::vector<std::string> states;
  for (const auto& g : groups) {
    states.push_back(g.state);
    for (const auto& z : g.zones) {
      EXPECT_EQ(z.state(), g.state);
      seen.insert(z.code());
      ++total;
    }
  }
  // total counts every listing and seen counts distinct codes, so they differ as soon as a zone is
  // listed twice, for example in two groups.
  EXPECT_EQ(seen.size(), total) << "no zone twice";
  EXPECT_EQ(std::set<std::string>(states.begin(), states.end()).size(), states.size()) << "no state twice";
  // SGR01 is in force on this day and already counted, so passing it in adds nothing. SGRPTG
  // starts in 2027 and adds the one.
  EXPECT_EQ(total, mirvex::MalaysiaZones::on({2026, 12, 15}).size() + 1);  // the successor joins
  // An ended manual zone is listed on a later day.
  auto later = MalaysiaZoneService::zonesByState({2027, 2, 1}, {sgr01}, {});
  // SGR01 ended on 2026-12-31, so on 2027-02-01 it can be listed only through the second argument.
  // Without it a person's current choice would be missing from the list.
  bool listed = false;
  for (const auto& g : later)
    for (const auto& z : g.zones) listed |= z.code() == "SGR01";
  EXPECT_TRUE(listed);
}

TEST(MalaysiaZoneServiceTest, Texts) {
  auto en = lookupAppLocalizations("en");
  EXPECT_EQ(malaysiaZoneText(*en, *mirvex::MalaysiaZones::zone("WLY01")), "Kuala Lumpur, Putrajaya (WLY01)");
  EXPECT_EQ(malaysiaZoneDateText("en", {2027, 1, 1}), "January 1, 2027");
  // Covers the carry over month and year together; the next line covers the leap day of 2024.
  EXPECT_EQ(nextDay({2026, 12, 31}), (DateComponents{2027, 1, 1}));
  EXPECT_EQ(nextDay({2024, 2, 28}), (DateComponents{2024, 2, 29}));
}

}  // namespace
}  // namespace tessarin
