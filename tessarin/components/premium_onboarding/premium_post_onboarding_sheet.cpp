/*
 * Builds the tour's modal sheet, a progress bar above a pager of feature pages, and carries the
 * user from page to page. A page's action button runs handleCta, which opens that feature's own
 * sheet or changes its setting, asks again whether the feature is set up, then advances; skip and
 * back only move. All of these share busy_, so one step must finish before the next tap counts,
 * and pageIndex_, which drives the pager, the bar, the demo that plays and the analytics. The
 * state's life brackets a showing: initState marks the flow as presenting, dispose clears the mark
 * and records a dismissal unless completion was recorded first. Set-up sheets can be swapped
 * through PremiumTourSheetHooks.
 */
#include "tessarin/components/premium_onboarding/premium_post_onboarding_sheet.h"

#include <algorithm>

#include "core/json.h"
#include "platform/alternate_icons.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/components/settings/apple_watch_sheets.h"
#include "tessarin/components/settings/notifications_bottom_sheet.h"
#include "tessarin/components/settings/widget_setup_bottom_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using F = PremiumOnboardingFeature;
using Flow = PremiumPostOnboardingFlow;

namespace {

// Shared by the pager's slide and the progress bar, both with easeOutCubic, so that the two move
// together. Changing one duration alone would pull them apart.
constexpr core::Duration kPageChange = core::Duration::milliseconds(350);
const ui::Color kWhite{0xFFFFFFFF};
// White at alpha 0xB3, 179 of 255 or about 70 %: used for subtitles, footnotes, the skip text and
// the label of the icon not chosen.
const ui::Color kDim{0xB3FFFFFF};

// Sizes passed through here follow Dimensions; those written plainly, such as the icon box's 105
// or the back button's 44, stay as they are.
double u(double v) { return Dimensions::dynamicSizeOf(v); }
// Sends without waiting, so that a slow analytics call cannot hold up a page turn or the closing
// of the sheet.
void track(AnalyticsEvent e, core::Json props) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(e, std::move(props)), "tour analytics");
}
// The current time in local time, not UTC, as ISO 8601 text; recordDismissed stores it under
// kDismissedAtKey.
std::string shownAtText() { return core::DateTime::now().toLocal().toIso8601String(); }

// Filled by position in contentOf, so the field order matters: eyebrow, title, action, subtitle,
// footnote, showsSkip. The texts are all strings, and swapping two fields would still compile
// while showing them in the wrong places.
struct PageContent {
  std::string eyebrow{}, title{}, action{};
  std::optional<std::string> subtitle{}, footnote{};
  bool showsSkip = true;
};

// Most features give three texts, which leaves subtitle and footnote unset and showsSkip true.
// Welcome alone fills all six and turns skip off, so its action button is the one way forward from
// that page.
PageContent contentOf(const AppLocalizations& l, F f) {
  switch (f) {
    case F::welcome:
      return {l.premiumTourWelcomeEyebrow(), l.premiumTourThanks(), l.onboardingBismillah(), l.premiumTourWelcomeSubtitle(),
              l.premiumTourWelcomeFootnote(), false};
    case F::appleWatch: return {l.premiumTourWatchEyebrow(), l.premiumTourWatchTitle(), l.premiumTourWatchAction()};
    case F::orvessa: return {l.premiumTourOrvessaEyebrow(), l.premiumTourOrvessaTitle(), l.premiumTourOrvessaAction()};
    case F::smartAlarm: return {l.premiumTourAlarmEyebrow(), l.premiumTourAlarmTitle(), l.premiumTourAlarmAction()};
    case F::widgets: return {l.premiumTourWidgetsEyebrow(), l.premiumTourWidgetsTitle(), l.premiumTourWidgetsAction()};
    case F::streaks: return {l.premiumTourStreaksEyebrow(), l.premiumTourStreaksTitle(), l.premiumTourStreaksAction()};
    case F::reminders: return {l.premiumTourRemindersEyebrow(), l.premiumTourRemindersTitle(), l.premiumTourRemindersAction()};
    case F::appIcon: return {l.premiumTourIconEyebrow(), l.premiumTourIconTitle(), l.premiumTourIconAction()};
    case F::weatherThemes: return {l.premiumTourWeatherEyebrow(), l.premiumTourWeatherTitle(), l.premiumTourWeatherAction()};
  }
  // Reached only by a value outside the enum. The switch has no default, which lets the compiler
  // warn when a new feature is added without its texts.
  return {};
}

// The spoken description of the demo, since the animation itself carries no text for a screen
// reader. The app icon page does not ask for one: buildPage draws two icon boxes there instead of
// a demo.
std::string demoLabelOf(const AppLocalizations& l, F f) {
  switch (f) {
    case F::welcome: return l.premiumTourWelcomeDemo();
    case F::appleWatch: return l.onboardingWatchDemoLabel();
    case F::orvessa: return l.onboardingOrvessaDemoLabel();
    case F::smartAlarm: return l.premiumTourAlarmDemo();
    case F::widgets: return l.premiumTourWidgetsDemo();
    case F::streaks: return l.onboardingTrackerStreakAnimationLabel();
    case F::reminders: return l.premiumTourRemindersDemo();
    case F::weatherThemes: return l.premiumTourWeatherDemo();
    case F::appIcon: return "";
  }
  return "";
}

