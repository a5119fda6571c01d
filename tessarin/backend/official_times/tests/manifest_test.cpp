/*
 * Checks how manifest text becomes a Manifest and what damage it tolerates. There are three
 * levels: an unusable top level or a malformed part rejects the whole text, a bad authority is
 * skipped, and some odd entries inside an authority are dropped. Further tests cover equality,
 * identifier patterns, box containment and the gate that orders manifests by sequence. Most cases
 * start from the valid JSON of the fixtures and change one thing, so a failure points at one rule.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "core/json.h"
#include "tessarin/backend/official_times/authority_id.h"
#include "tessarin/backend/official_times/manifest.h"
#include "tessarin/backend/official_times/tests/fixtures.h"

namespace tessarin {
namespace {

using core::Json;
using testing::authorityJson;
using testing::hash;
using testing::manifestJson;
using testing::partJson;

// Goes through text rather than handing over the Json object, so number types have to survive
// being written and read, as in a real download.
std::optional<Manifest> parseJson(const Json& j) { return Manifest::parse(j.dump()); }

TEST(Manifest, ParsesKeptFieldsAndRoundTrips) {
  Json a = authorityJson("sg-muis", 3, 9, {"SG", "sg"});
  // Replaces the list set above. Codes are lower-cased, the number is dropped and repeats are
  // removed in first-seen order: SG, 5, bn, sg becomes sg, bn.
  a["countries"] = Json::array({"SG", 5, "bn", "sg"});
  a["names"] = {{"en", "MUIS"}, {"ar", 7}, {"ms", "Majlis"}};
  // Attribution of the wrong type is read as empty and does not cost the authority its place.
  a["attribution"] = "not an object";
  // Keeps the integers alone: the text "2" and the float 2.5 go, which leaves 1 and 4.
  a["revoked"] = Json::array({1, "2", 2.5, 4});
  a["parts"].push_back("not an object");
  a["parts"].push_back(partJson("sg-unknown", 'b', {0, 0, 1, 1}));
  a["parts"].back()["format"] = 3;  // a later format: left out quietly
  // Follows the two entries that are left out, which shows that parsing carries on after them.
  // With sg-1 from the fixture, two parts remain.
  a["parts"].push_back(partJson("sg-2", 'c', {-5, -5, 5, 5}));
  a["extra"] = {{"ignored", true}};
  // The text between the two authorities is skipped, so bn-mufti ends up at index 1.
  Json m = manifestJson({a, "not an object", authorityJson("bn-mufti", 1, 0, {"bn"})});

  std::optional<Manifest> parsed = parseJson(m);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->sequence, 7);
  EXPECT_EQ(parsed->generatedAt, "2026-03-01T00:00:00Z");
  ASSERT_EQ(parsed->authorities.size(), 2u);
  const ManifestAuthority& sg = parsed->authorities[0];
  EXPECT_EQ(sg.countries, (std::vector<std::string>{"sg", "bn"}));
  EXPECT_EQ(sg.names, (TextMap{{"en", "MUIS"}, {"ms", "Majlis"}}));
  EXPECT_TRUE(sg.attribution.empty());
  EXPECT_EQ(sg.revoked, (std::vector<int64_t>{1, 4}));
  ASSERT_EQ(sg.parts.size(), 2u);
  EXPECT_EQ(sg.parts[0].id, "sg-1");
  EXPECT_EQ(sg.parts[1].bbox, (Bbox{-5, -5, 5, 5}));
  EXPECT_EQ(sg.coverage, (std::pair<std::string, std::string>{"2026-01-01", "2026-12-31"}));
  EXPECT_EQ((*parsed)["bn-mufti"]->methodParamInt, 0);
  // An absent id gives a null pointer, so callers must test the result before using it.
  EXPECT_EQ((*parsed)["xx-none"], nullptr);

  // The encoded text holds exactly what was kept, and reads back equal.
  std::string encoded = parsed->encode();
  Json back = Json::parse(encoded);
  EXPECT_EQ(back["format"], 1);
  EXPECT_EQ(back["authorities"][0]["countries"], Json::array({"sg", "bn"}));
  EXPECT_EQ(back["authorities"][0]["names"], Json({{"en", "MUIS"}, {"ms", "Majlis"}}));
  EXPECT_EQ(back["authorities"][0]["parts"].size(), 2u);
  EXPECT_FALSE(back["authorities"][0].contains("extra"));
  // Reading the encoded text gives an equal manifest, and encoding that again gives the same text,
  // so storing and reloading does not drift.
  EXPECT_EQ(Manifest::parse(encoded), parsed);
  EXPECT_EQ(Manifest::parse(encoded)->encode(), encoded);
}

// Countries, names and attribution compare as a set and as maps: order does not count, content does.
TEST(ManifestAuthority, EqualityIgnoresTheOrderOfSetsAndMaps) {
  // Each case edits a copy of this base, so the base must hold at least two entries per field for
  // reordering to mean something.
  ManifestAuthority base;
  base.id = "sg-muis";
  base.countries = {"sg", "bn", "my"};
  base.names = {{"en", "MUIS"}, {"ms", "Majlis"}};
  base.attribution = {{"en", "Times"}, {"ar", "Awqat"}};
  struct Case {
    const char* what;
    std::function<void(ManifestAuthority&)> edit;
    bool equal;
  };
  const Case cases[] = {
      {"countries reordered", [](ManifestAuthority& a) { a.countries = {"my", "sg", "bn"}; }, true},
      {"names reordered", [](ManifestAuthority& a) { a.names = {{"ms", "Majlis"}, {"en", "MUIS"}}; }, true},
      {"attribution reordered", [](ManifestAuthority& a) { a.attribution = {{"ar", "Awqat"}, {"en", "Times"}}; }, true},
      {"another country", [](ManifestAuthority& a) { a.countries = {"sg", "bn", "id"}; }, false},
      {"a country fewer", [](ManifestAuthority& a) { a.countries = {"sg", "bn"}; }, false},
      {"a name changed", [](ManifestAuthority& a) { a.names = {{"en", "MUIS"}, {"ms", "Majlis Ugama"}}; }, false},
      {"names swapped between languages", [](ManifestAuthority& a) { a.names = {{"en", "Majlis"}, {"ms", "MUIS"}}; },
       false},
  };
  for (const Case& c : cases) {
    ManifestAuthority other = base;
    c.edit(other);
    // Compared both ways round, since a check that one side is contained in the other would pass
    // in one direction when a country is missing.
    EXPECT_EQ(other == base, c.equal) << c.what;
    EXPECT_EQ(base == other, c.equal) << c.what;
  }
}

TEST(Manifest, UnusableTopLevelGivesNothing) {
  struct Case {
    const char* what;
    std::function<std::string()> text;
  };
  // Returns a function that builds a fresh valid manifest when called, so the edits of one case
  // cannot leak into another.
  auto edited = [](std::function<void(Json&)> edit) {
    return [edit] {
      Json m = manifestJson({authorityJson()});
      edit(m);
      return m.dump();
    };
  };
  // Types matter as well as values: 1.0 and "1" are both refused as a format. The 64-bit case uses
  // 2^63, which fits an unsigned integer and is one more than the largest signed one. The nested
  // case must come back as a plain failure, without exhausting the stack.
  const Case cases[] = {
      {"not JSON", [] { return std::string("{\"format\": 1,"); }},
      {"an array", [] { return std::string("[]"); }},
      {"format 2", edited([](Json& m) { m["format"] = 2; })},
      {"format as text", edited([](Json& m) { m["format"] = "1"; })},
      {"format as a float", edited([](Json& m) { m["format"] = 1.0; })},
      {"no sequence", edited([](Json& m) { m.erase("sequence"); })},
      {"sequence as a float", edited([](Json& m) { m["sequence"] = 7.5; })},
      {"sequence beyond 64 bits", edited([](Json& m) {
         m["sequence"] = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
       })},
      {"generatedAt not text", edited([](Json& m) { m["generatedAt"] = 1; })},
      {"authorities not an array", edited([](Json& m) { m["authorities"] = Json::object(); })},
      {"deeply nested", [] { return std::string(200'000, '['); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Manifest::parse(c.text())) << c.what;
  }
  // With every authority skipped the manifest still stands, empty.
  std::optional<Manifest> empty = parseJson(manifestJson({authorityJson("jakim")}));
  // The id jakim is refused for a published authority, so the one authority here is skipped. An
  // empty list is a valid result and differs from a failed parse.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->authorities.empty());
}

// Its hashes and paths become file names and requests: one bad part rejects everything.
TEST(Manifest, AMalformedPartRejectsTheWholeManifest) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
  };
  // The bad hashes isolate one fault each where they can: the upper-case one and the path-like one
  // are both still 64 characters long (1 + 63 and 6 + 58), so a length check alone would let them
  // through. A format of the wrong type is malformed, whereas a later whole number such as 3 just
  // leaves the part out.
  const Case cases[] = {
      {"format as text", [](Json& p) { p["format"] = "1"; }},
      {"format missing", [](Json& p) { p.erase("format"); }},
      {"format as a float", [](Json& p) { p["format"] = 1.0; }},
      {"id missing", [](Json& p) { p.erase("id"); }},
      {"id not text", [](Json& p) { p["id"] = 4; }},
      {"bytes 0", [](Json& p) { p["bytes"] = 0; }},
      {"bytes one over the limit", [](Json& p) { p["bytes"] = 8'388'609; }},
      {"bytes as a float", [](Json& p) { p["bytes"] = 12.0; }},
      {"sha256 with an upper-case digit", [](Json& p) { p["sha256"] = "A" + hash('a').substr(1); }},
      {"sha256 of 63 digits", [](Json& p) { p["sha256"] = hash('a').substr(1); }},
      {"sha256 as a path", [](Json& p) { p["sha256"] = "../../" + hash('a').substr(6); }},
      {"bbox of three", [](Json& p) { p["bbox"] = Json::array({0, 0, 1}); }},
      {"bbox with a float", [](Json& p) { p["bbox"] = Json::array({0, 0, 1.5, 1}); }},
      {"path under /v2/", [](Json& p) { p["path"] = "/v2/artifacts/sg-muis/" + hash('a') + ".ott"; }},
      {"path with an upper-case authority", [](Json& p) { p["path"] = "/v1/artifacts/SG-muis/" + hash('a') + ".ott"; }},
      {"path climbing out", [](Json& p) { p["path"] = "/v1/artifacts/sg-muis/../" + hash('a') + ".ott"; }},
      {"path with a trailing newline", [](Json& p) { p["path"] = p["path"].get<std::string>() + "\n"; }},
  };
  for (const Case& c : cases) {
    Json a = authorityJson();
    c.edit(a["parts"][0]);
    // A good authority stands before the damaged one, so an empty result shows that the whole
    // manifest is refused, not just the authority that owns the part.
    EXPECT_FALSE(parseJson(manifestJson({authorityJson("bn-mufti"), a}))) << c.what;
  }
  Json exact = authorityJson();
  // The limit itself is accepted: 8 x 1024 x 1024 = 8,388,608 bytes. One more byte is refused in
  // the table above.
  exact["parts"][0]["bytes"] = 8'388'608;
  EXPECT_TRUE(parseJson(manifestJson({exact})));
}

TEST(Manifest, ABadAuthorityIsSkippedAndTheOthersSurvive) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
  };
  // Contrast with the part table: here a missing or wrongly typed field costs one authority, not
  // the manifest.
  const Case cases[] = {
      {"id jakim", [](Json& a) { a["id"] = "jakim"; }},
      {"id with upper case", [](Json& a) { a["id"] = "SG-muis"; }},
      {"id with a trailing hyphen", [](Json& a) { a["id"] = "sg-muis-"; }},
      {"coverage of one", [](Json& a) { a["coverage"] = Json::array({"2026-01-01"}); }},
      {"coverage not texts", [](Json& a) { a["coverage"] = Json::array({1, 2}); }},
      {"revision missing", [](Json& a) { a.erase("revision"); }},
      {"methodParamInt as text", [](Json& a) { a["methodParamInt"] = "9"; }},
      {"countries not an array", [](Json& a) { a["countries"] = "sg"; }},
      {"revoked missing", [](Json& a) { a.erase("revoked"); }},
      {"parts missing", [](Json& a) { a.erase("parts"); }},
  };
  for (const Case& c : cases) {
    Json bad = authorityJson();
    c.edit(bad);
    // The bad authority comes first, so finding bn-mufti at index 0 shows that it was skipped and
    // that reading went on.
    std::optional<Manifest> m = parseJson(manifestJson({bad, authorityJson("bn-mufti", 1, 0, {"bn"})}));
    ASSERT_TRUE(m) << c.what;
    ASSERT_EQ(m->authorities.size(), 1u) << c.what;
    EXPECT_EQ(m->authorities[0].id, "bn-mufti") << c.what;
  }
}

TEST(AuthorityIdentifiers, Patterns) {
  // The built-in id is a valid authority id but not a published one, so a manifest cannot claim
  // it.
  EXPECT_EQ(AuthorityId::parse("jakim"), "jakim");
  EXPECT_EQ(AuthorityId::parse("JAKIM"), std::nullopt);
  EXPECT_EQ(AuthorityId::parsePublished("jakim"), std::nullopt);
  // A published id is two lower-case letters followed by one or more hyphenated groups of
  // lower-case letters or digits.
  for (const char* good : {"sg-muis", "tr-diyanet-2", "ma-a-b-c", "id-0"}) {
    EXPECT_TRUE(AuthorityId::isPublished(good)) << good;
  }
  for (const char* bad : {"", "sg-", "sg--x", "s-muis", "sgx-muis", "sg_muis", "sg-MUIS", "sg-mu is", "-sg-x"}) {
    EXPECT_FALSE(AuthorityId::isPublished(bad)) << bad;
  }
  // A hash is exactly 64 lower-case hex digits: g lies outside the range, and the last case is 65
  // characters long.
  EXPECT_TRUE(isArtifactHash(hash('0')));
  EXPECT_FALSE(isArtifactHash(hash('g')));
  EXPECT_FALSE(isArtifactHash(hash('a') + "0"));
}

TEST(Bbox, ContainsInMillionthsWithEdgesInside) {
  // South 1, west 100, north 2 and east 104 degrees, in millionths.
  Bbox box{1'000'000, 100'000'000, 2'000'000, 104'000'000};
  struct Case {
    double lat, lon;
    bool inside;
  };
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The point is rounded to whole millionths before it is compared. 2.0000004 becomes 2,000,000
  // and is on the edge, while 0.9999995 rounds up to 1,000,000 and is inside. NaN, infinity and
  // 1e300 must be turned away before conversion, because they do not fit an integer.
  const Case cases[] = {
      {1.5, 102.0, true},   {1.0, 100.0, true},       {2.0, 104.0, true},  {2.0000005, 102, false},  // 2,000,001
      {2.0000004, 102, true}, {0.9999995, 102, true}, {1.5, 104.000001, false}, {nan, 102, false},
      {1.5, inf, false},    {1e300, 102, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.contains({c.lat, c.lon}), c.inside) << c.lat << ", " << c.lon;
  }
  // Halves away from zero below zero too: -0.0000025 is -3 millionths.
  EXPECT_TRUE((Bbox{-3, 0, 0, 0}).contains({-0.0000025, 0}));
  EXPECT_FALSE((Bbox{-2, 0, 0, 0}).contains({-0.0000025, 0}));
}

TEST(Manifest, PartsCoveringKeepManifestOrder) {
  Json a = authorityJson();
  // The point 1.5, 1.5 lies in the wide box (0 to 10 degrees) and the narrow one (1 to 2), but not
  // in the far one (20 to 30). The result follows manifest order, not box size.
  a["parts"] = Json::array({partJson("wide", 'a', {0, 0, 10'000'000, 10'000'000}),
                            partJson("far", 'b', {20'000'000, 20'000'000, 30'000'000, 30'000'000}),
                            partJson("narrow", 'c', {1'000'000, 1'000'000, 2'000'000, 2'000'000})});
  std::optional<Manifest> m = parseJson(manifestJson({a}));
  ASSERT_TRUE(m);
  std::vector<ManifestPart> covering = m->authorities[0].partsCovering({1.5, 1.5});
  ASSERT_EQ(covering.size(), 2u);
  EXPECT_EQ(covering[0].id, "wide");
  EXPECT_EQ(covering[1].id, "narrow");
}

TEST(ManifestGate, OnlyAHigherSequenceReplaces) {
  auto withSequence = [](int64_t s) {
    Manifest m;
    m.sequence = s;
    return m;
  };
  ManifestGate empty;
  // With nothing held there is nothing to compare against, so even a negative sequence is
  // accepted.
  EXPECT_EQ(empty.accept(withSequence(-5)), ManifestVerdict::accepted);

  ManifestGate gate(withSequence(7));
  EXPECT_EQ(gate.accept(withSequence(7)), ManifestVerdict::alreadyCurrent);
  EXPECT_EQ(gate.accept(withSequence(6)), ManifestVerdict::stale);
  // Neither refusal above changed what the gate holds.
  EXPECT_EQ(gate.current()->sequence, 7);
  EXPECT_EQ(gate.accept(withSequence(8)), ManifestVerdict::accepted);
  EXPECT_EQ(gate.current()->sequence, 8);
  // Replace skips the sequence check, so it can go back from 8 to 2 where accept would answer
  // stale.
  gate.replace(withSequence(2));
  EXPECT_EQ(gate.current()->sequence, 2);
  EXPECT_EQ(name(ManifestVerdict::alreadyCurrent), "alreadyCurrent");
}

}  // namespace
}  // namespace tessarin
