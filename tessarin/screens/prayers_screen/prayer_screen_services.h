#pragma once
// What the prayers screen reaches outside the managers it reads from the providers: its
// neighbours in other rooms (mosque timetables, the calendar sheet, the location-permission
// sheet, the notification settings modal, the banners, the weather) and the facilities the
// app's root hands in. Every member has a plain default, so the screen runs with a default-made
// value (tests, previews); the root view fills in what it owns.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/date_time.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "ui/widgets/framework.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

// A value the screen reads and assigns as a plain one, kept by its owner when the owner binds
// `get` and `set` (else held here).
template <class T>
class SharedField {
 public:
  operator T() const { return get ? get() : own_; }
  SharedField& operator=(T v) {
    if (set) {
      set(v);
    } else {
      own_ = v;
    }
    return *this;
  }
  std::function<T()> get;
  std::function<void(T)> set;

 private:
  T own_{};
};

// Mosque timetables as the prayers screen sees them: access, the access epoch, the saved
// mosques, the selected source and the nearby page's session. The default is inactive access
// with nothing saved; the app answers it with its mosque managers (prayer_screen_mosques.h).
class PrayerScreenMosques : public runtime::ChangeNotifier {
 public:
  virtual bool isActive() const { return false; }
  virtual std::optional<int64_t> activeAccessEpoch() const { return std::nullopt; }
  virtual bool isCurrentAccessEpoch(int64_t epoch) const { return isActive() && activeAccessEpoch() == epoch; }
  virtual int savedCount() const { return 0; }
  virtual std::string savedName(int /*k, 1-based*/) const { return {}; }
  // The k-th saved mosque (1-based), none past the list.
  virtual std::optional<MasjidSummary> savedMosque(int /*k*/) const { return std::nullopt; }
  // The selected mosque, none while the location is the source or access is inactive.
  virtual std::optional<MasjidSummary> activeMasjid() const { return std::nullopt; }
  // The stored position (latitude, longitude), none without one.
  virtual std::optional<std::pair<double, double>> userPosition() const { return std::nullopt; }
  // 0 the location, k the k-th saved mosque.
  virtual int activeSourceIndex() const { return 0; }
  // False without effect for a stale epoch; else counts the selection and stores it.
  virtual bool selectSourceIndex(int /*k*/, int64_t /*epoch*/) { return false; }
  virtual int64_t sourceSelectionCount() const { return 0; }
  // The nearby page is offered for the stored country.
  virtual bool nearbyOffered() const { return false; }
  // The nearby session (process-wide in the app): read and written as plain values; the app
  // binds them to its session.
  SharedField<bool> nearbyPageActive;
  SharedField<bool> launchPageApplied;
  SharedField<int64_t> activatedAtSelection;
  virtual bool shouldOpenNearbyOnLaunch() const { return false; }
  virtual runtime::Future<void> searchNearby(int64_t /*epoch*/) { return runtime::Future<void>::done(); }
  // The nearby search as the screen shows it: idle, failed, its results (nearest first), the
  // selected one, and the two display stages (the result began showing; it is fully shown).
  virtual bool nearbyIdle() const { return true; }
  virtual bool nearbyFailed() const { return false; }
  virtual std::vector<MasjidSummary> nearbyResults() const { return {}; }
  virtual int nearbySelectedIndex() const { return 0; }
  virtual bool nearbyFoundStarted() const { return false; }
  virtual bool nearbyRevealed() const { return false; }
  virtual void selectNearby(int /*index*/) {}
  void changed() { notifyListeners(); }

 protected:
  std::string debugName() const override { return "PrayerScreenMosques"; }
};

// The app-wide request to show the additional times (the notification of an extra time asks
// for it). The root makes one; the prayers screen listens for the screen's life.
class AdditionalTimesNavigationNotifier : public runtime::ChangeNotifier {
 public:
  bool shouldExpandAdditionalTimes() const { return requested_; }
  void triggerExpandAdditionalTimes() {
    if (requested_) return;
    requested_ = true;
    notifyListeners();
  }
  void reset() { requested_ = false; }

