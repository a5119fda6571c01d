/*
 * Builds the trend cards, keeps the selected one in step with the pager and the preferences, and
 * handles arrivals on the outer pager's pages. A build of the carousel takes the entries,
 * reconciles the selection against their ids and only then lays out the dots and pages; a page
 * change goes back through the selection, which stores it, and then asks for a rebuild. The
 * handoff keeps a pending source that the next commit uses up, so one opening is reported under
 * one source.
 */
#include "tessarin/screens/habits_screen/trend_carousel.h"

#include <cmath>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/screens/activity_centre/activity_centre_content.h"
#include "tessarin/screens/habits_screen/tracker_trend_page_reconciler.h"
#include "tessarin/screens/habits_screen/trends/day_view_metric.h"
#include "tessarin/screens/habits_screen/trends/fasting_tracker_tally.h"
#include "tessarin/screens/habits_screen/trends/prayer_stats_metric.h"
#include "tessarin/screens/habits_screen/trends/prayer_trends_metric.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

std::vector<TrackerTrendItem> buildTrendItems(const TrendItemsInput& in) {
  double u = Dimensions::dynamicSizeOf(1);
  // The hook is copied into each callback, so a card's tap does not depend on `in` still being
  // there. A tap without the hook does nothing.
  auto fromCard = [open = in.openFromCard](const char* id) -> std::function<void()> {
    return [open, id = std::string(id)] {
      if (open) open(id);
    };
  };
  std::vector<TrackerTrendItem> items;
  // The banner goes in front and moves every later card by one: "fasting_tally_tracker" is at 2
  // without it and at 3 with it. The selection follows the id across that shift.
  if (in.showMtnBanner) {
    ui::WidgetPtr banner = in.mtnBanner ? in.mtnBanner() : ui::SizedBox({});
    items.push_back({"mtn_banner", ui::Padding({.padding = ui::EdgeInsets::symmetric(24 * u, 0), .child = banner}),
                     fromCard("mtn_banner")});
  }
  items.push_back({"day_view_metric", DayViewMetric({.showNewBadge = in.analyticsDot}), fromCard("day_view_metric")});
  items.push_back({"prayer_trends_metric", PrayerTrendsMetric({.showNewBadge = in.analyticsDot}), fromCard("prayer_trends_metric")});
  items.push_back({"fasting_tally_tracker",
                   FastingTallyTracker({.dayPageIndex = in.shownPage, .showNewBadge = in.fastingTallyDot, .onNewBadgeSeen = in.fastingTallySeen}),
                   nullptr});
  // Without a duaa card the entry stays as an empty box, so the number of pages and the position
  // of the streak banner do not change.
  items.push_back({"duaa_reminder", in.duaaCard ? in.duaaCard() : ui::SizedBox({}), fromCard("duaa_reminder")});
  // The entry has no onTap because the banner gets its handler in its own arguments.
  items.push_back({"prayer_streak_banner",
                   PrayerStreakBanner({.streakDays = in.streak, .onTap = in.openFromStreakBanner, .showNewBadge = in.analyticsDot}),
                   nullptr});
  return items;
}

ActivityCentreCards activityCentreTrackerCards() {
  return ActivityCentreCards{
      .dayViewMetric = [] { return ui::WidgetPtr(DayViewMetric({.isDetailView = true})); },
      .prayerTrendsMetric = [] { return ui::WidgetPtr(PrayerTrendsMetric({.isDetailView = true})); },
      .prayerStatsMetric = [] { return ui::WidgetPtr(PrayerStatsMetric()); },
      .fastingTallyTracker = [](int64_t day) {
        return ui::WidgetPtr(FastingTallyTracker({.dayPageIndex = day, .isDetailView = true}));
      }};
}

// --- the selection ---

TrendSelection::TrendSelection() {
  auto& prefs = platform::SharedPrefs::instance();  // "SharedPrefs not initialized" before start-up
  pageIndex = restoreTrackerTrendPageIndex(prefs);
  itemId = restoreTrackerTrendItemId(prefs);
  // Only the lower end can be checked here, as the ids are not known before the first reconcile.
  // pageIndex keeps the raw stored value: with −1 stored the pager starts at 0, and reconcile then
  // sees the difference and stores the corrected page.
  controller_ = std::make_unique<ui::PageController>(int(std::max<int64_t>(0, pageIndex)), true);
}

