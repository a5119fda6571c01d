#include "tessarin/widgets/screenshot_context.h"

#include <algorithm>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"

namespace tessarin {

ui::RouteSettings screenshotRouteSettings(std::string name, ScreenshotLabels labels) {
  return ui::RouteSettings{.name = std::move(name), .arguments = ScreenshotRouteLabels{std::move(labels)}};
}

ScreenshotContext& ScreenshotContext::instance() {
  static auto* c = new ScreenshotContext();
  return *c;
}

void ScreenshotContext::resetForTesting() {
  routes_.clear();
  scopes_.clear();
  presentations_.clear();
}

bool ScreenshotContext::isSheet(const ui::Route* route) { return route && route->kind() == "sheet"; }

bool ScreenshotContext::isOverlay(const ui::Route* route) {
  if (!route) return false;
  if (dynamic_cast<const ui::PopupRoute*>(route)) return true;
  auto* modal = dynamic_cast<const ui::ModalRoute*>(route);
  return modal && !modal->opaque();
}

void ScreenshotContext::forget(const ui::Route* route) {
  std::erase_if(routes_, [route](const Mirrored& m) { return m.key == route; });
}

std::vector<std::pair<ui::Route*, bool>> ScreenshotContext::live() const {
  std::vector<std::pair<ui::Route*, bool>> out;
  for (const auto& m : routes_) {
    if (auto r = m.route.lock()) out.emplace_back(r.get(), m.leaving);
  }
  return out;
}

size_t ScreenshotContext::routeCount() const { return live().size(); }

void ScreenshotContext::didPush(ui::Route& route, ui::Route*) {
  std::erase_if(routes_, [](const Mirrored& m) { return m.route.expired(); });
  routes_.push_back({route.weak_from_this(), &route, false});
}

void ScreenshotContext::didPop(ui::Route& route, ui::Route*) {
  // A modal route stays while its exit transition runs (the walk skips it); the navigator
  // drops it when the exit is over.
  if (dynamic_cast<ui::ModalRoute*>(&route)) {
    for (auto& m : routes_) {
      if (m.key == &route) m.leaving = true;
    }
  } else {
    forget(&route);
  }
}

void ScreenshotContext::didRemove(ui::Route& route, ui::Route*) { forget(&route); }

void ScreenshotContext::didReplace(ui::Route* newRoute, ui::Route* oldRoute) {
  auto it = std::find_if(routes_.begin(), routes_.end(), [oldRoute](const Mirrored& m) { return m.key == oldRoute; });
  if (oldRoute && it != routes_.end()) {
    if (newRoute) {
      *it = {newRoute->weak_from_this(), newRoute, false};
    } else {
      routes_.erase(it);
    }
  } else if (newRoute) {
    routes_.push_back({newRoute->weak_from_this(), newRoute, false});
  }
}

uint64_t ScreenshotContext::beginPresentation(ScreenshotLabels labels) {
  uint64_t token = nextToken_++;
  presentations_.emplace_back(token, std::move(labels));
  return token;
}

void ScreenshotContext::endPresentation(uint64_t token) {
  std::erase_if(presentations_, [token](const auto& p) { return p.first == token; });
}

void ScreenshotContext::addScope(ScreenshotScopeState* scope) {
  if (std::find(scopes_.begin(), scopes_.end(), scope) == scopes_.end()) scopes_.push_back(scope);
}

void ScreenshotContext::removeScope(ScreenshotScopeState* scope) { std::erase(scopes_, scope); }

std::optional<std::string> ScreenshotContext::labelOf(const ui::Route* route, const std::string& key) const {
  const ScreenshotScopeState* best = nullptr;
  for (const auto* scope : scopes_) {
    if (scope->route() != route || !scope->isActive() || !scope->labels().count(key)) continue;
    if (!best || scope->depth() >= best->depth()) best = scope;  // later ones win a tie
  }
  if (best) return best->labels().at(key);
  if (const auto* carried = std::any_cast<ScreenshotRouteLabels>(&route->settings().arguments)) {
    auto it = carried->labels.find(key);
    if (it != carried->labels.end()) return it->second;
  }
  return std::nullopt;
}

ScreenshotLabels ScreenshotContext::snapshot(bool nativeOverlayPresented) const {
  if (nativeOverlayPresented && !presentations_.empty()) return presentations_.back().second;
  auto routes = live();
  if (routes.empty()) return {{"screen", "unknown"}};
  const ui::Route* top = routes.back().first;
  ScreenshotLabels labels = {{"screen", "unknown"}};
  if (isSheet(top)) {
    labels["sheet"] = "unknown";
  } else if (dynamic_cast<const ui::PopupRoute*>(top)) {
    labels["view"] = "unknown_dialog";
  }
  if (isOverlay(top)) {
    for (auto it = routes.rbegin() + 1; it != routes.rend(); ++it) {
      const auto [r, leaving] = *it;
      if (leaving) continue;
      if (!labels.count("sheet") && isSheet(r)) {
        if (auto s = labelOf(r, "sheet")) labels["sheet"] = *s;
      }
      if (auto screen = labelOf(r, "screen")) {
        labels["screen"] = *screen;
        break;
      }
      if (!isOverlay(r)) break;
    }
  }
  if (const auto* carried = std::any_cast<ScreenshotRouteLabels>(&top->settings().arguments)) {
    for (const auto& [k, v] : carried->labels) labels[k] = v;
  }
  std::vector<const ScreenshotScopeState*> onTop;
  for (const auto* scope : scopes_) {
    if (scope->route() == top && scope->isActive()) onTop.push_back(scope);
  }
  std::stable_sort(onTop.begin(), onTop.end(), [](auto* a, auto* b) { return a->depth() < b->depth(); });
  for (const auto* scope : onTop) {
    for (const auto& [k, v] : scope->labels()) labels[k] = v;
  }
  return labels;
}

ScreenshotTrackingService& ScreenshotTrackingService::instance() {
  static auto* s = new ScreenshotTrackingService();
  return *s;
}

void ScreenshotTrackingService::resetForTesting() { instance().initializing_.reset(); }

runtime::Future<void> ScreenshotTrackingService::initialize() {
  if (initializing_) return *initializing_;
  initializing_ = []() -> runtime::Future<void> {
    platform::MethodChannel channel(kChannel);
    channel.setMethodCallHandler([](const platform::MethodCall& call) -> runtime::Future<core::Json> {
      if (call.method() != "screenshotTaken") co_return nullptr;
      bool native = call.arguments().is_object() && call.arguments().value("native_overlay_presented", false);
      auto& context = ScreenshotContext::instance();
      ScreenshotLabels labels = native && !context.hasPresentation()
                                    ? ScreenshotLabels{{"screen", "native_overlay"}, {"view", "unknown"}}
                                    : context.snapshot(native);
      core::Json properties = core::Json::object();
      for (const auto& [k, v] : labels) properties[k] = v;
      co_await AnalyticsService::instance().trackWithMapConfirmed(AnalyticsEvent::screenshotTaken, properties);
      co_return nullptr;
    });
    try {
      co_await channel.invokeMethod("startObserving");
    } catch (...) {
      channel.setMethodCallHandler(nullptr);
      instance().initializing_.reset();
      ZandrelLogger::error("Failed to initialize screenshot tracking: " + describeError(std::current_exception()));
    }
  }();
  return *initializing_;
}

}  // namespace tessarin