// The picture shown when a demo's animation cannot be loaded. Welcome, reminders and weather
// themes have none, so after a failed load their demo area stays blank while texts and buttons
// remain usable.
std::optional<std::string> stillOf(F f) {
  switch (f) {
    case F::appleWatch: return "assets/onboarding/busy_schedule_apple_watch_preview.webp";
    case F::orvessa: return "assets/onboarding/orvessa_intro_preview.webp";
    case F::smartAlarm: return "assets/onboarding/smart_alarm_permission.webp";
    case F::widgets: return "assets/onboarding/busy_schedule_widget_preview.webp";
    case F::streaks: return "assets/onboarding/tracker_streak_widget_preview.webp";
    default: return std::nullopt;
  }
}

ui::TextStyle style(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

// The page's demo: repeating while its page is current and motion is allowed; the still (or
// nothing) when the file cannot be loaded.
class PremiumDemoLottie : public ui::StatefulWidget {
 public:
  PremiumDemoLottie(std::string asset, std::optional<std::string> still, std::string label, bool active)
      : asset(std::move(asset)), still(std::move(still)), label(std::move(label)), active(active) {}
  std::string asset;
  std::optional<std::string> still;
  std::string label;
  bool active;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Owns the controller that drives the animation's progress. Whatever may change the answer to
// "should it play" (a page turn, the reduced-motion setting, the end of loading) goes through
// follow(), which compares the wanted state with the running one.
class PremiumDemoLottieState : public ui::State<PremiumDemoLottie> {
 public:
  // Two seconds is only a starting value: follow() does not play before loaded_ is set, and by
  // then onLoaded has put in the file's real length.
  void initState() override { controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::seconds(2)}); }
  void dispose() override { controller_->dispose(); }
  // The reduced-motion setting is read from MediaQuery through the context, so a change of it
  // arrives here and can stop or start a demo already on screen.
  void didChangeDependencies() override { follow(); }
  // A page turn rebuilds the pages with a new `active`; this is where the demo of the page left
  // behind stops and that of the new page starts.
  void didUpdateWidget(const PremiumDemoLottie&) override { follow(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    ui::WidgetPtr view;
    // Nothing resets failed_, so a demo that failed once keeps its still for as long as this state
    // lives, and the load is not tried again.
    if (failed_) {
      view = widget().still ? ui::WidgetPtr(ui::Image(*widget().still, {.fit = ui::BoxFit::contain, .excludeFromSemantics = true}))
                            : ui::WidgetPtr(ui::SizedBox({}));
    } else {
      view = ui::raster::VectorAnimationView({.asset = widget().asset,
                                              .progress = controller_,
                                              .fit = ui::BoxFit::contain,
                                              .onLoaded = [this](core::Duration d) {
                                                // The length must be set before follow() is called,
                                                // because follow() may start the repeat at once and
                                                // the loop should run at the file's own pace.
                                                controller_->duration = d;
                                                loaded_ = true;
                                                follow();
                                              },
                                              .onError = [this] { setState([this] { failed_ = true; }); }});
    }
    // The child's semantics are left out, so a screen reader meets one image with the label and
    // nothing from inside the animation or the still.
    return ui::Semantics({.label = widget().label, .image = true, .excludeSemantics = true, .child = view});
  }

 private:
  // Plays once the file is read (its length is the loop's); a picture of the page at rest shows
  // the end of a round, where each demo ends on its still.
  void follow() {
    // Four conditions must hold together: the page is current, motion is allowed, the load has not
    // failed and the file has been read. Losing any one of them stops a running loop below.
    bool play = widget().active && !ui::MediaQuery::disableAnimationsOf(context()) && !failed_ && loaded_;
    // follow() is called from several places, often with nothing changed. Without the
    // isAnimating() test, each rebuild would start the loop again from 0.
    if (play && !controller_->isAnimating()) {
      runtime::unawaited(controller_->repeat(0.0, 1.0), "tour demo");
      controller_->restAtRoundEnds();
    }
    if (!play && controller_->isAnimating()) controller_->stop();
  }
  ui::AnimationControllerPtr controller_;
  bool failed_ = false, loaded_ = false;
};

// Defined here rather than in the class, because make_unique needs the complete state type, which
// is declared after the widget.
std::unique_ptr<ui::StateBase> PremiumDemoLottie::createState() const { return std::make_unique<PremiumDemoLottieState>(); }

// Draws the share of the tour reached as a filled strip that grows from the reading direction's
// start. Both ends of the tween are the same value, so the first build has no distance to cover; a
// later value gives a new end to move to over kPageChange. The builder clamps to 0..1 because the
// result is used as a width factor.
ui::WidgetPtr progressBar(double value) {
  return ui::TweenAnimationBuilder<double>(
      {.tween = ui::Tween<double>(value, value),
       .duration = kPageChange,
       .curve = ui::Curves::easeOutCubic,
       .builder = [](ui::BuildContext&, const double& v, const ui::WidgetPtr&) -> ui::WidgetPtr {
         return ui::Container(
             {.decoration = ui::BoxDecoration{.color = ui::Color(0x26FFFFFF), .borderRadius = ui::BorderRadius::circular(3)},
              .height = 6.0,
              .child = ui::FractionallySizedBox(
                  {.widthFactor = std::clamp(v, 0.0, 1.0),
                   .alignment = ui::AlignmentDirectional::centerStart(),
                   .child = ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0xFFBFE3FF),
                                                                           .borderRadius = ui::BorderRadius::circular(3)}})})});
       }});
}

