// make_tz_index: turns the time-zone boundaries of the npm package geo-tz (timezone-boundary-
// builder's comprehensive data set, one zone identifier per country at least) into the compact
// index that platform/time_zone_lookup.cpp embeds.
//
//   make_tz_index <index.json> <geo.dat> <out.bin>
//
// geo-tz keeps a quadtree whose leaves are a list of zones (the cell lies wholly inside them),
// nothing (sea) or a geobuf feature collection of the zones clipped to the cell. Each of those
// collections is simplified (Douglas-Peucker, 33 m) and split further until a cell holds at
// most kLeafVertices stored vertices, so a lookup reads a few dozen edges. Inside a leaf the
// zone covering most of the cell is the default and is not stored; every other zone keeps its
// rings, clipped to the leaf and quantised to 16 bits of the leaf's width and height.
//
// Output, little-endian (see time_zone_lookup.cpp for the reader):
//   "ZTZ1", u32 zone count, u32 node count, u32 leaf words, u32 name bytes
//   u32 name offsets[zone count], names (NUL-terminated)
//   u32 nodes[node count][4]: child refs in the order NE, NW, SW, SE (geo-tz's a, b, c, d);
//     a ref's top two bits: 0 node index, 1 zone id, 2 leaf word offset, 3 sea
//   u16 leaf words: default zone (0xFFFF sea), zone count, then per zone: zone id, ring count,
//     per ring: vertex count, then x, y pairs

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kSimplifyDegrees = 0.0003;  // ~33 m of latitude
constexpr size_t kLeafVertices = 96;
constexpr int kMaxDepth = 22;
constexpr uint32_t kZoneKind = 1u << 30, kLeafKind = 2u << 30, kSeaKind = 3u << 30;
constexpr uint16_t kSeaZone = 0xFFFF;

struct Pt {
  double x, y;  // longitude, latitude
};
using Ring = std::vector<Pt>;
struct Item {
  uint16_t zone;
  std::vector<Ring> rings;
};
struct Box {
  double top, bottom, left, right;
  double midLat() const { return (top + bottom) / 2; }
  double midLon() const { return (left + right) / 2; }
};

// The quadrant boxes as geo-tz computes them.
Box child(const Box& b, int q) {
  double mLat = b.midLat(), mLon = b.midLon();
  switch (q) {
    case 0: return {b.top, mLat, mLon, b.right};   // a: north-east
    case 1: return {b.top, mLat, b.left, mLon};    // b: north-west
    case 2: return {mLat, b.bottom, b.left, mLon}; // c: south-west
    default: return {mLat, b.bottom, mLon, b.right};  // d: south-east
  }
}

// --- geobuf ---

struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  bool more() const { return p < end; }
  uint64_t varint() {
    uint64_t r = 0;
    int s = 0;
    while (true) {
      if (p >= end) throw std::runtime_error("geobuf: truncated varint");
      uint8_t c = *p++;
      r |= uint64_t(c & 0x7f) << s;
      if (c < 0x80) return r;
      s += 7;
      if (s > 63) throw std::runtime_error("geobuf: long varint");
    }
  }
  Reader sub() {
    uint64_t n = varint();
    if (n > uint64_t(end - p)) throw std::runtime_error("geobuf: truncated field");
    Reader r{p, p + n};
    p += n;
    return r;
  }
  void skip(int wire) {
    if (wire == 0) varint();
    else if (wire == 1) p += 8;
    else if (wire == 2) sub();
    else if (wire == 5) p += 4;
    else throw std::runtime_error("geobuf: wire type");
  }
};

int64_t zigzag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

std::vector<uint64_t> packed(Reader r) {
  std::vector<uint64_t> out;
  while (r.more()) out.push_back(r.varint());
  return out;
}

