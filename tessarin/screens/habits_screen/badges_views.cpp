// The badges' views: the panel, the unlock screen and the two detail sheets, and their sharing.

#include <array>

#include "core/json.h"
#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

constexpr ui::Color kSheet = ZandrelColor::sheetNavy;

// Measures in this code are design sizes and pass through here once. ShareLook carries sizes that
// are already scaled.
double badgeSize(double v) { return Dimensions::dynamicSizeOf(v); }

bool vibrateEnabled(ui::BuildContext& context) {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  // Where no PrayerTimeManager is provided above the widget, vibration counts as enabled. The
  // manager is read and not watched, so this can be called from tap handlers.
  return manager ? manager->vibrateEnabled() : true;
}

void playShareHaptic(ui::BuildContext& context) {
  // Not awaited, so the share does not wait for the vibration to end.
  runtime::unawaited(HapticExperimentManager::instance().triggerStreakCompletionHaptic(vibrateEnabled(context)),
                     "badge share haptic");
}

// Sent before the share starts, so it counts attempts, including those that then fail or are
// cancelled. The screen is fixed; `source` tells the surfaces apart.
void trackShared(const std::string& source, const std::string& platform, int64_t milestone) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
      AnalyticsEvent::badgeShared,
      core::Json{{"source", source}, {"screen", "tracker"}, {"platform", platform}, {"badge_level", milestone}}));
}

// "Share the Moment": the square picture to the share sheet, anchored at the control. Any
// failure after the event is dropped: the user simply sees no sheet.
runtime::Future<void> shareSquare(ui::Rect anchor, std::string squareArtPath) {
  // The copy is made inside the try as well, because a missing picture or a failed write throws
  // from there. The path parameter is taken by value so that it lives as long as the suspended
  // coroutine.
  try {
    std::string file = createTemporaryImageFromAsset(squareArtPath);
    // The rectangle is where the sheet's popover points on an iPad.
    co_await platform::ShareSheet::instance().shareFiles(
        {.paths = {file}, .x = anchor.left, .y = anchor.top, .width = anchor.width(), .height = anchor.height()});
  } catch (...) {
  }
}

runtime::Future<void> shareSticker(std::string stickerArtPath) {
  try {
    std::string file = createTemporaryImageFromAsset(stickerArtPath);
    // A story takes the sticker as a file and fills the space behind it with the two colours.
    // Failures are dropped as in shareSquare.
    co_await platform::StoryShare::instance().shareSticker(
        {.stickerPath = file, .topBackgroundColor = "#00193E", .bottomBackgroundColor = "#000000"});
  } catch (...) {
  }
}

// The measures that differ between the unlock screen and the detail sheets. `gap` is used only
// when shareWidth is 0; with a fixed width the row spreads its two buttons evenly.
struct ShareLook {
  double height, shareWidth;  // shareWidth 0: the free width
  double gap;
  double instagramIcon;
  ui::Color fill;
  double fontSize;
};

