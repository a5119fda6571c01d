/*
 * Draws a tracker entry as a grid of coloured squares or as a streak ring. The grid takes its days
 * from trackerGridDays and asks of each square first whether it is clear, then what its status is.
 * The ring works out one TrackerStreakState and takes its centre, label and link from it, so the
 * three agree on the day they speak of. Both take the entry's date as the present moment and never
 * read the clock, so an entry prepared ahead is drawn for its own time.
 */
#include "ios/Zandrel widget/View/PrayerTrackerWidget/prayer_tracker_views.h"

#include <algorithm>
#include <cmath>

#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ui/widgets/basic.h"
#include "ios/Shared/prayer_time_manager.h"

namespace ios {

using namespace view;

namespace {

// Top to bottom in a grid column, and also the prayers the streak counts. The 5 in isDayComplete,
// in the ring's total and in the "n/5" label must match this list's length.
constexpr Prayer kRows[] = {Prayer::fajr, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};

// One gap serves both between the squares of a column and between the columns, so the grid is
// evenly spaced.
struct GridSizes {
  double gap, gridRadius, squareRadius;
};
GridSizes gridSizes(WidgetFamily f) {
  if (f == WidgetFamily::accessoryRectangular) return {3, 4, 2};
  return {6, 10, 5};
}

bool sameDay(const core::DateTime& a, const core::DateTime& b) { return startOfDay(a) == startOfDay(b); }

}  // namespace

// Steps from 11 days back (i = 0) to the entry's own day (i = 11). An entry of 12 June gives 1 to
// 12 June, and the small widget keeps 8 to 12 June.
std::vector<core::DateTime> trackerGridDays(const PrayerTrackerEntry& entry, WidgetFamily family) {
  std::vector<core::DateTime> days;
  for (int i = 0; i <= 11; ++i) {
    try {
      days.push_back(startOfDay(addingDays(entry.date, i - 11)));
    } catch (const std::exception&) {
      // a day the calendar cannot form is left out
    }
  }
  // Cuts from the front, so the entry's day stays last. The size test keeps end() - 5 inside the
  // vector when days were left out.
  if (family == WidgetFamily::systemSmall && days.size() > 5) days.erase(days.begin(), days.end() - 5);
  return days;
}

int64_t trackerSquareStatus(const PrayerTrackerEntry& entry, const core::DateTime& day, Prayer prayer) {
  const auto d = entry.statusDetail(day, prayer);
  if (!d) return 0;
  // The excused mark wins over whatever status is stored beside it.
  return d->isMenstruated ? 1 : d->status;
}

// The comparison is strict: a prayer starting exactly at the entry's moment has begun and is not
// clear. Other days, an entry without times and a prayer missing from them all give false.
bool trackerSquareIsClear(const PrayerTrackerEntry& entry, const core::DateTime& day, Prayer prayer) {
  if (!sameDay(day, entry.date) || !entry.todaysPrayerTimes) return false;
  const auto it = entry.todaysPrayerTimes->find(prayer);
  return it != entry.todaysPrayerTimes->end() && it->second > entry.date;
}

ui::WidgetPtr PrayerTrackerGridWidgetView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const auto sizes = gridSizes(env.family);
  // In accented rendering the squares are all white and differ by opacity alone: 1 for status 1,
  // 0.5 for status 2 and 0.1 for the rest.
  const ui::Color base = env.renderingMode == WidgetRenderingMode::accented ? ui::Colors::white : assetColor(context, "hilal");
  ui::WidgetList columns;
  for (const auto& day : trackerGridDays(entry, env.family)) {
    ui::WidgetList squares;
    for (const auto prayer : kRows) {
      ui::Color fill = ui::Colors::white.withOpacity(0.1);
      // Tested before the status, so a prayer still to come stays clear even if a status is
      // already stored for it.
      if (trackerSquareIsClear(entry, day, prayer)) {
        fill = ui::Colors::transparent;
      } else if (const auto status = trackerSquareStatus(entry, day, prayer); status == 1) {
        fill = base;
      } else if (status == 2) {
        // Halves the colour's own opacity rather than setting 0.5, so a base at 0.8 gives 0.4.
        fill = base.withOpacity(base.opacity() * 0.5);
      }
      squares.push_back(Accentable(AspectRatio({.ratio = 1, .child = ShapeView({.shape = roundedRectangle(sizes.squareRadius),
                                                                                 .fill = fill})})));
    }
    columns.push_back(VStack({.spacing = sizes.gap, .children = std::move(squares)}));
  }
  ui::WidgetPtr grid = clipShape(roundedRectangle(sizes.gridRadius), HStack({.spacing = sizes.gap, .children = std::move(columns)}));
  return widgetURL("zandrel://tracker", containerBackground(ColorView(assetColor(context, "darkerBlue")), std::move(grid)));
}

