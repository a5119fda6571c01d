// Every rule of the "OTT 1" format with its exact message, from files that the test writer
// builds valid and then breaks in one chosen way.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "mirvex/src/published/published_timetable.h"
#include "mirvex/tests/ott_writer.h"

namespace mirvex {
namespace {

using testing::OttWriter;
using Json = core::Json;

// The message of the decode's error, or "" when the file opens.
std::string openError(const std::string& bytes) {
  try {
    // The decoded timetable is dropped; only whether decoding throws, and with what text, is of
    // interest. Exceptions other than FormatError are not caught and fail the test that made the
    // file.
    PublishedTimetable::decode(bytes);
    return "";
  } catch (const core::FormatError& e) {
    return e.message();
  }
}

// Replaces the first occurrence only. A text that is not found throws, since otherwise the file
// would stay valid and the case would test something other than it claims.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from);
  return s.replace(at, from.size(), to);
}

// The valid file's bytes with one text of its header line replaced.
std::string headerEdited(const std::string& from, const std::string& to) {
  OttWriter w = OttWriter::valid();
  // Editing the dumped text allows spellings that a Json value need not preserve, such as 1e0 for
  // 1. The search texts have no space after the colon, so they depend on the dump being compact.
  w.rawHeader = replaced(w.header.dump(), from, to);
  return w.bytes();
}

// Each call starts from a new valid writer, so one case's damage can't reach another, and an error
// can be traced to the single edit.
std::string edited(const std::function<void(OttWriter&)>& edit) {
  OttWriter w = OttWriter::valid();
  edit(w);
  return w.bytes();
}

// The message is compared whole, rule name included; an empty one stands for a file that must
// open.
struct Case {
  std::string bytes;
  std::string message;
};

// Uses EXPECT, so one wrong message doesn't hide the rest. The number shown is the zero-based
// position within the list passed in, and inserting a case shifts those after it.
void expectAll(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(openError(cases[i].bytes), cases[i].message) << "case " << i;
  }
}

// The other tests rest on this one: if the unbroken file failed to open, their messages would say
// nothing about the edits. A header with no rows after it is a complete file too.
TEST(PublishedFormat, TheWrittenFileOpens) {
  EXPECT_EQ(openError(OttWriter::valid().bytes()), "");
  OttWriter noRows = OttWriter::valid();
  noRows.rows.clear();
  EXPECT_EQ(openError(noRows.bytes()), "");
}

// Several inputs break more than one rule, and the expected message shows which is tested first:
// empty file, missing last LF, CR, byte order mark, magic line, then the header. For example "OTT
// 2", a CR LF and a byte order mark break four of them and report the missing LF.
TEST(PublishedFormat, FileRulesInTheirOrder) {
  const std::string valid = OttWriter::valid().bytes();
  // The CR and the mark are put in the middle of a name, so looking only at the line ends or at
  // the first bytes of the file would miss them.
  const std::string withCr = replaced(valid, "Point One", "Point\rOne");
  const std::string withBom = replaced(valid, "Point One", "Point\xEF\xBB\xBFOne");
  // An empty second line still counts as a header line: "OTT 1" with one LF has no header, while
  // with two LFs it has one that is not JSON.
  expectAll({
      {"", "file.empty: the file is empty"},
      {valid.substr(0, valid.size() - 1), "file.lastLineNoLF: the last line has no LF"},
      {"OTT 2\r\n\xEF\xBB\xBF", "file.lastLineNoLF: the last line has no LF"},
      {withCr, "file.cr: the file contains a CR"},
      {"OTT 2\xEF\xBB\xBF\r\n", "file.cr: the file contains a CR"},
      {withBom, "file.bom: the file contains a byte order mark"},
      {"OTT 2\n\xEF\xBB\xBF\n", "file.bom: the file contains a byte order mark"},
      {replaced(valid, "OTT 1", "OTT 2"), "file.magic: line 1 is not \"OTT 1\""},
      {replaced(valid, "OTT 1", "OTT 1 "), "file.magic: line 1 is not \"OTT 1\""},
      {"\n", "file.magic: line 1 is not \"OTT 1\""},
      {"OTT 1\n", "file.headerAbsent: the header line is absent"},
      {"OTT 1\n\n", "header.json: line 2 is not JSON"},
  });
}

