/*
 * Runs the work at the two ways out of the v9 onboarding: scheduling prayer notifications early
 * and completing the flow. Both fill the missing options with app defaults, find a live context,
 * and turn its managers into a bundle of callbacks that the coroutines then await one by one.
 * Because a context can go away at any suspension, it is asked for again through a function after
 * a wait instead of being kept as a pointer. The two paths meet in the preference store:
 * completion writes "onboardingComplete", and the early path reads it before adding its reminder.
 */
#include "tessarin/screens/onboarding_kit/exits/onboarding_v9_exits.h"

#include <memory>
#include <string>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/shortcuts_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"
#include "tessarin/screens/onboarding_kit/post_onboarding_splash_screen.h"
#include "tessarin/services/onboarding/onboarding_v4_athan_upsell_setup_service.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

using ContextSource = std::function<ui::BuildContext*()>;

// An empty source and a source that yields null both count as not mounted, so callers need no null
// check of their own before asking.
bool isMounted(const ContextSource& source) {
  auto* c = source ? source() : nullptr;
  return c && c->mounted();
}

std::string flag(bool v) { return v ? "true" : "false"; }

// Fills just the callbacks the caller left empty, so one can be replaced while the others keep
// their defaults.
OnboardingV9ExitOptions withDefaults(const OnboardingServices& onboarding, OnboardingV9ExitOptions o) {
  // The app's source is looked up at each call rather than copied here, so a navigator set after
  // the options were built is still found.
  if (!o.navigatorContext) o.navigatorContext = [] { return onboardingAppNavigatorContext() ? onboardingAppNavigatorContext()() : nullptr; };
  if (!o.services) o.services = onboardingExitServicesOf;
  if (!o.laNudgeFlag)
    o.laNudgeFlag = [] { return FeatureFlagManager::isEnabled(FeatureFlag::prayerLaNudge); };
  if (!o.track) {
    // A null Json goes out as an event without properties; any other value, even an empty object,
    // goes out with its map.
    o.track = [analytics = onboarding.analytics](AnalyticsEvent event, core::Json properties) {
      return properties.is_null() ? analytics().track(event) : analytics().trackWithMap(event, std::move(properties));
    };
  }
  if (!o.refreshShortcuts) o.refreshShortcuts = [] { return ShortcutsManager::forceRefresh(); };
  return o;
}

// Takes the callback by value so that the coroutine frame owns it: the caller starts this without
// awaiting it and may finish first. Catching everything here turns a failed refresh into a log
// line.
runtime::Future<void> refreshShortcutsLogged(std::function<runtime::Future<void>()> refresh) {
  try {
    co_await refresh();
  } catch (...) {
    ZandrelLogger::error("Error refreshing shortcuts after onboarding: " + describeError(std::current_exception()));
  }
}

}  // namespace

std::function<ui::BuildContext*()>& onboardingAppNavigatorContext() {
  // Built on the first call and shared by all callers; the returned reference is what the app
  // assigns its source to.
  static std::function<ui::BuildContext*()> source;
  return source;
}

