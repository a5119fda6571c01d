/*
 * Builds the activity centre page: a header with a back button and tab chips above a pager of
 * prayers, friends (behind a flag) and fasting. A chip tap and a swipe both end in the selected
 * tab, which the pager reports through onPageChanged(). Horizontal drags on the header move the
 * tracker's own pager, and a pull on the leftmost tab can be handed to it as well. The fasting tab
 * draws on the fasting manager, whose changes trigger a new load of the white days; overlapping
 * loads are told apart by a generation number.
 */
#include "tessarin/screens/activity_centre/activity_centre_content.h"

#include <memory>
#include <optional>

#include "core/json.h"
#include "platform/intl.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/activity_centre/activity_centre_fasting_cards.h"
#include "tessarin/screens/activity_centre/activity_centre_months.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/nested_pagers.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {


double dp(double v) { return Dimensions::dynamicSizeOf(v); }

// A card of the tracker this page only places, when none is handed in (the page alone, in a
// preview; the tracker hands in every one): its name on the card's navy.
ui::WidgetPtr standInCard(const std::string& name) {
  // The name is left out of the semantics tree, so a screen reader does not read it out.
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(dp(24), 0),
                      .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                              .borderRadius = ui::BorderRadius::circular(dp(16))},
                                              .height = dp(120),
                                              .child = ui::ExcludeSemantics({.child = ui::Center({.child = ui::Text(
                                                                                                     name, {.style = ui::TextStyle{
                                                                                                               .color = ui::Color(0x33FFFFFF),
                                                                                                               .fontSize = dp(11)}})})})})});
}

// Holds the selected tab, the pager, the header's drag and the loaded white days. Callbacks given
// to the fasting manager and the widgets capture this, so dispose() has to undo the manager's
// registration.
class ActivityCentreContentState : public ui::State<ActivityCentreContent> {
 public:
  void initState() override {
    // Read once for the life of the page: the tab list, the chips and both index mappings depend
    // on it, and they would disagree if it changed between builds.
    isFriendsEnabled_ = FeatureFlagManager::isEnabled(FeatureFlag::enableFriendsFeature);
    // The friends tab is only shown with its flag; without it the pager opens on prayers.
    ActivityCentreTab initial = widget().args.initialTab;
    if (initial == ActivityCentreTab::friends && !isFriendsEnabled_) initial = ActivityCentreTab::prayers;
    selectedTab_ = initial;
    pageController_.emplace(pageIndex(initial), true, 1.0);
    // The physics and the forwarder share one hand-off for the page's life.
    dragHandoff_ = std::make_shared<ParentDragHandoff>();
  }

  // May run more than once, so both steps have a guard. The months come first because the reload
  // asks the manager for each entry of months_.
  void didChangeDependencies() override {
    if (months_.empty()) {
      auto* dates = ui::maybeRead<DateTimeManager>(context());
      // Without a DateTimeManager in the tree, the Hijri date is used with no offset.
      offsetDays_ = dates ? dates->hijriOffset() : 0;
      months_ = activityCentreMonths(hijriToday(core::DateTime::now(), offsetDays_));
    }
    if (!observingFasting_) {
      // Set even when no manager is found, so the lookup is not repeated and the page stays
      // without one.
      observingFasting_ = true;
      fastingManager_ = ui::maybeRead<FastingTrackerManager>(context());
      if (fastingManager_) {
        listener_ = fastingManager_->addListener([this] { runtime::unawaited(reloadWhiteDaysSnapshot(), "white days"); });
        // The listener covers later changes; this call fetches the first snapshot.
        runtime::unawaited(reloadWhiteDaysSnapshot(), "white days");
      }
    }
  }

