/*
 * Drives the Fajr alarm sheet and the set-up state a question page keeps around it.
 * FajrAlarmSetupFlow::openSheet checks whether alarms are available, reports the opening, and
 * shows the sheet with the service calls packed into its args. The sheet's state starts on the
 * permission or the setup step, learns a status through those calls, passes it to onStatus and
 * pops a string. That string comes back to openSheet, which hands it to the page's callback. Every
 * await is followed by a lifetime check before members are touched, because the page or the sheet
 * may be gone by then.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_alarm_setup_sheet_v4.h"

#include <memory>
#include <optional>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_source.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_tracking_v9.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using Step = FajrAlarmSheetStep;
using Look = FajrAlarmSheetLook;

// Sent as step_id with the permission result, the opening and the completion, in the v4 and v5
// flows alike; what tells the flows apart is the event and its source.
constexpr const char* kStepId = "fajr_easier_question";

double u(double v) { return onboardingV9Size(v); }

ui::WidgetPtr centred(const std::string& text, const ui::TextStyle& style) {
  return ui::Text(text, {.style = style, .textAlign = ui::TextAlign::center});
}

// `_FajrAlarmPermissionSheetStep`: the v4 look opens with the eyebrow; both end on the shield note.
ui::WidgetPtr permissionStep(const AppLocalizations& l10n, Look look, bool busy, std::function<void()> allow) {
  ui::WidgetList column;
  // Only the v4 look draws the label inside the step. The v9 look gets it from the frame, where
  // build sets showLabel, so changing one of the two places alone would show the label twice or
  // not at all.
  if (look == Look::v4) {
    column.push_back(onboardingSetupSheetLabelV9(l10n.fajrSmartAlarm()));
    column.push_back(ui::SizedBox({.height = u(20)}));
  }
  // The pieces are moved one by one onto the column that may already hold the eyebrow. The two
  // Spacers take equal shares of the leftover height, which centres the picture between the text
  // and the privacy note.
  for (auto& w : ui::WidgetList{
           ui::Semantics({.header = true, .child = centred(l10n.onboardingFajrPermissionTitle(), onboardingSetupSheetTitleStyleV9())}),
           ui::SizedBox({.height = u(22)}), centred(l10n.onboardingFajrPermissionBody(), onboardingSetupSheetBodyStyleV9()),
           ui::Spacer(),
           ui::Center({.child = alarmPermissionPromptPicture(busy, std::move(allow), l10n.onboardingFajrAllowPermissionLabel(),
                                                             "fajr_alarm_permission_prompt_continue_target")}),
           ui::Spacer(),
           // `_FajrAlarmPrivacyNote`: the shield and the Orvessa sheet's line.
           OnboardingSetupSheetPrivacyNoteV9(l10n.onboardingOrvessaPrivacyNote())})
    column.push_back(std::move(w));
  return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

// `_FajrAlarmSetupSheetStep`: the smart alarm's body, 5-minute steps, closing the sheet itself.
ui::WidgetPtr setupStep(const AppLocalizations& l10n, Look look, OnboardingPageFlow flow, std::function<void()> onSet) {
  ui::WidgetPtr body = FajrSmartAlarmBody(
      {.source = onboardingFlowSource(flow), .onConfigured = std::move(onSet), .fillsHeight = true, .stepMinutes = 5, .closeOnScheduled = true});
  ui::WidgetList column;
  if (look == Look::v4) {
    column.push_back(onboardingSetupSheetLabelV9(l10n.fajrSmartAlarm()));
    column.push_back(ui::SizedBox({.height = u(16)}));
  }
  // The frame draws this step edge to edge; the body keeps the settings sheet's 20 at the sides,
  // so its cards and its button do not run into the screen's edges.
  column.push_back(ui::Expanded(
      {.child = ui::Padding({.padding = ui::EdgeInsets::only(u(20), look == Look::v4 ? u(8) : 0, u(20), u(24)), .child = body})}));
  return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

// Carries the args only; the state reads them through widget() and keeps the step and the busy
// flag itself.
class FajrAlarmSetupBottomSheet : public ui::StatefulWidget {
 public:
  explicit FajrAlarmSetupBottomSheet(FajrAlarmSetupSheetArgs args) : args(std::move(args)) {}
  FajrAlarmSetupSheetArgs args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The step moves one way, from permission to setup, and nothing leads back. busy_ covers the time
// between a tap and the service's answer.
class FajrAlarmSetupBottomSheetState final : public ui::State<FajrAlarmSetupBottomSheet> {
 public:
  void initState() override {
    // Without available alarms the sheet starts at setup, so handlePermissionTap never runs and no
    // permission result is tracked.
    step_ = widget().args.alarmAvailable ? Step::permission : Step::setup;
    // Nothing but a permission tap changes busy_ later, and a busy prompt takes no taps, so a
    // sheet opened with showBusy stays drawn busy.
    busy_ = widget().args.showBusy;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const Look look = widget().args.look;
    const bool permission = step_ == Step::permission;
    std::function<void()> allow;
    // While busy the callback stays empty. The tap handler returns a future that nobody awaits
    // here, hence unawaited with a name for it.
    if (!busy_) allow = [this] { runtime::unawaited(handlePermissionTap(), "fajr alarm permission"); };
    ui::WidgetPtr body = permission ? permissionStep(l10n, look, busy_, allow) : setupStep(l10n, look, widget().args.flow, [this] { close("alarm_set"); });
    // The step key, the view and the page index all follow the same flag, so a step change alters
    // them in one rebuild. Setup is drawn edge to edge because setupStep adds its own side
    // padding.
    return OnboardingSetupSheetV9({.label = l10n.fajrSmartAlarm(),
                                   .stepKey = permission ? "fajr_alarm_permission_step" : "fajr_alarm_setup_step",
                                   .screenProperties = {{"screen", onboardingFlowSource(widget().args.flow)},
                                                        {"sheet", "fajr_alarm_setup"},
                                                        {"view", permission ? "fajr_alarm_permission" : "fajr_alarm_setup"},
                                                        {"page_index", permission ? "0" : "1"}},
                                   .body = body,
                                   .edgeToEdge = !permission,
                                   .showLabel = look == Look::v9});
  }

 private:
  // Turns a missing callback or a thrown error into "unknown", so callers handle a plain status
  // and never an exception. The action is taken by reference and must outlive the await;
  // handlePermissionTap ensures that by passing members of its own local copy of the args.
  static runtime::Future<std::string> orUnknown(const std::function<runtime::Future<std::string>()>& action) {
    try {
      if (action) co_return co_await action();
    } catch (...) {
    }
    co_return "unknown";
  }

  void report(const std::string& status) {
    if (widget().args.onStatus) widget().args.onStatus(status);
  }
  // Status is what the service said, outcome is what the sheet made of it. A failed request, for
  // example, is sent as status "unknown", is_authorized false and outcome "denied"; a refusal
  // found before asking has status "denied" with outcome "already_denied".
  void trackResult(const std::string& status, const std::string& outcome) {
    const auto flow = widget().args.flow;
    trackOnboardingSetupEventV9(
        flow == OnboardingPageFlow::v5 ? AnalyticsEvent::onboardingV5FajrAlarmPermissionResult
                                       : AnalyticsEvent::onboardingV4FajrAlarmPermissionResult,
        {{"source", onboardingFlowSource(flow)}, {"step_id", kStepId}, {"status", status}, {"is_authorized", status == "authorized"}, {"outcome", outcome}});
  }

  runtime::Future<void> handlePermissionTap() {
    // Checked again although build drops the callback while busy: a second tap can arrive before
    // the rebuild, and it must not start a second request.
    if (busy_ || step_ != Step::permission) co_return;
    setState([&] { busy_ = true; });
    // The token and the args are copied before the first await. Afterwards the state may be
    // destroyed, and alive can still be asked without touching it; that is why alive.expired()
    // comes before mounted() in the checks below.
    auto alive = lifetime();
    const auto args = widget().args;
    const std::string current = co_await orUnknown(args.currentStatus);
    if (alive.expired() || !mounted()) co_return;
    // Permission was already held, so the sheet moves to setup and tracks no result, as nothing
    // was asked.
    if (current == "authorized") {
      report(current);
      setState([&] {
        busy_ = false;
        step_ = Step::setup;
      });
      co_return;
    }
    // Only an exact "denied" ends here. Any other status, including "unknown" from a failed check,
    // goes on to the request below.
    if (current == "denied") {
      report(current);
      trackResult(current, "already_denied");
      close("permission_denied");
      co_return;
    }
    // The system's prompt may stay open for long, so the lifetime is checked anew after it.
    const std::string result = co_await orUnknown(args.requestPermission);
    if (alive.expired() || !mounted()) co_return;
    report(result);
    const bool granted = result == "authorized";
    trackResult(result, granted ? "granted" : "denied");
    // The busy flag is cleared for either answer, and the step changes in the same setState, so
    // both show in one rebuild.
    setState([&] {
      busy_ = false;
      if (granted) step_ = Step::setup;
    });
    // Any answer other than "authorized" closes the sheet, "unknown" included, and the page
    // receives "permission_denied".
    if (!granted) close("permission_denied");
  }

  void close(const std::string& result) {
    // The popped value is a std::string because openSheet asks the presenter for that type. A
    // sheet that is no longer mounted pops nothing, which keeps a late call from closing another
    // route.
    if (mounted()) ui::Navigator::pop(context(), std::string(result));
  }

  // A placeholder until initState picks the step from alarmAvailable.
  Step step_ = Step::permission;
  bool busy_ = false;
};

std::unique_ptr<ui::StateBase> FajrAlarmSetupBottomSheet::createState() const {
  return std::make_unique<FajrAlarmSetupBottomSheetState>();
}

}  // namespace

ui::WidgetPtr fajrAlarmSetupBottomSheet(FajrAlarmSetupSheetArgs args) { return FajrAlarmSetupBottomSheet(std::move(args)); }

// Lays an invisible button over a still image. With u(340) equal to 340, the picture is about
// 272.7 wide, and the target starts about 128.2 from the left and 200.6 from the top, measuring
// about 128.2 by 54.4. All four are fractions of w and h, so the target follows the picture at
// other sizes; a new image needs new fractions.
ui::WidgetPtr alarmPermissionPromptPicture(bool busy, std::function<void()> onTap, const std::string& label,
                                           const std::string& targetKey) {
  // Emptying the callback here disables both the gesture and the semantics action below, since
  // both use onTap.
  if (busy) onTap = {};
  const double h = u(340), w = h * 0.802158273381295;
  return ui::SizedBox(
      {.width = w,
       .height = h,
       .child = ui::Stack(
           {.children = {ui::Positioned::fill(ui::Opacity(
                             {.opacity = busy ? 0.58 : 1.0,
                              .child = ui::Image::asset("assets/onboarding/smart_alarm_permission.webp",
                                                        {.fit = ui::BoxFit::contain, .excludeFromSemantics = true})})),
                         ui::Positioned({.left = 0.47 * w,
                                         .top = 0.59 * h,
                                         .width = 0.47 * w,
                                         .height = 0.16 * h,
                                         .child = ui::Semantics({.label = label,
                                                                 .button = true,
                                                                 .enabled = !busy,
                                                                 .onTap = onTap,
                                                                 .excludeSemantics = true,
                                                                 .child = ui::GestureDetector({.onTap = onTap,
                                                                                               .behavior = ui::HitTestBehavior::opaque,
                                                                                               .child = ui::SizedBox({})}),
                                                                 .key = ui::Key(targetKey)})})}})});
}

// Runs from the availability check to the sheet's result. The flow object belongs to the page, so
// after each await alive is tested before any member is read or written.
runtime::Future<void> FajrAlarmSetupFlow::openSheet(ui::BuildContext& context, std::weak_ptr<void> alive, FajrAlarmSheetLook look,
                                                    std::function<void(const std::string&)> onResult) {
  if (sheetOpen_) co_return;
  // Marked before the check: taps during it open nothing more.
  sheetOpen_ = true;
  bool available = false;
  try {
    available = co_await PrayerAlarmService().isAvailable();
  } catch (...) {
    available = false;
  }
  // The page is gone and this object with it, so sheetOpen_ is left as it is.
  if (alive.expired()) co_return;
  // Overwritten at each opening; complete later sends the value of the latest one. The event below
  // goes out even when alarms are unavailable, with alarm_available false.
  permissionFlowOpened_ = available;
  const bool v5 = flow_ == OnboardingPageFlow::v5;
  trackOnboardingSetupEventV9(v5 ? AnalyticsEvent::onboardingV5FajrAlarmPermissionFlowOpened
                                 : AnalyticsEvent::onboardingV4FajrAlarmPermissionFlowOpened,
                              {{"source", onboardingFlowSource(flow_)}, {"step_id", kStepId}, {"alarm_available", available}});
  FajrAlarmSetupSheetArgs args{.alarmAvailable = available,
                               .requestPermission = [] { return PrayerAlarmService().requestAuthorization(); },
                               .currentStatus = [] { return PrayerAlarmService().currentAuthorizationStatus(); },
                               .onStatus = [this, alive](const std::string& status) {
                                 // The sheet can report while the page is being torn down; the
                                 // captured token guards the write through this. complete sends
                                 // the last status stored here, or "not_requested" if none came.
                                 if (!alive.expired()) permissionStatus_ = status;
                               },
                               .look = look,
                               .flow = flow_};
  // The builder holds its own copy of the args and copies them again on each call, so it can run
  // more than once.
  std::optional<std::string> result = co_await showOnboardingSetupSheetV9<std::string>(
      context, [args](ui::BuildContext&) -> ui::WidgetPtr { return fajrAlarmSetupBottomSheet(args); });
  if (alive.expired()) co_return;
  // Cleared before the callback runs, so a later "Yes" can open the sheet again, also after a
  // dismissal.
  sheetOpen_ = false;
  // A dismissed sheet has no result, so the page is not completed and stays where it is.
  if (result && onResult) onResult(*result);
}

void FajrAlarmSetupFlow::complete(const std::string& reason, bool yes, const std::function<void()>& onNext) {
  // The flag limits the event, not the navigation: if a sheet result completes the page and "Next"
  // is tapped later, the second call sends nothing but still runs onNext.
  if (!completionReported_) {
    completionReported_ = true;
    trackOnboardingSetupEventV9(
        flow_ == OnboardingPageFlow::v5 ? AnalyticsEvent::onboardingV5FajrAlarmSetupCompleted
                                        : AnalyticsEvent::onboardingV4FajrAlarmSetupCompleted,
        {{"source", onboardingFlowSource(flow_)},
         {"step_id", kStepId},
         {"selected_answer", yes ? "yes" : "no"},
         {"completion_reason", reason},
         {"permission_flow_opened", permissionFlowOpened_},
         {"permission_status", permissionStatus_},
         {"alarm_configured", platform::SharedPrefs::instance().getBool("fajrSmartAlarmEnabled").value_or(false)}});
  }
  if (onNext) onNext();
}

}  // namespace tessarin
