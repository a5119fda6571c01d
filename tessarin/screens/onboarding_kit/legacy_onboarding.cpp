/*
 * Builds the widgets the two legacy flows share and carries out their start, permission and
 * completion steps. The widget builders keep no state: the page passes in the current values and
 * callbacks and rebuilds to show a change. The coroutines write the page's choices to the
 * preference store, and completion reads them back from there. The notification switches link the
 * two: "allNotifications" decides at the end whether the single prayer switches stand or are
 * cleared.
 */
#include "tessarin/screens/onboarding_kit/legacy_onboarding.h"

#include <algorithm>

#include "platform/geocoding.h"
#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/manager_theme_source.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding_kit/post_onboarding_splash_screen.h"
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
// The coral chevron of the earlier flows, 34 scaled.
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/text.h"
#include "ui/controls/list_tile.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin::legacy_onboarding {

namespace {


// Turns a design size into one for the current device; the card and bar measures below go through
// it.
double scaled(double v) { return Dimensions::dynamicSizeOf(v); }

}  // namespace

ui::WidgetPtr title(const std::string& text) {
  // The large-screen size of 35 is used as it is, while the other size comes from the scaled font
  // table.
  return ui::Text(text, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                .fontSize = Device::get().isLargeScreen ? 35.0 : Dimensions::fontSize22(),
                                                .fontWeight = ui::FontWeight::w600,
                                                .letterSpacing = 0.5}});
}

