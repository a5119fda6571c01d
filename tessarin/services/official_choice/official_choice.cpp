/*
 * Turns the gate's offers into tiles, a day's decision into a reason text, and a locality
 * selection into the Malaysian zone to show or to prompt about. The tile list is built first and
 * then searched for the one held by the same chosen source. The zone routines rest on one lookup
 * by coordinates and day, used both for an expired manual zone and for suggesting a successor. No
 * state is kept, so the caller passes in the day, the selection and the time of the last prompt.
 */
#include "tessarin/services/official_choice/official_choice.h"

#include <cmath>
#include <set>

#include "core/civil.h"
#include "platform/intl.h"
#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {

const AuthorityEntry& authorityOf(const OfficialTile& tile) {
  // One generic lambda serves every alternative because each has an authority member. The result
  // refers into the tile, so it must not outlive it; the explicit return type avoids a copy.
  return std::visit([](const auto& t) -> const AuthorityEntry& { return t.authority; }, tile);
}

std::vector<OfficialTile> officialTiles(const SourceGate& gate, const PrayerTimeSource& chosen) {
  // Null when the chosen source is not an official timetable; no outside-localities tile can then
  // arise.
  const auto* official = std::get_if<OfficialTimetable>(&chosen);
  std::vector<OfficialTile> tiles;
  for (const auto& offer : offersOf(gate)) {
    if (const auto* o = std::get_if<Offered>(&offer)) {
      tiles.emplace_back(SelectableTile{o->authority, o->locality});
    } else if (const auto* p = std::get_if<OfferedPendingDownload>(&offer)) {
      tiles.emplace_back(DownloadingTile{p->authority});
    } else if (const auto* n = std::get_if<NotOffered>(&offer)) {
      // The id is compared only after published() holds and the chosen source is known to be
      // official. An authority refused for another reason, such as flagOff, gets no tile even when
      // it is the chosen one.
      if (n->because == CalculatedBecause::outsideLocalities && n->authority.published() && official &&
          official->chosen == n->authority.id())
        tiles.emplace_back(OutsideLocalitiesTile{n->authority});
    }
  }
  return tiles;
}

std::optional<OfficialTile> heldTile(const std::vector<OfficialTile>& tiles, const PrayerTimeSource& chosen) {
  const auto* official = std::get_if<OfficialTimetable>(&chosen);
  if (!official) return std::nullopt;
  for (const auto& tile : tiles) {
    const auto& authority = authorityOf(tile);
    if (authority.published() && authority.id() == official->chosen) return tile;
  }
  return std::nullopt;
}

std::string calculatedBecauseText(const AppLocalizations& l10n, CalculatedBecause because, std::string_view name) {
  switch (because) {
    case CalculatedBecause::notChosen: return l10n.officialReasonNotChosen(name);
    case CalculatedBecause::unknownAuthority: return l10n.officialReasonUnknownAuthority(name);
    case CalculatedBecause::otherMethod: return l10n.officialReasonOtherMethod();
    case CalculatedBecause::artifactNotReady: return l10n.officialReasonArtifactNotReady(name);
    case CalculatedBecause::customAngles: return l10n.officialReasonCustomAngles();
    case CalculatedBecause::flagOff: return l10n.officialReasonFlagOff(name);
    case CalculatedBecause::killSwitch: return l10n.officialReasonKillSwitch(name);
    case CalculatedBecause::outsideCountry: return l10n.officialReasonOutsideCountry(name);
    case CalculatedBecause::outsideLocalities: return l10n.officialReasonOutsideLocalities(name);
    case CalculatedBecause::noLocalityOnDate: return l10n.officialReasonNoLocalityOnDate(name);
  }
  // Reached only by a value outside the listed enumerators. The switch has no default, which lets
  // a compiler warn when a new reason is left out.
  return l10n.officialReasonOtherMethod();
}

std::optional<std::string> officialReasonText(const AppLocalizations& l10n, const DayDecision& decision,
                                              std::string_view name) {
  if (std::holds_alternative<NoRowDay>(decision)) return l10n.officialReasonNoRow(name);
  if (const auto* c = std::get_if<CalculatedDay>(&decision)) return calculatedBecauseText(l10n, c->because, name);
  return std::nullopt;
}

// --- Malaysian zones ---

mirvex::DateComponents nextDay(const mirvex::DateComponents& day) {
  // Going through a serial day number carries month and year ends: 28 February 2026 gives 1 March,
  // and 31 December 2026 gives 1 January 2027.
  const auto ymd = core::civil::civilFromDays(core::civil::daysFromCivil(day.year, day.month, day.day) + 1);
  return {static_cast<int>(ymd.year), ymd.month, ymd.day};
}

namespace {
int64_t dayNumber(const mirvex::DateComponents& d) { return core::civil::daysFromCivil(d.year, d.month, d.day); }
}  // namespace

