#pragma once
// App links ("zandrel://settings", "zandrel://tracker?day=2026-03-01", "zandrel:///qibla"): the
// link's form and target, the process-wide values the links steer (the launch tab, the tracker's
// day), the start-up task that picks the first tab for a launch link, and the QA set-up links.
//
// The root view's queue and its handling of each link are in tessarin.h.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/utils/link_uri.h"

namespace tessarin {

// "scheme=<scheme or unknown>,target=<target or none>", or "invalid"; queries never appear.
std::string describeDeepLinkForLog(std::string_view url);

// The tracker link's day offset from today: "day" (YYYY-MM-DD) first, then "date" (an integer).
std::optional<int64_t> trackerLinkDayOffset(const LinkUri& uri, core::DateTime now);

// Process-wide values the links steer.
std::optional<int>& launchTabIndex();
std::optional<int64_t>& pendingTrackerDayOffset();
runtime::ValueNotifier<int64_t>& trackerTodayLinkOpened();
std::optional<std::string>& qaConfigSummary();
void resetDeepLinkStateForTesting();

// The start-up task "launch_deeplink_target": for a launch link to the tracker or settings,
// the tab the root route opens on.
struct LaunchDeepLinkTarget {
  static runtime::Future<void> capture();
};

// QA set-up links: "zandrel://qa/setup?key=value&…" on a TestFlight or debug build. Only the
// keys of the allow-list are written; the others are named in the summary as skipped.
struct QaDeeplinkInjector {
  using Value = std::variant<bool, int64_t, double, std::string>;
  using Params = std::vector<std::pair<std::string, Value>>;

  // The app's web domain, read like an empty host.
  static constexpr const char* kWebDomain = "zandrel.app";

  static runtime::Future<void> maybeInjectFromInitialLink(
      std::function<runtime::Future<std::optional<std::string>>()> initialLinkProvider = nullptr,
      std::optional<bool> isTestFlight = std::nullopt, std::optional<bool> debugMode = std::nullopt);
  static bool isAllowed(std::optional<bool> debugMode, std::optional<bool> isTestFlight);
  static std::optional<Params> parseSetupLink(const LinkUri& uri);
  // Whether a QA link may write this key: the app's own settings, never identity, environment or
  // developer gates.
  static bool isAllowedKey(std::string_view key);
  // Writes the allowed entries in order; the summary is "key=value, …", then
  // "skipped: key, …" when any were refused.
  static runtime::Future<std::string> applyToPrefs(const Params& params);
};

}  // namespace tessarin
