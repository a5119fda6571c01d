// make_land_outline TOPOJSON OUT: packs the world's land (the "land" object of world-atlas's
// land-110m.json) into the Makkah globe's ring text: rings separated by "|", each a list of
// integers in tenths of a degree, the first (longitude, latitude) pair absolute and each later
// pair a step from the one before. Repeated points are dropped and every ring ends on its first
// point. Run by the build.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Point {
  long lon, lat;
  bool operator==(const Point&) const = default;
};

int fail(const std::string& why) {
  std::fprintf(stderr, "make_land_outline: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: make_land_outline TOPOJSON OUT");
  std::ifstream in(argv[1]);
  if (!in) return fail(std::string("cannot read ") + argv[1]);
  nlohmann::json topo;
  try {
    in >> topo;
  } catch (const std::exception& e) {
    return fail(std::string("not JSON: ") + e.what());
  }
  try {
    const auto& t = topo.at("transform");
    const double sx = t.at("scale")[0], sy = t.at("scale")[1], tx = t.at("translate")[0], ty = t.at("translate")[1];
    // The arcs, decoded: each position a step from the one before, in quantised units.
    std::vector<std::vector<std::pair<double, double>>> arcs;
    for (const auto& arc : topo.at("arcs")) {
      std::vector<std::pair<double, double>> pts;
      long x = 0, y = 0;
      for (const auto& p : arc) {
        x += p[0].get<long>();
        y += p[1].get<long>();
        pts.emplace_back(x * sx + tx, y * sy + ty);
      }
      arcs.push_back(std::move(pts));
    }
    std::vector<std::vector<Point>> rings;
    auto addRing = [&](const nlohmann::json& ringArcs) {
      std::vector<Point> ring;
      for (const auto& a : ringArcs) {
        const long i = a.get<long>();
        auto pts = arcs.at(size_t(i >= 0 ? i : ~i));
        if (i < 0) std::reverse(pts.begin(), pts.end());
        for (const auto& [lon, lat] : pts) {
          const Point p{std::lround(lon * 10), std::lround(lat * 10)};
          if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
        }
      }
      if (!ring.empty() && !(ring.back() == ring.front())) ring.push_back(ring.front());
      if (ring.size() >= 4) rings.push_back(std::move(ring));
    };
    for (const auto& g : topo.at("objects").at("land").at("geometries")) {
      const std::string type = g.at("type");
      if (type == "Polygon") {
        for (const auto& r : g.at("arcs")) addRing(r);
      } else if (type == "MultiPolygon") {
        for (const auto& poly : g.at("arcs"))
          for (const auto& r : poly) addRing(r);
      }
    }
    std::string out;
    size_t points = 0;
    for (const auto& ring : rings) {
      if (!out.empty()) out += '|';
      Point prev{0, 0};
      for (size_t i = 0; i < ring.size(); ++i) {
        const Point d = i == 0 ? ring[i] : Point{ring[i].lon - prev.lon, ring[i].lat - prev.lat};
        if (i) out += ',';
        out += std::to_string(d.lon) + ',' + std::to_string(d.lat);
        prev = ring[i];
      }
      points += ring.size();
    }
    std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
    o << out;
    if (!o) return fail(std::string("cannot write ") + argv[2]);
    std::fprintf(stderr, "make_land_outline: %zu rings, %zu points, %zu characters\n", rings.size(), points, out.size());
  } catch (const std::exception& e) {
    return fail(std::string("not the expected TopoJSON: ") + e.what());
  }
  return 0;
}
