/*
 * Brings the stored location switches and the prayer-time manager into line with the system's
 * location permissions, in three steps run one after the other. runOnce guards against a second
 * start and calls run, which wraps the manager in a LiveManager and passes it to runSteps. The
 * order matters: the first step can turn on the in-app automatic location, which the second
 * requires before it enables the autopilot. A step that throws ends the run, and what earlier
 * steps wrote stays.
 */
#include "tessarin/services/location/onboarding_autopilot_setup.h"

#include <memory>

#include "core/errors.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

using platform::Permission;
using platform::PermissionStatus;

platform::SharedPreferences& autopilotPrefs() { return platform::SharedPrefs::instance(); }

// The manager is its app's, and the app may end while a step waits: each use asks whether it
// is still there, and a run that outlived it stops at that step.
class LiveManager {
 public:
  explicit LiveManager(PrayerTimeManager& m) : m_(&m), alive_(m.lifetime()) {}
  // expired() is tested first, so a manager that is gone is never dereferenced. The check covers
  // just the call made through this arrow; a pointer kept across a co_await would escape it.
  PrayerTimeManager* operator->() const {
    if (alive_.expired() || m_->isDisposed()) throw core::StateError("the prayer-time manager is gone");
    return m_;
  }

 private:
  PrayerTimeManager* m_;
  std::weak_ptr<void> alive_;
};

// A permanent denial wins over a while-in-use grant. With neither, nothing is changed. The
// location request is not awaited, so the later steps go on while it runs.
runtime::Future<void> syncManualMode(LiveManager m) {
  const auto whileInUse = co_await platform::Permissions::status(Permission::locationWhenInUse);
  const auto any = co_await platform::Permissions::status(Permission::location);
  if (any == PermissionStatus::permanentlyDenied) {
    co_await autopilotPrefs().setBool("manualMode", true);
    m->setAutoPilot(false);
    co_await autopilotPrefs().setBool("autoPilot", false);
    m->setInAppAutomaticLocationPermission(false);
  } else if (whileInUse == PermissionStatus::granted) {
    co_await autopilotPrefs().setBool("manualMode", false);
    if (autopilotPrefs().getBool("inAppAutomaticLocationPermission") == true)
      m->setInAppAutomaticLocationPermission(true);
    runtime::unawaited(m->getLocation(), "autopilot location");
  }
}

runtime::Future<void> enableAutoPilot(LiveManager m) {
  if (!m->inAppAutomaticLocationPermission()) co_return;
  m->setAutoPilot(true);
  co_await autopilotPrefs().setBool("autoPilot", true);
  runtime::unawaited(m->getLocation(), "autopilot location");
  co_await autopilotPrefs().setBool("manualMode", false);
  m->setInAppAutomaticLocationPermission(true);
}

runtime::Future<void> syncAutoPilot(LiveManager m) {
  // co_await binds tighter than !=, so the awaited status is what gets compared. Anything short of
  // the always permission turns the autopilot off.
  if (co_await platform::Permissions::status(Permission::locationAlways) != PermissionStatus::granted) {
    m->setAutoPilot(false);
    co_await autopilotPrefs().setBool("autoPilot", false);
  } else if (m->autoMethodChange()) {
    co_await enableAutoPilot(m);
  }
}

runtime::Future<void> syncAutomaticLocationPermission(LiveManager m) {
  // A missing preference counts as false, so a system grant alone does not switch the in-app
  // permission on.
  const bool stored = autopilotPrefs().getBool("inAppAutomaticLocationPermission").value_or(false);
  const auto status = co_await platform::Permissions::status(Permission::location);
  if (status == PermissionStatus::permanentlyDenied)
    m->setInAppAutomaticLocationPermission(false);
  else if (status == PermissionStatus::granted && stored)
    m->setInAppAutomaticLocationPermission(true);
}

// Holds the manager as a LiveManager, not by reference: a coroutine holding a notifier by
// reference would end silently with it (runtime/future.h); this run says so in its log.
runtime::Future<void> runSteps(LiveManager held) {
  try {
    if (!platform::SharedPrefs::isInitialized()) throw core::StateError("SharedPrefs not initialized");
    co_await syncManualMode(held);
    co_await syncAutoPilot(held);
    co_await syncAutomaticLocationPermission(held);
  } catch (const std::exception& e) {
    ZandrelLogger::debug(std::string("Autopilot onboarding setup failed: ") + e.what());
  }
}

}  // namespace

runtime::Future<void> OnboardingAutopilotSetup::run(PrayerTimeManager& m) { return runSteps(LiveManager(m)); }

runtime::Future<void> OnboardingAutopilotSetup::runOnce(PrayerTimeManager& manager) {
  if (started_) return pending_ ? *pending_ : runtime::Future<void>::done();
  started_ = true;
  // The pointers are parameters and not captures because the coroutine keeps copies of its
  // parameters, while captures would die with the lambda object when runOnce returns. Once the run
  // ends pending_ is empty but started_ stays set, so later callers get a done future.
  auto work = [](OnboardingAutopilotSetup* self, PrayerTimeManager* m) -> runtime::Future<void> {
    co_await run(*m);
    self->pending_.reset();
  };
  pending_ = work(this, &manager);
  return pending_ ? *pending_ : runtime::Future<void>::done();
}

void OnboardingAutopilotSetup::resetForTesting() {
  started_ = false;
  pending_.reset();
}

}  // namespace tessarin