// An icon box's label, whole in every language: it wraps onto a second line, and a word wider
// than the box (a Dutch compound) takes smaller type, down to 9 points, rather than being cut.
ui::WidgetPtr iconLabel(const std::string& label, double room, bool selected) {
  // A Builder supplies the context needed to measure words in the style they will be drawn in. The
  // size is worked out from the widest word alone, since only a word that cannot be broken
  // overflows sideways.
  return ui::Builder([label, room, selected](ui::BuildContext& context) -> ui::WidgetPtr {
    constexpr double kSize = 12, kLeast = 9;
    auto styled = [selected](double size) {
      return style(size, selected ? PremiumPostOnboardingSheet::kAccent : kDim, selected ? ui::FontWeight::w600 : ui::FontWeight::w400);
    };
    // Measured with the same weight as drawn: the chosen icon's label is semi-bold and so a little
    // wider, and its size may differ from the same label when not chosen.
    const double widest = widestWordWidth(context, label, styled(kSize));
    // A little under the room: the lines are broken with a hair of slack, and a width measured
    // at one size scales with it only nearly.
    const double fit = room * 0.96;
    // With a room of 93, fit is 89.28. A widest word of 80 keeps 12 points; one of 100 gives 12 *
    // 89.28 / 100, about 10.7; one of 130 would give about 8.2 and is held at 9, where the
    // ellipsis may still cut it.
    const double size = widest > fit ? std::max(kLeast, kSize * fit / widest) : kSize;
    return ui::Text(label, {.style = styled(size), .textAlign = ui::TextAlign::center, .overflow = ui::TextOverflow::ellipsis, .maxLines = 2});
  });
}

// One of the two choices on the app icon page. The box's side is fixed at 105, so the label's room
// is 105 - 8 - 4 = 93 whichever is chosen, as the wider border is allowed for in both cases.
ui::WidgetPtr iconBox(const std::string& image, bool standard, const std::string& label, bool selected,
                      std::function<void()> onTap) {
  double box = 105;
  // The standard picture is a smaller image on a navy plate: the plate is 78.75 wide and the image
  // 52.5. The other image fills the full 105. FittedBox then shrinks either one to the height the
  // label leaves.
  ui::WidgetPtr picture =
      standard ? ui::WidgetPtr(ui::Container({.alignment = ui::Alignment::center(),
                                              .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy, .borderRadius = ui::BorderRadius::circular(18)},
                                              .width = box * 0.75, .height = box * 0.75,
                                              .child = ui::Image(image, {.width = 75 * 0.7, .height = 75 * 0.7, .excludeFromSemantics = true})}))
               : ui::WidgetPtr(ui::Image(image, {.width = box, .height = box, .fit = ui::BoxFit::cover, .excludeFromSemantics = true}));
  // The tap is given twice, to Semantics and to the gesture detector: the child's semantics are
  // excluded, so without the first one a screen reader could read the box but not press it.
  return ui::Semantics(
      {.label = label, .button = true, .selected = selected, .onTap = onTap, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap,
            .child = ui::Container(
                {.decoration = ui::BoxDecoration{.color = ui::Color(0x14FFFFFF),
                                                 .border = ui::Border::all(selected ? PremiumPostOnboardingSheet::kAccent : ui::Color(0x33FFFFFF), selected ? 2 : 1),
                                                 .borderRadius = ui::BorderRadius::circular(20)},
                 .width = box, .height = box, .margin = ui::EdgeInsets::symmetric(8, 0),
                 // Either picture keeps its shape, whole, in the room a two-line label leaves it;
                 // the label has the box less its padding and the selected border's 2 points each side.
                 .child = ui::Column({.children = {ui::Expanded({.child = ui::Center({.child = ui::FittedBox({.fit = ui::BoxFit::scaleDown, .child = picture})})}),
                                                   ui::Padding({.padding = ui::EdgeInsets::only(4, 0, 4, 8), .child = iconLabel(label, box - 8 - 2 * 2, selected)})}})})})});
}

// Completes when the hook's or the sheet's future does; handleCta relies on that to look at the
// set-up state only afterwards. The hook is held by reference across the wait, which works because
// callers pass members of the static PremiumTourSheetHooks object.
runtime::Future<void> openSheet(ui::BuildContext& context, const PremiumTourSheetHooks::Sheet& hook,
                                runtime::Future<void> (*sheet)(ui::BuildContext&)) {
  if (hook) co_await hook(context);
  else co_await sheet(context);
}

}  // namespace

