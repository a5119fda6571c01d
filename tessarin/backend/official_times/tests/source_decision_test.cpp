/*
 * Checks the path from the user's stored choice to the decision for one day. gateOfficial weighs
 * choice, policy, country, place and method into a gate, which SourceGateCache keeps while the
 * inputs stay equal; decideDay then applies the gate to a point and date. Other tests cover how
 * the choice changes, how it is stored and read, and how local days are counted. World supplies
 * one registry with the built-in authority, a downloaded one and one not downloaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>

#include "core/time_zone.h"
#include "tessarin/backend/official_times/local_day.h"
#include "tessarin/backend/official_times/source_decision.h"
#include "tessarin/backend/official_times/tests/fixtures.h"

namespace tessarin {
namespace {

using mirvex::Coordinates;
using mirvex::DateComponents;
using mirvex::PrayerAdjustments;
using testing::FakeTimetable;
using testing::hash;
using testing::locality;

const DateComponents kDecisionToday{2026, 3, 1};
// Lies in JHR01 and also on the northern edge of SG-C, which counts as inside, so in the JAKIM
// tests it is the country that keeps sg-muis out.
const Coordinates kJohor{1.5, 103.7};
// Lies inside the JHR01 box too; here again the country separates the authorities.
const Coordinates kSingaporePlace{1.35, 103.8};
const Coordinates kBrunei{4.9, 114.9};

// Zones: JHR01 over Johor; SGR01 ends with 2026 and is split, SGRPTG starting 2027.
std::shared_ptr<FakeTimetable> malaysianZones() {
  // SGR01 and SGRPTG share one box, so the date alone decides between them. Each has a row on a
  // single day, which lets a test reach both the row and the missing-row answer.
  return std::make_shared<FakeTimetable>(std::vector<FakeTimetable::Place>{
      {locality("JHR01"), 1.0, 103.0, 2.0, 104.0, {kDecisionToday}},
      {locality("SGR01", std::nullopt, DateComponents{2026, 12, 31}, {"SGRPTG"}), 2.5, 101.0, 3.5, 102.0,
       {{2026, 6, 1}}},
      {locality("SGRPTG", DateComponents{2027, 1, 1}), 2.5, 101.0, 3.5, 102.0, {{2027, 2, 1}}},
  });
}

// Gives the authority one part, whose box decides whether an authority that is not downloaded
// could serve the user's place.
ManifestAuthority manifestAuthority(std::string id, int64_t method, std::string country, Bbox box) {
  ManifestAuthority a;
  a.id = std::move(id);
  a.revision = 3;
  a.methodParamInt = method;
  a.countries = {std::move(country)};
  ManifestPart p;
  p.id = a.id + "-1";
  p.sha256 = hash('a');
  p.bytes = 1;
  p.bbox = box;
  a.parts = {p};
  return a;
}

// Must outlive the gates and inputs made from it, since the registry points at its zones without
// owning them.
struct World {
  std::shared_ptr<FakeTimetable> zones = malaysianZones();
  // SG-OLD has the same box as SG-C but ended with 2025, so it does not apply on the test day.
  std::shared_ptr<FakeTimetable> singapore = std::make_shared<FakeTimetable>(std::vector<FakeTimetable::Place>{
      {locality("SG-C"), 1.2, 103.6, 1.5, 104.1, {kDecisionToday}},
      {locality("SG-OLD", std::nullopt, DateComponents{2025, 12, 31}), 1.2, 103.6, 1.5, 104.1, {}},
  });
  ArtifactPin pin = ArtifactPin::of("sg-muis", {hash('a')}, 3);
  // Must stay below the members above: they are initialised in order of declaration, and make
  // reads zones, singapore and pin.
  std::shared_ptr<const AuthorityRegistry> registry = make();

  std::shared_ptr<const AuthorityRegistry> make() const {
    auto r = std::make_shared<AuthorityRegistry>();
    // A plain pointer, valid as long as this World keeps its zones.
    r->malaysia = zones.get();
    auto parts = std::make_shared<PartsSource>(std::vector<PartsSource::Timetable>{singapore});
    r->published = {
        {manifestAuthority("sg-muis", 9, "sg", {1'000'000, 103'000'000, 2'000'000, 105'000'000}), Downloaded{pin, parts}},
        {manifestAuthority("bn-mufti", 0, "bn", {4'000'000, 114'000'000, 5'000'000, 116'000'000}), std::nullopt},
    };
    return r;
  }
};

// The JAKIM switch comes from the flag and the published ones from the text, so passing {} turns
// off the published authorities and leaves jakim as the flag says.
OfficialTimesPolicy policy(bool jakim = true, std::string json = R"({"authorities": {"sg-muis": {"enabled": true},
                                                                                      "bn-mufti": {"enabled": true}}})") {
  return OfficialTimesPolicy::parse(json, jakim, false);
}

// A set of inputs for which the built-in authority is granted. Tests change one field at a time,
// so the answer can be put down to that field.
SourceInputs jakimInputs(const World& w) {
  SourceInputs in;
  in.source = OfficialTimetable{"jakim", AutomaticLocality{}};
  in.paramInt = 22;
  in.autoAngleSet = true;
  in.countryCode = "my";
  in.coordinates = kJohor;
  in.today = kDecisionToday;
  in.registry = w.registry;
  in.appliedPolicy = policy();
  // User adjustments and preset offsets differ in the first and third places, which makes the
  // subtraction visible in the granted result.
  in.userAdjustments = {2, 0, 5, 0, 0, 0};
  in.presetOffsets = {0, 0, 1, 0, 0, 0};
  return in;
}

// Expects sg-muis or bn-mufti; any other id would be given the Brunei values. Adjustments, policy
// and registry stay as in jakimInputs.
SourceInputs publishedInputs(const World& w, std::string id) {
  SourceInputs in = jakimInputs(w);
  bool sg = id == "sg-muis";
  in.source = OfficialTimetable{id, AutomaticLocality{}};
  in.paramInt = sg ? 9 : 0;
  in.countryCode = sg ? "sg" : "bn";
  in.coordinates = sg ? kSingaporePlace : kBrunei;
  return in;
}

// None means that the gate is not CalculatedOnly, which the table uses for granted.
std::optional<CalculatedBecause> becauseOf(const SourceGate& g) {
  if (const auto* c = std::get_if<CalculatedOnly>(&g)) return c->because;
  return std::nullopt;
}

TEST(SourceGate, GrantsTheBuiltInAuthorityWithAdjustmentsRelativeToThePreset) {
  World w;
  SourceGate gate = gateOfficial(jakimInputs(w));
  // A reference into the gate, which is why the gate has its own variable and is not a temporary.
  const auto& granted = std::get<OfficialGranted>(gate);
  EXPECT_TRUE(granted.authority.isBundled());
  // Compares addresses: the granted data is the registry's own timetable, not a copy.
  EXPECT_EQ(&sourceOf(granted.data), w.zones.get());
  EXPECT_EQ(granted.selection, LocalitySelection{AutomaticLocality{}});
  // User adjustment less preset offset, place by place: 2 - 0 = 2 and 5 - 1 = 4.
  EXPECT_EQ(granted.adjustments, (PrayerAdjustments{2, 0, 4, 0, 0, 0}));
  ASSERT_EQ(granted.offers.size(), 3u);  // one per registry entry, built-in first
  EXPECT_EQ(std::get<Offered>(granted.offers[0]).locality.id(), "JHR01");
  EXPECT_EQ(std::get<NotOffered>(granted.offers[1]).because, CalculatedBecause::outsideCountry);
  EXPECT_EQ(authorityOf(granted.offers[2]).id(), "bn-mufti");
  // Just jakim, since the two published authorities are for other countries.
  EXPECT_EQ(offeredAuthorities(gate), (std::set<std::string>{"jakim"}));
}

TEST(SourceGate, ReasonTable) {
  World w;
  struct Case {
    const char* what;
    std::function<SourceInputs()> inputs;
    std::optional<CalculatedBecause> because;  // none: granted
  };
  using B = CalculatedBecause;
  // Wraps an edit in a function that builds the inputs when called. The edit is captured by value
  // because the parameter is gone by then, while the World is captured by reference and outlives
  // the table.
  auto jakim = [&](std::function<void(SourceInputs&)> edit) {
    return [&w, edit] {
      SourceInputs in = jakimInputs(w);
      edit(in);
      return in;
    };
  };
  auto published = [&](std::string id, std::function<void(SourceInputs&)> edit) {
    return [&w, id, edit] {
      SourceInputs in = publishedInputs(w, id);
      edit(in);
      return in;
    };
  };
  // Some rows show which reason wins or where the line runs. The id xx-gone is missing from the
  // policy as well, yet the answer is unknownAuthority, not flagOff. The point 1.9, 104.9 is
  // inside the sg-muis part box but outside SG-C, so once data is downloaded its localities
  // decide, not the box. For bn-mufti, not downloaded, the part box decides: longitude 114.9 falls
  // within 114 to 116 and 100 does not.
  const Case cases[] = {
      {"calculated times", jakim([](SourceInputs& in) { in.source = CalculatedTimes{}; }), B::notChosen},
      {"an authority the registry lacks", jakim([](SourceInputs& in) { in.source = OfficialTimetable{"xx-gone", {}}; }),
       B::unknownAuthority},
      {"another method number", jakim([](SourceInputs& in) { in.paramInt = 3; }), B::otherMethod},
      {"JAKIM flag off", jakim([](SourceInputs& in) { in.appliedPolicy = policy(false); }), B::flagOff},
      {"JAKIM killed", jakim([](SourceInputs& in) { in.appliedPolicy = OfficialTimesPolicy::parse("{}", true, true); }),
       B::killSwitch},
      {"kill all", jakim([](SourceInputs& in) { in.appliedPolicy.killAll = true; }), B::killSwitch},
      {"outside the country", jakim([](SourceInputs& in) { in.countryCode = "sg"; }), B::outsideCountry},
      {"no country", jakim([](SourceInputs& in) { in.countryCode.reset(); }), B::outsideCountry},
      {"outside every zone", jakim([](SourceInputs& in) { in.coordinates = {6, 100}; }), B::outsideLocalities},
      {"off the globe", jakim([](SourceInputs& in) { in.coordinates = {95, 10}; }), B::outsideLocalities},
      {"not a number", jakim([](SourceInputs& in) {
         in.coordinates = {std::numeric_limits<double>::quiet_NaN(), 103.7};
       }),
       B::outsideLocalities},
      {"custom angles", jakim([](SourceInputs& in) { in.autoAngleSet = false; }), B::customAngles},
      {"downloaded published authority", published("sg-muis", [](SourceInputs&) {}), std::nullopt},
      {"published authority disabled", published("sg-muis", [](SourceInputs& in) { in.appliedPolicy = policy(true, "{}"); }),
       B::flagOff},
      {"downloaded, but no locality here", published("sg-muis", [](SourceInputs& in) { in.coordinates = {1.9, 104.9}; }),
       B::outsideLocalities},
      {"not downloaded, a part over the user", published("bn-mufti", [](SourceInputs&) {}), B::artifactNotReady},
      {"not downloaded, no part over the user", published("bn-mufti", [](SourceInputs& in) { in.coordinates = {4.9, 100}; }),
       B::outsideLocalities},
  };
  for (const Case& c : cases) {
    SourceGate gate = gateOfficial(c.inputs());
    EXPECT_EQ(becauseOf(gate), c.because) << c.what;
    EXPECT_EQ(offersOf(gate).size(), 3u) << c.what;  // every offer is listed whatever the answer
  }
}

TEST(SourceGate, OffersOfEachKind) {
  World w;
  SourceInputs in = publishedInputs(w, "bn-mufti");
  SourceGate pending = gateOfficial(in);
  // Offers follow the registry order, so index 2 is bn-mufti. Its part covers the point but no
  // data is there yet.
  EXPECT_TRUE(std::holds_alternative<OfferedPendingDownload>(offersOf(pending)[2]));
  // With the country at bn, jakim and sg-muis would be refused as outside the country, yet all
  // three report the kill switch, so that reason is put first.
  in.appliedPolicy.killAll = true;
  SourceGate killed = gateOfficial(in);
  for (const OfficialOffer& o : offersOf(killed)) {
    EXPECT_EQ(std::get<NotOffered>(o).because, CalculatedBecause::killSwitch) << authorityOf(o).id();
  }

  SourceGate sg = gateOfficial(publishedInputs(w, "sg-muis"));
  const auto& granted = std::get<OfficialGranted>(sg);
  EXPECT_EQ(std::get<Downloaded>(granted.data).pin, w.pin);
  EXPECT_EQ(downloadedPin(granted.data), w.pin);
  // Index 1 is sg-muis. SG-OLD shares the box but has ended, so the offer names SG-C.
  EXPECT_EQ(std::get<Offered>(granted.offers[1]).locality.id(), "SG-C");
  EXPECT_EQ(offeredAuthorities(sg), (std::set<std::string>{"sg-muis"}));
  EXPECT_EQ(offersOf(gateOfficial(SourceInputs{})).size(), 1u);  // no registry: only the built-in authority
}

// The caller keeps the gate while the inputs stay equal: one computation, the same object.
TEST(SourceGateCache, ComputesOncePerDistinctInputs) {
  World w;
  SourceGateCache cache;
  SourceInputs base = jakimInputs(w);
  // Held for the pointer comparison below: equal inputs must return this very object, not merely
  // an equal one.
  std::shared_ptr<const SourceGate> first = cache.gate(base);
  // Taken after the first gate, so any further locality resolution would show as a difference.
  int resolved = w.zones->resolutions;
  EXPECT_EQ(cache.gate(jakimInputs(w)), first);
  EXPECT_EQ(w.zones->resolutions, resolved);

  // One change for each input the cache must compare. A latitude shift of 1e-9 counts, so the
  // point is not rounded, and MY differs from my although both mean the same country to the gate.
  const std::function<void(SourceInputs&)> changes[] = {
      [](SourceInputs& in) { in.coordinates.latitude += 1e-9; },
      [](SourceInputs& in) { in.paramInt = 3; },
      [](SourceInputs& in) { in.autoAngleSet = false; },
      [](SourceInputs& in) { in.countryCode = "MY"; },
      [](SourceInputs& in) { in.today.day = 2; },
      [&w](SourceInputs& in) { in.registry = w.make(); },  // same content, another object
      [](SourceInputs& in) { in.appliedPolicy.killAll = true; },
      [](SourceInputs& in) { in.userAdjustments.isha = 1; },
      [](SourceInputs& in) { in.presetOffsets.fajr = 1; },
      [](SourceInputs& in) { in.source = OfficialTimetable{"jakim", ManualLocality{"JHR01"}}; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    // Starts again from the base, so each step differs from the inputs before it and cannot hit
    // the kept gate.
    SourceInputs changed = base;
    changes[i](changed);
    // Holding the old gate keeps its memory in use, so a new gate cannot land at the same address
    // and look unchanged.
    std::shared_ptr<const SourceGate> kept = cache.cached();
    EXPECT_NE(cache.gate(changed), kept) << i;
    EXPECT_EQ(cache.gate(changed), cache.cached()) << i;
  }
}

TEST(DayDecision, Table) {
  World w;
  // Gated at Johor. decideDay is given its own point and day, so a granted gate can still end in
  // calculated times elsewhere.
  SourceGate automatic = gateOfficial(jakimInputs(w));
  auto manual = [&](std::string id) {
    SourceInputs in = jakimInputs(w);
    in.source = OfficialTimetable{"jakim", ManualLocality{std::move(id)}};
    return gateOfficial(in);
  };
  // The lambda is called on the spot, to change one input before the gate is made.
  SourceGate calculated = gateOfficial([&] {
    SourceInputs in = jakimInputs(w);
    in.paramInt = 3;
    return in;
  }());
  // Inside the box that SGR01 and SGRPTG share.
  const Coordinates selangor{3, 101.5};

  struct Case {
    const char* what;
    SourceGate gate;
    Coordinates at;
    DateComponents day;
    std::string expected;  // "row <locality>", "noRow <locality>" or the calculated reason
  };
  // The last row is the telling one: SGR01 has a row for that point and day, but a manual JHR01
  // stays in charge and reports no row rather than borrowing a neighbour's. A manual zone that has
  // ended does give way: SGR01 in February 2027 falls back to the point, which finds SGRPTG.
  const Case cases[] = {
      {"calculated", calculated, kJohor, kDecisionToday, "otherMethod"},
      {"automatic with a row", automatic, kJohor, kDecisionToday, "row JHR01"},
      {"automatic without a line for the day", automatic, kJohor, {2026, 3, 2}, "noRow JHR01"},
      {"automatic where no zone applies", automatic, {6, 100}, kDecisionToday, "noLocalityOnDate"},
      {"manual, whatever the point", manual("SGR01"), kJohor, {2026, 6, 1}, "row SGR01"},
      {"manual before it starts: its predecessor", manual("SGRPTG"), kJohor, {2026, 6, 1}, "row SGR01"},
      {"manual once ended: the point decides", manual("SGR01"), selangor, {2027, 2, 1}, "row SGRPTG"},
      {"manual zone without a line that day", manual("JHR01"), selangor, {2026, 6, 1}, "noRow JHR01"},
  };
  for (const Case& c : cases) {
    // Turns the three possible decisions into one text, so that a single expected column covers
    // them all.
    DayDecision d = decideDay(c.gate, c.at, c.day);
    std::string got;
    if (const auto* day = std::get_if<OfficialDay>(&d)) {
      got = "row " + day->row.locality().id();
      EXPECT_EQ(day->row.date(), c.day) << c.what;
      // The adjustments worked out by the gate (5 - 1 = 4 in the third place) reach the day
      // unchanged.
      EXPECT_EQ(day->adjustments, (PrayerAdjustments{2, 0, 4, 0, 0, 0})) << c.what;
    } else if (const auto* noRow = std::get_if<NoRowDay>(&d)) {
      got = "noRow " + noRow->locality.id();
    } else {
      // What remains is CalculatedDay; std::get would throw if another kind of decision were ever
      // added.
      got = std::string(name(std::get<CalculatedDay>(d).because));
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(ManualLocality, InForceOnTheDay) {
  auto zones = malaysianZones();
  struct Case {
    std::string id;
    DateComponents day;
    std::optional<std::string> expected;
  };
  // The last day, 31 December 2026, still belongs to SGR01. Before its start, SGRPTG leads back to
  // the zone that names it as successor. The reverse does not hold: an ended SGR01 gives none
  // instead of moving on to SGRPTG.
  const Case cases[] = {
      {"JHR01", kDecisionToday, "JHR01"},
      {"SGR01", {2026, 12, 31}, "SGR01"},
      {"SGR01", {2027, 1, 1}, std::nullopt},    // ended
      {"SGRPTG", {2026, 12, 31}, "SGR01"},      // not started: the predecessor in force
      {"SGRPTG", {2027, 1, 1}, "SGRPTG"},
      {"XXX01", kDecisionToday, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ManualLocality{c.id}.on(c.day, *zones), c.expected) << c.id << " " << c.day;
  }
  // An automatic choice names no locality, so the point has to decide.
  EXPECT_EQ(localityOn(AutomaticLocality{}, kDecisionToday, *zones), std::nullopt);
}

TEST(SourceChoice, TransitionTable) {
  World w;
  AuthorityEntry jakim = *(*w.registry)["jakim"];
  AuthorityEntry sg = *(*w.registry)["sg-muis"];
  const PrayerTimeSource calculated = CalculatedTimes{};
  const PrayerTimeSource jakimManual = OfficialTimetable{"jakim", ManualLocality{"JHR01"}};
  const PrayerTimeSource jakimAuto = OfficialTimetable{"jakim", AutomaticLocality{}};
  const PrayerTimeSource gone = OfficialTimetable{"xx-gone", AutomaticLocality{}};
  using M = Moved<PrayerTimeSource, SourceChoiceEffect>;
  // The arguments are the country, the method number that is the default there, and the number now
  // in use.
  auto reenabled = [&](std::string country, int64_t countryDefault, int64_t current) {
    return AutoMethodReenabled{country, countryDefault, current, w.registry};
  };
  struct Case {
    const char* what;
    PrayerTimeSource source;
    SourceChoiceEvent event;
    SourceChoiceTransition expected;
  };
  // A transition returns the next source with the effects the caller must carry out, or a
  // rejection with its reason. Choosing the authority already in use keeps the manual locality if
  // it is granted; otherwise the locality goes back to automatic and the method number is applied
  // again. Enrollment asks for no method number and is refused over an official choice. Turning
  // the automatic method back on drops the official source just when its authority covers the
  // country and the default differs from the current number, as with 3 against 22.
  const Case cases[] = {
      {"a calculated method", jakimManual, MethodSelected{CalculatedMethod{3}, true}, M{calculated, {ApplyParamInt{3}}}},
      {"the granted authority again keeps the locality", jakimManual, MethodSelected{OfficialMethod{jakim}, true},
       M{jakimManual, {}}},
      {"the same authority while not granted", jakimManual, MethodSelected{OfficialMethod{jakim}, false},
       M{jakimAuto, {ApplyParamInt{22}}}},
      {"another authority", jakimManual, MethodSelected{OfficialMethod{sg}, true},
       M{OfficialTimetable{"sg-muis", AutomaticLocality{}}, {ApplyParamInt{9}}}},
      {"an authority from calculated", calculated, MethodSelected{OfficialMethod{jakim}, false},
       M{jakimAuto, {ApplyParamInt{22}}}},
      {"a locality", jakimAuto, LocalitySelected{ManualLocality{"SGR01"}},
       M{OfficialTimetable{"jakim", ManualLocality{"SGR01"}}, {}}},
      {"a locality while calculated", calculated, LocalitySelected{ManualLocality{"SGR01"}},
       Rejected{"a locality needs an official source"}},
      {"enrollment from calculated", calculated, EnrollmentAssigned{"sg-muis"},
       M{OfficialTimetable{"sg-muis", AutomaticLocality{}}, {}}},
      {"enrollment over an official choice", jakimAuto, EnrollmentAssigned{"sg-muis"},
       Rejected{"enrollment cannot replace an official choice"}},
      {"auto method back on, another default", jakimManual, reenabled(" MY", 3, 22), M{calculated, {}}},
      {"auto method back on, same method", jakimManual, reenabled("my", 22, 22), M{jakimManual, {}}},
      {"auto method back on, not covered", jakimManual, reenabled("sg", 3, 22), M{jakimManual, {}}},
      {"auto method back on, authority gone", gone, reenabled("my", 3, 22), M{gone, {}}},
      {"auto method back on while calculated", calculated, reenabled("my", 3, 22), M{calculated, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SourceChoice::transition(c.source, c.event), c.expected) << c.what;
  }
}

TEST(CalculationMethodChoice, SettingsIdsAndEquality) {
  World w;
  AuthorityEntry jakim = *(*w.registry)["jakim"];
  AuthorityEntry sg = *(*w.registry)["sg-muis"];
  // The built-in authority has no id in its settings id, while a published one adds its own, so
  // authorities that share a method number stay distinct.
  EXPECT_EQ(settingsId(CalculatedMethod{3}), "method-3");
  EXPECT_EQ(settingsId(OfficialMethod{jakim}), "method-22-official");
  EXPECT_EQ(settingsId(OfficialMethod{sg}), "method-9-official-sg-muis");
  // A copy, so changing the revision leaves the registry's entry alone.
  PublishedAuthority otherRevision = *sg.published();
  otherRevision.authority.revision = 9;
  // Equality ignores the revision, so a manifest update does not make the user's selected method
  // look like a different one.
  EXPECT_EQ(OfficialMethod{sg}, OfficialMethod{AuthorityEntry(otherRevision)});
  EXPECT_FALSE(CalculationMethodChoice(OfficialMethod{jakim}) == CalculationMethodChoice(OfficialMethod{sg}));
}

// Applies writes to a map, as the owner does to the preference store.
void applyWrites(std::map<std::string, std::string>& prefs, const std::vector<PrefWrite>& writes) {
  for (const PrefWrite& w : writes) {
    // A write without text means remove the key. Keys that no write mentions keep their value.
    if (w.text) {
      prefs[w.key] = *w.text;
    } else {
      prefs.erase(w.key);
    }
  }
}

StoredSource storedFrom(const std::map<std::string, std::string>& prefs) {
  auto get = [&](std::string_view key) -> std::optional<std::string> {
    auto it = prefs.find(std::string(key));
    return it == prefs.end() ? std::nullopt : std::optional(it->second);
  };
  // The order is source, zone, locality; ReadTable fills StoredSource in the same order.
  return {get(PrayerTimeSourceCodec::kSourceKey), get(PrayerTimeSourceCodec::kZoneKey),
          get(PrayerTimeSourceCodec::kLocalityKey)};
}

TEST(PrayerTimeSourceCodec, StoredFormRoundTrips) {
  World w;
  const PrayerTimeSource sources[] = {
      CalculatedTimes{},
      OfficialTimetable{"jakim", AutomaticLocality{}},
      OfficialTimetable{"jakim", ManualLocality{"SGR01"}},
      OfficialTimetable{"sg-muis", ManualLocality{"SG-C"}},
      OfficialTimetable{"bn-mufti", ManualLocality{"anything"}},
  };
  for (const PrayerTimeSource& s : sources) {
    // Both locality keys start with leftover values. If writing an automatic choice failed to
    // clear its own key, reading would bring back JHR01 as a manual zone.
    std::map<std::string, std::string> prefs{{"malaysiaZoneSelection", "JHR01"}, {"officialLocalitySelection", "SG-C"}};
    applyWrites(prefs, PrayerTimeSourceCodec::write(s));
    EXPECT_EQ(PrayerTimeSourceCodec::read(storedFrom(prefs), *w.registry), s);
  }
  // The other authority kind's locality key stays as it was; calculated times clear all three.
  std::map<std::string, std::string> prefs{{"malaysiaZoneSelection", "JHR01"}};
  applyWrites(prefs, PrayerTimeSourceCodec::write(OfficialTimetable{"sg-muis", AutomaticLocality{}}));
  // The zone chosen for JAKIM survives a switch to sg-muis, so it is still there when the user
  // switches back.
  EXPECT_EQ(prefs, (std::map<std::string, std::string>{{"malaysiaZoneSelection", "JHR01"}, {"prayerTimeSource", "sg-muis"}}));
  applyWrites(prefs, PrayerTimeSourceCodec::write(CalculatedTimes{}));
  EXPECT_TRUE(prefs.empty());
}

TEST(PrayerTimeSourceCodec, ReadTable) {
  World w;
  struct Case {
    const char* what;
    StoredSource stored;
    PrayerTimeSource expected;
  };
  // Each kind of authority reads its own locality key: jakim ignores SG-C, and sg-muis ignores
  // JHR01. A locality is checked where a timetable is at hand, and an unknown one becomes
  // automatic. Without data it cannot be checked, so BN-X and XX-1 are kept until it can.
  const Case cases[] = {
      {"nothing stored", {}, CalculatedTimes{}},
      {"upper-case id", {"JAKIM", "JHR01", {}}, CalculatedTimes{}},
      {"not an id", {"sg muis", {}, "SG-C"}, CalculatedTimes{}},
      {"jakim, automatic", {"jakim", {}, "SG-C"}, OfficialTimetable{"jakim", AutomaticLocality{}}},
      {"jakim, a known zone", {"jakim", "JHR01", {}}, OfficialTimetable{"jakim", ManualLocality{"JHR01"}}},
      {"jakim, an unknown zone", {"jakim", "XXX99", {}}, OfficialTimetable{"jakim", AutomaticLocality{}}},
      {"downloaded, known locality", {"sg-muis", "JHR01", "SG-C"}, OfficialTimetable{"sg-muis", ManualLocality{"SG-C"}}},
      {"downloaded, unknown locality", {"sg-muis", {}, "SG-X"}, OfficialTimetable{"sg-muis", AutomaticLocality{}}},
      {"not downloaded: kept", {"bn-mufti", {}, "BN-X"}, OfficialTimetable{"bn-mufti", ManualLocality{"BN-X"}}},
      {"not in the registry: kept", {"xx-gone", {}, "XX-1"}, OfficialTimetable{"xx-gone", ManualLocality{"XX-1"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrayerTimeSourceCodec::read(c.stored, *w.registry), c.expected) << c.what;
  }
}

// Sets the device time zone for the length of a scope and puts the earlier one back at its end,
// also when an assertion leaves the test early. Without that, later tests would run in the wrong
// zone.
class DeviceZone {
 public:
  // The old zone is saved in the initialiser, before the body replaces it. It is held by pointer,
  // so the zone object must stay alive until the destructor runs.
  explicit DeviceZone(const char* name) : saved_(&core::TimeZone::device()) {
    core::TimeZone::setDevice(core::TimeZone::get(name));
  }
  ~DeviceZone() { core::TimeZone::setDevice(*saved_); }

 private:
  const core::TimeZone* saved_;
};

TEST(LocalDay, FollowsLocalMidnightsAcrossAClockChange) {
  DeviceZone london("Europe/London");
  // One object serves all the calls below, so a remembered day must not outlive its bounds in
  // either direction.
  LocalDay day;
  using core::DateTime;
  using core::Duration;
  // 29 March 2026 is 23 hours long in London.
  DateTime start = DateTime::local(2026, 3, 29);
  EXPECT_EQ(day.today(start), (DateComponents{2026, 3, 29}));
  EXPECT_EQ(day.today(start + Duration::hours(23) - Duration::microseconds(1)), (DateComponents{2026, 3, 29}));
  // Midnight comes 23 hours after the start because an hour is skipped; adding a fixed 24 hours
  // would change the day an hour late.
  EXPECT_EQ(day.today(start + Duration::hours(23)), (DateComponents{2026, 3, 30}));
  // Steps back in time after a later day was asked for, so the start of the day has to be checked
  // as well as its end.
  EXPECT_EQ(day.today(start - Duration::microseconds(1)), (DateComponents{2026, 3, 28}));
  // 25 October 2026 is 25 hours long.
  DateTime autumn = DateTime::local(2026, 10, 25);
  // With the repeated hour, 24 hours after the start is 23:00 on the same date.
  EXPECT_EQ(day.today(autumn + Duration::hours(24)), (DateComponents{2026, 10, 25}));
  EXPECT_EQ(day.today(autumn + Duration::hours(25)), (DateComponents{2026, 10, 26}));
}

TEST(DayOrder, BeforeAndPlusDays) {
  EXPECT_TRUE(isBefore({2026, 12, 31}, {2027, 1, 1}));
  // A day is not before itself; the order is strict.
  EXPECT_FALSE(isBefore({2027, 1, 1}, {2027, 1, 1}));
  EXPECT_EQ(plusDays({2026, 12, 31}, 1), (DateComponents{2027, 1, 1}));
  // 2028 is a leap year, so the day before 1 March is the 29th.
  EXPECT_EQ(plusDays({2028, 3, 1}, -1), (DateComponents{2028, 2, 29}));
  // From 31 January, 28 days reach 28 February 2026 and two more reach 2 March.
  EXPECT_EQ(plusDays({2026, 1, 31}, 30), (DateComponents{2026, 3, 2}));
}

}  // namespace
}  // namespace tessarin
