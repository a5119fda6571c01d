#pragma once
// The phone an onboarding walk runs on, played as the host plays it for `zandrel app`: the
// notification centre, the alarm service, the location with its permission alerts (a new
// user's: nothing allowed yet, "Allow While Using" answered), the other permission alerts, the
// compass, the device's language, the store's install source and the analytics service's
// experiment answers; a 393 × 852 screen at 3x. The notification permission's answers are kept
// in the data directory (Library/Host/permissions.json), as the app's runs keep them. The app starts on it as
// on the phone, on the data directory of the process ($ZANDREL_HOME); a walk that goes on where another
// stopped runs in a new process on the same directory (or on a second phone in the same process, on the same
// loop, after the first one's stop).

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "platform/app_store.h"
#include "platform/permission_host.h"
#include "runtime/loop.h"
#include "tessarin/app/onboarding_walk/onboarding_walk.h"
#include "ui/widgets/binding.h"

namespace platform {
class AlarmCentre;
class HeadingHost;
class LocationHost;
class NotificationCentre;
}  // namespace platform

namespace tessarin::onboarding_walk {

struct PhoneOptions {
  std::string language = "en";
  double latitude = 51.5074, longitude = -0.1278;
  platform::PermissionStatus notificationAnswer = platform::PermissionStatus::granted;
  std::optional<platform::InstallSource> installSource{};
  // Given by the app's own `--experiment`: added to the flow's.
  std::vector<std::pair<std::string, std::string>> experiments{};
};

// The product-analytics stand-in answering these flags (and its payload sentinel; a reload
// succeeds), so that a flag not given resolves at once as absent; nothing when there are none.
void installExperimentAnswers(const std::vector<std::pair<std::string, std::string>>& answers);
// The same stand-in with these answers or none (the host app's analytics service by default).
void installAnalyticsStandIn(const std::vector<std::pair<std::string, std::string>>& answers);

class WalkPhone {
 public:
  // On the current TestLoop; the channel registry's other answers (the native host's) are the
  // caller's.
  WalkPhone(runtime::TestLoop& loop, PhoneOptions options);
  ~WalkPhone();
  WalkPhone(const WalkPhone&) = delete;
  WalkPhone& operator=(const WalkPhone&) = delete;

  ui::Binding& binding() { return *binding_; }
  runtime::TestLoop& loop() { return loop_; }
  // `d` of 16 ms frames on the virtual clock.
  void run(core::Duration d);

  // Starts the app as the phone does, on the path's preferences and analytics answers, and
  // follows a new user's loading screen to the flow it opens (the tester's route after it, for
  // v2 and v1); false when the app did not come up or the route is not the flow's, with why in
  // `failure`.
  bool start(Flow flow, const Path& path = {});
  const std::string& failure() const { return failure_; }
  // The app let go as at the process's end: the stores flushed, the tree detached.
  void stop();

 private:
  runtime::TestLoop& loop_;
  PhoneOptions options_;
  std::unique_ptr<platform::NotificationCentre> centre_;
  std::unique_ptr<platform::AlarmCentre> alarms_;
  std::unique_ptr<platform::LocationHost> location_;
  std::unique_ptr<platform::PermissionHost> permissions_;
  std::unique_ptr<platform::HeadingHost> compass_;
  std::unique_ptr<ui::Binding> binding_;
  bool started_ = false;
  std::string failure_;
};

}  // namespace tessarin::onboarding_walk
