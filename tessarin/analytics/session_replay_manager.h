#pragma once
// Whether the analytics client records a session replay: only for a new install, only until
// its first onboarding is complete, and for at most 3 processes that set the client up with
// replay. The decision lives in three preferences, so it carries across starts. Process-wide,
// loop-bound; every call fails with "SharedPrefs not initialized" before the store is ready.

#include <cstdint>

namespace tessarin {

class SessionReplayManager {
 public:
  static constexpr const char* kIsNewInstallKey = "session_replay_is_new_install";
  static constexpr const char* kFirstSessionCompleteKey = "session_replay_first_session_complete";
  static constexpr const char* kLaunchCountKey = "session_replay_launch_count";
  static constexpr int64_t kMaxReplayLaunches = 3;

  static SessionReplayManager& instance();

  // Once per install, before the device id is created: a new install has none yet.
  void detectNewInstall();
  bool shouldEnableSessionReplay();
  // The client was set up with replay.
  void recordReplayLaunch();
  // An onboarding flow completed: no replay from the next set-up on.
  void markFirstSessionComplete();
};

}  // namespace tessarin
