#pragma once
// The URL launcher: opens an address in the system browser or in an in-app web view. There is
// no browser here; the default records each address it opens, with its mode (newest last, at
// most 100), in the data directory (Library/UrlLauncher/state.json), and answers "cannot open"
// while the host says so (`setCannotOpen`), so the host can play a phone without a browser.
// Tests put a double in its place.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/future.h"

namespace platform {

enum class LaunchMode { externalApplication, inAppWebView };
std::string_view toString(LaunchMode mode);  // "externalApplication", "inAppWebView"
std::optional<LaunchMode> launchModeFromString(std::string_view text);

struct LaunchedUrl {
  std::string url;
  LaunchMode mode = LaunchMode::externalApplication;
  bool operator==(const LaunchedUrl&) const = default;
};

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  static UrlLauncher& instance();
  static void setInstance(std::shared_ptr<UrlLauncher> launcher);  // null: the default

  // Whether some application can open the address.
  virtual runtime::Future<bool> canLaunch(std::string url) = 0;
  // True once it was handed over; false when the system refused it.
  virtual runtime::Future<bool> launch(std::string url, LaunchMode mode) = 0;

  // What the default has opened, oldest first.
  static std::vector<LaunchedUrl> launched();
  // The host's switch: while on, the default cannot open anything. False when not recorded.
  static bool setCannotOpen(bool cannotOpen);
  static bool cannotOpen();
};

class RecordingUrlLauncher : public UrlLauncher {
 public:
  runtime::Future<bool> canLaunch(std::string url) override;
  runtime::Future<bool> launch(std::string url, LaunchMode mode) override;
};

}  // namespace platform
