#pragma once
// The prayers screen's mosques answered by the app-wide mosque managers (the app's providers,
// or a view's).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tessarin/screens/prayers_screen/prayer_screen_services.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class MasjidManager;
class MasjidTimetablesService;
class NearbyMasjidSession;

// The prayers screen's mosques over the providers' access service, manager and nearby session,
// found through `providers` (the context of the provider that made it, while it is mounted)
// the first time the screen asks, so none of them is made before a screen needs it.
class AppPrayerScreenMosques : public PrayerScreenMosques {
 public:
  using ContextRef = std::function<ui::BuildContext*()>;
  explicit AppPrayerScreenMosques(ContextRef providers);
  ~AppPrayerScreenMosques() override;

  bool isActive() const override;
  std::optional<int64_t> activeAccessEpoch() const override;
  bool isCurrentAccessEpoch(int64_t epoch) const override;
  int savedCount() const override;
  std::string savedName(int k) const override;
  std::optional<MasjidSummary> savedMosque(int k) const override;
  std::optional<MasjidSummary> activeMasjid() const override;
  std::optional<std::pair<double, double>> userPosition() const override;
  int activeSourceIndex() const override;
  bool selectSourceIndex(int k, int64_t epoch) override;
  int64_t sourceSelectionCount() const override;
  bool nearbyOffered() const override;
  bool shouldOpenNearbyOnLaunch() const override;
  runtime::Future<void> searchNearby(int64_t epoch) override;
  bool nearbyIdle() const override;
  bool nearbyFailed() const override;
  std::vector<MasjidSummary> nearbyResults() const override;
  int nearbySelectedIndex() const override;
  bool nearbyFoundStarted() const override;
  bool nearbyRevealed() const override;
  void selectNearby(int index) override;

 protected:
  std::string debugName() const override { return "AppPrayerScreenMosques"; }

 private:
  bool resolve() const;

  ContextRef providers_;
  mutable MasjidTimetablesService* access_ = nullptr;
  mutable MasjidManager* manager_ = nullptr;
  mutable NearbyMasjidSession* session_ = nullptr;
  mutable std::vector<std::pair<runtime::ChangeNotifier*, runtime::ChangeNotifier::ListenerId>> following_;
  mutable std::vector<std::weak_ptr<void>> alive_;
};

}  // namespace tessarin
