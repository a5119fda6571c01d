/*
 * Holds start-up until the preference store shows at least one key or a time limit runs out. A
 * store with keys passes at once, and so does an empty one when the tracker database file is
 * absent; only an empty store beside an existing database leads to polling. Each result is kept at
 * file level before it is returned, and isStoreTrusted reads it from there.
 */
#include "tessarin/utils/prefs_store_gate.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/app_lifecycle.h"
#include "platform/paths.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

std::optional<PrefsStoreGateResult> last;

int64_t keyCount(const platform::SharedPreferences& preferences) { return int64_t(preferences.getKeys().size()); }

// The app is in the foreground when the host reports it resumed.
bool inForeground() { return platform::AppLifecycle::instance().isResumed(); }

}  // namespace

const std::optional<PrefsStoreGateResult>& PrefsStoreGate::lastResult() { return last; }

// Also true before the gate has run, since without a result nothing has given up.
bool PrefsStoreGate::isStoreTrusted() { return !(last && last->prefsStoreGaveUp); }

void PrefsStoreGate::setLastResultForTesting(std::optional<PrefsStoreGateResult> result) { last = result; }

bool PrefsStoreGate::trackerDatabaseMissing() {
  try {
    std::error_code ec;
    auto file = platform::Paths::documentsDirectory() / kTrackerDatabaseFile;
    bool exists = std::filesystem::exists(file, ec);
    // The error_code overload does not throw, so the error is raised here to end in the same catch
    // as a failure to find the directory.
    if (ec) throw std::filesystem::filesystem_error("exists", file, ec);
    return !exists;
  } catch (...) {
    // A container that cannot be inspected counts as fresh: the gate does not hold start-up.
    ZandrelLogger::warning("Could not inspect the app container: " + describeError(std::current_exception()));
    return true;
  }
}

runtime::Future<PrefsStoreGateResult> PrefsStoreGate::waitForStore(platform::SharedPreferences& preferences) {
  int64_t count = keyCount(preferences);
  if (count > 0) {
    last = PrefsStoreGateResult{count, std::nullopt, 0, false};
    co_return *last;
  }
  if (trackerDatabaseMissing()) {
    last = PrefsStoreGateResult::freshContainer();
    co_return *last;
  }

  ZandrelLogger::warning("Preferences store is empty on a used container; holding bootstrap until it can be read");
  auto& loop = runtime::Loop::current();
  const int64_t started = loop.monotonicMicros();
  core::Duration total, foreground;
  bool gaveUp = false;
  while (true) {
    // The wait is cut to what is left of each limit that applies, so it does not overshoot one:
    // with 300 ms left and a period of 500 ms it would be 300 ms. It stays above zero, because the
    // loop ends once a limit is reached.
    core::Duration wait = std::min(kPollPeriod, kTotalLimit - total);
    if (inForeground()) wait = std::min(wait, kForegroundLimit - foreground);
    auto waiting = runtime::delay(wait);
    co_await waiting;
    total = total + wait;
    auto reloading = preferences.reload();
    co_await reloading;
    count = keyCount(preferences);
    // Tested before the limits, so keys found by the very last poll still count as success.
    if (count > 0) break;
    // Tested after the wait: a wait that ends in the foreground counts towards its limit.
    if (inForeground()) foreground = foreground + wait;
    // A wait that ends in the background uses up only the total limit.
    if (foreground >= kForegroundLimit || total >= kTotalLimit) {
      gaveUp = true;
      break;
    }
  }
  // Taken from the clock and not from the sum of the waits, so it includes the time spent in the
  // reloads.
  int64_t waitedMs = (loop.monotonicMicros() - started) / 1000;
  if (gaveUp) {
    ZandrelLogger::warning("Preferences store still empty after " + std::to_string(waitedMs) +
                           "ms; bootstrapping anyway");
  } else {
    ZandrelLogger::warning("Preferences store became readable after " + std::to_string(waitedMs) + "ms (" +
                           std::to_string(count) + " keys)");
  }
  last = PrefsStoreGateResult{count, false, waitedMs, gaveUp};
  co_return *last;
}

}  // namespace tessarin
