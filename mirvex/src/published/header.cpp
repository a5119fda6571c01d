// The header of an "OTT 1" file (line 2), validated in the order the format prescribes: the
// eight keys, coverage, columns, asrShadow, zones, the localities' ids, authority, revision and
// part, then every locality record.

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/civil.h"
#include "core/errors.h"
#include "mirvex/src/published/ott_internal.h"

namespace mirvex::ott {

using Json = nlohmann::ordered_json;

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kLatitudeLimit = 90000000;
constexpr int32_t kLongitudeLimit = 180000000;

std::string cat(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a).append(b);
  return s;
}
std::string cat(std::string_view a, std::string_view b, std::string_view c) { return cat(cat(a, b), c); }

const Json* member(const Json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json& objectValue(const Json* v, OttRule rule, std::string_view what) {
  if (!v || !v->is_object()) violation(rule, cat(what, " is not a JSON object"));
  return *v;
}

const Json::array_t& listValue(const Json* v, OttRule rule, std::string_view what, size_t minimum = 0) {
  if (!v || !v->is_array()) violation(rule, cat(what, " is not an array"));
  const auto& a = v->get_ref<const Json::array_t&>();
  if (a.size() < minimum) violation(rule, cat(what, " has fewer than ", std::to_string(minimum)) + " entries");
  return a;
}

const std::string& stringValue(const Json* v, OttRule rule, std::string_view what, bool allowEmpty = false) {
  if (!v || !v->is_string()) violation(rule, cat(what, " is not a string"));
  const auto& s = v->get_ref<const std::string&>();
  if (s.empty() && !allowEmpty) violation(rule, cat(what, " is empty"));
  return s;
}

// Authority and part names: ^[a-z0-9][a-z0-9-]{0,63}$
bool isName(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  auto lowerOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  if (!lowerOrDigit(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), [&](char c) { return lowerOrDigit(c) || c == '-'; });
}

// Locality ids: ^[A-Za-z0-9_.-]{1,32}$
bool isLocalityId(std::string_view s) {
  if (s.empty() || s.size() > 32) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
  });
}

const std::string& nameValue(const Json* v, OttRule rule, std::string_view what) {
  if (!v || !v->is_string()) violation(rule, cat(what, " is not a string"));
  const auto& s = v->get_ref<const std::string&>();
  if (!isName(s)) violation(rule, cat(what, " does not match ^[a-z0-9][a-z0-9-]{0,63}$"));
  return s;
}

// A JSON integer (no fraction, no exponent) from min to max.
int64_t intValue(const Json* v, OttRule rule, std::string_view what, int64_t min, int64_t max = kInt32Max) {
  if (!v || !v->is_number_integer()) violation(rule, cat(what, " is not an integer"));
  bool inside;
  int64_t value = 0;
  if (v->is_number_unsigned()) {
    auto u = v->get<uint64_t>();
    inside = u <= static_cast<uint64_t>(max) && static_cast<int64_t>(u) >= min;
    value = inside ? static_cast<int64_t>(u) : 0;
  } else {
    value = v->get<int64_t>();
    inside = value >= min && value <= max;
  }
  if (!inside) {
    violation(rule, cat(what, " is outside ", std::to_string(min)) + " to " + std::to_string(max));
  }
  return value;
}

DateComponents dateValue(const Json* v, OttRule rule, std::string_view what) {
  if (!v || !v->is_string()) violation(rule, cat(what, " is not a YYYY-MM-DD date"));
  return parseDate(v->get_ref<const std::string&>(), rule, what);
}

