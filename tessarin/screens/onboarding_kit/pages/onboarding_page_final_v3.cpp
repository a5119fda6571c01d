/*
 * Reads the stored latitude and longitude once, shows either the completion or the request for a
 * location, and runs the completion as a coroutine. A press goes through onBismillahPressed(),
 * which keeps the completion to one run, into complete(), which stores the result before it sends
 * the completion events, starts the live activity and hands over. The page can go away at an
 * await, so a weak token from the scope is tested before the state or its context is used again.
 * For the same reason the services and the two managers are fetched before the first await.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_page_final_v3.h"

#include <algorithm>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/manager_theme_source.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/shortcuts_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/components/confetti/confetti.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/post_onboarding_splash_screen.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_progress_storage.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_progress_storage.h"
#include "tessarin/screens/onboarding_kit/onboarding_footer_v9.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

double scaled(double v) { return Dimensions::dynamicSizeOf(v); }

// Holds the look of the burst; its duration is kConfetti, given to the controller in initState().
ConfettiSettings burst() {
  ConfettiSettings s;
  s.explosive = true;  // every direction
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

// Events other than the v5 and v4 ones, the default onboardingV3Completed among them, fall through
// to "v3". A further flow needs its own test here to be told apart in the completion event.
const char* OnboardingPageFinalV3::versionLabel(AnalyticsEvent e) {
  if (e == AnalyticsEvent::onboardingV5Completed) return "v5";
  if (e == AnalyticsEvent::onboardingV4Completed) return "v4";
  return "v3";
}

std::unique_ptr<ui::StateBase> OnboardingPageFinalV3::createState() const {
  return std::make_unique<OnboardingPageFinalV3State>();
}

// Defined here because the header only forward-declares ConfettiController, and the unique_ptr
// needs the full type to delete it.
OnboardingPageFinalV3State::~OnboardingPageFinalV3State() = default;

double OnboardingPageFinalV3State::teamPhotoHeightOnFoldable(double maxWidth, double maxHeight,
                                                             double paragraphHeight) {
  return onboardingTeamPhotoHeightOnFoldable(maxWidth, maxHeight, paragraphHeight);
}

// Decides two things in complete(): whether the prayer alarms are rescheduled at the start, and
// which scheduling call is used near the end.
bool OnboardingPageFinalV3State::v4OrV5() const {
  const auto e = widget().completionEvent;
  return e == AnalyticsEvent::onboardingV4Completed || e == AnalyticsEvent::onboardingV5Completed;
}

// The coordinates are read only here, so a location stored while the page is up does not change
// what build() shows. One coordinate alone is not enough, as located() needs both.
void OnboardingPageFinalV3State::initState() {
  confetti_ = std::make_unique<ConfettiController>(vsync(), OnboardingPageFinalV3::kConfetti);
  const auto& services = OnboardingServices::of(context());
  auto& prefs = services.prefs();
  latitude_ = prefs.getDouble("latitude");
  longitude_ = prefs.getDouble("longitude");
  runtime::unawaited(services.analytics().track(AnalyticsEvent::onboardingViewedFinal), "final viewed");
}

void OnboardingPageFinalV3State::dispose() { confetti_->dispose(); }

void OnboardingPageFinalV3State::onBismillahPressed() {
  // The onboarding completes once: a press while the completion runs, or once it has run (the
  // splash on its way), is ignored, as a second run would store the completion and schedule
  // every notification again. A run that failed frees the button.
  if (running_ || completed_) return;
  // Set before complete() starts, so a second press during the run meets the guard above.
  running_ = true;
  // The callback below captures a raw `this`. The token tells whether the state still exists, and
  // the two flags are touched only then.
  std::weak_ptr<void> alive = scope().token();
  complete().onComplete([this, alive](const runtime::Future<void>& f) {
    const bool failed = f.errorOrNull() != nullptr;
    if (!alive.expired()) {
      running_ = false;
      completed_ = !failed;
    }
    try {
      // get() rethrows the error of a failed run so that it can be logged; this happens even when
      // the page is gone, since nothing here uses the state.
      f.get();
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Onboarding completion failed: ") + e.what());
    }
  });
}

runtime::Future<void> OnboardingPageFinalV3State::complete() {
  std::weak_ptr<void> alive = scope().token();
  const bool later = v4OrV5();
  // The event is copied before the first await, so the later steps do not need the widget for it.
  const AnalyticsEvent event = widget().completionEvent;
  // Runs to the end when the page goes meanwhile.
  const auto services = OnboardingServices::of(context());
  // Either manager may be null when no provider supplies it; the steps that need it are then
  // skipped and the rest of the completion still runs.
  auto* notifications = ui::maybeRead<NotificationManager>(context());
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
  confetti_->play();
  if (later) {
    if (notifications && prayers) co_await notifications->reschedulePrayerAlarms(*prayers);
    if (!shown(alive)) co_return;
  }
  platform::SharedPreferences& prefs = services.prefs();
  // An absent "allNotifications" counts as false, so a user who never chose gets seven explicit
  // false values. A stored true leaves the single switches as they are.
  if (!prefs.getBool("allNotifications").value_or(false)) {
    for (const char* key :
         {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
          "maghribNotifications", "ishaNotifications", "allNotifications"}) {
      co_await prefs.setBool(key, false);
    }
  }
  // Complete from here on, whatever follows.
  co_await prefs.setBool("onboardingComplete", true);
  co_await WidgetDataManager::syncOnboardingState(true);
  co_await OnboardingV4ProgressStorage::clear(services);
  co_await OnboardingV5ProgressStorage::clear(services);
  co_await PostOnboardingExperienceGate::markOnboardingCompleted();
  services.sessionReplay().markFirstSessionComplete();
  // Two events go out: the one belonging to the flow, then a common one whose "version" names the
  // flow. For onboardingV4Completed the second carries "v4".
  co_await services.analytics().track(event);
  co_await services.analytics().trackWithMap(AnalyticsEvent::onboardingCompleted,
                                             {{"version", OnboardingPageFinalV3::versionLabel(event)}});
  auto& activity = services.liveActivity();
  co_await activity.initialize();
  if (co_await activity.isSupported()) {
    // An activity that the system already runs is not started a second time, and none is started
    // once the page has gone.
    const bool running = co_await activity.checkSystemActivityState();
    if (!running && shown(alive)) (void)co_await activity.startLiveActivity(prayers);
  }
  // Neither the watch nor the shortcuts are waited for, and a failed shortcut refresh is logged in
  // its own callback, so it does not make the completion count as failed.
  runtime::unawaited(WidgetDataManager::sendDataToWatch(prayers), "watch after onboarding");
  ShortcutsManager::forceRefresh().onComplete([](const runtime::Future<void>& f) {
    try {
      f.get();
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Error refreshing shortcuts after onboarding: ") + e.what());
    }
  });
  if (shown(alive) && notifications) {
    co_await notifications->cancelOnboardingReminder();
    // Tested again because cancelling the reminder suspends, and the page may have gone in the
    // meantime.
    if (!shown(alive)) co_return;
    if (prayers) {
      // An unknown permission counts as granted: an empty notifsAllowed() leads to scheduling, and
      // only a definite false leads to the other branch.
      if (notifications->notifsAllowed().value_or(true)) {
        if (later) {
          co_await notifications->resetAndScheduleLocalNotifications(*prayers);
        } else {
          co_await notifications->resetAndScheduleNotifications(*prayers);
        }
      } else if (!later) {
        // With notifications refused, the prayer alarms are still rescheduled. The v4 and v5 flows
        // are left out because they did this at the start of the run.
        co_await notifications->reschedulePrayerAlarms(*prayers);
      }
    }
  }
  // The wait begins after the steps above have finished, not at the press, so the press and the
  // splash can lie further apart than kHandOver.
  co_await runtime::delay(OnboardingPageFinalV3::kHandOver);
  if (!shown(alive)) co_return;
  // The context is read again only after the test above, since it belongs to a mounted state.
  auto* theme = ui::maybeRead<ThemeManager>(context());
  if (theme && prayers) checkThemeIsNight(*theme, *prayers, core::DateTime::now());
  // Without a navigator there is no hand-over, yet the run ends without an error and so counts as
  // completed.
  if (auto* nav = ui::Navigator::maybeOf(context(), true)) {
    runtime::unawaited(PostOnboardingSplashScreen::navigateToSplash(*nav), "post-onboarding splash");
  }
}

// located() picks the title, the paragraph, the photo and the button together, so the page never
// offers completion while it asks for a location.
ui::WidgetPtr OnboardingPageFinalV3State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const bool large = Device::get().isLargeScreen;
  const bool known = located();
  const std::string note = known ? l10n.onboardingReadyToGo() : l10n.haventGrantedLocation();
  ui::WidgetList body;
  if (known) {
    body.push_back(onboardingTeamPhoto(note, scaled(350)));
    body.push_back(ui::SizedBox({.height = scaled(50)}));
  }
  // The spacers on both sides of the paragraph share the free height, which centres it in the room
  // left below the photo.
  body.push_back(ui::Spacer());
  body.push_back(OnboardingParagraph(note));
  body.push_back(ui::Spacer());

  ui::WidgetList column{
      ui::SizedBox({.height = scaled(5)}),
      ui::Text(known ? l10n.onboardingComplete() : l10n.onboardingOneMoreThing(),
               {.style = ui::TextStyle{.color = ui::Colors::white,
                                       .fontSize = large ? 35.0 : Dimensions::fontSize22(),
                                       .fontWeight = ui::FontWeight::w600,
                                       .letterSpacing = 0.5}}),
      ui::SizedBox({.height = scaled(50)}),
      ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(body)})}),
  };
  // This button is the one place in build() that leads to onBismillahPressed(), so it is left out
  // without a location.
  if (known) {
    // One text serves as both the tappable's label and the visible caption, so the two cannot
    // differ.
    const std::string label = l10n.onboardingBismillah();
    auto press = [this] { onBismillahPressed(); };
    column.push_back(ui::Padding(
        {.padding = ui::EdgeInsets::only(0, 0, 0, scaled(30)),
         .child = onboardingTappable(
             {.label = label,
              .onTap = press,
              .enabled = true,
              .child = ui::Container(
                  {.alignment = ui::Alignment::center(),
                   .padding = ui::EdgeInsets::all(scaled(8)),
                   .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                   .borderRadius = ui::BorderRadius::circular(10)},
                   .child = ui::Text(
                       label,
                       {.style = ui::TextStyle{.color = ZandrelColor::deepNavy,
                                               .fontSize = large ? 22.0 : Dimensions::designHeight() / 53.25,
                                               .fontWeight = ui::FontWeight::w600,
                                               .letterSpacing = 0.5},
                        .textAlign = ui::TextAlign::center})})})}));
  }
  // The confetti comes last in the stack and so paints over the column; the expanding fit makes
  // both cover the whole page.
  return ui::Stack({.children = {ui::Padding({.padding = ui::EdgeInsets::symmetric(scaled(20), 0),
                                              .child = ui::Column(
                                                  {.children = std::move(column),
                                                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                 ui::Positioned::fill(
                                     ConfettiWidget({.controller = confetti_.get(), .settings = burst()}))},
                    .fit = ui::StackFit::expand});
}

}  // namespace tessarin
