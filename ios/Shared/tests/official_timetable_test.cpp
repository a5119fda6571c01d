/*
 * Follows an official prayer timetable from its JSON block to the times of one day. A block
 * decodes to the embedded jakim shape, the published shape or unsupported; a published block names
 * its files by content hash. OfficialTimesFiles checks and caches those files,
 * PrayerTimesFunnel::select picks the first one that covers the place and day, and officialTimes
 * then reads the day from that selection. Timetables must be placed on disk before a lookup, since
 * a request for a missing file simply finds nothing.
 */
#include "ios/Shared/official_timetable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "core/json.h"
#include "ios/Shared/tests/test_support.h"
#include "mirvex/src/ext/malaysia_timetable.h"
#include "mirvex/tests/ott_writer.h"

namespace ios {
namespace {

using mirvex::testing::OttWriter;
using x = mirvex::ext::DateComponents;
using Funnel = PrayerTimesFunnel;
const mirvex::ext::Coordinates kPointOne{3.0, 101.0};     // locality P1 of the written timetable
const mirvex::ext::Coordinates kAur{2.44969, 104.52109};  // zone JHR01

// The text is parsed before it is decoded, so invalid JSON throws here, while valid JSON of the
// wrong shape comes back as unsupported.
OfficialTimetable block(const char* json) { return OfficialTimetable::fromJson(core::Json::parse(json)); }

TEST(OfficialTimetableJson, DecodesTheTwoShapesAndNothingElse) {
  const auto jakim = block(R"({"provider": "jakim"})");
  ASSERT_TRUE(jakim.jakim());
  EXPECT_EQ(*jakim.jakim(), OfficialTimetable::Jakim{});
  // The jakim shape ignores keys it does not use, so a revision of the wrong type does not spoil
  // it.
  const auto zoned = block(R"({"provider": "jakim", "zone": "JHR01", "revision": "ignored",
                              "adjustments": {"fajr": 1, "sunrise": 2, "dhuhr": 3, "asr": 4, "maghrib": 5, "isha": 6}})");
  ASSERT_TRUE(zoned.jakim());
  EXPECT_EQ(zoned.jakim()->zone, "JHR01");
  EXPECT_EQ(zoned.jakim()->adjustments, (OfficialTimetable::Adjustments{1, 2, 3, 4, 5, 6}));

