/*
 * Checks and records addresses to open, keeping both the record and the host's refusal switch in
 * one defaults file. A call through the instance in the slot reaches the recording launcher unless
 * another was installed. That launcher tests the scheme and the switch first, then appends the
 * address and its mode to the stored list. Each step opens the file through a new handle, so state
 * passes between calls by way of the file and not through memory.
 */
#include "platform/url_launcher.h"

#include <filesystem>
#include <utility>

#include "platform/paths.h"
#include "platform/user_defaults.h"

namespace platform {
namespace {

constexpr size_t kMaxLaunched = 100;

// Null without a data directory; callers then treat the list as empty and a write as failed.
std::shared_ptr<UserDefaults> launcherFile() {
  std::filesystem::path data = Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<UserDefaults>(data / "Library" / "UrlLauncher" / "state.json");
}

// Built on first use; returned by reference so that setInstance can replace the pointer itself.
std::shared_ptr<UrlLauncher>& slot() {
  static std::shared_ptr<UrlLauncher> l = std::make_shared<RecordingUrlLauncher>();
  return l;
}

// Only addresses with a scheme open at all.
bool hasScheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = url[i];
    // A digit, '+', '-' or '.' counts only after the first character: "h2:x" passes, "2h:x" does
    // not.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string_view toString(LaunchMode mode) {
  return mode == LaunchMode::inAppWebView ? "inAppWebView" : "externalApplication";
}

std::optional<LaunchMode> launchModeFromString(std::string_view text) {
  if (text == "externalApplication") return LaunchMode::externalApplication;
  if (text == "inAppWebView") return LaunchMode::inAppWebView;
  return std::nullopt;
}

UrlLauncher& UrlLauncher::instance() { return *slot(); }

void UrlLauncher::setInstance(std::shared_ptr<UrlLauncher> launcher) {
  slot() = launcher ? std::move(launcher) : std::make_shared<RecordingUrlLauncher>();
}

std::vector<LaunchedUrl> UrlLauncher::launched() {
  std::vector<LaunchedUrl> out;
  auto f = launcherFile();
  if (!f) return out;
  if (auto a = f->getArray("launched")) {
    for (const auto& v : *a) {
      const auto* d = v.asDictionary();
      if (!d) continue;
      auto url = d->find("url");
      auto mode = d->find("mode");
      // An entry without a string url is skipped; a missing or unknown mode below falls back to
      // externalApplication.
      if (url == d->end() || !url->second.asString()) continue;
      LaunchedUrl l{*url->second.asString(), LaunchMode::externalApplication};
      if (mode != d->end() && mode->second.asString()) {
        l.mode = launchModeFromString(*mode->second.asString()).value_or(LaunchMode::externalApplication);
      }
      out.push_back(std::move(l));
    }
  }
  return out;
}

bool UrlLauncher::setCannotOpen(bool cannotOpen) {
  auto f = launcherFile();
  return f && f->set("cannotOpen", cannotOpen);
}

bool UrlLauncher::cannotOpen() {
  auto f = launcherFile();
  return f && f->getBool("cannotOpen").value_or(false);
}

runtime::Future<bool> RecordingUrlLauncher::canLaunch(std::string url) {
  return runtime::Future<bool>::value(hasScheme(url) && !UrlLauncher::cannotOpen());
}

runtime::Future<bool> RecordingUrlLauncher::launch(std::string url, LaunchMode mode) {
  if (!hasScheme(url) || UrlLauncher::cannotOpen()) return runtime::Future<bool>::value(false);
  auto f = launcherFile();
  if (!f) return runtime::Future<bool>::value(false);
  DefaultsValue::Array a = f->getArray("launched").value_or(DefaultsValue::Array{});
  a.push_back(DefaultsValue(DefaultsValue::Dictionary{{"url", DefaultsValue(std::move(url))},
                                                      {"mode", DefaultsValue(std::string(toString(mode)))}}));
  // Drops from the front, where the oldest are: with 101 entries one goes, with 130 the first 30
  // go.
  if (a.size() > kMaxLaunched) a.erase(a.begin(), a.end() - kMaxLaunched);
  return runtime::Future<bool>::value(f->set("launched", DefaultsValue(std::move(a))));
}

}  // namespace platform