// One object for the whole process, created on first use and handed out by reference: a hook
// plugged in stays in force for later showings until it is replaced.
PremiumTourSheetHooks& PremiumTourSheetHooks::shared() {
  static PremiumTourSheetHooks hooks;
  return hooks;
}

runtime::Future<void> showFeatureSetupStandIn(ui::BuildContext& context, std::string sheetName,
                                              std::function<runtime::Future<void>()> action) {
  // Only when no sheet of the feature is plugged in (the tour alone, in tests; the app plugs in
  // the Orvessa set-up sheet): fixed English texts, a testers' view.
  co_await ui::showModalBottomSheet(
      context, {.builder = [sheetName, action](ui::BuildContext& c) -> ui::WidgetPtr {
                  // Builds a row's button with the tap on both the semantics and the gesture, so
                  // it works by touch and by screen reader alike.
                  auto button = [](std::string label, std::function<void()> onTap) {
                    return ui::Semantics({.label = label, .button = true, .onTap = onTap, .excludeSemantics = true,
                                          .child = ui::GestureDetector({.onTap = onTap,
                                                                        .child = ui::Container({.padding = ui::EdgeInsets::all(14),
                                                                                                .child = ui::Text(label, {.style = style(16, kWhite, ui::FontWeight::w600)})})})});
                  };
                  ui::WidgetList rows{ui::Text(sheetName, {.style = style(18, kWhite, ui::FontWeight::w600)})};
                  // Taken from the sheet's own context, so that the buttons pop this sheet's
                  // navigator.
                  auto* nav = &ui::Navigator::of(c);
                  // Without an action the sheet offers only "Close".
                  if (action) {
                    rows.push_back(button("Set up", [nav, action] {
                      // The coroutine lambda captures nothing and takes its values as parameters
                      // on purpose: parameters are copied into the coroutine's frame, while
                      // captures would vanish with the temporary lambda at the first suspension.
                      // The copy of the action also keeps that function's own captures alive while
                      // it runs.
                      runtime::unawaited([](ui::NavigatorState* n, std::function<runtime::Future<void>()> a) -> runtime::Future<void> {
                        // Taken before the wait. The navigator may be gone by the time the action
                        // ends, and the raw pointer must not be used then.
                        auto alive = n->lifetime();
                        co_await a();
                        if (!alive.expired()) n->maybePop();
                      }(nav, action), "stand-in set-up");
                    }));
                  }
                  rows.push_back(button("Close", [nav] { nav->maybePop(); }));
                  return ui::Container({.padding = ui::EdgeInsets::all(24), .color = ZandrelColor::sheetNavy,
                                        .child = ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min})});
                },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0});
}

// Completes when the sheet has closed. The builder holds its own copies of the pages and the
// source, since it may run more than once. Background and elevation are cleared so that only the
// sheet's own rounded container is seen.
runtime::Future<void> showPremiumPostOnboardingSheet(ui::BuildContext& context, std::vector<PremiumOnboardingPage> pages,
                                                     std::string entrySource) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [pages, entrySource](ui::BuildContext&) -> ui::WidgetPtr {
                  return PremiumPostOnboardingSheet({.pages = pages, .entrySource = entrySource});
                },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true});
}

std::unique_ptr<ui::StateBase> PremiumPostOnboardingSheet::createState() const {
  return std::make_unique<PremiumPostOnboardingSheetState>();
}

// The order matters: the pages come first, then the index clamped to them, then the pager that
// starts at that index, and last the analytics that read both.
void PremiumPostOnboardingSheetState::initState() {
  Flow::isPresenting = true;
  pages_ = widget().args.pages;
  // With 4 pages, an initial page of 9 becomes 3; with none, the upper bound is max(0, -1) = 0 and
  // the index is 0. The size is cast to int before subtracting, because an unsigned 0 - 1 would
  // wrap to a huge bound.
  pageIndex_ = std::clamp(widget().args.initialPage, 0, std::max(0, int(pages_.size()) - 1));
  auto& prefs = platform::SharedPrefs::instance();
  premiumIconSelected_ = prefs.getBool(Flow::kIconSelectedKey).value_or(false);
  pager_ = std::make_shared<ui::PageController>(pageIndex_);
  // These lists describe the set-up state at opening. handleCta may change the pages later, so the
  // figures sent on completion can be higher than the ones sent here.
  std::vector<std::string> features, setUp;
  for (const auto& p : pages_) {
    features.push_back(premiumOnboardingFeatureKey(p.feature));
    if (p.alreadySetUp) setUp.push_back(premiumOnboardingFeatureKey(p.feature));
  }
  core::Json props = {{"page_count", pages_.size()},
                      {"already_set_up_count", setUp.size()},
                      {"features", features},
                      {"features_already_set_up", setUp},
                      {"entry_source", widget().args.entrySource}};
  // Only an automatic showing has an impression number; one opened on demand is not counted. If no
  // count is stored, 1 is sent.
  if (widget().args.entrySource == "auto") props["impression_number"] = prefs.getInt(Flow::kShownCountKey).value_or(1);
  track(AnalyticsEvent::premiumOnboardingFlowShown, std::move(props));
  reportPageView();
}

