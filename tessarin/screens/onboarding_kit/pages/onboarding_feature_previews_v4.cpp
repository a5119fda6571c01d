/*
 * Builds five onboarding preview pages from shared helpers for titles, stills and endlessly
 * looping animations. The watch page alone keeps real playback state: it plays its demo once while
 * current, reports an outcome and then loops. The widget, streak and Live Activity pages hand
 * their motion to LoopingAnimation, which drives itself and swaps in a still when loading fails.
 * In both kinds the load callback must set the controller's duration before playback begins, and
 * load errors reach the screen only after the current frame.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_feature_previews_v4.h"

#include <optional>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;
using Flow = OnboardingAnimationOutcomeTracker::Flow;

namespace {

ui::WidgetPtr previewGap(double design) { return ui::SizedBox({.height = d(design)}); }

// Left out of semantics, so a screen reader gets a description only where a caller wraps the image
// in a label, as the watch page does. An empty height leaves the size to the surrounding layout.
ui::WidgetPtr still(const std::string& asset, std::optional<double> height) {
  return ui::Image::asset(asset, {.height = height, .fit = ui::BoxFit::contain, .excludeFromSemantics = true});
}

ui::WidgetPtr centredTitle(std::string text, double height = 1.2) {
  return ui::Semantics(
      {.header = true, .child = ui::Text(std::move(text), {.style = pageTitleStyle(height), .textAlign = ui::TextAlign::center})});
}

// A title of one placeholder, the emphasis at it in the accent colour.
ui::WidgetPtr emphasisTitle(const std::function<std::string(std::string_view)>& message, std::string emphasis, double height) {
  // `message` receives the placeholder's text and returns the whole sentence, so each language
  // decides where the emphasis stands. Only the colour differs between the two styles.
  const auto style = pageTitleStyle(height);
  auto accent = style;
  accent.color = ZandrelColor::peach;
  auto spans = messageSpans([&](const std::vector<std::string>& a) { return message(a.at(0)); },
                            {ui::textSpan(std::move(emphasis), accent)});
  return ui::Semantics(
      {.header = true, .child = ui::Text::rich(ui::textSpan("", style, std::move(spans)), {.textAlign = ui::TextAlign::center})});
}

// An animation that starts by itself and loops without end at `speed` times its own, on a layer
// of its own; `fallback` in its place when it cannot be loaded.
class LoopingAnimation : public ui::StatefulWidget {
 public:
  struct Args {
    std::string asset;
    std::optional<double> height{};
    // A divisor of the file's length, so it must be above zero: 2 halves the playing time.
    double speed = 1;
    std::string semanticsLabel{};
    // Called at build time after a failure. Without one an empty box of the same height is shown,
    // so the page around it does not shift.
    std::function<ui::WidgetPtr()> fallback{};
    ui::Key key{};
  };
  explicit LoopingAnimation(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Owns the controller for one looping animation. It knows nothing of the current page: once
// loaded, it repeats until it is disposed.
class LoopingAnimationState final : public ui::State<LoopingAnimation> {
 public:
  // No duration yet; handleLoaded sets it before the first repeat().
  void initState() override { controller_ = ui::AnimationController::create(vsync(), {}); }
  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    // Once failed_ is set the animation view is no longer built, so loading is not tried again by
    // this state.
    if (failed_) return a.fallback ? a.fallback() : ui::SizedBox({.height = a.height});
    ui::WidgetPtr view = ui::RepaintBoundary(ui::raster::VectorAnimationView(
        {.asset = a.asset,
         .progress = controller_,
         .height = a.height,
         .fit = ui::BoxFit::contain,
         .onLoaded = [this](core::Duration length) { handleLoaded(length); },
         .onError = [this] { handleError(); }}));
    // An empty label adds no semantics node, which suits animations whose title already says
    // enough.
    if (a.semanticsLabel.empty()) return view;
    return ui::Semantics({.label = a.semanticsLabel, .image = true, .child = view});
  }

 private:
  void handleLoaded(core::Duration length) {
    if (!mounted()) return;
    // Worked out in double so that fractional speeds are possible, then cut to whole microseconds:
    // an 8 s file at speed 2 gives 4,000,000, or 4 s per round.
    controller_->duration = core::Duration::microseconds(int64_t(double(length.inMicroseconds()) / widget().args.speed));
    // A load reported again while the loop is running only updates the duration and does not start
    // a second repeat.
    if (!controller_->isAnimating()) runtime::unawaited(controller_->repeat(), "looping animation");
  }
  void handleError() {
    // Deferred past the frame because the error may arrive while widgets are being built, when
    // setState is not allowed. The lifetime token is tested first, since the state may be gone by
    // then; the failed_ test makes repeated errors harmless.
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      if (!alive.expired() && mounted() && !failed_) setState([this] { failed_ = true; });
    });
  }

  ui::AnimationControllerPtr controller_;
  bool failed_ = false;
};

std::unique_ptr<ui::StateBase> LoopingAnimation::createState() const { return std::make_unique<LoopingAnimationState>(); }

// ---- widgets ----

class WidgetPreviewState final : public ui::State<OnboardingWidgetPreviewPageV4> {
 public:
  void didChangeDependencies() override {
    // Dependencies can change many times in the life of a page; the flag limits the preload to the
    // first call.
    if (preloaded_) return;
    preloaded_ = true;
    // Ready when the watch page, later in the flow, plays it.
    ui::raster::VectorAnimationCache::get(kWatchDemoAsset);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    // Animation, fallback and v4 still share the height d(390), so the layout is the same in each
    // case.
    ui::WidgetPtr visual =
        a.flow == Flow::v5
            ? ui::WidgetPtr(LoopingAnimation({.asset = kWidgetAnimationAsset,
                                              .height = d(390),
                                              .fallback = [] { return still(kWidgetStillAsset, d(390)); },
                                              .key = ui::Key("widget-preview-animation")}))
            : still(kWidgetStillAsset, d(390));
    // The free height is shared 1 : 1 : 2 between the spacers: of 200 left over, 50 go above the
    // title, 50 below it and 100 under the visual.
    return setupPageScaffold(
        {ui::Spacer(1),
         emphasisTitle([&](std::string_view p) { return l10n.onboardingWidgetsGlanceMessage(p); },
                       l10n.onboardingWidgetsGlanceEmphasis(), 1.2),
         ui::Spacer(1), ui::Center({.child = visual}), ui::Spacer(2), onboardingButton(l10n.onboardingNext(), a.onNext)});
  }

 private:
  bool preloaded_ = false;
};

// ---- Apple Watch ----

class WatchPreviewState final : public ui::State<OnboardingAppleWatchPreviewPageV4> {
 public:
  void initState() override {
    tracker_.emplace("apple_watch_upsell", "apple_watch_demo", widget().args.flow,
                     OnboardingServices::of(context()));
    if (active()) tracker_->markShown();
    demo_ = ui::AnimationController::create(vsync(), {});
    status_ = demo_->addStatusListener([this](ui::AnimationStatus s) {
      // Reaching the end counts as a finished play only on the current page with motion on and the
      // file loaded. Without these tests the jump to 1.0 in showFinalFrame could be taken for a
      // completed play and start the loop.
      if (s != ui::AnimationStatus::completed || !active() || reducedMotion_ || failed_ || playedOnce_) return;
      playedOnce_ = true;
      tracker_->track("completed");
      loop();
    });
  }

  // Only records the setting while the page is inactive; didUpdateWidget applies it when the page
  // becomes current. Playback is not started here, as that is left to loading and activation.
  void didChangeDependencies() override {
    auto* media = ui::MediaQuery::maybeOf(context());
    reducedMotion_ = media && media->disableAnimations;
    if (reducedMotion_ && active()) {
      tracker_->track("reduced_motion");
      showFinalFrame();
    }
  }

  // Acts on the change of isActive and not on its value, so ordinary rebuilds neither restart the
  // demo nor report again. Reduced motion is tested before a failure, so it decides the outcome
  // when both hold.
  void didUpdateWidget(const OnboardingAppleWatchPreviewPageV4& old) override {
    if (active() && !old.args.isActive) {
      tracker_->markShown();
      if (reducedMotion_) {
        tracker_->track("reduced_motion");
        showFinalFrame();
      } else if (failed_) {
        // Failed while a neighbour: its outcome once it is the current step.
        tracker_->track("failsafe");
      } else {
        startPlaybackIfReady();
      }
    } else if (!active() && old.args.isActive) {
      // Keeps the position, from which startPlaybackIfReady goes on if the first play was not
      // finished.
      demo_->stop();
    }
  }

  void dispose() override {
    demo_->removeStatusListener(status_);
    demo_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool v5 = widget().args.flow == Flow::v5;
    ui::WidgetPtr demo =
        failed_ ? still(kWatchStillAsset, d(420))
                : ui::RepaintBoundary(ui::raster::VectorAnimationView({.asset = kWatchDemoAsset,
                                                                       .progress = demo_,
                                                                       .height = d(420),
                                                                       .fit = ui::BoxFit::contain,
                                                                       .onLoaded = [this](core::Duration l) { handleLoaded(l); },
                                                                       .onError = [this] { handleError(); },
                                                                       .key = ui::Key("apple-watch-demo")}));
    // The label wraps the demo from outside, so the animation and the still that replaces it are
    // described alike.
    ui::WidgetList content{
        ui::Spacer(1),
        centredTitle(v5 ? l10n.onboardingWatchGlanceV5Title() : l10n.onboardingWatchGlanceV4Title()),
        previewGap(14),
        ui::Text(l10n.onboardingWatchGlanceBody(), {.style = pageBodyStyle(), .textAlign = ui::TextAlign::center}),
        ui::Spacer(1),
        ui::Center({.child = ui::Semantics({.label = l10n.onboardingWatchDemoLabel(), .image = true, .child = demo})}),
        ui::Spacer(2)};
    ui::WidgetPtr button = onboardingButton(l10n.onboardingNext(), widget().args.onNext);
    if (v5) {
      // The v5 page does not scroll: its gaps give way first.
      content.push_back(button);
      return setupPageScaffold(std::move(content));
    }
    // In v4 the button stands outside the scrolling part and stays in view however long the text
    // gets.
    return setupPageScaffold(
        {ui::Expanded({.child = OnboardingFillOrScroll(
                           {.children = std::move(content), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
         button});
  }

 private:
  bool active() const { return widget().args.isActive; }

  void handleLoaded(core::Duration length) {
    if (!mounted()) return;
    // At 1.5 times the file's speed.
    demo_->duration = core::Duration::microseconds(length.inMicroseconds() * 2 / 3);
    // Applies to an inactive page too, so the last frame is already in place when the user
    // arrives.
    if (reducedMotion_) return showFinalFrame();
    startPlaybackIfReady();
  }

  // Needs the current page and a loaded file, and leaves a running demo alone; loading and
  // activation both call it, in either order. forward() without a start value continues from where
  // the demo was stopped, while a demo already played through goes back to looping.
  void startPlaybackIfReady() {
    if (!active() || !demo_->duration || demo_->isAnimating()) return;
    if (playedOnce_) return loop();
    runtime::unawaited(demo_->forward(), "watch demo");
  }

  void loop() {
    // The first play ends at 1.0, so the value is put back to 0 for the loop to open on the first
    // frame.
    demo_->setValue(0.0);
    runtime::unawaited(demo_->repeat(), "watch demo loop");
  }

  void showFinalFrame() {
    demo_->stop();
    demo_->setValue(1.0);
  }

  void handleError() {
    // Set at once, outside setState, so that the status listener already ignores the demo; the
    // rebuild that shows the still follows after the frame.
    failed_ = true;
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      if (alive.expired() || !mounted()) return;
      setState([] {});
      // A page that fails while inactive shows the still but reports nothing yet; didUpdateWidget
      // tracks the failure on activation.
      if (!active()) return;
      tracker_->track("failsafe");
      showFinalFrame();
    });
  }

  std::optional<OnboardingAnimationOutcomeTracker> tracker_;
  ui::AnimationControllerPtr demo_;
  ui::ListenerId status_{};
  bool reducedMotion_ = false, failed_ = false, playedOnce_ = false;
};

// ---- tracker ----

// `_TrackerScaffold` with its 2 : 3 gaps around the visual.
ui::WidgetPtr trackerPage(std::string title, ui::WidgetPtr visual, const AppLocalizations& l10n, std::function<void()> onNext) {
  // Of 100 left over, 40 go above the visual and 60 below it.
  return setupPageScaffold({previewGap(5), centredTitle(std::move(title)), ui::Spacer(2), ui::Center({.child = std::move(visual)}),
                            ui::Spacer(3), onboardingButton(l10n.onboardingNext(), std::move(onNext))});
}

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingWidgetPreviewPageV4::createState() const {
  return std::make_unique<WidgetPreviewState>();
}

std::unique_ptr<ui::StateBase> OnboardingAppleWatchPreviewPageV4::createState() const {
  return std::make_unique<WatchPreviewState>();
}

// Has no motion and no state: a still of height d(360) in the shared tracker layout.
ui::WidgetPtr OnboardingTrackerIntroPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return trackerPage(l10n.onboardingTrackerIntroTitle(), still("assets/onboarding/tracker_overview_cards.webp", d(360)), l10n,
                     onNext);
}

ui::WidgetPtr OnboardingTrackerStreakWidgetPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The fallback has the same d(415) height as the animation, so a failed load does not move the
  // title or the button. The speed depends on the flow: an 8 s file takes 8 s a round in v4 and 4
  // s in v5.
  ui::WidgetPtr streak = LoopingAnimation({.asset = kStreakAnimationAsset,
                                           .height = d(415),
                                           .speed = args.flow == Flow::v5 ? 2.0 : 1.0,
                                           .semanticsLabel = l10n.onboardingTrackerStreakAnimationLabel(),
                                           .fallback = [] { return still(kStreakStillAsset, d(415)); },
                                           .key = ui::Key("tracker-streak-animation")});
  return trackerPage(l10n.onboardingTrackerStreakTitle(), std::move(streak), l10n, args.onNext);
}

ui::WidgetPtr OnboardingLaNudgePreviewPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* media = ui::MediaQuery::maybeOf(context);
  // Without media data the motion counts as allowed.
  const bool reducedMotion = media && media->disableAnimations;
  // Serves both as the reduced-motion picture and as the fallback for a failed load. It sets no
  // height, as the Expanded around it decides the size.
  auto laStill = [] { return ui::Image::asset(kLaNudgeStillAsset, {.fit = ui::BoxFit::contain, .excludeFromSemantics = true}); };
  // Under reduced motion the animation is not even loaded.
  ui::WidgetPtr visual = reducedMotion ? laStill()
                                       : ui::WidgetPtr(LoopingAnimation({.asset = kLaNudgeAnimationAsset,
                                                                         .fallback = laStill,
                                                                         .key = ui::Key("la-nudge-animation")}));
  // Title and button take their own height first; the rest is split into 15 shares, 12 for the
  // visual and 1 for each of the three spacers. Of 600 left over, the visual gets 480 and each
  // spacer 40.
  return setupPageScaffold(
      {ui::Spacer(1),
       emphasisTitle([&](std::string_view p) { return l10n.onboardingLaNudgeTitle(p); }, l10n.onboardingLaNudgeEmphasis(), 1.4),
       ui::Spacer(1), ui::Expanded({.flex = 12, .child = ui::Center({.child = visual})}), ui::Spacer(1),
       onboardingButton(l10n.onboardingNext(), onNext)});
}

}  // namespace tessarin
