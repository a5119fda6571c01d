/*
 * Turns source indexes and calendar days into pager pages and back, and names the current view for
 * screenshot analytics. The source pages all shift by nearbyOffset(), and the day pages count
 * whole calendar days from startIndex, which stands for today.
 */
#include "tessarin/screens/prayers_screen/prayer_screen_navigation.h"

#include <algorithm>

#include "core/json.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

int SourcePagerLayout::initialPage(bool nearbyActive, int activeSourceIndex) const {
  if (nearbyEnabled && nearbyActive) return 0;
  // With nearby enabled and three saved mosques, an index of 5 is clamped to 3 and lands on page
  // 4.
  return std::clamp(activeSourceIndex, 0, savedCount) + nearbyOffset();
}

int SourcePagerLayout::savedMosqueOf(int page) const {
  int k = page - nearbyOffset();
  return k >= 1 && k <= savedCount ? k : 0;
}

core::DateTime DayPages::firstDate(const core::DateTime& today) const {
  return subtractCalendarDays(localMidnightOf(today), startIndex);
}

core::DateTime DayPages::lastDate(const core::DateTime& today) {
  return core::DateTime::local(today.year() + 10, 12, 31);
}

core::DateTime DayPages::initialDate(const core::DateTime& today, int64_t page) const {
  // Page startIndex + 2 gives the day after tomorrow; pages outside the range fall back to its
  // first or last date.
  core::DateTime d = addCalendarDays(localMidnightOf(today), page - startIndex);
  core::DateTime first = firstDate(today), last = lastDate(today);
  if (d.isBefore(first)) return first;
  if (d.isAfter(last)) return last;
  return d;
}

int64_t DayPages::pageFor(const core::DateTime& today, const core::DateTime& picked) const {
  int64_t maxPage = startIndex + calendarDaysUntil(today, lastDate(today));
  // With startIndex 1000, a day three days ago gives 997, and one 1200 days ago is held at 0.
  return std::clamp<int64_t>(startIndex + calendarDaysUntil(today, picked), 0, maxPage);
}

core::Json prayerScreenshotProperties(const ScreenshotSituation& s) {
  core::Json j = core::Json::object();
  j["screen"] = "prayers";
  auto put = [&](const char* view, const char* type, int page) {
    j["view"] = view;
    j["source_type"] = type;
    j["page_index"] = page;
  };
  // The order matters: the nearby and welcome pages win over activeSourceIndex, which may still
  // name another source while they show.
  if (s.mosqueAccessActive && s.onNearbyPage) {
    put("nearby_mosque", "nearby", 0);
  } else if (s.mosqueAccessActive && s.onStackWelcomePage) {
    put("mosque_stack_welcome", "mosque", s.layout.stackWelcomePage());
  } else if (s.mosqueAccessActive && s.activeSourceIndex >= 1) {
    put("mosque_timetable", "mosque", s.activeSourceIndex + s.layout.nearbyOffset());
  } else if (s.mosqueAccessActive) {
    put("location_prayer_times", "location", s.layout.nearbyOffset());
  } else {
    // Without mosque access the page is 0, whatever the layout's nearby offset.
    put("location_prayer_times", "location", 0);
  }
  return j;
}

}  // namespace tessarin
