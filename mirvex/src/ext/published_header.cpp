#include "mirvex/src/ext/published_header.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_set>

namespace mirvex::ext {

namespace {

using Kind = HeaderJSON::Kind;
using R = PublishedRule;

std::string_view kindText(Kind k) {
  switch (k) {
    case Kind::object:
      return "an object";
    case Kind::array:
      return "an array";
    case Kind::string:
      return "a string";
    case Kind::number:
      return "a number";
    case Kind::boolean:
      return "a boolean";
    case Kind::null:
      break;
  }
  return "null";
}

[[noreturn]] void fail(R rule, const std::string& sentence) { raiseRule(rule, sentence); }

const HeaderJSON& required(const HeaderJSON& object, std::string_view key) {
  if (const HeaderJSON* v = object.member(key)) return *v;
  fail(R::headerKeyAbsent, std::string(key) + " is absent");
}

const std::string& stringOf(const HeaderJSON& v, const std::string& subject, R rule) {
  if (v.kind() != Kind::string) fail(rule, subject + " is " + std::string(kindText(v.kind())) + ", not a string");
  return v.text();
}

const HeaderJSON& objectOf(const HeaderJSON& v, const std::string& subject, R rule) {
  if (v.kind() != Kind::object) fail(rule, subject + " is " + std::string(kindText(v.kind())) + ", not an object");
  return v;
}

const std::vector<HeaderJSON>& arrayOf(const HeaderJSON& v, const std::string& subject, R rule) {
  if (v.kind() != Kind::array) fail(rule, subject + " is " + std::string(kindText(v.kind())) + ", not an array");
  return v.elements();
}

const std::vector<HeaderJSON>& stringsOf(const HeaderJSON& v, const std::string& subject, R rule) {
  const auto& elements = arrayOf(v, subject, rule);
  for (const HeaderJSON& e : elements) {
    if (e.kind() != Kind::string) {
      fail(rule, "an element of " + subject + " is " + std::string(kindText(e.kind())) + ", not a string");
    }
  }
  return elements;
}

int32_t int32Of(const HeaderJSON& v, const std::string& subject, R rule) {
  if (v.kind() != Kind::number) fail(rule, subject + " is " + std::string(kindText(v.kind())) + ", not an integer");
  const std::string& t = v.text();
  int32_t value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.find_first_of(".eE") != std::string::npos || ec != std::errc() || end != t.data() + t.size()) {
    fail(rule, subject + " is not a 32-bit integer");
  }
  return value;
}

bool isSlug(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  auto lowerOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  return lowerOrDigit(s[0]) && std::all_of(s.begin() + 1, s.end(), [&](char c) { return lowerOrDigit(c) || c == '-'; });
}

const std::string& slugOf(const HeaderJSON& v, const std::string& subject, R rule) {
  const std::string& s = stringOf(v, subject, rule);
  if (s.empty()) fail(rule, subject + " is empty");
  if (!isSlug(s)) fail(rule, subject + " does not match ^[a-z0-9][a-z0-9-]{0,63}$");
  return s;
}

bool isLocalityId(std::string_view s) {
  if (s.empty() || s.size() > 32) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
  });
}

// A "YYYY-MM-DD" text that names a real day, as its day number.
int64_t calendarDayOf(const std::string& t, const std::string& subject, R rule, mirvex::DateComponents* date = nullptr) {
  std::optional<mirvex::DateComponents> ymd = ott::isoDateDigits(t);
  if (!ymd || !isValidCivilDate(ymd->year, ymd->month, ymd->day)) {
    fail(rule, subject + " is not a YYYY-MM-DD calendar day");
  }
  if (date) *date = *ymd;
  return civilDayNumber(ymd->year, ymd->month, ymd->day);
}

