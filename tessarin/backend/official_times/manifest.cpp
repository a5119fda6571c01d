/*
 * Turns manifest text into a Manifest, writes it back as JSON, and decides whether a new manifest
 * replaces the one held. Manifest::parse descends through parseAuthority to parsePart, with two
 * ways to fail: an entry that yields nothing is left out, while a FormatError from a malformed
 * part rejects the whole manifest. Bbox::contains and partsCovering then pick the parts for a
 * point, and ManifestGate replaces a held manifest only by one with a higher sequence.
 */
#include "tessarin/backend/official_times/manifest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/errors.h"
#include "tessarin/backend/official_times/authority_id.h"
#include "tessarin/backend/official_times/json_values.h"

namespace tessarin {

using core::Json;
using json_values::asInt64;
using json_values::intMember;
using core::jsonMember;
using json_values::textMember;

namespace {

// Degrees to millionths, halves away from zero; beyond the 64-bit range it saturates (such a
// point lies outside every box either way).
int64_t micro(double degrees) {
  double scaled = degrees * 1'000'000.0;
  // Slightly below the largest 64-bit value, about 9.223e18, so llround never receives a number it
  // cannot represent. An ordinary 3.139 degrees becomes 3139000.
  constexpr double limit = 9.2e18;
  if (scaled >= limit) return std::numeric_limits<int64_t>::max();
  if (scaled <= -limit) return std::numeric_limits<int64_t>::min();
  return std::llround(scaled);
}

// Order-free comparisons by sorting copies: a manifest near its size limit can hold a hundred
// thousand entries, too many for pairwise searching.
template <class T>
bool sameElements(std::vector<T> a, std::vector<T> b) {
  // Duplicates count: a, a, b differs from a, b, b although both have three elements.
  if (a.size() != b.size()) return false;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

Json mapJson(const TextMap& m) {
  Json out = Json::object();
  for (const auto& [k, v] : m) out[k] = v;
  return out;
}

// A missing or non-object value gives an empty map and entries that are not text are dropped one
// by one, so bad names or attributions never cost the authority its place.
TextMap textEntries(const Json* v) {
  TextMap out;
  if (!v || !v->is_object()) return out;
  for (const auto& [k, value] : v->items()) {
    if (value.is_string()) out.emplace_back(k, value.get<std::string>());
  }
  return out;
}

[[noreturn]] void malformedPart() { throw core::FormatError("a part of a known format is malformed"); }

// Nothing for a part of an unknown format; throws FormatError for a malformed known one.
std::optional<ManifestPart> parsePart(const Json& o) {
  const Json* format = jsonMember(o, "format");
  std::optional<int64_t> f = format ? asInt64(*format) : std::nullopt;
  // The format is judged before any other field, so a part of another format may have any shape
  // and is merely skipped. A missing or non-integer format counts as malformed: 2 is skipped,
  // while 1.0 or "1" throws.
  if (f && *f != 1) return std::nullopt;
  if (!f) malformedPart();

  const std::string* id = textMember(o, "id");
  const std::string* sha = textMember(o, "sha256");
  std::optional<int64_t> bytes = intMember(o, "bytes");
  const Json* bbox = jsonMember(o, "bbox");
  const std::string* path = textMember(o, "path");
  // Each pointer is tested before it is dereferenced, so the order within each pair matters. The
  // size must lie from 1 to kMaxPartBytes, both included.
  if (!id || !sha || !isArtifactHash(*sha) || !bytes || *bytes <= 0 || *bytes > ManifestPart::kMaxPartBytes ||
      !bbox || !bbox->is_array() || bbox->size() != 4 || !path || !isArtifactPath(*path)) {
    malformedPart();
  }
  int64_t edges[4];
  for (size_t i = 0; i < 4; ++i) {
    // Edges are whole millionths of a degree, the unit micro() produces: 1.5 degrees is written
    // 1500000, and a float such as 1.5 makes the part malformed.
    std::optional<int64_t> e = asInt64((*bbox)[i]);
    if (!e) malformedPart();
    edges[i] = *e;
  }
  return ManifestPart{*id, 1, *sha, *bytes, Bbox{edges[0], edges[1], edges[2], edges[3]}, *path};
}

// Nothing when a required field fails; throws FormatError for a malformed part.
std::optional<ManifestAuthority> parseAuthority(const Json& o) {
  const std::string* id = textMember(o, "id");
  std::optional<int64_t> revision = intMember(o, "revision");
  std::optional<int64_t> method = intMember(o, "methodParamInt");
  const Json* countries = jsonMember(o, "countries");
  const Json* coverage = jsonMember(o, "coverage");
  const Json* revoked = jsonMember(o, "revoked");
  const Json* parts = jsonMember(o, "parts");
  // Checked before the parts are read, so an authority dropped here cannot reject the manifest
  // through a malformed part of its own. Names and attribution are not required.
  if (!id || !AuthorityId::isPublished(*id) || !revision || !method || !countries || !countries->is_array() ||
      !coverage || !coverage->is_array() || coverage->size() != 2 || !(*coverage)[0].is_string() ||
      !(*coverage)[1].is_string() || !revoked || !revoked->is_array() || !parts || !parts->is_array()) {
    return std::nullopt;
  }
  ManifestAuthority a;
  a.id = *id;
  a.revision = *revision;
  a.methodParamInt = *method;
  std::unordered_set<std::string> seen;  // searching the list instead is quadratic in its length
  for (const Json& c : *countries) {
    if (!c.is_string()) continue;
    std::string code = c.get<std::string>();
    // Lower-casing before the duplicate check makes "MY" and "my" one entry, and lets
    // AuthorityEntry::covers compare exactly. Only ASCII letters change.
    for (char& ch : code) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    // The set keeps its own copy of the code, which is why the string can still be moved into the
    // list afterwards.
    if (seen.insert(code).second) a.countries.push_back(std::move(code));
  }
  a.names = textEntries(jsonMember(o, "names"));
  a.attribution = textEntries(jsonMember(o, "attribution"));
  a.coverage = {(*coverage)[0].get<std::string>(), (*coverage)[1].get<std::string>()};
  for (const Json& r : *revoked) {
    if (std::optional<int64_t> v = asInt64(r)) a.revoked.push_back(*v);
  }
  for (const Json& p : *parts) {
    if (!p.is_object()) continue;
    if (std::optional<ManifestPart> part = parsePart(p)) a.parts.push_back(std::move(*part));
  }
  return a;
}

}  // namespace

bool Bbox::contains(const mirvex::Coordinates& c) const {
  // NaN would pass both limit checks in micro() and reach llround, which has no defined result for
  // it.
  if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude)) return false;
  int64_t lat = micro(c.latitude);
  int64_t lon = micro(c.longitude);
  // All four edges are inclusive, so a point on the border shared by two boxes lies in both, and
  // partsCovering returns both parts in manifest order.
  return south <= lat && lat <= north && west <= lon && lon <= east;
}