  void dispose() override {
    // The listener captures this, so it must be gone before the State is.
    if (fastingManager_ && listener_) fastingManager_->removeListener(*listener_);
    // A header drag still held is cancelled on the next frame, while the tracker's pager stands.
    cancelHeldDragNextFrame(widget().args.parentPageController, headerDrag_);
    pageController_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // The order here has to match pageIndex(), tabForIndex() and the chips in header(): prayers,
    // then friends if enabled, then fasting.
    ui::WidgetList tabs{prayersTab()};
    if (isFriendsEnabled_) tabs.push_back(friendsTab(l10n));
    tabs.push_back(fastingTab());
    return ui::SafeArea(
        {.child = ui::Column(
             {.children = {
                  ui::GestureDetector({.onHorizontalDragStart = [this](const ui::DragStartDetails& d) { headerDragStart(d); },
                                       .onHorizontalDragUpdate = [this](const ui::DragUpdateDetails& d) { headerDragUpdate(d); },
                                       .onHorizontalDragEnd = [this](const ui::DragEndDetails& d) { headerDragEnd(d); },
                                       .onHorizontalDragCancel = [this] { headerDragCancel(); },
                                       .behavior = ui::HitTestBehavior::opaque,
                                       .child = ui::Padding({.padding = ui::EdgeInsets::only(dp(24), dp(30), dp(24), 0),
                                                             .child = header(context, l10n)})}),
                  ui::SizedBox({.height = dp(30)}),
                  ui::Expanded({.child = ParentPageOverscrollForwarder(
                                    {.parentController = widget().args.parentPageController,
                                     .handoff = dragHandoff_,
                                     .mayHandOff = [this] { return isOnLeftmostTab(); },
                                     .forwardAtEnd = false,
                                     .childPage = 1,
                                     .enabled = true,
                                     .child = ui::PageView({.controller = &*pageController_,
                                                            .physics = std::make_shared<ActivityCentreTabScrollPhysics>(dragHandoff_),
                                                            .onPageChanged = [this](int page) { onPageChanged(page); },
                                                            .children = std::move(tabs)})})}),
              }})});
  }

 private:
  // With friends enabled the pages are prayers 0, friends 1 and fasting 2; without it fasting
  // moves up to 1. The cast needs the enumerators to be numbered in that same order.
  int pageIndex(ActivityCentreTab tab) const {
    if (tab == ActivityCentreTab::fasting && !isFriendsEnabled_) return 1;
    return int(tab);
  }
  // The inverse of pageIndex(): page 1 is friends or fasting depending on the flag. An index
  // outside the known pages falls back to prayers.
  ActivityCentreTab tabForIndex(int i) const {
    if (i == 1 && !isFriendsEnabled_) return ActivityCentreTab::fasting;
    if (i == 1) return ActivityCentreTab::friends;
    if (i == 2) return ActivityCentreTab::fasting;
    return ActivityCentreTab::prayers;
  }
  // Asked by the forwarder before a pull goes to the tracker's pager: on a later tab the same pull
  // still has a page of this pager to turn to.
  bool isOnLeftmostTab() const { return pageIndex(selectedTab_) == 0; }

