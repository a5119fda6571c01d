/*
 * Turns Islamic events into localized text: titles, relative days, eclipse visibility and spoken
 * card labels. eventTitle puts the event's own name first and asks eventTitleDetails for what goes
 * beside it; that collects run positions and other events' names and joins them through
 * localizedCalendarList, which eclipseVisibility also uses for region names. No state is held here
 * between calls. Where a detail or a visibility is absent the result is nullopt, so the caller can
 * choose a wording without it.
 */
#include "tessarin/services/islamic_events/islamic_event_labels.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"

namespace tessarin {

namespace {

using Id = IslamicEventId;

// Gives a position for whatever event has dayInRange, White Days included; which runs show it in
// their own title is decided in eventTitleDetails. The last ten nights are counted as nights,
// other runs as days.
std::optional<std::string> runPosition(const AppLocalizations& l, const IslamicEvent& e) {
  if (!e.dayInRange) return std::nullopt;
  std::string n = localizedCalendarDecimal(l, *e.dayInRange);
  return e.id == Id::lastTenNights ? l.calendarNightNumber(n) : l.calendarDayNumber(n);
}

std::string regionLabel(const AppLocalizations& l, EclipseRegion r) {
  switch (r) {
    case EclipseRegion::europe: return l.calendarRegionEurope();
    case EclipseRegion::africa: return l.calendarRegionAfrica();
    case EclipseRegion::westAsia: return l.calendarRegionWestAsia();
    case EclipseRegion::asia: return l.calendarRegionAsia();
    case EclipseRegion::oceania: return l.calendarRegionOceania();
    case EclipseRegion::northAmerica: return l.calendarRegionNorthAmerica();
    case EclipseRegion::southAmerica: return l.calendarRegionSouthAmerica();
    case EclipseRegion::polar: return l.calendarRegionPolar();
    case EclipseRegion::atlantic: return l.calendarRegionAtlantic();
  }
  // Reached only by a value without a case above; as there is no default label, compilers that
  // check enum switches can report a region added later.
  return {};
}

}  // namespace

std::string IslamicEventLabel::label(IslamicEventId id, const AppLocalizations& l) {
  switch (id) {
    case Id::islamicNewYear: return l.eventIslamicNewYear();
    case Id::tasua: return l.eventTasua();
    case Id::ashura: return l.eventAshura();
    case Id::israAndMiraj: return l.eventIsraAndMiraj();
    case Id::sightingNight: return l.eventSightingNight();
    case Id::ramadanBegins: return l.eventRamadanBegins();
    case Id::battleOfBadr: return l.eventBattleOfBadr();
    case Id::conquestOfMakkah: return l.eventConquestOfMakkah();
    case Id::lastTenNights: return l.eventLastTenNights();
    case Id::eidAlFitr: return l.eventEidAlFitr();
    case Id::dhulHijjahFirstTen: return l.eventDhulHijjahFirstTen();
    case Id::dayOfArafah: return l.eventDayOfArafah();
    case Id::eidAlAdha: return l.eventEidAlAdha();
    case Id::whiteDay: return l.eventWhiteDays();
    case Id::solarEclipse: return l.eventSolarEclipse();
    case Id::lunarEclipse: return l.eventLunarEclipse();
  }
  return {};
}

std::optional<std::string> eventTitleDetails(const AppLocalizations& l, const IslamicEvent& event,
                                             const IslamicEventList& sameDayLabels) {
  std::vector<std::string> parts;
  // White Days have a position too but are left out here, so their own title stays bare; as a
  // label beside another title the loop below does show it.
  if (event.id == Id::eidAlFitr || event.id == Id::eidAlAdha || event.id == Id::lastTenNights ||
      event.id == Id::dhulHijjahFirstTen) {
    if (auto p = runPosition(l, event)) parts.push_back(*p);
  }
  for (const auto& other : sameDayLabels) {
    // Compares ids, not pointers, so an event listed among its own labels does not repeat its
    // name.
    if (other->id == event.id) continue;
    std::string title = IslamicEventLabel::label(other->id, l);
    if (auto p = runPosition(l, *other)) title = l.calendarEventLabelWithPosition(title, *p);
    parts.push_back(std::move(title));
  }
  // eventTitle tests for this nullopt to avoid a title with empty details.
  if (parts.empty()) return std::nullopt;
  return localizedCalendarList(l, parts);
}

std::string eventTitle(const AppLocalizations& l, const IslamicEvent& event, const IslamicEventList& sameDayLabels) {
  std::string title = IslamicEventLabel::label(event.id, l);
  auto details = eventTitleDetails(l, event, sameDayLabels);
  return details ? l.calendarEventTitleWithDetails(title, *details) : title;
}

std::string eventTitle(ui::BuildContext& context, const IslamicEvent& event, const IslamicEventList& sameDayLabels) {
  return eventTitle(calendarTexts(context), event, sameDayLabels);
}

std::string localizedCalendarList(const AppLocalizations& l, const std::vector<std::string>& items) {
  // front() on an empty vector is undefined, hence the early return. Three items give join(join(a,
  // b), c), so the catalogue needs a pattern for two only.
  if (items.empty()) return {};
  std::string text = items.front();
  for (size_t i = 1; i < items.size(); ++i) text = l.calendarListJoin(text, items[i]);
  return text;
}

std::string relativeDayLabel(const AppLocalizations& l, int64_t d, bool beginsAtMaghrib) {
  std::string text;
  if (d == 0) {
    text = beginsAtMaghrib ? l.calendarTonight() : l.calendarToday();
  } else if (d == 1) {
    text = beginsAtMaghrib ? l.calendarTomorrowNight() : l.calendarTomorrow();
  } else if (d == -1) {
    // From here on night events share the wording of day events.
    text = l.calendarYesterday();
  } else if (d < -1) {
    text = l.calendarDaysAgo(-d);
  } else {
    text = l.calendarDaysAway(d);
  }
  // Runs on the finished text, so the digits of the day count are converted after the catalogue
  // has placed them.
  return localizeCalendarDigitsForLanguage(l.localeName, text);
}

std::optional<std::string> eclipseVisibility(const AppLocalizations& l, const IslamicEvent& event) {
  const auto& regions = event.visibleFrom;
  if (regions.empty()) return std::nullopt;
  // Five regions are still listed by name; six take the general wording.
  if (regions.size() >= 6) return l.calendarVisibleWidely();
  std::vector<std::string> names;
  for (EclipseRegion r : regions) names.push_back(regionLabel(l, r));
  return l.calendarVisibleFrom(localizedCalendarList(l, names));
}

std::string eventCardSemanticsLabel(const AppLocalizations& l, const std::optional<std::string>& dateLine,
                                    const std::string& title, const std::optional<std::string>& visibility) {
  // The case with both parts must come first: either single test below would also match and drop
  // the other part.
  if (dateLine && visibility) return l.calendarEventSemanticsWithDateAndVisibility(*dateLine, title, *visibility);
  if (dateLine) return l.calendarEventSemanticsWithDate(*dateLine, title);
  if (visibility) return l.calendarEventSemanticsWithVisibility(title, *visibility);
  return title;
}

}  // namespace tessarin
