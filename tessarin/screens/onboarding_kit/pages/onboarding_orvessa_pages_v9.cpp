/*
 * Builds the Orvessa showcase, the app-picker demo and the set-up question, and supplies the two
 * manager-backed actions the set-up sheet calls. In the question a tap goes to select(), which
 * stores the answer and on Yes opens the sheet; the sheet reports through callbacks while it is up
 * and through its result when it closes, and complete() gathers that state into one event before
 * calling onNext. The demo runs two controllers in turn: a tap starts the launch, whose completion
 * starts the reveal of the Next button. openSetupSheet() and the app-selection action check a weak
 * lifetime token after waiting, before they touch state or context again.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_pages_v9.h"

#include "tessarin/screens/onboarding_kit/onboarding_flow_source.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_components_v4.h"

#include <optional>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_tracking_v9.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_premium_feature_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "ui/animation/animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/image_precache.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using Feature = OnboardingPremiumFeatureV9;

namespace {

// Goes out as "step_id" with this page's own events and is handed to the sheet, whose events carry
// it too, so all of them join up under one step.
constexpr const char* kStepId = "orvessa_setup_question";

double orvessaPagesSize(double v) { return onboardingV9Size(v); }

// The maybeOf test comes first, so a context with no MediaQuery above it counts as motion allowed
// and disableAnimationsOf is not reached.
bool orvessaReducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

void trackOrvessa(const OnboardingServices& services, AnalyticsEvent event, core::Json properties) {
  trackOnboardingSetupEventV9(services, event, std::move(properties));
}

// Throws when no manager is provided. Both callers sit inside a try block and turn the throw into
// false or the empty snapshot, so a new caller needs its own handler.
OrvessaStateManager& manager(ui::BuildContext& context) {
  auto* orvessa = ui::maybeRead<OrvessaStateManager>(context);
  if (!orvessa) throw std::runtime_error("no OrvessaStateManager above the sheet");
  return *orvessa;
}

// Drops the popped route's value: selectApps takes a future of void as its cancel signal, and here
// the completion alone matters.
runtime::Future<void> whenPopped(runtime::Future<std::any> popped) { co_await popped; }

// The sheet's own route still there and on top.
bool stillOnTop(ui::BuildContext& context, const std::weak_ptr<void>& alive) {
  // The token is tested before the context because `context` is a reference that may no longer be
  // valid once the sheet is gone; swapping the two tests would read it too early.
  if (alive.expired() || !context.mounted()) return false;
  auto* route = ui::ModalRoute::of(context);
  // A route that is covered by another one is not current, so it counts as gone here although it
  // still exists.
  return route && route->isCurrent();
}

}  // namespace

runtime::Future<bool> onboardingOrvessaRequestAuthorizationV9(ui::BuildContext& context, std::weak_ptr<void>) {
  try {
    // The context is used once, to find the manager before the first wait, so the lifetime token
    // can stay unnamed here.
    co_return co_await manager(context).requestAuthorization();
  } catch (...) {
    co_return false;
  }
}

runtime::Future<OrvessaAdoptionStateV9> onboardingOrvessaSelectAppsV9(ui::BuildContext& context, std::weak_ptr<void> alive) {
  try {
    OrvessaStateManager& orvessa = manager(context);
    std::optional<runtime::Future<void>> cancel;
    // With no enclosing route `cancel` stays empty and the picker runs without a cancel signal.
    if (auto* route = ui::ModalRoute::of(context)) cancel = whenPopped(route->popped());
    co_await orvessa.selectApps(std::move(cancel));
    if (!stillOnTop(context, alive)) co_return OrvessaAdoptionStateV9::empty;
    // Reached when apps are selected, whether just now or earlier; closing the picker with nothing
    // selected leaves the feature's switch as it was.
    if (orvessa.appsSelected()) co_await orvessa.setEnabled(true, "user");
    // setEnabled() is a second wait during which the sheet can close, so the first check does not
    // cover what follows.
    if (!stillOnTop(context, alive)) co_return OrvessaAdoptionStateV9::empty;
    // Read after setEnabled() has finished, so the enabled flag in the snapshot reflects the
    // switch just made.
    co_return OrvessaAdoptionStateV9{orvessa.authorized(), orvessa.appsSelected(), orvessa.appCount(), orvessa.enabled()};
  } catch (...) {
    co_return OrvessaAdoptionStateV9::empty;
  }
}

ui::WidgetPtr OnboardingOrvessaIntroPageV9::build(ui::BuildContext&) const {
  return OnboardingPremiumShowcaseV9({.feature = Feature::orvessa, .active = active, .onNext = onNext});
}

namespace {

// ---- the question ----

class SetupQuestionState final : public ui::State<OnboardingOrvessaSetupQuestionPageV9> {
 public:
  void initState() override {
    // Kept for the life of the page, so preferences and events can be reached later without
    // looking the services up through the context again.
    services_ = OnboardingServices::of(context());
    // Set directly and not through select(), which would write the preference again and treat a
    // stored Yes as a fresh tap.
    answer_ = onboardingPremiumAnswerIndexV9(services_.prefs().getString(key()));
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Both looks are wired to the same select() and handleNext(), so storage, events and the sheet
    // logic do not depend on the look. The legacy layout receives no active flag.
    if (widget().look == OrvessaSetupStepLookV9::legacy)
      return orvessaSetupQuestionLayoutV4(*AppLocalizations::of(context), answer_, [this](int i) { select(i); }, [this] { handleNext(); });
    return OnboardingPremiumAskV9({.feature = Feature::orvessa,
                                   .active = widget().active,
                                   .answer = answer_,
                                   .onSelect = [this](int i) { select(i); },
                                   .onNext = [this] { handleNext(); }});
  }

 private:
  bool v5() const { return widget().flow == OnboardingPageFlow::v5; }
  // Separate keys keep an answer given in one flow from appearing preselected in the other.
  // Reading, writing and removal all go through here and so stay in step.
  const char* key() const { return v5() ? kOnboardingV5OrvessaSetupKey : kOnboardingOrvessaSetupKey; }
  const char* source() const { return onboardingFlowSource(widget().flow); }

  void select(int i) {
    ui::HapticFeedback::selectionClick();
    auto& prefs = services_.prefs();
    // A tap on the chosen answer clears it. Tapping Yes three times, closing the sheet in between,
    // opens the sheet, then clears the answer, then opens the sheet again.
    if (answer_ == i) {
      setState([&] { answer_.reset(); });
      runtime::unawaited(prefs.remove(key()), "orvessa answer removal");
      return;
    }
    setState([&] { answer_ = i; });
    // Not awaited: the selection shows at once and the write finishes behind it. `i` must be a
    // valid index into the answers table.
    runtime::unawaited(prefs.setString(key(), kOnboardingPremiumAnswersV9[i]), "orvessa answer");
    // Index 0 is Yes. The sheet opens after answer_ is set, so a completion that comes from the
    // sheet reports "yes".
    if (i == 0) runtime::unawaited(openSetupSheet(), "orvessa set-up");
  }

  void handleNext() {
    // Next without an answer does nothing. A Yes restored from storage passes here without the
    // sheet having opened, and the event then carries permission_flow_opened false.
    if (!answer_) return;
    complete(*answer_ == 0 ? "yes_selected_next" : "no_selected_next");
  }

  runtime::Future<void> openSetupSheet() {
    // The flag is raised before the first wait, so a second call made while the sheet is up
    // returns without stacking another sheet or sending the opened event twice.
    if (sheetOpen_) co_return;
    sheetOpen_ = true;
    flowOpened_ = true;
    trackOrvessa(services_, v5() ? AnalyticsEvent::onboardingV5OrvessaPermissionFlowOpened : AnalyticsEvent::onboardingV4OrvessaPermissionFlowOpened,
          {{"source", source()}, {"step_id", kStepId}});
    // The callbacks below capture `this` and may run after the page is gone; they test this token
    // before writing a member.
    auto alive = lifetime();
    OrvessaSetupBottomSheetV9::Args args{.authorize = onboardingOrvessaRequestAuthorizationV9,
                                         .selectApps = onboardingOrvessaSelectAppsV9,
                                         .onAuthorised = [this, alive](bool a) {
                                           // Recorded while the sheet is still open, so progress
                                           // survives a dismissal without a result: permission
                                           // granted and then the sheet dismissed still gives
                                           // permission_authorized true when Next is pressed.
                                           if (!alive.expired()) authorised_ = a;
                                         },
                                         .onAdoption = [this, alive](const OrvessaAdoptionStateV9& s) {
                                           if (!alive.expired()) adoption_ = s;
                                         },
                                         .source = source(),
                                         .stepId = kStepId,
                                         .look = widget().look,
                                         .flow = widget().flow};
    std::optional<OrvessaSetupSheetResultV9> result = co_await showOnboardingSetupSheetV9<OrvessaSetupSheetResultV9>(
        context(), [args](ui::BuildContext&) -> ui::WidgetPtr { return OrvessaSetupBottomSheetV9(args); });
    // The page may have been removed while the sheet was up, so no member is touched before this
    // check.
    if (alive.expired() || !mounted()) co_return;
    sheetOpen_ = false;
    // Dismissed without a result: the page stays with Yes chosen, and the user can press Next
    // ("yes_selected_next") or tap again.
    if (!result) co_return;
    // The result replaces what the callbacks recorded, so the event agrees with the outcome that
    // closed the sheet.
    authorised_ = result->authorised;
    adoption_ = result->snapshot;
    complete(result->outcome);
  }

  // Both ways off the page meet here, the Next button and a sheet result. `reason` is
  // "yes_selected_next", "no_selected_next" or the sheet's outcome.
  void complete(const std::string& reason) {
    // Guards the event but not onNext, so a user who comes back to the page and completes it again
    // moves on without a second event.
    if (!completionTracked_) {
      completionTracked_ = true;
      core::Json p{{"source", source()},
                   {"step_id", kStepId},
                   {"selected_answer", answer_ == 0 ? "yes" : "no"},
                   {"completion_reason", reason},
                   {"permission_flow_opened", flowOpened_},
                   {"permission_authorized", authorised_}};
      const core::Json adoption = adoption_.toAnalyticsProperties();
      // The adoption fields are laid flat beside the page's own. If the sheet never reported a
      // snapshot they come from the default one.
      for (const auto& [k, v] : adoption.items()) p[k] = v;
      trackOrvessa(services_, v5() ? AnalyticsEvent::onboardingV5OrvessaSetupCompleted : AnalyticsEvent::onboardingV4OrvessaSetupCompleted, std::move(p));
    }
    if (widget().onNext) widget().onNext();
  }

  // Empty means nothing is chosen; 0 is Yes, and another index is reported as "no".
  std::optional<int> answer_;
  bool flowOpened_ = false;
  bool completionTracked_ = false;
  bool sheetOpen_ = false;
  bool authorised_ = false;
  OrvessaAdoptionStateV9 adoption_{};
  OnboardingServices services_;
};

// ---- the app-picker demo ----

constexpr double kAspect = 331.0 / 651.0;
// Where the launched screen sits, as fractions of the demo area. In an area of 331 by 651 it
// starts at (21.25, 19.125) and measures 288 by 614.625.
const ui::Rect kLaunch = ui::Rect::fromLTRB(85.0 / 1324, 51.0 / 1736, 1237.0 / 1324, 845.0 / 868);
// The tappable part of the picker picture, also in fractions: 331 by 651 gives a box about 185
// wide and 156 high, starting near (73, 221).
const ui::Rect kTarget = ui::Rect::fromLTRB(0.22, 0.34, 0.78, 0.58);
constexpr const char* kBlockedAsset = "assets/onboarding/orvessa_blocked_app_demo.webp";

class AppPickerDemoState final : public ui::State<OnboardingOrvessaAppPickerDemoPageV9> {
 public:
  void initState() override {
    launch_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(OnboardingOrvessaAppPickerDemoPageV9::kLaunchMs)});
    reveal_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(OnboardingOrvessaAppPickerDemoPageV9::kRevealMs)});
    // Chains the two stages: the reveal waits for the launch to complete.
    statusListener_ = launch_->addStatusListener([this](ui::AnimationStatus s) {
      if (s == ui::AnimationStatus::completed) startReveal();
    });
    // Puts both controllers at their end and marks both stages as done, so the first build already
    // shows the final picture.
    if (widget().showLaunched) {
      launched_ = true;
      launch_->setValue(1);
      revealStarted_ = true;
      reveal_->setValue(1);
    }
  }
  void dispose() override {
    // The listener captures `this`, so it is detached before its controller is disposed.
    launch_->removeStatusListener(statusListener_);
    launch_->dispose();
    reveal_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto launch = launch_, reveal = reveal_;
    // The area is held at kAspect, so the fractions fall on the same spots of the picture at any
    // size. As the Next button takes up height the area shrinks, and the rectangles are worked out
    // again from the new constraints.
    ui::WidgetPtr area = ui::LayoutBuilder([this, launch, &l10n](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
      const double W = c.maxWidth, H = c.maxHeight;
      const ui::Rect r = ui::Rect::fromLTRB(kLaunch.left * W, kLaunch.top * H, kLaunch.right * W, kLaunch.bottom * H);
      ui::WidgetList layers = {ui::Positioned::fill(ui::Image::asset("assets/onboarding/orvessa_app_picker_demo.webp",
                                                                     {.fit = ui::BoxFit::contain, .excludeFromSemantics = true}))};
      // One tap target exists at a time: the app before the launch, the whole area after it.
      if (!launched_) {
        const ui::Rect t = ui::Rect::fromLTRB(kTarget.left * W, kTarget.top * H, kTarget.right * W, kTarget.bottom * H);
        layers.push_back(ui::Positioned(
            {.left = t.left, .top = t.top, .width = t.width(), .height = t.height(),
             .child = ui::Semantics({.label = l10n.onboardingOrvessaSelectAppLabel(),
                                     .button = true,
                                     .onTap = [this, t, r] { appTap(t.topLeft(), r); },
                                     .excludeSemantics = true,
                                     .child = ui::GestureDetector({.onTapUp = [this, t, r](const ui::TapUpDetails& d) { appTap(t.topLeft() + d.localPosition, r); },
                                                                   .behavior = ui::HitTestBehavior::opaque,
                                                                   .child = ui::SizedBox({})}),
                                     .key = ui::Key("orvessa_app_picker_tap_target")})}));
      } else {
        // The alignment is relative to the launched rectangle, not in pixels, so the growth keeps
        // its origin when the area is resized midway.
        const ui::Alignment from = alignment_;
        layers.push_back(ui::Positioned(
            {.left = r.left, .top = r.top, .width = r.width(), .height = r.height(),
             .child = ui::AnimatedBuilder({.listenable = launch, .builder = [launch, r, from](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                             const double v = launch->value();
                                             // Grows from a fifth of full size to full size.
                                             const double scale = 0.2 + 0.8 * ui::Curves::easeOutCubic->transform(v);
                                             // The fade is over at 35 % of the launch, 168 of its
                                             // 480 ms, so the rest of the growth is seen at full
                                             // opacity.
                                             const double opacity = ui::Curves::easeOut->transform(std::clamp(v / 0.35, 0.0, 1.0));
                                             // The picture is larger than the frame and is shifted
                                             // so that its inner part fills it. For a frame of 288
                                             // by 614.625 it is drawn about 325 by 646, moved
                                             // about 18 left and 16 up, and the rounded clip cuts
                                             // off the margin. These two divisors and the two
                                             // offsets below belong together and to this one
                                             // asset.
                                             const double bw = r.width() / 0.8863293051359518, bh = r.height() / 0.9513073133762789;
                                             ui::WidgetPtr shot = ui::ClipRRect(
                                                 {.borderRadius = ui::BorderRadius::circular(0.14 * r.width()),
                                                  .child = ui::Stack({.children = {ui::Positioned(
                                                                          {.left = -0.05664652567975831 * bw, .top = -0.02482000757862827 * bh,
                                                                           .width = bw, .height = bh,
                                                                           .child = ui::Image::asset(kBlockedAsset,
                                                                                                     {.fit = ui::BoxFit::fill, .excludeFromSemantics = true})})},
                                                                      .clipBehavior = ui::Clip::none})});
                                             return ui::Opacity({.opacity = opacity,
                                                                 .child = ui::Transform({.transform = ui::Transform2D::scaling(scale, scale),
                                                                                         .alignment = from,
                                                                                         .child = shot})});
                                           }})}));
        layers.push_back(ui::Positioned::fill(ui::Semantics({.label = l10n.onboardingOrvessaContinueLabel(),
                                                             .button = true,
                                                             .onTap = [this] { continueTap(); },
                                                             .excludeSemantics = true,
                                                             .child = ui::GestureDetector({.onTap = [this] { continueTap(); },
                                                                                           .behavior = ui::HitTestBehavior::opaque,
                                                                                           .child = ui::SizedBox({})}),
                                                             .key = ui::Key("orvessa_blocked_demo_tap_target")})));
      }
      return ui::Stack({.children = std::move(layers)});
    });
    ui::WidgetList column = {ui::Expanded({.child = ui::Center({.child = ui::AspectRatio({.aspectRatio = kAspect, .child = area})})})};
    // The button joins the column as soon as the launch starts, but at zero height until the
    // reveal gets going.
    if (launched_) {
      auto next = widget().onNext;
      auto nextButton = [legacy = widget().look == OrvessaSetupStepLookV9::legacy](const std::string& label,
                                                                                  const std::function<void()>& onNext) -> ui::WidgetPtr {
        if (legacy) return OnboardingButton({.onPressed = onNext, .label = label});
        return OnboardingButtonV9({.label = label, .onTap = onNext});
      };
      column.push_back(ui::AnimatedBuilder(
          {.listenable = reveal, .builder = [reveal, next, nextButton, label = l10n.onboardingNext()](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
             const double v = reveal->value();
             // Space opens from 24 % of the reveal, about 259 of 1,080 ms; below that the clamp
             // holds the height at 0.
             const double size = ui::Curves::easeOutCubic->transform(std::clamp((v - 0.24) / 0.76, 0.0, 1.0));
             // The fade starts at 55 %, 594 ms, when the opening is already about 41 % through
             // before easing, so the button appears in a gap that has partly opened.
             const double opacity = ui::Curves::easeOut->transform(std::clamp((v - 0.55) / 0.45, 0.0, 1.0));
             return ui::ClipRect({.child = ui::Align({.alignment = ui::AlignmentDirectional::topStart(),
                                                      .heightFactor = size,
                                                      .child = ui::Opacity({.opacity = opacity,
                                                                            .child = ui::Padding({.padding = ui::EdgeInsets{0, orvessaPagesSize(18), 0, 0},
                                                                                                  .child = nextButton(label, next)})})})});
           }}));
    }
    if (widget().look == OrvessaSetupStepLookV9::legacy) return orvessaColumnScaffoldV4(std::move(column));
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(orvessaPagesSize(24), 0),
                        .child = ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  // The blocked screen ready before the tap.
  void didChangeDependencies() override { (void)ui::precacheImage(kBlockedAsset); }

 private:
  void appTap(ui::Offset point, const ui::Rect& r) {
    // Taps on the target already queued when the launch begins are dropped, so the origin of the
    // growth does not jump.
    if (launched_) return;
    ui::HapticFeedback::selectionClick();
    setState([&] {
      launched_ = true;
      // Turns the tapped point into alignment units, -1 to 1 across the launched rectangle. In a
      // 331 by 651 area, a tap at (165.5, 299.5) gives about (0, -0.09), so the screen grows out
      // of the finger's place.
      alignment_ = ui::Alignment{(point.dx - r.left) / r.width() * 2 - 1, (point.dy - r.top) / r.height() * 2 - 1};
    });
    if (orvessaReducedMotion(context()))
      launch_->setValue(1), startReveal();
    else
      (void)launch_->forward();
  }
  void startReveal() {
    // With reduced motion both the status listener and appTap() can lead here; the flag lets the
    // first call through and makes a later one harmless.
    if (revealStarted_) return;
    revealStarted_ = true;
    if (orvessaReducedMotion(context())) reveal_->setValue(1);
    else (void)reveal_->forward();
    if (mounted()) setState([] {});
  }
  void continueTap() {
    // Taps during the launch are ignored, so a quick double tap on the app does not skip the
    // screen it opens. The reveal does not block: once the launch is over a tap moves on.
    if (launch_->isAnimating()) return;
    ui::HapticFeedback::selectionClick();
    if (widget().onNext) widget().onNext();
  }

  ui::AnimationControllerPtr launch_, reveal_;
  ui::ListenerId statusListener_{};
  bool launched_ = false;
  bool revealStarted_ = false;
  // Stays at the centre when the page is drawn launched without a tap.
  ui::Alignment alignment_ = ui::Alignment::center();
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingOrvessaSetupQuestionPageV9::createState() const {
  return std::make_unique<SetupQuestionState>();
}
std::unique_ptr<ui::StateBase> OnboardingOrvessaAppPickerDemoPageV9::createState() const {
  return std::make_unique<AppPickerDemoState>();
}

}  // namespace tessarin
