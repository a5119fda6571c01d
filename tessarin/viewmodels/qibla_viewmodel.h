#pragma once
// QiblaViewModel: the state behind the Qibla tab. It joins the host's heading stream, the
// device position and the Qibla bearing; knows when the device faces the Qibla and plays the
// alignment haptics; keeps both sensor streams alive across tab switches, pauses and silent
// or failing native streams; and keeps the stream-health figures the diagnostics report.
//
// One per process, made by the app's provider set-up. Loop-bound; nothing here starts a
// thread. Every start and stop of the heading stream runs through one serial queue, so a
// cancellation always ends before the next listen.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "mirvex/src/coordinates.h"
#include "platform/app_lifecycle.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/stream.h"
#include "runtime/timer.h"
#include "runtime/unique_function.h"
#include "tessarin/backend/managers/qibla_manager.h"
#include "tessarin/services/qibla/qibla_diagnostics_source.h"
#include "tessarin/services/qibla/qibla_position_source.h"
#include "tessarin/services/qibla_sensor_service.h"
#include "tessarin/utils/compass_manager.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

// Process-wide switches the Qibla tab reads. The feedback switch gates both haptics and the
// facing dot's colour: on, except while the auto-pilot sheet opened from the update-location
// prompt is up. `locationJustUpdated` turns true after a location update the user asked for
// and false at every suspend of the main screens.
bool& qiblaFeedbackEnabled();
bool& locationJustUpdated();

// What the view model reads through the screen that calls it. The view model keeps it weakly:
// a view that is gone counts as unmounted.
class QiblaView {
 public:
  virtual ~QiblaView() = default;
  virtual bool mounted() const = 0;
  // The prayer-time manager's vibration setting and in-app automatic location.
  virtual bool vibrateEnabled() const = 0;
  virtual bool inAppAutomaticLocationPermission() const = 0;
  // ShareManager.shouldShowBanner.
  virtual runtime::Future<bool> shouldShowBanner(std::string id) const = 0;
};
using QiblaViewRef = std::shared_ptr<QiblaView>;

struct QiblaDebugSensorValue {
  std::string label, value;
  bool operator==(const QiblaDebugSensorValue&) const = default;
};
struct QiblaDebugSensorGroup {
  std::string title;
  std::vector<QiblaDebugSensorValue> values;
  bool operator==(const QiblaDebugSensorGroup&) const = default;
};

class QiblaViewModel : public runtime::ChangeNotifier, public QiblaDiagnosticsSource {
 public:
  static constexpr const char* kCategory = "🧭 [QIBLA]";
  static constexpr double kKaabaLatitude = 21.4225;
  static constexpr double kKaabaLongitude = 39.8262;
  static constexpr double kNearKaabaKm = 0.5;
  static constexpr double kFacingDegrees = 5;
  static constexpr double kTickDegrees = 20;
  static constexpr int kDistanceFilterMeters = 10;

  struct Options {
    // The remote flag of the partner banner on this tab (mtnBannerQibla); off when unset.
    std::function<bool()> bannerFlag;
  };

  QiblaViewModel(CompassManager compassManager, platform::SharedPreferences& preferences,
                 std::shared_ptr<QiblaManager> qiblaManager, std::shared_ptr<NativeQiblaSensorService> sensorService,
                 std::shared_ptr<QiblaPositionSource> positionSource, Options options = {});
  ~QiblaViewModel() override;
  // Over the app's own parts: the bearing of `place` (0 without one), the sensors on the host's
  // compass channels, positions from the app's geolocation, the app's preferences.
  static std::shared_ptr<QiblaViewModel> forApp(std::optional<mirvex::Coordinates> place, Options options = {});

  // Views' operations.
  runtime::Future<void> initialize(QiblaViewRef view);
  void onScreenBecameVisible(QiblaViewRef view);
  void disposeResources();
  void onAppLifecycleStateChanged(platform::AppLifecycleState state, QiblaViewRef view);
  void checkDeviceIsFacingQibla(const QiblaViewRef& view);
  void performHapticFeedback(const QiblaViewRef& view);
  bool isNearKaaba() const;
  bool isManualModeOn(const QiblaViewRef& view) const;
  double getAngleDifference() const { return qiblaManager_->calculateAngleDifference(heading_); }
  void initializeAutopilot();
  void setLocationOverride(bool enabled);
  void onBannerDismissed();
  void dispose() override;

  // The diagnostics' views of the state (computed at each read).
  core::Json qiblaDiagnosticsSnapshot() const override;
  std::vector<QiblaDebugSensorGroup> nativeDebugSensorGroups() const;

