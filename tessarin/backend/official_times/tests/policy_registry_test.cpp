/*
 * Checks the switches that allow official times and the registry of authorities they apply to.
 * Policy text is parsed together with two separate JAKIM flags, and a cache picks between the
 * server's text and the stored one. The registry joins manifest authorities with their artifact
 * states and downloaded data, then answers by id or country. The last test covers PartsSource,
 * which presents several timetables as one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/json.h"
#include "tessarin/backend/official_times/authority_registry.h"
#include "tessarin/backend/official_times/policy.h"
#include "tessarin/backend/official_times/tests/fixtures.h"

namespace tessarin {
namespace {

using core::Json;
using testing::FakeTimetable;
using testing::hash;

// Enabled, not killed: the entry that parse builds from its two flag arguments, true and false.
const AuthorityPolicy kJakimOn{true, false, std::string(kMalaysiaExperiment)};

TEST(OfficialTimesPolicy, ParseTable) {
  struct Case {
    const char* text;
    bool killAll;
    std::map<std::string, AuthorityPolicy, std::less<>> authorities;
  };
  // Bad input falls back to defaults field by field. The text cannot change the jakim entry, not
  // even with enabled false and kill true. A killAll given as text counts as false, an invalid id
  // or a value that is no object is left out, and an empty experiment becomes none. For tr-diyanet
  // the text "true" does not enable it, yet its valid kill is kept.
  const Case cases[] = {
      {"not json", false, {{"jakim", kJakimOn}}},
      {"[1, 2]", false, {{"jakim", kJakimOn}}},
      {R"({"killAll": "true"})", false, {{"jakim", kJakimOn}}},
      {R"({"killAll": true})", true, {{"jakim", kJakimOn}}},
      {R"({"authorities": {"sg-muis": {"enabled": true, "experiment": "sg-exp"},
                           "jakim": {"enabled": false, "kill": true},
                           "Not An Id": {"enabled": true},
                           "bn-mufti": "not an object"}})",
       false,
       {{"jakim", kJakimOn}, {"sg-muis", {true, false, "sg-exp"}}}},
      {R"({"authorities": {"sg-muis": {"enabled": true, "experiment": ""}, "tr-diyanet": {"enabled": "true", "kill": true}}})",
       false,
       {{"jakim", kJakimOn}, {"sg-muis", {true, false, std::nullopt}}, {"tr-diyanet", {false, true, std::nullopt}}}},
      {R"({"authorities": []})", false, {{"jakim", kJakimOn}}},
  };
  for (const Case& c : cases) {
    OfficialTimesPolicy p = OfficialTimesPolicy::parse(c.text, true, false);
    EXPECT_EQ(p.killAll, c.killAll) << c.text;
    EXPECT_EQ(p.authorities, c.authorities) << c.text;
  }
}

TEST(OfficialTimesPolicy, LookupsAndReading) {
  OfficialTimesPolicy p = OfficialTimesPolicy::parse(
      R"({"authorities": {"sg-muis": {"enabled": true}, "bn-mufti": {"enabled": false}}})", true, true);
  // Here the second flag is on, so jakim is enabled and killed at once.
  EXPECT_EQ(p["jakim"], (AuthorityPolicy{true, true, std::string(kMalaysiaExperiment)}));
  // An absent authority gets the default policy, not an error.
  EXPECT_EQ(p["xx-absent"], AuthorityPolicy{});
  // Only published ones, even with the JAKIM flag on.
  EXPECT_EQ(p.enabledPublished(), (std::set<std::string>{"sg-muis"}));

  // No text means no policy at all, which differs from the text {}: that one gives a policy
  // holding the jakim entry.
  EXPECT_EQ(OfficialTimesPolicy::read(std::nullopt, true, false), std::nullopt);
  EXPECT_EQ(OfficialTimesPolicy::read(std::string("{}"), true, false), OfficialTimesPolicy::parse("{}", true, false));
}

TEST(OfficialTimesPolicyCache, ServerValueWinsAndIsStoredOnlyWhenNew) {
  using R = OfficialTimesPolicyCache::Resolved;
  const std::optional<std::string> none;
  const std::optional<std::string> a = "{\"a\":1}", b = "{\"b\":1}";
  struct Case {
    std::optional<std::string> server, stored;
    R expected;
  };
  // The first field of the result is the text to use and the second the text to write, none
  // meaning no write. With server b and stored a, both are b.
  const Case cases[] = {
      {none, none, R{none, none}},
      {none, a, R{a, none}},  // the remote configuration failed: the cached text keeps the policy alive
      {a, a, R{a, none}},     // nothing to write
      {b, a, R{b, b}},
      {a, none, R{a, a}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OfficialTimesPolicyCache::resolve(c.server, c.stored), c.expected);
  }
}

// Revision 3 is fixed for these authorities, and the pins below are set against it.
ManifestAuthority authority(std::string id, int64_t method, std::vector<std::string> countries,
                            TextMap names = {}) {
  ManifestAuthority a;
  a.id = std::move(id);
  a.revision = 3;
  a.methodParamInt = method;
  a.countries = std::move(countries);
  a.names = std::move(names);
  return a;
}

TEST(AuthorityRegistry, BuiltFromManifestStatesAndDownloads) {
  Manifest m;
  // The method number 99 of xx-future is the one that knowsMethod refuses.
  m.authorities = {authority("sg-muis", 9, {"sg"}), authority("xx-future", 99, {"xx"}),
                   authority("bn-mufti", 0, {"bn"}), authority("tr-diyanet", 23, {"tr"}),
                   authority("id-kemenag", 14, {"id"})};
  ArtifactPin pin = ArtifactPin::of("sg-muis", {hash('a')}, 3);
  // Revision 2 is behind the manifest's 3, as it would be while an update is being fetched.
  ArtifactPin older = ArtifactPin::of("bn-mufti", {hash('b')}, 2);
  auto source = std::make_shared<PartsSource>(std::vector<PartsSource::Timetable>{});
  ArtifactTarget next = ArtifactTarget::of("bn-mufti", {}, 3, {});
  // Data is attached when the pin that the state holds equals the pin of the download. For
  // bn-mufti both are the older pin, so it matches although the manifest has moved on. For
  // id-kemenag the hash agrees but the revisions are 4 and 3, so it does not.
  std::map<std::string, ArtifactState, std::less<>> states{
      {"sg-muis", Current{pin}},
      {"bn-mufti", Fetching{next, Holding{older}, 0}},           // the held data stays offered
      {"tr-diyanet", Fetching{next, NothingHeld{}, 0}},          // a dropped pin: no data
      {"id-kemenag", Current{ArtifactPin::of("id-kemenag", {hash('d')}, 4)}},  // other revision than the data
  };
  std::map<std::string, Downloaded, std::less<>> downloaded{
      {"sg-muis", {pin, source}},
      {"bn-mufti", {older, source}},
      {"tr-diyanet", {ArtifactPin::of("tr-diyanet", {hash('c')}, 3), source}},
      {"id-kemenag", {ArtifactPin::of("id-kemenag", {hash('d')}, 3), source}},
  };
  auto knowsMethod = [](int64_t n) { return n >= 0 && n <= 24; };

  AuthorityRegistry r = registryFor(&m, states, downloaded, knowsMethod);
  // Five authorities less the unknown one. The rest keep manifest order, which the indexes below
  // rely on.
  ASSERT_EQ(r.published.size(), 4u);  // the unknown method number is never offered
  EXPECT_EQ(r.published[0].authority.id, "sg-muis");
  EXPECT_EQ(r.published[0].downloaded, (Downloaded{pin, source}));
  EXPECT_EQ(r.published[1].downloaded->pin, older);
  // A download exists for tr-diyanet, but its state holds nothing, so the data is not offered.
  EXPECT_FALSE(r.published[2].downloaded);
  EXPECT_FALSE(r.published[3].downloaded);

  // Without a manifest there are no published authorities, whatever states and downloads remain.
  EXPECT_TRUE(registryFor(nullptr, states, downloaded, knowsMethod).published.empty());
  // No state is Empty: data without a state is not attached.
  EXPECT_FALSE(registryFor(&m, {}, downloaded, knowsMethod).published[0].downloaded);
}

TEST(AuthorityRegistry, EntriesAndCoverage) {
  AuthorityRegistry r;
  // Both list sg and the first also lists my, so the lookups below have to choose between
  // overlapping authorities.
  r.published = {{authority("my-selangor", 9, {"my", "sg"}), std::nullopt},
                 {authority("sg-muis", 9, {"sg"}), std::nullopt}};
  std::vector<AuthorityEntry> all = r.all();
  // The built-in authority leads and the two published ones follow in their own order.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].isBundled());
  EXPECT_EQ(all[0].id(), "jakim");
  EXPECT_EQ(all[0].methodParamInt(), 22);
  EXPECT_EQ(all[0].countries(), (std::vector<std::string>{"my"}));
  EXPECT_EQ(all[2].id(), "sg-muis");
  EXPECT_EQ(r["jakim"]->id(), "jakim");
  EXPECT_EQ(r["sg-muis"]->methodParamInt(), 9);
  EXPECT_FALSE(r["xx-none"]);

  EXPECT_EQ(r.covering("MY ")->id(), "jakim");  // the built-in authority comes first
  // The code is trimmed and lower-cased first. Both published authorities cover sg, and the
  // earlier one wins.
  EXPECT_EQ(r.covering(" SG")->id(), "my-selangor");
  EXPECT_FALSE(r.covering(std::nullopt));
  // No authority in this registry lists an empty country, so an empty code finds none.
  EXPECT_FALSE(r.covering(""));
  EXPECT_FALSE(r.covering("fr"));

  // The manifest keeps an empty text as a country; covering and covers must agree on it, or
  // enrollment would pick an authority that the gate then refuses as outside the country.
  AuthorityRegistry blank;
  blank.published = {{authority("xx-blank", 9, {""}), std::nullopt}};
  // Two spaces trim to the empty text, so both codes must reach the same authority.
  for (const char* code : {"", "  "}) {
    ASSERT_TRUE(blank.covering(code)) << "'" << code << "'";
    EXPECT_TRUE(blank.covering(code)->covers(code)) << "'" << code << "'";
    // Index 0 is the built-in authority, which does not cover the empty code.
    EXPECT_FALSE(blank.all()[0].covers(code)) << "'" << code << "'";
  }
}

TEST(PublishedAuthority, NameFallsBackToEnglishThenTheId) {
  PublishedAuthority named{authority("sg-muis", 9, {"sg"}, {{"ms", "Majlis"}, {"en", "MUIS"}}), std::nullopt};
  PublishedAuthority bare{authority("bn-mufti", 0, {"bn"}), std::nullopt};
  EXPECT_EQ(named.name("ms"), "Majlis");
  // French is missing, so the English name is used; with no names at all the id is shown.
  EXPECT_EQ(named.name("fr"), "MUIS");
  EXPECT_EQ(bare.name("fr"), "bn-mufti");
}

TEST(PartsSource, TheFirstTimetableThatKnowsTheLocalityAnswers) {
  using testing::locality;
  // The locality named shared is in both timetables over the same box, but the second alone has a
  // row for it. In each it comes after the smaller box, which therefore wins where they overlap.
  auto north = std::make_shared<FakeTimetable>(std::vector<FakeTimetable::Place>{
      {locality("north"), 10, 0, 20, 10, {{2026, 3, 1}}},
      {locality("shared"), 0, 0, 30, 30, {}},
  });
  auto south = std::make_shared<FakeTimetable>(std::vector<FakeTimetable::Place>{
      {locality("south"), 0, 0, 9, 10, {{2026, 3, 1}}},
      {locality("shared"), 0, 0, 30, 30, {{2026, 3, 1}}},
  });
  PartsSource parts({north, south});
  mirvex::DateComponents day{2026, 3, 1};

  // The first timetable that resolves a locality answers, even without a row where a later one has it.
  EXPECT_EQ(std::get<mirvex::NoRow>(parts.lookup({5, 5}, day, std::nullopt)).locality.id(), "shared");
  EXPECT_EQ(std::get<mirvex::NoRow>(parts.lookup({0, 0}, day, "shared")).locality.id(), "shared");
  // The first timetable answers NoLocality for this id, and that lets the search go on to the
  // second.
  EXPECT_EQ(std::get<mirvex::OfficialRow>(parts.lookup({0, 0}, day, "south")).locality().id(), "south");
  EXPECT_EQ(std::get<mirvex::OfficialRow>(parts.lookup({15, 5}, day, std::nullopt)).locality().id(), "north");
  EXPECT_TRUE(std::holds_alternative<mirvex::NoLocality>(parts.lookup({0, 0}, day, "nowhere")));
  EXPECT_TRUE(std::holds_alternative<mirvex::NoLocality>(parts.lookup({50, 50}, day, std::nullopt)));

  EXPECT_EQ(parts.localityAt({15, 5}, day)->id(), "north");
  EXPECT_FALSE(parts.localityAt({50, 50}, day));
  // Two from each timetable: shared is listed twice, not merged.
  EXPECT_EQ(parts.localities().size(), 4u);
  EXPECT_EQ(parts.locality("south")->id(), "south");
  EXPECT_FALSE(parts.locality("nowhere"));
}

}  // namespace
}  // namespace tessarin
