/*
 * Mirrors the host's app-blocking state in plain fields and decides when a shield is put up or
 * taken down. Host calls go through ScreenTimeService, and the fields change after the host has
 * answered, followed by a notification to listeners. refreshState fills the whole mirror, and the
 * single-purpose methods update their own part of it. reconcileShieldState combines the two: it
 * asks about the feature, refreshes the mirror, drains queued logs, rereads the tracker and then
 * corrects the shield. Because each await lets the prayer window move on, the window is checked
 * again just before the final change.
 */
#include "tessarin/backend/managers/orvessa_state_manager.h"

#include <algorithm>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

ScreenTimeService& service() { return ScreenTimeService::instance(); }

void debugLine(const std::string& message) { ZandrelLogger::debug(OrvessaStateManager::kLogPrefix + message); }

// The tracker's prayer of a capitalised window name; nothing for any other text.
std::optional<PrayerName> windowPrayer(std::string_view name) {
  // The match is exact and case sensitive, so a window name that is not one of the tracker's keys
  // gives nothing. Callers then treat the status as 0, which means unmarked.
  for (auto p : kAllPrayerNames) {
    if (toKeyString(p) == name) return p;
  }
  return std::nullopt;
}

// Callers start this without awaiting it, so a failed write is logged here and goes no further.
// The old snapshot then stays until a later syncIdentity succeeds in writing.
runtime::Future<void> persistSnapshot(bool configured) {
  try {
    co_await platform::SharedPrefs::instance().setBool(OrvessaStateManager::kSnapshotKey, configured);
  } catch (...) {
    ZandrelLogger::debug("Failed to persist Orvessa snapshot: " + describeError(std::current_exception()));
  }
}

// Completes with true when the work has ended, whatever its outcome.
runtime::Future<bool> settled(runtime::Future<void> work) {
  // Swallowing the error lets followWidgetWrite tell "ended" from "still running". The failure
  // itself remains in the original future, which is awaited separately.
  try {
    co_await work;
  } catch (...) {
  }
  co_return true;
}

// Turns the drain's count into a true, so that withTimeout can use false to mean that the time ran
// out. Unlike settled, it does not catch a failing drain.
runtime::Future<bool> drained(std::function<runtime::Future<int64_t>()> drain) {
  co_await drain();
  co_return true;
}

}  // namespace

// The default dependencies are filled in before the first refresh starts, and a test can supply
// its own tracker or reload. The refresh runs on its own, so a new manager still reports loading.
OrvessaStateManager::OrvessaStateManager(OrvessaStateManagerDependencies deps) : deps_(std::move(deps)) {
  if (!deps_.tracker) {
    deps_.tracker = []() -> TrackerRepository& { return TrackerRepositoryProvider::instance(); };
  }
  if (!deps_.reloadStore) deps_.reloadStore = [] { return platform::SharedPrefs::instance().reload(); };
  if (deps_.refreshOnConstruction) runtime::unawaited(refreshState(), "the first app-blocking refresh");
}

OrvessaStateManager::~OrvessaStateManager() { dispose(); }

TrackerRepository& OrvessaStateManager::tracker() { return deps_.tracker(); }

// While loading_ is true the other fields may still hold their initial values, so the answer is
// false whatever they say.
bool OrvessaStateManager::isConfigured() const { return !loading_ && enabled_ && authorized_ && appsSelected_; }

void OrvessaStateManager::syncIdentity() {
  runtime::unawaited(AnalyticsService::instance().updateIdentifyProperties(core::Json{
                         {"orvessa_enabled", enabled_}, {"orvessa_authorized", authorized_}, {"orvessa_app_count", appCount_}}),
                     "the app-blocking person properties");
  // Before the first load the fields are defaults, and writing them would replace a good snapshot
  // from an earlier run with false.
  if (loadedOnce_) runtime::unawaited(persistSnapshot(isConfigured()));
}

runtime::Future<bool> OrvessaStateManager::refreshState() {
  try {
    // The answers are gathered in locals and copied to the fields after the last await. If the
    // fourth call throws, the first three results are dropped and the mirror is not left half old
    // and half new.
    bool authorized = co_await scope().bind(service().isAuthorized());
    bool enabled = co_await scope().bind(service().isFeatureEnabled());
    bool appsSelected = co_await scope().bind(service().hasSelectedApps());
    int64_t appCount = co_await scope().bind(service().getSelectedAppsCount());
    // With the feature off the host is not asked, and blocking counts as false.
    bool blocking = enabled ? co_await scope().bind(service().isBlocking()) : false;
    bool bypass = co_await scope().bind(service().isBypassActive());
    authorized_ = authorized;
    enabled_ = enabled;
    appsSelected_ = appsSelected;
    appCount_ = appCount;
    blocking_ = blocking;
    bypassActive_ = bypass;
    // Both flags must be set before syncIdentity, since isConfigured is false while loading and
    // the snapshot is skipped until loadedOnce_.
    loading_ = false;
    loadedOnce_ = true;
    notifyListeners();
    syncIdentity();
    co_return true;
  } catch (...) {
    ZandrelLogger::error(std::string(kLogPrefix) + "Failed to refresh state: " +
                         describeError(std::current_exception()));
  }
  // A failed refresh also ends loading, so that screens stop waiting, but loadedOnce_ is left as
  // it was.
  loading_ = false;
  notifyListeners();
  co_return false;
}

