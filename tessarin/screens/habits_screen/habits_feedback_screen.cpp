/*
 * Asks for a thumbs up or a thumbs down, on a full screen or in a bottom sheet, and leads on from
 * the answer. Thumbs down builds a support link with diagnostics and opens the support page;
 * thumbs up requests an in-app review, and where that is unavailable the full screen offers the
 * share modal instead. A separate gate tells the caller whether the prompt is due at all. Both
 * states share a base that asks for review availability after the first frame. Handlers that wait
 * take what they need from the context first, since their widget may be gone when they resume.
 */
#include "tessarin/screens/habits_screen/habits_feedback_screen.h"

#include "core/json.h"
#include "platform/in_app_review.h"
#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/stripe_iframe.h"
#include "tessarin/components/support/support_diagnostics_action.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/repositories/tracker_repository.h"
#include "tessarin/screens/habits_screen/share_app_modal.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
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

// Checks run in order and stop at the first refusal, so the repository is read only when the flag
// is on and a review is available. Availability::loading refuses too, so the caller has to ask
// again once the answer is in. The repository is held by reference across the waits and must
// outlive the future.
runtime::Future<bool> feedbackPromptDue(TrackerRepository& repository, Availability reviewAvailability) {
  try {
    if (!FeatureFlagManager::isEnabled(FeatureFlag::feedbackModal)) co_return false;
    if (reviewAvailability != Availability::available) co_return false;
    if (co_await repository.getFeedbackModalShown()) co_return false;
    // The streak must be at least 3: a stored 2 gives false, 3 gives true. Awaiting inside the try
    // lets a failed read reach the handler below, which answers false instead of passing the error
    // to the caller.
    co_return co_await repository.getFeedbackPrayerDayStreak() >= 3;
  } catch (...) {
    ZandrelLogger::warning("Feedback prompt gate read failed: " + describeError(std::current_exception()));
    co_return false;
  }
}

namespace {

constexpr ui::Color kButtonFill{0xFF001A3E};
constexpr ui::Color kFeedbackSheet = ZandrelColor::sheetNavy;
// The wait between popping the prompt and opening what follows it. A handler resuming after it
// must check a lifetime token before touching a navigator again.
constexpr auto kAfterClose = core::Duration::milliseconds(100);

double feedbackSize(double v) { return Dimensions::dynamicSizeOf(v); }

// The routes of the share sheet and the support page: not opaque, a dismissible 54 % black
// barrier, sliding up from below the screen.
std::unique_ptr<ui::Route> slideUpRoute(std::string name, ui::WidgetPtr page) {
  // The page widget is captured by value, so the builder returns the same one however often it
  // runs. The slide goes from offset (0, 1), one full height below its place, to (0, 0). The
  // barrier's alpha 0x8A is 138 of 255, about 0.54.
  return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
      .settings = {.name = std::move(name)},
      .pageBuilder = [page](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) { return page; },
      .transitionsBuilder =
          [](ui::BuildContext&, ui::AnimationPtr<double> a, ui::AnimationPtr<double>, ui::WidgetPtr child) {
            return ui::WidgetPtr(ui::SlideTransition(
                {.position = ui::Tween<ui::Offset>(ui::Offset(0, 1), ui::Offset(0, 0))
                                 .animate(ui::CurvedAnimation::create(std::move(a), ui::Curves::easeOut)),
                 .child = std::move(child)}));
          },
      .opaque = false,
      .barrierDismissible = true,
      .barrierColor = ui::Color(0x8A000000)});
}