// The expected messages fix an order: UTF-8 first, then the syntax of the whole line, with depth
// and repeated keys reported as they are met, and only then lone surrogates and numbers that are
// not finite. A text that gets through all of this is recognised by the next rule's message, that
// authority is absent.
TEST(PublishedFormat, HeaderJsonRules) {
  // Builds the two lines by hand, without the writer, because most of these headers could not be
  // held as a Json value at all.
  auto raw = [](const std::string& header) { return "OTT 1\n" + header + "\n"; };
  // The outer object is level one, so 31 arrays inside it reach the permitted 32; the extra [] in
  // the failing case makes 33.
  std::string nested31(31, '['), closed31(31, ']');
  expectAll({
      {raw("{\"a\":\"\xFF\"}"), "header.json: line 2 is not UTF-8"},
      {raw("{\"a\":\"\xC0\xAF\"}"), "header.json: line 2 is not UTF-8"},
      {raw("{\"a\":\"\xED\xA0\x80\"}"), "header.json: line 2 is not UTF-8"},
      {raw("{\"a\":\"\xE2\x82\"}"), "header.json: line 2 is not UTF-8"},
      {raw("{\"a\":1,}"), "header.json: line 2 is not JSON"},
      {raw("{\"a\":01}"), "header.json: line 2 is not JSON"},
      {raw("{\"a\":1} x"), "header.json: line 2 is not JSON"},
      {raw(std::string("{\"a\":1}\0 x", 10)), "header.json: line 2 is not JSON"},
      {raw(std::string("{\"a\":\"\0\"}", 9)), "header.json: line 2 is not JSON"},
      {raw("{\"a\":\"\\ud800\"} x"), "header.json: line 2 is not JSON"},
      {raw("[1, 2]"), "header.json: line 2 is not a JSON object"},
      {raw("{\"x\":" + nested31 + "[]" + closed31 + "}"), "header.json: line 2 nests deeper than 32 levels"},
      {raw("{\"x\":" + nested31 + closed31 + "}"), "header.keyAbsent: authority is absent"},
      // Far deeper than that must neither parse nor free on the call stack.
      {raw("{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}"),
       "header.json: line 2 nests deeper than 32 levels"},
      {raw(std::string(100000, '[') + std::string(100000, ']')), "header.json: line 2 is not a JSON object"},
      {raw("{\"a\":1,\"b\":{\"a\":2,\"a\":3}}"), "header.duplicateKey: key \"a\" appears twice in one object"},
      {raw("{\"a\":1,\"\\u0061\":2}"), "header.duplicateKey: key \"a\" appears twice in one object"},
      {raw("{\"k\":[{\"a\":1},{\"a\":1}]}"), "header.keyAbsent: authority is absent"},
      // Whichever of nesting and a repeated key comes first in the text.
      {raw("{\"a\":1,\"a\":2,\"x\":" + nested31 + "[]" + closed31 + "}"),
       "header.duplicateKey: key \"a\" appears twice in one object"},
      {raw("{\"x\":" + nested31 + "[]" + closed31 + ",\"a\":1,\"a\":2}"),
       "header.json: line 2 nests deeper than 32 levels"},
      // Lone surrogates and non-finite numbers come after the scan, in text order.
      {raw("{\"a\":\"\\ud800\"}"), "header.json: line 2 has a lone surrogate escape"},
      {raw("{\"a\":\"\\udc00\\ud800\"}"), "header.json: line 2 has a lone surrogate escape"},
      {raw("{\"\\ud800x\":1,\"b\":1e400}"), "header.json: line 2 has a lone surrogate escape"},
      {raw("{\"a\":\"\\ud800\",\"a\":1}"), "header.duplicateKey: key \"a\" appears twice in one object"},
      {raw("{\"a\":-1e400,\"b\":\"\\ud800\"}"), "header.json: line 2 has a number that is not finite"},
      {raw("{\"a\":1" + std::string(400, '0') + "}"), "header.json: line 2 has a number that is not finite"},
      {raw("{\"a\":\"\\ud83d\\ude00\",\"b\":1e-400}"), "header.keyAbsent: authority is absent"},
  });
}

