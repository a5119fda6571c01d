/*
 * Decides from marks in the shared preferences whether session replay may run, limiting it to the
 * early launches of a new install. detectNewInstall() has to run before
 * shouldEnableSessionReplay() can answer yes, and the two recording methods later turn that answer
 * to no. Writes are not awaited.
 */
#include "tessarin/analytics/session_replay_manager.h"

#include <string>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_filter.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

const char* replayBoolText(bool v) { return v ? "true" : "false"; }

}  // namespace

SessionReplayManager& SessionReplayManager::instance() {
  static SessionReplayManager manager;
  return manager;
}

void SessionReplayManager::detectNewInstall() {
  auto& prefs = platform::SharedPrefs::instance();
  // The first verdict is final: later launches find the key and keep it, even though a device id
  // exists by then.
  if (prefs.containsKey(kIsNewInstallKey)) return;
  // A stored device id means the app ran here before. This must therefore run before anything
  // stores one, or a new install is taken for an old one.
  bool isNew = !prefs.containsKey(AnalyticsFilter::kDeviceIdKey);
  runtime::unawaited(prefs.setBool(kIsNewInstallKey, isNew), "storing the new-install mark");
  ZandrelLogger::debug(std::string("SessionReplayManager: Detected new install = ") + replayBoolText(isNew));
}

bool SessionReplayManager::shouldEnableSessionReplay() {
  auto& prefs = platform::SharedPrefs::instance();
  // A missing mark counts as an existing install, so replay stays off by default.
  bool isNew = prefs.getBool(kIsNewInstallKey).value_or(false);
  bool done = prefs.getBool(kFirstSessionCompleteKey).value_or(false);
  int64_t count = prefs.getInt(kLaunchCountKey).value_or(0);
  // All three conditions must hold. The comparison is strict, so a count equal to
  // kMaxReplayLaunches already ends replay.
  bool answer = isNew && !done && count < kMaxReplayLaunches;
  ZandrelLogger::debug(std::string("SessionReplayManager: shouldEnableSessionReplay = ") + replayBoolText(answer) +
                       " (isNewInstall=" + replayBoolText(isNew) + ", hasCompletedFirstSession=" + replayBoolText(done) +
                       ", replayLaunchCount=" + std::to_string(count) + ")");
  return answer;
}

void SessionReplayManager::recordReplayLaunch() {
  auto& prefs = platform::SharedPrefs::instance();
  // The count includes the launch being recorded: a stored 1 becomes 2 and is logged as 2/3.
  int64_t count = prefs.getCount(kLaunchCountKey) + 1;
  runtime::unawaited(prefs.setInt(kLaunchCountKey, count), "storing the replay launch count");
  ZandrelLogger::debug("SessionReplayManager: replay launch recorded (" + std::to_string(count) + "/3)");
}

void SessionReplayManager::markFirstSessionComplete() {
  // Nothing in this class clears the mark, so replay stays off for later launches whatever the
  // launch count.
  runtime::unawaited(platform::SharedPrefs::instance().setBool(kFirstSessionCompleteKey, true),
                     "storing the first-session mark");
  ZandrelLogger::debug("SessionReplayManager: First session marked complete");
}

}  // namespace tessarin
