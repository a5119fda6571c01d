// The extensions' reader of the zone map text (MalaysiaZoneMap::parseExtension): the same map
// as the app's parser builds from a well-formed text, with the extensions' own rules for what
// else it accepts. Any refusal gives no map at all.

#include <charconv>
#include <cmath>
#include <limits>

#include "core/utf8.h"
#include "mirvex/src/internal/split.h"
#include "mirvex/src/malaysia/malaysia_zone_map.h"

namespace mirvex {

namespace {

// Vertices beyond the globe are refused: they would overflow the containment products.
constexpr int64_t kMaxLatitudeUnits = 9000000;
// 180 degrees in units of 0.00001 degree. Like the latitude limit it fits in 32 bits, so narrowing
// an accepted vertex value to int32_t loses nothing.
constexpr int64_t kMaxLongitudeUnits = 18000000;

// Thrown by the helpers below and by need, and caught in parseExtension, which turns it into an
// absent map.
struct Refused {};

// The pieces are views into the caller's bytes, so whatever outlives the parse has to be copied
// out of them. "KTN01  KTN02" split at a blank gives two pieces, and an empty text gives none.
std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::string_view p : splitKeepingEmpty(text, separator)) {
    if (!p.empty()) parts.push_back(p);
  }
  return parts;
}

// The number must fill the whole text: "102.1" passes, while "102.1x", "+102.1" and a value out of
// double's range are refused.
double floating(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) throw Refused{};
  return value;
}

// A decimal integer with an optional sign, the whole text.
int64_t integer(std::string_view text) {
  // from_chars reads a leading "-" but not a "+", so the plus is taken off first: "+5" gives 5.
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') throw Refused{};  // one sign, not two
  }
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) throw Refused{};
  return value;
}

// "YYYY-MM-DD" read loosely: three integers after splitting at "-" and dropping empty pieces.
int64_t dayKey(std::string_view text, int64_t empty) {
  // An empty field is an open end, and the caller says which bound stands for it.
  if (text.empty()) return empty;
  std::vector<std::string_view> parts = splitDroppingEmpty(text, '-');
  if (parts.size() != 3) throw Refused{};
  constexpr int64_t kScales[] = {10000, 100, 1};
  int64_t key = 0;
  for (size_t k = 0; k < 3; ++k) {
    int64_t term = 0;
    // "2026-12-31" adds up as 20260000 + 1200 + 31 = 20261231, the form that inForceOn compares.
    // The builtins detect overflow, which in plain signed arithmetic would be undefined.
    if (__builtin_mul_overflow(integer(parts[k]), kScales[k], &term) || __builtin_add_overflow(key, term, &key)) {
      throw Refused{};
    }
  }
  return key;
}

}  // namespace