// Defined here since the header only forward-declares PageController, and unique_ptr needs the
// full type to delete it.
TrendSelection::~TrendSelection() = default;

void TrendSelection::reconcile(const std::vector<std::string>& ids) {
  // An empty list leaves the remembered card as it is, ready for when cards come back, and keeps
  // the indexing below in range.
  if (ids.empty()) return;
  int64_t index = reconcileTrackerTrendPageIndex(pageIndex, itemId, ids);
  // Both comparisons must be made before the fields are overwritten. When the banner appears while
  // "fasting_tally_tracker" is selected, the index goes from 2 to 3 and the id stays the same.
  // With no id stored yet, idChanged is true and the id is written for the first time.
  bool indexChanged = index != pageIndex;
  bool idChanged = itemId != ids[size_t(index)];
  pageIndex = index;
  itemId = ids[size_t(index)];
  // This runs in every build of the carousel, so an unchanged selection must not write to the
  // preferences.
  if (indexChanged || idChanged) {
    runtime::unawaited(persistTrackerTrendPageSelection(platform::SharedPrefs::instance(), index, *itemId), "trend selection");
  }
  // When only the id changed, the pager is already on the right page.
  if (!indexChanged) return;
  // The pager gets its new pages from the build now running, so the jump waits until that frame is
  // done. The callback holds a raw `this`; the token has to be tested before any member is
  // touched.
  ui::Binding::instance().addPostFrameCallback([alive = scope_.token(), this, index](core::Duration) {
    if (alive.expired() || !controller_->hasClients()) return;
    auto page = controller_->page();
    // The pager's position is fractional while it moves: 2.4 rounds to 2 and needs no jump when
    // the index is 2, so a movement close to the right page is not cut short.
    if (!page || std::lround(*page) != index) controller_->jumpToPage(int(index));
  });
}

void TrendSelection::pageChanged(int64_t page, std::string cardId) {
  pageIndex = page;
  // Copied here because cardId is moved into the write below.
  itemId = cardId;
  runtime::unawaited(persistTrackerTrendPageSelection(platform::SharedPrefs::instance(), page, std::move(cardId)),
                     "trend selection");
}

// --- the carousel ---

ui::WidgetPtr trendsDotsWidget(size_t count, int64_t selected) {
  double u = Dimensions::dynamicSizeOf(1);
  ui::WidgetList dots;
  for (size_t i = 0; i < count; ++i) {
    // Both ends of the tween are the target, so a new dot starts at its final look instead of
    // growing into it. Halfway between the two states, t = 0.5 gives a width of 11 units and an
    // opacity of 0.6.
    double target = int64_t(i) == selected ? 1.0 : 0.0;
    dots.push_back(ui::TweenAnimationBuilder<double>(
        {.tween = ui::Tween<double>(target, target),
         .duration = core::Duration::milliseconds(200),
         .builder = [u](ui::BuildContext&, const double& t, const ui::WidgetPtr&) -> ui::WidgetPtr {
           return ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0xFFFFFFFF).withOpacity(0.3 + 0.6 * t),
                                                                 .borderRadius = ui::BorderRadius::circular(3 * u)},
                                 .width = (6 + 10 * t) * u,
                                 .height = 6 * u,
                                 .margin = ui::EdgeInsets::symmetric(3 * u, 0)});
         }}));
  }
  // The dots are kept from screen readers.
  return ui::ExcludeSemantics({.child = ui::Row({.children = std::move(dots),
                                                 .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                 .key = ui::Key("trendDots")})});
}

