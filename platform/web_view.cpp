/*
 * Tracks the address, script mode and history of a web view without fetching anything. Loads by
 * the app and navigations by the page both have to pass isWebAddress() and are recorded by show().
 * Only the page's navigations consult the delegate.
 */
#include "platform/web_view.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "core/errors.h"
#include "platform/log.h"

namespace platform {

namespace {
std::atomic<int64_t> nextId{1};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
}  // namespace

WebViewController::WebViewController() : id_(nextId++) {}

bool WebViewController::isWebAddress(const std::string& uri) {
  if (uri == "about:blank") return true;
  for (char c : uri) {
    if (std::isspace(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) < 0x20) return false;
  }
  std::string l = lower(uri);
  size_t rest = 0;
  if (l.starts_with("https://")) {
    rest = 8;
  } else if (l.starts_with("http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow the scheme.
  return rest < l.size() && l.find_first_of("/?#", rest) != rest;
}

void WebViewController::loadRequest(const std::string& uri) {
  if (!isWebAddress(uri)) throw core::ArgumentError("not a web address: " + uri);
  show(uri);
}

void WebViewController::setJavaScriptMode(JavaScriptMode mode) {
  javaScriptMode_ = mode;
  if (onChanged_) onChanged_();
}

void WebViewController::setNavigationDelegate(std::function<NavigationDecision(const NavigationRequest&)> d) {
  delegate_ = std::move(d);
}

NavigationDecision WebViewController::requestNavigation(const std::string& url, bool isMainFrame) {
  // Tested ahead of the delegate, so a delegate cannot let such an address through.
  if (!isWebAddress(url)) {
    log(LogLevel::warning, "platform.web_view", "navigation to a non-web address prevented");
    return NavigationDecision::prevent;
  }
  NavigationDecision d = delegate_ ? delegate_(NavigationRequest{url, isMainFrame}) : NavigationDecision::navigate;
  // An allowed subframe navigation leaves currentUrl_ and history_ alone, as they follow the main
  // frame.
  if (d == NavigationDecision::navigate && isMainFrame) show(url);
  return d;
}

void WebViewController::show(const std::string& uri) {
  currentUrl_ = uri;
  history_.push_back(uri);
  if (onChanged_) onChanged_();
}

}  // namespace platform