  // State.
  double heading() const { return heading_; }
  int compassDeviationDegrees() const { return compassDeviationDegrees_; }
  bool hasCompassHeading() const { return hasCompassHeading_; }
  const std::optional<QiblaPosition>& position() const { return position_; }
  runtime::ValueNotifier<bool>& isFacingQibla() { return isFacingQibla_; }
  bool isFacing() const { return isFacingQibla_.value(); }
  bool showBanner() const { return showBanner_; }
  bool autoPilotEnabled() const { return autoPilotEnabled_; }
  bool locationOverrideEnabled() const { return locationOverrideEnabled_; }
  bool appActive() const { return appActive_; }
  bool streamsInitialized() const { return streamsInitialized_; }
  bool compassStreamActive() const { return compassSubscription_ != nullptr; }
  bool positionStreamActive() const { return positionSubscription_ != nullptr; }
  int compassStreamRetryCount() const { return compassStreamRetryCount_; }
  int64_t compassUpdateCount() const { return compassUpdateCount_; }
  int64_t positionUpdateCount() const { return positionUpdateCount_; }
  const std::optional<std::string>& lastCompassStreamError() const { return lastCompassStreamError_; }
  const std::optional<std::string>& lastPositionStreamError() const { return lastPositionStreamError_; }
  QiblaManager& qiblaManager() const { return *qiblaManager_; }
  const CompassManager& compassManager() const { return compassManager_; }
  NativeQiblaSensorService& sensorService() const override { return *sensorService_; }
  // The app's preference store it was made with (the diagnostics read theirs from it).
  platform::SharedPreferences& preferences() const override { return preferences_; }

 protected:
  std::string debugName() const override { return "QiblaViewModel"; }

 private:
  using Weak = std::weak_ptr<QiblaView>;
  static bool isMounted(const Weak& view);

  void applyKaabaLocationOverride();
  runtime::Future<void> applyKaabaLocationOverrideAsync(std::weak_ptr<char> alive);
  void updateNativeReferenceLocation(std::optional<double> altitude, std::optional<core::DateTime> timestamp,
                                     double latitude, double longitude);
  runtime::Future<void> ensureStreamsActive(Weak view);
  runtime::Future<void> startCompassStream(Weak view, int retryCount = 0);
  void markCompassHeadingUnavailable();
  void listenToCompassEvents(Weak view, int retryCount);
  void scheduleCompassRestart(Weak view, int retryCount);
  void updateDeviationInPrefs();
  void handleCompassEvent(const Weak& view);
  void onHeading(const Weak& view, const QiblaHeadingEvent& event);
  void handleAutomaticLocationUpdate();
  void handlePositionChange();
  void onPosition(const QiblaPosition& p);
  runtime::Future<void> checkBannerVisibility(Weak view);
  void restartStreams(Weak view);
  bool isVerboseLoggingEnabled() const;
  bool debugMode() const;
  void startNativeDebugSensors();
  runtime::Future<void> refreshNativeDebugSnapshot(std::weak_ptr<char> alive);
  void stopNativeDebugSensors();
  void verifyAndRestartStreamsIfNeeded(Weak view);
  void stopCompassStream();
  void performIOSHapticFeedback();

  // The serial queue of the heading stream's starts and stops.
  runtime::Future<void> enqueueCompassStep(runtime::UniqueFunction<void()> step, std::string failureLine);
  runtime::Future<void> pumpCompassQueue();

  CompassManager compassManager_;
  platform::SharedPreferences& preferences_;
  std::shared_ptr<QiblaManager> qiblaManager_;
  std::shared_ptr<NativeQiblaSensorService> sensorService_;
  std::shared_ptr<QiblaPositionSource> positionSource_;
  Options options_;

  double heading_ = 0;
  int compassDeviationDegrees_ = 0;
  bool hasCompassHeading_ = false;
  std::optional<QiblaPosition> position_;
  runtime::ValueNotifier<bool> isFacingQibla_{false};
  bool showBanner_ = false;
  bool autoPilotEnabled_ = false;
  bool locationOverrideEnabled_ = false;
  std::optional<double> kaabaOverrideLatitude_, kaabaOverrideLongitude_;
  bool appActive_ = true;
  bool streamsInitialized_ = false;
  std::unique_ptr<runtime::StreamSubscription<QiblaPosition>> positionSubscription_;
  std::unique_ptr<runtime::StreamSubscription<QiblaHeadingEvent>> compassSubscription_;
  runtime::Timer compassWatchdogTimer_;
  runtime::Timer nativeDebugTimer_;
  std::optional<core::DateTime> positionStreamStartedAt_, compassStreamStartedAt_, lastPositionUpdateAt_,
      lastCompassUpdateAt_, lastStreamRestartAt_;
  int64_t positionUpdateCount_ = 0, compassUpdateCount_ = 0;
  std::optional<std::string> lastPositionStreamError_, lastCompassStreamError_;
  int compassStreamRetryCount_ = 0;
  std::optional<bool> nativeDebugGyroscopeAvailable_, nativeHeadingUpdatesActive_;
  std::optional<std::string> nativeDebugMotionAccuracy_;
  std::optional<int64_t> nativeDebugHeadingAccuracy_;
  int64_t nativeDebugHeadingEventCount_ = 0;
  std::optional<std::string> nativeDebugSensorError_;
  bool nativeDebugRefreshInFlight_ = false;

  // Bumped by every release of the streams, so a restart scheduled before it stands down.
  uint64_t releaseGeneration_ = 0;

  struct QueuedStep {
    runtime::UniqueFunction<void()> run;
    std::string failureLine;
    std::shared_ptr<runtime::Completer<void>> done;
  };
  std::deque<QueuedStep> compassStreamQueue_;
  bool compassQueueRunning_ = false;

  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace tessarin