Json ManifestPart::toJson() const {
  return Json{{"id", id},
              {"format", format},
              {"sha256", sha256},
              {"bytes", bytes},
              {"bbox", Json::array({bbox.south, bbox.west, bbox.north, bbox.east})},
              {"path", path}};
}

std::vector<ManifestPart> ManifestAuthority::partsCovering(const mirvex::Coordinates& c) const {
  std::vector<ManifestPart> out;
  for (const ManifestPart& p : parts) {
    if (p.bbox.contains(c)) out.push_back(p);
  }
  return out;
}

Json ManifestAuthority::toJson() const {
  Json partList = Json::array();
  for (const ManifestPart& p : parts) partList.push_back(p.toJson());
  return Json{{"id", id},
              {"revision", revision},
              {"methodParamInt", methodParamInt},
              {"countries", countries},
              {"names", mapJson(names)},
              {"attribution", mapJson(attribution)},
              {"coverage", Json::array({coverage.first, coverage.second})},
              {"revoked", revoked},
              {"parts", std::move(partList)}};
}

// The order of countries, names and attribution does not matter, but revoked and parts must match
// element by element, so reordered parts make two authorities unequal.
bool ManifestAuthority::operator==(const ManifestAuthority& o) const {
  return id == o.id && revision == o.revision && methodParamInt == o.methodParamInt &&
         sameElements(countries, o.countries) && sameElements(names, o.names) &&
         sameElements(attribution, o.attribution) &&
         coverage == o.coverage && revoked == o.revoked && parts == o.parts;
}

std::optional<Manifest> Manifest::parse(std::string_view text) {
  Json root = json_values::decode(text);
  if (!root.is_object()) return std::nullopt;
  std::optional<int64_t> format = intMember(root, "format");
  std::optional<int64_t> sequence = intMember(root, "sequence");
  const std::string* generatedAt = textMember(root, "generatedAt");
  const Json* authorities = jsonMember(root, "authorities");
  // An absent format also compares unequal to 1, so it is refused like an unknown one.
  if (format != 1 || !sequence || !generatedAt || !authorities || !authorities->is_array()) return std::nullopt;
  Manifest m;
  m.sequence = *sequence;
  m.generatedAt = *generatedAt;
  try {
    for (const Json& a : *authorities) {
      if (!a.is_object()) continue;
      if (std::optional<ManifestAuthority> authority = parseAuthority(a)) m.authorities.push_back(std::move(*authority));
    }
  } catch (const core::FormatError&) {
    // One malformed part discards the authorities already read as well; a partial manifest is
    // never returned.
    return std::nullopt;
  }
  return m;
}

// Writes only what parse kept: skipped authorities, parts of other formats and unknown fields are
// gone, so the text can differ from the one that was parsed.
std::string Manifest::encode() const {
  Json list = Json::array();
  for (const ManifestAuthority& a : authorities) list.push_back(a.toJson());
  Json root{{"format", 1}, {"sequence", sequence}, {"generatedAt", generatedAt}, {"authorities", std::move(list)}};
  return root.dump();
}

// The pointer refers into authorities and is valid only while that list stays unchanged. Among
// equal ids the first wins.
const ManifestAuthority* Manifest::operator[](std::string_view id) const {
  for (const ManifestAuthority& a : authorities) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

std::string_view name(ManifestVerdict v) {
  switch (v) {
    case ManifestVerdict::accepted: return "accepted";
    case ManifestVerdict::alreadyCurrent: return "alreadyCurrent";
    case ManifestVerdict::stale: return "stale";
  }
  return "unknown";
}

ManifestVerdict ManifestGate::accept(Manifest manifest) {
  // With sequence 7 held, 7 is alreadyCurrent, 6 is stale and 8 is accepted. Only the number is
  // compared, so a manifest with an equal sequence is dropped even if its contents differ. The
  // first manifest is accepted whatever its sequence.
  if (held_ && held_->sequence >= manifest.sequence) {
    return held_->sequence == manifest.sequence ? ManifestVerdict::alreadyCurrent : ManifestVerdict::stale;
  }
  held_ = std::move(manifest);
  return ManifestVerdict::accepted;
}

}  // namespace tessarin
