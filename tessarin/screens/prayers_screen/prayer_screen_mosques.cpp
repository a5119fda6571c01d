/*
 * Answers the prayers screen's mosque questions by forwarding them to the access service, the
 * manager and the nearby session read from the providers. Most calls go through resolve(), which
 * finds the three on first use, keeps raw pointers to them and subscribes, so a change in one of
 * them is passed on to this object's own listeners. When resolve() fails, callers get a neutral
 * answer such as false, 0 or an empty value. The nearby session may be absent while the other two
 * work.
 */
#include "tessarin/screens/prayers_screen/prayer_screen_mosques.h"

#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/masjid/nearby_masjid_session.h"
#include "ui/widgets/provider.h"

namespace tessarin {

AppPrayerScreenMosques::AppPrayerScreenMosques(ContextRef providers) : providers_(std::move(providers)) {
  // The bindings look the session up at each access, so constructing this object resolves nothing.
  // Without a session a read gives false or 0 and a write is dropped.
  nearbyPageActive.get = [this] { return resolve() && session_ ? session_->isPageActive() : false; };
  nearbyPageActive.set = [this](bool v) {
    if (resolve() && session_) session_->setPageActive(v);
  };
  launchPageApplied.get = [this] { return resolve() && session_ ? session_->launchPageApplied : false; };
  launchPageApplied.set = [this](bool v) {
    if (resolve() && session_) session_->launchPageApplied = v;
  };
  activatedAtSelection.get = [this] { return resolve() && session_ ? session_->activatedAtSelection : int64_t{0}; };
  activatedAtSelection.set = [this](int64_t v) {
    if (resolve() && session_) session_->activatedAtSelection = v;
  };
}

AppPrayerScreenMosques::~AppPrayerScreenMosques() {
  for (size_t i = 0; i < following_.size(); ++i) {
    // alive_[i] belongs to following_[i]. The expiry test has to come first, since the raw pointer
    // may dangle once the notifier is gone.
    if (!alive_[i].expired() && !following_[i].first->isDisposed()) following_[i].first->removeListener(following_[i].second);
  }
}

bool AppPrayerScreenMosques::resolve() const {
  // Its provider disposes it before that provider's element goes: the context is not asked after.
  if (isDisposed()) return false;
  // After the first success the providers are not asked again. Once a followed notifier has
  // expired, the session included, this answers false from then on.
  if (access_ && manager_) {
    for (const auto& a : alive_) {
      if (a.expired()) return false;
    }
    return true;
  }
  ui::BuildContext* c = providers_ ? providers_() : nullptr;
  if (!c) return false;
  access_ = ui::maybeRead<MasjidTimetablesService>(*c);
  manager_ = ui::maybeRead<MasjidManager>(*c);
  session_ = ui::maybeRead<NearbyMasjidSession>(*c);
  // Access and manager are needed together. With both cleared, the next call starts the lookup
  // afresh.
  if (!access_ || !manager_) {
    access_ = nullptr;
    manager_ = nullptr;
    return false;
  }
  // The getters are const but changed() is not, and the listener has to call it.
  auto* self = const_cast<AppPrayerScreenMosques*>(this);
  for (runtime::ChangeNotifier* n : std::initializer_list<runtime::ChangeNotifier*>{access_, manager_, session_}) {
    // A missing session is skipped, so the two lists hold two entries instead of three. Filling
    // both in the same pass keeps their indices matched for the destructor.
    if (!n) continue;
    following_.emplace_back(n, n->addListener([self] { self->changed(); }));
    alive_.push_back(n->lifetime());
  }
  return true;
}

bool AppPrayerScreenMosques::isActive() const { return resolve() && access_->isActive(); }

std::optional<int64_t> AppPrayerScreenMosques::activeAccessEpoch() const {
  return resolve() ? access_->activeAccessEpoch() : std::nullopt;
}

bool AppPrayerScreenMosques::isCurrentAccessEpoch(int64_t epoch) const {
  return resolve() && access_->isCurrentAccessEpoch(epoch);
}

int AppPrayerScreenMosques::savedCount() const { return resolve() ? int(manager_->savedMasjids().size()) : 0; }

std::string AppPrayerScreenMosques::savedName(int k) const {
  auto m = savedMosque(k);
  return m ? m->displayName() : std::string();
}

std::optional<MasjidSummary> AppPrayerScreenMosques::savedMosque(int k) const {
  if (!resolve()) return std::nullopt;
  auto saved = manager_->savedMasjids();
  // k is 1-based: with two saved mosques, k = 2 reads saved[1], while 0 and 3 give none.
  if (k < 1 || k > int(saved.size())) return std::nullopt;
  return saved[size_t(k - 1)];
}

std::optional<MasjidSummary> AppPrayerScreenMosques::activeMasjid() const {
  // The manager is asked for its mosque only while access is active, so a selection it still holds
  // does not show through.
  return resolve() && access_->isActive() ? manager_->activeMasjid() : std::nullopt;
}

std::optional<std::pair<double, double>> AppPrayerScreenMosques::userPosition() const {
  return resolve() ? manager_->userPosition() : std::nullopt;
}

int AppPrayerScreenMosques::activeSourceIndex() const { return resolve() ? manager_->activeSourceIndex() : 0; }

bool AppPrayerScreenMosques::selectSourceIndex(int k, int64_t epoch) {
  return resolve() && manager_->selectSourceIndex(k, epoch);
}

int64_t AppPrayerScreenMosques::sourceSelectionCount() const {
  return resolve() ? manager_->sourceSelectionCount() : 0;
}

bool AppPrayerScreenMosques::nearbyOffered() const {
  // The preferences are tested first, so before they are initialised the answer is false. The
  // providers are not needed here.
  return platform::SharedPrefs::isInitialized() && MasjidHomePage::isNearbyPageOffered();
}

bool AppPrayerScreenMosques::shouldOpenNearbyOnLaunch() const {
  return platform::SharedPrefs::isInitialized() && NearbyMasjidSession::shouldOpenOnLaunch();
}

runtime::Future<void> AppPrayerScreenMosques::searchNearby(int64_t epoch) {
  // Without a session the caller gets a finished future, so waiting on it does not hang.
  if (!resolve() || !session_) return runtime::Future<void>::done();
  // A location the user set by hand is no live position to search around.
  bool manual = platform::SharedPrefs::instance().getBool("manualMode").value_or(false);
  return session_->search(epoch, *manager_, !manual);
}

bool AppPrayerScreenMosques::nearbyIdle() const {
  // No session counts as idle, and nearbyFailed() is then false, so the two stay consistent.
  return !(resolve() && session_) || session_->status() == NearbyMasjidStatus::idle;
}

bool AppPrayerScreenMosques::nearbyFailed() const {
  return resolve() && session_ && session_->status() == NearbyMasjidStatus::failed;
}

std::vector<MasjidSummary> AppPrayerScreenMosques::nearbyResults() const {
  return resolve() && session_ ? session_->results() : std::vector<MasjidSummary>{};
}

int AppPrayerScreenMosques::nearbySelectedIndex() const { return resolve() && session_ ? session_->selectedIndex() : 0; }

bool AppPrayerScreenMosques::nearbyFoundStarted() const { return resolve() && session_ && session_->foundStarted(); }

bool AppPrayerScreenMosques::nearbyRevealed() const { return resolve() && session_ && session_->revealed(); }

void AppPrayerScreenMosques::selectNearby(int index) {
  if (resolve() && session_) session_->selectMasjid(index);
}

}  // namespace tessarin