  void trackTabViewed(ActivityCentreTab tab) {
    // Not awaited, so a slow analytics call does not hold up the tab change.
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::activityCentreTabViewed,
                                                                 core::Json{{"tab", activityCentreTabName(tab)}}));
  }
  // The single place that reports a viewed tab, which keeps a chip tap from being reported once
  // for the tap and again for the page change.
  void onPageChanged(int page) {
    ActivityCentreTab tab = tabForIndex(page);
    setState([&] { selectedTab_ = tab; });
    trackTabViewed(tab);
  }
  void onTabSelected(ActivityCentreTab tab) {
    // A tap on the chip already selected neither moves the pager nor rebuilds.
    if (tab == selectedTab_) return;
    // Selects at once so the chip lights up even when the pager has no clients; onPageChanged()
    // later sets the same value.
    setState([&] { selectedTab_ = tab; });
    // A jump is a page change like a swipe: the pager selects and reports the tab.
    if (pageController_->hasClients()) pageController_->jumpToPage(pageIndex(tab));
  }

  // --- the header drives the tracker's pager ---
  void headerDragStart(const ui::DragStartDetails& d) {
    auto* parent = widget().args.parentPageController;
    // Without an attached pager there is no position to drag. The cell then stays empty, and the
    // update, end and cancel handlers do nothing.
    if (!parent || !parent->hasClients()) return;
    // Each drag gets a new cell, and the end callback captures that cell instead of this. A late
    // end of an earlier drag therefore cannot clear a newer one, and a callback that runs after
    // dispose() does not touch the State.
    auto cell = headerDrag_ = std::make_shared<ui::Drag*>(nullptr);
    *cell = parent->position().drag({.globalPosition = d.globalPosition, .localPosition = d.globalPosition},
                                    [cell] { *cell = nullptr; });
  }
  void headerDragUpdate(const ui::DragUpdateDetails& d) {
    // The pager may have ended the drag itself and cleared the cell, so the pointer is tested at
    // each move. Moves without a horizontal part are dropped.
    if (!*headerDrag_ || d.delta.dx == 0) return;
    (*headerDrag_)->update({.delta = ui::Offset(d.delta.dx, 0), .primaryDelta = d.delta.dx, .globalPosition = d.globalPosition});
  }
  void headerDragEnd(const ui::DragEndDetails& d) {
    // The pointer is taken out and the cell cleared before end() is called, so code run from end()
    // finds no drag to use a second time.
    ui::Drag* held = *headerDrag_;
    *headerDrag_ = nullptr;
    if (held) held->end(d);
  }
  void headerDragCancel() {
    // The same order as in headerDragEnd(): clear the cell first, then cancel.
    ui::Drag* held = *headerDrag_;
    *headerDrag_ = nullptr;
    if (held) held->cancel();
  }

  // --- the white days ---
  runtime::Future<void> reloadWhiteDaysSnapshot() {
    if (!fastingManager_) co_return;
    // Reloads can overlap; only the newest one's answer is applied.
    int64_t generation = ++reloadGeneration_;
    // Taken before the wait, because the State may be destroyed while the loads run.
    auto alive = lifetime();
    std::vector<runtime::Future<std::vector<SunnahFastingDay>>> loads;
    // The pairs hold month first, but the manager takes the year first. The loads are started
    // together and not one after another.
    for (const auto& [month, year] : months_) loads.push_back(fastingManager_->getWhiteFastingDays(year, month));
    std::vector<std::vector<SunnahFastingDay>> results = co_await runtime::waitAll(std::move(loads));
    // The lifetime test must come first, since mounted() and reloadGeneration_ belong to an object
    // that may be gone. If reload 2 starts while reload 1 waits, reload 1 resumes with generation
    // 1 against a counter of 2 and drops its results.
    if (alive.expired() || !mounted() || generation != reloadGeneration_) co_return;
    WhiteDaysSnapshot snapshot;
    // Results are matched to months by position. That holds because months_ is filled once and
    // does not change during the wait.
    for (size_t i = 0; i < months_.size(); ++i) snapshot[months_[i]] = std::move(results[i]);
    // The snapshot is complete before it is swapped in, so the cards do not see a mix of old and
    // new months.
    setState([&] { whiteDaysSnapshot_ = std::move(snapshot); });
  }

  // --- the layout ---
  ui::WidgetPtr header(ui::BuildContext& context, const AppLocalizations& l10n) {
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    ui::WidgetPtr arrow = SVGImage({.assetName = "left_arrow.svg", .color = ui::Color(0xFFFFFFFF), .width = dp(14)});
    // Mirrored for right-to-left text, where back points to the right.
    if (rtl) arrow = ui::Transform({.transform = ui::Transform2D::scaling(-1, 1), .alignment = ui::Alignment::center(), .child = arrow});
    auto onBack = widget().args.onBack;
    ui::WidgetPtr back = ui::Semantics(
        {.label = l10n.back(),
         .button = true,
         .onTap = onBack,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = onBack,
              .child = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .shape = ui::BoxShape::circle},
                                      .width = dp(32),
                                      .height = dp(32),
                                      .child = arrow})})});
    ui::WidgetList row{back, ui::SizedBox({.width = dp(12)}),
                       chip(ActivityCentreTab::prayers, l10n.activityCentrePrayersTab(), "prayer-rug-alt.svg")};
    if (isFriendsEnabled_) {
      row.push_back(ui::SizedBox({.width = dp(8)}));
      row.push_back(chip(ActivityCentreTab::friends, l10n.activityCentreFriendsTab(), "friends-highfive.svg"));
    }
    row.push_back(ui::SizedBox({.width = dp(8)}));
    row.push_back(chip(ActivityCentreTab::fasting, l10n.activityCentreFastingTab(), "spoon_fork_fasting.png"));
    // Shrinks the row when the screen is too narrow and does not enlarge it. With friends the row
    // is 32 + 12 + 99 + 8 + 99 + 8 + 99 = 357 units wide before scaling, without it 250.
    return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                          .alignment = ui::AlignmentDirectional::centerStart(),
                          .child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})});
  }

  // Selection swaps the two colours: navy on peach when selected, peach on navy otherwise. The
  // chip keeps its fixed size, and a longer translated label is scaled down inside it.
  ui::WidgetPtr chip(ActivityCentreTab tab, const std::string& label, const std::string& icon) {
    bool selected = tab == selectedTab_;
    ui::Color fg = selected ? ZandrelColor::navy : ZandrelColor::peach;
    // The file ending picks the widget, so a new icon needs a lower-case .svg suffix to be drawn
    // as a vector. Both kinds are tinted with the text colour.
    ui::WidgetPtr picture = icon.ends_with(".svg")
                                ? ui::WidgetPtr(SVGImage({.assetName = icon, .color = fg, .height = dp(13)}))
                                : ui::WidgetPtr(ImageAssetWidget({.assetName = icon, .height = dp(13), .color = fg}));
    // Shared by the semantics node and the gesture detector, so assistive technology and touch
    // take the same path.
    auto tap = [this, tab] { onTabSelected(tab); };
    return ui::Semantics(
        {.label = label,
         .button = true,
         .selected = selected,
         .onTap = tap,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = tap,
              .child = ui::Container(
                  {.padding = ui::EdgeInsets::symmetric(dp(10), 0),
                   .decoration = ui::BoxDecoration{.color = selected ? ZandrelColor::peach : ZandrelColor::navy,
                                                   .borderRadius = ui::BorderRadius::circular(dp(16))},
                   .width = dp(99),
                   .height = dp(32),
                   .child = ui::FittedBox(
                       {.fit = ui::BoxFit::scaleDown,
                        .child = ui::Row({.children = {ui::Text(label, {.style = ui::TextStyle{.color = fg,
                                                                                               .fontSize = dp(14),
                                                                                               .fontWeight = ui::FontWeight::w500},
                                                                        .maxLines = 1}),
                                                       ui::SizedBox({.width = dp(6)}), picture},
                                          .mainAxisSize = ui::MainAxisSize::min})})})})});
  }

  // The name is used just when the tracker handed in no builder for this card.
  ui::WidgetPtr card(const std::function<ui::WidgetPtr()>& builder, const char* name) {
    return builder ? builder() : standInCard(name);
  }

  ui::WidgetPtr prayersTab() {
    const auto& cards = widget().args.cards;
    ui::WidgetList children{card(cards.dayViewMetric, "DayViewMetric"), ui::SizedBox({.height = dp(20)}),
                            card(cards.prayerTrendsMetric, "PrayerTrendsMetric"), ui::SizedBox({.height = dp(20)}),
                            ui::Padding({.padding = ui::EdgeInsets::symmetric(dp(5), 0),
                                         .child = card(cards.prayerStatsMetric, "PrayerStatsMetric")})};
    // Asked at each build, unlike the friends flag, because the badges add nothing to the page
    // numbering.
    if (FeatureFlagManager::isEnabled(FeatureFlag::streakBadges)) {
      children.push_back(ui::SizedBox({.height = dp(20)}));
      children.push_back(BadgesPanel({.analyticsSource = "activity_centre"}));
      children.push_back(ui::SizedBox({.height = dp(40)}));
    }
    return ui::SingleChildScrollView({.child = ui::Column({.children = std::move(children)})});
  }

  ui::WidgetPtr friendsTab(const AppLocalizations& l10n) {
    return ui::Center({.child = ui::Text(l10n.activityCentreFriendsComingSoon(),
                                         {.style = ui::TextStyle{.color = ui::Color(0x80FFFFFF), .fontSize = dp(16)},
                                          .textAlign = ui::TextAlign::center})});
  }

  ui::WidgetPtr fastingTab() {
    // One builder for both returns below. It reads the arguments, the months and the snapshot when
    // it runs, so a rebuild picks up the values of that moment.
    auto build = [this](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
      const auto& cards = widget().args.cards;
      int64_t day = widget().args.trackerDayIndex;
      // Tested here and not through card(), because this builder takes the tracker's day index.
      ui::WidgetPtr tally = cards.fastingTallyTracker ? cards.fastingTallyTracker(day) : standInCard("FastingTallyTracker");
      std::vector<SunnahFastingDay> shawwal;
      if (fastingManager_) {
        // Takes what the manager has cached and starts no load. Today is worked out anew at each
        // build, with the same offset that the months were made with.
        shawwal = currentShawwalOnly(fastingManager_->cachedShawwalDays(), hijriToday(core::DateTime::now(), offsetDays_));
      }
      // front() on an empty vector is undefined, so an empty list gives month 1 of year 1 instead.
      HijriMonth first = months_.empty() ? HijriMonth{1, 1} : months_.front();
      return ui::SingleChildScrollView({.child = ui::Column(
                                            {.children = {tally, ui::SizedBox({.height = dp(20)}),
                                                          WhiteDaysFastsCard({.months = months_,
                                                                              .initialMonth = first.first,
                                                                              .initialYear = first.second,
                                                                              .whiteDaysSnapshot = whiteDaysSnapshot_}),
                                                          ui::SizedBox({.height = dp(10)}),
                                                          WhiteDaysYearlyCard({.months = months_, .whiteDaysSnapshot = whiteDaysSnapshot_}),
                                                          ui::SizedBox({.height = dp(10)}), ShawwalFastsCard(std::move(shawwal)),
                                                          ui::SizedBox({.height = dp(40)})}})});
    };
    // With no manager there is nothing to listen to, and the Shawwal list stays empty.
    if (!fastingManager_) return ui::Builder([build](ui::BuildContext& c) { return build(c, nullptr); });
    // A notification from the manager rebuilds this tab alone, which refreshes the Shawwal days;
    // the white days follow when the reload calls setState().
    return ui::ListenableBuilder({.listenable = ui::Listenable(*fastingManager_), .builder = build});
  }

  ActivityCentreTab selectedTab_ = ActivityCentreTab::prayers;
  bool isFriendsEnabled_ = false;
  std::optional<ui::PageController> pageController_;  // made at the start, on the first tab
  // Pairs of month and year, filled once; they are also the keys of the snapshot.
  std::vector<HijriMonth> months_;
  // Empty until the first reload has finished.
  WhiteDaysSnapshot whiteDaysSnapshot_;
  // Borrowed from the widget tree and not owned; null when the tree provides none.
  FastingTrackerManager* fastingManager_ = nullptr;
  std::optional<runtime::ChangeNotifier::ListenerId> listener_;
  bool observingFasting_ = false;
  // The header's drag of the tracker's pager, in a cell of its own that the drag's end clears.
  std::shared_ptr<ui::Drag*> headerDrag_ = std::make_shared<ui::Drag*>(nullptr);
  std::shared_ptr<ParentDragHandoff> dragHandoff_;
  int64_t offsetDays_ = 0;
  // Raised at the start of each reload; a reload that finds a higher number after its wait
  // discards its answer.
  int64_t reloadGeneration_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> ActivityCentreContent::createState() const {
  return std::make_unique<ActivityCentreContentState>();
}

}  // namespace tessarin