 protected:
  std::string debugName() const override { return "AdditionalTimesNavigationNotifier"; }

 private:
  bool requested_ = false;
};

// What the calendar sheet is opened with.
struct CalendarSheetRequest {
  core::DateTime opening{}, first{}, initial{}, last{};
  std::optional<std::string> timeZoneId;
  // The selected mosque's clock while one is the source; none: the device's.
  std::function<std::optional<core::DateTime>()> clock{};
  std::function<void(core::DateTime)> onDaySelected{};
};

struct PrayerScreenServices {
  using Sheet = std::function<runtime::Future<void>(ui::BuildContext&)>;

  // The location-permission sheet (default: a plain sheet with the no-location notice).
  Sheet openNoPermissionSheet;
  // The notification settings modal of a prayer index 0-5 (default: showNotificationModal).
  std::function<runtime::Future<void>(ui::BuildContext&, int prayerIndex)> openNotificationModal;
  // The calendar sheet (default: nothing opens).
  std::function<runtime::Future<void>(ui::BuildContext&, CalendarSheetRequest)> openCalendarSheet;
  // The device's zone id for the calendar (default: the device time zone within 500 ms).
  std::function<runtime::Future<std::optional<std::string>>()> readCalendarTimeZoneId;
  // The Hijri calendar explainer (default: nothing).
  Sheet openHijriExplainer;
  // The sources sheet of the today chip, or of the welcome page straight in its search
  // (default: nothing).
  std::function<runtime::Future<void>(ui::BuildContext&, bool startInSearch)> openPrayerTimetables;
  // The picker of the nearby results, in its night look or not (default: nothing).
  std::function<runtime::Future<void>(ui::BuildContext&, bool isNight)> openNearbyMosques;
  // The Ramadan moon-sighting banner: due for the Hijri offset and the evening (the Hijri day at
  // the moment is the next date's, HijriDayAt; default no).
  std::function<bool(int64_t hijriOffset, bool maghribOrIsha)> moonBannerDue;
  // The banner itself, the main column's last card while it is due (default: none). `redraw`
  // redraws the screen (while it is shown) after the banner's sheet or close.
  std::function<ui::WidgetPtr(ui::BuildContext&, int64_t hijriOffset, bool maghribOrIsha, std::function<void()> redraw)>
      moonBanner;
  // The feature set-up banner's policy (default: not shown) and the banner itself, given the
  // night look and a re-check of the screen's banners for after the tour (default: none drawn).
  std::function<bool()> setupBannerDue;
  std::function<ui::WidgetPtr(ui::BuildContext&, bool isNight, std::function<void()> recheck)> setupBanner;
  // The shortcuts refresh after a pull (default: done at once).
  std::function<runtime::Future<void>()> forceRefreshShortcuts;
  // The weather: whether the feature is on, and a refresh request (defaults: the weather
  // service's switches, the screen's own refresh queue).
  std::function<bool()> weatherFeatureEnabled;
  std::function<void()> requestWeatherRefresh;
  // The compass check's answer and the Qibla screen's location mark (defaults: no compass,
  // nothing to clear).
  std::function<bool()> deviceHasCompass;
  std::function<void()> clearQiblaLocationJustUpdated;
  // Mosque timetables (default: inactive; the app's managers once the root has its providers).
  std::shared_ptr<PrayerScreenMosques> mosques = std::make_shared<PrayerScreenMosques>();
  // The root's request to show the additional times.
  std::shared_ptr<AdditionalTimesNavigationNotifier> additionalTimes =
      std::make_shared<AdditionalTimesNavigationNotifier>();

  // The process-wide value the root view fills.
  static std::shared_ptr<PrayerScreenServices>& shared();
};

}  // namespace tessarin
