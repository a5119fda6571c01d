#include "tessarin/screens/onboarding_v9/pages/onboarding_fajr_pages_v9.h"

#include <memory>
#include <optional>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_setup_tracking_v9.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_premium_feature_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_premium_ask_page_v9.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

using Feature = OnboardingPremiumFeatureV9;

ui::WidgetPtr OnboardingFajrSmartAlarmDemoPageV9::build(ui::BuildContext&) const {
  return OnboardingPremiumShowcaseV9({.feature = Feature::fajrSmartAlarm, .active = active, .onNext = onNext});
}

namespace {

constexpr const char* kSource = "onboarding_v4";
constexpr const char* kStepId = "fajr_easier_question";

double u(double v) { return onboardingV9Size(v); }

void track(AnalyticsEvent event, core::Json properties) { trackOnboardingSetupEventV9(event, std::move(properties)); }

// ---- the set-up sheet (until the v4 pages bring theirs) ----

class FajrAlarmSetupBottomSheet : public ui::StatefulWidget {
 public:
  explicit FajrAlarmSetupBottomSheet(OnboardingFajrAlarmSetupV9 setup) : setup(std::move(setup)) {}
  OnboardingFajrAlarmSetupV9 setup;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class FajrAlarmSetupBottomSheetState final : public ui::State<FajrAlarmSetupBottomSheet> {
 public:
  void initState() override {
    permissionStep_ = widget().setup.alarmAvailable;
    busy_ = widget().setup.showBusy;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool permission = permissionStep_;
    ui::WidgetPtr body;
    if (permission) {
      std::function<void()> allow;
      if (!busy_) allow = [this] { runtime::unawaited(this->allow(), "fajr alarm permission"); };
      const double h = u(340), w = h * 0.802158273381295;
      ui::WidgetPtr picture = ui::SizedBox(
          {.width = w,
           .height = h,
           .child = ui::Stack({.children = {ui::Positioned::fill(ui::Opacity(
                                                {.opacity = busy_ ? 0.58 : 1.0,
                                                 .child = ui::Image::asset("assets/onboarding/smart_alarm_permission.webp",
                                                                           {.fit = ui::BoxFit::contain, .excludeFromSemantics = true})})),
                                            ui::Positioned({.left = 0.47 * w, .top = 0.59 * h, .width = 0.47 * w, .height = 0.16 * h,
                                                            .child = ui::Semantics({.label = l10n.onboardingFajrAllowPermissionLabel(),
                                                                                    .button = true,
                                                                                    .enabled = !busy_,
                                                                                    .onTap = allow,
                                                                                    .child = ui::GestureDetector(
                                                                                        {.onTap = allow,
                                                                                         .behavior = ui::HitTestBehavior::opaque,
                                                                                         .child = ui::SizedBox({})}),
                                                                                    .key = ui::Key("fajr_alarm_permission_prompt_continue_target")})})}})});
      body = ui::Column({.children = {ui::Text(l10n.onboardingFajrPermissionTitle(),
                                               {.style = onboardingSetupSheetTitleStyleV9(), .textAlign = ui::TextAlign::center}),
                                      ui::SizedBox({.height = u(22)}),
                                      ui::Text(l10n.onboardingFajrPermissionBody(),
                                               {.style = onboardingSetupSheetBodyStyleV9(), .textAlign = ui::TextAlign::center}),
                                      ui::Spacer(), ui::Center({.child = picture}), ui::Spacer(),
                                      OnboardingSetupSheetPrivacyNoteV9(l10n.onboardingOrvessaPrivacyNote())},
                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    } else {
      body = FajrSmartAlarmBody({.source = kSource, .onConfigured = [this] { close("alarm_set"); }, .fillsHeight = true});
    }
    const std::string view = permission ? "fajr_alarm_permission" : "fajr_alarm_setup";
    return OnboardingSetupSheetV9({.label = l10n.fajrSmartAlarm(),
                                   .stepKey = permission ? "fajr_alarm_permission_step" : "fajr_alarm_setup_step",
                                   .screenProperties = {{"screen", "onboarding_v4"},
                                                        {"sheet", "fajr_alarm_setup"},
                                                        {"view", view},
                                                        {"page_index", permission ? "0" : "1"}},
                                   .body = body,
                                   .edgeToEdge = !permission});
  }

 private:
  static runtime::Future<std::string> orUnknown(const std::function<runtime::Future<std::string>()>& action) {
    try {
      co_return co_await action();
    } catch (...) {
      co_return "unknown";
    }
  }

  void report(const std::string& status) {
    if (widget().setup.onStatus) widget().setup.onStatus(status);
  }
  void trackResult(const std::string& status, const std::string& outcome) {
    track(AnalyticsEvent::onboardingV4FajrAlarmPermissionResult,
          {{"source", kSource}, {"step_id", kStepId}, {"status", status}, {"is_authorized", status == "authorized"}, {"outcome", outcome}});
  }

  runtime::Future<void> allow() {
    if (busy_) co_return;
    setState([&] { busy_ = true; });
    auto alive = lifetime();
    const auto setup = widget().setup;
    const std::string current = co_await orUnknown(setup.currentStatus);
    if (alive.expired() || !mounted()) co_return;
    if (current == "authorized") {
      report(current);
      setState([&] {
        busy_ = false;
        permissionStep_ = false;
      });
      co_return;
    }
    if (current == "denied") {
      report(current);
      trackResult(current, "already_denied");
      close("permission_denied");
      co_return;
    }
    const std::string result = co_await orUnknown(setup.requestPermission);
    if (alive.expired() || !mounted()) co_return;
    report(result);
    const bool granted = result == "authorized";
    trackResult(result, granted ? "granted" : "denied");
    setState([&] {
      busy_ = false;
      if (granted) permissionStep_ = false;
    });
    if (!granted) close("permission_denied");
  }

  void close(const std::string& result) {
    if (mounted()) ui::Navigator::pop(context(), std::string(result));
  }

  bool permissionStep_ = false;
  bool busy_ = false;
};

std::unique_ptr<ui::StateBase> FajrAlarmSetupBottomSheet::createState() const {
  return std::make_unique<FajrAlarmSetupBottomSheetState>();
}

// ---- the ask page ----

class FajrEasierQuestionState final : public ui::State<OnboardingFajrEasierQuestionPageV9> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    return OnboardingPremiumAskPageV9({.feature = Feature::fajrSmartAlarm,
                                       .question = OnboardingQuestionKey::fajrEasierQuestion,
                                       .active = widget().args.active,
                                       .onNext = [this](const std::string& answer) { handleNext(answer); },
                                       .onChosen = [this](int i) {
                                         if (i == 0 && widget().args.offerSetup) runtime::unawaited(openSetupSheet(), "fajr alarm set-up");
                                       }});
  }

 private:
  void handleNext(const std::string& answer) {
    if (!widget().args.offerSetup) {
      if (widget().args.onNext) widget().args.onNext();
      return;
    }
    complete(answer == "Yes" ? "yes_selected_next" : "no_selected_next", answer == "Yes");
  }

  runtime::Future<void> openSetupSheet() {
    if (sheetOpen_) co_return;
    // Marked before the check: taps during it open nothing more.
    sheetOpen_ = true;
    auto alive = lifetime();
    bool available = false;
    try {
      available = co_await PrayerAlarmService().isAvailable();
    } catch (...) {
      available = false;
    }
    if (alive.expired() || !mounted()) co_return;
    availableAtOpening_ = available;
    track(AnalyticsEvent::onboardingV4FajrAlarmPermissionFlowOpened,
          {{"source", kSource}, {"step_id", kStepId}, {"alarm_available", available}});
    OnboardingFajrAlarmSetupV9 setup{.alarmAvailable = available,
                                     .requestPermission = [] { return PrayerAlarmService().requestAuthorization(); },
                                     .currentStatus = [] { return PrayerAlarmService().currentAuthorizationStatus(); },
                                     .onStatus = [this, alive](const std::string& status) {
                                       if (!alive.expired()) permissionStatus_ = status;
                                     }};
    std::optional<std::string> result = co_await showOnboardingSetupSheetV9<std::string>(
        context(), [setup](ui::BuildContext&) -> ui::WidgetPtr { return onboardingFajrAlarmSetupSheetV9(setup); });
    if (alive.expired() || !mounted()) co_return;
    sheetOpen_ = false;
    if (result) complete(*result, true);
  }

  void complete(const std::string& reason, bool yes) {
    if (!completionReported_) {
      completionReported_ = true;
      track(AnalyticsEvent::onboardingV4FajrAlarmSetupCompleted,
            {{"source", kSource},
             {"step_id", kStepId},
             {"selected_answer", yes ? "yes" : "no"},
             {"completion_reason", reason},
             {"permission_flow_opened", availableAtOpening_},
             {"permission_status", permissionStatus_},
             {"alarm_configured", platform::SharedPrefs::instance().getBool("fajrSmartAlarmEnabled").value_or(false)}});
    }
    if (widget().args.onNext) widget().args.onNext();
  }

  bool sheetOpen_ = false;
  bool completionReported_ = false;
  bool availableAtOpening_ = false;
  std::string permissionStatus_ = "not_requested";
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingFajrEasierQuestionPageV9::createState() const {
  return std::make_unique<FajrEasierQuestionState>();
}

ui::WidgetPtr onboardingFajrAlarmSetupSheetV9(OnboardingFajrAlarmSetupV9 setup) { return FajrAlarmSetupBottomSheet(std::move(setup)); }

}  // namespace tessarin