// The share row of the unlock screen and the detail sheets. `source` names the surface in
// "badge_shared"; `labelled` gives each control its accessibility button; `haptic` plays the
// streak tap first.
ui::WidgetPtr shareRow(const ShareLook& look, const std::string& source, bool labelled, bool haptic,
                       std::string squareArtPath, std::string stickerArtPath, int64_t milestone) {
  // Captures by copy, including what `look` refers to: callers pass a temporary that is gone by
  // the time the builder runs.
  return ui::Builder([=](ui::BuildContext& context) -> ui::WidgetPtr {
    const auto& l10n = *AppLocalizations::of(context);
    auto button = [&](std::string label, ui::WidgetPtr content, std::function<void(ui::BuildContext&)> action,
                      std::optional<double> width) -> ui::WidgetPtr {
      // A Builder of its own gives each button its own context, so shareOrigin measures the tapped
      // button and not the whole row.
      ui::WidgetPtr box = ui::Builder([=](ui::BuildContext& inner) -> ui::WidgetPtr {
        // The tap handler keeps this pointer, so it may run only while the button is in the tree.
        ui::BuildContext* c = &inner;
        return ui::GestureDetector(
            {.onTap = [c, action] { action(*c); },
             .child = ui::Container({.alignment = ui::Alignment::center(),
                                     .decoration = ui::BoxDecoration{.color = look.fill,
                                                                     .borderRadius = ui::BorderRadius::circular(badgeSize(10))},
                                     .width = width,
                                     .height = look.height,
                                     .child = content})});
      });
      if (!labelled) return box;
      // The child's own semantics are left out so that the label is read once; the Instagram
      // button has just an icon and gets its name from here.
      return ui::Semantics({.label = label, .button = true, .excludeSemantics = true, .child = box});
    };
    auto shareAction = [=](ui::BuildContext& c) {
      if (haptic) playShareHaptic(c);
      trackShared(source, "general", milestone);
      // shareOrigin is evaluated now, while the button is certainly laid out; shareSquare gets a
      // plain rectangle and needs no context after it suspends.
      runtime::unawaited(shareSquare(shareOrigin(c), squareArtPath), "badge share");
    };
    auto instagramAction = [=](ui::BuildContext& c) {
      if (haptic) playShareHaptic(c);
      trackShared(source, "instagram_story", milestone);
      // The story gets the sticker picture, the share sheet the square one. No anchor is needed
      // here.
      runtime::unawaited(shareSticker(stickerArtPath), "badge story");
    };
    // A label longer than the button (French, Spanish, Italian) shrinks to one line.
    ui::WidgetPtr shareLabel = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(badgeSize(8), 0),
         .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                 .child = ui::Text(l10n.shareTheMoment(), {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                                                                  .fontSize = look.fontSize,
                                                                                                  .fontWeight = ui::FontWeight::w600},
                                                                           .textAlign = ui::TextAlign::center,
                                                                           .maxLines = 1})})});
    // Without a fixed width the button takes what the Expanded below gives it.
    ui::WidgetPtr share = button(l10n.shareTheMoment(), shareLabel,
                                 shareAction, look.shareWidth > 0 ? std::optional<double>(look.shareWidth) : std::nullopt);
    // The row's height is passed as the width too, which makes this button square.
    ui::WidgetPtr instagram =
        button(l10n.badgeInstagramStory(), ui::Image::asset("assets/instagram.png", {.height = look.instagramIcon}),
               instagramAction, look.height);
    // The detail sheets pass a width of 275 and get two evenly spaced buttons. The unlock screen
    // passes 0, so the share button fills the row up to the gap and the icon button.
    if (look.shareWidth > 0) {
      return ui::Row({.children = {share, instagram}, .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly});
    }
    return ui::Row({.children = {ui::Expanded({.child = share}), ui::SizedBox({.width = look.gap}), instagram}});
  });
}

// --- the panel ---

