// The extensions' readers of official timetables: the delta-cells codec, the strict header
// reader, every header rule with its message, the published timetable reader, localities
// and official rows.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"
#include "mirvex/src/ext/mirvex.h"
#include "mirvex/tests/ott_writer.h"

namespace mirvex::ext {
namespace {

using core::Json;
using mirvex::testing::encodeCells;
using mirvex::testing::OttWriter;
using mirvex::testing::sampleDays;

// Decodes the whole text and turns the outcome into one comparable string: the rule's raw value, a
// space, then the detail. An empty string means that decoding succeeded, so the tests below can
// put good and bad input through the same comparison. Other exception types are not caught and
// would fail the calling test.
std::string failure(std::string_view text, size_t columns) {
  try {
    DeltaCellsCodec::decode(text, 0, text.size(), columns);
  } catch (const DeltaCellsCodec::Failure& f) {
    return std::string(rawValue(f.rule)) + " " + f.detail;
  }
  return "";
}

// A day is one value per column, in minutes after midnight. The first day is written as four
// digits per column; later days use one letter per column, added to the same column of the day
// before, or ~ followed by four digits for a fresh absolute time.
TEST(ExtCodec, Decodes) {
  // With two columns, 0510 and 1230 give 310 and 750. The letters d and c mean 0 and -1, so day
  // two is 310 and 749. On day three c takes 310 to 309, and ~0600 replaces the second column with
  // 360 instead of adding to 749.
  EXPECT_EQ(DeltaCellsCodec::decode(std::string_view("05101230dcc~0600"), 0, 16, 2),
            (std::vector<uint16_t>{310, 750, 310, 749, 309, 360}));
  const std::string text = "xx2400" "4759";
  // Decoding starts at offset 2, so the leading xx is never read as a time. Hours run past 24 for
  // times after midnight: 2400 is 1440 and 4759 is 2879, the largest minute accepted.
  EXPECT_EQ(DeltaCellsCodec::decode(text, 2, text.size(), 2), (std::vector<uint16_t>{1440, 2879}));
  const std::vector<uint8_t> bytes{'0', '1', '0', '0', 'g'};
  // The codec also takes raw bytes. Here g is the largest step up, +3, so 60 becomes 63.
  EXPECT_EQ(DeltaCellsCodec::decode(bytes, 0, 5, 1), (std::vector<uint16_t>{60, 63}));
  EXPECT_EQ(DeltaCellsCodec::decode(std::string_view("0100d"), 0, 4, 1), (std::vector<uint16_t>{60}));  // the end bounds it
  // The letter's position gives its step, with d in the middle as 0: a is -3 and g is +3.
  // Reordering this string would change the meaning of encoded rows.
  EXPECT_EQ(DeltaCellsCodec::alphabet, "abcdefg");
}

// Pins both the rule and the wording of the detail for each way in which cells can be malformed.
TEST(ExtCodec, Failures) {
  struct Case {
    std::string text;
    size_t columns;
    std::string expected;
  };
  // Eight columns need 32 digits, so 31 is a truncated time, as is an empty text. In 01000100d two
  // columns are declared but the second day has one letter, hence a truncated day. The delta
  // limits are 0 and 2879: 0002a would give 2 - 3 = -1, and 4757g would give 2877 + 3 = 2880. The
  // lone byte E9 is shown in the message as the character U+00E9, written in UTF-8 as C3 A9, so
  // that the message stays valid text.
  const Case cases[] = {
      {"", 8, "cell.truncatedTime a time is truncated"},
      {std::string(31, '0'), 8, "cell.truncatedTime a time is truncated"},
      {"4800", 1, "cell.hour a time is after 47:59"},
      {"1260", 1, "cell.minute a time has a minute above 59"},
      {"12a0", 1, "cell.digits a time is not four digits"},
      {"01000100d", 2, "cell.truncatedDay a day is truncated"},
      {"0002a", 1, "cell.delta a delta leaves the day"},
      {"4757g", 1, "cell.delta a delta leaves the day"},
      {"0100A", 1, "cell.letter A is not a cell"},
      {"0100 ", 1, "cell.letter   is not a cell"},
      {"0100h", 1, "cell.letter h is not a cell"},
      {"0100\xE9", 1, "cell.letter \xC3\xA9 is not a cell"},
      {"0100~", 1, "cell.truncatedTime a time is truncated"},
      {"0100~01x0", 1, "cell.digits a time is not four digits"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.text, c.columns), c.expected) << c.text;
  // 4756 is 2876, and g adds 3 to land exactly on the upper limit, one minute below the failing
  // 4757g case.
  EXPECT_EQ(failure("4756g", 1), "");   // 2,879 passes
  // Eight digits fill both columns of day one and leave nothing over, so having no delta days at
  // all is not a truncation.
  EXPECT_EQ(failure("01000200", 2), "");  // a range that ends after a whole day
}

// Parses one header line and returns "rule | message", or an empty string when the line is
// accepted. The message repeats the rule's name at its start, which is why expected texts below
// contain it twice.
std::string headerFault(std::string_view line) {
  try {
    HeaderJSON::parse(line);
  } catch (const FormatError& e) {
    return std::string(rawValue(e.rule())) + " | " + e.message();
  }
  return "";
}

TEST(ExtHeaderJson, Messages) {
  const std::string prefix = "header.json | header.json: line 2 is not valid JSON: ";
  // The object itself counts as one level, so 31 arrays inside it reach exactly the limit of 32.
  std::string nested32 = "{\"a\":" + std::string(31, '[') + std::string(31, ']') + "}";
  // One array more makes 33 levels. The text before the brackets takes bytes 0 to 4, so the 32nd
  // bracket sits at byte 36, and that is the offset the message gives.
  std::string nested33 = "{\"a\":" + std::string(32, '[') + std::string(32, ']') + "}";
  // Too deep and also malformed further on. The brackets fill bytes 5 to 68 and the broken literal
  // starts at byte 74, so its missing letter is at byte 77. The later syntax fault is the one
  // reported, which means that the depth fault must not end parsing at once.
  std::string nested33ThenError = "{\"a\":" + std::string(32, '[') + std::string(32, ']') + ",\"b\":tru}";
  struct Case {
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {"\t{\"a\":1} ", ""},
      {"{\"a\":1}x", "header.json | header.json: line 2 has bytes after the JSON object"},
      {"[]", "header.json | header.json: line 2 is not a JSON object"},
      {"", "header.json | header.json: line 2 is not a JSON object"},
      {"{\"a\":\"\xFF\"}", "header.json | header.json: line 2 is not UTF-8"},
      {nested32, ""},
      {nested33, prefix + "nesting is deeper than 32 at byte 36"},
      {nested33ThenError, prefix + "expected true at byte 77"},
      {"{\"a\":1,\"a\":2}", "header.duplicateKey | header.duplicateKey: key a appears twice in one object"},
      {"{\"a\":1,\"\\u0061\":2}", "header.duplicateKey | header.duplicateKey: key a appears twice in one object"},
      {"{\"a\":1e400}", prefix + "1e400 is not a finite number at byte 10"},
      {"{\"a\":\"\\ud83d\"}", prefix + "a surrogate escape has no partner at byte 12"},
      {"{\"a\":\"\\ud83d\\u0041\"}", prefix + "a surrogate escape has no partner at byte 12"},
      {"{\"a\":\"\\udc00\"}", prefix + "a surrogate escape has no partner at byte 12"},
      {"{\"a\":\"x\ty\"}", prefix + "a control character is not escaped at byte 8"},
      {"{\"a\":-}", prefix + "expected a digit at byte 6"},
      {"{\"a\":+1}", prefix + "unexpected byte 43 at byte 5"},
      {"{\"a\":tru", prefix + "expected true at byte 8"},
      {"{\"a\":fals}", prefix + "expected false at byte 9"},
      {"{\"a\":1e400,\"a\":1}", "header.duplicateKey | header.duplicateKey: key a appears twice in one object"},
      {"{\"a\":", prefix + "the line ends inside a value at byte 5"},
      {"{\"a\":1,}", prefix + "expected a key at byte 7"},
      {"{\"a\":1 \"b\":2}", prefix + "expected , or } at byte 7"},
      {"{\"a\":[1 2]}", prefix + "expected , or ] at byte 8"},
      {"{\"a\":[1,]}", prefix + "unexpected byte 93 at byte 8"},
      {"{\"a\" 1}", prefix + "expected : at byte 5"},
      {"{\"a\":\"x", prefix + "the line ends inside a string at byte 7"},
      {"{\"a\":\"x\\", prefix + "the line ends inside an escape at byte 8"},
      {"{\"a\":\"\\x\"}", prefix + "\\x is not an escape at byte 8"},
      {"{\"a\":\"\\\xC3\xA9\"}", prefix + "\\\xC3\x83 is not an escape at byte 8"},  // the byte C3 as U+00C3
      {"{\"a\":\"\\u12g4\"}", prefix + "\\u needs four hex digits at byte 10"},
      {"{\"a\":01}", prefix + "expected , or } at byte 6"},
      {"{\"a\":1.}", prefix + "expected a digit at byte 7"},
      {"{\"a\":1e}", prefix + "expected a digit at byte 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(headerFault(c.line), c.expected) << c.line;
}

// Checks what the parsed tree exposes once a line is accepted, including the lookups that find
// nothing.
TEST(ExtHeaderJson, Tree) {
  HeaderJSON root =
      HeaderJSON::parse("{\"n\":-0.5e3,\"s\":\"\\ud83d\\ude00\\n\",\"b\":true,\"z\":null,\"a\":[1,{}]}");
  EXPECT_EQ(root.kind(), HeaderJSON::Kind::object);
  ASSERT_EQ(root.memberCount(), 5u);
  // A number keeps its source spelling. This is what lets later checks tell an integer from a
  // number written with a fraction or exponent.
  EXPECT_EQ(root.member("n")->text(), "-0.5e3");
  // The two escapes form one surrogate pair: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which is
  // the four UTF-8 bytes expected here. The \n escape becomes a real line feed.
  EXPECT_EQ(root.member("s")->text(), "\xF0\x9F\x98\x80\n");
  EXPECT_TRUE(root.member("b")->boolean());
  EXPECT_EQ(root.member("z")->kind(), HeaderJSON::Kind::null);
  EXPECT_EQ(root.member("a")->elements().size(), 2u);
  // An absent key gives a null pointer, unlike the key z above, which is present and has the kind
  // null.
  EXPECT_EQ(root.member("missing"), nullptr);
  EXPECT_EQ(root.member("n")->member("x"), nullptr);  // not an object
}

// The extensions' fault of the valid test file changed one way.
std::string openFault(const std::function<void(OttWriter&)>& change) {
  // A fresh valid file for each call keeps changes from piling up, so the fault that comes back is
  // caused by this one change.
  OttWriter w = OttWriter::valid();
  // This runs outside the try block, so an exception thrown by the change itself, such as an
  // unknown locality id, fails the test instead of passing for a file fault.
  change(w);
  try {
    // Opening the file checks its bytes, header and row lines but leaves the cells encoded.
    // Validating all rows forces the decoding too, so faults inside cells also come out here.
    PublishedTimetable(w.bytes()).validateAllRows();
  } catch (const FormatError& e) {
    return std::string(rawValue(e.rule())) + " | " + e.message();
  }
  return "";
}

// The overload for changes that touch just the header. A lambda converts to std::function but not
// to std::string_view, so it cannot be mistaken for the overload that parses a line.
std::string headerFault(const std::function<void(Json&)>& change) {
  return openFault([&](OttWriter& w) { change(w.header); });
}

// Each case breaks one thing in the valid header and names the first fault expected. Where a
// header breaks two rules, the expected text also fixes which is reported first, so reordering the
// checks in the reader can fail this test.
TEST(ExtHeader, EveryRuleWithItsMessage) {
  // The pattern allows one leading character and up to 63 more, so 64 characters pass and the case
  // with 65 fails.
  const std::string slug = "does not match ^[a-z0-9][a-z0-9-]{0,63}$";
  struct Case {
    std::function<void(Json&)> change;
    std::string expected;  // "rule | message"
  };
  // Finds a locality by id instead of by position, so the cases don't depend on the list order. It
  // returns a reference into the header, which is why a case can assign through it.
  auto locality = [](Json& h, const char* id) -> Json& {
    // The loop variable must be a reference: a copy would make the returned reference dangle and
    // leave the header unchanged.
    for (auto& l : h["localities"]) {
      if (l["id"] == id) return l;
    }
    // A mistyped id in a case ends the test loudly; inserting a new element instead would produce
    // some unrelated fault.
    throw std::out_of_range(id);
  };
  const Case cases[] = {
      {[](Json& h) { h.erase("revision"); }, "header.keyAbsent | header.keyAbsent: revision is absent"},
      {[](Json& h) { h["zones"][0].erase("offsets"); }, "header.keyAbsent | header.keyAbsent: offsets is absent"},
      {[](Json& h) { h["authority"] = "-x"; }, "header.authority | header.authority: authority " + slug},
      {[](Json& h) { h["authority"] = "Upper"; }, "header.authority | header.authority: authority " + slug},
      {[](Json& h) { h["authority"] = std::string(65, 'a'); }, "header.authority | header.authority: authority " + slug},
      {[](Json& h) { h["authority"] = ""; }, "header.authority | header.authority: authority is empty"},
      {[](Json& h) { h["authority"] = 7; }, "header.authority | header.authority: authority is a number, not a string"},
      {[](Json& h) { h["revision"] = 3.0; }, "header.revision | header.revision: revision is not a 32-bit integer"},
      {[](Json& h) { h["revision"] = 2147483648; }, "header.revision | header.revision: revision is not a 32-bit integer"},
      {[](Json& h) { h["revision"] = "7"; }, "header.revision | header.revision: revision is a string, not an integer"},
      {[](Json& h) { h["revision"] = -1; }, "header.revision | header.revision: revision is negative"},
      {[](Json& h) { h["part"] = "North"; }, "header.part | header.part: part " + slug},
      {[](Json& h) { h["coverage"] = "2026"; }, "header.coverage | header.coverage: coverage is a string, not an array"},
      {[](Json& h) { h["coverage"] = Json::array({1, 2}); },
       "header.coverage | header.coverage: an element of coverage is a number, not a string"},
      {[](Json& h) { h["coverage"].push_back("2026-12-31"); }, "header.coverage | header.coverage: coverage is not [from, to]"},
      {[](Json& h) { h["coverage"][0] = "2025-02-29"; },
       "header.coverage | header.coverage: coverage start is not a YYYY-MM-DD calendar day"},
      {[](Json& h) { h["coverage"][1] = "2026-1-31"; },
       "header.coverage | header.coverage: coverage end is not a YYYY-MM-DD calendar day"},
      {[](Json& h) { h["coverage"] = Json::array({"2026-12-31", "2026-01-01"}); },
       "header.coverage.order | header.coverage.order: coverage ends before it starts"},
      {[](Json& h) { h["columns"].push_back("fajr2"); }, "column.unknown | column.unknown: fajr2 is not a column name"},
      {[](Json& h) { h["columns"] = "fajr"; }, "column.unknown | column.unknown: columns is a string, not an array"},
      {[](Json& h) { h["columns"].push_back("fajr"); }, "column.duplicate | column.duplicate: fajr appears twice in columns"},
      {[](Json& h) { h["columns"].erase(5); }, "column.missingCore | column.missingCore: columns lacks isha"},
      {[](Json& h) { h["columns"] = Json::array({"sunrise", "dhuhr", "asr", "maghrib"}); },
       "column.missingCore | column.missingCore: columns lacks fajr"},
      {[](Json& h) { h["asrShadow"] = 3; }, "header.asrShadow | header.asrShadow: asrShadow is not 1 or 2"},
      {[](Json& h) { h["asrShadow"] = 0; }, "header.asrShadow | header.asrShadow: asrShadow is not 1 or 2"},
      {[](Json& h) { h["zones"] = Json::array(); }, "zones.empty | zones.empty: zones is empty"},
      {[](Json& h) { h["zones"] = Json::object(); }, "zones.empty | zones.empty: zones is an object, not an array"},
      {[](Json& h) { h["zones"][1] = 5; }, "zone.id | zone.id: a zone is a number, not an object"},
      {[](Json& h) { h["zones"][1]["id"] = ""; }, "zone.id | zone.id: a zone id is empty"},
      {[](Json& h) { h["zones"][1]["id"] = 3; }, "zone.id | zone.id: a zone id is a number, not a string"},
      {[](Json& h) {
         h["zones"][0]["offsets"] = Json::array();  // checked only after every id
         // The duplicate id on the second zone is reported, not the empty offsets on the first.
         h["zones"][1]["id"] = "fixed";
       },
       "zone.id.duplicate | zone.id.duplicate: zone id fixed is duplicated"},
      {[](Json& h) { h["zones"][0]["offsets"] = Json::array(); }, "zone.offsets.empty | zone.offsets.empty: offsets of fixed is empty"},
      {[](Json& h) { h["zones"][0]["offsets"][0] = Json::array({"2026-01-01"}); },
       "zone.offset.shape | zone.offset.shape: an offset of fixed is not [date, minutes]"},
      {[](Json& h) { h["zones"][0]["offsets"][0] = 5; },
       "zone.offset.shape | zone.offset.shape: an offset of fixed is a number, not an array"},
      {[](Json& h) { h["zones"][0]["offsets"][0][0] = "2026-13-01"; },
       "zone.offset.date | zone.offset.date: an offset date of fixed is not a YYYY-MM-DD calendar day"},
      {[](Json& h) { h["zones"][1]["offsets"][1][0] = "2025-12-01"; },
       "zone.offset.order | zone.offset.order: offset dates of dst are not ascending"},
      {[](Json& h) { h["zones"][0]["offsets"][0][1] = 1441; },
       "zone.offset.range | zone.offset.range: an offset of fixed is outside -1440 to 1440"},
      {[](Json& h) { h["zones"][0]["offsets"][0][1] = "480"; },
       "zone.offset.range | zone.offset.range: an offset of fixed is a string, not an integer"},
      {[](Json& h) { h["zones"][0]["offsets"][0][0] = "2026-01-02"; },
       "zone.offset.start | zone.offset.start: the first offset of fixed is after coverage starts"},
      {[](Json& h) { h["localities"] = Json::array(); }, "localities.empty | localities.empty: localities is empty"},
      {[](Json& h) { h["localities"][2] = 5; }, "locality.id | locality.id: a locality is a number, not an object"},
      {[&](Json& h) { locality(h, "P1")["id"] = std::string(33, 'a'); },
       "locality.id | locality.id: locality id \"" + std::string(33, 'a') + "\" is malformed"},
      {[&](Json& h) { locality(h, "P1")["id"] = "a b"; }, "locality.id | locality.id: locality id \"a b\" is malformed"},
      {[&](Json& h) { locality(h, "P1")["id"] = "\xC3\xA9"; },
       "locality.id | locality.id: locality id \"\xC3\xA9\" is malformed"},
      {[&](Json& h) { locality(h, "A1")["id"] = "P1"; }, "locality.id.duplicate | locality.id.duplicate: locality id P1 is duplicated"},
      {[&](Json& h) { locality(h, "P1")["group"] = ""; }, "locality.group | locality.group: group of P1 is empty"},
      {[&](Json& h) { locality(h, "P1")["zone"] = 2; }, "locality.zone | locality.zone: zone of P1 is outside 0 to 1"},
      {[&](Json& h) { locality(h, "P1")["names"] = Json::array(); }, "locality.names | locality.names: names of P1 is not an object"},
      {[&](Json& h) { locality(h, "P1")["names"]["en"] = 5; },
       "locality.names | locality.names: name en of P1 is a number, not a string"},
      {[&](Json& h) { locality(h, "P1")["ref"] = Json::array({1}); }, "locality.ref.shape | locality.ref.shape: ref of P1 is not [lat, lon]"},
      {[&](Json& h) { locality(h, "P1")["ref"][0] = 1.5; },
       "locality.ref.integer | locality.ref.integer: a ref value of P1 is not a 32-bit integer"},
      {[&](Json& h) { locality(h, "P1")["ref"][0] = 90000001; },
       "locality.ref.range | locality.ref.range: ref latitude of P1 is outside -90000000 to 90000000"},
      {[&](Json& h) { locality(h, "P1")["ref"][1] = -180000001; },
       "locality.ref.range | locality.ref.range: ref longitude of P1 is outside -180000000 to 180000000"},
      {[&](Json& h) { locality(h, "P1")["validFrom"] = nullptr; },
       "locality.validity.date | locality.validity.date: validFrom of P1 is null, not a string"},
      {[&](Json& h) { locality(h, "P2")["validTo"] = "2026-02-30"; },
       "locality.validity.date | locality.validity.date: validTo of P2 is not a YYYY-MM-DD calendar day"},
      {[&](Json& h) { locality(h, "P2")["validTo"] = "2025-12-31"; },
       "locality.validity.order | locality.validity.order: validTo of P2 is before validFrom"},
      {[&](Json& h) { locality(h, "P2")["successors"] = Json::array({"Q9"}); },
       "locality.successor | locality.successor: successor Q9 of P2 is not in the header"},
      {[&](Json& h) { locality(h, "P2")["successors"] = Json::array({5}); },
       "locality.successor | locality.successor: an element of successors of P2 is a number, not a string"},
      {[&](Json& h) { locality(h, "P1")["area"] = locality(h, "A1")["area"]; },
       "locality.geometry | locality.geometry: P1 must have exactly one of point and area"},
      {[&](Json& h) { locality(h, "P1").erase("point"); },
       "locality.geometry | locality.geometry: P1 must have exactly one of point and area"},
      {[&](Json& h) { locality(h, "P1")["point"]["radiusM"] = 0; },
       "locality.point.radius | locality.point.radius: radiusM of P1 is below 1"},
      {[&](Json& h) { locality(h, "P1")["point"] = 5; },
       "locality.point.radius | locality.point.radius: point of P1 is a number, not an object"},
      {[&](Json& h) { locality(h, "A1")["area"]["polygons"] = Json::array(); },
       "locality.area.polygons | locality.area.polygons: polygons of A1 is empty"},
      {[&](Json& h) { locality(h, "A1")["area"]["toleranceM"] = -1; },
       "locality.area.tolerance | locality.area.tolerance: toleranceM of A1 is negative"},
      {[&](Json& h) { locality(h, "A1")["area"]["polygons"][0] = ""; },
       "locality.area.polyline | locality.area.polyline: a polygon of A1 is empty"},
      {[&](Json& h) { locality(h, "A1")["area"]["polygons"][0] = "ab cd"; },
       "locality.area.polyline | locality.area.polyline: a polygon of A1 is not an encoded polyline"},
      {[&](Json& h) { locality(h, "A1")["area"]["polygons"][0] = "??_"; },
       "locality.area.polyline | locality.area.polyline: a polygon of A1 is truncated"},
      {[&](Json& h) { locality(h, "A1")["area"]["polygons"][0] = "________?"; },
       "locality.area.polyline | locality.area.polyline: a polygon of A1 has a value of more than seven chunks"},
      {[&](Json& h) { locality(h, "A1")["area"]["polygons"][0] = "~~~~~~^"; },
       "locality.area.polyline | locality.area.polyline: a polygon of A1 has a value that does not fit in 32 bits"},
      {[&](Json& h) { locality(h, "A1")["area"]["polygons"][0] = "?????"; },
       "locality.area.ring | locality.area.ring: a ring of A1 has an odd number of values"},
      {[&](Json& h) { locality(h, "A1")["area"]["polygons"][0] = "????"; },
       "locality.area.ring | locality.area.ring: a ring of A1 has fewer than three vertices"},
      {[&](Json& h) {
         // The ring has three vertices so that it gets past the minimum count; otherwise the shape
         // fault would hide the coordinate fault. Vertices are latitude first, so 90000001 is what
         // goes out of range.
         locality(h, "A1")["area"]["polygons"][0] =
             mirvex::testing::encodeRing({{90000001, 0}, {0, 1000}, {1000, 0}});
       },
       "locality.area.vertex | locality.area.vertex: a vertex of A1 is outside the coordinate range"},
  };
  for (const Case& c : cases) EXPECT_EQ(headerFault(c.change), c.expected);
  // Accepted edges.
  EXPECT_EQ(headerFault([](Json& h) { h["authority"] = std::string(64, 'a'); }), "");
  // Zero is the lowest accepted revision, next to the refused -1.
  EXPECT_EQ(headerFault([](Json& h) { h["revision"] = 0; }), "");
  // 29 February 2024 is a real day, unlike the refused 2025-02-29. With coverage starting earlier,
  // the first offset of both zones has to move back as well, or the zone.offset.start rule would
  // fail.
  EXPECT_EQ(headerFault([](Json& h) { h["coverage"][0] = "2024-02-29"; h["zones"][1]["offsets"][0][0] = "2024-01-01";
                                     h["zones"][0]["offsets"][0][0] = "2024-01-01"; }), "");
  EXPECT_EQ(openFault([](OttWriter& w) {
              // Six characters plus 26 make 32, the longest id allowed, and cover the dot,
              // underscore and hyphen.
              w.locality("P1")["id"] = "a.b_c-" + std::string(26, 'x');
              // Successors must name localities in the header, so the list is emptied in case it
              // refers to the id just renamed. An empty list is itself accepted.
              w.locality("P2")["successors"] = Json::array();
              // Row lines that still named P1 would break the row.locality rule. This also shows
              // that a timetable without rows opens and validates.
              w.rows.clear();
            }),
            "");
  OttWriter w = OttWriter::valid();
  w.locality("A1")["area"]["toleranceM"] = 0;
  // The header can be parsed on its own from its JSON text, without a file around it.
  PublishedHeader header = PublishedHeader::parse(w.header.dump());
  auto records = header.localities();
  // A tolerance of 0 is allowed although a radius must be at least 1. std::get throws if the shape
  // is the other kind, so this also checks that A1 was read as an area.
  EXPECT_EQ(std::get<LocalityGeometry::Area>(records[2].geometry.shape).toleranceMm, 0);
  // Metres in the header become millimetres in the record: 20,000 m is 20,000,000 mm.
  EXPECT_EQ(std::get<LocalityGeometry::Point>(records[0].geometry.shape).radiusMm, 20000000);
  EXPECT_EQ(header.part(), "north");
  EXPECT_EQ(header.localityIndex("A1"), 2u);
}

// Faults in the file's outer form. They appear on construction, before any row is asked for.
TEST(ExtTimetable, FileChecks) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // Several inputs break more than one rule, which fixes the order of the checks. OTX with a CR
  // has a wrong magic and no header, yet the CR is reported. OTT 1 without a line feed also lacks
  // a header, yet the missing line feed is reported. The magic must match exactly: one trailing
  // space fails.
  const Case cases[] = {
      {"", "file.empty | file.empty: the file is empty"},
      {"OTT 1\n", "file.headerAbsent | file.headerAbsent: the header line is absent"},
      {"OTT 1", "file.lastLineNoLF | file.lastLineNoLF: the last line has no LF"},
      {"OTX\r\n", "file.cr | file.cr: the file contains a CR"},
      {"OTT 1 \n{}\n", "file.magic | file.magic: line 1 is not \"OTT 1\""},
      {"OTT 2\n{}\n", "file.magic | file.magic: line 1 is not \"OTT 1\""},
  };
  for (const Case& c : cases) {
    try {
      PublishedTimetable t(c.bytes);
      // Reached only if the constructor accepts the bytes; without it a case that raised nothing
      // would pass unnoticed.
      ADD_FAILURE() << c.bytes;
    } catch (const FormatError& e) {
      EXPECT_EQ(std::string(rawValue(e.rule())) + " | " + e.message(), c.expected);
    }
  }
  // The mark is searched for in the whole file, not just at its start: here it is inside a
  // locality's name.
  EXPECT_EQ(openFault([](OttWriter& w) { w.locality("P1")["names"]["en"] = "\xEF\xBB\xBFname"; }),
            "file.bom | file.bom: the file contains a byte order mark");
}

TEST(ExtTimetable, RowLines) {
  EXPECT_EQ(openFault([](OttWriter& w) {
              // Nine columns of four digits need 36 digits on the first day, so the 35 below are
              // one short and the message's number follows the column count.
              w.header["columns"] = Json::array({"imsak", "fajr", "sunrise", "dhuha", "dhuhr", "asr", "asrHanafi", "maghrib", "isha"});
              w.rows = {"P1 2026-01-01 " + std::string(35, '0')};
            }),
            "row.firstDay.length | row.firstDay.length: the first day of a row of P1 has fewer than 36 digits");
  // The length is right at 24 characters, so the letter x is what fails. It is reported under the
  // row's own rule, not the codec's cell.digits.
  EXPECT_EQ(openFault([](OttWriter& w) { w.rows = {"P1 2026-01-01 0530070x1300160019002100"}; }),
            "row.firstDay.digits | row.firstDay.digits: the first day of a row of P1 is not digits");
  // The row starts one day before coverage does.
  EXPECT_EQ(openFault([](OttWriter& w) { w.rows = {"P1 2025-12-31 " + encodeCells(sampleDays(1))}; }),
            "row.coverage | row.coverage: a row of P1 starts outside coverage");
  EXPECT_EQ(openFault([](OttWriter& w) { w.rows = {"P9 2026-01-01 " + encodeCells(sampleDays(1))}; }),
            "row.locality | row.locality: row locality P9 is not in the header");
  EXPECT_EQ(openFault([](OttWriter& w) {
              // Coverage has to reach back into 2025 first, or the row would fail for starting
              // outside it. The offset of the first zone moves with it for the same reason as in
              // the header rules.
              w.header["coverage"][0] = "2025-12-01";
              w.header["zones"][0]["offsets"][0][0] = "2025-12-01";
              // Three days from 30 December are the 30th, the 31st and 1 January, so the last one
              // falls in the next year.
              w.rows = {"P1 2025-12-30 " + encodeCells(sampleDays(3))};
            }),
            "row.crossesYear | row.crossesYear: the row of P1 starting 2025-12-30 crosses 1 January");
  EXPECT_EQ(openFault([](OttWriter& w) {
              w.header["coverage"][1] = "2026-01-02";
              // The start is inside coverage, but the third day, 3 January, is past the shortened
              // end.
              w.rows = {"P1 2026-01-01 " + encodeCells(sampleDays(3))};
            }),
            "row.endsAfterCoverage | row.endsAfterCoverage: the row of P1 starting 2026-01-01 ends after coverage");
  EXPECT_EQ(openFault([](OttWriter& w) {
              // The first line covers 1 to 10 January and the second starts on the 5th. The
              // message names the first day that both hold.
              w.rows = {"P1 2026-01-01 " + encodeCells(sampleDays(10)), "P1 2026-01-05 " + encodeCells(sampleDays(5, 100))};
            }),
            "row.overlap | row.overlap: two lines of P1 share 2026-01-05");
}

TEST(ExtTimetable, ABrokenRowFailsAtEachUseAndOnlyThere) {
  OttWriter w = OttWriter::valid();
  // 0600 is 360 and 0530 is 330, so the first two columns decrease. The six letters d repeat the
  // same times for 2 January, giving the row a second day to ask for.
  w.rows[0] = "P1 2026-01-01 060005301200150018002000dddddd";  // Fajr after sunrise, two days
  PublishedTimetable t(w.bytes());  // opens: cells are decoded on first need
  const std::string message = "row.coreOrder: core columns are not increasing in the row of P1 starting 2026-01-01";
  // Asks for day 1, then another day of the same row, then day 1 again. A fault must be raised
  // anew each time, not turn into a missing row after the first failure.
  for (int day : {1, 2, 1}) {
    try {
      t.lookup({}, {2026, 1, day}, LocalityId("P1"));
      ADD_FAILURE();
    } catch (const FormatError& e) {
      EXPECT_EQ(e.message(), message);
      EXPECT_EQ(e.rule(), PublishedRule::rowCoreOrder);
      EXPECT_EQ(e, FormatError(PublishedRule::rowCoreOrder, message));
      // Two errors are equal only if the message matches as well as the rule.
      EXPECT_FALSE(e == FormatError(PublishedRule::rowCoreOrder, "another message"));
    }
  }
  // A fault in one row leaves the rest of the timetable usable.
  EXPECT_TRUE(t.lookup({}, {2026, 1, 2}, LocalityId("P2")).row());
}

TEST(ExtTimetable, Lookups) {
  OttWriter w = OttWriter::valid();
  // A second line for P1, covering 10 to 12 February, leaves a gap after the first line for the
  // lookups below.
  w.rows.push_back("P1 2026-02-10 " + encodeCells(sampleDays(3, 40)));
  PublishedTimetable t(w.bytes());
  EXPECT_EQ(t.authority(), "test-authority");
  // The header holds the revision as an integer, while the accessor gives it as text.
  EXPECT_EQ(t.revision(), "7");
  EXPECT_EQ(t.asrShadow(), 1);
  EXPECT_EQ(t.columns().size(), 6u);
  EXPECT_EQ(t.coverage(), std::pair(DateComponents{2026, 1, 1}, DateComponents{2026, 12, 31}));
  EXPECT_EQ(t.localities().size(), 3u);
  EXPECT_EQ(t.locality(LocalityId("P2"))->group(), "P1");
  // Ids are case-sensitive, and an unknown one gives an empty result, not an exception.
  EXPECT_FALSE(t.locality(LocalityId("p2")));
  // Before the first line, after a line's last day, in a gap: no row.
  EXPECT_TRUE(t.lookup({}, {2026, 2, 1}, LocalityId("P1")).noRowLocality());
  EXPECT_TRUE(t.lookup({}, {2026, 2, 13}, LocalityId("P1")).noRowLocality());
  EXPECT_TRUE(t.lookup({}, {2026, 3, 27}, LocalityId("A1")).noRowLocality());
  auto row = t.lookup({}, {2026, 2, 11}, LocalityId("P1"));
  // An assertion that stops the test, because the lines below dereference the row.
  ASSERT_TRUE(row.row());
  // 11 February is one day after the line starts, so it is day index 1; column index 0 is the
  // first time of that day.
  EXPECT_EQ(row.row()->minutes()[0], sampleDays(3, 40)[1][0]);
  EXPECT_EQ(row.row()->date(), (DateComponents{2026, 2, 11}));
  EXPECT_EQ(row.row()->dayNumber(), civilDayNumber(2026, 2, 11));
  // The offset of the day: the last entry on or before it.
  EXPECT_EQ(t.lookup({}, {2026, 3, 28}, LocalityId("A1")).row()->offsetMinutes(), 60);
  // An offset applies from its own date onward: the day before still has 60 minutes, this one has
  // 120.
  EXPECT_EQ(t.lookup({}, {2026, 3, 29}, LocalityId("A1")).row()->offsetMinutes(), 120);
  // Coordinates: 90 is on the globe; beyond it, or NaN, only without an id.
  EXPECT_NO_THROW(t.lookup({90, 0}, {2026, 1, 5}));
  // NaN compares false with every bound, so a check for values beyond 90 alone would let it
  // through. It has to be refused explicitly or by testing that the value is inside the range.
  for (double bad : {90.0001, std::nan("")}) {
    EXPECT_THROW(t.lookup({bad, 0}, {2026, 1, 5}), OfficialLookupError);
    EXPECT_THROW(t.localityAt({bad, 0}, {2026, 1, 5}), OfficialLookupError);
    // With an id the coordinates are not needed to find the place, so bad ones do no harm.
    EXPECT_TRUE(t.lookup({bad, 0}, {2026, 1, 5}, LocalityId("P1")).row());
  }
  // These coordinates lie in P1, yet an unknown id does not fall back on them.
  EXPECT_TRUE(t.lookup({3, 101}, {2026, 1, 5}, LocalityId("Q9")).isNoLocality());
  try {
    // 30 February 2025 is no calendar day and its year is outside coverage too; the invalid date
    // is the fault that must be raised.
    t.lookup({3, 101}, {2025, 2, 30}, LocalityId("P1"));
    ADD_FAILURE();
  } catch (const OfficialLookupError& e) {
    EXPECT_EQ(e, OfficialLookupError::invalidDate({2025, 2, 30}));
  }
}

// A file of localities placed for the resolution rules.
OttWriter resolutionFile() {
  OttWriter w = OttWriter::valid();
  Json& list = w.header["localities"];
  // Builds a circular locality. Latitude and longitude are in millionths of a degree, the radius
  // in metres.
  auto point = [](const char* id, int64_t lat, int64_t lon, int radius) {
    return Json{{"id", id}, {"group", "G"}, {"names", Json::object()}, {"ref", Json::array({lat, lon})},
                {"zone", 0}, {"point", Json{{"radiusM", radius}}}};
  };
  // Builds an area from encoded rings. Its reference point is 0, 0, far from the rings, so a match
  // must come from the polygons.
  auto area = [](const char* id, std::vector<std::string> rings, int tolerance) {
    return Json{{"id", id},           {"group", "G"}, {"names", Json::object()}, {"ref", Json::array({0, 0})},
                {"zone", 0},          {"area", Json{{"polygons", rings}, {"toleranceM", tolerance}}}};
  };
  // The order is deliberate: A10 stands before A1 and a before B, so a tie settled by header order
  // would give the wrong answer. INSIDE stands after both areas that contain it. The third
  // argument of squareRing is half the side: 500000 spans half a degree each way.
  list = Json::array({point("A10", 10000000, 10000000, 1000), point("A1", 10000000, 10000000, 1000),
                      point("a", 11000000, 10000000, 1000), point("B", 11000000, 10000000, 1000),
                      area("BIG", {mirvex::testing::squareRing(20000000, 20000000, 500000)}, 0),
                      area("SMALL", {mirvex::testing::squareRing(20000000, 20000000, 100000)}, 0),
                      point("INSIDE", 20000000, 20000000, 500),
                      area("HOLE", {mirvex::testing::squareRing(30000000, 30000000, 500000),
                                    mirvex::testing::squareRing(30000000, 30000000, 200000)},
                           1000)});
  // The localities that the rows named are gone, and resolving a place needs no rows.
  w.rows.clear();
  return w;
}

TEST(ExtLocalities, Resolution) {
  PublishedTimetable t(resolutionFile().bytes());
  // Resolves a point on a date in the middle of coverage and gives the id, or "-" when no locality
  // contains it.
  auto at = [&](double lat, double lon) {
    auto l = t.localityAt({lat, lon}, {2026, 3, 1});
    return l ? l->id().rawValue : "-";
  };
  EXPECT_EQ(at(10, 10), "A1");       // equal distances: the prefix first
  EXPECT_EQ(at(11, 10), "B");        // "B" (0x42) before "a" (0x61)
  EXPECT_EQ(at(20, 20), "INSIDE");   // a circle before any area
  EXPECT_EQ(at(20.3, 20.3), "BIG");  // areas in header order, though SMALL is smaller
  EXPECT_EQ(at(20.05, 20.05), "BIG");
  EXPECT_EQ(at(30.4, 30), "HOLE");   // between the rings
  EXPECT_EQ(at(30, 30), "-");        // in the hole, far from its edge
  // The point is 0.0001 degrees of longitude from the inner ring's edge, about 10 m, well under
  // the tolerance of 1000 m.
  EXPECT_EQ(at(30, 30.1999), "HOLE");  // in the hole, within the tolerance of its edge
  // A point exactly on a circle's edge is inside; a millimetre further is not.
  double lo = 10, hi = 10.1;
  const int64_t radius = 1000 * 1000;
  // The distance at lo stays within the radius and the one at hi beyond it. After about 46
  // halvings the two are neighbouring doubles, and the remaining rounds change nothing.
  for (int i = 0; i < 200; ++i) {
    double mid = (lo + hi) / 2;
    (ott::haversineMm(mid, 10, 10, 10) <= radius ? lo : hi) = mid;
  }
  // Distances come in whole millimetres and neighbouring latitudes are far closer together than
  // that, so the last latitude inside must measure exactly the radius. If it didn't, the edge
  // checks below would prove nothing.
  ASSERT_EQ(ott::haversineMm(lo, 10, 10, 10), radius);
  EXPECT_EQ(at(lo, 10), "A1");
  // Steps one double at a time until the measured distance goes over the radius, which finds the
  // nearest latitude that counts as outside.
  double further = lo;
  while (ott::haversineMm(further, 10, 10, 10) <= radius) further = std::nextafter(further, 11.0);
  EXPECT_EQ(ott::haversineMm(further, 10, 10, 10), radius + 1);
  EXPECT_EQ(at(further, 10), "-");
}

TEST(ExtLocalities, ValidityAndNames) {
  OttWriter w = OttWriter::valid();
  w.locality("P1")["validTo"] = "2026-03-01";
  PublishedTimetable t(w.bytes());
  // The validTo day itself still belongs to the locality; the next day does not.
  EXPECT_EQ(t.localityAt({3, 101}, {2026, 3, 1})->id().rawValue, "P1");
  EXPECT_FALSE(t.localityAt({3, 101}, {2026, 3, 2}));
  EXPECT_TRUE(t.locality(LocalityId("P1")));  // by id, validity is not consulted
  // A locality built directly accepts dates that the header reader would refuse, so the class has
  // to cope with them itself.
  Locality l(LocalityId("X"), "G", {{"en", "Ex"}, {"fr", "Ix"}}, {1, 2}, DateComponents{2026, 13, 1},
             DateComponents{2026, 6, 30}, {LocalityId("Y")});
  EXPECT_TRUE(l.inForce({2020, 1, 1}));  // a validFrom with month 13 counts as absent
  EXPECT_FALSE(l.inForce({2026, 7, 1}));
  // The day asked about does not exist, so the locality is not in force, though 30 February would
  // sort before validTo.
  EXPECT_FALSE(l.inForce({2026, 2, 30}));
  EXPECT_EQ(l.name("fr"), "Ix");
  // A missing language falls back to the English name, and the next check shows the id standing in
  // when there are no names at all.
  EXPECT_EQ(l.name("de"), "Ex");
  EXPECT_EQ(Locality(LocalityId("Z"), "G", {}, {}, {}, {}, {}).name("de"), "Z");
  EXPECT_EQ(l.description(), "Locality(X)");
  // Equality looks at the id alone: group, names, reference point and dates all differ here.
  EXPECT_EQ(l, Locality(LocalityId("X"), "other", {}, {}, {}, {}, {}));
  EXPECT_EQ(l.successors(), (std::vector<LocalityId>{LocalityId("Y")}));
}

TEST(ExtOfficialRows, InstantsAndAsr) {
  const Locality place(LocalityId("K"), "G", {}, {3.1, 101.7}, {}, {}, {});
  // Columns and minutes are matched by position, so the two arrays must have the same order and
  // length.
  const PublishedColumn cols[] = {PublishedColumn::fajr,    PublishedColumn::sunrise, PublishedColumn::dhuhr,
                                  PublishedColumn::asr,     PublishedColumn::asrHanafi, PublishedColumn::maghrib,
                                  PublishedColumn::isha};
  const uint16_t minutes[] = {340, 420, 790, 990, 1050, 1160, 1500};
  OfficialRow row(place, {2024, 10, 4}, "a", "1", 1, cols, minutes, 20000, 480, {});
  // 480 minutes east of UTC is 28,800 seconds.
  EXPECT_EQ(row.utcOffset(), 28800);
  EXPECT_FALSE(row.published(PublishedColumn::imsak));
  // 1500 minutes is 01:00 on the following local day. Taking off 480 leaves 1020, or 17:00 UTC on
  // day 20000.
  EXPECT_EQ(*row.published(PublishedColumn::isha), 20000.0 * 86400 + (1500 - 480) * 60);  // the next civil day
  CalculationParameters p = params(CalculationMethod::muslimWorldLeague);
  // The row was published for shadow 1, and these parameters ask for that same Asr, so the column
  // is returned as it stands.
  EXPECT_EQ(row.asr(p), row.published(PublishedColumn::asr));
  p.madhab = Madhab::hanafi;
  EXPECT_EQ(row.asr(p), row.published(PublishedColumn::asrHanafi));  // unshifted
  // Without the column the Hanafi Asr is the row's, shifted later by the solar difference.
  const PublishedColumn core[] = {PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuhr,
                                  PublishedColumn::asr,  PublishedColumn::maghrib, PublishedColumn::isha};
  const uint16_t six[] = {340, 420, 790, 990, 1160, 1230};
  OfficialRow plain(place, {2024, 10, 4}, "a", "1", 1, core, six, 20000, 480, {});
  auto hanafi = plain.asr(p);
  ASSERT_TRUE(hanafi);
  EXPECT_GT(*hanafi, *plain.published(PublishedColumn::asr));
  // The solar difference is rounded to whole minutes, so the shifted time keeps the row's
  // precision.
  EXPECT_EQ(std::fmod(*hanafi - *plain.published(PublishedColumn::asr), 60), 0);
  // A shafi user on a row published for shadow 2 gets an earlier Asr.
  OfficialRow second(place, {2024, 10, 4}, "a", "1", 2, core, six, 20000, 480, {});
  p.madhab = Madhab::shafi;
  EXPECT_LT(*second.asr(p), *second.published(PublishedColumn::asr));
  // The day from the row: given adjustments replace the parameters' own.
  p.adjustments = {1, 1, 1, 1, 1, 1};
  // Without an explicit argument the parameters' own adjustments apply, so Fajr moves by 60
  // seconds.
  auto own = PrayerTimes::init(plain, p);
  auto given = PrayerTimes::init(plain, p, PrayerAdjustments{0, 0, 5, 0, 0, 0});
  EXPECT_EQ(own->fajr(), *plain.published(PublishedColumn::fajr) + 60);
  EXPECT_EQ(given->fajr(), *plain.published(PublishedColumn::fajr));
  // Five minutes are 300 seconds. Had the two sets been added together, this would be 360 and Fajr
  // above would have moved too.
  EXPECT_EQ(given->dhuhr(), *plain.published(PublishedColumn::dhuhr) + 300);
  EXPECT_EQ(given->date(), (DateComponents{2024, 10, 4}));
  // The coordinates come from the locality's reference point, since the caller passes none.
  EXPECT_EQ(given->coordinates(), place.referencePoint());
  EXPECT_EQ(given->officialRow()->dayNumber(), 20000);
}

TEST(ExtTimetable, SharedBetweenThreads) {
  OttWriter w = OttWriter::valid();
  w.rows.push_back("P1 2026-05-01 " + encodeCells(sampleDays(200)));
  // The letter h is outside the codec's alphabet. The file still opens, because these cells are
  // not decoded until a thread asks for them.
  w.rows.push_back("P2 2026-05-01 " + encodeCells(sampleDays(1)) + "h");  // broken
  PublishedTimetable shared(w.bytes());
  // Threads count into atomics and leave the checks to the main thread after joining.
  std::atomic<int> rows{0}, faults{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) {
    // Each thread holds its own copy of the timetable object, made from the same source. The index
    // is captured by value because the loop changes it; the counters are captured by reference and
    // outlive the threads, which are joined before they go away.
    threads.emplace_back([copy = shared, i, &rows, &faults] {
      for (int d = 0; d < 60; ++d) {
        // The day stays between 1 and 28, inside the 200-day row, and i makes each thread start on
        // a different day. This lookup is outside the try block: a fault here would leave the
        // thread function and end the program.
        if (copy.lookup({}, {2026, 5, 1 + (d + i) % 28}, LocalityId("P1")).row()) ++rows;
        try {
          copy.lookup({}, {2026, 5, 1}, LocalityId("P2"));
        } catch (const FormatError&) {
          ++faults;
        }
      }
    });
  }
  // The counters are complete only once all threads have finished.
  for (auto& t : threads) t.join();
  // Six threads with 60 rounds each give 360 found rows, and the same number of faults, so the
  // broken row must fail for each thread in each round.
  EXPECT_EQ(rows, 360);
  EXPECT_EQ(faults, 360);
  EXPECT_THROW(shared.validateAllRows(), FormatError);
}

}  // namespace
}  // namespace mirvex::ext
