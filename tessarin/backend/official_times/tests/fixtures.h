/*
 * Builds the JSON manifests, hashes and localities that the official-times tests share, plus an
 * in-memory timetable that stands in for real data. The JSON helpers nest: manifestJson wraps
 * authority objects, and authorityJson makes one part through partJson, so a test starts from a
 * valid document and spoils one field. FakeTimetable answers by locality id or by point and date,
 * scanning its places in the order given, so place order is part of a test's set-up.
 */
#pragma once
// Shared test fixtures: manifest JSON, hashes, and a small in-memory timetable source.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "mirvex/src/data/official_row.h"

namespace tessarin::testing {

// A distinct valid hash per seed character.
inline std::string hash(char c) { return std::string(64, c); }

// The box is south, west, north, east in millionths of a degree, so the default spans 0 to 10
// degrees both ways. The path repeats the same hash and authority; a test that edits one of these
// fields leaves the other as it was.
inline core::Json partJson(std::string id, char hashChar, std::vector<int64_t> bbox = {0, 0, 10'000'000, 10'000'000},
                           std::string authority = "sg-muis") {
  std::string h = hash(hashChar);
  return core::Json{{"id", id},          {"format", 1},  {"sha256", h},
                    {"bytes", 1234},     {"bbox", bbox}, {"path", "/v1/artifacts/" + authority + "/" + h + ".ott"}};
}

// The id is passed on to the part, which keeps the artifact path in step with the authority.
inline core::Json authorityJson(std::string id = "sg-muis", int64_t revision = 3, int64_t method = 9,
                                std::vector<std::string> countries = {"sg"}) {
  return core::Json{{"id", id},
                    {"revision", revision},
                    {"methodParamInt", method},
                    {"countries", countries},
                    {"names", {{"en", "MUIS"}, {"ms", "Majlis Ugama Islam Singapura"}}},
                    {"attribution", {{"en", "Times by MUIS"}}},
                    {"coverage", core::Json::array({"2026-01-01", "2026-12-31"})},
                    {"revoked", core::Json::array({1})},
                    {"parts", core::Json::array({partJson("sg-1", 'a', {0, 0, 10'000'000, 10'000'000}, id)})}};
}

inline core::Json manifestJson(std::vector<core::Json> authorities) {
  return core::Json{{"format", 1}, {"sequence", 7}, {"generatedAt", "2026-03-01T00:00:00Z"},
                    {"authorities", authorities}};
}

// Localities with a box each; the first one in force whose box holds the point applies there.
// Rows exist for the listed days; other days answer NoRow. Counts the resolutions it does.
class FakeTimetable final : public mirvex::OfficialTimetableSource {
 public:
  struct Place {
    mirvex::Locality locality;
    double south, west, north, east;
    std::vector<mirvex::DateComponents> rowDays;
  };

  explicit FakeTimetable(std::vector<Place> places) : places_(std::move(places)) {}

  mirvex::OfficialLookup lookup(const mirvex::Coordinates& c, const mirvex::DateComponents& date,
                                std::optional<std::string_view> id) const override {
    // An id is looked up without regard to the point or to whether the locality is in force on the
    // date; the point counts when no id is given.
    const Place* p = id ? find(*id) : resolve(c, date);
    if (!p) return mirvex::NoLocality{};
    // A place that was found but lacks the day gives NoRow with its locality, which callers must
    // tell apart from NoLocality.
    for (const auto& d : p->rowDays) {
      if (d == date) {
        static constexpr mirvex::PublishedColumn columns[] = {
            mirvex::PublishedColumn::fajr, mirvex::PublishedColumn::sunrise, mirvex::PublishedColumn::dhuhr,
            mirvex::PublishedColumn::asr,  mirvex::PublishedColumn::maghrib, mirvex::PublishedColumn::isha};
        // Cells line up with the columns by position, so fajr is 340 and isha 1230, the same for
        // any listed day.
        static constexpr int cells[] = {340, 420, 790, 990, 1150, 1230};
        return mirvex::OfficialRow(p->locality, date, 1, columns, cells, 480);
      }
    }
    return mirvex::NoRow{p->locality};
  }
  std::optional<mirvex::Locality> localityAt(const mirvex::Coordinates& c,
                                             const mirvex::DateComponents& date) const override {
    ++resolutions;
    const Place* p = resolve(c, date);
    return p ? std::optional(p->locality) : std::nullopt;
  }
  std::vector<mirvex::Locality> localities() const override {
    std::vector<mirvex::Locality> out;
    for (const Place& p : places_) out.push_back(p.locality);
    return out;
  }
  std::optional<mirvex::Locality> locality(std::string_view id) const override {
    const Place* p = find(id);
    return p ? std::optional(p->locality) : std::nullopt;
  }

  // Goes up by one per localityAt call, whether or not a place is found. It is mutable because
  // localityAt is const.
  mutable int resolutions = 0;

 private:
  const Place* find(std::string_view id) const {
    for (const Place& p : places_) {
      if (p.locality.id() == id) return &p;
    }
    return nullptr;
  }
  // All four edges count as inside, and a NaN coordinate fails the comparisons and so matches no
  // place.
  const Place* resolve(const mirvex::Coordinates& c, const mirvex::DateComponents& date) const {
    for (const Place& p : places_) {
      if (p.locality.inForceOn(date) && c.latitude >= p.south && c.latitude <= p.north && c.longitude >= p.west &&
          c.longitude <= p.east) {
        return &p;
      }
    }
    return nullptr;
  }
  std::vector<Place> places_;
};

inline mirvex::Locality locality(std::string id, std::optional<mirvex::DateComponents> from = std::nullopt,
                                 std::optional<mirvex::DateComponents> to = std::nullopt,
                                 std::vector<std::string> successors = {}) {
  return mirvex::Locality(std::move(id), "group", {}, {}, from, to, std::move(successors));
}

}  // namespace tessarin::testing