class BadgesPanelState : public ui::State<BadgesPanel> {
 public:
  // Starts the chain that fills the panel: loadCachedBadgeStates replaces the shimmer with the
  // stored flags, then updateBadgeStates replaces those with the recomputed level.
  void initState() override { runtime::unawaited(loadCachedBadgeStates(), "badges panel"); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Watched, so a change in the metrics builds the panel again and the comparison below sees the
    // new streak. Without a notifier the panel just never refreshes on its own.
    auto* metrics = ui::maybeWatch<TrackerMetricsNotifier>(context);
    std::optional<int64_t> streak = metrics ? metrics->currentStreak() : std::nullopt;
    // Nothing is scheduled before the first load, which ends in an update anyway. With a snapshot
    // of 4, a streak of 5 causes one update; further builds with 5 cause none. An unknown streak
    // leaves the snapshot alone.
    if (unlocked_ && streak && streak != streakSnapshot_) {
      // Stored before the callback is scheduled, so another build in the meantime does not
      // schedule a second one.
      streakSnapshot_ = streak;
      // An update calls setState, which must not happen during a build, so it waits for the end of
      // the frame. By then the state may be destroyed, so `alive` is tested before anything is
      // read through `this`.
      ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
        if (!alive.expired() && mounted()) runtime::unawaited(updateBadgeStates(), "badges panel");
      });
    }
    const auto& l10n = *AppLocalizations::of(context);
    ui::WidgetList rows;
    for (int row = 0; row < 2; ++row) {
      ui::WidgetList cells;
      for (int col = 0; col < 3; ++col) {
        if (col > 0) cells.push_back(ui::SizedBox({.width = badgeSize(8)}));
        // Two rows of three, numbered from 1: row 1, column 2 gives 1 * 3 + 2 + 1 = 6, the last
        // badge.
        cells.push_back(ui::Expanded({.child = ui::AspectRatio({.child = cell(context, row * 3 + col + 1)})}));
      }
      if (row > 0) rows.push_back(ui::SizedBox({.height = badgeSize(8)}));
      rows.push_back(ui::Row({.children = std::move(cells)}));
    }
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(badgeSize(24), 0),
         .child = ui::Container(
             {.padding = ui::EdgeInsets::symmetric(badgeSize(20), badgeSize(9)),
              .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(badgeSize(16))},
              .child = ui::Column({.children = {ui::Text(l10n.badgesHeading(), {.style = ui::TextStyle{.color = ui::Color(0x4DFFFFFF),
                                                                                                      .fontSize = Dimensions::fontSize11()}}),
                                                ui::SizedBox({.height = badgeSize(15)}), ui::Column({.children = std::move(rows)})},
                                   .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
  }

 private:
  TrackerRepository& repository() {
    // The given repository is not owned and must outlive the panel and its running reads.
    return widget().args.repository ? *widget().args.repository : TrackerRepositoryProvider::instance();
  }

  ui::WidgetPtr cell(ui::BuildContext& context, int64_t number) {
    const BadgeInfo& b = badgeInfo(number);
    // No flags yet: the shimmer stands for "unknown", so a badge already earned is not first shown
    // as locked.
    if (!unlocked_) {
      return ui::ExcludeSemantics({.child = Shimmer(std::string("assets/") + b.locked)});
    }
    // A locked badge cannot be tapped and is hidden from screen readers.
    if (!(*unlocked_)[size_t(number - 1)]) {
      return ui::Image::asset(std::string("assets/") + b.locked, {.fit = ui::BoxFit::cover, .excludeFromSemantics = true});
    }
    // The panel's build context. openBadge uses it again after a wait, behind its mounted check.
    ui::BuildContext* c = &context;
    // excludeSemantics removes the detector's tap action from the accessibility tree along with
    // the picture, so the same action is given here a second time.
    return ui::Semantics(
        {.label = AppLocalizations::of(context)->celebrationDayStreak(b.milestoneDays),
         .value = std::to_string(b.milestoneDays),
         .button = true,
         .onTap = [this, c, number] { runtime::unawaited(openBadge(*c, number), "badge detail"); },
         .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = [this, c, number] { runtime::unawaited(openBadge(*c, number), "badge detail"); },
                                       .child = ui::Image::asset(std::string("assets/") + b.unlocked, {.fit = ui::BoxFit::cover})})});
  }

  // The locked picture, tinted white at half strength, under a sweep every 1.5 s.
  static ui::WidgetPtr Shimmer(std::string asset);

  runtime::Future<void> loadCachedBadgeStates() {
    auto alive = lifetime();
    std::vector<runtime::Future<bool>> reads;
    // The six reads are started before the first wait, so they run side by side; flags[0] belongs
    // to badge 1.
    for (int64_t n = 1; n <= 6; ++n) reads.push_back(repository().getBadgeStatus(n));
    std::vector<bool> flags;
    try {
      flags = co_await runtime::waitAll(std::move(reads));
    } catch (...) {
      // One failed read drops all six. unlocked_ stays empty, so the shimmer remains and no update
      // follows.
      ZandrelLogger::error("[BADGE] _loadCachedBadgeStates failed: " + describeError(std::current_exception()));
      co_return;
    }
    // `alive` lives in the coroutine's frame and is tested first: after the wait, `this` may be
    // gone and mounted() could not be called.
    if (alive.expired() || !mounted()) co_return;
    auto* metrics = ui::maybeRead<TrackerMetricsNotifier>(context());
    setState([&] {
      // The snapshot is taken together with the flags. Otherwise the build that follows would see
      // a changed streak and schedule an update on top of the one started below.
      streakSnapshot_ = metrics ? metrics->currentStreak() : std::nullopt;
      unlocked_ = std::array<bool, 6>{};
      for (size_t i = 0; i < 6; ++i) (*unlocked_)[i] = flags[i];
    });
    co_await updateBadgeStates();
  }

  // Recomputes the level and redraws the badges from it, with at most one run at a time.
  runtime::Future<void> updateBadgeStates() {
    if (updating_) {
      // Three calls during one run set the same flag three times and lead to one more run, which
      // reads the newest state.
      updatePending_ = true;
      co_return;
    }
    updating_ = true;
    auto alive = lifetime();
    try {
      std::optional<int64_t> known;
      // The caller's value serves the first run only. Later runs pass none, so the tracker works
      // out the longest streak again instead of using one from before the change.
      if (!initialStreakUsed_ && widget().args.knownLongestStreak) known = co_await *widget().args.knownLongestStreak;
      initialStreakUsed_ = true;
      if (!alive.expired() && mounted()) {
        TrackerContext ctx;
        // Without a PrayerTimeManager the tracker works with a default context.
        if (auto* prayers = ui::maybeRead<PrayerTimeManager>(context())) ctx = TrackerContext::of(*prayers);
        // A local of the coroutine, so it stays alive across the wait below.
        TrackerManager tracker(&repository());
        int64_t level = co_await tracker.checkAndUpdateBadgeStatus(core::DateTime::now(), ctx, TrackerManager::getStreakThreshold, known);
        if (!alive.expired() && mounted()) {
          setState([&] {
            unlocked_ = std::array<bool, 6>{};
            // The level is the highest badge reached: 3 unlocks badges 1 to 3 and locks 4 to 6,
            // and 0 locks them all.
            for (int64_t i = 0; i < 6; ++i) (*unlocked_)[size_t(i)] = i + 1 <= level;
          });
        }
      }
    } catch (...) {
      // The badges keep their last known state. Execution goes on below, so a failure does not
      // leave updating_ set and block later updates.
      ZandrelLogger::error("[BADGE] _updateBadgeStates failed: " + describeError(std::current_exception()));
    }
    if (alive.expired()) co_return;
    // Must be cleared before the repeat, which would otherwise return at once and just mark itself
    // as pending again.
    updating_ = false;
    if (updatePending_ && mounted()) {
      // Cleared before the repeat starts, so a request that arrives during that run is noticed and
      // gets its own.
      updatePending_ = false;
      co_await updateBadgeStates();
    }
  }

  runtime::Future<void> openBadge(ui::BuildContext& context, int64_t number) {
    auto alive = lifetime();
    const BadgeInfo& b = badgeInfo(number);
    TrackerContext ctx;
    if (auto* prayers = ui::maybeRead<PrayerTimeManager>(context)) ctx = TrackerContext::of(*prayers);
    TrackerManager tracker(&repository());
    // Worked out before the sheet opens, because the event below carries it. The sheet itself does
    // not show it.
    int64_t streak = co_await tracker.calculateCurrentPrayerStreak(core::DateTime::now(), ctx);
    // The user may have left the panel meanwhile; past this point `context` and widget() are used
    // again.
    if (alive.expired() || !mounted()) co_return;
    runtime::unawaited(AnalyticsService::instance().trackWithMap(
        AnalyticsEvent::badgeModalViewed,
        core::Json{{"badge_level", b.milestoneDays}, {"current_streak", streak}, {"source", widget().args.analyticsSource}}));
    // The table supplies both pictures, so the sheet needs neither the badge number nor the
    // repository.
    auto data = BadgeUnlockData::forBadge(number);
    co_await showBadgeDetailSheet(
        context, BadgeDetailBottomSheet({.squareArtPath = data.squareArtPath,
                                         .stickerArtPath = data.stickerArtPath,
                                         .milestoneDays = data.milestoneDays}));
  }

  // Empty until the stored flags are loaded, which is what the shimmer depends on. Position 0 is
  // badge 1.
  std::optional<std::array<bool, 6>> unlocked_;
  // The streak the last update was scheduled for, not necessarily the one now in the metrics.
  std::optional<int64_t> streakSnapshot_;
  // updating_ marks a run in progress, updatePending_ a request that came during it, and
  // initialStreakUsed_ that the caller's longest streak has been consumed.
  bool updating_ = false, updatePending_ = false, initialStreakUsed_ = false;
};

