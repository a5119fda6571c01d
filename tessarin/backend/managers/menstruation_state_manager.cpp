/*
 * Holds the flag that views listen to and surrounds a stored switch with its side effects. A
 * toggle flips the flag in memory, waits for the store, then either restores the flag or goes on
 * to app blocking, the nudge, analytics and the listeners, in that order. Waits in the manager's
 * own loads and toggle are bound to its scope, which ends with the manager.
 */
#include "tessarin/backend/managers/menstruation_state_manager.h"

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"

namespace tessarin {

// The member order counts: menstruationManager_ takes its repository from deps_, so deps_ must
// stay declared before it.
MenstruationStateManager::MenstruationStateManager(OrvessaStateManager* orvessa, MenstruationStateDependencies deps)
    : orvessa_(orvessa), deps_(std::move(deps)), menstruationManager_(deps_.repository) {
  if (!deps_.setNudgeSuppressed) {
    deps_.setNudgeSuppressed = [](bool suppressed) {
      return PrayerLaNudgeService::instance().setMenstruationSuppressed(suppressed);
    };
  }
  // Not waited for: until the read finishes, isEnabled() answers false whatever is stored.
  runtime::unawaited(loadState(), "menstruation state");
}

// The scope ends first, so no bound switch resumes into a half-destroyed manager.
MenstruationStateManager::~MenstruationStateManager() { dispose(); }

TrackerRepository& MenstruationStateManager::repo() const {
  return deps_.repository ? *deps_.repository : TrackerRepositoryProvider::instance();
}

// Notifies even when the stored value equals the initial false, unlike reload.
runtime::Future<void> MenstruationStateManager::loadState() {
  auto reading = repo().getIsMenstruating();
  bool stored = co_await scope().bind(reading);
  isEnabled_ = stored;
  notifyListeners();
}

runtime::Future<void> MenstruationStateManager::reload() {
  auto reading = repo().getIsMenstruating();
  bool stored = co_await scope().bind(reading);
  if (stored == isEnabled_) co_return;
  isEnabled_ = stored;
  notifyListeners();
}

runtime::Future<bool> MenstruationStateManager::toggle(MenstruationCaller caller) {
  if (isToggling_) co_return false;
  // Set before the first wait, so a second tap on the loop already finds it.
  isToggling_ = true;
  const bool previous = isEnabled_;
  isEnabled_ = !previous;
  auto switching = menstruationManager_.toggleMenstruation(std::move(caller));
  bool switched = co_await scope().bind(switching);
  if (!switched) {
    // Nothing was stored: the flag returns and nothing around the switch runs.
    isEnabled_ = previous;
    isToggling_ = false;
    co_return false;
  }
  try {
    co_await scope().bind(coordinateOrvessa(previous));
    // Neither this nor the analytics is waited for, so their failures do not fail the toggle.
    runtime::unawaited(coordinateLiveActivityNudge(isEnabled_), "menstruation nudge");
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::menstruationModeToggled,
                                                                 core::Json{{"is_enabled", isEnabled_}}),
                       "menstruation analytics");
    notifyListeners();
    if (orvessa_) {
      auto refreshing = orvessa_->refreshState();
      co_await scope().bind(refreshing);
    }
  } catch (...) {
    isToggling_ = false;
    // isEnabled_ keeps its new value here, because the switch itself was stored.
    throw;
  }
  isToggling_ = false;
  co_return true;
}

runtime::Future<void> MenstruationStateManager::coordinateOrvessa(bool previous) {
  auto& prefs = platform::SharedPrefs::instance();
  if (previous) {
    // Switching off: the windows come back when the feature was on before.
    if (prefs.getBool(kOrvessaEnabledBeforeKey).value_or(false) && orvessa_) {
      auto scheduling = orvessa_->schedulePrayerActivities();
      co_await scheduling;
    }
    co_return;
  }
  bool wasEnabled = orvessa_ && orvessa_->enabled();
  // Written at every switch on, so a false replaces a true left from an earlier time. It precedes
  // the stops: if one of them throws, switching off still knows that blocking was on.
  auto writing = prefs.setBool(kOrvessaEnabledBeforeKey, wasEnabled);
  co_await writing;
  // From here orvessa_ is not null, as wasEnabled includes that test.
  if (!wasEnabled) co_return;
  auto stopping = orvessa_->stopBlocking();
  co_await stopping;
  auto stoppingSchedules = orvessa_->stopAllSchedules();
  co_await stoppingSchedules;
}

runtime::Future<void> MenstruationStateManager::coordinateLiveActivityNudge(bool enabled) {
  auto updating = deps_.setNudgeSuppressed(enabled);
  co_await updating;
}

}  // namespace tessarin