ZoneOffsets parseZone(const Json& value, int64_t coverageFirst) {
  if (!value.is_object()) violation(OttRule::zoneId, "a zone is not a JSON object");
  ZoneOffsets zone;
  zone.id = stringValue(member(value, "id"), OttRule::zoneId, "a zone id");
  const std::string& id = zone.id;
  const auto& offsets = listValue(member(value, "offsets"), OttRule::zoneOffsetsEmpty, "offsets of " + id, 1);
  for (const Json& entry : offsets) {
    if (!entry.is_array()) violation(OttRule::zoneOffsetShape, cat("an offset of ", id, " is not an array"));
    if (entry.size() != 2) violation(OttRule::zoneOffsetShape, cat("an offset of ", id, " is not [date, minutes]"));
    int64_t day = dayNumber(dateValue(&entry[0], OttRule::zoneOffsetDate, "an offset date of " + id));
    if (!zone.days.empty() && day <= zone.days.back()) {
      violation(OttRule::zoneOffsetOrder, cat("offset dates of ", id, " are not ascending"));
    }
    int64_t minutes = intValue(&entry[1], OttRule::zoneOffsetRange, "an offset of " + id, -1440, 1440);
    zone.days.push_back(day);
    zone.minutes.push_back(static_cast<int>(minutes));
  }
  if (zone.days.front() > coverageFirst) {
    violation(OttRule::zoneOffsetStart, cat("the first offset of ", id, " is after coverage starts"));
  }
  return zone;
}

int32_t refValue(const Json& v, std::string_view what, int32_t limit) {
  bool is32 = v.is_number_integer() &&
              (v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(kInt32Max)
                                      : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                            v.get<int64_t>() <= kInt32Max);
  if (!is32) violation(OttRule::localityRefInteger, cat(what, " is not a 32-bit integer"));
  auto x = static_cast<int32_t>(v.get<int64_t>());
  if (x < -limit || x > limit) {
    std::string l = std::to_string(limit);
    violation(OttRule::localityRefRange, cat(what, " is outside -", l) + " to " + l);
  }
  return x;
}

LocalityRecord parseLocality(const Json& object, const std::string& id,
                             const std::unordered_set<std::string_view>& ids, size_t zoneCount) {
  const Json* ref = member(object, "ref");
  if (!ref || !ref->is_array()) violation(OttRule::localityRefShape, cat("ref of ", id, " is not an array"));
  if (ref->size() != 2) violation(OttRule::localityRefShape, cat("ref of ", id, " is not [lat, lon]"));
  int32_t lat = refValue((*ref)[0], "ref latitude of " + id, kLatitudeLimit);
  int32_t lon = refValue((*ref)[1], "ref longitude of " + id, kLongitudeLimit);

  const Json& names = objectValue(member(object, "names"), OttRule::localityNames, "names of " + id);
  Locality::Names nameMap;
  for (const auto& [language, name] : names.items()) {
    if (!name.is_string()) violation(OttRule::localityNames, cat("name ", language, " of ") + id + " is not a string");
    nameMap.emplace(language, name.get<std::string>());
  }

  std::optional<DateComponents> validFrom, validTo;
  if (const Json* v = member(object, "validFrom")) {
    validFrom = dateValue(v, OttRule::localityValidityDate, "validFrom of " + id);
  }
  if (const Json* v = member(object, "validTo")) {
    validTo = dateValue(v, OttRule::localityValidityDate, "validTo of " + id);
  }
  if (validFrom && validTo && validTo->dayKey() < validFrom->dayKey()) {
    violation(OttRule::localityValidityOrder, cat("validTo of ", id, " is before validFrom"));
  }

  std::vector<std::string> successors;
  if (const Json* v = member(object, "successors")) {
    const auto& list = listValue(v, OttRule::localitySuccessor, "successors of " + id);
    for (const Json& s : list) {
      const std::string& successor = stringValue(&s, OttRule::localitySuccessor, "a successor of " + id);
      if (!ids.contains(successor)) {
        violation(OttRule::localitySuccessor, cat("successor ", successor, " of ") + id + " is not in the header");
      }
      successors.push_back(successor);
    }
  }

  const std::string& group = stringValue(member(object, "group"), OttRule::localityGroup, "group of " + id);

  LocalityRecord record{
      Locality(id, group, std::move(nameMap), Coordinates{lat / 1000000.0, lon / 1000000.0}, validFrom, validTo,
               std::move(successors)),
      0, PointGeometry{}};
  record.zone = static_cast<size_t>(
      intValue(member(object, "zone"), OttRule::localityZone, "zone of " + id, 0, static_cast<int64_t>(zoneCount) - 1));

  const Json* point = member(object, "point");
  const Json* area = member(object, "area");
  if ((point == nullptr) == (area == nullptr)) {
    violation(OttRule::localityGeometry, id + " must have exactly one of point and area");
  }
  if (point) {
    const Json& p = objectValue(point, OttRule::localityPointRadius, "point of " + id);
    record.geometry = PointGeometry{intValue(member(p, "radiusM"), OttRule::localityPointRadius, "radiusM of " + id, 1)};
  } else {
    const Json& a = objectValue(area, OttRule::localityAreaPolygons, "area of " + id);
    const auto& polygons = listValue(member(a, "polygons"), OttRule::localityAreaPolygons, "polygons of " + id, 1);
    AreaGeometry geometry;
    for (const Json& polygon : polygons) {
      const std::string& text = stringValue(&polygon, OttRule::localityAreaPolyline, "a polygon of " + id);
      geometry.rings.push_back(parseRing(text, id));
    }
    geometry.toleranceM = intValue(member(a, "toleranceM"), OttRule::localityAreaTolerance, "toleranceM of " + id, 0);
    record.geometry = std::move(geometry);
  }
  finishRecord(record);
  return record;
}

}  // namespace