// Every way out of the sheet ends here, so a closing that did not go through recordCompleted is
// recorded as a dismissal without each path having to say so.
void PremiumPostOnboardingSheetState::dispose() {
  Flow::isPresenting = false;
  recordDismissed();
  pager_->dispose();
}

// Sent for the first page and again for each move in either direction: going from page 0 to 1 and
// back gives three views. pageIndex_ must already be the new page when this is called.
void PremiumPostOnboardingSheetState::reportPageView() {
  if (pages_.empty()) return;
  const auto& p = pages_[pageIndex_];
  track(AnalyticsEvent::premiumOnboardingPageViewed,
        {{"feature", premiumOnboardingFeatureKey(p.feature)}, {"page_index", pageIndex_}, {"already_set_up", p.alreadySetUp}});
}

// Must run before close(): it sets outcomeRecorded_, which turns the recordDismissed call in
// dispose into a no-op. The other way round, a finished tour would be stored as dismissed. The
// count uses the pages as they are now: opened with one set up and one more set up on the way, it
// gives 2.
void PremiumPostOnboardingSheetState::recordCompleted() {
  if (outcomeRecorded_) return;
  outcomeRecorded_ = true;
  int64_t setUp = std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p.alreadySetUp; });
  track(AnalyticsEvent::premiumOnboardingFlowCompleted,
        {{"page_count", pages_.size()}, {"set_up_count_at_completion", setUp}, {"entry_source", widget().args.entrySource}});
  runtime::unawaited(platform::SharedPrefs::instance().setString(Flow::kOutcomeKey, "completed"), "tour outcome");
}

// Reports the page the user left from. With no pages there is no feature to name, so pages_ is
// checked before indexing.
void PremiumPostOnboardingSheetState::recordDismissed() {
  if (outcomeRecorded_) return;
  outcomeRecorded_ = true;
  std::string feature = pages_.empty() ? "" : premiumOnboardingFeatureKey(pages_[pageIndex_].feature);
  track(AnalyticsEvent::premiumOnboardingFlowDismissed,
        {{"feature", feature}, {"page_index", pageIndex_}, {"entry_source", widget().args.entrySource}});
  auto& prefs = platform::SharedPrefs::instance();
  runtime::unawaited(prefs.setString(Flow::kOutcomeKey, "dismiss"), "tour outcome");
  runtime::unawaited(prefs.setString(Flow::kDismissedAtKey, shownAtText()), "tour dismissal");
}

void PremiumPostOnboardingSheetState::close() { ui::Navigator::of(context()).maybePop(); }

// Moves to a page that the caller has checked to exist. The index changes before the slide starts,
// so the bar and the demos switch at once and not when the slide ends. Callers set busy_
// beforehand; it is released only when the slide completes.
void PremiumPostOnboardingSheetState::animateToPage(int index) {
  setState([&] { pageIndex_ = index; });
  reportPageView();
  auto alive = lifetime();
  // A pager not yet attached to a view cannot slide. A finished future stands in for the movement,
  // so busy_ is still released.
  auto moving = pager_->hasClients() ? pager_->animateToPage(index, kPageChange, ui::Curves::easeOutCubic)
                                     : runtime::Future<void>::done();
  // The sheet may close in mid-slide, so the lifetime token is tested before this object is
  // touched.
  moving.onComplete([this, alive](const runtime::Future<void>&) {
    if (!alive.expired()) busy_ = false;
  });
}

// From page 3 of 5 (index 2) this slides to index 3; at index 4 it records completion and closes.
// In that last case busy_ stays set, so a second tap during the closing does nothing.
void PremiumPostOnboardingSheetState::advance() {
  if (busy_) return;
  busy_ = true;
  if (pageIndex_ + 1 < int(pages_.size())) {
    animateToPage(pageIndex_ + 1);
    return;
  }
  recordCompleted();
  close();
}

// busy_ is tested but not set here, because advance() sets it itself and would return at once if
// it were already set. The event is sent first, while pageIndex_ still names the skipped page.
// Skipping the last page ends the tour as completed, not dismissed.
void PremiumPostOnboardingSheetState::handleSkip() {
  if (busy_ || pages_.empty()) return;
  const auto& p = pages_[pageIndex_];
  track(AnalyticsEvent::premiumOnboardingPageSkipped,
        {{"feature", premiumOnboardingFeatureKey(p.feature)}, {"page_index", pageIndex_}, {"already_set_up", p.alreadySetUp}});
  advance();
}

// On the first page there is nothing to go back to, so the sheet closes; no completion has been
// recorded, and dispose stores a dismissal.
void PremiumPostOnboardingSheetState::handleBack() {
  if (busy_) return;
  busy_ = true;
  ui::HapticFeedback::selectionClick();
  if (pageIndex_ > 0) {
    animateToPage(pageIndex_ - 1);
    return;
  }
  close();
}