  const auto published =
      block(R"({"provider": "JAKIM", "revision": 3, "artifacts": ["a", "b"], "paramNum": 22,
                                   "locality": "P1", "extra": true})");
  ASSERT_TRUE(published.published());
  EXPECT_EQ(published.published()->provider, "JAKIM");  // not the embedded one: case matters
  EXPECT_EQ(published.published()->artifacts, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(published.published()->locality, "P1");

  // Every text here is valid JSON and must decode without throwing. One wrong type, missing
  // required key or fractional adjustment makes the whole block unsupported; an incomplete
  // adjustments object is not filled up with zeros.
  for (
      const char* bad : {
          R"({"provider": "x"})",
          R"({"provider": "JAKIM"})",
          R"({"provider": "x", "revision": 1, "artifacts": [], "paramNum": "22"})",
          R"({"provider": "x", "revision": 1, "artifacts": [1], "paramNum": 22})",
          R"({"provider": "x", "revision": 1, "artifacts": [], "paramNum": 22, "locality": 5})",
          R"({"provider": "jakim", "adjustments": {"fajr": 0, "sunrise": 0, "dhuhr": 0, "asr": 0, "maghrib": 0}})",
          R"({"provider": "jakim", "adjustments": {"fajr": 0.5, "sunrise": 0, "dhuhr": 0, "asr": 0, "maghrib": 0, "isha": 0}})",
          R"({"provider": "jakim", "zone": 7})",
          R"({"provider": 1})",
          R"([1])",
          R"("jakim")",
      }) {
    EXPECT_TRUE(block(bad).isUnsupported()) << bad;
  }
  // Null for an optional key counts as absent, which matters because toJson writes an absent zone
  // as null.
  EXPECT_TRUE(block(R"({"provider": "jakim", "adjustments": null, "zone": null})").jakim());
}

TEST(OfficialTimetableJson, Encodes) {
  EXPECT_EQ(
      block(R"({"provider": "jakim"})").toJson().dump(),
      R"({"provider":"jakim","zone":null,"adjustments":{"fajr":0,"sunrise":0,"dhuhr":0,"asr":0,"maghrib":0,"isha":0}})");
  const auto p = block(R"({"provider": "mui", "revision": 3, "artifacts": ["a"], "paramNum": 20})");
  EXPECT_EQ(p.toJson().dump(),
            R"({"provider":"mui","revision":3,"artifacts":["a"],"paramNum":20,"locality":null,)"
            R"("adjustments":{"fajr":0,"sunrise":0,"dhuhr":0,"asr":0,"maghrib":0,"isha":0}})");
  // An unsupported block keeps nothing of its source, so it encodes as an empty object.
  EXPECT_EQ(block("{}").toJson().dump(), "{}");
  EXPECT_EQ(OfficialTimetable::fromJson(p.toJson()), p);
  // Alone, a published block leaves an absent locality out and needs its adjustments.
  EXPECT_FALSE(p.published()->toJson().contains("locality"));
  EXPECT_EQ(OfficialTimetable::Published::fromJson(p.published()->toJson()), *p.published());
  EXPECT_FALSE(OfficialTimetable::Published::fromJson(
      core::Json::parse(R"({"provider": "mui", "revision": 3, "artifacts": [], "paramNum": 20})")));
  // Equal blocks must hash equally, or a lookup in a hashed container could miss one that has been
  // through JSON.
  EXPECT_EQ(std::hash<OfficialTimetable>{}(p),
            std::hash<OfficialTimetable>{}(OfficialTimetable::fromJson(p.toJson())));
}

TEST(ArtifactHash, SixtyFourLowerCaseHexDigits) {
  const std::string good(64, 'a');
  EXPECT_TRUE(ArtifactHash::make(good));
  EXPECT_TRUE(ArtifactHash::make("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(ArtifactHash::make(std::string(63, 'a')));
  EXPECT_FALSE(ArtifactHash::make(std::string(65, 'a')));
  EXPECT_FALSE(ArtifactHash::make(std::string(64, 'A')));
  EXPECT_FALSE(ArtifactHash::make(std::string(63, 'a') + "g"));
  // With 61 letters after it the text is 64 characters long, so the length check passes and only
  // the character check refuses it. That matters because the hash becomes a file name.
  EXPECT_FALSE(ArtifactHash::make("../" + std::string(61, 'a')));
}

class OfficialFilesTest : public test::SharedTest {
 protected:
  // A timetable of its own bytes: the revision makes the name differ.
  static std::string timetableBytes(int revision, double latitudeShift = 0) {
    auto w = OttWriter::valid();
    w.header["revision"] = revision;
    // Without a shift only the revision changes, so the localities stay where the writer put them.
    if (latitudeShift != 0) {
      // Reference points are integers in millionths of a degree: a shift of 5.0 adds 5000000 to
      // each first coordinate.
      for (auto& l : w.header["localities"])
        l["ref"][0] = l["ref"][0].get<int64_t>() + int64_t(latitudeShift * 1e6);
      // A1's polygon holds coordinates of its own and does not follow its reference point, so it
      // is rebuilt with the same shift: 50000000 becomes 55000000.
      w.locality("A1")["area"]["polygons"][0] =
          mirvex::testing::squareRing(50000000 + int64_t(latitudeShift * 1e6), 10000000, 100000);
    }
    return w.bytes();
  }
  // The default method number 20 matches the one the tests pass to select. The block's revision
  // stays 1 whatever the files say, and the two-minute Dhuhr adjustment makes it visible whether
  // adjustments are applied.
  static OfficialTimetable publishedBlock(const std::vector<std::string>& artifacts, int64_t paramNum = 20,
                                          std::optional<std::string> locality = std::nullopt) {
    OfficialTimetable::Published p;
    p.provider = "test-authority";
    p.revision = 1;
    p.artifacts = artifacts;
    p.paramNum = paramNum;
    p.locality = std::move(locality);
    p.adjustments.dhuhr = 2;
    return {p};
  }
};

TEST_F(OfficialFilesTest, VerifiesTheNameBeforeParsingAndCachesTwo) {
  OfficialTimesFiles files(officialTimesDirectory());
  const auto a = placeTimetable(timetableBytes(1));
  const auto b = placeTimetable(timetableBytes(2));
  const auto c = placeTimetable(timetableBytes(3));
  ASSERT_TRUE(files.timetable(a));
  EXPECT_EQ(files.timetable(a)->revision(), "1");

  // A file whose content no longer hashes to its name is refused on every request.
  const auto tampered = placeTimetable(timetableBytes(4));
  {
    // One cell one minute later: still a good timetable, no longer the named one.
    std::string bytes = timetableBytes(4);
    // Swapping between "d" and "e" guarantees a changed byte whatever the original was. Only the
    // content changes, not the length.
    bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == 'd' ? 'e' : 'd';
    // Shows that the altered bytes still parse, so the refusals below can come only from the hash
    // check.
    EXPECT_NO_THROW(mirvex::ext::PublishedTimetable{bytes});
    std::ofstream(officialTimesDirectory() / (tampered + ".ott"), std::ios::binary | std::ios::trunc)
        << bytes;
  }
  EXPECT_FALSE(files.timetable(tampered));
  EXPECT_FALSE(files.timetable(tampered));
  // A valid name with a file that is no timetable, a missing file, a name that is no hash.
  const std::string junk = "OTT 1\nnot json\n";
  // The junk is stored under its own correct hash, so it passes the name check and fails in
  // parsing; the caller gets nothing instead of an exception.
  EXPECT_FALSE(files.timetable(placeTimetable(junk)));
  EXPECT_FALSE(files.timetable(std::string(64, 'e')));
  EXPECT_FALSE(files.timetable(a.substr(0, 63)));
  std::string upper = a;
  for (auto& ch : upper) ch = char(std::toupper(ch));
  EXPECT_FALSE(files.timetable(upper));

  // Cached timetables outlive their files; the third evicts the first, which is read again.
  std::filesystem::remove(officialTimesDirectory() / (a + ".ott"));
  // The first timetable is still served without its file, which also shows that the failed
  // requests above took no place in the cache. With room for two, b joins it and c pushes it out;
  // as its file is gone, the next request for it fails.
  EXPECT_TRUE(files.timetable(a));
  ASSERT_TRUE(files.timetable(b));
  ASSERT_TRUE(files.timetable(c));
  EXPECT_FALSE(files.timetable(a));
  EXPECT_TRUE(files.timetable(b));

  // Without a directory nothing can be found, even for a hash whose file exists.
  EXPECT_FALSE(OfficialTimesFiles(std::nullopt).timetable(b));
}

TEST_F(OfficialFilesTest, ServesThreadsAtOnce) {
  OfficialTimesFiles files(officialTimesDirectory());
  const auto a = placeTimetable(timetableBytes(1));
  const auto b = placeTimetable(timetableBytes(2));
  std::vector<std::thread> threads;
  std::atomic<int> found{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k) {
        // Adding the thread index makes neighbouring threads ask for different timetables at the
        // same step. The counter is atomic because all threads raise it.
        if (files.timetable((i + k) % 2 ? a : b)) ++found;
      }
    });
  }
  for (auto& t : threads) t.join();
  // Eight threads with 20 requests each make 160, so a single failed lookup shows. The count is
  // read after every thread has been joined.
  EXPECT_EQ(found.load(), 160);
}