TEST(PublishedFormat, HeaderKeysCoverageColumnsAndAsrShadow) {
  // Takes several keys out at once to show the order in which they are looked for: with localities
  // and part both gone, part is reported, so the order is not alphabetical.
  auto without = [](std::vector<std::string> keys) {
    return edited([&](OttWriter& w) {
      for (const auto& k : keys) w.header.erase(k);
    });
  };
  // Replaces the whole value of one top-level key and leaves the others valid.
  auto set = [](const std::string& key, Json value) {
    return edited([&](OttWriter& w) { w.header[key] = value; });
  };
  // Column names are judged one at a time from the left. In fajr, asr2, fajr the unknown name
  // comes before the repeat, and in fajr, sunrise, fajr, x the repeat comes first. Only a list
  // that passes this is searched for missing core columns. Dates are tested for shape and then
  // against the calendar, so 2026-02-30 and 2026-0a-30 fail differently. 1.0 and 1e0 equal one but
  // are not written as integers, and are refused.
  expectAll({
      {without({"authority"}), "header.keyAbsent: authority is absent"},
      {without({"localities", "part"}), "header.keyAbsent: part is absent"},
      {without({"localities"}), "header.keyAbsent: localities is absent"},
      {set("coverage", "2026"), "header.coverage: coverage is not an array"},
      {set("coverage", Json::array({"2026-01-01"})), "header.coverage: coverage is not [from, to]"},
      {set("coverage", Json::array({"2026-1-01", "2026-12-31"})),
       "header.coverage: coverage start is not a YYYY-MM-DD date"},
      {set("coverage", Json::array({20260101, "2026-12-31"})),
       "header.coverage: coverage start is not a YYYY-MM-DD date"},
      {set("coverage", Json::array({"2026-01-01", "2026-02-30"})),
       "header.coverage: coverage end is not a calendar day"},
      {set("coverage", Json::array({"2026-01-01", "2026-0a-30"})),
       "header.coverage: coverage end is not a YYYY-MM-DD date"},
      {set("coverage", Json::array({"2026-12-31", "2026-01-01"})),
       "header.coverage.order: coverage ends before it starts"},
      {set("columns", Json::object()), "column.unknown: columns is not an array"},
      {set("columns", Json::array({"fajr", "asr2", "fajr"})), "column.unknown: asr2 is not a column name"},
      {set("columns", Json::array({"fajr", 5})), "column.unknown: 5 is not a column name"},
      {set("columns", Json::array({"fajr", "sunrise", "fajr", "x"})),
       "column.duplicate: fajr appears twice in columns"},
      {set("columns", Json::array({"fajr", "dhuhr", "asr", "maghrib"})), "column.missingCore: columns lacks sunrise"},
      {set("columns", Json::array()), "column.missingCore: columns lacks fajr"},
      {set("asrShadow", 3), "header.asrShadow: asrShadow is outside 1 to 2"},
      {set("asrShadow", 0), "header.asrShadow: asrShadow is outside 1 to 2"},
      {set("asrShadow", "1"), "header.asrShadow: asrShadow is not an integer"},
      {headerEdited("\"asrShadow\":1", "\"asrShadow\":1.0"), "header.asrShadow: asrShadow is not an integer"},
      {headerEdited("\"asrShadow\":1", "\"asrShadow\":1e0"), "header.asrShadow: asrShadow is not an integer"},
  });
}