ui::WidgetPtr TrendCarousel::build(ui::BuildContext&) const {
  double u = Dimensions::dynamicSizeOf(1);
  TrendSelection* sel = args.selection;
  std::vector<std::string> ids;
  for (const auto& item : args.items) ids.push_back(item.cardId);
  // Has to come before the dots, labels and pager are made, since they read the page and id it
  // settles. The selection must not be null and must outlive the pager, whose callback keeps the
  // pointer.
  sel->reconcile(ids);
  ui::WidgetList pages;
  for (const auto& item : args.items) {
    if (item.onTap) {
      // Opaque, so that a tap on a blank part of the card counts too.
      pages.push_back(ui::GestureDetector({.onTap = item.onTap, .behavior = ui::HitTestBehavior::opaque, .child = item.content}));
    } else {
      pages.push_back(item.content);
    }
  }
  auto rebuild = args.rebuild;
  ui::WidgetPtr pager = ui::SizedBox(
      {.height = 96 * u,
       .child = ui::PageView({.controller = &sel->controller(),
                              .onPageChanged = [sel, ids, rebuild](int page) {
                                // The ids are this build's own copy, so a page is matched with the
                                // card that was shown there; a page outside them changes nothing.
                                if (page < 0 || size_t(page) >= ids.size()) return;
                                sel->pageChanged(page, ids[size_t(page)]);
                                if (rebuild) rebuild();
                              },
                              .children = std::move(pages)})});
  return ScreenshotScope(
      {.labels = {{"trend_card", sel->itemId.value_or("")}, {"trend_index", std::to_string(sel->pageIndex)}},
       .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                           .child = ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, args.bottomGap),
                                                 .child = ui::Column({.children = {trendsDotsWidget(ids.size(), sel->pageIndex),
                                                                                   ui::SizedBox({.height = 10 * u}), pager},
                                                                      .mainAxisSize = ui::MainAxisSize::min})})})});
}

// --- the outer pager ---

void ActivityCentreHandoff::openFromTrend(const std::string& cardId) {
  // The dot is asked about before the centre opens, because arriving there clears it.
  if (hooks_.analyticsDotShown && hooks_.analyticsDotShown()) {
    runtime::unawaited(AnalyticsService::instance().trackWithMap(
        AnalyticsEvent::newFeatureIndicatorTapped, core::Json{{"trend_widget_name", cardId}, {"indicator_key", "analytics"}}));
  }
  if (hooks_.openActivityCentre) hooks_.openActivityCentre(cardId, std::string("trends_widget"));
}

void ActivityCentreHandoff::openFromStreakBanner() {
  if (hooks_.openActivityCentre) hooks_.openActivityCentre("prayer_streak_banner", std::nullopt);
}

void ActivityCentreHandoff::onSettled(int page) {
  // A source left from an opening that never reached the centre would otherwise be reported for a
  // later swipe.
  if (page == 0) pendingSource.reset();
}

void ActivityCentreHandoff::onCommit(int page) {
  if (gone()) return;
  auto& bar = BottomNavBarVisibilityNotifier::instance();
  // Any page but the centre brings the navigation bar back and sends no event.
  if (page != 1) {
    pendingSource.reset();
    bar.show();
    return;
  }
  bar.hide();
  // With no source pending the arrival counts as a swipe. The reset below makes a source good for
  // one arrival only.
  std::string source = pendingSource.value_or("swipe");
  pendingSource.reset();
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::activityCentreOpened, core::Json{{"source", source}}));
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::activityCentreTabViewed, core::Json{{"tab", "prayers"}}));
  // Reaching the centre clears the dot whichever way the user came, but only while it shows.
  if (hooks_.analyticsDotShown && hooks_.analyticsDotShown() && hooks_.clearAnalyticsDot) hooks_.clearAnalyticsDot();
}

void ActivityCentreHandoff::close() {
  if (!hooks_.outerPager || !hooks_.outerPager->hasClients()) return;
  runtime::unawaited(hooks_.outerPager->animateToPage(0, core::Duration::milliseconds(200), ui::Curves::easeOutCubic),
                     "activity centre close");
}

bool ActivityCentreHandoff::swipePermission(bool activityCentreEnabled, int64_t shownPage) {
  return activityCentreEnabled && shownPage == AdditionalPrayersService::calendarStartIndex();
}

}  // namespace tessarin
