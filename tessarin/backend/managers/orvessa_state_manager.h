#pragma once
// OrvessaStateManager: the app side of app blocking (the chosen apps stay shielded from each
// prayer window's start until that prayer is logged). It mirrors the host's Screen Time state
// for the screens, forwards set-up steps and tracker completions to the host through
// ScreenTimeService, and covers what the device-activity monitor cannot: a window that began
// during set-up, a missed shield, and a shield that outlived the prayer's completion.
//
// The host's refusals are not recorded: `startBlocking`, `stopBlocking` and `clearBypass` set
// their field only when the host took the call, and the reconcile ends without touching the
// shield when the host cannot say whether the feature is on.
//
// Created once by the root view; loop-bound. One reconcile at a time (others are dropped), one
// follow-up per widget-data write.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/backend/prayer/effective_prayer_window.h"

namespace tessarin {

class TrackerRepository;

struct OrvessaStateManagerDependencies {
  // Where the window's tracker status and the menstruation state are read. Default: the
  // process's tracker store (TrackerRepositoryProvider::instance()).
  std::function<TrackerRepository&()> tracker;
  // Re-reads the preference store from its file, for tracker writes made outside this
  // runtime. Default: SharedPrefs::instance().reload().
  std::function<runtime::Future<void>()> reloadStore;
  // Whether construction starts the first refresh (tests may start it themselves).
  bool refreshOnConstruction = true;
};

class OrvessaStateManager : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kSnapshotKey = "orvessaConfiguredSnapshot";
  static constexpr const char* kLogPrefix = "[OrvessaStateManager] ";
  static constexpr core::Duration kWidgetWriteWait = core::Duration::seconds(3);
  static constexpr core::Duration kDrainBudget = core::Duration::seconds(10);

  explicit OrvessaStateManager(OrvessaStateManagerDependencies deps = {});
  ~OrvessaStateManager() override;

  bool enabled() const { return enabled_; }
  bool blocking() const { return blocking_; }
  bool appsSelected() const { return appsSelected_; }
  int64_t appCount() const { return appCount_; }
  bool authorized() const { return authorized_; }
  bool loading() const { return loading_; }
  bool loadedOnce() const { return loadedOnce_; }
  bool bypassActive() const { return bypassActive_; }
  bool reconciling() const { return reconciling_; }
  // Loaded, on, authorised and with apps.
  bool isConfigured() const;

  // Every state read from the host; false (logged) on any failure, the fields kept.
  runtime::Future<bool> refreshState();
  // False, nothing changed, when the host refused.
  runtime::Future<bool> setEnabled(bool enabled, std::string reason = "user");
  runtime::Future<bool> requestAuthorization();
  runtime::Future<void> selectApps(std::optional<runtime::Future<void>> cancelSignal = std::nullopt);
  runtime::Future<void> startBlocking(std::string prayerName);
  runtime::Future<void> stopBlocking();
  runtime::Future<void> clearBypass();
  // Hands the status to the host; a logged prayer ends a running bypass; `blocking` re-read.
  runtime::Future<void> syncPrayerCompletion(std::string prayerName, int64_t status, core::DateTime prayerDate);
  // Asks the host to register the windows when on, with apps, and not in menstruation mode.
  runtime::Future<void> schedulePrayerActivities();
  runtime::Future<void> stopAllSchedules();
  // The schedules follow a widget-data write: once it is done or 3 s have passed, and again
  // when a write still running at 3 s ends. One follow-up per write, however often it is
  // passed; the write's failure reaches the follow-up after its scheduling.
  runtime::Future<void> scheduleAfterWidgetWrite(runtime::Future<void> write);
  // Blocks the running window when the feature is set up and its prayer is unmarked.
  runtime::Future<void> startBlockingIfCurrentPrayerIncomplete(std::string prayerName, core::DateTime windowDate);
  // On resume: lifts a shield the feature or the tracker no longer wants, or applies a missed
  // one; `drain` (at most 10 s) first brings in prayers logged outside the app; `currentWindow`
  // is asked again right before any shield change.
  runtime::Future<void> reconcileShieldState(std::function<runtime::Future<int64_t>()> drain, core::DateTime windowDate,
                                             std::string prayerName,
                                             std::function<EffectivePrayerWindow()> currentWindow);

 protected:
  std::string debugName() const override { return "OrvessaStateManager"; }

 private:
  TrackerRepository& tracker();
  void syncIdentity();
  runtime::Future<void> followWidgetWrite(runtime::Future<void> write);
  runtime::Future<void> reconcile(std::function<runtime::Future<int64_t>()> drain, core::DateTime windowDate,
                                  std::string prayerName, std::function<EffectivePrayerWindow()> currentWindow);
  runtime::Future<void> applyStop();
  static bool windowStillCurrent(const std::function<EffectivePrayerWindow()>& currentWindow,
                                 const std::string& prayerName, const core::DateTime& windowDate);

  OrvessaStateManagerDependencies deps_;
  bool enabled_ = false;
  bool blocking_ = false;
  bool appsSelected_ = false;
  int64_t appCount_ = 0;
  bool authorized_ = false;
  bool loading_ = true;
  bool loadedOnce_ = false;
  bool bypassActive_ = false;
  bool reconciling_ = false;

  struct FollowUp {
    std::weak_ptr<const void> write;
    runtime::Future<void> followUp;
  };
  std::vector<FollowUp> widgetWriteFollowUps_;
};

}  // namespace tessarin