TEST(PublishedFormat, ZoneRules) {
  // Edits one zone in place. The cases count on the valid file having two zones, the first with
  // the id "fixed", which appears in the messages.
  auto zone = [](size_t i, std::function<void(Json&)> edit) {
    return edited([&](OttWriter& w) { edit(w.header["zones"][i]); });
  };
  auto offsets = [&](Json value) { return zone(0, [&](Json& z) { z["offsets"] = value; }); };
  // An entry is checked for shape, date, order and then range: the pair dated 2025 with 4800
  // minutes is wrong in both of the last two and reports the order. Equal dates count as out of
  // order. The first offset may not start later than coverage, or the earliest covered days would
  // have no offset; 2026-01-02 is one day too late.
  expectAll({
      {edited([](OttWriter& w) { w.header["zones"] = Json::object(); }), "zones.empty: zones is not an array"},
      {edited([](OttWriter& w) { w.header["zones"] = Json::array(); }),
       "zones.empty: zones has fewer than 1 entries"},
      {zone(0, [](Json& z) { z = 5; }), "zone.id: a zone is not a JSON object"},
      {zone(0, [](Json& z) { z.erase("id"); }), "zone.id: a zone id is not a string"},
      {zone(0, [](Json& z) { z["id"] = ""; }), "zone.id: a zone id is empty"},
      {zone(0, [](Json& z) { z.erase("offsets"); }), "zone.offsets.empty: offsets of fixed is not an array"},
      {offsets(Json::array()), "zone.offsets.empty: offsets of fixed has fewer than 1 entries"},
      {offsets(Json::array({5})), "zone.offset.shape: an offset of fixed is not an array"},
      {offsets(Json::parse(R"([["2026-01-01"]])")), "zone.offset.shape: an offset of fixed is not [date, minutes]"},
      {offsets(Json::parse(R"([["2026-13-01", 480]])")),
       "zone.offset.date: an offset date of fixed is not a calendar day"},
      {offsets(Json::parse(R"([["2026-01-01", 480], ["2026-01-01", 540]])")),
       "zone.offset.order: offset dates of fixed are not ascending"},
      {offsets(Json::parse(R"([["2026-01-01", 480], ["2025-01-01", 4800]])")),
       "zone.offset.order: offset dates of fixed are not ascending"},
      {offsets(Json::parse(R"([["2026-01-01", 1441]])")),
       "zone.offset.range: an offset of fixed is outside -1440 to 1440"},
      {offsets(Json::parse(R"([["2026-01-01", "8"]])")), "zone.offset.range: an offset of fixed is not an integer"},
      {offsets(Json::parse(R"([["2026-01-02", 480]])")),
       "zone.offset.start: the first offset of fixed is after coverage starts"},
      {zone(1, [](Json& z) { z["id"] = "fixed"; }), "zone.id.duplicate: zone id fixed is duplicated"},
      // A zone's own checks come before its id is compared with the earlier ones.
      {zone(1, [](Json& z) { z["id"] = "fixed", z["offsets"] = Json::array(); }),
       "zone.offsets.empty: offsets of fixed has fewer than 1 entries"},
  });
  // The limits themselves are allowed: 1440 minutes is 24 × 60, a full day either side of UTC, and
  // 1441 above is the first value refused.
  EXPECT_EQ(openError(offsets(Json::parse(R"([["2026-01-01", -1440], ["2026-02-01", 1440]])"))), "");
}