// Holds busy_ for as long as the feature's sheet is open, so no other button of the tour can move
// the page underneath. Index and feature are copied before the first wait, and the lifetime token
// is tested after each one.
runtime::Future<void> PremiumPostOnboardingSheetState::handleCta() {
  if (busy_ || pages_.empty()) co_return;
  busy_ = true;
  ui::HapticFeedback::lightImpact();
  int index = pageIndex_;
  F feature = pages_[index].feature;
  track(AnalyticsEvent::premiumOnboardingCtaTapped, {{"feature", premiumOnboardingFeatureKey(feature)}, {"page_index", index}});
  auto alive = lifetime();
  try {
    co_await runCtaAction(feature);
    if (!alive.expired() && mounted()) co_await refreshSetupState(index);
  } catch (...) {
    // Without this release, skip, back and the action button would all stay dead after a failed
    // action. The error is then passed on to whoever holds the future.
    if (!alive.expired()) busy_ = false;
    throw;
  }
  if (alive.expired() || !mounted()) co_return;
  // Must be cleared before advance(), which returns immediately while busy_ is set. The tour moves
  // on even if the user closed the feature's sheet without setting anything up.
  busy_ = false;
  advance();
}

// Finishes when the feature's sheet has closed or its setting has been changed. Whether the set-up
// succeeded is not returned; refreshSetupState finds that out afterwards.
runtime::Future<void> PremiumPostOnboardingSheetState::runCtaAction(F feature) {
  auto& hooks = PremiumTourSheetHooks::shared();
  auto& c = context();
  switch (feature) {
    // Welcome has nothing to set up: its button simply leads on to the next page through
    // handleCta.
    case F::welcome: co_return;
    case F::appleWatch: co_await openSheet(c, hooks.openAppleWatchSetup, showAppleWatchSetupSheet); co_return;
    case F::widgets: co_await openSheet(c, hooks.openWidgetSetup, showWidgetSetupBottomSheet); co_return;
    case F::streaks: co_await openSheet(c, hooks.openStreakWidgetSetup, showStreakWidgetSetupBottomSheet); co_return;
    case F::smartAlarm: co_await openSheet(c, hooks.openSmartAlarm, showFajrSmartAlarmBottomSheet); co_return;
    case F::reminders: co_await openSheet(c, hooks.openNotifications, showNotificationsBottomSheet); co_return;
    case F::orvessa: {
      if (hooks.openOrvessaSetup) {
        co_await hooks.openOrvessaSetup(c);
        co_return;
      }
      auto* manager = ui::maybeRead<OrvessaStateManager>(c);
      co_await showFeatureSetupStandIn(c, "OrvessaSetupBottomSheet", [manager]() -> runtime::Future<void> {
        if (!manager) co_return;
        try {
          // Each step depends on the one before: apps are chosen only after authorization, and the
          // feature is enabled only if some were chosen.
          if (co_await manager->requestAuthorization()) {
            co_await manager->selectApps();
            if (manager->appsSelected()) co_await manager->setEnabled(true);
          }
        } catch (...) {
          ZandrelLogger::debug("Orvessa set-up failed: " + describeError(std::current_exception()));
        }
      });
      co_return;
    }
    // The page's button stands for the premium icon, so it passes true; going back to the standard
    // one is done by tapping its box.
    case F::appIcon: co_await setIconSelection(true); co_return;
    case F::weatherThemes: WeatherService::instance().setWeatherServiceEnabled(true); co_return;
  }
}

// Brings one page's alreadySetUp up to date after its action. The index comes from the caller
// rather than pageIndex_, so the result lands on the page the action belonged to.
runtime::Future<void> PremiumPostOnboardingSheetState::refreshSetupState(int index) {
  if (index < 0 || index >= int(pages_.size())) co_return;
  F feature = pages_[index].feature;
  auto alive = lifetime();
  // The flags for both widget pages are synced first, in upgrade-only mode, so that isFeatureSetUp
  // is asked after the installed widgets have been looked at.
  if (feature == F::widgets || feature == F::streaks) {
    co_await Flow::syncWidgetSetupFlags(true);
    if (alive.expired() || !mounted()) co_return;
  }
  bool configured = false;
  if (feature == F::orvessa) {
    try {
      configured = Flow::resolveOrvessaConfigured(ui::maybeRead<OrvessaStateManager>(context()));
    } catch (...) {
      ZandrelLogger::debug("Orvessa state check failed: " + describeError(std::current_exception()));
      // If reading the manager throws, the answer is worked out as if there were none, so the
      // refresh still finishes and the tour can advance.
      configured = Flow::resolveOrvessaConfigured(nullptr);
    }
  }
  bool setUp = co_await Flow::isFeatureSetUp(feature, configured);
  // Checked again because isFeatureSetUp suspends: the sheet may have closed in the meantime, and
  // then neither pages_ nor setState may be touched.
  if (alive.expired() || !mounted() || index >= int(pages_.size())) co_return;
  if (setUp != pages_[index].alreadySetUp) setState([&] { pages_[index].alreadySetUp = setUp; });
}