// Both prompts draw their thumbs here. The diameter and indicator size are expected already
// scaled, while the picture's height of 50 is scaled inside and stays the same for the 120 and the
// 100 unit button. While running is true the indicator replaces the picture; the indicator size is
// not used otherwise, so callers that never run pass 0.
ui::WidgetPtr thumbButton(double diameter, bool ring, const std::string& picture, const std::string& label,
                          std::function<void()> onTap, bool running, double indicator) {
  ui::WidgetPtr inner = running ? ui::WidgetPtr(SupportDiagnosticsIndicator({.size = indicator, .color = ZandrelColor::peach}))
                                : ui::WidgetPtr(ui::Image::asset(picture, {.height = feedbackSize(50), .excludeFromSemantics = true}));
  // excludeSemantics drops what the children would announce, including the gesture detector's tap.
  // The tap handler is therefore given here as well; without it a screen reader would find a
  // labelled button that it cannot activate.
  return ui::Semantics(
      {.label = label,
       .button = true,
       .onTap = onTap,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap,
            .child = ui::Container({.alignment = ui::Alignment::center(),
                                    .decoration = ui::BoxDecoration{.color = kButtonFill,
                                                                    .border = ring ? std::optional<ui::Border>(ui::Border::all(ZandrelColor::peach, feedbackSize(4)))
                                                                                   : std::nullopt,
                                                                    .shape = ui::BoxShape::circle},
                                    .width = diameter,
                                    .height = diameter,
                                    .child = inner})})});
}

// Reads the context, so it has to be called before a handler's first wait or pop. With no
// PrayerTimeManager above the prompt, vibration counts as enabled.
void playHaptic(ui::BuildContext& context) {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  runtime::unawaited(HapticExperimentManager::instance().triggerStreakCompletionHaptic(manager ? manager->vibrateEnabled() : true),
                     "feedback haptic");
}

// Sent without waiting, so a slow or failing analytics call does not hold up the prompt. Only the
// full screen's handlers call this; the bottom sheet's do not.
void trackSubmitted(const std::string& result, const std::string& outcome) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::trackerFeedbackSubmitted,
                                                               core::Json{{"result", result}, {"outcome", outcome}}));
}

// The support link of one entry point ("habits_feedback_screen" or "habits_feedback"), with the
// full set of sections. Fails when the form's address is not configured.
runtime::Future<std::string> buildFeedbackSupportUri(const SupportReportSource& source, const PrayerTimeManager* prayers) {
  // An unknown entry point and an entry without a configured address both end in the same
  // StateError, before any diagnostics are gathered.
  auto entry = supportReportEntry(source.entryPoint);
  std::optional<std::string> form = entry ? supportFormUrl(entry->formPath) : std::nullopt;
  if (!form) throw core::StateError("The support form's address is not configured");
  SupportDiagnosticsAdapters adapters;
  // Without a manager the adapters keep their default state and the link is still built.
  if (prayers) adapters = buildFullSupportDiagnostics(*prayers, nullptr);
  SupportDiagnosticsService service;
  // Awaited here rather than returned as a future, because the service is a local of this
  // coroutine and has to live until the link is ready. The source is held by reference for as
  // long, so pass one that outlives the call, such as the support_sources constants.
  co_return co_await service.buildSupportUri(*form, platform::SharedPrefs::instance(), source, std::move(adapters));
}

// Review availability, asked after the first frame.
template <class W>
class FeedbackStateBase : public ui::State<W> {
 protected:
  // The callback runs after the frame, when the state may already be destroyed. It captures a
  // lifetime token next to the raw pointer and tests the token before using the pointer.
  void initState() override {
    ui::Binding::instance().addPostFrameCallback([this, alive = this->lifetime()](core::Duration) {
      if (!alive.expired()) runtime::unawaited(checkReview(), "review availability");
    });
  }
  // A failing query counts as unavailable, so availability does not stay at loading once the call
  // ends.
  runtime::Future<void> checkReview() {
    auto alive = this->lifetime();
    bool yes = false;
    try {
      yes = co_await platform::InAppReview::instance().isAvailable();
    } catch (...) {
      yes = false;
    }
    // The token is tested first: mounted() is a member call and may only be made while the state
    // still exists. The token itself sits in the coroutine's frame, taken before the wait.
    if (alive.expired() || !this->mounted()) co_return;
    this->setState([&] { reviewAvailability_ = yes ? Availability::available : Availability::unavailable; });
  }
  // Null when no manager is provided above the prompt. It goes through the context, so handlers
  // call it before they wait.
  const PrayerTimeManager* prayers() { return ui::maybeRead<PrayerTimeManager>(this->context()); }

