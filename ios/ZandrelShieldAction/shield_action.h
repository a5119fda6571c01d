#pragma once
// The shield action: the Screen Time extension the system starts when the user taps a button
// of the shield over a blocked app, website or category. The primary button ("I'll Pray Now")
// closes the app. The secondary ("Bypass for 15 min") lets the tapped token through for 15
// minutes: a bypass profile is stored, a one-off schedule "com.zandrel.bypass.end.<id>" is
// registered from now + 5 s to now + 905 s (the monitor puts the token back at its end), and
// only then is the token taken out of the shield, so a bypass that cannot be recorded or
// scheduled leaves the shield as it was. A tap holds the Screen Time lock throughout and writes
// the suite once (the profile with the log, before the token goes). Every tap is answered
// once; nothing throws.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ios/OrvessaKit/orvessa_keys.h"
#include "platform/screen_time.h"

namespace platform {
class UserDefaults;
}

namespace ios {

enum class ShieldAction { primaryButtonPressed, secondaryButtonPressed, other };
enum class ShieldActionResponse { none, close, defer };
std::string_view toString(ShieldActionResponse response);  // "none", "close", "defer"

class ShieldActionExtension {
 public:
  static constexpr double kBypassSeconds = 900;
  static constexpr int64_t kScheduleDelaySeconds = 5;

  using Completion = std::function<void(ShieldActionResponse)>;

  void handleApplication(ShieldAction action, const std::string& token, const Completion& completion);
  void handleWebDomain(ShieldAction action, const std::string& token, const Completion& completion);
  void handleCategory(ShieldAction action, const std::string& token, const Completion& completion);

  void bypassApplication(const std::string& token);
  void bypassWebDomain(const std::string& token);
  void bypassCategory(const std::string& token);
  // Stores the profile and schedules its end; false (nothing left behind) when either fails.
  bool recordBypass(orvessa::BypassKind kind, const std::vector<uint8_t>& tokenData);
  bool scheduleBypassEnd(const std::string& id);
  void appendShieldActionLog(const std::string& message);

 private:
  void handleShieldAction(ShieldAction action, const std::string& token,
                          void (ShieldActionExtension::*routine)(const std::string&), const Completion& completion);
  struct Callback;
  // The running tap's handle on the suite; a new one outside a tap.
  std::shared_ptr<platform::UserDefaults> suite();

  platform::ManagedSettingsStore store_;
  Callback* callback_ = nullptr;
};

// "<primary|secondary> <application|webDomain|category> <token>": prints the response.
int runShieldAction(int argc, char** argv);

}  // namespace ios