// Fills a local map record by record, in the order of the text, and returns it only after the last
// line. A refusal leaves either by a direct return or by Refused, and the half-filled map is
// dropped with it.
std::optional<MalaysiaZoneMap> MalaysiaZoneMap::parseExtension(std::string_view bytes) {
  MalaysiaZoneMap map;
  map.extensionDistances_ = true;
  try {
    for (std::string_view line : splitKeepingEmpty(bytes, '\n')) {
      // The empty piece after a final newline is skipped here too.
      if (line.empty()) continue;
      std::vector<std::string_view> f = splitKeepingEmpty(line, '\t');
      // A line that starts with a TAB has an empty kind. It must be turned away before the switch
      // reads the first byte.
      if (f[0].empty()) return std::nullopt;
      // Each case calls this before it indexes its fields, since f holds only as many as the line
      // had.
      auto need = [&](size_t count) {
        if (f.size() < count) throw Refused{};
      };
      switch (f[0][0]) {
        case 'Z': {
          need(9);
          MalaysiaZoneRecord z;
          z.code = core::utf8Repaired(f[1]);
          z.state = core::utf8Repaired(f[2]);
          z.areas = core::utf8Repaired(f[3]);
          z.validFrom = dayKey(f[4], MalaysiaZoneRecord::kOpenFrom);
          z.validTo = dayKey(f[5], MalaysiaZoneRecord::kOpenTo);
          for (std::string_view s : splitDroppingEmpty(f[6], ' ')) z.successors.push_back(core::utf8Repaired(s));
          z.latitude = floating(f[7]);
          z.longitude = floating(f[8]);
          // The index entry is made before the push, while size() is still the position the record
          // will take and z.code has not been moved away. An earlier record with the same code
          // stays in zones_; only the index stops pointing at it.
          map.byCode_.insert_or_assign(z.code, map.zones_.size());  // a later record replaces
          map.zones_.push_back(std::move(z));
          break;
        }
        case 'S': {
          need(7);
          // Field 2, the name of the area, counts towards the required seven but is not kept.
          map.specialAreas_.push_back(
              {core::utf8Repaired(f[1]), floating(f[3]), floating(f[4]), integer(f[5]), integer(f[6])});
          break;
        }
        case 'A': {
          need(2);
          // Encoded Polyline, precision 5; no character is refused, bits past 64 are dropped,
          // and a value still open at the end of the field is dropped.
          const auto first = static_cast<uint32_t>(map.vertices_.size() / 2);
          // Each value is a difference from the previous one on the same axis, latitude in slot 0
          // and longitude in slot 1. Both start from zero in every arc, so an arc decodes without
          // its neighbours.
          int64_t running[2] = {0, 0};
          size_t count = 0;
          uint64_t value = 0;
          int shift = 0;
          std::vector<int32_t> values;
          for (unsigned char c : f[1]) {
            // Each character carries five bits, lowest group first. The guard is needed because
            // shifting a 64-bit value by 64 or more is undefined.
            if (shift < 64) value |= static_cast<uint64_t>((c - 63) & 31) << shift;
            shift += 5;
            // From 95 up, the character less 63 has its 32 bit set, which means that more groups
            // follow.
            if (c >= 95) continue;
            // The lowest bit holds the sign. "A" (65) gives 2 and so +1, "@" (64) gives 1 and so
            // -1, and "_C" gives 0 + (4 << 5) = 128 and so +64.
            int64_t shifted = static_cast<int64_t>(value >> 1);
            int64_t delta = (value & 1) ? ~shifted : shifted;
            int64_t& sum = running[count % 2];
            if (__builtin_add_overflow(sum, delta, &sum)) return std::nullopt;
            int64_t limit = count % 2 == 0 ? kMaxLatitudeUnits : kMaxLongitudeUnits;
            // The limit applies to the running sum, the actual coordinate, and not to the single
            // difference.
            if (sum < -limit || sum > limit) return std::nullopt;
            values.push_back(static_cast<int32_t>(sum));
            ++count;
            value = 0;
            shift = 0;
          }
          // A trailing latitude without its longitude makes no point.
          if (values.size() % 2 != 0) values.pop_back();
          // Only whole pairs are appended, which keeps size() / 2 the right index for the first
          // vertex of the next arc.
          map.vertices_.insert(map.vertices_.end(), values.begin(), values.end());
          map.arcs_.push_back({first, static_cast<uint32_t>(values.size() / 2)});
          break;
        }
        case 'R': {
          need(3);
          std::vector<uint32_t> arcs;
          for (std::string_view index : splitDroppingEmpty(f[1], ' ')) {
            int64_t i = integer(index);
            if (i < 0 || static_cast<size_t>(i) >= map.arcs_.size()) return std::nullopt;
            arcs.push_back(static_cast<uint32_t>(i));
          }
          std::vector<ZoneRow> rows;
          for (std::string_view text : splitDroppingEmpty(f[2], ' ')) {
            ZoneRow row;
            // Without a colon substr takes the whole text, so "KTN02" becomes a row with no
            // comparisons. "KTN01:lon>=102.1" becomes the code KTN01 and one greaterEqual
            // comparison with 102.1.
            size_t colon = text.find(':');
            row.code = core::utf8Repaired(text.substr(0, colon));
            if (colon != std::string_view::npos) {
              for (std::string_view condition : splitDroppingEmpty(text.substr(colon + 1), '&')) {
                // Zeroed, so latitude is already false and the "lon" case has nothing to set.
                Comparison c{};
                if (condition.starts_with("lat")) {
                  c.latitude = true;
                } else if (!condition.starts_with("lon")) {
                  return std::nullopt;
                }
                condition.remove_prefix(3);
                // The two-character operators come first. Otherwise "<=5" would match "<" and
                // leave "=5", which floating refuses.
                if (condition.starts_with("<=")) {
                  c.op = Comparison::Op::lessEqual, condition.remove_prefix(2);
                } else if (condition.starts_with(">=")) {
                  c.op = Comparison::Op::greaterEqual, condition.remove_prefix(2);
                } else if (condition.starts_with("<")) {
                  c.op = Comparison::Op::less, condition.remove_prefix(1);
                } else if (condition.starts_with(">")) {
                  c.op = Comparison::Op::greater, condition.remove_prefix(1);
                } else {
                  return std::nullopt;
                }
                c.number = floating(condition);
                row.comparisons.push_back(c);
              }
            }
            rows.push_back(std::move(row));
          }
          // The region is given arc indices and not coordinates, so the arcs it names must already
          // be in the map.
          map.regions_.push_back(map.regionOf(std::move(arcs), std::move(rows)));
          break;
        }
        default:
          return std::nullopt;
      }
    }
  } catch (const Refused&) {
    // Only Refused becomes an absent map; other exceptions, such as a failed allocation, pass
    // through to the caller.
    return std::nullopt;
  }
  return map;
}

}  // namespace mirvex