runtime::Future<bool> OrvessaStateManager::setEnabled(bool enabled, std::string reason) {
  if (!co_await scope().bind(service().setFeatureEnabled(enabled))) co_return false;
  enabled_ = enabled;
  loadedOnce_ = true;
  notifyListeners();
  syncIdentity();
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::orvessaToggled,
                                                               core::Json{{"is_enabled", enabled}, {"reason", reason}}),
                     "orvessa_toggled");
  // Switching on schedules whatever the menstruation state: the user asked for it now.
  if (enabled && appsSelected_) co_await scope().bind(service().schedulePrayerActivities());
  co_return true;
}

runtime::Future<bool> OrvessaStateManager::requestAuthorization() {
  bool granted = co_await scope().bind(service().requestAuthorization());
  // A denial is recorded too, so a permission withdrawn since the last refresh turns authorized_
  // off here.
  authorized_ = granted;
  notifyListeners();
  syncIdentity();
  runtime::unawaited(
      AnalyticsService::instance().trackWithMap(AnalyticsEvent::orvessaAuthorized, core::Json{{"is_authorized", granted}}),
      "orvessa_authorized");
  co_return granted;
}

runtime::Future<void> OrvessaStateManager::selectApps(std::optional<runtime::Future<void>> cancelSignal) {
  // A selection the host did not accept ends here, before the count is reread, an event is tracked
  // or schedules are registered.
  if (!co_await scope().bind(service().selectAppsToBlock(std::move(cancelSignal)))) co_return;
  bool has = co_await scope().bind(service().hasSelectedApps());
  int64_t count = co_await scope().bind(service().getSelectedAppsCount());
  appsSelected_ = has;
  appCount_ = count;
  notifyListeners();
  syncIdentity();
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::orvessaAppsSelected,
                                                               core::Json{{"selected_apps_count", count}}),
                     "orvessa_apps_selected");
  if (has) co_await scope().bind(service().schedulePrayerActivities());
}

runtime::Future<void> OrvessaStateManager::startBlocking(std::string prayerName) {
  // Listeners are notified even when the host refuses. The field then keeps its old value and the
  // screen redraws from it.
  if (co_await scope().bind(service().startBlockingOutcome(std::move(prayerName)))) blocking_ = true;
  notifyListeners();
}

runtime::Future<void> OrvessaStateManager::stopBlocking() {
  if (co_await scope().bind(service().stopBlockingOutcome())) blocking_ = false;
  notifyListeners();
}

runtime::Future<void> OrvessaStateManager::clearBypass() {
  if (co_await scope().bind(service().clearBypassOutcome())) bypassActive_ = false;
  notifyListeners();
}

runtime::Future<void> OrvessaStateManager::syncPrayerCompletion(std::string prayerName, int64_t status,
                                                                core::DateTime prayerDate) {
  co_await scope().bind(service().syncPrayerCompletion(std::move(prayerName), status, prayerDate));
  // The bypass is ended before blocking is reread below, so the value shown reflects the host's
  // state after both calls.
  if (status > 0 && bypassActive_) co_await scope().bind(clearBypass());
  if (enabled_) {
    blocking_ = co_await scope().bind(service().isBlocking());
    notifyListeners();
  }
}

runtime::Future<void> OrvessaStateManager::schedulePrayerActivities() {
  bool menstruating = co_await scope().bind(tracker().getIsMenstruating());
  if (enabled_ && appsSelected_ && !menstruating) co_await scope().bind(service().schedulePrayerActivities());
}

runtime::Future<void> OrvessaStateManager::stopAllSchedules() { co_await scope().bind(service().stopAllSchedules()); }

runtime::Future<void> OrvessaStateManager::scheduleAfterWidgetWrite(runtime::Future<void> write) {
  // The identity of the write is its shared state, so two copies of one future count as the same
  // write. Entries whose state is gone are erased first, which keeps the list from growing over
  // the session.
  auto id = runtime::detail::Access::state(write);
  std::erase_if(widgetWriteFollowUps_, [](const FollowUp& f) { return f.write.expired(); });
  for (const auto& f : widgetWriteFollowUps_) {
    if (f.write.lock() == id) return f.followUp;
  }
  auto followUp = followWidgetWrite(write);
  widgetWriteFollowUps_.push_back({id, followUp});
  return followUp;
}

runtime::Future<void> OrvessaStateManager::followWidgetWrite(runtime::Future<void> write) {
  // A write that takes 1 s gives one scheduling, at 1 s. One that takes 5 s gives two, at 3 s and
  // at 5 s. A write that failed within the wait counts as finished.
  bool finished = co_await scope().bind(runtime::withTimeout(settled(write), kWidgetWriteWait, false));
  co_await scope().bind(schedulePrayerActivities());
  if (!finished) {
    co_await scope().bind(settled(write));
    co_await scope().bind(schedulePrayerActivities());
  }
  // Awaited last, so that a failed write surfaces to the caller without having prevented the
  // scheduling.
  co_await scope().bind(write);
}

