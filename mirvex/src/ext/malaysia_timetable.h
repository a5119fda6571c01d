#pragma once
// JAKIM's zone timetables for the extensions: an official source for the authority "jakim"
// (MalaysiaTimetable::source) and one zone's day by its Malay names (MalaysiaTimetable::day).
// The lines of "malaysia_times.txt" are indexed once and decoded on first need under a lock,
// through the same index the app's face uses; a line that fails to decode answers no row,
// and is tried again on the next request.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mirvex/src/ext/official.h"
#include "mirvex/src/malaysia/malaysia_times.h"
#include "mirvex/src/published/ott_internal.h"

namespace mirvex::ext {

class ResourceBundle;

class MalaysiaTimesLookup {
 public:
  // Over `bytes`, which must outlive the lookup; nothing is decoded yet.
  explicit MalaysiaTimesLookup(std::string_view bytes);
  // Over the library bundle's "malaysia_times.txt" (no bytes when it is missing), once.
  static const MalaysiaTimesLookup& shared();
  static std::string_view bytesOf(const ResourceBundle& bundle);

  // The eight minutes (imsak, subuh, syuruk, dhuha, zohor, asar, maghrib, isyak) of day index
  // `dayIndex` (0 is 1 January) of the zone's line for the year; nothing without such a line,
  // beyond its days, or when the line does not decode.
  std::optional<std::array<uint16_t, 8>> dayMinutes(std::string_view zone, int64_t year, int64_t dayIndex) const;

 private:
  std::unique_ptr<const mirvex::MalaysiaTimesIndex> owned_;
  const mirvex::MalaysiaTimesIndex* index_;
};

class MalaysiaOfficialSource final : public OfficialTimetableSource {
 public:
  MalaysiaOfficialSource(const MalaysiaTimesLookup& times);

  std::string authority() const override { return "jakim"; }
  std::string revision() const override;
  // The zones of the extensions' map with their timetables, in the library's words: one
  // locality per zone in zone order; by code, that zone's row whatever the point and its
  // validity; a line that fails to decode gives no row.
  const mirvex::OfficialTimetableSource& shared() const override { return zones_; }

 protected:
  OfficialRow::Provenance provenanceOf(const mirvex::OfficialRow& row) const override;

 private:
  class Zones final : public mirvex::OfficialTimetableSource {
   public:
    explicit Zones(const MalaysiaTimesLookup& times);
    mirvex::OfficialLookup lookup(const Coordinates& coordinates, const mirvex::DateComponents& date,
                                  std::optional<std::string_view> zoneCode) const override;
    std::optional<mirvex::Locality> localityAt(const Coordinates& coordinates,
                                               const mirvex::DateComponents& date) const override;
    std::vector<mirvex::Locality> localities() const override { return localities_; }
    std::optional<mirvex::Locality> locality(std::string_view code) const override;

   private:
    const MalaysiaTimesLookup* times_;
    std::vector<mirvex::Locality> localities_;  // one per zone, zone order
    std::unordered_map<std::string, size_t, ott::StringHash, std::equal_to<>> byCode_;
  };
  Zones zones_;
};

// One zone's day: the row and its eight instants by their Malay names.
struct MalaysiaDay {
  MalaysiaZone zone;
  OfficialRow row;

  DateComponents date() const { return row.date(); }
  std::string_view revision() const;
  PrayerTimesSource source() const { return PrayerTimesSource::official; }
  Instant imsak() const { return at(0); }
  Instant subuh() const { return at(1); }
  Instant syuruk() const { return at(2); }
  Instant dhuha() const { return at(3); }
  Instant zohor() const { return at(4); }
  Instant asar() const { return at(5); }
  Instant maghrib() const { return at(6); }
  Instant isyak() const { return at(7); }

 private:
  // dayNumber·86,400 + (minutes[p] − offsetMinutes)·60 for the table's position p.
  Instant at(size_t position) const;
};

struct MalaysiaTimetable {
  MalaysiaTimetable() = delete;
  static constexpr std::string_view revision = "badfebbb-714bce11";
  // The embedded source, built on first access and kept.
  static const OfficialTimetableSource& source();
  // The zone's day (looked up by its code); nothing for any failure.
  static std::optional<MalaysiaDay> day(const MalaysiaZone& zone, const DateComponents& date);
};

}  // namespace mirvex::ext