// Each step runs only if the one before succeeded: support, the platform's switch, the stored
// choice, then the picture on screen. If the switch throws, the stored choice and the highlighted
// box keep their old values. Errors are logged and not passed on, so handleCta still advances.
runtime::Future<void> PremiumPostOnboardingSheetState::setIconSelection(bool selected) {
  ui::HapticFeedback::selectionClick();
  auto alive = lifetime();
  try {
    if (!co_await platform::AlternateIcons::supportsAlternateIcons()) co_return;
    // No name means the standard icon: tapping the standard box passes false and so clears the
    // alternate one.
    co_await platform::AlternateIcons::setAlternateIconName(selected ? std::optional<std::string>("supporter") : std::nullopt);
    co_await platform::SharedPrefs::instance().setBool(Flow::kIconSelectedKey, selected);
    if (!alive.expired() && mounted()) setState([&] { premiumIconSelected_ = selected; });
  } catch (...) {
    ZandrelLogger::error("Error switching app icon: " + describeError(std::current_exception()));
  }
}

// The haptic comes before the callback, and an empty callback is allowed: the button then only
// vibrates. The label is the last child of the stack, so it is drawn over the two decorative
// pictures.
ui::WidgetPtr PremiumFlowCtaButton(std::string label, std::function<void()> onTap) {
  auto tap = [onTap] {
    ui::HapticFeedback::mediumImpact();
    if (onTap) onTap();
  };
  return ui::Semantics(
      {.label = label, .button = true, .onTap = tap, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = tap,
            .child = ui::Container(
                {.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                                                .end = ui::Alignment::bottomCenter(),
                                                                                .colors = {ui::Color(0xFFE3F3FF), ui::Color(0xFFA9D8FA)}},
                                                 .borderRadius = ui::BorderRadius::circular(16)},
                 .height = u(56),
                 .clipBehavior = ui::Clip::antiAlias,
                 .child = ui::Stack({.children = {ui::Positioned({.left = 0.0, .bottom = 0.0,
                                                                  .child = ui::Image("assets/tree_two.png", {.height = u(40), .excludeFromSemantics = true})}),
                                                  ui::Positioned({.top = 0.0, .right = 0.0,
                                                                  .child = ui::Image("assets/sun_top_right.png", {.height = u(34), .excludeFromSemantics = true})}),
                                                  ui::Center({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(u(40), 0),
                                                                                    .child = ui::Text(label, {.style = style(Dimensions::fontSize15(), ZandrelColor::sheetNavy, ui::FontWeight::w600),
                                                                                                              .textAlign = ui::TextAlign::center,
                                                                                                              .maxLines = 2})})})},
                                     .fit = ui::StackFit::expand})})})});
}

// Lays out one page from top to bottom: texts, the visual in whatever height is left, then the
// buttons. The visual is the part that gives way, so longer texts shrink the demo rather than push
// the buttons out.
ui::WidgetPtr PremiumPostOnboardingSheetState::buildPage(ui::BuildContext& context, int index) {
  const auto* l = AppLocalizations::of(context);
  const auto& page = pages_[index];
  PageContent content = contentOf(*l, page.feature);
  // During a slide two pages are on screen, but only the one pageIndex_ names plays its demo.
  bool current = index == pageIndex_;
  ui::WidgetList column{ui::Text(content.eyebrow, {.style = style(Dimensions::fontSize13(), PremiumPostOnboardingSheet::kAccent, ui::FontWeight::w600), .textAlign = ui::TextAlign::center}),
                        ui::SizedBox({.height = u(6)}),
                        ui::Text(content.title, {.style = style(Dimensions::fontSize22(), kWhite, ui::FontWeight::w600), .textAlign = ui::TextAlign::center})};
  if (content.subtitle) {
    column.push_back(ui::SizedBox({.height = u(8)}));
    column.push_back(ui::Text(*content.subtitle, {.style = style(Dimensions::fontSize14(), kDim), .textAlign = ui::TextAlign::center}));
  }
  ui::WidgetPtr visual;
  if (page.feature == F::appIcon) {
    // Makes the tap handler for either box. The box is highlighted when setIconSelection has
    // finished, not at the tap, so a switch that fails leaves the highlight where it was.
    auto select = [this](bool s) { return [this, s] { runtime::unawaited(setIconSelection(s), "icon choice"); }; };
    visual = ui::Center({.child = ui::Row({.children = {iconBox("assets/supporter_moon.png", true, l->premiumStandardIcon(), !premiumIconSelected_, select(false)),
                                                        iconBox("assets/moon_hollow.png", false, l->premiumTourPremiumIcon(), premiumIconSelected_, select(true))},
                                           .mainAxisAlignment = ui::MainAxisAlignment::center,
                                           .mainAxisSize = ui::MainAxisSize::min})});
  } else {
    // The asset is dereferenced unchecked, which holds because the app icon, the feature without
    // an animation, is handled above. A new feature without one needs a branch of its own.
    visual = PremiumDemoLottie(*premiumOnboardingAnimationAsset(page.feature), stillOf(page.feature), demoLabelOf(*l, page.feature), current);
  }
  column.push_back(ui::Expanded({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(0, u(12)), .child = visual})}));
  if (content.footnote)
    column.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, u(10)),
                                  .child = ui::Text(*content.footnote, {.style = style(Dimensions::fontSize12(), kDim), .textAlign = ui::TextAlign::center})}));
  // The "Next" buttons below use the same handler as the skip text, so leaving a page that is
  // already set up is also reported as skipped, with already_set_up telling the cases apart.
  auto next = [this] { handleSkip(); };
  // The app icon page follows premiumIconSelected_ and not alreadySetUp, so its button changes as
  // soon as a choice takes effect: "Next" with the premium icon, the page's action with the
  // standard one.
  if (page.feature == F::appIcon && premiumIconSelected_) {
    column.push_back(PremiumFlowCtaButton(l->onboardingNext(), next));
  } else if (page.feature != F::appIcon && page.alreadySetUp) {
    column.push_back(ui::Row({.children = {ui::Text("\u2713", {.style = style(Dimensions::fontSize15(), PremiumPostOnboardingSheet::kAccent, ui::FontWeight::w600)}),
                                           ui::SizedBox({.width = 6}),
                                           ui::Flexible({.child = ui::Text(l->premiumTourAlreadySetUp(), {.style = style(Dimensions::fontSize14(), kWhite)})})},
                              .mainAxisAlignment = ui::MainAxisAlignment::center}));
    column.push_back(ui::SizedBox({.height = u(10)}));
    column.push_back(PremiumFlowCtaButton(l->onboardingNext(), next));
  } else {
    // The action returns a future that nobody waits for here; taps made while it runs are dropped
    // by busy_.
    column.push_back(PremiumFlowCtaButton(content.action, [this] { runtime::unawaited(handleCta(), "tour action"); }));
    if (content.showsSkip) {
      column.push_back(ui::Semantics({.label = l->premiumTourSkip(), .button = true, .onTap = next, .excludeSemantics = true,
                                      .child = ui::GestureDetector({.onTap = next,
                                                                    .child = ui::Padding({.padding = ui::EdgeInsets::only(0, u(12), 0, u(4)),
                                                                                          .child = ui::Text(l->premiumTourSkip(), {.style = style(Dimensions::fontSize14(), kDim), .textAlign = ui::TextAlign::center})})})}));
    }
  }
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(u(24), 0),
                      .child = ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// Works without a MediaQuery or Material localizations above it, falling back to defaults for
