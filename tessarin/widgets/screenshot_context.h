#pragma once
// What is on screen, as a small map of labels ("screen", "sheet", "view", "dialog"), for the
// screenshot event and the other analytics that say where the user was.
//
// ScreenshotContext (one per process, never freed) observes the root navigator (the root view
// installs it as its only observer), knows the live screenshot scopes (they register themselves)
// and the native interfaces the app puts over itself (presentations). ScreenshotTrackingService
// asks the host, on "com.zandrel.zandrel/screenshots", to report system screenshots and tracks
// "screenshot_taken" with the labels. Loop-bound.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

class ScreenshotScopeState;

using ScreenshotLabels = std::map<std::string, std::string>;

// The label map a dialog or sheet carries in its route settings' arguments.
struct ScreenshotRouteLabels {
  ScreenshotLabels labels;
};
ui::RouteSettings screenshotRouteSettings(std::string name, ScreenshotLabels labels);

class ScreenshotContext : public ui::NavigatorObserver {
 public:
  static ScreenshotContext& instance();

  void didPush(ui::Route& route, ui::Route* previousRoute) override;
  void didPop(ui::Route& route, ui::Route* previousRoute) override;
  void didRemove(ui::Route& route, ui::Route* previousRoute) override;
  void didReplace(ui::Route* newRoute, ui::Route* oldRoute) override;

  // A native modal interface over the app; end it with the token on every path.
  uint64_t beginPresentation(ScreenshotLabels labels);
  void endPresentation(uint64_t token);
  bool hasPresentation() const { return !presentations_.empty(); }

  ScreenshotLabels snapshot(bool nativeOverlayPresented) const;

  // The scopes (ScreenshotScopeState) register themselves.
  void addScope(ScreenshotScopeState* scope);
  void removeScope(ScreenshotScopeState* scope);

  // The routes mirrored now (a route whose exit is over is forgotten: the navigator dropped it).
  size_t routeCount() const;
  // Everything forgotten (tests, between cases).
  void resetForTesting();

 private:
  ScreenshotContext() = default;
  void forget(const ui::Route* route);
  // The live routes, bottom first, with whether each is leaving.
  std::vector<std::pair<ui::Route*, bool>> live() const;
  std::optional<std::string> labelOf(const ui::Route* route, const std::string& key) const;
  static bool isOverlay(const ui::Route* route);
  static bool isSheet(const ui::Route* route);

  struct Mirrored {
    std::weak_ptr<ui::Route> route;
    const ui::Route* key = nullptr;
    bool leaving = false;
  };
  std::vector<Mirrored> routes_;
  std::vector<ScreenshotScopeState*> scopes_;  // in registration order
  std::vector<std::pair<uint64_t, ScreenshotLabels>> presentations_;
  uint64_t nextToken_ = 1;
};

class ScreenshotTrackingService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/screenshots";
  static ScreenshotTrackingService& instance();
  // Once: the handler, then "startObserving"; a failure undoes both so a later call tries again.
  runtime::Future<void> initialize();
  static void resetForTesting();

 private:
  std::optional<runtime::Future<void>> initializing_;
};

}  // namespace tessarin