TEST(PublishedFormat, LocalityListIdsAuthorityRevisionAndPart) {
  auto localities = [](std::function<void(Json&)> edit) {
    return edited([&](OttWriter& w) { edit(w.header["localities"]); });
  };
  auto set = [](const std::string& key, Json value) {
    return edited([&](OttWriter& w) { w.header[key] = value; });
  };
  // The pattern is quoted literally in the message. One leading letter or digit plus up to 63 more
  // characters makes 64 at most, which is why 65 letters fail.
  const std::string pattern = " does not match ^[a-z0-9][a-z0-9-]{0,63}$";
  // That every entry is an object is settled for the entire list first; after that each id is
  // checked for form and repetition before the next is read. So a repeated P1 in the second entry
  // is reported ahead of a malformed id in the third. All of it comes before authority, as the
  // case with both wrong shows. A part set to null is present with the wrong type, not absent.
  expectAll({
      {localities([](Json& l) { l = "P1"; }), "localities.empty: localities is not an array"},
      {localities([](Json& l) { l = Json::array(); }), "localities.empty: localities has fewer than 1 entries"},
      // Every entry is an object before any id is read.
      {localities([](Json& l) { l[0]["id"] = 5, l.push_back(5); }), "locality.id: a locality is not a JSON object"},
      {localities([](Json& l) { l[1].erase("id"); }), "locality.id: a locality id is not a string"},
      {localities([](Json& l) { l[1]["id"] = ""; }), "locality.id: a locality id is empty"},
      {localities([](Json& l) { l[1]["id"] = "P 2"; }), "locality.id: locality id \"P 2\" is malformed"},
      {localities([](Json& l) { l[1]["id"] = std::string(33, 'x'); }),
       "locality.id: locality id \"" + std::string(33, 'x') + "\" is malformed"},
      {localities([](Json& l) { l[2]["id"] = "P1"; }), "locality.id.duplicate: locality id P1 is duplicated"},
      {localities([](Json& l) { l[1]["id"] = "P1", l[2]["id"] = "x y"; }),
       "locality.id.duplicate: locality id P1 is duplicated"},
      {edited([](OttWriter& w) { w.header["authority"] = "X", w.locality("P2")["id"] = "?"; }),
       "locality.id: locality id \"?\" is malformed"},
      {set("authority", "Test"), "header.authority: authority" + pattern},
      {set("authority", ""), "header.authority: authority" + pattern},
      {set("authority", std::string(65, 'a')), "header.authority: authority" + pattern},
      {set("authority", 5), "header.authority: authority is not a string"},
      {edited([](OttWriter& w) { w.header["authority"] = 5, w.header["part"] = 5; }),
       "header.authority: authority is not a string"},
      {set("revision", -1), "header.revision: revision is outside 0 to 2147483647"},
      {set("revision", 2147483648LL), "header.revision: revision is outside 0 to 2147483647"},
      {set("revision", 18446744073709551615ULL), "header.revision: revision is outside 0 to 2147483647"},
      {headerEdited("\"revision\":7", "\"revision\":7.0"), "header.revision: revision is not an integer"},
      {set("part", "-x"), "header.part: part" + pattern},
      {set("part", nullptr), "header.part: part is not a string"},
  });
  // One letter and 63 hyphens reach the full 64 characters; hyphens are barred only from the first
  // place.
  EXPECT_EQ(openError(set("authority", "a" + std::string(63, '-'))), "");
  // The largest signed 32-bit number, one less than the smallest value refused above.
  EXPECT_EQ(openError(set("revision", 2147483647)), "");
}

