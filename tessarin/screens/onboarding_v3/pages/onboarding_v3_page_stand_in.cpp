/*
 * Draws a title over one button, and the button either hands control to the caller's onNext or
 * runs the closing sequence itself. That sequence is a coroutine which writes the stored settings
 * in order, waits and then opens the splash. It can outlive the widget, so it tests a liveness
 * token before it touches the state again. A busy flag covers the whole run and is cleared only on
 * failure.
 */
#include "tessarin/screens/onboarding_v3/pages/onboarding_v3_page_stand_in.h"

#include <memory>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

class StandInState final : public ui::State<OnboardingV3PageStandIn> {
 public:
  // Dropping the one strong reference here makes each weak copy held by a running complete()
  // expire.
  void dispose() override { alive_.reset(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    const std::string title = a.title ? a.title(l10n) : a.stepId;
    const std::string label = a.completes ? l10n.onboardingBismillah() : l10n.onboardingNext();
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(24), Dimensions::dynamicSizeOf(24)),
         .child = ui::Column(
             {.children = {ui::Expanded({.child = ui::Center({.child = ui::Text(
                                                                  title, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                                 .fontSize = Dimensions::fontSize28(),
                                                                                                 .fontWeight = ui::FontWeight::w600},
                                                                          .textAlign = ui::TextAlign::center})})}),
                           OnboardingButtonV9({.label = label, .onTap = [this] { press(); }, .loading = busy_})},
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  void press() {
    if (!widget().args.completes) {
      if (widget().args.onNext) widget().args.onNext();
      return;
    }
    // The first tap sets busy_, so taps during the run, or after it has succeeded, start no second
    // completion.
    if (busy_) return;
    setState([&] { busy_ = true; });
    runtime::unawaited(complete(), "onboarding v3 completion");
  }

  runtime::Future<void> complete() {
    // Taken before the first suspension, while the state certainly exists. After a wait, expired()
    // must be asked before mounted(), because mounted() itself reads the state.
    std::weak_ptr<char> alive = alive_;
    try {
      auto prefs = platform::SharedPrefs::shared();
      // A missing value counts as not chosen, so the switches are written as false unless a true
      // is stored.
      if (prefs->getBool("allNotifications") != true) {
        for (const char* key : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                                "maghribNotifications", "ishaNotifications", "allNotifications"}) {
          co_await prefs->setBool(key, false);
        }
      }
      // Stored before the later steps, so a failure in one of them leaves the flag set, and a
      // retry writes it again.
      co_await prefs->setBool("onboardingComplete", true);
      co_await WidgetDataManager::syncOnboardingState(true);
      co_await PostOnboardingExperienceGate::markOnboardingCompleted();
      co_await runtime::delay(core::Duration::seconds(2));
      if (alive.expired() || !mounted()) co_return;
      if (auto* nav = ui::Navigator::maybeOf(context(), true)) {
        runtime::unawaited(PostOnboardingSplashScreen::navigateToSplash(*nav), "post-onboarding splash");
      }
    } catch (...) {
      // Frees the button for another try. The rethrow then carries the error into the future given
      // to unawaited.
      if (!alive.expired() && mounted()) setState([&] { busy_ = false; });
      throw;
    }
  }

  bool busy_ = false;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV3PageStandIn::createState() const { return std::make_unique<StandInState>(); }

}  // namespace tessarin