void finishRecord(LocalityRecord& record) {
  constexpr double kPi = 3.14159265358979323846;
  if (auto* area = std::get_if<AreaGeometry>(&record.geometry)) {
    area->minLat = area->minLon = std::numeric_limits<int32_t>::max();
    area->maxLat = area->maxLon = std::numeric_limits<int32_t>::min();
    for (const auto& ring : area->rings) {
      for (size_t i = 0; i + 1 < ring.size(); i += 2) {
        area->minLat = std::min(area->minLat, ring[i]);
        area->maxLat = std::max(area->maxLat, ring[i]);
        area->minLon = std::min(area->minLon, ring[i + 1]);
        area->maxLon = std::max(area->maxLon, ring[i + 1]);
      }
    }
  }
  record.refLatRad = record.locality.ref().latitude * kPi / 180;
}

// --- dates ---

bool isCalendarDay(const DateComponents& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= core::civil::daysInMonth(d.year, d.month);
}

int64_t dayNumber(const DateComponents& d) { return core::civil::daysFromCivil(d.year, d.month, d.day); }

DateComponents dateOfDay(int64_t day) {
  core::civil::Ymd ymd = core::civil::civilFromDays(day);
  return {static_cast<int>(ymd.year), ymd.month, ymd.day};
}

std::string iso(const DateComponents& d) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buffer;
}

std::optional<DateComponents> isoDateDigits(std::string_view t) {
  auto digits = [&](size_t from, size_t count) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (t[i] < '0' || t[i] > '9') return -1;
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  DateComponents date{digits(0, 4), digits(5, 2), digits(8, 2)};
  if (date.year < 0 || date.month < 0 || date.day < 0) return std::nullopt;
  return date;
}

DateComponents parseDate(std::string_view t, OttRule rule, std::string_view what) {
  std::optional<DateComponents> date = isoDateDigits(t);
  if (!date) violation(rule, cat(what, " is not a YYYY-MM-DD date"));
  if (!isCalendarDay(*date)) violation(rule, cat(what, " is not a calendar day"));
  return *date;
}

void requireCalendarDay(const DateComponents& d) {
  if (!isCalendarDay(d)) throw core::ArgumentError("must be a calendar day", "date", d.toString());
}

// --- zones and the header ---

int ZoneOffsets::offsetOn(int64_t day) const {
  auto after = std::upper_bound(days.begin() + 1, days.end(), day);
  return minutes[static_cast<size_t>(after - days.begin()) - 1];
}

const LocalityRecord* Header::find(std::string_view id) const {
  auto it = index.find(id);
  return it == index.end() ? nullptr : &localities[it->second];
}