ui::WidgetPtr locationCard(ui::WidgetPtr icon, const std::string& place, bool dim) {
  ui::WidgetList eyebrow{ui::Text("LOCATION", {.style = ui::TextStyle{.color = ui::Colors::white.withAlpha(0x8A),
                                                                        .fontSize = Dimensions::fontSize7() + 2,
                                                                        .fontFamily = "Poppins"}})};
  // A null icon adds neither the gap nor the widget, leaving the label alone in its row.
  if (icon) {
    eyebrow.push_back(ui::SizedBox({.width = 4}));
    eyebrow.push_back(std::move(icon));
  }
  // The height is fixed, so the place is held to one line and a long name ends in an ellipsis
  // instead of growing the card.
  return ui::Container(
      {.padding = ui::EdgeInsets::symmetric(scaled(15), scaled(8)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::steelNavy, .borderRadius = ui::BorderRadius::circular(scaled(5))},
       .height = scaled(60),
       .child = ui::Column({.children = {ui::Row({.children = std::move(eyebrow)}),
                                         ui::Text(place, {.style = ui::TextStyle{.color = dim ? ui::Colors::white70 : ui::Colors::white,
                                                                                 .fontSize = Dimensions::fontSize14(),
                                                                                 .fontFamily = "Poppins"},
                                                          .overflow = ui::TextOverflow::ellipsis,
                                                          .maxLines = 1})},
                            .mainAxisAlignment = ui::MainAxisAlignment::center,
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// The card does not remember its position: `onChanged` has to lead the page to rebuild it with the
// new `on`, which sets both the switch and the brightness of the text.
ui::WidgetPtr switchCard(bool on, std::function<void(bool)> onChanged) {
  return ui::Container(
      {.padding = ui::EdgeInsets::symmetric(scaled(15), 0),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::steelNavy, .borderRadius = ui::BorderRadius::circular(scaled(5))},
       .height = scaled(60),
       .child = ui::Row({.children = {ui::Expanded({.child = ui::Text("Enable Notifications",
                                                                      {.style = ui::TextStyle{.color = on ? ui::Colors::white : ui::Colors::white70,
                                                                                              .fontSize = Dimensions::fontSize15(),
                                                                                              .fontFamily = "Poppins"}})}),
                                      ZandrelSwitch({.value = on, .onChanged = std::move(onChanged), .label = "Enable Notifications"})}})});
}

// Goes from the widest useful name to narrower fallbacks. With an empty locality, "Kent" as
// sub-administrative area and "Deal" as sub-locality, the result is "Kent".
std::optional<std::string> placemarkCity(const platform::Placemark& p) {
  if (!p.locality.empty()) return p.locality;
  if (!p.subAdministrativeArea.empty()) return p.subAdministrativeArea;
  if (!p.subLocality.empty()) return p.subLocality;
  return std::nullopt;
}

runtime::Future<bool> requestNotificationPermission(const OnboardingServices& services, bool flags) {
  try {
    // Awaited inside the try block so that an error raised while the request is pending is caught
    // here too. The comparison with true folds a missing answer into false.
    co_return (co_await services.notifications().requestPermissions(flags, flags, flags)) == true;
  } catch (const std::exception& e) {
    ZandrelLogger::warning(std::string("Notification permission request failed: ") + e.what());
    co_return false;
  }
}

// The store and the manager are held by reference across the waits, so both must outlive the
// returned future.
runtime::Future<void> setDailyNotifications(platform::SharedPreferences& prefs, NotificationManager& manager, bool on) {
  // Pairs each prayer with its key, so the stored switch and the manager's switch change in the
  // same round. Being static, the table needs no room in the coroutine frame.
  static const std::pair<PrayerTime, const char*> daily[] = {
      {PrayerTime::fajr, "fajrNotifications"}, {PrayerTime::sunrise, "sunriseNotifications"},
      {PrayerTime::dhuhr, "dhuhrNotifications"}, {PrayerTime::asr, "asrNotifications"},
      {PrayerTime::maghrib, "maghribNotifications"}, {PrayerTime::isha, "ishaNotifications"}};
  for (const auto& [time, key] : daily) {
    co_await prefs.setBool(key, on);
    manager.togglePrayerAllowed(time, on);
  }
  // Written last, so an error on the way leaves the old overall value. If turning on stops after
  // asr and the overall value was never set, `complete` finds it not true and clears all seven
  // keys.
  co_await prefs.setBool("allNotifications", on);
}

void markFlowStarted(const OnboardingServices& services, bool enableAnalytics) {
  auto& prefs = services.prefs();
  // The app group is told just when the guard returns true, and the page does not wait for that
  // write.
  if (OnboardingGuard::markFlowStarted(prefs, !PrefsStoreGate::isStoreTrusted())) {
    runtime::unawaited(WidgetDataManager::syncOnboardingState(false), "onboarding app group");
  }
  // Compared with false rather than tested for true, so a consent that was never stored goes on to
  // be stored as true and analytics is enabled.
  if (!enableAnalytics || prefs.getBool(AnalyticsService::kConsentKey) == false) return;
  runtime::unawaited(prefs.setBool(AnalyticsService::kConsentKey, true), "analytics consent");
  runtime::unawaited(services.analytics().enable(), "analytics enable");
}

// Gravity is the single value the caller sets; the rest is fixed here so that both flows show the
// same burst.
ConfettiSettings confettiBurst(double gravity) {
  ConfettiSettings s;
  s.explosive = true;
  s.minBlastForce = 5;
  s.maxBlastForce = 20;
  s.gravity = gravity;
  s.particleDrag = 0.05;
  s.numberOfParticles = 50;
  s.minimumSize = {20, 10};
  s.maximumSize = {30, 15};
  s.colors = {ZandrelColor::offWhite, ZandrelColor::sand, ZandrelColor::salmon, ZandrelColor::dustyViolet};
  return s;
}

ui::WidgetList chrome(int index, int count, std::function<void()> onBack) {
  // The index counts from 0, so page 0 of 4 gives 0.25 and page 3 gives 1. A count of 0 gives an
  // empty bar instead of a division by zero, and the clamp below holds an index past the end at a
  // full bar.
  const double value = count > 0 ? double(index + 1) / count : 0;
  ui::WidgetPtr bar = ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(10),
                                     .child = ui::LinearProgressIndicator({.value = std::clamp(value, 0.0, 1.0),
                                                                           .color = ZandrelColor::coral,
                                                                           .backgroundColor = ui::Colors::grey.withAlpha(0x1A),
                                                                           .minHeight = scaled(10)})});
  // These are positioned layers, so the caller has to place them in a stack. The left and right
  // insets set the bar's width and leave the corner free for the back button. On page 0 `onBack`
  // goes unused.
  ui::WidgetList layers{ui::Positioned(
      {.left = scaled(70), .top = scaled(20), .right = scaled(70), .height = scaled(10),
       .child = OnboardingStepProgressSemantics(index + 1, count, bar)})};
  // Before the progress, so that it is read first, as it sits first.
  if (index > 0) layers.insert(layers.begin(), OnboardingBackButton({.onPressed = std::move(onBack)}));
  return layers;
}

// Takes the completion by value so that its callbacks and services last through the waits. `shown`
// must hold a function, as it is called without a test, whereas a null `confetti` simply plays
// nothing.
runtime::Future<void> complete(Completion c) {
  if (c.confetti) c.confetti->play();
  PrayerTimeManager* prayers = nullptr;
  // Read before the first wait, while the page is most likely still there; it stays null without a
  // page or a manager.
  if (auto* context = c.shown()) prayers = ui::maybeRead<PrayerTimeManager>(*context);
  auto& prefs = c.services.prefs();
  // An unset value is treated like false: a user who never reached the switches ends with all
  // seven stored as false.
  if (prefs.getBool("allNotifications") != true) {
    for (const char* key : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                            "maghribNotifications", "ishaNotifications", "allNotifications"}) {
      co_await prefs.setBool(key, false);
    }
  }
  co_await prefs.setBool("onboardingComplete", true);
  co_await WidgetDataManager::syncOnboardingState(true);
  co_await PostOnboardingExperienceGate::markOnboardingCompleted();
  if (c.sessionAndLiveActivity) {
    c.services.sessionReplay().markFirstSessionComplete();
    auto& activity = c.services.liveActivity();
    // The order matters: initialization comes before the support question, and the running state
    // is asked for just on a supported device, so that a second activity is not started beside a
    // running one.
    co_await activity.initialize();
    if (co_await activity.isSupported()) {
      const bool running = co_await activity.checkSystemActivityState();
      // The page is checked again because the calls above have suspended; once it has gone, no
      // activity is started.
      if (!running && c.shown()) (void)co_await activity.startLiveActivity(prayers);
    }
  }
  // The two seconds begin after the bookkeeping, not with the confetti, so slow writes lengthen
  // the time the page stays.
  co_await runtime::delay(core::Duration::seconds(2));
  auto* context = c.shown();
  // By now the choices and the completion flag are stored; a closed page misses just the night
  // check and the splash.
  if (!context) co_return;
  auto* theme = ui::maybeRead<ThemeManager>(*context);
  // Read again from the page's present context instead of relying on the pointer taken before the
  // waits.
  prayers = ui::maybeRead<PrayerTimeManager>(*context);
  if (theme && prayers) checkThemeIsNight(*theme, *prayers, core::DateTime::now());
  if (auto* nav = ui::Navigator::maybeOf(*context, true)) {
    runtime::unawaited(PostOnboardingSplashScreen::navigateToSplash(*nav), "post-onboarding splash");
  }
}

}  // namespace tessarin::legacy_onboarding
