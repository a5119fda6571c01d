/*
 * Shows the closing page in one of two forms, chosen by the coordinates read once in `initState`.
 * A press on the button starts two independent coroutines: `finish`, which waits, updates the
 * theme and calls `onContinue`, and `initializeLiveActivity`, which may start the fasting Live
 * Activity. Neither waits for the other, so a slow Live Activity does not delay moving on. Both
 * can outlive the page, so they check a lifetime token before touching the state again after a
 * wait.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_final_page_v9.h"

#include <algorithm>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/manager_theme_source.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/confetti/confetti.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Each closure keeps its own copy of the getter and calls it when used, so the service is not
// fetched while this struct is being built. `start` waits for the service but drops its result, so
// the page does not learn whether the activity began.
OnboardingFinalLiveActivity serviceLiveActivity(std::function<RamadanLiveActivityService&()> service) {
  return {.initialize = [service] { return service().initialize(); },
          .isSupported = [service] { return service().isSupported(); },
          .isRunning = [service] { return service().checkSystemActivityState(); },
          .start = [service](PrayerTimeManager* manager) -> runtime::Future<void> {
            (void)co_await service().startLiveActivity(manager);
          }};
}

ConfettiSettings finalConfetti() {
  ConfettiSettings s;
  s.explosive = true;
  s.blastDirection = 3.141592653589793;
  s.minBlastForce = 5;
  s.maxBlastForce = 20;
  s.gravity = 0.3;
  s.particleDrag = 0.05;
  s.numberOfParticles = 50;
  s.minimumSize = {20, 10};
  s.maximumSize = {30, 15};
  s.colors = {ZandrelColor::offWhite, ZandrelColor::sand, ZandrelColor::salmon, ZandrelColor::dustyViolet};
  s.strokeWidth = 0;
  return s;
}

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingFinalPageV9::createState() const { return std::make_unique<OnboardingFinalPageV9State>(); }

// Defined here because the header only forward-declares `ConfettiController`, and `unique_ptr`
// needs the complete type to delete it.
OnboardingFinalPageV9State::~OnboardingFinalPageV9State() = default;

double OnboardingFinalPageV9State::teamPhotoHeightOnFoldable(double maxWidth, double maxHeight, double paragraphHeight) {
  return onboardingTeamPhotoHeightOnFoldable(maxWidth, maxHeight, paragraphHeight);
}

void OnboardingFinalPageV9State::initState() {
  confetti_ = std::make_unique<ConfettiController>(vsync(), OnboardingFinalPageV9::kConfetti);
  const auto& services = OnboardingServices::of(context());
  auto& prefs = services.prefs();
  // Read once, so a location stored while this page is up does not change it until a new state is
  // created.
  latitude_ = prefs.getDouble("latitude");
  longitude_ = prefs.getDouble("longitude");
  runtime::unawaited(services.analytics().track(AnalyticsEvent::onboardingViewedFinal), "final viewed");
}

void OnboardingFinalPageV9State::dispose() {
  confetti_->dispose();
}

void OnboardingFinalPageV9State::onBismillahPressed() {
  if (pressed_) return;
  pressed_ = true;
  // The empty handler swallows back presses while the confetti plays and the completion runs.
  if (widget().args.claimBack) widget().args.claimBack([] {});
  confetti_->play();
  runtime::unawaited(initializeLiveActivity(), "fasting Live Activity");
  runtime::unawaited(finish(), "final page");
}

runtime::Future<void> OnboardingFinalPageV9State::finish() {
  // Taken before the wait, since after it `this` may already be destroyed.
  std::weak_ptr<void> alive = scope().token();
  auto* media = ui::MediaQuery::maybeOf(context());
  // Without a `MediaQuery` the wait still applies; only an explicit reduce-motion setting skips
  // it.
  if (!(media && media->disableAnimations)) co_await runtime::delay(OnboardingFinalPageV9::kWait);
  // The token is tested first: `mounted()` reads the state, which is valid only if the token has
  // not expired.
  if (alive.expired() || !mounted()) co_return;
  auto* theme = ui::maybeRead<ThemeManager>(context());
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
  // Runs just before the hand-over and needs both managers; if either is absent, the theme is left
  // as it is and the flow still continues.
  if (theme && prayers) checkThemeIsNight(*theme, *prayers, core::DateTime::now());
  // The guard ends here: a completion that fails leaves the page resting and pressable again.
  pressed_ = false;
  if (widget().args.onContinue) widget().args.onContinue();
}

runtime::Future<void> OnboardingFinalPageV9State::initializeLiveActivity() {
  std::weak_ptr<void> alive = scope().token();
  // `activity` is a local copy, so its closures stay valid across the waits even if the page goes
  // away. `value_or` evaluates its argument in any case, so the services are looked up even when a
  // replacement was given.
  auto activity = widget().args.liveActivity.value_or(serviceLiveActivity(OnboardingServices::of(context()).liveActivity));
  co_await activity.initialize();
  // Support is asked only after `initialize` has finished. No lifetime check is needed up to here
  // because these calls use only the local `activity`.
  if (!co_await activity.isSupported()) co_return;
  const bool running = co_await activity.isRunning();
  // The check comes after the last wait and before `context()` is used again.
  if (running || alive.expired() || !mounted()) co_return;
  // The manager is null when no provider is found, so a replacement `start` must accept that.
  co_await activity.start(ui::maybeRead<PrayerTimeManager>(context()));
}

ui::WidgetPtr OnboardingFinalPageV9State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const bool large = Device::get().isLargeScreen;
  // This tests presence, not value: stored coordinates of 0.0 and 0.0 still count as a location,
  // while one missing coordinate does not.
  const bool known = located();
  const std::string note = known ? l10n.onboardingReadyToGo() : l10n.haventGrantedLocation();
  ui::WidgetList body;
  if (known) {
    body.push_back(onboardingTeamPhoto(note, 350));
    body.push_back(ui::SizedBox({.height = onboardingV9Size(50)}));
  }
  // The two spacers share the free height, which centres the note below the photo, or in the whole
  // area when there is no photo.
  body.push_back(ui::Spacer());
  body.push_back(OnboardingParagraphV9(note));
  body.push_back(ui::Spacer());

  ui::WidgetList column{
      ui::SizedBox({.height = onboardingV9Size(5)}),
      ui::Text(known ? l10n.onboardingComplete() : l10n.onboardingOneMoreThing(),
               {.style = ui::TextStyle{.color = ui::Colors::white,
                                       .fontSize = large ? 35.0 : Dimensions::fontSize22(),
                                       .fontWeight = ui::FontWeight::w600,
                                       .letterSpacing = 0.5,
                                       .fontFamily = kOnboardingV9Font}}),
      ui::SizedBox({.height = onboardingV9Size(50)}),
      ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(body)})}),
  };
  // This button is the page's only caller of `onBismillahPressed`, so without a location
  // `onContinue` is not reached from here.
  if (known) {
    column.push_back(OnboardingButtonV9({.label = l10n.onboardingBismillah(), .onTap = [this] { onBismillahPressed(); }}));
  }
  // The confetti is the last child, so it paints over the text and the button. The widget gets a
  // raw pointer; the state keeps ownership of the controller.
  return ui::Stack(
      {.children = {ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                                 .child = ui::Column({.children = std::move(column),
                                                      .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                    ui::Positioned::fill(ConfettiWidget({.controller = confetti_.get(), .settings = finalConfetti()}))},
       .fit = ui::StackFit::expand});
}

}  // namespace tessarin
