#pragma once
// The in-app browser: the system's web view sheet over the full screen, for https pages.
// There is no web view here; the default records each page it is asked to show (newest last,
// at most 100) in the data directory (Library/InAppBrowser/opened.json), so the host can say
// what the user would now see. Tests put a double in its place.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"

namespace platform {

// The Safari view's presentation (recorded by the default with the page).
struct InAppBrowserOptions {
  bool readerMode = false;
  bool barCollapsing = false;
  uint32_t barTintColor = 0;  // ARGB, 0 = the system's
  bool controlsStatusBar = false;
  int dismissButtonStyle = 0;  // 0 = Done
  int modalPresentationStyle = 0;  // 7 = popover
  int transitionStyle = 0;  // 0 = cover vertical
  bool fullScreen = false;  // the large screen's web-page opener
};

class InAppBrowser {
 public:
  virtual ~InAppBrowser() = default;
  static InAppBrowser& instance();
  static void setInstance(std::shared_ptr<InAppBrowser> browser);  // null: the default

  // Completes once the sheet is shown; fails when it cannot be.
  virtual runtime::Future<void> open(std::string url) = 0;
  // With the view's options; a double that only knows open(url) gets that.
  virtual runtime::Future<void> open(std::string url, InAppBrowserOptions options) {
    (void)options;
    return open(std::move(url));
  }

  // What the default has shown, oldest first.
  static std::vector<std::string> openedUrls();
  // The options the default was given with its last page (none before one with options).
  static std::optional<InAppBrowserOptions> lastOptions();
};

class RecordingInAppBrowser : public InAppBrowser {
 public:
  runtime::Future<void> open(std::string url) override;
  runtime::Future<void> open(std::string url, InAppBrowserOptions options) override;
};

}  // namespace platform
