/*
 * Wraps the parser shared by both faces: parse fills the single header member, and the other
 * methods read or convert from it.
 */
#include "mirvex/src/ext/published_header.h"

namespace mirvex::ext {

PublishedHeader PublishedHeader::parse(std::string_view bytes) {
  PublishedHeader header;
  header.h_ = ott::parseHeader(bytes, Side::extension);
  return header;
}

// Builds new records at each call, in header order, so a caller that needs them repeatedly should
// keep the result.
std::vector<LocalityRecord> PublishedHeader::localities() const {
  std::vector<LocalityRecord> out;
  out.reserve(h_.localities.size());
  for (const ott::LocalityRecord& r : h_.localities) {
    LocalityGeometry geometry;
    if (const auto* p = std::get_if<ott::PointGeometry>(&r.geometry)) {
      // Metres become millimetres: a radius of 250 is stored as 250000.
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