// A widget of its own, so each loading cell has its own ticker, which goes away when the real
// picture takes its place.
class ShimmerCell : public ui::StatefulWidget {
 public:
  explicit ShimmerCell(std::string asset) : asset(std::move(asset)) {}
  std::string asset;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class ShimmerCellState : public ui::State<ShimmerCell> {
 public:
  void initState() override {
    sweep_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(1500)});
    // repeat() has no end of its own, so nothing waits for it; dispose() ends the sweep.
    runtime::unawaited(sweep_->repeat());
  }
  void dispose() override { sweep_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    // Rebuilds just the stack on each tick and leaves the rest of the panel alone.
    return ui::AnimatedBuilder(
        {.listenable = ui::Listenable(sweep_),
         .builder = [this](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           double t = sweep_->value();
           // The highlight band moves from beyond the left edge to beyond the right one.
           double x = -2 + 4 * t;
           // Alignments run from -1 to 1 across the picture. At t = 0 the band spans -3 to -1, at
           // 0.5 it is centred, at 1 it spans 1 to 3. At both ends it lies outside, so the jump
           // back to the start cannot be seen.
           return ui::Stack(
               {.children = {ui::Image::asset(widget().asset, {.color = ui::Color(0x80FFFFFF),
                                                               .colorBlendMode = ui::BlendMode::srcATop,
                                                               .fit = ui::BoxFit::cover}),
                             ui::Positioned::fill(ui::DecoratedBox(
                                 {.decoration = ui::BoxDecoration{
                                      .gradient = ui::LinearGradient{.begin = ui::Alignment{x - 1, 0},
                                                                     .end = ui::Alignment{x + 1, 0},
                                                                     .colors = {ui::Color(0x66424242), ui::Color(0x66757575),
                                                                                ui::Color(0x66424242)}}}}))},
                .fit = ui::StackFit::expand});
         }});
  }

 private:
  ui::AnimationControllerPtr sweep_;
};