ZoneOffsets offsetsOf(const HeaderJSON& zone, const std::string& zid, int64_t firstDay) {
  ZoneOffsets out;
  out.id = zid;
  const auto& offsets = arrayOf(required(zone, "offsets"), "offsets of " + zid, R::zoneOffsetsEmpty);
  if (offsets.empty()) fail(R::zoneOffsetsEmpty, "offsets of " + zid + " is empty");
  for (const HeaderJSON& entry : offsets) {
    const auto& pair = arrayOf(entry, "an offset of " + zid, R::zoneOffsetShape);
    if (pair.size() != 2 || pair[0].kind() != Kind::string) {
      fail(R::zoneOffsetShape, "an offset of " + zid + " is not [date, minutes]");
    }
    int64_t day = calendarDayOf(pair[0].text(), "an offset date of " + zid, R::zoneOffsetDate);
    if (!out.days.empty() && out.days.back() >= day) {
      fail(R::zoneOffsetOrder, "offset dates of " + zid + " are not ascending");
    }
    int32_t minutes = int32Of(pair[1], "an offset of " + zid, R::zoneOffsetRange);
    if (minutes < -1440 || minutes > 1440) fail(R::zoneOffsetRange, "an offset of " + zid + " is outside -1440 to 1440");
    out.days.push_back(day);
    out.minutes.push_back(minutes);
  }
  if (out.days.front() > firstDay) fail(R::zoneOffsetStart, "the first offset of " + zid + " is after coverage starts");
  return out;
}

std::optional<mirvex::DateComponents> validityOf(const HeaderJSON& locality, const char* key, const std::string& id) {
  const HeaderJSON* v = locality.member(key);
  if (!v) return std::nullopt;
  std::string subject = std::string(key) + " of " + id;
  mirvex::DateComponents date;
  calendarDayOf(stringOf(*v, subject, R::localityValidityDate), subject, R::localityValidityDate, &date);
  return date;
}