  // Starts at loading, which the thumbs-up handlers treat like unavailable: a tap before the
  // answer arrives takes the path without a review.
  Availability reviewAvailability_ = Availability::loading;
};

class HabitsFeedbackScreenState : public FeedbackStateBase<HabitsFeedbackScreen> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // The action wrapper hands its builder a press callback and a running flag. An empty press
    // becomes a null tap, which leaves the button without a handler. The thumbs-up button below
    // needs no wrapper, as it builds no link and shows no progress.
    ui::WidgetPtr negative = SupportDiagnosticsAction(
        {.action = [this] { return handleNegativeFeedback(); },
         .builder = [&l10n](ui::BuildContext&, bool running, SupportDiagnosticsAction::Press press) -> ui::WidgetPtr {
           std::function<void()> tap = press ? std::function<void()>([press] { runtime::unawaited(press()); }) : nullptr;
           return thumbButton(feedbackSize(120), true, "assets/thumbs_down.png", l10n.trackerFeedbackNegative(), tap, running, feedbackSize(28));
         }});
    ui::WidgetPtr positive = thumbButton(feedbackSize(120), true, "assets/thumbs_up.png", l10n.trackerFeedbackPositive(),
                                         [this] { runtime::unawaited(handlePositiveFeedback(), "feedback"); }, false, 0);
    return ScreenshotScope(
        {.labels = {{"screen", "tracker"}, {"view", "feedback"}},
         .active = true,
         .child = ui::ColoredBox(
             {.color = ZandrelColor::navy,
              .child = ui::SafeArea(
                  {.child = ui::Padding(
                       {.padding = ui::EdgeInsets::only(feedbackSize(24), feedbackSize(40), feedbackSize(24), feedbackSize(40)),
                        .child = ui::Center(
                            {.child = ui::SingleChildScrollView({.child = ui::Column(
                                 {.children = {ui::Text(l10n.trackerFeedbackTitle(),
                                                        {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                                .fontSize = feedbackSize(32),
                                                                                .fontWeight = ui::FontWeight::w600},
                                                         .textAlign = ui::TextAlign::center}),
                                               ui::SizedBox({.height = feedbackSize(60)}),
                                               ui::Image::asset("assets/share_the_app_heart.png",
                                                                {.height = feedbackSize(150), .excludeFromSemantics = true}),
                                               ui::SizedBox({.height = feedbackSize(60)}),
                                               ui::Row({.children = {negative, ui::SizedBox({.width = feedbackSize(50)}), positive},
                                                        .mainAxisAlignment = ui::MainAxisAlignment::center})},
                                  .mainAxisSize = ui::MainAxisSize::min})})})})})})});
  }

 private:
  // The callback is copied out of the widget at the start, because popping the route can destroy
  // this state and its widget before the callback is due.
  runtime::Future<void> handlePositiveFeedback() {
    auto alive = lifetime();
    playHaptic(context());
    auto onComplete = widget().args.onComplete;
    std::string outcome;
    if (reviewAvailability_ == Availability::available) {
      // The request is started but not awaited, so the outcome "app_store_review" records that a
      // review was asked for, not that one was shown or written.
      runtime::unawaited(platform::InAppReview::instance().requestReview(), "in-app review");
      if (!alive.expired() && mounted()) {
        ui::Navigator::of(context()).pop();
        if (onComplete) onComplete();
      }
      outcome = "app_store_review";
    } else {
      ZandrelLogger::info("Review unavailable - showing share app modal");
      // The pop ends this screen, so the share modal has to be pushed through the navigator, not
      // through this state's context. The navigator can itself go away during the wait, hence its
      // own token. onComplete follows the push, so whatever it does happens with the modal already
      // requested.
      ui::NavigatorState& navigator = ui::Navigator::of(context());
      auto navigatorAlive = navigator.lifetime();
      navigator.pop();
      co_await runtime::delay(kAfterClose);
      if (!navigatorAlive.expired()) {
        runtime::unawaited(navigator.push(slideUpRoute("share_app", ShareAppModal({.entryPoint = "tracker_feedback"}))));
      }
      if (onComplete) onComplete();
      outcome = "share_modal_shown";
    }
    trackSubmitted("thumbs_up", outcome);
  }

  // The screen stays open, with the button's indicator running, while the link is built; it closes
  // only once there is a page to show. Navigator, own route, callback and manager are all fetched
  // before that wait, as the context may not be usable after it.
  runtime::Future<void> handleNegativeFeedback() {
    ui::NavigatorState& navigator = ui::Navigator::of(context());
    auto navigatorAlive = navigator.lifetime();
    ui::ModalRoute* own = ui::ModalRoute::of(context());
    auto onComplete = widget().args.onComplete;
    playHaptic(context());
    const PrayerTimeManager* manager = prayers();
    // A failure here leaves the prompt open and idle: no completion, no event.
    std::string uri = co_await buildFeedbackSupportUri(support_sources::kHabitsFeedbackScreen, manager);
    bool shown = false;
    // The user may have closed or covered the screen in the meantime. pop() removes the topmost
    // route, so it is called only while this screen's route is the current one; otherwise another
    // route would be closed.
    if (!navigatorAlive.expired() && own && own->isCurrent()) {
      navigator.pop();
      co_await runtime::delay(kAfterClose);
      if (!navigatorAlive.expired()) {
        shown = true;
        runtime::unawaited(navigator.push(slideUpRoute("support_form", StripeWebViewPage(uri))), "support page");
      }
    }
    // Reached whether or not the page opened, so the caller's flow goes on in both cases. The
    // outcome is "support_page_skipped" when the screen was no longer current or the navigator
    // went away during the short wait.
    if (onComplete) onComplete();
    trackSubmitted("thumbs_down", shown ? "support_page_shown" : "support_page_skipped");
  }
};