TEST_F(OfficialFilesTest, SelectsTheFirstArtifactThatLoadsAndCovers) {
  OfficialTimesFiles files(officialTimesDirectory());
  const auto here = placeTimetable(timetableBytes(1));
  const auto alsoHere = placeTimetable(timetableBytes(2));
  const auto elsewhere = placeTimetable(timetableBytes(3, 5.0));
  const std::string missing(64, 'd');
  const x day(2026, 1, 5);
  auto revisionOf = [&](const std::vector<std::string>& artifacts) -> std::string {
    // The source's revision tells which file was chosen, as the placed timetables differ in it.
    auto s = Funnel::select(publishedBlock(artifacts), 20, kPointOne, day, files);
    return s ? s->source->revision() : "none";
  };
  // A hash without a file is skipped, not treated as an error that ends the search.
  EXPECT_EQ(revisionOf({missing, here}), "1");
  EXPECT_EQ(revisionOf({elsewhere, alsoHere}), "2");
  // Both cover the point, so the order of the list decides and not the higher revision.
  EXPECT_EQ(revisionOf({here, alsoHere}), "1");
  EXPECT_EQ(revisionOf({elsewhere}), "none");
  EXPECT_EQ(revisionOf({}), "none");
  // The block's method number must be the schedule's.
  EXPECT_FALSE(Funnel::select(publishedBlock({here}), 21, kPointOne, day, files));
  EXPECT_FALSE(Funnel::select(std::nullopt, 20, kPointOne, day, files));
  EXPECT_FALSE(
      Funnel::select(OfficialTimetable{OfficialTimetable::Unsupported{}}, 20, kPointOne, day, files));
}