ott::LocalityRecord recordOf(const HeaderJSON& l, const std::string& id, const std::unordered_set<std::string>& ids,
                             size_t zoneCount) {
  const std::string& group = stringOf(required(l, "group"), "group of " + id, R::localityGroup);
  if (group.empty()) fail(R::localityGroup, "group of " + id + " is empty");

  int32_t zone = int32Of(required(l, "zone"), "zone of " + id, R::localityZone);
  if (zone < 0 || static_cast<size_t>(zone) >= zoneCount) {
    fail(R::localityZone, "zone of " + id + " is outside 0 to " + std::to_string(zoneCount - 1));
  }

  const HeaderJSON& names = required(l, "names");
  if (names.kind() != Kind::object) fail(R::localityNames, "names of " + id + " is not an object");
  mirvex::Locality::Names nameMap;
  for (size_t i = 0; i < names.memberCount(); ++i) {
    nameMap.emplace(names.key(i), stringOf(names.value(i), "name " + names.key(i) + " of " + id, R::localityNames));
  }

  const auto& ref = arrayOf(required(l, "ref"), "ref of " + id, R::localityRefShape);
  if (ref.size() != 2) fail(R::localityRefShape, "ref of " + id + " is not [lat, lon]");
  int32_t lat = int32Of(ref[0], "a ref value of " + id, R::localityRefInteger);
  int32_t lon = int32Of(ref[1], "a ref value of " + id, R::localityRefInteger);
  if (lat < -90000000 || lat > 90000000) {
    fail(R::localityRefRange, "ref latitude of " + id + " is outside -90000000 to 90000000");
  }
  if (lon < -180000000 || lon > 180000000) {
    fail(R::localityRefRange, "ref longitude of " + id + " is outside -180000000 to 180000000");
  }

  auto validFrom = validityOf(l, "validFrom", id);
  auto validTo = validityOf(l, "validTo", id);
  if (validFrom && validTo && validTo->dayKey() < validFrom->dayKey()) {
    fail(R::localityValidityOrder, "validTo of " + id + " is before validFrom");
  }

  std::vector<std::string> successors;
  if (const HeaderJSON* s = l.member("successors")) {
    for (const HeaderJSON& e : stringsOf(*s, "successors of " + id, R::localitySuccessor)) {
      if (!ids.contains(e.text())) fail(R::localitySuccessor, "successor " + e.text() + " of " + id + " is not in the header");
      successors.push_back(e.text());
    }
  }

  ott::LocalityRecord record{mirvex::Locality(id, group, std::move(nameMap), Coordinates{lat / 1000000.0, lon / 1000000.0},
                                              validFrom, validTo, std::move(successors)),
                             static_cast<size_t>(zone), ott::PointGeometry{}};

  const HeaderJSON* point = l.member("point");
  const HeaderJSON* area = l.member("area");
  if ((point == nullptr) == (area == nullptr)) fail(R::localityGeometry, id + " must have exactly one of point and area");
  if (point) {
    const HeaderJSON& p = objectOf(*point, "point of " + id, R::localityPointRadius);
    int32_t radius = int32Of(required(p, "radiusM"), "radiusM of " + id, R::localityPointRadius);
    if (radius < 1) fail(R::localityPointRadius, "radiusM of " + id + " is below 1");
    record.geometry = ott::PointGeometry{radius};
  } else {
    const HeaderJSON& a = objectOf(*area, "area of " + id, R::localityAreaPolygons);
    const auto& polygons = stringsOf(required(a, "polygons"), "polygons of " + id, R::localityAreaPolygons);
    if (polygons.empty()) fail(R::localityAreaPolygons, "polygons of " + id + " is empty");
    int32_t tolerance = int32Of(required(a, "toleranceM"), "toleranceM of " + id, R::localityAreaTolerance);
    if (tolerance < 0) fail(R::localityAreaTolerance, "toleranceM of " + id + " is negative");
    ott::AreaGeometry geometry;
    geometry.toleranceM = tolerance;
    for (const HeaderJSON& polygon : polygons) {
      const std::string polyline = "a polygon of " + id + " ";
      if (polygon.text().empty()) fail(R::localityAreaPolyline, polyline + "is empty");
      std::vector<int32_t> ring;
      if (auto fault = ott::decodeRing(polygon.text(), ring)) {
        switch (*fault) {
          case ott::RingFault::truncated:
            fail(R::localityAreaPolyline, polyline + "is truncated");
          case ott::RingFault::notEncoded:
            fail(R::localityAreaPolyline, polyline + "is not an encoded polyline");
          case ott::RingFault::moreThanSevenChunks:
            fail(R::localityAreaPolyline, polyline + "has a value of more than seven chunks");
          case ott::RingFault::over32Bits:
            fail(R::localityAreaPolyline, polyline + "has a value that does not fit in 32 bits");
          case ott::RingFault::oddCount:
            fail(R::localityAreaRing, "a ring of " + id + " has an odd number of values");
          case ott::RingFault::fewerThanThree:
            fail(R::localityAreaRing, "a ring of " + id + " has fewer than three vertices");
          case ott::RingFault::vertexOutside:
            fail(R::localityAreaVertex, "a vertex of " + id + " is outside the coordinate range");
        }
      }
      geometry.rings.push_back(std::move(ring));
    }
    record.geometry = std::move(geometry);
  }
  ott::finishRecord(record);
  return record;
}