TEST(PublishedFormat, LocalityRecordRules) {
  // P1 is described by a point and a radius, A1 below by polygons. Each locality must have exactly
  // one of the two, so point rules are tested on P1 and polygon rules on A1.
  auto p1 = [](std::function<void(Json&)> edit) {
    return edited([&](OttWriter& w) { edit(w.locality("P1")); });
  };
  auto a1 = [](std::function<void(Json&)> edit) {
    return edited([&](OttWriter& w) { edit(w.locality("A1")); });
  };
  // Replaces all of A1's polygons by a single value, so the error can't come from another ring.
  auto polygon = [&](Json value) { return a1([&](Json& l) { l["area"]["polygons"] = Json::array({value}); }); };
  using testing::encodeRing;
  expectAll({
      {p1([](Json& l) { l["ref"] = "x"; }), "locality.ref.shape: ref of P1 is not an array"},
      {p1([](Json& l) { l.erase("ref"); }), "locality.ref.shape: ref of P1 is not an array"},
      {p1([](Json& l) { l["ref"] = Json::array({1}); }), "locality.ref.shape: ref of P1 is not [lat, lon]"},
      {p1([](Json& l) { l["ref"] = Json::array({1.5, 0}); }),
       "locality.ref.integer: ref latitude of P1 is not a 32-bit integer"},
      {p1([](Json& l) { l["ref"] = Json::array({0, 2147483648LL}); }),
       "locality.ref.integer: ref longitude of P1 is not a 32-bit integer"},
      {p1([](Json& l) { l["ref"] = Json::array({-2147483649LL, 0}); }),
       "locality.ref.integer: ref latitude of P1 is not a 32-bit integer"},
      {p1([](Json& l) { l["ref"] = Json::array({90000001, "x"}); }),
       "locality.ref.range: ref latitude of P1 is outside -90000000 to 90000000"},
      {p1([](Json& l) { l["ref"] = Json::array({0, -180000001}); }),
       "locality.ref.range: ref longitude of P1 is outside -180000000 to 180000000"},
      {p1([](Json& l) { l["names"] = Json::array(); }), "locality.names: names of P1 is not a JSON object"},
      {p1([](Json& l) { l.erase("names"); }), "locality.names: names of P1 is not a JSON object"},
      {p1([](Json& l) { l["names"] = {{"fr", "ok"}, {"en", 5}, {"de", 6}}; }),
       "locality.names: name en of P1 is not a string"},
      {p1([](Json& l) { l["validFrom"] = "2026-02-29"; }),
       "locality.validity.date: validFrom of P1 is not a calendar day"},
      {p1([](Json& l) { l["validTo"] = 5; }), "locality.validity.date: validTo of P1 is not a YYYY-MM-DD date"},
      {p1([](Json& l) { l["validTo"] = nullptr; }), "locality.validity.date: validTo of P1 is not a YYYY-MM-DD date"},
      {p1([](Json& l) { l["validFrom"] = "2026-06-01", l["validTo"] = "2026-05-31"; }),
       "locality.validity.order: validTo of P1 is before validFrom"},
      {p1([](Json& l) { l["successors"] = "P2"; }), "locality.successor: successors of P1 is not an array"},
      {p1([](Json& l) { l["successors"] = Json::array({5}); }), "locality.successor: a successor of P1 is not a string"},
      {p1([](Json& l) { l["successors"] = Json::array({""}); }), "locality.successor: a successor of P1 is empty"},
      {p1([](Json& l) { l["successors"] = Json::array({"A1", "ZZ"}); }),
       "locality.successor: successor ZZ of P1 is not in the header"},
      {p1([](Json& l) { l["group"] = 5; }), "locality.group: group of P1 is not a string"},
      {p1([](Json& l) { l["group"] = ""; }), "locality.group: group of P1 is empty"},
      {p1([](Json& l) { l["zone"] = 2; }), "locality.zone: zone of P1 is outside 0 to 1"},
      {p1([](Json& l) { l.erase("zone"); }), "locality.zone: zone of P1 is not an integer"},
      {p1([](Json& l) { l["area"] = Json::object(); }), "locality.geometry: P1 must have exactly one of point and area"},
      {p1([](Json& l) { l.erase("point"); }), "locality.geometry: P1 must have exactly one of point and area"},
      {p1([](Json& l) { l["point"] = 5; }), "locality.point.radius: point of P1 is not a JSON object"},
      {p1([](Json& l) { l["point"]["radiusM"] = 0; }),
       "locality.point.radius: radiusM of P1 is outside 1 to 2147483647"},
      {p1([](Json& l) { l["point"].erase("radiusM"); }), "locality.point.radius: radiusM of P1 is not an integer"},
      {a1([](Json& l) { l["area"] = 5; }), "locality.area.polygons: area of A1 is not a JSON object"},
      {a1([](Json& l) { l["area"]["polygons"] = "x"; }), "locality.area.polygons: polygons of A1 is not an array"},
      {a1([](Json& l) { l["area"]["polygons"] = Json::array(); }),
       "locality.area.polygons: polygons of A1 has fewer than 1 entries"},
      {polygon(5), "locality.area.polyline: a polygon of A1 is not a string"},
      {polygon(""), "locality.area.polyline: a polygon of A1 is empty"},
      {polygon("??_"), "locality.area.polyline: a polygon of A1 is truncated"},
      {polygon("?? ?"), "locality.area.polyline: a polygon of A1 is not an encoded polyline"},
      {polygon("??\x7f"), "locality.area.polyline: a polygon of A1 is not an encoded polyline"},
      {polygon("________?"), "locality.area.polyline: a polygon of A1 has a value of more than 7 chunks"},
      // 2^33 zig-zagged: seven chunks, but beyond 32 bits.
      {polygon("______O"), "locality.area.polyline: a polygon of A1 has a value that does not fit in 32 bits"},
      {polygon("?????"), "locality.area.ring: a ring of A1 has an odd value count"},
      {polygon("????"), "locality.area.ring: a ring of A1 has fewer than three vertices"},
      {polygon(encodeRing({{89950000, 0}, {90000001, 0}, {89950000, 100000}})),
       "locality.area.vertex: a vertex of A1 is outside the coordinate range"},
      {polygon(encodeRing({{0, 0}, {0, 180000001}, {1000, 0}})),
       "locality.area.vertex: a vertex of A1 is outside the coordinate range"},
      {a1([](Json& l) { l["area"]["toleranceM"] = -1; }),
       "locality.area.tolerance: toleranceM of A1 is outside 0 to 2147483647"},
      {a1([](Json& l) { l["area"].erase("toleranceM"); }), "locality.area.tolerance: toleranceM of A1 is not an integer"},
      // Localities are checked in header order, each in the order of its keys' rules.
      {edited([](OttWriter& w) { w.locality("P2")["group"] = 5, w.locality("A1")["ref"] = 5; }),
       "locality.group: group of P2 is not a string"},
      {p1([](Json& l) { l["zone"] = 9, l["group"] = ""; }), "locality.group: group of P1 is empty"},
  });
  // Three vertices are enough; unknown keys and empty names pass.
  EXPECT_EQ(openError(polygon(encodeRing({{0, 0}, {0, 1000}, {1000, 0}}))), "");
  // An unknown key in a locality is ignored, not refused, so a misspelled optional key raises no
  // error either.
  EXPECT_EQ(openError(p1([](Json& l) { l["names"] = Json::object(), l["extra"] = {{"x", 1}}; })), "");
  EXPECT_EQ(openError(edited([](OttWriter& w) { w.header["future"] = Json::array({1, 2}); })), "");
}