Header parseHeader(std::string_view line) {
  Json root = parseHeaderJson(line);
  static constexpr std::string_view kKeys[] = {"authority", "revision", "part",      "coverage",
                                               "columns",   "asrShadow", "zones", "localities"};
  for (std::string_view key : kKeys) {
    if (!member(root, key)) violation(OttRule::headerKeyAbsent, cat(key, " is absent"));
  }
  Header header;

  const Json& coverage = root["coverage"];
  if (!coverage.is_array()) violation(OttRule::headerCoverage, "coverage is not an array");
  if (coverage.size() != 2) violation(OttRule::headerCoverage, "coverage is not [from, to]");
  header.coverageFirst = dayNumber(dateValue(&coverage[0], OttRule::headerCoverage, "coverage start"));
  header.coverageLast = dayNumber(dateValue(&coverage[1], OttRule::headerCoverage, "coverage end"));
  if (header.coverageLast < header.coverageFirst) {
    violation(OttRule::headerCoverageOrder, "coverage ends before it starts");
  }

  const Json& columns = root["columns"];
  if (!columns.is_array()) violation(OttRule::columnUnknown, "columns is not an array");
  for (const Json& c : columns) {
    std::optional<PublishedColumn> column;
    if (c.is_string()) column = publishedColumnNamed(c.get_ref<const std::string&>());
    if (!column) {
      violation(OttRule::columnUnknown, cat(c.is_string() ? c.get_ref<const std::string&>() : c.dump(),
                                            " is not a column name"));
    }
    if (std::find(header.columns.begin(), header.columns.end(), *column) != header.columns.end()) {
      violation(OttRule::columnDuplicate, cat(name(*column), " appears twice in columns"));
    }
    header.columns.push_back(*column);
  }
  static constexpr PublishedColumn kCore[] = {PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuhr,
                                              PublishedColumn::asr,  PublishedColumn::maghrib, PublishedColumn::isha};
  for (size_t k = 0; k < 6; ++k) {
    auto at = std::find(header.columns.begin(), header.columns.end(), kCore[k]);
    if (at == header.columns.end()) violation(OttRule::columnMissingCore, cat("columns lacks ", name(kCore[k])));
    header.corePositions[k] = static_cast<size_t>(at - header.columns.begin());
  }

  header.asrShadow = static_cast<int>(intValue(&root["asrShadow"], OttRule::headerAsrShadow, "asrShadow", 1, 2));

  const auto& zones = listValue(&root["zones"], OttRule::zonesEmpty, "zones", 1);
  for (const Json& z : zones) {
    ZoneOffsets zone = parseZone(z, header.coverageFirst);
    for (const ZoneOffsets& earlier : header.zones) {
      if (earlier.id == zone.id) violation(OttRule::zoneIdDuplicate, cat("zone id ", zone.id, " is duplicated"));
    }
    header.zones.push_back(std::move(zone));
  }

  const auto& localities = listValue(&root["localities"], OttRule::localitiesEmpty, "localities", 1);
  for (const Json& l : localities) {
    if (!l.is_object()) violation(OttRule::localityId, "a locality is not a JSON object");
  }
  std::vector<const std::string*> ids;
  std::unordered_set<std::string_view> idSet;
  for (const Json& l : localities) {
    const std::string& id = stringValue(member(l, "id"), OttRule::localityId, "a locality id");
    if (!isLocalityId(id)) violation(OttRule::localityId, cat("locality id \"", id, "\" is malformed"));
    if (!idSet.insert(id).second) violation(OttRule::localityIdDuplicate, cat("locality id ", id, " is duplicated"));
    ids.push_back(&id);
  }

  header.authority = nameValue(&root["authority"], OttRule::headerAuthority, "authority");
  header.revision = intValue(&root["revision"], OttRule::headerRevision, "revision", 0);
  header.part = nameValue(&root["part"], OttRule::headerPart, "part");

  header.localities.reserve(localities.size());
  for (size_t i = 0; i < localities.size(); ++i) {
    header.localities.push_back(parseLocality(localities[i], *ids[i], idSet, header.zones.size()));
    header.index.emplace(*ids[i], i);
  }
  return header;
}

}  // namespace mirvex::ott
