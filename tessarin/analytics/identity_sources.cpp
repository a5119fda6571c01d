/*
 * Supplies the default readers for the watch and app-blocking properties, each asking the host
 * when it is called and not when defaults() runs. The watch readers turn every failure into a
 * value. The app-blocking readers share askScreenTime(), which absorbs only PlatformException, so
 * other exceptions reach whoever awaits the reader.
 */
#include "tessarin/analytics/identity_sources.h"

#include <string>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/watch_connectivity.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

constexpr const char* kWatchChannel = "com.tessarin.tessarin/watch";
constexpr const char* kScreenTimeChannel = "com.zandrel.zandrel.screen_time";
constexpr core::Duration kWatchAppBudget = core::Duration::seconds(3);

// The watch-connectivity layer the onboarding and the feature tour ask; no answer or a failure
// counts as no watch.
runtime::Future<bool> watchPaired() {
  try {
    auto asking = platform::WatchConnectivity::instance().isPaired();
    std::optional<bool> paired = co_await asking;
    // An empty answer, meaning the layer could not tell, is reported the same way as a definite
    // no.
    co_return paired.value_or(false);
  } catch (...) {
  }
  co_return false;
}

runtime::Future<std::optional<bool>> watchAppInstalled() {
  try {
    // A host that is too slow yields a null JSON value. That is not a boolean, so it falls through
    // to the empty result below.
    auto asking = runtime::withTimeout(platform::MethodChannel(kWatchChannel).invokeMethod("isWatchAppInstalled"),
                                       kWatchAppBudget, core::Json(nullptr));
    core::Json answer = co_await asking;
    // A real false is passed on as "not installed" and stays distinct from the empty result, which
    // means unknown.
    if (answer.is_boolean()) co_return answer.get<bool>();
  } catch (...) {
  }
  co_return std::nullopt;
}

// A host error is logged and gives the default; no handler on the host reaches the caller.
runtime::Future<core::Json> askScreenTime(std::string method, std::string failure, core::Json fallback) {
  try {
    auto asking = platform::MethodChannel(kScreenTimeChannel).invokeMethod(method);
    co_return co_await asking;
  } catch (const platform::PlatformException& e) {
    // Catching this one type is deliberate in effect: widening it would turn a missing host
    // handler into an ordinary false or 0.
    ZandrelLogger::error("[ScreenTimeService] Failed to " + failure + ": " + e.message().value_or(""));
  }
  co_return fallback;
}

runtime::Future<bool> askBool(std::string method, std::string failure) {
  auto asking = askScreenTime(std::move(method), std::move(failure), false);
  core::Json v = co_await asking;
  // The type is checked before get, so a null or text answer gives false instead of throwing.
  co_return v.is_boolean() && v.get<bool>();
}

runtime::Future<int64_t> askCount() {
  auto asking = askScreenTime("getSelectedAppsCount", "get selected apps count", 0);
  core::Json v = co_await asking;
  // The same check for the count: 4 gives 4, while null or "4" gives 0.
  co_return v.is_number_integer() ? v.get<int64_t>() : 0;
}

}  // namespace

IdentitySources IdentitySources::defaults() {
  IdentitySources s;
  s.isWatchPaired = [] { return watchPaired(); };
  s.isWatchAppInstalled = [] { return watchAppInstalled(); };
  s.orvessaEnabled = [] { return askBool("isFeatureEnabled", "check feature enabled"); };
  s.orvessaAuthorized = [] { return askBool("isAuthorized", "check authorization"); };
  s.orvessaAppCount = [] { return askCount(); };
  return s;
}

}  // namespace tessarin