TEST(PublishedFormat, RowRulesWhenOpened) {
  // Appends the row after the valid ones, which must all pass before it is reached.
  auto withRow = [](const std::string& row) {
    return edited([&](OttWriter& w) { w.rows.push_back(row); });
  };
  // Six times of four digits, hours and minutes: 03:30, 04:20, 13:00, 16:00, 19:00 and 20:30. That
  // gives the 24 digits that the messages ask for.
  const std::string day = "033004201300160019002030";
  // Fields are split at every single space, so a doubled space adds an empty field and makes four,
  // while a leading space leaves three with an empty locality; that is why its message has two
  // spaces in a row. The byte E9 is not valid UTF-8 by itself and appears in the message as the
  // character with that code, é. In the last case the first row has an unknown locality and the
  // last too few fields: a row gets all its checks before the next is read.
  expectAll({
      {withRow("P1 2026-02-01"), "row.fields: a row line is not three fields"},
      {withRow("P1 2026-02-01 " + day + " x"), "row.fields: a row line is not three fields"},
      {withRow("P1  2026-02-01 " + day), "row.fields: a row line is not three fields"},
      {withRow(""), "row.fields: a row line is not three fields"},
      {withRow("ZZ 2026-02-01 " + day), "row.locality: row locality ZZ is not in the header"},
      {withRow("Z\xE9 2026-02-01 " + day), "row.locality: row locality Z\xC3\xA9 is not in the header"},
      {withRow(" 2026-02-01 " + day), "row.locality: row locality  is not in the header"},
      {withRow("P1 2026-2-01 " + day), "row.date: the first date of a row of P1 is not a YYYY-MM-DD date"},
      {withRow("P1 2026-02-30 " + day), "row.date: the first date of a row of P1 is not a calendar day"},
      {withRow("P1 2025-12-31 " + day), "row.coverage: a row of P1 starts outside coverage"},
      {withRow("P1 2027-01-01 " + day), "row.coverage: a row of P1 starts outside coverage"},
      {withRow("P1 2026-02-01 " + day.substr(0, 23)),
       "row.firstDay.length: the first day of a row of P1 has fewer than 24 digits"},
      {withRow("P1 2026-02-01 " + day.substr(0, 20) + "~020"),
       "row.firstDay.digits: the first day of a row of P1 is not digits"},
      // Rows are checked in file order.
      {edited([&](OttWriter& w) { w.rows.insert(w.rows.begin(), "ZZ x y"), w.rows.push_back("bad"); }),
       "row.locality: row locality ZZ is not in the header"},
  });
}

}  // namespace
}  // namespace mirvex