// each.
ui::WidgetPtr PremiumPostOnboardingSheetState::build(ui::BuildContext& context) {
  auto* media = ui::MediaQuery::maybeOf(context);
  // Nine tenths of the screen's height; with the fallback of 852 that is 766.8.
  double height = (media ? media->size.height : 852) * 0.9;
  double bottom = media ? media->padding.bottom : 0;
  auto* material = ui::Localizations::of<ui::MaterialLocalizations>(context);
  std::string backLabel = material ? material->backButtonTooltip : ui::MaterialLocalizations{}.backButtonTooltip;
  auto back = [this] { handleBack(); };
  // Counts the current page as reached: with 5 pages the bar starts at 0.2 and is full on the
  // last. The test for no pages avoids dividing by zero.
  double value = pages_.empty() ? 0 : double(pageIndex_ + 1) / double(pages_.size());
  std::string view = pages_.empty() ? "" : premiumOnboardingFeatureKey(pages_[pageIndex_].feature);
  // The pager refuses swipes, so pages move only through animateToPage and pageIndex_ cannot fall
  // out of step with what is shown. In the top row, the 52 at the end equals the back button's 44
  // plus its gap of 8, which keeps the bar centred.
  return ScreenshotScope(
      {.labels = {{"sheet", "premium_feature_tour"}, {"view", view}, {"page_index", std::to_string(pageIndex_)}},
       .child = ui::Container(
           {.padding = ui::EdgeInsets::only(0, u(12), 0, bottom + u(16)),
            .decoration = ui::BoxDecoration{.color = PremiumPostOnboardingSheet::kBackground,
                                            .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(28), ui::Radius::circular(0))},
            .height = height,
            .child = ui::Column(
                {.children = {ui::Padding({.padding = ui::EdgeInsets::symmetric(u(12), 0),
                                           .child = ui::Row({.children = {ui::Semantics({.label = backLabel, .button = true, .onTap = back, .excludeSemantics = true,
                                                                                         .child = ui::GestureDetector({.onTap = back,
                                                                                                                       .child = ui::Container({.alignment = ui::Alignment::center(), .width = 44.0, .height = 44.0,
                                                                                                                                               .child = ui::Text(ui::Directionality::of(context) == ui::TextDirection::rtl ? "\u2192" : "\u2190",
                                                                                                                                                                 {.style = style(22, kWhite)})})})}),
                                                                          ui::SizedBox({.width = 8}),
                                                                          ui::Expanded({.child = progressBar(value)}),
                                                                          ui::SizedBox({.width = 52})}})}),
                              ui::SizedBox({.height = u(16)}),
                              ui::Expanded({.child = ui::PageView({.controller = pager_.get(),
                                                                   .physics = std::make_shared<ui::NeverScrollableScrollPhysics>(),
                                                                   // Pages are built as they come into view.
                                                                   .itemBuilder = [this](ui::BuildContext& c, int i) { return buildPage(c, i); },
                                                                   .itemCount = int(pages_.size())})})}})})});
}

}  // namespace tessarin
