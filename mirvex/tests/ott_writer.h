#pragma once
// Test-side writer of "OTT 1" files: a valid file by default, which a test then breaks in one
// chosen way (a header value, the raw header text, a row line, the bytes). Used by the tests,
// the fuzz seeds and the benchmarks; never by the product.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"

namespace mirvex::testing {

// Days of n values each in the delta-cells encoding: the first in full, then a letter for a
// change of -3..+3 minutes and "~HHMM" for anything else.
inline std::string hhmm(int minutes) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d%02d", minutes / 60, minutes % 60);
  return b;
}

inline std::string encodeCells(const std::vector<std::vector<int>>& days) {
  std::string out;
  for (size_t d = 0; d < days.size(); ++d) {
    for (size_t i = 0; i < days[d].size(); ++i) {
      int v = days[d][i];
      if (d == 0) {
        out += hhmm(v);
        continue;
      }
      int delta = v - days[d - 1][i];
      if (delta >= -3 && delta <= 3) {
        out += static_cast<char>('d' + delta);
      } else {
        out += '~';
        out += hhmm(v);
      }
    }
  }
  return out;
}

// One ring in the Encoded Polyline Algorithm Format, precision 6; vertices in millionths.
inline std::string encodeRing(const std::vector<std::pair<int64_t, int64_t>>& vertices) {
  std::string out;
  auto put = [&](int64_t delta) {
    uint64_t v = delta < 0 ? ~(static_cast<uint64_t>(delta) << 1) : static_cast<uint64_t>(delta) << 1;
    while (v >= 0x20) {
      out += static_cast<char>((0x20 | (v & 0x1F)) + 63);
      v >>= 5;
    }
    out += static_cast<char>(v + 63);
  };
  int64_t lat = 0, lon = 0;
  for (auto [a, o] : vertices) {
    put(a - lat);
    put(o - lon);
    lat = a, lon = o;
  }
  return out;
}

// An axis-aligned square ring around a centre (millionths), side 2·half.
inline std::string squareRing(int64_t lat, int64_t lon, int64_t half) {
  return encodeRing({{lat - half, lon - half}, {lat - half, lon + half}, {lat + half, lon + half}, {lat + half, lon - half}});
}

// Six core times of a plausible day, drifting a minute every few days.
inline std::vector<std::vector<int>> sampleDays(int count, int start = 0) {
  std::vector<std::vector<int>> days;
  for (int d = start; d < start + count; ++d) {
    int drift = (d % 20) / 4;
    days.push_back({330 + drift, 420 + drift, 780, 960 - drift, 1140 - drift, 1230 - drift});
  }
  return days;
}

struct OttWriter {
  std::string magic = "OTT 1";
  core::Json header;
  std::optional<std::string> rawHeader;  // replaces the dump of `header` when set
  std::vector<std::string> rows;         // row lines, without their LF

  // Zone "fixed" at UTC+8 and zone "dst" at +1 with +2 from 29 March to 25 October;
  // localities P1 and P2 (points 20 km, zone 0) and A1 (a square area, zone 1).
  static OttWriter valid() {
    OttWriter w;
    w.header = core::Json::parse(R"({
      "authority": "test-authority", "revision": 7, "part": "north",
      "coverage": ["2026-01-01", "2026-12-31"],
      "columns": ["fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"],
      "asrShadow": 1,
      "zones": [
        {"id": "fixed", "offsets": [["2026-01-01", 480]]},
        {"id": "dst", "offsets": [["2025-12-01", 60], ["2026-03-29", 120], ["2026-10-25", 60]]}
      ],
      "localities": [
        {"id": "P1", "group": "P1", "names": {"en": "Point One", "ms": "Titik Satu"}, "ref": [3000000, 101000000],
         "zone": 0, "point": {"radiusM": 20000}},
        {"id": "P2", "group": "P1", "names": {}, "ref": [3300000, 101000000], "zone": 0, "point": {"radiusM": 20000},
         "validFrom": "2026-01-01", "validTo": "2026-12-31", "successors": ["P1"]},
        {"id": "A1", "group": "North", "names": {"en": "Area One"}, "ref": [50000000, 10000000], "zone": 1,
         "area": {"polygons": [], "toleranceM": 500}}
      ]
    })");
    w.locality("A1")["area"]["polygons"].push_back(squareRing(50000000, 10000000, 100000));
    w.row("P1", "2026-01-01", sampleDays(31));
    w.row("P2", "2026-01-01", sampleDays(10));
    w.row("A1", "2026-03-28", sampleDays(3));
    return w;
  }

  core::Json& locality(const std::string& id) {
    for (auto& l : header["localities"]) {
      if (l["id"] == id) return l;
    }
    throw std::out_of_range(id);
  }
  OttWriter& row(const std::string& id, const std::string& date, const std::vector<std::vector<int>>& days) {
    rows.push_back(id + " " + date + " " + encodeCells(days));
    return *this;
  }

  std::string bytes() const {
    std::string out = magic + "\n" + (rawHeader ? *rawHeader : header.dump()) + "\n";
    for (const auto& r : rows) out += r + "\n";
    return out;
  }
};

}  // namespace mirvex::testing
