/*
 * Starts the prayer notifications early when the stored answers allow it, and carries a finished
 * onboarding over to the app. The completion settles the v4 choices first, asking for its context
 * again after each wait, then passes to a shared tail that writes the lasting marks, opens the
 * splash and does the slower work beneath it. The managers are looked up once and kept as raw
 * pointers, so they must outlive that work. Two wrappers control repetition: one lets the early
 * start through once, the other makes overlapping completions share a single run.
 */
#include "tessarin/screens/onboarding_kit/exits/onboarding_v4_exits.h"

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/shortcuts_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding_kit/post_onboarding_splash_screen.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_progress_storage.h"
#include "tessarin/services/onboarding/onboarding_v4_athan_upsell_setup_service.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

const char* text(bool v) { return v ? "true" : "false"; }

// The type is tested, not the value, so a coordinate of 0 counts as known. A coordinate may be
// stored as an integer or a double; a missing one or a string does not count.
bool isNumber(const std::optional<platform::PrefValue>& v) {
  return v && (std::holds_alternative<double>(*v) || std::holds_alternative<int64_t>(*v));
}

// An unmounted context is treated like none, so callers need a single null test.
ui::BuildContext* mountedOrNull(ui::BuildContext* context) { return context && context->mounted() ? context : nullptr; }

}  // namespace

OnboardingContextGetter onboardingAppNavigatorGetter() {
  // An unset source answers null here; calling an empty std::function would throw.
  return [source = onboardingAppNavigatorContext()]() -> ui::BuildContext* { return source ? source() : nullptr; };
}

OnboardingContextGetter onboardingNavigatorOrScreen(OnboardingContextGetter navigator, OnboardingContextGetter screen) {
  return [navigator = std::move(navigator), screen = std::move(screen)]() -> ui::BuildContext* {
    // Only null falls through to the screen. A navigator context that exists but is unmounted is
    // returned as it is, and the callers' mountedOrNull then treats it as gone.
    if (auto* c = navigator ? navigator() : nullptr) return c;
    return screen ? screen() : nullptr;
  };
}

std::function<runtime::Future<void>()> onboardingEarlyNotificationsOnce(
    std::function<std::optional<runtime::Future<void>>()> start) {
  // Set before the wait, kept only when scheduling started.
  auto started = std::make_shared<bool>(false);
  // The flag is shared, so copies of the returned function count as one. Captures belong to the
  // closure and not to the coroutine's frame, so none of them is read after the wait; `work` lives
  // in the frame.
  return [started, start = std::move(start)]() -> runtime::Future<void> {
    // A second call returns at once, even while the first one's work is still running; it does not
    // wait for it.
    if (*started) co_return;
    *started = true;
    auto work = start();
    if (!work) {
      *started = false;
      co_return;
    }
    co_await *work;
  };
}

OnboardingV4ExitServices& OnboardingV4ExitServices::current() {
  // One mutable set for the whole process: a replacement made by a test stays until it is put
  // back.
  static OnboardingV4ExitServices services{
      .notifications = [](ui::BuildContext& c) { return ui::maybeRead<NotificationManager>(c); },
      .prayers = [](ui::BuildContext& c) { return ui::maybeRead<PrayerTimeManager>(c); },
      .orvessa = [](ui::BuildContext& c) { return ui::maybeRead<OrvessaStateManager>(c); }};
  return services;
}

