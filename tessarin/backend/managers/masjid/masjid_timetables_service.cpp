/*
 * Folds the remote flags and the user's switch into one snapshot and counts the changes between
 * active and inactive. The constructor takes the first snapshot and then listens to the flags'
 * revision; from there a flag change and a switch change both go through recompute(), which alone
 * moves the epoch. The switch takes effect in memory first, and its writes follow one another on a
 * chain of futures.
 */
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/feature_flag_manager.h"

namespace tessarin {
namespace {

// Waits for the previous write, then writes; the result goes to `done`, never to the chain.
runtime::Future<void> chainedWrite(runtime::Future<void> previous, bool enabled,
                                   std::shared_ptr<runtime::Completer<void>> done) {
  try {
    // Whatever the earlier link throws is dropped here, so one bad write does not stop the ones
    // queued after it.
    co_await previous;
  } catch (...) {
  }
  bool stored = false;
  try {
    auto writing = platform::SharedPrefs::instance().setBool(MasjidTimetablesService::kEnabledKey, enabled);
    stored = co_await writing;
  } catch (...) {
    stored = false;
  }
  if (stored) {
    done->complete();
  } else {
    done->completeError(std::make_exception_ptr(core::StateError("Could not persist mosque timetable preference")));
  }
}

}  // namespace

MasjidTimetablesService::MasjidTimetablesService() {
  enabledByUser_ = platform::SharedPrefs::instance().getBool(kEnabledKey).value_or(true);
  snapshot_ = read();
  epoch_ = snapshot_.isActive() ? 1 : 0;
  revisionListener_ = FeatureFlagManager::effectiveConfigurationRevision().addListener([this] { recompute(); });
  following_ = true;
}

MasjidTimetablesService::~MasjidTimetablesService() {
  if (following_) FeatureFlagManager::effectiveConfigurationRevision().removeListener(revisionListener_);
}

MasjidTimetablesAccessSnapshot MasjidTimetablesService::read() const {
  MasjidTimetablesAccessSnapshot s;
  s.configReady = FeatureFlagManager::inAppDefaultsInstalled();
  s.mosquePlatform = s.configReady && FeatureFlagManager::isEnabled(FeatureFlag::mosquePlatform);
  s.labs = s.configReady && FeatureFlagManager::isEnabled(FeatureFlag::labs);
  s.enabledByUser = enabledByUser_;
  return s;
}

std::optional<int64_t> MasjidTimetablesService::activeAccessEpoch() const {
  if (!isActive()) return std::nullopt;
  return epoch_;
}

bool MasjidTimetablesService::isAvailable() const {
  return FeatureFlagManager::inAppDefaultsInstalled() && FeatureFlagManager::isEnabled(FeatureFlag::mosquePlatform);
}

void MasjidTimetablesService::recompute() {
  if (isDisposed()) return;
  MasjidTimetablesAccessSnapshot fresh = read();
  if (fresh.hasSameInputs(snapshot_)) return;
  // Both edges count: 1 while first active, 2 once switched off, 3 when on again. An input that
  // changes without changing isActive(), such as `labs` going off while the switch is off,
  // notifies but keeps the epoch.
  if (fresh.isActive() != snapshot_.isActive()) ++epoch_;
  snapshot_ = fresh;
  notifyListeners();
}

runtime::Future<void> MasjidTimetablesService::setEnabledByUser(bool enabled) {
  if (enabled == enabledByUser_) return runtime::Future<void>::done();
  enabledByUser_ = enabled;
  recompute();
  auto done = std::make_shared<runtime::Completer<void>>();
  // The old tail moves into the new link, which becomes the tail.
  writes_ = chainedWrite(std::move(writes_), enabled, done);
  return done->future();
}

void MasjidTimetablesService::dispose() {
  if (following_) FeatureFlagManager::effectiveConfigurationRevision().removeListener(revisionListener_);
  // Keeps the destructor from removing the listener a second time.
  following_ = false;
  ChangeNotifier::dispose();
}

}  // namespace tessarin
