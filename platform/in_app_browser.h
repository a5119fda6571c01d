#pragma once
// The in-app browser: the system's web view sheet over the full screen, for https pages.
// There is no web view here; the default records each page it is asked to show (newest last,
// at most 100) in the data directory (Library/InAppBrowser/opened.json), so the host can say
// what the user would now see. Tests put a double in its place.

#include <memory>
#include <string>
#include <vector>

#include "runtime/future.h"

namespace platform {

class InAppBrowser {
 public:
  virtual ~InAppBrowser() = default;
  static InAppBrowser& instance();
  static void setInstance(std::shared_ptr<InAppBrowser> browser);  // null: the default

  // Completes once the sheet is shown; fails when it cannot be.
  virtual runtime::Future<void> open(std::string url) = 0;

  // What the default has shown, oldest first.
  static std::vector<std::string> openedUrls();
};

class RecordingInAppBrowser : public InAppBrowser {
 public:
  runtime::Future<void> open(std::string url) override;
};

}  // namespace platform