std::optional<runtime::Future<void>> startOnboardingV4EarlyNotifications(const OnboardingServices& onboarding) {
  auto& prefs = onboarding.prefs();
  const bool location = isNumber(prefs.get("latitude")) && isNumber(prefs.get("longitude"));
  const bool permission = prefs.getBool("hasNotificationsPermission").value_or(false);
  // Presence is what counts: a stored false is also an answer to the madhab question.
  const bool madhab = prefs.containsKey("earlierAsrTime");
  if (!(location && permission && madhab)) {
    ZandrelLogger::debug(std::string("Early notification scheduling skipped: location=") + text(location) +
                         ", permission=" + text(permission) + ", madhab=" + text(madhab));
    return std::nullopt;
  }
  ZandrelLogger::debug("All prerequisites met — scheduling prayer notifications early");
  auto navigator = onboardingAppNavigatorGetter();
  auto* context = mountedOrNull(navigator());
  if (!context) return std::nullopt;
  auto& services = OnboardingV4ExitServices::current();
  auto* notifications = services.notifications(*context);
  auto* prayers = services.prayers(*context);
  // Only an explicit true goes on. The completion's tail is less strict and skips its scheduling
  // only on an explicit false.
  if (!notifications || !prayers || notifications->notifsAllowed() != true) return std::nullopt;
  OnboardingExitServices work;
  // The managers are captured by value, as pointers, because the work can still be running after
  // this function's locals are gone.
  work.resetAndScheduleNotifications = [notifications, prayers] { return notifications->resetAndScheduleNotifications(*prayers); };
  work.scheduleOnboardingReminder = [notifications] { return notifications->scheduleOnboardingReminder(); };
  return scheduleOnboardingEarlyNotifications(*context, std::move(work));
}

runtime::Future<void> completeOnboardingV4(OnboardingContextGetter screenContext) {
  // 1. The app's navigator context, else the screen's; gone: nothing happens.
  auto navigator = onboardingAppNavigatorGetter();
  auto context = onboardingNavigatorOrScreen(navigator, screenContext);
  auto gone = [&] { return mountedOrNull(context()) == nullptr; };
  auto* start = mountedOrNull(context());
  // Nothing has been written yet, so returning here leaves the onboarding as it was.
  if (!start) co_return;
  // 2. The managers, and the services handed down to the context.
  const auto onboarding = OnboardingServices::of(*start);
  auto& services = OnboardingV4ExitServices::current();
  // `start` is used only up to the first wait, since its screen may go during one; after that the
  // getter is asked again through gone().
  NotificationManager* notifications = services.notifications(*start);
  PrayerTimeManager* prayers = services.prayers(*start);
  OrvessaStateManager* orvessa = services.orvessa(*start);
  // 3. The athan choice recorded on the athan pages.
  if (notifications) {
    co_await OnboardingV4AthanUpsellSetupService::settleRecordedSetup(
        [notifications](const AthanUpsellPrayerOption& option, bool enabled, bool useAlarm) {
          return notifications->applyOnboardingAthanPreference(option, enabled, useAlarm);
        });
  }
  // A stop here or at the later checks comes before "onboardingComplete" is written, so the flow
  // still counts as unfinished.
  if (gone()) co_return;
  // 4. The native prayer alarms, on the scheduling queue.
  if (notifications && prayers) co_await notifications->reschedulePrayerAlarms(*prayers);
  if (gone()) co_return;
  // 5. The Orvessa state loaded.
  if (orvessa && !orvessa->loadedOnce()) co_await orvessa->refreshState();
  if (gone()) co_return;
  // 6. The Live Activity nudge opt-in.
  auto& prefs = onboarding.prefs();
  const bool nudgeOptIn = prefs.getBool("onboardingV4LaNudgeOptIn").value_or(false);
  if (nudgeOptIn) co_await onboarding.laNudge().optInFromOnboarding();
  if (gone()) co_return;
  // From here on it runs to the end.
  if (FeatureFlagManager::isEnabled(FeatureFlag::prayerLaNudge) &&
      onboarding.prefs().getBool("onboardingV4LaNudgeOptIn").value_or(false)) {
    // Not awaited, so a slow nudge delays neither the completion marks nor the splash.
    runtime::unawaited(onboarding.laNudge().handleAppActive(prayers), "nudge after onboarding");
  }
  // Both getters are passed on: the tail opens the splash from the combined one but asks the
  // navigator's alone before the final notification work. The clearing callback holds its own copy
  // of the services.
  co_await finishOnboardingCompletion(
      context, navigator, notifications, prayers,
      {.completedEvent = AnalyticsEvent::onboardingV4Completed,
       .version = "v4",
       .clearProgress = [onboarding] { return OnboardingV4ProgressStorage::clear(onboarding); },
       .services = onboarding});
}