runtime::Future<void> OrvessaStateManager::startBlockingIfCurrentPrayerIncomplete(std::string prayerName,
                                                                                  core::DateTime windowDate) {
  if (!enabled_ || !appsSelected_) co_return;
  if (co_await scope().bind(tracker().getIsMenstruating())) co_return;
  auto prayer = windowPrayer(prayerName);
  // An unrecognised window name is read as status 0 and so goes on to be blocked, the same as an
  // unmarked prayer.
  int64_t status = prayer ? co_await scope().bind(tracker().getPrayerStatus(windowDate, *prayer)) : 0;
  if (status != 0) co_return;
  debugLine("Starting blocking for incomplete " + prayerName);
  co_await scope().bind(startBlocking(prayerName));
}

bool OrvessaStateManager::windowStillCurrent(const std::function<EffectivePrayerWindow()>& currentWindow,
                                             const std::string& prayerName, const core::DateTime& windowDate) {
  // Name and calendar day must both match: Isha of the 5th is not Isha of the 6th. The time of day
  // in the two dates is ignored.
  auto now = currentWindow();
  auto a = now.date.fields(), b = windowDate.fields();
  return now.prayerName == prayerName && a.year == b.year && a.month == b.month && a.day == b.day;
}

runtime::Future<void> OrvessaStateManager::reconcileShieldState(std::function<runtime::Future<int64_t>()> drain,
                                                                core::DateTime windowDate, std::string prayerName,
                                                                std::function<EffectivePrayerWindow()> currentWindow) {
  if (reconciling_) co_return;
  reconciling_ = true;
  // The guard's destructor resets the flag on a normal end and on an exception alike. Without it,
  // one failed reconcile would make later ones return at the check above.
  struct Clear {
    bool* flag;
    ~Clear() { *flag = false; }
  } clear{&reconciling_};
  co_await scope().bind(reconcile(std::move(drain), windowDate, std::move(prayerName), std::move(currentWindow)));
}

runtime::Future<void> OrvessaStateManager::reconcile(std::function<runtime::Future<int64_t>()> drain,
                                                     core::DateTime windowDate, std::string prayerName,
                                                     std::function<EffectivePrayerWindow()> currentWindow) {
  ScreenTimeOutcome<bool> feature;
  try {
    feature = co_await scope().bind(service().isFeatureEnabledOutcome());
  } catch (...) {
    co_return;
  }
  // Without an answer the shield is left as it is: lifting it on a host error would undo the
  // monitor's shield whenever the host stumbles.
  if (feature.hostError) {
    debugLine("Reconcile: feature state unknown, leaving the shield");
    co_return;
  }
  if (!feature.value) {
    // The host is asked directly because the mirror has not been refreshed yet on this path and
    // blocking_ may be stale.
    if (co_await scope().bind(service().isBlocking())) co_await scope().bind(stopBlocking());
    co_return;
  }
  if (!co_await scope().bind(refreshState()) || !enabled_) co_return;

  bool inTime = co_await scope().bind(runtime::withTimeout(drained(std::move(drain)), kDrainBudget, false));
  if (!inTime) {
    debugLine("Reconcile: queued logs timed out, skipping");
    co_return;
  }

  // The reload comes after the drain and before the tracker reads, so the status below includes
  // prayers written outside this runtime.
  co_await scope().bind(deps_.reloadStore());
  bool menstruating = co_await scope().bind(tracker().getIsMenstruating());
  auto prayer = windowPrayer(prayerName);
  int64_t status = prayer ? co_await scope().bind(tracker().getPrayerStatus(windowDate, *prayer)) : 0;

  if (status > 0 || menstruating) {
    // Menstruation alone lifts the shield without reporting a completion, because no prayer was
    // logged.
    if (status > 0) co_await scope().bind(syncPrayerCompletion(prayerName, status, windowDate));
    if (blocking_) debugLine("Reconcile: clearing stale shield for completed " + prayerName);
    if (windowStillCurrent(currentWindow, prayerName, windowDate)) {
      co_await scope().bind(stopBlocking());
    } else {
      debugLine("Reconcile: window moved past " + prayerName + " mid-reconcile, skipping clear");
    }
    co_return;
  }
  // Nothing is missing when the shield is already up, and none may be applied without
  // authorization or chosen apps, or while a bypass runs.
  if (blocking_ || !authorized_ || !appsSelected_ || bypassActive_) co_return;
  if (windowStillCurrent(currentWindow, prayerName, windowDate)) {
    debugLine("Reconcile: applying missed shield for incomplete " + prayerName);
    co_await scope().bind(startBlocking(prayerName));
  } else {
    debugLine("Reconcile: window moved past " + prayerName + " mid-reconcile, skipping missed shield");
  }
}

}  // namespace tessarin