// Rings of a polygon or multipolygon geometry; the closing point is implied.
void geometryRings(Reader r, double scale, std::vector<Ring>& out) {
  uint64_t type = 0;
  std::vector<uint64_t> lengths;
  std::vector<int64_t> coords;
  while (r.more()) {
    uint64_t key = r.varint();
    int field = int(key >> 3), wire = int(key & 7);
    if (field == 1 && wire == 0) type = r.varint();
    else if (field == 2 && wire == 2) lengths = packed(r.sub());
    else if (field == 3 && wire == 2) {
      for (uint64_t v : packed(r.sub())) coords.push_back(zigzag(v));
    } else if (field == 4 && wire == 2) {
      geometryRings(r.sub(), scale, out);
    } else r.skip(wire);
  }
  auto ring = [&](size_t start, size_t count) {
    Ring ring;
    int64_t x = 0, y = 0;
    for (size_t i = 0; i < count; ++i) {
      x += coords.at(2 * (start + i));
      y += coords.at(2 * (start + i) + 1);
      ring.push_back({double(x) / scale, double(y) / scale});
    }
    if (ring.size() >= 3) out.push_back(std::move(ring));
  };
  size_t total = coords.size() / 2;
  if (type == 4) {  // polygon
    if (lengths.empty()) lengths.push_back(total);
    size_t at = 0;
    for (uint64_t n : lengths) ring(at, n), at += n;
  } else if (type == 5) {  // multipolygon
    if (lengths.empty()) {
      ring(0, total);
      return;
    }
    size_t j = 0, at = 0;
    uint64_t polygons = lengths.at(j++);
    for (uint64_t p = 0; p < polygons; ++p) {
      uint64_t rings = lengths.at(j++);
      for (uint64_t k = 0; k < rings; ++k) {
        uint64_t n = lengths.at(j++);
        ring(at, n);
        at += n;
      }
    }
  } else if (type != 6) {
    throw std::runtime_error("geobuf: unexpected geometry type " + std::to_string(type));
  }
}

std::vector<Item> decodeCell(const uint8_t* data, size_t size, const std::map<std::string, uint16_t>& zoneIds) {
  Reader r{data, data + size};
  std::vector<std::string> keys;
  uint64_t precision = 6;
  std::vector<Item> items;
  while (r.more()) {
    uint64_t key = r.varint();
    int field = int(key >> 3), wire = int(key & 7);
    if (field == 1 && wire == 2) {
      Reader s = r.sub();
      keys.emplace_back(reinterpret_cast<const char*>(s.p), size_t(s.end - s.p));
    } else if (field == 3 && wire == 0) {
      precision = r.varint();
    } else if (field == 4 && wire == 2) {
      Reader fc = r.sub();
      while (fc.more()) {
        uint64_t k2 = fc.varint();
        if ((k2 >> 3) != 1 || (k2 & 7) != 2) {
          fc.skip(int(k2 & 7));
          continue;
        }
        Reader f = fc.sub();
        std::vector<Ring> rings;
        std::vector<std::string> values;
        std::vector<uint64_t> props;
        double scale = std::pow(10.0, double(precision));
        while (f.more()) {
          uint64_t k3 = f.varint();
          int f3 = int(k3 >> 3), w3 = int(k3 & 7);
          if (f3 == 1 && w3 == 2) geometryRings(f.sub(), scale, rings);
          else if (f3 == 13 && w3 == 2) {
            Reader v = f.sub();
            std::string text;
            while (v.more()) {
              uint64_t k4 = v.varint();
              if ((k4 >> 3) == 1 && (k4 & 7) == 2) {
                Reader s = v.sub();
                text.assign(reinterpret_cast<const char*>(s.p), size_t(s.end - s.p));
              } else v.skip(int(k4 & 7));
            }
            values.push_back(text);
          } else if (f3 == 14 && w3 == 2) props = packed(f.sub());
          else f.skip(w3);
        }
        std::string tzid;
        for (size_t i = 0; i + 1 < props.size(); i += 2) {
          if (keys.at(props[i]) == "tzid") tzid = values.at(props[i + 1]);
        }
        auto it = zoneIds.find(tzid);
        if (it == zoneIds.end()) throw std::runtime_error("geobuf: feature of unknown zone '" + tzid + "'");
        items.push_back({it->second, std::move(rings)});
      }
    } else r.skip(wire);
  }
  return items;
}

// --- geometry ---

double distanceToSegment(const Pt& p, const Pt& a, const Pt& b, double k) {
  double ax = a.x * k, bx = b.x * k, px = p.x * k;
  double dx = bx - ax, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double ex = ax + t * dx - px, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

void simplifySpan(const Ring& r, size_t i, size_t j, double k, std::vector<bool>& keep) {
  // Iterative, so a ring of a hundred thousand points cannot exhaust the stack.
  std::vector<std::pair<size_t, size_t>> stack{{i, j}};
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    stack.pop_back();
    double worst = 0;
    size_t at = a;
    for (size_t m = a + 1; m < b; ++m) {
      double d = distanceToSegment(r[m], r[a], r[b], k);
      if (d > worst) worst = d, at = m;
    }
    if (worst > kSimplifyDegrees) {
      keep[at] = true;
      stack.push_back({a, at});
      stack.push_back({at, b});
    }
  }
}