// Status 2, which the grid draws at half strength, does not count as done here, nor does a prayer
// without a detail.
bool trackerPrayerIsDone(const PrayerTrackerEntry& entry, const core::DateTime& day, Prayer prayer) {
  const auto d = entry.statusDetail(day, prayer);
  return d && (d->status == 1 || d->isMenstruated);
}

// The steps build on each other: whether Fajr is still ahead decides the tracker day, and that day
// decides the count. At 02:00 on 10 June with Fajr at 04:10, the prayers counted are those of 9
// June.
TrackerStreakState TrackerStreakState::of(const PrayerTrackerEntry& e) {
  TrackerStreakState s;
  if (e.todaysPrayerTimes) {
    const auto fajr = e.todaysPrayerTimes->find(Prayer::fajr);
    // Without today's times, or without a Fajr among them, the flag stays false and the entry's
    // own day is tracked.
    s.isBeforeFajr = fajr != e.todaysPrayerTimes->end() && e.date < fajr->second;
  }
  s.trackerDay = e.date;
  if (s.isBeforeFajr) {
    try {
      s.trackerDay = addingDays(startOfDay(e.date), -1);
    } catch (const std::exception&) {
      s.trackerDay = e.date;
    }
  }
  for (const auto p : kRows) s.completedPrayerCount += trackerPrayerIsDone(e, s.trackerDay, p) ? 1 : 0;
  s.isDayComplete = s.completedPrayerCount == 5;
  if (s.isBeforeFajr) {
    // Before Fajr the mark is for yesterday's Isha, whatever the entry names as current. Later, an
    // entry without a current prayer leaves the flag false, which draws the cross.
    s.isCurrentPrayerDone = trackerPrayerIsDone(e, s.trackerDay, Prayer::isha);
  } else if (e.currentPrayer) {
    s.isCurrentPrayerDone = trackerPrayerIsDone(e, e.date, *e.currentPrayer);
  }
  return s;
}

// A streak of 7 gives 14.75 and one of 365 gives 12.25. Zero counts as one digit, and a minus sign
// is not counted.
double streakFontSize(int64_t streak) {
  int digits = 1;
  for (int64_t n = streak < 0 ? -streak : streak; n >= 10; n /= 10) ++digits;
  return 16 - 1.25 * digits;
}

ui::WidgetPtr PrayerTrackerStreaksWidgetEntryView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const auto s = TrackerStreakState::of(entry);
  ui::WidgetPtr centre;
  if (s.isDayComplete) {
    if (entry.prayerStreak) {
      centre = Text(LocalizedText::key("%lld", {formatInteger(*entry.prayerStreak, env.locale)}),
                    {.font = Font::system(streakFontSize(*entry.prayerStreak), ui::FontWeight::w600),
                     .lineLimit = 1, .minimumScaleFactor = 0.6});
    } else {
      // A complete day without a streak number leaves the middle of the full ring empty.
      centre = ui::SizedBox::shrink();
    }
  } else {
    const bool done = s.isCurrentPrayerDone;
    const double side = done ? 16 : 12.5;
    centre = Frame({.width = side, .height = side,
                    .child = Image(done ? "checkmark" : "xmark",
                                   {.resizable = true, .contentMode = ContentMode::fit, .interpolation = Interpolation::none})});
  }
  ui::WidgetPtr ring = ZStack({.children = {Accentable(ProgressView({.value = double(s.completedPrayerCount), .total = 5,
                                                                       .style = ProgressViewStyle::circular})),
                                            std::move(centre)}});
  // The order matters: a complete day reads "Streak" even before Fajr. The count, such as "3/5",
  // is left for an entry without a current prayer.
  const LocalizedText label =
      s.isDayComplete       ? LocalizedText::key("Streak")
      : s.isBeforeFajr      ? LocalizedText::key("Isha")  // the tracker day is yesterday, its last prayer
      : !entry.currentPrayer ? LocalizedText::verbatim(formatInteger(s.completedPrayerCount, env.locale) + "/" +
                                                      formatInteger(5, env.locale))
                            : prayerNameText(*entry.currentPrayer);
  ui::WidgetPtr body = VStack({.children = {std::move(ring),
                                            Text(label, {.font = Font::system(16, ui::FontWeight::w500), .lineLimit = 1,
                                                         .minimumScaleFactor = 0.67})}});
  // The accessory is round: the stack keeps to the square inside the circle, so the label
  // under the ring is not cut by the outline.
  body = geometryReader([body](ui::BuildContext&, ui::Size size) {
    // The square inside a circle of diameter d has sides of d / √2, and the remainder is split
    // between two edges. For d = 76 the inset is about 11.1.
    const double inset = std::min(size.width, size.height) * (1 - M_SQRT1_2) / 2;
    return padding(Insets::all(inset), body);
  });
  // The link asks for the day before when the ring shows yesterday, so a tap opens on the day that
  // was drawn.
  return widgetURL(s.isBeforeFajr ? "zandrel://tracker?date=-1" : "zandrel://tracker", std::move(body));
}

}  // namespace ios
