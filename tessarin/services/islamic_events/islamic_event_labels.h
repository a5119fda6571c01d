#pragma once
// The words of an Islamic event on screen: its title with the details that go with it (the day
// of a run, what else marks that day), how far away it is, where an eclipse is seen, and the
// one spoken label of an event card. Stateless; texts from the catalogue, numbers through the
// calendar's digit rule.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/services/islamic_events/islamic_events_service.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class AppLocalizations;

struct IslamicEventLabel {
  // "Eid al-Fitr", "White Days" …
  static std::string label(IslamicEventId id, const AppLocalizations& l10n);
};

// The details of the title, or none: the run position of the four runs that show it ("Day 2",
// "Night 3"), then every same-day label of another id with its own position, joined.
std::optional<std::string> eventTitleDetails(const AppLocalizations& l10n, const IslamicEvent& event,
                                             const IslamicEventList& sameDayLabels);
// The title, with "(details)" when there are any: "First Ten Days of Dhul Hijjah (Day 9, Day of Arafah)".
std::string eventTitle(const AppLocalizations& l10n, const IslamicEvent& event, const IslamicEventList& sameDayLabels);
std::string eventTitle(ui::BuildContext& context, const IslamicEvent& event, const IslamicEventList& sameDayLabels);
// The texts folded left to right with calendarListJoin; empty for none.
std::string localizedCalendarList(const AppLocalizations& l10n, const std::vector<std::string>& items);
// "Tonight", "Tomorrow", "Yesterday", "2 days away", "3 days ago" … for a day count from
// IslamicEvent::relativeDaysFrom, digits localized.
std::string relativeDayLabel(const AppLocalizations& l10n, int64_t days, bool beginsAtMaghrib);
// Where an eclipse is seen: the region list for one to five regions, "widely" for six or more;
// none for an event without regions.
std::optional<std::string> eclipseVisibility(const AppLocalizations& l10n, const IslamicEvent& event);
// The card's spoken label from its date line and visibility, either of which may be absent.
std::string eventCardSemanticsLabel(const AppLocalizations& l10n, const std::optional<std::string>& dateLine,
                                    const std::string& title, const std::optional<std::string>& visibility);

}  // namespace tessarin