Ring simplify(const Ring& r) {
  if (r.size() < 4) return r;
  double k = std::cos(r[0].y * M_PI / 180.0);  // longitude degrees to latitude degrees
  // Split the closed ring at its first point and the point farthest from it.
  size_t far = 0;
  double best = -1;
  for (size_t m = 1; m < r.size(); ++m) {
    double dx = (r[m].x - r[0].x) * k, dy = r[m].y - r[0].y;
    double d = dx * dx + dy * dy;
    if (d > best) best = d, far = m;
  }
  std::vector<bool> keep(r.size(), false);
  keep[0] = keep[far] = true;
  Ring closed = r;
  closed.push_back(r[0]);
  simplifySpan(closed, 0, far, k, keep);
  std::vector<bool> keep2(closed.size(), false);
  simplifySpan(closed, far, closed.size() - 1, k, keep2);
  Ring out;
  for (size_t m = 0; m < r.size(); ++m) {
    if (keep[m] || keep2[m]) out.push_back(r[m]);
  }
  return out;
}

// Sutherland-Hodgman against one side of an axis-aligned box.
template <class Inside, class Cross>
Ring clipSide(const Ring& in, Inside inside, Cross cross) {
  Ring out;
  if (in.empty()) return out;
  Pt prev = in.back();
  bool prevIn = inside(prev);
  for (const Pt& cur : in) {
    bool curIn = inside(cur);
    if (curIn) {
      if (!prevIn) out.push_back(cross(prev, cur));
      out.push_back(cur);
    } else if (prevIn) {
      out.push_back(cross(prev, cur));
    }
    prev = cur, prevIn = curIn;
  }
  return out;
}

Ring clip(const Ring& r, const Box& b) {
  auto atX = [](const Pt& p, const Pt& q, double x) {
    double t = (x - p.x) / (q.x - p.x);
    return Pt{x, p.y + t * (q.y - p.y)};
  };
  auto atY = [](const Pt& p, const Pt& q, double y) {
    double t = (y - p.y) / (q.y - p.y);
    return Pt{p.x + t * (q.x - p.x), y};
  };
  Ring out = clipSide(r, [&](const Pt& p) { return p.x >= b.left; }, [&](const Pt& p, const Pt& q) { return atX(p, q, b.left); });
  out = clipSide(out, [&](const Pt& p) { return p.x <= b.right; }, [&](const Pt& p, const Pt& q) { return atX(p, q, b.right); });
  out = clipSide(out, [&](const Pt& p) { return p.y >= b.bottom; }, [&](const Pt& p, const Pt& q) { return atY(p, q, b.bottom); });
  out = clipSide(out, [&](const Pt& p) { return p.y <= b.top; }, [&](const Pt& p, const Pt& q) { return atY(p, q, b.top); });
  // Drop repeated points.
  Ring dedup;
  for (const Pt& p : out) {
    if (dedup.empty() || dedup.back().x != p.x || dedup.back().y != p.y) dedup.push_back(p);
  }
  while (dedup.size() > 1 && dedup.front().x == dedup.back().x && dedup.front().y == dedup.back().y) dedup.pop_back();
  return dedup.size() >= 3 ? dedup : Ring{};
}

bool onBoxEdge(const Pt& a, const Pt& c, const Box& b) {
  return (a.x == c.x && (a.x == b.left || a.x == b.right)) || (a.y == c.y && (a.y == b.top || a.y == b.bottom));
}

// Whether any edge runs through the inside of the box (else the rings are the box or nothing).
bool crossesInside(const std::vector<Ring>& rings, const Box& b) {
  for (const Ring& r : rings) {
    for (size_t i = 0; i < r.size(); ++i) {
      if (!onBoxEdge(r[i], r[(i + 1) % r.size()], b)) return true;
    }
  }
  return false;
}