// The callbacks hold plain pointers to the managers, not the context, so they can run after the
// context has gone but not after the managers have.
OnboardingExitServices onboardingExitServicesOf(ui::BuildContext& context) {
  auto* notifications = &ui::read<NotificationManager>(context);
  auto* prayers = &ui::read<PrayerTimeManager>(context);
  auto* orvessa = ui::maybeRead<OrvessaStateManager>(context);
  const auto& onboarding = OnboardingServices::of(context);
  OnboardingExitServices s;
  s.settleAthanSetup = [notifications] {
    return OnboardingV4AthanUpsellSetupService::settleRecordedSetup(
        [notifications](const AthanUpsellPrayerOption& option, bool enabled, bool useAlarm) {
          return notifications->applyOnboardingAthanPreference(option, enabled, useAlarm);
        });
  };
  s.reschedulePrayerAlarms = [notifications, prayers] { return notifications->reschedulePrayerAlarms(*prayers); };
  // This lambda is itself a coroutine and reads its capture from the closure, so the bundle
  // holding it must stay alive until the future finishes. Without a manager, or once it has
  // loaded, the future completes with nothing done.
  s.ensureOrvessaLoaded = [orvessa]() -> runtime::Future<void> {
    if (orvessa && !orvessa->loadedOnce()) (void)co_await orvessa->refreshState();
  };
  s.optInLaNudge = [laNudge = onboarding.laNudge] { return laNudge().optInFromOnboarding(); };
  // The nudge service is looked up when the callback runs, not when the bundle is built.
  s.laNudgeAppActive = [laNudge = onboarding.laNudge, prayers] {
    runtime::unawaited(laNudge().handleAppActive(prayers), "Live Activity nudge after onboarding");
  };
  // The picks wait in the store until the mosque platform can take them.
  if (auto* mosques = ui::maybeRead<MasjidManager>(context)) {
    s.commitAddedMosques = [mosques, onboarding] { OnboardingV9AddedMosques::commitWhenAccessible(onboarding, *mosques); };
  }
  s.notificationsAllowed = [notifications] { return notifications->notifsAllowed(); };
  s.resetAndScheduleNotifications = [notifications, prayers] { return notifications->resetAndScheduleNotifications(*prayers); };
  s.resetAndScheduleLocalNotifications = [notifications, prayers] {
    return notifications->resetAndScheduleLocalNotifications(*prayers);
  };
  s.scheduleOnboardingReminder = [notifications] { return notifications->scheduleOnboardingReminder(); };
  s.cancelOnboardingReminder = [notifications] { return notifications->cancelOnboardingReminder(); };
  s.sendDataToWatch = [prayers] { runtime::unawaited(WidgetDataManager::sendDataToWatch(prayers), "watch after onboarding"); };
  return s;
}

// The bundle is taken by value, which keeps its callbacks alive across the waits below.
runtime::Future<void> scheduleOnboardingEarlyNotifications(ui::BuildContext& context, OnboardingExitServices services) {
  // The context may go while the rebuild runs: its element is asked again through the navigator.
  ContextSource again = [source = onboardingAppNavigatorContext(), c = &context]() -> ui::BuildContext* {
    return source ? source() : c;
  };
  // Fetched before the first wait, while the context is known to be there; afterwards the store is
  // reached without it.
  auto prefs = OnboardingServices::of(context).prefs;
  (void)co_await services.resetAndScheduleNotifications();
  // The user may finish the onboarding during the rebuild. Completion stores the flag before it
  // cancels the reminder, so checking the flag here keeps a late rebuild from adding the reminder
  // again. An unset flag counts as not complete.
  if (isMounted(again) && prefs().getBool("onboardingComplete") != true) {
    co_await services.scheduleOnboardingReminder();
  }
}

std::optional<runtime::Future<void>> startOnboardingV9EarlyNotifications(OnboardingServices onboarding,
                                                                         OnboardingV9ExitOptions options) {
  auto o = withDefaults(onboarding, std::move(options));
  auto& prefs = onboarding.prefs();
  // Presence is tested, not the value, so a latitude of 0.0 on the equator is still a known
  // location.
  const bool location = prefs.getDouble("latitude").has_value() && prefs.getDouble("longitude").has_value();
  const bool permission = prefs.getBool("hasNotificationsPermission") == true;
  // The key's presence shows that the question was answered; a stored false counts as an answer
  // too.
  const bool madhab = prefs.containsKey("earlierAsrTime");
  if (!(location && permission && madhab)) {
    ZandrelLogger::debug("Early notification scheduling skipped: location=" + flag(location) +
                         ", permission=" + flag(permission) + ", madhab=" + flag(madhab));
    return std::nullopt;
  }
  ZandrelLogger::debug("All prerequisites met — scheduling prayer notifications early");
  auto* context = o.navigatorContext();
  if (!context || !context->mounted()) return std::nullopt;
  auto services = o.services(*context);
  // An unknown permission state stops the early path, as a refusal does; the end of the completion
  // treats unknown the other way.
  if (services.notificationsAllowed() != true) return std::nullopt;
  return scheduleOnboardingEarlyNotifications(*context, std::move(services));
}