ott::Header parseTree(const HeaderJSON& root) {
  ott::Header h;
  h.authority = slugOf(required(root, "authority"), "authority", R::headerAuthority);

  int32_t revision = int32Of(required(root, "revision"), "revision", R::headerRevision);
  if (revision < 0) fail(R::headerRevision, "revision is negative");
  h.revision = revision;

  h.part = slugOf(required(root, "part"), "part", R::headerPart);

  const auto& coverage = stringsOf(required(root, "coverage"), "coverage", R::headerCoverage);
  if (coverage.size() != 2) fail(R::headerCoverage, "coverage is not [from, to]");
  h.coverageFirst = calendarDayOf(coverage[0].text(), "coverage start", R::headerCoverage);
  h.coverageLast = calendarDayOf(coverage[1].text(), "coverage end", R::headerCoverage);
  if (h.coverageLast < h.coverageFirst) fail(R::headerCoverageOrder, "coverage ends before it starts");

  for (const HeaderJSON& c : stringsOf(required(root, "columns"), "columns", R::columnUnknown)) {
    auto column = publishedColumnNamed(c.text());
    if (!column) fail(R::columnUnknown, c.text() + " is not a column name");
    if (std::find(h.columns.begin(), h.columns.end(), *column) != h.columns.end()) {
      fail(R::columnDuplicate, c.text() + " appears twice in columns");
    }
    h.columns.push_back(*column);
  }
  static constexpr PublishedColumn kCore[] = {PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuhr,
                                              PublishedColumn::asr,  PublishedColumn::maghrib, PublishedColumn::isha};
  for (size_t k = 0; k < 6; ++k) {
    auto at = std::find(h.columns.begin(), h.columns.end(), kCore[k]);
    if (at == h.columns.end()) fail(R::columnMissingCore, "columns lacks " + std::string(rawValue(kCore[k])));
    h.corePositions[k] = static_cast<size_t>(at - h.columns.begin());
  }

  int32_t shadow = int32Of(required(root, "asrShadow"), "asrShadow", R::headerAsrShadow);
  if (shadow != 1 && shadow != 2) fail(R::headerAsrShadow, "asrShadow is not 1 or 2");
  h.asrShadow = shadow;

  const auto& zones = arrayOf(required(root, "zones"), "zones", R::zonesEmpty);
  if (zones.empty()) fail(R::zonesEmpty, "zones is empty");
  std::vector<std::string> zoneIds;
  for (const HeaderJSON& z : zones) {
    const HeaderJSON& zone = objectOf(z, "a zone", R::zoneId);
    const std::string& id = stringOf(required(zone, "id"), "a zone id", R::zoneId);
    if (id.empty()) fail(R::zoneId, "a zone id is empty");
    if (std::find(zoneIds.begin(), zoneIds.end(), id) != zoneIds.end()) {
      fail(R::zoneIdDuplicate, "zone id " + id + " is duplicated");
    }
    zoneIds.push_back(id);
  }
  for (size_t i = 0; i < zones.size(); ++i) h.zones.push_back(offsetsOf(zones[i], zoneIds[i], h.coverageFirst));

  const auto& localities = arrayOf(required(root, "localities"), "localities", R::localitiesEmpty);
  if (localities.empty()) fail(R::localitiesEmpty, "localities is empty");
  std::vector<std::string> ids;
  std::unordered_set<std::string> idSet;
  for (const HeaderJSON& l : localities) {
    const HeaderJSON& locality = objectOf(l, "a locality", R::localityId);
    const std::string& id = stringOf(required(locality, "id"), "a locality id", R::localityId);
    if (!isLocalityId(id)) fail(R::localityId, "locality id \"" + id + "\" is malformed");
    if (!idSet.insert(id).second) fail(R::localityIdDuplicate, "locality id " + id + " is duplicated");
    ids.push_back(id);
  }
  h.localities.reserve(localities.size());
  for (size_t i = 0; i < localities.size(); ++i) {
    h.localities.push_back(recordOf(localities[i], ids[i], idSet, h.zones.size()));
    h.index.emplace(ids[i], i);
  }
  return h;
}

}  // namespace

PublishedHeader PublishedHeader::parse(std::string_view bytes) {
  PublishedHeader header;
  header.h_ = parseTree(HeaderJSON::parse(bytes));
  return header;
}

std::vector<LocalityRecord> PublishedHeader::localities() const {
  std::vector<LocalityRecord> out;
  out.reserve(h_.localities.size());
  for (const ott::LocalityRecord& r : h_.localities) {
    LocalityGeometry geometry;
    if (const auto* p = std::get_if<ott::PointGeometry>(&r.geometry)) {
      geometry.shape = LocalityGeometry::Point{p->radiusM * 1000};
    } else {
      const auto& a = std::get<ott::AreaGeometry>(r.geometry);
      LocalityGeometry::Area area{{}, a.toleranceM * 1000};
      for (const auto& ring : a.rings) area.rings.emplace_back(ring.begin(), ring.end());
      geometry.shape = std::move(area);
    }
    out.push_back({Locality(r.locality), r.zone, std::move(geometry)});
  }
  return out;
}

std::optional<size_t> PublishedHeader::localityIndex(std::string_view id) const {
  auto it = h_.index.find(id);
  if (it == h_.index.end()) return std::nullopt;
  return it->second;
}

}  // namespace mirvex::ext
