/*
 * Plays a headline and an alarm story as one timed sequence and brings in the button that leads
 * on. Animation controllers hold the motion, and each step starts the next through a listener or a
 * timer: the hook and its hold in v5 or a plain wait in v4, then the title, then content and story
 * together. The story needs both a finished title and a known length, so the title's end and the
 * load callback each try to start it. Jumps to the end go through showFinalState, or skipToCta for
 * a tap. playbackStarted_ and buttonVisible_ only ever turn from false to true, so the intro
 * starts at most once per state object.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_smart_alarm_demo_page_v4.h"

#include <algorithm>
#include <optional>

#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace onboarding_v4;

namespace {

using Controller = std::shared_ptr<ui::AnimationController>;
using core::Duration;

// The headline at `fontSize` (design): "Introducing" and the alarm's name in the accent colour.
ui::WidgetPtr fajrSmartAlarmTitle(const AppLocalizations& l10n, double fontSize) {
  const auto style = poppinsStyle(d(fontSize), ui::FontWeight::w600, ui::Colors::white, 1.16);
  auto accent = style;
  accent.color = ZandrelColor::peach;
  // The message takes one argument, so a.at(0) pairs with the single accent span passed below; a
  // message with more placeholders would need more spans. The outer span has no text of its own
  // and only carries the base style.
  auto spans = messageSpans([&](const std::vector<std::string>& a) { return l10n.onboardingFajrAlarmIntroMessage(a.at(0)); },
                            {ui::textSpan(l10n.onboardingSmartFajrAlarmName(), accent)});
  return ui::Semantics({.header = true,
                        .child = ui::Text::rich(ui::textSpan("", style, std::move(spans)), {.textAlign = ui::TextAlign::center})});
}

// The story, enlarged 1.12 times and clipped to its box (v5: as it is, 16 above and below),
// the line, "Bismillah" or its 79-high place.
ui::WidgetPtr fajrSmartAlarmDemoContent(const AppLocalizations& l10n, bool buttonVisible, std::function<void()> onNext,
                                        ui::WidgetPtr story, bool v5) {
  // Both slots are SizedBoxes, so the differing keys are what lets the switcher see a change and
  // animate it. The placeholder keeps the button's room from the start; without it the Expanded
  // story above would shrink when the button arrives.
  ui::WidgetPtr slot = buttonVisible
                           ? ui::SizedBox({.child = onboardingButton(l10n.onboardingBismillah(), std::move(onNext)),
                                           .key = ui::Key("fajr-smart-alarm-demo-next")})
                           : ui::SizedBox({.height = d(79), .key = ui::Key("fajr-smart-alarm-demo-placeholder")});
  auto text = poppinsStyle(Dimensions::fontSize26(), ui::FontWeight::w600, ui::Colors::white, 1.22);
  // The scale changes the painting and not the layout, hence the clip in v4: a 300-wide story is
  // drawn 336 wide and the 36 over are cut off.
  ui::WidgetPtr storyArea =
      v5 ? ui::WidgetPtr(ui::Padding({.padding = ui::EdgeInsets::symmetric(0, d(16)),
                        .child = ui::Semantics({.label = l10n.onboardingFajrDemoLabelV5(), .child = std::move(story)})}))
         : ui::Semantics({.label = l10n.onboardingFajrDemoLabelV4(),
                          .child = ui::ClipRect({.child = ui::Transform::scale(1.12, std::move(story))})});
  const std::string line = v5 ? l10n.onboardingFajrNeverMissMessage(l10n.onboardingFajrAgainEmphasis()) : l10n.onboardingFajrAutoUpdates();
  return ui::Column(
      {.children = {ui::Expanded({.child = std::move(storyArea)}),
                    ui::SizedBox({.height = d(v5 ? 10 : 6)}),
                    ui::Text(line, {.style = text, .textAlign = ui::TextAlign::center}),
                    ui::SizedBox({.height = d(20)}),
                    ui::AnimatedSwitcher(
                        {.child = slot,
                         .duration = Duration::milliseconds(180),
                         .switchInCurve = ui::Curves::easeOutCubic,
                         .switchOutCurve = ui::Curves::easeOutCubic,
                         .transitionBuilder = [](ui::WidgetPtr child, ui::AnimationPtr<double> a) -> ui::WidgetPtr {
                           return ui::AnimatedBuilder(
                               {.listenable = ui::Listenable(a),
                                .builder = [a](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                                  // The incoming slot rises by a tenth of its own height while it
                                  // fades in: at v = 0 a 79-high child sits 7.9 low, at v = 0.5
                                  // 3.95 low at half opacity. The clamp keeps the opacity within 0
                                  // to 1.
                                  const double v = std::clamp(a->value(), 0.0, 1.0);
                                  return ui::Opacity(
                                      {.opacity = v,
                                       .child = ui::FractionalTranslation({.translation = ui::Offset(0, 0.1 * (1 - v)), .child = c})});
                                },
                                .child = child});
                         }})},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

// Holds the sequence for one page. Timer and post-frame callbacks take a lifetime() token besides
// `this` and test it first, because even mounted() must not be called on a state that is gone.
class FajrSmartAlarmDemoState final : public ui::State<OnboardingFajrSmartAlarmDemoPageV4> {
 public:
  void initState() override {
    tracker_.emplace(
        "fajr_smart_alarm_demo", "smart_alarm_story",
        v5() ? OnboardingAnimationOutcomeTracker::Flow::v5 : OnboardingAnimationOutcomeTracker::Flow::v4,
        OnboardingServices::of(context()));
    // A page built while inactive is marked as shown later, by didUpdateWidget, when it becomes
    // the current one.
    if (widget().args.isActive) tracker_->markShown();
    title_ = ui::AnimationController::create(vsync(), {.duration = Duration::milliseconds(650)});
    content_ = ui::AnimationController::create(vsync(), {.duration = Duration::milliseconds(340)});
    // Created without a duration, which is known only once the file has loaded; startStoryIfReady
    // reads the missing duration as "not loaded yet".
    story_ = ui::AnimationController::create(vsync(), {});
    titleStatus_ = title_->addStatusListener([this](ui::AnimationStatus s) {
      if (s == ui::AnimationStatus::completed) handleTitleStatus();
    });
    storyProgress_ = story_->addListener([this] { handleStoryProgress(); });
    // hook_ stays null in v4, so shared code such as dispose, stopPlayback and showFinalState
    // tests it before use.
    if (v5()) {
      hook_ = ui::AnimationController::create(vsync(), {.duration = OnboardingFajrSmartAlarmDemoPageV4::kHook});
      hookStatus_ = hook_->addStatusListener([this](ui::AnimationStatus s) {
        if (s == ui::AnimationStatus::completed) armIntroHoldTimer();
      });
    }
  }

  // Runs after initState and again when the media settings change, so reduced motion switched on
  // in mid-play jumps straight to the end. The outcome is tracked before showFinalState, since
  // moving story_ to 1.0 can reach handleStoryProgress, which tracks "completed".
  void didChangeDependencies() override {
    auto* media = ui::MediaQuery::maybeOf(context());
    reducedMotion_ = media && media->disableAnimations;
    if (reducedMotion_ && widget().args.isActive) {
      tracker_->track("reduced_motion");
      showFinalState();
    } else {
      startPlaybackIfNeeded();
    }
  }

  // Only a change of isActive matters here; other rebuilds return early and leave the animations
  // alone.
  void didUpdateWidget(const OnboardingFajrSmartAlarmDemoPageV4& old) override {
    const bool active = widget().args.isActive;
    if (active == old.args.isActive) return;
    if (active) {
      tracker_->markShown();
      // With the button already showing, playbackStarted_ is set as well, so startPlaybackIfNeeded
      // returns at once and the page stays as it was left. Only a page that has never started
      // plays from here.
      if (!playbackStarted_ || buttonVisible_) {
        startPlaybackIfNeeded();
      } else {
        // A playback cut short by leaving: the page comes back complete.
        tracker_->track("not_played");
        showFinalState();
      }
    } else {
      stopPlayback();
    }
  }

  void dispose() override {
    cancelTimers();
    // Listeners come off before the controllers are disposed, and the timers are cancelled before
    // either, so nothing calls back into a state being torn down.
    title_->removeStatusListener(titleStatus_);
    story_->removeListener(storyProgress_);
    if (hook_) {
      hook_->removeStatusListener(hookStatus_);
      hook_->dispose();
    }
    title_->dispose();
    content_->dispose();
    story_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::WidgetPtr story = ui::RepaintBoundary(ui::raster::VectorAnimationView(
        {.asset = OnboardingFajrSmartAlarmDemoPageV4::kStoryAsset,
         .progress = story_,
         .fit = ui::BoxFit::contain,
         .onLoaded = [this](Duration length) { handleStoryLoaded(length); },
         .onError = [this] { buildLottieError(); },
         .key = ui::Key("fajr-smart-alarm-story-lottie")}));
    ui::WidgetPtr content = fajrSmartAlarmDemoContent(l10n, buttonVisible_, widget().args.onNext, story, v5());
    ui::WidgetPtr title = fajrSmartAlarmTitle(l10n, 22);
    if (v5()) {
      title = hookSequence(hook_, title,
                           hookLineText([&](std::string_view e) { return l10n.onboardingFajrNeverMissMessage(e); },
                                        l10n.onboardingFajrAgainEmphasis(), 22));
    }
    // The layout builder supplies the page height, from which the title's starting place is worked
    // out.
    ui::WidgetPtr page = ui::LayoutBuilder([this, content, title](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
      const double top = d(5);
      // The distance the title climbs. With a height of 700 and d(5) = 5 it is 266 - 5 = 261, so
      // the title starts at 5 + 261 = 266, which is 38 % of 700, and ends at 5.
      const double travel = c.maxHeight * 0.38 - top;
      const double startScale = Dimensions::fontSize32() / d(22);
      // Lines broken for the start size, so the large first frame stays on the page in long
      // languages; the breaks then hold while it shrinks.
      ui::WidgetPtr fitted = ui::Center({.child = ui::ConstrainedBox(
                                             {.constraints = ui::BoxConstraints{.maxWidth = c.maxWidth / std::max(startScale, 1.0)},
                                              .child = title})});
      // Only this builder runs on each tick of the two controllers; the title and content widgets
      // are built once outside it and reused. It captures by copy because it outlives the
      // enclosing lambda's locals.
      return ui::AnimatedBuilder(
          {.listenable = ui::Listenable::merge({ui::Listenable(title_), ui::Listenable(content_)}),
           .builder = [=, this](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
             const double t = ui::Curves::easeInOutCubic->transform(title_->value());
             const double k = ui::Curves::easeOutCubic->transform(content_->value());
             const double scale = startScale + (1 - startScale) * t;
             // Scaling about the top centre keeps the title's top edge where the translation puts
             // it, so size and position do not disturb each other. At t = 0.5 a travel of 261
             // leaves it 130.5 below its final place.
             ui::WidgetPtr movedTitle = ui::Transform(
                 {.transform = ui::Transform2D::translation(0, travel * (1 - t)),
                  .child = ui::Transform({.transform = ui::Transform2D::scaling(scale, scale),
                                          .alignment = ui::Alignment::topCenter(),
                                          .child = fitted})});
             // The content rises d(12) as it fades in; at k = 0.5 it is half opaque and d(6) low.
             ui::WidgetPtr fadedContent = ui::Opacity(
                 {.opacity = std::clamp(k, 0.0, 1.0),
                  .child = ui::Transform({.transform = ui::Transform2D::translation(0, d(12) * (1 - k)), .child = content})});
             // The content has a fixed top of d(66), so the moving title never pushes it; the
             // title comes later in the list and is painted over it.
             return ui::Stack({.children = {ui::Positioned({.left = 0, .top = d(66), .right = 0, .bottom = 0, .child = fadedContent}),
                                            ui::Positioned({.left = 0, .top = top, .right = 0, .child = movedTitle})}});
           }});
    });
    ui::WidgetPtr scaffold = setupPageScaffold({ui::Expanded({.child = page})});
    if (v5()) return scaffold;  // no skip
    // Opaque hit testing lets taps on empty parts of the page count too.
    return ui::GestureDetector({.onTap = [this] { skipToCta(); }, .behavior = ui::HitTestBehavior::opaque, .child = scaffold});
  }

 private:
  bool active() const { return widget().args.isActive; }
  bool v5() const { return widget().args.flow == OnboardingPageFlow::v5; }

  // Safe to call repeatedly: it does nothing while inactive or once playback has started. That is
  // why dependency changes, activation and loading can all call it.
  void startPlaybackIfNeeded() {
    if (!active() || playbackStarted_) return;
    if (reducedMotion_) {
      tracker_->track("reduced_motion");
      showFinalState();
      return;
    }
    // Set before anything is started, so a second call cannot begin the intro again.
    playbackStarted_ = true;
    // The upper limit on the wait for the button, counted from the start of playback. Reaching 85
    // % of the story cancels it, as does the title's end in v5.
    if (!failsafe_ || !failsafe_->isActive()) {
      failsafe_ = runtime::Timer::run(OnboardingFajrSmartAlarmDemoPageV4::kFailsafe, [this, alive = lifetime()] {
        if (alive.expired() || !mounted() || !active()) return;
        tracker_->track("failsafe");
        showFinalState();
      });
    }
    // In v5 the hold is armed by the hook's completion listener, so this path returns without
    // arming it. In v4 the 600 ms wait starts now; with the 650 ms title the headline is up after
    // 1,250 ms, and the content has faded in 340 ms later.
    if (v5()) {
      runtime::unawaited(hook_->forward(0.0), "fajr demo hook");
      return;
    }
    armIntroHoldTimer();
  }

  // v4: the wait before the headline; v5: the hold after the hook.
  void armIntroHoldTimer() {
    // Cancelling the earlier timer leaves a single pending start, so the title cannot be thrown
    // back to 0 by a second one.
    if (titleStart_) titleStart_->cancel();
    titleStart_ = runtime::Timer::run(OnboardingFajrSmartAlarmDemoPageV4::kTitleDelay, [this, alive = lifetime()] {
      if (alive.expired() || !mounted() || !active()) return;
      runtime::unawaited(title_->forward(0.0), "fajr demo title");
    });
  }

  // Runs when the title reaches its end. The content is faded in only if it is neither finished
  // nor under way, so a repeated call does not restart it.
  void handleTitleStatus() {
    if (!content_->isCompleted() && !content_->isAnimating()) runtime::unawaited(content_->forward(0.0), "fajr demo content");
    if (v5()) {
      // The button comes with the headline at the top, not with the story.
      setCtaVisible();
      if (failsafe_) failsafe_->cancel();
    }
    startStoryIfReady();
  }

  // Called when the title ends, when the file has loaded and after a skip; whichever call finds
  // all conditions met starts the story. The order of title and loading therefore does not matter.
  void startStoryIfReady() {
    if (!active() || reducedMotion_ || !title_->isCompleted() || !story_->duration) return;
    // A running story is not rewound, and one already set to its end by showFinalState is not
    // replayed when the file loads late.
    if (story_->isAnimating() || story_->value() >= 1.0) return;
    runtime::unawaited(story_->forward(0.0), "fajr demo story");
  }

  void handleStoryLoaded(Duration length) {
    if (!mounted()) return;
    // Played at 1.5 times the file's speed.
    story_->duration = Duration::microseconds(length.inMicroseconds() * 2 / 3);
    startPlaybackIfNeeded();
    startStoryIfReady();
  }

  // Called on every change of story_. For a story lasting 8 s the threshold is passed at 6.8 s;
  // the later ticks enter again, and setCtaVisible ignores them.
  void handleStoryProgress() {
    if (story_->value() < 0.85) return;
    tracker_->track("completed");
    setCtaVisible();
    if (failsafe_) failsafe_->cancel();
  }

  // The one place that shows the button. The flag is set even if the state is not mounted;
  // setState only asks for the rebuild that reads it.
  void setCtaVisible() {
    if (buttonVisible_) return;
    buttonVisible_ = true;
    if (mounted()) setState([] {});
  }

  void cancelTimers() {
    if (titleStart_) titleStart_->cancel();
    if (failsafe_) failsafe_->cancel();
  }

  void showFinalState() {
    cancelTimers();
    // Marks the intro as done, so a later activation or load does not play it from the start.
    playbackStarted_ = true;
    for (const auto& c : {hook_, title_, content_, story_}) {
      if (!c) continue;
      // stop() comes first so that a running animation does not move the value on from 1.0.
      c->stop();
      c->setValue(1.0);
    }
    setCtaVisible();
  }

  // Brings title and content to their end but, unless motion is reduced, lets the story play on or
  // start. A tap after the button has appeared changes nothing.
  void skipToCta() {
    if (buttonVisible_) return;
    tracker_->track("skipped");
    playbackStarted_ = true;
    // A title start still pending would otherwise run forward(0.0) and replay the headline after
    // the skip.
    cancelTimers();
    title_->stop();
    // Must come before startStoryIfReady, which requires a completed title. If the file has not
    // loaded yet, handleStoryLoaded starts the story later.
    title_->setValue(1.0);
    content_->stop();
    content_->setValue(1.0);
    setCtaVisible();
    if (reducedMotion_) {
      story_->setValue(1.0);
    } else {
      startStoryIfReady();
    }
  }

  void buildLottieError() {
    // Waits for the end of the frame because showFinalState calls setState, which must not happen
    // during a build. An inactive page is left unchanged.
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](Duration) {
      if (!alive.expired() && mounted() && active()) showFinalState();
    });
  }

  // Freezes the controllers where they are. playbackStarted_ stays set, which is how
  // didUpdateWidget recognises a playback cut short.
  void stopPlayback() {
    cancelTimers();
    if (hook_) hook_->stop();
    title_->stop();
    content_->stop();
    story_->stop();
  }

  std::optional<OnboardingAnimationOutcomeTracker> tracker_;  // from initState, over the page's services
  Controller title_, content_, story_, hook_;  // the hook: v5 only
  // Kept so that dispose can remove the same listeners; hookStatus_ is set only together with
  // hook_.
  ui::ListenerId titleStatus_{}, storyProgress_{}, hookStatus_{};
  std::optional<runtime::Timer> titleStart_, failsafe_;
  bool playbackStarted_ = false, reducedMotion_ = false, buttonVisible_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingFajrSmartAlarmDemoPageV4::createState() const {
  return std::make_unique<FajrSmartAlarmDemoState>();
}

}  // namespace tessarin