std::unique_ptr<ui::StateBase> ShimmerCell::createState() const { return std::make_unique<ShimmerCellState>(); }

// Defined down here because ShimmerCell is declared after the panel's state.
ui::WidgetPtr BadgesPanelState::Shimmer(std::string asset) { return ShimmerCell(std::move(asset)); }

// --- the unlock screen ---

class BadgeUnlockScreenState : public ui::State<BadgeUnlockScreen> {
 public:
  // Three controllers, because the badge runs first and the text and buttons follow together. A
  // start delay of 200 ms, 800 ms for the badge and 500 ms for the rest make up 1.5 s.
  void initState() override {
    badge_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(800)});
    text_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(500)});
    buttons_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(500)});
    // elasticOut swings past its end, so the badge is briefly larger than full size before it
    // settles.
    badgeScale_ = ui::Tween<double>(0.5, 1).animate(ui::CurvedAnimation::create(badge_, ui::Curves::elasticOut));
    // The opacity has its own curve, since it must not go above 1 as the scale does. It is full
    // after 0.3 of 800 ms, that is 240 ms, so the swing is seen at full strength.
    badgeOpacity_ = ui::CurvedAnimation::create(
        badge_, std::make_shared<ui::Interval>(0.0, 0.3, ui::Curves::easeOut));
    textOpacity_ = ui::CurvedAnimation::create(text_, ui::Curves::easeOut);
    buttonsOpacity_ = ui::CurvedAnimation::create(buttons_, ui::Curves::easeOut);
    // In design units; the builder scales the value when it applies it.
    buttonsSlide_ = ui::Tween<double>(30, 0).animate(ui::CurvedAnimation::create(buttons_, ui::Curves::easeOutCubic));
    runtime::unawaited(startAnimationSequence(), "badge unlock");
  }
  // The controllers tick through this state, so they must end with it. The curves and tweens are
  // derived from them.
  void dispose() override {
    badge_->dispose();
    text_->dispose();
    buttons_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    ui::WidgetPtr title = ui::FadeTransition(
        {.opacity = textOpacity_,
         .child = ui::Column(
             {.children = {ui::Text(l10n.alhamdullilah(), {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                                                  .fontSize = badgeSize(36),
                                                                                  .fontWeight = ui::FontWeight::w600},
                                                           .textAlign = ui::TextAlign::center}),
                           ui::SizedBox({.height = badgeSize(8)}),
                           ui::Text(l10n.importantMilestone(), {.style = ui::TextStyle{.color = ui::Color(0x99FFFFFF),
                                                                                       .fontSize = badgeSize(16),
                                                                                       .fontWeight = ui::FontWeight::w500},
                                                                .textAlign = ui::TextAlign::center})},
              .mainAxisSize = ui::MainAxisSize::min})});
    // Opacity and scale both come from badge_, so listening to that one controller is enough.
    // Before the sequence starts the picture is at opacity 0 and half size.
    ui::WidgetPtr picture = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(badge_),
         .builder = [this, sticker = a.stickerArtPath](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           return ui::Opacity({.opacity = badgeOpacity_->value(),
                               .child = ui::Transform::scale(badgeScale_->value(),
                                                             ui::Image::asset(sticker, {.height = badgeSize(240),
                                                                                        .excludeFromSemantics = true}))});
         }});
    // As with the panel's cells, the action is given to the semantics as well because the child's
    // is excluded.
    ui::WidgetPtr maybeLaterButton = ui::Semantics(
        {.label = l10n.badgeMaybeLater(),
         .button = true,
         .onTap = [this] { maybeLater(); },
         .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = [this] { maybeLater(); },
                                       .child = ui::Text(l10n.badgeMaybeLater(), {.style = ui::TextStyle{.color = ui::Color(0x99FFFFFF),
                                                                                                        .fontSize = badgeSize(18),
                                                                                                        .fontWeight = ui::FontWeight::w500}})})});
    // The share row and the link are handed over as `child`, so they are built once and each tick
    // renews just the opacity and the offset around them.
    ui::WidgetPtr buttons = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(buttons_),
         .builder = [this](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           // The offset moves the painting and not the layout, so the title and the badge above
           // stay still while the buttons rise from 30 to 0.
           return ui::Opacity({.opacity = buttonsOpacity_->value(),
                               .child = ui::Transform({.transform = ui::Transform2D::translation(0, badgeSize(buttonsSlide_->value())),
                                                       .child = child})});
         },
         .child = ui::Padding(
             {.padding = ui::EdgeInsets::symmetric(badgeSize(24), 0),
              .child = ui::Column({.children = {shareRow({.height = badgeSize(74), .shareWidth = 0, .gap = badgeSize(12), .instagramIcon = badgeSize(40),
                                                          .fill = ZandrelColor::peach, .fontSize = badgeSize(24)},
                                                         "badge_unlock", true, true, a.squareArtPath, a.stickerArtPath,
                                                         a.milestoneDays),
                                                ui::SizedBox({.height = badgeSize(28)}), maybeLaterButton, ui::SizedBox({.height = badgeSize(40)})},
                                   .mainAxisSize = ui::MainAxisSize::min})})});
    return ScreenshotScope(
        {.labels = {{"screen", "tracker"}, {"view", "badge_unlock"}},
         .active = true,
         .child = ui::ColoredBox(
             {.color = ZandrelColor::navy,
              .child = ui::SafeArea({.child = ui::Column(
                                         {.children = {ui::Expanded({.child = ui::Center({.child = ui::Column(
                                                                                              {.children = {title, ui::SizedBox({.height = badgeSize(40)}), picture},
                                                                                               .mainAxisSize = ui::MainAxisSize::min})})}),
                                                       buttons}})})})});
  }

 private:
  // Runs the entrance on a timeline: nothing until 200 ms, then the vibration and the badge until
  // 1000 ms, then text and buttons until 1500 ms.
  runtime::Future<void> startAnimationSequence() {
    co_await scope().bind(runtime::delay(core::Duration::milliseconds(200)));
    // Checked after each wait, because the screen may be closed during the entrance, and its
    // context and controllers must not be used then.
    if (!mounted()) co_return;
    runtime::unawaited(HapticExperimentManager::instance().triggerStreakCompletionHaptic(vibrateEnabled(context())),
                       "badge unlock haptic");
    // Waited for, so the text and the buttons start when the badge has settled.
    co_await scope().bind(badge_->forward());
    if (!mounted()) co_return;
    // Started without a wait, so that the text and the buttons run side by side.
    runtime::unawaited(text_->forward());
    runtime::unawaited(buttons_->forward());
  }
  void maybeLater() {
    // The vibration comes first because the callback usually pops the screen, and the context is
    // needed here.
    runtime::unawaited(HapticExperimentManager::instance().triggerStreakCompletionHaptic(vibrateEnabled(context())),
                       "badge unlock haptic");
    // Without a callback the tap just vibrates and the screen stays open; it never pops itself.
    if (widget().args.onMaybeLater) widget().args.onMaybeLater();
  }

  ui::AnimationControllerPtr badge_, text_, buttons_;
  // Values derived from the controllers above; they are set in initState before the first build
  // reads them.
  ui::AnimationPtr<double> badgeScale_, badgeOpacity_, textOpacity_, buttonsOpacity_, buttonsSlide_;
};

