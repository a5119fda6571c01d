#pragma once
// Where the analytics identity reads the person properties that belong to other parts of the
// app: the watch (paired, app installed) and the app-blocking feature (on, authorised, app
// count). The defaults ask the host as those parts do. Each reader may fail; the identity
// decides what a failure means.

#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/future.h"

namespace tessarin {

struct IdentitySources {
  // Whether a watch is paired. Default: `platform::WatchConnectivity`, false without an answer.
  std::function<runtime::Future<bool>()> isWatchPaired;
  // Whether the watch app is installed; none when there is no answer. Default: the host's
  // "isWatchAppInstalled" on "com.tessarin.tessarin/watch" within 3 s.
  std::function<runtime::Future<std::optional<bool>>()> isWatchAppInstalled;
  // The app-blocking feature, from "com.zandrel.zandrel.screen_time": a host error is logged and
  // gives false (or 0); a missing host handler fails.
  std::function<runtime::Future<bool>()> orvessaEnabled;
  std::function<runtime::Future<bool>()> orvessaAuthorized;
  std::function<runtime::Future<int64_t>()> orvessaAppCount;

  static IdentitySources defaults();
};

}  // namespace tessarin