runtime::Future<void> finishOnboardingCompletion(OnboardingContextGetter context, OnboardingContextGetter navigator,
                                                 NotificationManager* notifications, PrayerTimeManager* prayers,
                                                 OnboardingCompletionTail tail) {
  // The handed store, reached at each step: the tail holds the services as long as it runs.
  if (!tail.services.prefs().getBool("allNotifications").value_or(false)) {
    // With the overall switch missing or false, all seven keys get an explicit false. With it on,
    // the single prayers keep what was stored for them.
    for (const char* key : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                            "maghribNotifications", "ishaNotifications", "allNotifications"}) {
      co_await tail.services.prefs().setBool(key, false);
    }
  }
  // Written before the resume point is cleared: an interruption between the two leaves a finished
  // flow with an old resume point, not an unfinished one that has lost its page.
  co_await tail.services.prefs().setBool("onboardingComplete", true);
  co_await tail.clearProgress();
  co_await PostOnboardingExperienceGate::markOnboardingCompleted();
  tail.services.sessionReplay().markFirstSessionComplete();
  co_await tail.services.analytics().track(tail.completedEvent);
  co_await tail.services.analytics().trackWithMap(AnalyticsEvent::onboardingCompleted, {{"version", tail.version}});
  // The context is needed only for the splash. If it is gone, the steps below still run, as the
  // marks are already stored.
  if (auto* c = mountedOrNull(context())) {
    if (auto* nav = ui::Navigator::maybeOf(*c, true)) {
      // Not awaited, so the remaining steps run while the splash is on screen.
      runtime::unawaited(PostOnboardingSplashScreen::navigateToSplash(*nav), "post-onboarding splash");
    }
  }
  co_await WidgetDataManager::syncOnboardingState(true);
  ShortcutsManager::forceRefresh().onComplete([](const runtime::Future<void>& f) {
    try {
      // get() rethrows a failed refresh here, where it is logged; the completion neither waits for
      // the shortcuts nor fails with them.
      f.get();
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Error refreshing shortcuts after onboarding: ") + e.what());
    }
  });
  // The navigator's own context is asked, not the combined one: a mounted onboarding screen is not
  // enough for this part.
  if (mountedOrNull(navigator()) && notifications) {
    // The reminder is cancelled whether or not notifications are allowed, as the onboarding it
    // refers to is over.
    co_await notifications->cancelOnboardingReminder();
    if (notifications->notifsAllowed() != false && prayers) {
      co_await notifications->resetAndScheduleLocalNotifications(*prayers);
    }
    co_await WidgetDataManager::sendDataToWatch(prayers);
  }
}

OnboardingV4CompletionGuard::OnboardingV4CompletionGuard(std::function<runtime::Future<void>()> complete,
                                                         bool oncePerSuccess)
    : complete_(std::move(complete)), oncePerSuccess_(oncePerSuccess) {}

runtime::Future<void> OnboardingV4CompletionGuard::run() {
  // The coroutine keeps its own share of the state and touches nothing else after its wait, so the
  // guard may be destroyed while a completion is under way.
  auto state = state_;
  if (oncePerSuccess_ && state->succeeded) co_return;
  if (state->running) {
    // A joining call awaits the same future, so it ends when the first run does.
    co_await state->current;
    co_return;
  }
  state->running = true;
  state->current = complete_();
  try {
    co_await state->current;
  } catch (...) {
    // Cleared before the error goes on to the caller, so a later call can try again; `succeeded`
    // stays false.
    state->running = false;
    throw;
  }
  state->running = false;
  // With `oncePerSuccess`, a failed first run lets a second one start, and once that succeeds a
  // third returns at once. Without it the flag is only reported and each later call runs again.
  state->succeeded = true;
}

}  // namespace tessarin