TEST_F(OfficialFilesTest, OfficialDaysFromTheSelection) {
  OfficialTimesFiles files(officialTimesDirectory());
  const auto name = placeTimetable(timetableBytes(1));
  auto parameters = mirvex::ext::params(mirvex::ext::CalculationMethod::muslimWorldLeague);
  // Runs the two steps a caller needs: select a source, then read the day from it. No value means
  // that either of them found nothing.
  auto timesOn = [&](const OfficialTimetable& b, const x& day) -> std::optional<mirvex::ext::PrayerTimes> {
    auto s = Funnel::select(b, 20, kPointOne, day, files);
    if (!s) return std::nullopt;
    return Funnel::officialTimes(*s, kPointOne, day, parameters);
  };
  // P1's row of 5 January, Dhuhr at 13:00 local (UTC+8) plus the block's 2 minutes.
  const auto t = timesOn(publishedBlock({name}), x(2026, 1, 5));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->source(), mirvex::PrayerTimesSource::official);
  // 13:00 is minute 780, less 480 for UTC+8 and plus the 2 adjusted minutes gives 302, or 05:02
  // UTC. Times 60 that is 18120 seconds after the start of the UTC day.
  EXPECT_EQ(t->dhuhr(), mirvex::ext::civilDayNumber(2026, 1, 5) * 86400.0 + (780 - 480 + 2) * 60);
  // A day beyond the rows has no official day; its neighbour still does.
  EXPECT_FALSE(timesOn(publishedBlock({name}), x(2026, 2, 1)));
  EXPECT_TRUE(timesOn(publishedBlock({name}), x(2026, 1, 31)));
  // A hand-chosen locality: its own row while the point lies in some locality; an unknown one
  // finds none; outside every locality nothing is covered.
  EXPECT_TRUE(timesOn(publishedBlock({name}, 20, "P2"), x(2026, 1, 5)));
  EXPECT_FALSE(timesOn(publishedBlock({name}, 20, "P9"), x(2026, 1, 5)));
  // The refusal comes from select itself: naming an existing locality by hand does not replace the
  // check that the point is covered.
  EXPECT_FALSE(Funnel::select(publishedBlock({name}, 20, "P1"), 20, {10.0, 10.0}, x(2026, 1, 5), files));
}

TEST(Funnel, TheEmbeddedMalaysianTimetableOnlyForMethod22) {
  const auto jakim = block(R"({"provider": "jakim"})");
  const x day(2026, 1, 1);
  // No file store is passed, since the embedded timetable does not come from the directory of
  // published files.
  const auto s = Funnel::select(jakim, 22, kAur, day);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->source->authority(), "jakim");
  EXPECT_FALSE(s->manualLocality);
  const auto t =
      Funnel::officialTimes(*s, kAur, day, mirvex::ext::params(mirvex::ext::CalculationMethod::other));
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->malaysiaDay());
  // The place and day are covered, as shown above, so only the method number causes this refusal.
  EXPECT_FALSE(Funnel::select(jakim, 3, kAur, day));
  EXPECT_FALSE(Funnel::select(jakim, 22, {41.0, 29.0}, day));  // outside Malaysia
  // A zone by hand is the lookup's locality.
  const auto zoned = Funnel::select(block(R"({"provider": "jakim", "zone": "JHR01"})"), 22, kAur, day);
  // The manual locality is optional, so it is asserted before its value is read.
  ASSERT_TRUE(zoned && zoned->manualLocality);
  EXPECT_EQ(zoned->manualLocality->rawValue, "JHR01");
  // The place lies in a covered zone, but 30 February is no calendar day, so the date must be
  // refused and not rolled over into March.
  EXPECT_FALSE(Funnel::covers(mirvex::ext::MalaysiaTimetable::source(), x(2026, 2, 30), kAur));
}

}  // namespace
}  // namespace ios