runtime::Future<void> completeOnboardingV9(std::function<ui::BuildContext*()> screenContext,
                                           OnboardingServices onboarding, OnboardingV9ExitOptions options) {
  auto o = withDefaults(onboarding, std::move(options));
  // 1-2: the app's navigator context, else the screen's; its managers.
  ContextSource source = o.navigatorContext() ? o.navigatorContext : std::move(screenContext);
  if (!isMounted(source)) co_return;
  auto services = o.services(*source());
  // 3-6: each may outlive the screen; a context gone leaves the onboarding incomplete.
  co_await services.settleAthanSetup();
  // Repeated after each awaited step up to the opt-in: returning here leaves "onboardingComplete"
  // unwritten, so the flow does not count as finished.
  if (!isMounted(source)) co_return;
  (void)co_await services.reschedulePrayerAlarms();
  if (!isMounted(source)) co_return;
  co_await services.ensureOrvessaLoaded();
  if (!isMounted(source)) co_return;
  // An unset answer means no opt-in. The opt-in itself depends on this answer alone, while the
  // later app-active call also needs the feature flag.
  const bool laNudgeOptIn = onboarding.prefs().getBool("onboardingV4LaNudgeOptIn") == true;
  if (laNudgeOptIn) co_await services.optInLaNudge();
  if (!isMounted(source)) co_return;
  // 7 on: runs to the end.
  if (o.laNudgeFlag() && laNudgeOptIn) services.laNudgeAppActive();
  auto& store = onboarding.prefs();
  // Anything but a stored true clears the seven switches. For example, "fajrNotifications" true
  // with "allNotifications" unset ends with both false.
  if (store.getBool("allNotifications") != true) {
    for (const char* key : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                            "maghribNotifications", "ishaNotifications", "allNotifications"}) {
      co_await store.setBool(key, false);
    }
  }
  // Written after the switches, so a failure among them leaves the flow incomplete. An error in a
  // later step reaches the caller with the flag already stored.
  co_await store.setBool("onboardingComplete", true);
  co_await store.remove("onboardingV9LastStepId");
  // The callback is tested because calling an empty std::function throws, and the mount is tested
  // again because the store writes above have suspended.
  if (isMounted(source) && services.commitAddedMosques) services.commitAddedMosques();
  co_await PostOnboardingExperienceGate::markOnboardingCompleted();
  onboarding.sessionReplay().markFirstSessionComplete();
  co_await o.track(AnalyticsEvent::onboardingV4Completed, core::Json());
  co_await o.track(AnalyticsEvent::onboardingCompleted, core::Json{{"version", "v4"}});
  // 15: the stack becomes "/" with the reveal; the screen goes.
  if (auto* c = source(); c && c->mounted()) {
    if (auto* navigator = ui::Navigator::maybeOf(*c, true)) {
      // Not awaited, so the app group, shortcut and notification steps below go on while the
      // splash runs.
      runtime::unawaited(PostOnboardingSplashScreen::navigateToSplash(*navigator), "post-onboarding splash");
    }
  }
  co_await WidgetDataManager::syncOnboardingState(true);
  runtime::unawaited(refreshShortcutsLogged(o.refreshShortcuts), "shortcuts after onboarding");
  // 18: the new route's managers.
  auto* after = o.navigatorContext();
  if (!after || !after->mounted()) co_return;
  // The stack may have been replaced since the first bundle was made, so the managers are read
  // again from the navigator's current context. With no app navigator the function has already
  // returned, even if the screen's context served until now.
  auto next = o.services(*after);
  co_await next.cancelOnboardingReminder();
  if (!isMounted(o.navigatorContext)) co_return;
  // Just an explicit refusal skips this: true and unknown both reschedule, and false goes straight
  // to the watch update.
  if (next.notificationsAllowed() != false) (void)co_await next.resetAndScheduleLocalNotifications();
  if (!isMounted(o.navigatorContext)) co_return;
  next.sendDataToWatch();
}

}  // namespace tessarin