// --- the detail sheets ---

ui::WidgetPtr detailSheet(ui::BuildContext& context, const BadgeDetailBottomSheet::Args& a, bool current) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::EdgeInsets pad = ui::MediaQuery::paddingOf(context);
  // The height between the system's insets. On a screen of 844 with insets of 47 and 34 that is
  // 763, and the sheet takes 0.7 of it, about 534.
  double safeHeight = ui::MediaQuery::sizeOf(context).height - pad.top - pad.bottom;
  auto text = [&](std::string s, ui::TextStyle style) -> ui::WidgetPtr {
    ui::WidgetPtr w = ui::Text(std::move(s), {.style = style, .textAlign = ui::TextAlign::center});
    // The legacy sheet hides its texts from screen readers; the current one lets them be read.
    return current ? w : ui::ExcludeSemantics({.child = w});
  };
  // The texts and the picture scroll inside the Expanded, while the share row below keeps its
  // place, so it stays reachable on a low screen. Just the top corners are rounded.
  ui::WidgetPtr body = ui::Container(
      {.decoration = ui::BoxDecoration{.color = kSheet,
                                       .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(badgeSize(15)), ui::Radius())},
       .height = safeHeight * 0.7,
       .child = ui::Column(
           {.children = {ui::Expanded({.child = ui::SingleChildScrollView(
                                           {.child = ui::Column(
                                                {.children = {ui::SizedBox({.height = badgeSize(30)}),
                                                              text(l10n.alhamdullilah(), {.color = ui::Color(0xFFFFFFFF),
                                                                                          .fontSize = 2 * Dimensions::fontSize15(),
                                                                                          .fontWeight = ui::FontWeight::w600}),
                                                              ui::SizedBox({.height = badgeSize(6)}),
                                                              text(l10n.importantMilestone(), {.color = ui::Color(0x80FFFFFF),
                                                                                               .fontSize = badgeSize(16),
                                                                                               .fontWeight = ui::FontWeight::w500}),
                                                              ui::SizedBox({.height = badgeSize(35)}),
                                                              ui::Image::asset(a.stickerArtPath, {.height = badgeSize(220),
                                                                                                  .fit = ui::BoxFit::cover,
                                                                                                  .excludeFromSemantics = true}),
                                                              ui::SizedBox({.height = badgeSize(35)})},
                                                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})}),
                         shareRow({.height = badgeSize(51), .shareWidth = badgeSize(275), .gap = 0, .instagramIcon = badgeSize(30), .fill = ZandrelColor::coral,
                                   .fontSize = Dimensions::fontSize20()},
                                  current ? "badge_detail" : "legacy_badge_detail", current, current, a.squareArtPath,
                                  a.stickerArtPath, a.milestoneDays),
                         ui::SizedBox({.height = badgeSize(30)})}})});
  // The legacy sheet ends here, without the screenshot labels. `current` also picked the share
  // row's source name, labels and haptics above.
  if (!current) return body;
  return ScreenshotScope(
      {.labels = {{"screen", "tracker"}, {"sheet", "badge_detail"}, {"view", "badge_share"}}, .active = true, .child = body});
}

}  // namespace

// Defined here because the state classes are local to this code and the header knows just their
// base.
std::unique_ptr<ui::StateBase> BadgesPanel::createState() const { return std::make_unique<BadgesPanelState>(); }
std::unique_ptr<ui::StateBase> BadgeUnlockScreen::createState() const { return std::make_unique<BadgeUnlockScreenState>(); }
// Both sheets share one layout; the flag is the sole difference between this and the legacy build
// below.
ui::WidgetPtr BadgeDetailBottomSheet::build(ui::BuildContext& context) const { return detailSheet(context, args, true); }
ui::WidgetPtr legacy::BadgeDetailBottomSheet::build(ui::BuildContext& context) const {
  return detailSheet(context, args, false);
}

}  // namespace tessarin