bool contains(const std::vector<Ring>& rings, const Pt& p) {
  bool in = false;
  for (const Ring& r : rings) {
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
      const Pt& a = r[i];
      const Pt& c = r[j];
      if ((a.y > p.y) != (c.y > p.y) && p.x < (c.x - a.x) * (p.y - a.y) / (c.y - a.y) + a.x) in = !in;
    }
  }
  return in;
}

// The zone at a point of the cell: the first item containing it, else the sea.
uint16_t zoneAt(const std::vector<Item>& items, const Pt& p) {
  for (const Item& it : items) {
    if (contains(it.rings, p)) return it.zone;
  }
  return kSeaZone;
}

// --- the index ---

struct Builder {
  std::vector<std::array<uint32_t, 4>> nodes;
  std::vector<uint16_t> leaf;
  size_t vectorLeaves = 0, uniformLeaves = 0, storedVertices = 0;

  uint32_t quantise(double v, double lo, double hi) {
    double q = std::round((v - lo) / (hi - lo) * 65535.0);
    return uint32_t(std::clamp(q, 0.0, 65535.0));
  }

  uint32_t emitLeaf(const std::vector<Item>& items, const Box& b) {
    // The default zone: the one most of a 16 × 16 grid of the cell falls in.
    std::map<uint16_t, int> votes;
    for (int i = 0; i < 16; ++i) {
      for (int j = 0; j < 16; ++j) {
        Pt p{b.left + (b.right - b.left) * (i + 0.5) / 16, b.bottom + (b.top - b.bottom) * (j + 0.5) / 16};
        ++votes[zoneAt(items, p)];
      }
    }
    uint16_t def = kSeaZone;
    int best = -1;
    for (auto [z, n] : votes) {
      if (n > best) best = n, def = z;
    }
    std::vector<const Item*> kept;
    for (const Item& it : items) {
      if (it.zone != def && !it.rings.empty()) kept.push_back(&it);
    }
    if (kept.empty()) return def == kSeaZone ? kSeaKind : (kZoneKind | def);
    uint32_t offset = uint32_t(leaf.size());
    if (offset >= (1u << 30)) throw std::runtime_error("index: leaf data too large");
    leaf.push_back(def);
    leaf.push_back(uint16_t(kept.size()));
    for (const Item* it : kept) {
      leaf.push_back(it->zone);
      leaf.push_back(uint16_t(it->rings.size()));
      for (const Ring& r : it->rings) {
        if (r.size() > 0xFFFF) throw std::runtime_error("index: ring too long");
        leaf.push_back(uint16_t(r.size()));
        for (const Pt& p : r) {
          leaf.push_back(uint16_t(quantise(p.x, b.left, b.right)));
          leaf.push_back(uint16_t(quantise(p.y, b.bottom, b.top)));
        }
        storedVertices += r.size();
      }
    }
    ++vectorLeaves;
    return kLeafKind | offset;
  }

