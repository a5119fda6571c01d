#pragma once
// Where the prayers screen's pagers stand: the source pages (nearby, location, saved mosques,
// welcome), the day pages around today, the calendar's range and the page a picked day lands
// on, and the properties that name the view for screenshot analytics.

#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"

namespace tessarin {

// The source pager's pages for one state of mosque access: nearby (0, when offered), the
// location (o), the saved mosques (o + k) or the welcome page (o + 1, when none is saved).
struct SourcePagerLayout {
  bool nearbyEnabled = false;
  bool welcomeEnabled = false;
  int savedCount = 0;

  int nearbyOffset() const { return nearbyEnabled ? 1 : 0; }
  int locationPage() const { return nearbyOffset(); }
  int stackWelcomePage() const { return nearbyEnabled ? 2 : 1; }
  int pageCount() const { return savedCount + nearbyOffset() + 1 + (welcomeEnabled ? 1 : 0); }
  // The first page shown: the nearby page when it is active, else the source index clamped to
  // the saved list, on its page.
  int initialPage(bool nearbyActive, int activeSourceIndex) const;
  // The saved mosque a page shows (1-based), or 0 for any other page.
  int savedMosqueOf(int page) const;
};

// The day pages: page calendarStartIndex is today; page 0 lies calendarStartIndex days back.
struct DayPages {
  int startIndex = 0;  // calendarStartIndex

  // The calendar's first and last dates for today's date: the date of page 0 and 31 December
  // of the year + 10 (local midnights).
  core::DateTime firstDate(const core::DateTime& today) const;
  static core::DateTime lastDate(const core::DateTime& today);
  // The date the calendar opens on for a page, kept within the range.
  core::DateTime initialDate(const core::DateTime& today, int64_t page) const;
  // The page a picked date lands on, within 0 … the page of the last date.
  int64_t pageFor(const core::DateTime& today, const core::DateTime& picked) const;
};

// {"screen", "view", "source_type", "page_index"} in that order.
struct ScreenshotSituation {
  bool mosqueAccessActive = false;
  bool onNearbyPage = false;
  bool onStackWelcomePage = false;
  int activeSourceIndex = 0;
  SourcePagerLayout layout{};
};
core::Json prayerScreenshotProperties(const ScreenshotSituation& s);

}  // namespace tessarin