mirvex::DateComponents MalaysiaZoneSuccessorPrompt::firstDay() const { return nextDay(validTo); }

std::optional<mirvex::MalaysiaZone> MalaysiaZoneService::automaticZone(const mirvex::Coordinates& coordinates,
                                                                       const mirvex::DateComponents& day) {
  if (!std::isfinite(coordinates.latitude) || !std::isfinite(coordinates.longitude)) return std::nullopt;
  return mirvex::MalaysiaZones::resolve(coordinates, day);
}

std::optional<mirvex::MalaysiaZone> MalaysiaZoneService::manualZone(const LocalitySelection& selection) {
  const auto* manual = std::get_if<ManualLocality>(&selection);
  if (!manual) return std::nullopt;
  return mirvex::MalaysiaZones::zone(manual->id);
}

LocalitySelection MalaysiaZoneService::shownSelection(const LocalitySelection& selection,
                                                      const mirvex::Coordinates& coordinates,
                                                      const mirvex::DateComponents& day) {
  const auto* manual = std::get_if<ManualLocality>(&selection);
  if (!manual) return selection;
  // A manual zone still valid on the day is kept even if the coordinates lie in another one.
  if (manual->on(day, mirvex::malaysiaOfficialSource())) return selection;
  // The replacement is again a manual selection, holding the automatic zone's code. It is only
  // returned, not stored, and without an automatic zone the old selection stands.
  if (auto zone = automaticZone(coordinates, day)) return ManualLocality{zone->code()};
  return selection;
}

std::optional<MalaysiaZoneSuccessorPrompt> MalaysiaZoneService::successorPrompt(
    const mirvex::Coordinates& coordinates, const LocalitySelection& selection, const mirvex::DateComponents& day) {
  auto zone = manualZone(selection);
  if (!zone) return std::nullopt;
  auto validTo = zone->validTo();
  auto successors = zone->successors();
  if (!validTo || successors.empty()) return std::nullopt;
  const int64_t today = dayNumber(day), last = dayNumber(*validTo);
  // Both ends are inclusive. With a last day of 31 December, the prompt runs from 1 December (31 -
  // 30) through 31 December.
  if (today < last - kPromptLeadDays || today > last) return std::nullopt;
  std::optional<mirvex::MalaysiaZone> suggested;
  // The place is looked up on the day after the last one, when the old zone no longer applies. The
  // result counts only if it is among the successors; otherwise the prompt is still returned, with
  // no suggestion.
  if (auto automatic = automaticZone(coordinates, nextDay(*validTo))) {
    for (const auto& s : successors)
      if (s == *automatic) suggested = *automatic;
  }
  return MalaysiaZoneSuccessorPrompt{*zone, *validTo, std::move(successors), suggested};
}

bool MalaysiaZoneService::successorPromptDue(std::optional<core::DateTime> lastShown, core::DateTime now) {
  if (!lastShown) return true;
  // Exactly 604,800 seconds after the last showing is already due. This is elapsed time, not
  // calendar days, and a last showing that lies in the future holds the prompt back until a week
  // after it.
  return !(now < lastShown->add(core::Duration::seconds(604800)));
}

std::vector<MalaysiaZoneGroup> MalaysiaZoneService::zonesByState(const mirvex::DateComponents& day,
                                                                 const std::vector<mirvex::MalaysiaZone>& extraZones,
                                                                 const std::vector<mirvex::MalaysiaZone>& successors) {
  // The order decides which entry wins: for a code found in several lists the successor is kept,
  // then the zone in force, then the extra one. It also puts the successors' states first.
  std::vector<mirvex::MalaysiaZone> candidates = successors;
  for (auto& z : mirvex::MalaysiaZones::on(day)) candidates.push_back(std::move(z));
  candidates.insert(candidates.end(), extraZones.begin(), extraZones.end());
  std::vector<MalaysiaZoneGroup> groups;
  std::set<std::string> seen;
  for (const auto& zone : candidates) {
    // insert reports false for a code already taken, so later duplicates are dropped before they
    // can open a group.
    if (!seen.insert(zone.code()).second) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.state == zone.state(); });
    if (group == groups.end()) {
      groups.push_back({zone.state(), {}});
      // push_back may move the vector's storage and invalidate the iterator, so it is taken again
      // at the new last group.
      group = std::prev(groups.end());
    }
    group->zones.push_back(zone);
  }
  return groups;
}

std::string malaysiaZoneText(const AppLocalizations& l10n, const mirvex::MalaysiaZone& zone) {
  return l10n.malaysiaZoneValue(zone.areas(), zone.code());
}

std::string malaysiaZoneDateText(const std::string& localeName, const mirvex::DateComponents& day) {
  // Built at UTC midnight, which exists on every date, while a local midnight can be skipped by a
  // clock change.
  return platform::DateFormat::skeleton("yMMMMd", localeName).format(core::DateTime::utc(day.year, day.month, day.day));
}

}  // namespace tessarin