  // `items` are already clipped to `b`.
  uint32_t build(std::vector<Item> items, const Box& b, int depth) {
    std::vector<Item> live;
    for (Item& it : items) {
      if (it.rings.empty()) continue;
      if (!crossesInside(it.rings, b)) {
        // The zone covers the cell or none of it: a covering zone ends the cell unless an earlier
        // item (one listed before it, which wins) still cuts through.
        Pt centre{b.midLon(), b.midLat()};
        if (contains(it.rings, centre)) {
          if (live.empty()) {
            ++uniformLeaves;
            return kZoneKind | it.zone;
          }
          live.push_back(std::move(it));
          break;  // nothing after a covering zone can show
        }
        continue;
      }
      live.push_back(std::move(it));
    }
    if (live.empty()) {
      ++uniformLeaves;
      return kSeaKind;
    }
    size_t vertices = 0;
    for (const Item& it : live) {
      for (const Ring& r : it.rings) vertices += r.size();
    }
    if (vertices <= kLeafVertices || depth >= kMaxDepth) return emitLeaf(live, b);
    uint32_t index = uint32_t(nodes.size());
    nodes.push_back({});
    for (int q = 0; q < 4; ++q) {
      Box cb = child(b, q);
      std::vector<Item> sub;
      for (const Item& it : live) {
        Item c{it.zone, {}};
        for (const Ring& r : it.rings) {
          Ring cr = clip(r, cb);
          if (!cr.empty()) c.rings.push_back(std::move(cr));
        }
        if (!c.rings.empty()) sub.push_back(std::move(c));
      }
      uint32_t ref = build(std::move(sub), cb, depth + 1);
      nodes[index][q] = ref;
    }
    return index;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_tz_index <index.json> <geo.dat> <out.bin>\n");
    return 2;
  }
  try {
    std::ifstream indexFile(argv[1]);
    if (!indexFile) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    nlohmann::json index = nlohmann::json::parse(indexFile);
    std::ifstream datFile(argv[2], std::ios::binary);
    if (!datFile) throw std::runtime_error(std::string("cannot read ") + argv[2]);
    std::string dat((std::istreambuf_iterator<char>(datFile)), std::istreambuf_iterator<char>());

    std::vector<std::string> zones = index.at("timezones").get<std::vector<std::string>>();
    if (zones.size() >= kSeaZone) throw std::runtime_error("too many zones");
    std::map<std::string, uint16_t> zoneIds;
    for (size_t i = 0; i < zones.size(); ++i) zoneIds[zones[i]] = uint16_t(i);

    Builder builder;
    const Box world{89.9999, -89.9999, -179.9999, 179.9999};
    // Walks geo-tz's tree; its polygon cells are refined by the builder.
    std::function<uint32_t(const nlohmann::json*, const Box&, int)> walk = [&](const nlohmann::json* n, const Box& b,
                                                                                int depth) -> uint32_t {
      if (!n) return kSeaKind;
      if (n->is_array()) {
        if (n->empty()) return kSeaKind;
        return kZoneKind | n->at(0).get<uint32_t>();  // a disputed cell: the first listed zone
      }
      if (n->contains("pos")) {
        size_t pos = n->at("pos").get<size_t>(), len = n->at("len").get<size_t>();
        if (pos + len > dat.size()) throw std::runtime_error("index: cell beyond geo.dat");
        std::vector<Item> items = decodeCell(reinterpret_cast<const uint8_t*>(dat.data()) + pos, len, zoneIds);
        for (Item& it : items) {
          std::vector<Ring> rings;
          for (const Ring& r : it.rings) {
            Ring c = clip(simplify(r), b);
            if (!c.empty()) rings.push_back(std::move(c));
          }
          it.rings = std::move(rings);
        }
        return builder.build(std::move(items), b, depth);
      }
      uint32_t at = uint32_t(builder.nodes.size());
      builder.nodes.push_back({});
      static const char* kQuads[] = {"a", "b", "c", "d"};
      for (int q = 0; q < 4; ++q) {
        auto it = n->find(kQuads[q]);
        uint32_t ref = walk(it == n->end() ? nullptr : &*it, child(b, q), depth + 1);
        builder.nodes[at][q] = ref;
      }
      return at;
    };
    uint32_t root = walk(&index.at("lookup"), world, 0);
    if (root != 0) throw std::runtime_error("index: the root is not a node");

    std::string names;
    std::vector<uint32_t> offsets;
    for (const std::string& z : zones) {
      offsets.push_back(uint32_t(names.size()));
      names += z;
      names.push_back('\0');
    }
    while (names.size() % 4) names.push_back('\0');

    std::ostringstream out;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    out.write("ZTZ1", 4);
    u32(uint32_t(zones.size()));
    u32(uint32_t(builder.nodes.size()));
    u32(uint32_t(builder.leaf.size()));
    u32(uint32_t(names.size()));
    for (uint32_t o : offsets) u32(o);
    out.write(names.data(), std::streamsize(names.size()));
    for (const auto& n : builder.nodes) {
      for (uint32_t r : n) u32(r);
    }
    out.write(reinterpret_cast<const char*>(builder.leaf.data()), std::streamsize(builder.leaf.size() * 2));
    std::string bytes = out.str();
    std::string tmp = std::string(argv[3]) + ".tmp";
    {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      f.write(bytes.data(), std::streamsize(bytes.size()));
      if (!f) throw std::runtime_error("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), argv[3]) != 0) throw std::runtime_error(std::string("cannot place ") + argv[3]);
    std::fprintf(stderr, "make_tz_index: %zu zones, %zu nodes, %zu vector leaves, %zu uniform leaves, %zu vertices, %zu bytes\n",
                 zones.size(), builder.nodes.size(), builder.vectorLeaves, builder.uniformLeaves,
                 builder.storedVertices, bytes.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_tz_index: %s\n", e.what());
    return 1;
  }
}
