/*
 * Runs the two-step set-up sheet: permission first, then app selection, with the real work done by
 * callbacks in its arguments. The sheet state owns the current step and one busy flag; the step
 * widgets hold no state and call back into it. An action raises the flag, waits, checks that the
 * sheet still exists, tells the opener, sends its event and then either closes the sheet with a
 * result or updates the step. A refusal closes the sheet, while an incomplete selection leaves it
 * open for another try.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_setup_sheet_v9.h"

#include <any>
#include <optional>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_tracking_v9.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_option_card_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

const OrvessaAdoptionStateV9 OrvessaAdoptionStateV9::empty{};
// The first field is the outcome, which the question page sends on as its completion reason.
const OrvessaSetupSheetResultV9 OrvessaSetupSheetResultV9::permissionDenied{"permission_denied", false, {}};

// Shared by the sheet's app-selection event and the question page's completion event, so renaming
// a key changes both.
core::Json OrvessaAdoptionStateV9::toAnalyticsProperties() const {
  core::Json j = core::Json::object();
  j["is_authorized"] = authorised;
  j["has_selected_apps"] = hasSelectedApps;
  j["selected_apps_count"] = selectedAppCount;
  j["orvessa_enabled"] = enabled;
  j["is_adopted"] = adopted();
  return j;
}

namespace {

using Step = OrvessaSetupSheetStepV9;
using Look = OrvessaSetupStepLookV9;

double orvessaSheetSize(double v) { return onboardingV9Size(v); }

// `header` marks the text as a heading for assistive technology; its look comes from the style
// alone.
ui::WidgetPtr orvessaCentred(const std::string& text, const ui::TextStyle& style, bool header = false) {
  ui::WidgetPtr t = ui::Text(text, {.style = style, .textAlign = ui::TextAlign::center});
  return header ? ui::Semantics({.header = true, .child = t}) : t;
}

// The legacy steps' own eyebrow (their frame has no label): the v9 frame's label.
ui::WidgetPtr eyebrow(const AppLocalizations& l10n) { return onboardingSetupSheetLabelV9(l10n.orvessaName()); }

// The earlier flows' note: the shield drawn at once, the text giving way.
ui::WidgetPtr legacyPrivacyNote(const AppLocalizations& l10n) {
  return ui::Row({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::shield,
                                              .size = orvessaSheetSize(14),
                                              .color = OnboardingV9Colors::noteWhite,
                                              .entrance = ZandrelIconEntranceV9::none}),
                               ui::SizedBox({.width = orvessaSheetSize(6)}),
                               ui::Flexible({.child = ui::Text(l10n.onboardingOrvessaPrivacyNote(),
                                                               {.style = onboardingSetupSheetFootnoteStyleV9(),
                                                                .softWrap = false,
                                                                .overflow = ui::TextOverflow::ellipsis,
                                                                .maxLines = 1})})},
                  .mainAxisAlignment = ui::MainAxisAlignment::center});
}

ui::WidgetPtr privacyNote(const AppLocalizations& l10n, Look look) {
  if (look == Look::legacy) return legacyPrivacyNote(l10n);
  return OnboardingSetupSheetPrivacyNoteV9(l10n.onboardingOrvessaPrivacyNote());
}

// The v9 frame draws the label itself (showLabel in the sheet's build), so the steps add nothing
// there. The legacy frame does not, and the step supplies it. Changing one side alone would show
// the label twice or not at all.
ui::WidgetList head(const AppLocalizations& l10n, Look look) {
  if (look == Look::v9) return {};
  return {eyebrow(l10n), ui::SizedBox({.height = orvessaSheetSize(20)})};
}

// Makes a tap handler, or an empty function when busy or without an action, which leaves the
// target with no handler. The closure copies the action and so does not depend on the step widget,
// but it keeps `what` as a bare pointer: pass a string literal.
std::function<void()> run(bool busy, const std::function<runtime::Future<void>()>& action, const char* what) {
  if (busy || !action) return {};
  return [action, what] { runtime::unawaited(action(), what); };
}

// A picture of the system prompt with a transparent button laid over part of it. The picture
// itself has no semantics; the overlay carries the label and the tap.
class OrvessaPermissionStep : public ui::StatelessWidget {
 public:
  OrvessaPermissionStep(bool busy, std::function<runtime::Future<void>()> onAllow, Look look)
      : StatelessWidget(ui::Key("orvessa_permission_step")), busy(busy), onAllow(std::move(onAllow)), look(look) {}
  bool busy;
  std::function<runtime::Future<void>()> onAllow;
  Look look;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const auto& l10n = *AppLocalizations::of(context);
    // The width follows from the height in the ratio 285 to 281, so a height of 245 gives about
    // 248.5. The overlay below is placed by distances from the box's edges and has to be measured
    // again if this ratio or the asset changes.
    const double h = orvessaSheetSize(245), w = h * 285 / 281;
    auto tap = run(busy, onAllow, "orvessa authorisation");
    ui::WidgetPtr picture = ui::SizedBox(
        {.width = w,
         .height = h,
         .child = ui::Stack(
             {.children = {ui::Positioned::fill(ui::Opacity(
                               {.opacity = busy ? 0.58 : 1.0,
                                .child = ui::Image::asset("assets/onboarding/orvessa_screen_time_permission_prompt.webp",
                                                          {.fit = ui::BoxFit::contain, .excludeFromSemantics = true})})),
                           ui::Positioned({.left = 0.0, .right = orvessaSheetSize(114), .bottom = orvessaSheetSize(42), .height = orvessaSheetSize(56),
                                           .child = ui::Semantics({.label = l10n.onboardingOrvessaPermissionContinueLabel(),
                                                                   .button = true,
                                                                   .enabled = !busy,
                                                                   .onTap = tap,
                                                                   .excludeSemantics = true,
                                                                   .child = ui::GestureDetector({.onTap = tap,
                                                                                                 .behavior = ui::HitTestBehavior::opaque,
                                                                                                 .child = ui::SizedBox({})}),
                                                                   .key = ui::Key("orvessa_permission_prompt_continue_target")})})}})});
    ui::WidgetList column = head(l10n, look);
    // Moves the widgets out of a temporary list that lives until the loop ends. The loop's `w`
    // hides the picture width above. The two spacers share the free height and keep the picture
    // midway between body and note.
    for (auto& w : ui::WidgetList{orvessaCentred(l10n.onboardingOrvessaPermissionTitle(), onboardingSetupSheetTitleStyleV9(), true),
                                  ui::SizedBox({.height = orvessaSheetSize(22)}),
                                  orvessaCentred(l10n.onboardingOrvessaPermissionBody(), onboardingSetupSheetBodyStyleV9()), ui::Spacer(),
                                  ui::Center({.child = picture}), ui::Spacer(), privacyNote(l10n, look)})
      column.push_back(std::move(w));
    return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }
};

// Takes its tap from a real button below the picture, which also shows the spinner while busy.
class AppSelectionStep : public ui::StatelessWidget {
 public:
  AppSelectionStep(bool busy, std::function<runtime::Future<void>()> onSelect, Look look)
      : StatelessWidget(ui::Key("orvessa_app_selection_step")), busy(busy), onSelect(std::move(onSelect)), look(look) {}
  bool busy;
  std::function<runtime::Future<void>()> onSelect;
  Look look;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const auto& l10n = *AppLocalizations::of(context);
    // Empty while busy, in addition to the button's own enabled flag, so a tap in that state has
    // nothing to call.
    auto tap = run(busy, onSelect, "orvessa app selection");
    ui::WidgetList column = head(l10n, look);
    column.push_back(orvessaCentred(l10n.onboardingOrvessaSelectAppsTitle(), onboardingSetupSheetTitleStyleV9(), true));
    column.push_back(ui::SizedBox({.height = orvessaSheetSize(24)}));
    column.push_back(ui::Expanded({.child = ui::Center({.child = ui::Image::asset("assets/onboarding/orvessa_screen_time_app_selection.webp",
                                                                                  {.fit = ui::BoxFit::contain, .excludeFromSemantics = true})})}));
    column.push_back(ui::SizedBox({.height = orvessaSheetSize(20)}));
    column.push_back(privacyNote(l10n, look));
    column.push_back(ui::SizedBox({.height = onboardingOptionGapV9()}));
    if (look == Look::legacy)
      column.push_back(OnboardingButton({.onPressed = tap, .label = l10n.onboardingOrvessaSelectApps(), .loading = busy, .enabled = !busy}));
    else
      column.push_back(OnboardingButtonV9({.label = l10n.onboardingOrvessaSelectApps(), .onTap = tap, .enabled = !busy, .loading = busy}));
    return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }
};

class OrvessaSheetState final : public ui::State<OrvessaSetupBottomSheetV9> {
 public:
  // The arguments set the starting point only; later changes come from the two actions. Started
  // with showBusy, the sheet stays busy, because both actions return at once while the flag is up.
  void initState() override {
    step_ = widget().args.step;
    busy_ = widget().args.showBusy;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool permission = step_ == Step::permission;
    const Look look = widget().args.look;
    // The lambdas go through this state's methods and not straight to the argument callbacks, so
    // the guards, events and closing rules apply to both looks.
    ui::WidgetPtr body = permission ? ui::WidgetPtr(OrvessaPermissionStep(busy_, [this] { return requestAuthorization(); }, look))
                                    : ui::WidgetPtr(AppSelectionStep(busy_, [this] { return selectApps(); }, look));
    // Describes the visible step, so the values change together with step_: permission is page
    // "0", app selection page "1".
    std::map<std::string, std::string> screen{{"sheet", "orvessa_setup"},
                                              {"view", permission ? "orvessa_permission" : "orvessa_app_selection"},
                                              {"page_index", permission ? "0" : "1"}};
    if (v5()) screen.emplace("screen", "onboarding_v5");
    // The step keys match the keys of the step widgets above; keep the pairs equal when renaming.
    return OnboardingSetupSheetV9({.label = l10n.orvessaName(),
                                   .stepKey = permission ? "orvessa_permission_step" : "orvessa_app_selection_step",
                                   .screenProperties = std::move(screen),
                                   .body = body,
                                   .showLabel = look == Look::v9,
                                   .heightFactor = look == Look::v9 ? 0.9 : 0.72});
  }

 private:
  bool v5() const { return widget().args.flow == OnboardingPageFlow::v5; }

  // Adds source and step id to an event; a property of the same name given by the caller wins. It
  // reads the context, so after a wait it is called once the mounted check has passed.
  void track(AnalyticsEvent event, core::Json properties) {
    core::Json p = core::Json{{"source", widget().args.source}, {"step_id", widget().args.stepId}};
    for (auto& [k, v] : properties.items()) p[k] = v;
    trackOnboardingSetupEventV9(OnboardingServices::of(context()), event, std::move(p));
  }

  // The step that fades out still takes taps: each action only from its own step.
  runtime::Future<void> requestAuthorization() {
    if (busy_ || step_ != Step::permission) co_return;
    // Raised before the wait, so a second tap during the system prompt ends at the guard above.
    setState([&] { busy_ = true; });
    auto alive = lifetime();
    bool authorised = false;
    try {
      // Without an authorize callback the answer stays false and is handled as a refusal. An
      // exception ends the same way.
      if (widget().args.authorize) authorised = co_await widget().args.authorize(context(), alive);
    } catch (...) {
      authorised = false;
    }
    // Nothing of this object may be used after the wait until this has passed: the sheet can be
    // closed while the prompt is up. In that case neither the callback nor the event follows.
    if (alive.expired() || !mounted()) co_return;
    // The opener hears the answer before the sheet moves on or closes, so it knows of a grant even
    // if the user dismisses the next step.
    if (widget().args.onAuthorised) widget().args.onAuthorised(authorised);
    track(v5() ? AnalyticsEvent::onboardingV5OrvessaPermissionResult : AnalyticsEvent::onboardingV4OrvessaPermissionResult,
          {{"is_authorized", authorised}, {"outcome", authorised ? "granted" : "denied"}});
    setState([&] {
      busy_ = false;
      if (authorised) step_ = Step::appSelection;
    });
    // Closing comes last, after the callback, the event and the state change, which all need the
    // sheet. A grant skips this and shows the app selection instead.
    if (!authorised && mounted()) ui::Navigator::pop(context(), OrvessaSetupSheetResultV9::permissionDenied);
  }

  // Can run several times in one sheet, once per attempt. The opener's callback and the event
  // follow each attempt that returns while the sheet is up, so the opener ends with the last
  // snapshot, even if that is an empty one.
  runtime::Future<void> selectApps() {
    if (busy_ || step_ != Step::appSelection) co_return;
    setState([&] { busy_ = true; });
    auto alive = lifetime();
    OrvessaAdoptionStateV9 snapshot;
    try {
      if (widget().args.selectApps) snapshot = co_await widget().args.selectApps(context(), alive);
    } catch (...) {
      snapshot = OrvessaAdoptionStateV9::empty;
    }
    // Same rule as after the permission wait: a sheet closed in the meantime reports nothing.
    if (alive.expired() || !mounted()) co_return;
    if (widget().args.onAdoption) widget().args.onAdoption(snapshot);
    track(v5() ? AnalyticsEvent::onboardingV5OrvessaAppSelectionResult : AnalyticsEvent::onboardingV4OrvessaAppSelectionResult,
          snapshot.toAnalyticsProperties());
    // All four conditions are needed to finish. A snapshot with three apps chosen but the feature
    // not enabled keeps the sheet open, and so does the empty snapshot that stands for a failure.
    if (snapshot.authorised && snapshot.enabled && snapshot.hasSelectedApps && snapshot.selectedAppCount > 0) {
      ui::Navigator::pop(context(), OrvessaSetupSheetResultV9{"app_selection_completed", true, snapshot});
      // Returns with busy_ still up, so a tap while the sheet slides away cannot start another
      // selection.
      co_return;
    }
    // Not finished: the same step stays and its button works again.
    setState([&] { busy_ = false; });
  }
  Step step_ = Step::permission;
  // One flag serves both steps, so they cannot run at the same time.
  bool busy_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> OrvessaSetupBottomSheetV9::createState() const { return std::make_unique<OrvessaSheetState>(); }

// Gives code outside this file the bare step, without the sheet's state: the caller supplies the
// busy flag and rebuilds when it changes.
ui::WidgetPtr orvessaPermissionSheetStepV9(bool busy, std::function<runtime::Future<void>()> onAllow, OrvessaSetupStepLookV9 look) {
  return OrvessaPermissionStep(busy, std::move(onAllow), look);
}

// The selection step on the same terms. With an empty `onSelect` the button has no handler, though
// it is drawn enabled unless `busy` is set.
ui::WidgetPtr orvessaAppSelectionSheetStepV9(bool busy, std::function<runtime::Future<void>()> onSelect, OrvessaSetupStepLookV9 look) {
  return AppSelectionStep(busy, std::move(onSelect), look);
}

}  // namespace tessarin
