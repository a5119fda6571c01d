#pragma once
// The in-app web view's controller. There is no browser engine here: the controller keeps what
// the page would be (the address asked for, the script mode, the navigations it let through)
// and the host draws a framed panel with the address. A navigation the page asks for (a link, a
// form sent) goes to the delegate first; without one it is let through. Only web addresses
// (http, https) and "about:blank" are loaded: anything else is refused before it is recorded.
// No script channel into the app exists.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class JavaScriptMode { disabled, unrestricted };
enum class NavigationDecision { navigate, prevent };

struct NavigationRequest {
  std::string url;
  bool isMainFrame = true;
};

class WebViewController {
 public:
  WebViewController();
  WebViewController(const WebViewController&) = delete;
  WebViewController& operator=(const WebViewController&) = delete;

  // Starts loading `uri`; fails with core::ArgumentError for an address that is not a web one.
  void loadRequest(const std::string& uri);
  void setJavaScriptMode(JavaScriptMode mode);
  void setNavigationDelegate(std::function<NavigationDecision(const NavigationRequest&)> onNavigationRequest);

  // The page asks to go to `url` (the host plays it): the delegate decides; a non-web address is
  // prevented. Answers what was done.
  NavigationDecision requestNavigation(const std::string& url, bool isMainFrame = true);

  const std::optional<std::string>& currentUrl() const { return currentUrl_; }
  JavaScriptMode javaScriptMode() const { return javaScriptMode_; }
  // Every address shown, oldest first.
  const std::vector<std::string>& history() const { return history_; }
  // A distinct number per controller (the host's pictures and tests tell views apart by it).
  int64_t id() const { return id_; }
  // Called after each change of what is shown.
  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

  // Whether the view may show `uri`: http or https with a host, or "about:blank".
  static bool isWebAddress(const std::string& uri);

 private:
  void show(const std::string& uri);
  int64_t id_;
  std::optional<std::string> currentUrl_;
  JavaScriptMode javaScriptMode_ = JavaScriptMode::disabled;
  std::function<NavigationDecision(const NavigationRequest&)> delegate_;
  std::vector<std::string> history_;
  std::function<void()> onChanged_;
};

}  // namespace platform
