/*
 * Runs the nearby search as a coroutine and publishes its steps through status_, results_ and
 * failure_, notifying listeners at each. Every search, and every clear() that has something to
 * reset, raises generation_; a search compares its own number after each wait and stops when it is
 * no longer the current one. Results are warmed through the manager that found them, and
 * readyToReveal() later asks that same manager. App lifecycle changes clear the session on pause
 * and may bring the page back on resume.
 */
#include "tessarin/backend/managers/masjid/nearby_masjid_session.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"

namespace tessarin {
namespace {

platform::SharedPreferences& sessionPrefs() { return platform::SharedPrefs::instance(); }

// The home page, with the nearest-mosque page counted as the last visited one where it is not
// offered.
MasjidHomePage::Value homePage() {
  MasjidHomePage::Value v = MasjidHomePage::stored();
  if (v == MasjidHomePage::nearestMosque && !MasjidHomePage::isNearbyPageOffered()) return MasjidHomePage::lastVisited;
  return v;
}

}  // namespace

std::string_view analyticsReason(NearbyMasjidFailure f) {
  switch (f) {
    case NearbyMasjidFailure::noLocation: return "no_location";
    case NearbyMasjidFailure::noneNearby: return "none_nearby";
    case NearbyMasjidFailure::lookupFailed: return "lookup_failed";
  }
  return "lookup_failed";
}

NearbyMasjidSession::NearbyMasjidSession(SelectionReader sourceSelections, Options options)
    : sourceSelections_(std::move(sourceSelections)), options_(std::move(options)) {
  if (!options_.clock) options_.clock = [] { return core::DateTime::now(); };
  if (!options_.delay) options_.delay = [](core::Duration d) { return runtime::delay(d); };
  if (!options_.track) {
    options_.track = [](std::string event, core::Json properties) {
      // An event name that analytics does not know is dropped silently.
      auto e = analyticsEventFromWireName(event);
      if (e) runtime::unawaited(AnalyticsService::instance().trackWithMap(*e, std::move(properties)), "mosque analytics");
    };
  }
  pageActive_ = sessionPrefs().getBool(kPageWasNearbyKey).value_or(false);
  lifecycleListener_ = platform::AppLifecycle::instance().addListener([this] { onLifecycle(); });
}

NearbyMasjidSession::~NearbyMasjidSession() {
  if (!isDisposed()) dispose();
}

void NearbyMasjidSession::dispose() {
  // The flag makes current() false, so a search still waiting ends at its next check instead of
  // notifying a disposed object.
  if (!disposed_) platform::AppLifecycle::instance().removeListener(lifecycleListener_);
  disposed_ = true;
  ChangeNotifier::dispose();
}

std::optional<MasjidSummary> NearbyMasjidSession::masjid() const {
  if (results_.empty()) return std::nullopt;
  return results_[size_t(std::clamp(selectedIndex_, 0, int(results_.size()) - 1))];
}

bool NearbyMasjidSession::readyToReveal() const {
  auto m = masjid();
  if (!hasResult() || !m) return false;
  // With no living manager there is no timetable to wait for, so the result may be shown at once.
  // The lifetime token has to be checked before the raw pointer is used.
  if (!warmManager_ || warmManagerAlive_.expired() || !warmEpoch_) return true;
  core::DateTime today = MasjidLocalClock::dateAtOffset(*m, 0);
  if (warmManager_->dayFor(m->id, today, *warmEpoch_)) return true;
  return warmManager_->hasFailedFetch(m->id, today, *warmEpoch_);
}

void NearbyMasjidSession::warm(const MasjidSummary& mosque) {
  if (!warmManager_ || warmManagerAlive_.expired() || !warmEpoch_) return;
  // The returned day is ignored; the call is made so that the manager fetches a week it does not
  // have yet.
  warmManager_->dayFor(mosque.id, MasjidLocalClock::dateAtOffset(mosque, 0), *warmEpoch_);
}

runtime::Future<void> NearbyMasjidSession::holdSearchingFloor(core::DateTime start) {
  // An answer after 500 ms waits another 2500 ms; one that took 3 seconds or longer does not wait.
  core::Duration passed = options_.clock() - start;
  if (passed < kMinimumSearching) co_await scope().bind(options_.delay(kMinimumSearching - passed));
}

runtime::Future<void> NearbyMasjidSession::settleFailure(int64_t generation, NearbyMasjidFailure failure,
                                                         core::DateTime start, bool holdFloor) {
  if (!current(generation)) co_return;
  if (holdFloor) {
    co_await holdSearchingFloor(start);
    // The wait leaves time for a newer search or a reset, whose state must not be overwritten by
    // this failure.
    if (!current(generation)) co_return;
  }
  status_ = NearbyMasjidStatus::failed;
  failure_ = failure;
  results_.clear();
  options_.track("masjid_nearby_search_failed",
                 core::Json{{"reason", analyticsReason(failure)},
                            {"search_ms", (options_.clock() - start).inMilliseconds()}});
  notifyListeners();
}

runtime::Future<void> NearbyMasjidSession::search(int64_t epoch, MasjidManager& manager, bool locationIsLive) {
  if (disposed_) co_return;
  // From here on any older search fails its current() check.
  const int64_t generation = ++generation_;
  const core::DateTime start = options_.clock();
  foundStarted_ = revealed_ = listAnimated_ = false;
  status_ = NearbyMasjidStatus::searching;
  failure_.reset();
  results_.clear();
  selectedIndex_ = 0;
  searchEpoch_ = epoch;
  notifyListeners();
  if (!locationIsLive) {
    // Nothing was looked up, so the failure skips the minimum searching time.
    co_await settleFailure(generation, NearbyMasjidFailure::noLocation, start, false);
    co_return;
  }
  std::vector<MasjidSummary> found;
  bool failed = false;
  try {
    found = co_await scope().bind(manager.nearbyMasjids(epoch));
  } catch (...) {
    // C++ does not allow co_await inside a catch handler, so the failure is only noted here and
    // settled below.
    failed = true;
  }
  if (failed) {
    co_await settleFailure(generation, NearbyMasjidFailure::lookupFailed, start);
    co_return;
  }
  if (!current(generation)) co_return;
  std::vector<std::pair<MasjidSummary, std::optional<double>>> within;
  for (auto& m : found) {
    auto d = manager.distanceKmTo(m);
    // A mosque of unknown distance stays in; only a known distance beyond the radius excludes it.
    // The distance is taken before the mosque is moved away.
    if (!d || *d <= kRadiusKm) within.emplace_back(std::move(m), d);
  }
  if (within.empty()) {
    co_await settleFailure(generation, manager.hasDeviceLocation() ? NearbyMasjidFailure::noneNearby
                                                                   : NearbyMasjidFailure::noLocation,
                           start);
    co_return;
  }
  // Counted before the cut to three: with five in range, analytics reports 5 candidates while 3
  // are shown.
  const size_t candidates = within.size();
  // Nearest first, unknown distances last (treating those as equal to everything is no
  // ordering, and a sort may then misplace the nearest).
  std::stable_sort(within.begin(), within.end(), [](const auto& a, const auto& b) {
    // True only for a known distance against an unknown one. Two unknowns are equivalent, and the
    // stable sort leaves them in the order received.
    if (!a.second || !b.second) return a.second.has_value() && !b.second.has_value();
    return *a.second < *b.second;
  });
  if (within.size() > 3) within.resize(3);
  warmManager_ = &manager;
  // The manager is held by plain pointer, so this token tells warm() and readyToReveal() whether
  // it still exists.
  warmManagerAlive_ = manager.lifetime();
  warmEpoch_ = epoch;
  // Warming before the wait lets the timetables load during the remaining searching time.
  for (const auto& [m, d] : within) warm(m);
  co_await holdSearchingFloor(start);
  if (!current(generation)) co_return;
  status_ = NearbyMasjidStatus::found;
  results_.clear();
  for (auto& [m, d] : within) results_.push_back(m);
  selectedIndex_ = 0;
  core::Json props = results_.front().analyticsProps();
  // Rounded to one decimal, so 1.84 km is sent as 1.8; the property is left out when the distance
  // is unknown.
  if (within.front().second) props["distance_km"] = std::round(*within.front().second * 10) / 10;
  props["candidates"] = candidates;
  props["search_ms"] = (options_.clock() - start).inMilliseconds();
  options_.track("masjid_nearby_found", std::move(props));
  notifyListeners();
}

void NearbyMasjidSession::ensureSearched(int64_t epoch, bool locationIsLive, MasjidManager& manager) {
  // A found result is reused only for the same epoch. After a failure or a reset the next call
  // searches again.
  if (hasResult() && searchEpoch_ == epoch) return;
  if (status_ == NearbyMasjidStatus::searching) return;
  runtime::unawaited(search(epoch, manager, locationIsLive), "nearby mosque search");
}

void NearbyMasjidSession::selectMasjid(int index) {
  if (index < 0 || index >= int(results_.size()) || index == selectedIndex_) return;
  selectedIndex_ = index;
  warm(results_[size_t(index)]);
  notifyListeners();
}

void NearbyMasjidSession::markFoundStarted() {
  if (foundStarted_) return;
  foundStarted_ = true;
  notifyListeners();
}

void NearbyMasjidSession::markRevealed() {
  if (revealed_) return;
  revealed_ = true;
  notifyListeners();
}

void NearbyMasjidSession::setPageActive(bool active) {
  bool storedValue = sessionPrefs().getBool(kPageWasNearbyKey).value_or(false);
  // The stored value is compared too, so a store that disagrees with memory is written again.
  // Listeners are not told here; clear() and onLifecycle() do that themselves.
  if (active == pageActive_ && active == storedValue) return;
  pageActive_ = active;
  runtime::unawaited(sessionPrefs().setBool(kPageWasNearbyKey, active), "storing the nearby page");
}

void NearbyMasjidSession::clear(bool keepPageActive) {
  // Remembered before setPageActive() changes it, so that a session with nothing else to reset
  // still notifies when the page goes.
  bool wasActive = pageActive_;
  if (!keepPageActive) setPageActive(false);
  foundStarted_ = revealed_ = listAnimated_ = false;
  if (status_ != NearbyMasjidStatus::idle || !results_.empty()) {
    // Drops a search that is still running: its result no longer matches the generation.
    ++generation_;
    status_ = NearbyMasjidStatus::idle;
    results_.clear();
    selectedIndex_ = 0;
    failure_.reset();
    searchEpoch_.reset();
    notifyListeners();
  } else if (wasActive && !pageActive_) {
    notifyListeners();
  }
}

bool NearbyMasjidSession::shouldOpenOnLaunch() {
  switch (homePage()) {
    case MasjidHomePage::gpsLocation: return false;
    case MasjidHomePage::nearestMosque: return true;
    case MasjidHomePage::lastVisited: return sessionPrefs().getBool(kPageWasNearbyKey).value_or(false);
  }
  return false;
}

void NearbyMasjidSession::onLifecycle() {
  auto state = platform::AppLifecycle::instance().state();
  if (!state || disposed_) return;
  if (*state == platform::AppLifecycleState::paused || *state == platform::AppLifecycleState::detached) {
    paused_ = true;
    // The search is always reset in the background, but the page stays active unless the home page
    // is the location.
    clear(homePage() != MasjidHomePage::gpsLocation);
  } else if (*state == platform::AppLifecycleState::resumed && paused_) {
    // A resume that follows only `inactive` never set paused_, so it does not reopen the page.
    paused_ = false;
    if (MasjidHomePage::stored() == MasjidHomePage::nearestMosque && MasjidHomePage::isNearbyPageOffered() &&
        !pageActive_) {
      setPageActive(true);
      // Without a reader the count is taken as 0.
      activatedAtSelection = sourceSelections_ ? sourceSelections_() : 0;
      notifyListeners();
    }
  }
}

}  // namespace tessarin