class HabitsFeedbackBottomSheetState : public FeedbackStateBase<HabitsFeedbackBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::EdgeInsets pad = ui::MediaQuery::paddingOf(context);
    // The sheet takes 70 % of the height between the system insets. On a screen 844 high with
    // insets of 47 and 34 that is 763 * 0.7, about 534. The content scrolls, so larger text or a
    // low screen does not overflow it.
    double safeHeight = ui::MediaQuery::sizeOf(context).height - pad.top - pad.bottom;
    ui::WidgetPtr negative = SupportDiagnosticsAction(
        {.action = [this] { return openSupportForm(); },
         .builder = [&l10n](ui::BuildContext&, bool running, SupportDiagnosticsAction::Press press) -> ui::WidgetPtr {
           std::function<void()> tap = press ? std::function<void()>([press] { runtime::unawaited(press()); }) : nullptr;
           return thumbButton(feedbackSize(100), false, "assets/thumbs_down.png", l10n.trackerFeedbackNegative(), tap, running, feedbackSize(20));
         }});
    ui::WidgetPtr positive = thumbButton(feedbackSize(100), false, "assets/thumbs_up.png", l10n.trackerFeedbackPositive(),
                                         [this] { runtime::unawaited(handlePositive(), "feedback"); }, false, 0);
    return ui::Container(
        {.decoration = ui::BoxDecoration{.color = kFeedbackSheet,
                                         .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(feedbackSize(15)), ui::Radius())},
         .height = safeHeight * 0.7,
         .child = ui::SingleChildScrollView({.child = ui::Column(
             {.children = {ui::SizedBox({.height = feedbackSize(35)}),
                           ui::Text(l10n.trackerFeedbackTitle(), {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                                         .fontSize = feedbackSize(32),
                                                                                         .fontWeight = ui::FontWeight::w600},
                                                                  .textAlign = ui::TextAlign::center}),
                           ui::SizedBox({.height = feedbackSize(35)}),
                           ui::Image::asset("assets/share_the_app_heart.png", {.height = feedbackSize(150), .excludeFromSemantics = true}),
                           ui::SizedBox({.height = feedbackSize(35)}),
                           ui::Row({.children = {positive, ui::SizedBox({.width = feedbackSize(50)}), negative},
                                    .mainAxisAlignment = ui::MainAxisAlignment::center})},
              .crossAxisAlignment = ui::CrossAxisAlignment::center})})});
  }

 private:
  // Availability is copied to a local before the pop because the state may be destroyed during the
  // wait; nothing after the wait touches a member. Here the review is requested after the sheet
  // has been popped, and without one the sheet just closes.
  runtime::Future<void> handlePositive() {
    ui::NavigatorState& navigator = ui::Navigator::of(context());
    bool available = reviewAvailability_ == Availability::available;
    navigator.pop();
    co_await runtime::delay(kAfterClose);
    if (available) {
      runtime::unawaited(platform::InAppReview::instance().requestReview(), "in-app review");
    } else {
      ZandrelLogger::info("Review unavailable");
    }
  }

  // Two navigators are involved: the nearest one closes the sheet, the root one shows the support
  // page. If building the link fails, the error leaves this handler before the pop, so the sheet
  // stays open.
  runtime::Future<void> openSupportForm() {
    ui::NavigatorState& root = ui::Navigator::of(context(), true);
    auto rootAlive = root.lifetime();
    ui::NavigatorState& sheetNavigator = ui::Navigator::of(context());
    ui::ModalRoute* own = ui::ModalRoute::of(context());
    auto ownAlive = lifetime();
    std::string uri = co_await buildFeedbackSupportUri(support_sources::kHabitsFeedback, prayers());
    if (rootAlive.expired()) co_return;
    // The sheet is popped only if it still exists and is on top; the token is tested first because
    // it guards the route pointer that follows. Unlike the full screen's handler, this one goes on
    // to open the page even when the user has already dismissed the sheet.
    if (!ownAlive.expired() && own && own->isCurrent()) {
      sheetNavigator.pop();
      co_await runtime::delay(kAfterClose);
    }
    // Tested again because the wait above gives the root navigator another chance to go away. The
    // builder below copies the link, since it can run after this coroutine has finished.
    if (rootAlive.expired()) co_return;
    // The whole height, so that the page's panel starts 60 units below the top of the screen.
    runtime::unawaited(root.push(std::make_unique<ui::ModalBottomSheetRoute>(ui::ModalBottomSheetArgs{
                           .builder = [uri](ui::BuildContext&) -> ui::WidgetPtr { return StripeWebViewPage(uri); },
                           .backgroundColor = ui::Color(0x00000000),
                           .elevation = 0,
                           .isScrollControlled = true,
                           .useRootNavigator = true})),
                       "support page");
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> HabitsFeedbackScreen::createState() const {
  return std::make_unique<HabitsFeedbackScreenState>();
}
std::unique_ptr<ui::StateBase> HabitsFeedbackBottomSheet::createState() const {
  return std::make_unique<HabitsFeedbackBottomSheetState>();
}

// The closure owns the arguments and copies them into a new widget on each call, so the page can
// be built more than once. They are not moved out for that reason: a second build would find an
// empty onComplete.
std::unique_ptr<ui::Route> habitsFeedbackRoute(HabitsFeedbackScreen::Args args) {
  return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
      .settings = {.name = "habits_feedback"},
      .pageBuilder = [args = std::move(args)](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) {
        return ui::WidgetPtr(HabitsFeedbackScreen(args));
      },
      .transitionsBuilder = [](ui::BuildContext&, ui::AnimationPtr<double> a, ui::AnimationPtr<double>, ui::WidgetPtr child) {
        return ui::WidgetPtr(ui::FadeTransition({.opacity = std::move(a), .child = std::move(child)}));
      },
      .transitionDuration = core::Duration::milliseconds(400)});
}

}  // namespace tessarin
