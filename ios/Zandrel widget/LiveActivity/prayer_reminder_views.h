#pragma once
// The prayer-reminder Live Activity's views: the lock-screen card (palette by prayer, the
// countdown and bar that run by themselves, the log pill cut out of its fill, the logged badge
// and message) and the Dynamic Island (expanded regions, the sun arc, the checks). The log
// pill and the island's trailing button run `LogPrayerIntent` with the activity's texts.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "ios/Shared/localized_strings.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_contracts.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/framework.h"

namespace ios {

struct PrayerCardPalette {
  enum class Scenery { daySun, fajrSun, starsAndMoon };
  std::vector<ui::Color> gradient;
  ui::Color ink, pendingTitleInk, loggedTitleInk;
  Scenery scenery;

  static const PrayerCardPalette& dayPalette();
  static const PrayerCardPalette& fajrPalette();
  static const PrayerCardPalette& nightPalette();
  // By the lower-cased prayer: "fajr", "dhuhr" or "asr"; anything else the night.
  static const PrayerCardPalette& forPrayer(std::string_view prayer);
};

// Each word's first letter upper case, the rest lower case ("dhuhr" → "Dhuhr").
std::string capitalisedWords(std::string_view text);
// The prayer's display text when the capitalised text names one, else that text as it is.
LocalizedText prayerTitleText(std::string_view prayer);
// The title in "Poppins-SemiBold" 28, one line, shrinking to 60 %; no colour.
ui::WidgetPtr prayerTitle(std::string_view prayer);
// "NOW" and the location image; no colour.
ui::WidgetPtr nowLabel();

// The countdown's interval min(now, end − 1 s)...end, and the bar's start...end.
struct TimeRange {
  core::DateTime lower, upper;
};
TimeRange countdownInterval(const PrayerReminderAttributes& attributes, const core::DateTime& now);
TimeRange windowInterval(const PrayerReminderAttributes& attributes);

ui::WidgetPtr PrayerReminderCountdown(const PrayerReminderContext& context);
ui::WidgetPtr PrayerReminderBar(const PrayerReminderContext& context, ui::Color fill, ui::Color track, double width, double height);
ui::Path prayerLogTickPath(const ui::Rect& rect);
ui::WidgetPtr PrayerLogPill(bool logged, ui::Color ink);
ui::WidgetPtr PrayerLoggedBadge(ui::Color ink);
ui::WidgetPtr PrayerReminderCard(const PrayerReminderContext& context, const PrayerCardPalette& palette);
ui::WidgetPtr PrayerReminderLockScreenView(const PrayerReminderContext& context);

// The island.
struct SunArcSpec {
  ui::Size artboard;
  ui::Offset offset;
  ui::Path arc;
  ui::Color arcColor;
  std::optional<ui::Path> travelled;
  ui::Offset sun;
};
const std::map<std::string, SunArcSpec>& sunArcSpecs();
const SunArcSpec& sunArcSpec(std::string_view prayer);  // unknown: Dhuhr's
// The base arc and a copy moved by (dx, dy) with its coordinates at three decimals.
const ui::Path& baseSunArc();
ui::Path movedArc(double dx, double dy);

ui::WidgetPtr PrayerIslandSunArc(std::string_view prayer, double height);
ui::WidgetPtr PrayerIslandCheck(bool logged, double size);
ui::WidgetPtr PrayerDayCheckmark();
ui::WidgetPtr PrayerIslandExpandedLeading(const PrayerReminderContext& context);
ui::WidgetPtr PrayerIslandExpandedTrailing(const PrayerReminderContext& context);
ui::WidgetPtr PrayerIslandExpandedBottom(const PrayerReminderContext& context);

// A button that runs the log intent: a semantics button named "Log Prayer" with the intent's
// texts as its value ("prayer|day"), which the host's tap runs.
ui::WidgetPtr logPrayerButton(const PrayerReminderAttributes& attributes, ui::WidgetPtr label);

}  // namespace ios
