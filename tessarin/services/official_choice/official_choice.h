#pragma once
// How the settings sheets present the official timetables: the tiles of the method sheet, the
// tile the chosen published authority holds, the reason texts of a calculated day, and the
// Malaysian zone routines (the automatic, manual and shown zone, the successor prompt and its
// 7-day spacing, the zones by state). Pure functions over the gate, the chosen source and the
// library's zones; nothing here does I/O.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/malaysia/malaysia_zones.h"
#include "tessarin/backend/official_times/source_decision.h"

namespace tessarin {

class AppLocalizations;

// --- the method sheet's tiles ---

struct SelectableTile {
  AuthorityEntry authority;
  mirvex::Locality locality;  // today's, the one that covers the user
};
struct DownloadingTile {
  AuthorityEntry authority;
};
struct OutsideLocalitiesTile {
  AuthorityEntry authority;
};
using OfficialTile = std::variant<SelectableTile, DownloadingTile, OutsideLocalitiesTile>;
const AuthorityEntry& authorityOf(const OfficialTile& tile);

// One tile per offer in the gate's order: Offered gives a selectable tile, a pending download a
// downloading tile, and a published authority the chosen source names that is not offered for
// want of a locality near the user an outside-localities tile; no tile for any other offer.
std::vector<OfficialTile> officialTiles(const SourceGate& gate, const PrayerTimeSource& chosen);
// Under an official source, the first tile of a published authority with the source's id.
std::optional<OfficialTile> heldTile(const std::vector<OfficialTile>& tiles, const PrayerTimeSource& chosen);

// --- reason texts ---

// Why a calculated day is calculated, with the authority's name where the text takes one.
std::string calculatedBecauseText(const AppLocalizations& l10n, CalculatedBecause because, std::string_view name);
// None for an official day.
std::optional<std::string> officialReasonText(const AppLocalizations& l10n, const DayDecision& decision,
                                              std::string_view name);

// --- Malaysian zones ---

// A zone whose last day comes soon, with the zones that replace it.
struct MalaysiaZoneSuccessorPrompt {
  mirvex::MalaysiaZone zone;
  mirvex::DateComponents validTo;  // its last day
  std::vector<mirvex::MalaysiaZone> successors;
  std::optional<mirvex::MalaysiaZone> suggested;  // the successor at the user's place on the first day
  mirvex::DateComponents firstDay() const;        // validTo plus one day
};

struct MalaysiaZoneGroup {
  std::string state;
  std::vector<mirvex::MalaysiaZone> zones;
};

struct MalaysiaZoneService {
  MalaysiaZoneService() = delete;
  static constexpr const char* kPromptShownAtKey = "malaysiaZoneSuccessorPromptShownAt";
  static constexpr int kPromptLeadDays = 30;

  // None for a coordinate that is not a finite number.
  static std::optional<mirvex::MalaysiaZone> automaticZone(const mirvex::Coordinates& coordinates,
                                                           const mirvex::DateComponents& day);
  // The zone of a manual selection (none for an unknown code or the automatic one).
  static std::optional<mirvex::MalaysiaZone> manualZone(const LocalitySelection& selection);
  // A manual zone that no longer has a timetable on the day is shown as the automatic zone of
  // the coordinates, when there is one.
  static LocalitySelection shownSelection(const LocalitySelection& selection, const mirvex::Coordinates& coordinates,
                                          const mirvex::DateComponents& day);
  // Only for a manual zone with a last day and successors, from 30 days before that day up to it.
  static std::optional<MalaysiaZoneSuccessorPrompt> successorPrompt(const mirvex::Coordinates& coordinates,
                                                                   const LocalitySelection& selection,
                                                                   const mirvex::DateComponents& day);
  // Never shown, or shown at least 7 days (604,800 s) before now.
  static bool successorPromptDue(std::optional<core::DateTime> lastShown, core::DateTime now);
  // The successors, the zones in force on the day and the extra zones, grouped by state in
  // order of first appearance, each zone once.
  static std::vector<MalaysiaZoneGroup> zonesByState(const mirvex::DateComponents& day,
                                                     const std::vector<mirvex::MalaysiaZone>& extraZones,
                                                     const std::vector<mirvex::MalaysiaZone>& successors);
};

// "Johor Bahru, Kota Tinggi (JHR02)" in the catalogue's form.
std::string malaysiaZoneText(const AppLocalizations& l10n, const mirvex::MalaysiaZone& zone);
// The day in the locale's "yMMMMd" form.
std::string malaysiaZoneDateText(const std::string& localeName, const mirvex::DateComponents& day);
// The calendar day after.
mirvex::DateComponents nextDay(const mirvex::DateComponents& day);

}  // namespace tessarin
