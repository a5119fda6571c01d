#pragma once
// The pieces of the "OTT 1" reader behind both faces' PublishedTimetable: the header with its
// zones and locality records, the dates, and locality resolution. Only the published/ and
// ext/ sources and their tests include this.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "mirvex/src/coordinates.h"
#include "mirvex/src/data/official_row.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/internal/side.h"
#include "mirvex/src/published/ott_rule.h"

namespace mirvex::ott {

// A core::FormatError with the message "<code>: <text>".
[[noreturn]] void violation(OttRule rule, std::string_view text);

// The words of a fault with its named values filled in: "{id} is empty" with {"id", "P1"}.
// A brace that names no given value stays as it stands ("{0,63}").
std::string fill(std::string_view words, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// Text of bytes read one byte to one character: bytes above 127 become their Latin-1
// characters, so a message stays valid UTF-8 whatever a row line holds.
std::string latin1Text(std::string_view bytes);

// --- dates: day numbers count days from 1970-01-01 ---
bool isCalendarDay(const DateComponents& d);
int64_t dayNumber(const DateComponents& d);
DateComponents dateOfDay(int64_t day);
std::string iso(const DateComponents& d);  // "2026-03-07"
// The numbers of a text shaped "YYYY-MM-DD" (ten bytes: digits and two dashes); nothing for
// any other shape. Whether they name a real day is each reader's own check.
std::optional<DateComponents> isoDateDigits(std::string_view text);
// A "YYYY-MM-DD" text that names a real day; else the violation "<what> is not a YYYY-MM-DD
// date" or "<what> is not a calendar day" under `rule`.
DateComponents parseDate(std::string_view text, OttRule rule, std::string_view what);
// core::ArgumentError "date" / "must be a calendar day" unless the date is a real day.
void requireCalendarDay(const DateComponents& d);

// --- zones ---
struct ZoneOffsets {
  std::string id;
  std::vector<int64_t> days;  // strictly ascending
  std::vector<int> minutes;   // -1440..1440, east of UTC, from that day on
  int offsetOn(int64_t day) const;
};

// --- localities ---
struct PointGeometry {
  int64_t radiusM = 1;
};
struct AreaGeometry {
  // Each ring: latitude, longitude, latitude, ... in millionths of a degree.
  std::vector<std::vector<int32_t>> rings;
  int64_t toleranceM = 0;
  // The rings' bounding box, in millionths of a degree: lets a lookup pass over an area far
  // from the point without walking its edges (the result is the same).
  int32_t minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
};

struct LocalityRecord {
  Locality locality;
  size_t zone = 0;
  std::variant<PointGeometry, AreaGeometry> geometry;
  // The ref's latitude in radians, for the cheap test that passes over far points.
  double refLatRad = 0;
};

// The record's derived fields: the rings' bounding box and the ref's latitude in radians.
void finishRecord(LocalityRecord& record);

// One ring of an area: an Encoded Polyline (precision 6) of at least three vertices, each on
// the globe. The first fault, in the order polyline, ring, vertex; the faces word them.
enum class RingFault { truncated, notEncoded, moreThanSevenChunks, over32Bits, oddCount, fewerThanThree, vertexOutside };
std::optional<RingFault> decodeRing(std::string_view text, std::vector<int32_t>& values);

// Distances in whole millimetres.
int64_t haversineMm(double lat1, double lon1, double lat2, double lon2);
// The largest 64-bit value when the distance is not finite (no edges).
int64_t edgeDistanceMm(const std::vector<std::vector<int32_t>>& rings, double lat, double lon, Side side = Side::app);
// Even-odd over all rings together (an inner ring makes a hole); exact in 64-bit integers.
bool contains(const std::vector<std::vector<int32_t>>& rings, int64_t lat, int64_t lon);

// The record in force at the coordinates (on the globe: the callers check) on the day: the
// nearest qualifying point locality (ties to the smaller id), else the first area in header
// order that contains the point or lies within its tolerance.
const LocalityRecord* resolveLocality(const std::vector<LocalityRecord>& records, const Coordinates& coordinates,
                                      const DateComponents& date, Side side = Side::app);

// --- the header ---
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Header {
  std::string authority;
  std::string part;
  int64_t revision = 0;
  int64_t coverageFirst = 0, coverageLast = 0;  // day numbers, inclusive
  std::vector<PublishedColumn> columns;
  std::array<size_t, 6> corePositions{};  // fajr, sunrise, dhuhr, asr, maghrib, isha
  int asrShadow = 1;
  std::vector<ZoneOffsets> zones;
  std::vector<LocalityRecord> localities;
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> index;  // id → position

  const LocalityRecord* find(std::string_view id) const;
};

// Reads line 2 with the one reader, checks it in the face's order and words, and builds the
// header. Throws the first fault as a PublishedFormatError.
Header parseHeader(std::string_view line, Side side = Side::app);

}  // namespace mirvex::ott
