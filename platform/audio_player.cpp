/*
 * Simulates playback with a timer: starting a sound arms one for the playback length, and its
 * callback moves the player to completed, then sends the completion event. Calls on a disposed
 * player fail, apart from a repeated dispose. Requests and the timed end are logged, and state
 * changes pass through one setter that feeds the state stream. The length override, the failing
 * flag and the id counter are shared by the whole process.
 */
#include "platform/audio_player.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/json_lines_log.h"
#include "platform/paths.h"
#include "runtime/timer.h"

namespace platform {
namespace {

std::optional<core::Duration>& lengthOverride() {
  static std::optional<core::Duration> l;
  return l;
}
bool& failingFlag() {
  static bool f = false;
  return f;
}
std::atomic<int64_t> nextPlayerId{1};

runtime::Future<void> failure(const char* what) {
  return runtime::Future<void>::error(std::make_exception_ptr(std::runtime_error(what)));
}

}  // namespace

std::string_view toString(PlayerState state) {
  switch (state) {
    case PlayerState::stopped:
      return "stopped";
    case PlayerState::playing:
      return "playing";
    case PlayerState::paused:
      return "paused";
    case PlayerState::completed:
      return "completed";
    case PlayerState::disposed:
      return "disposed";
  }
  return "stopped";
}

AudioPlayer::AudioPlayer() : id_(nextPlayerId++) {}

// The timer's callback captures `this`, so the timer must not outlive the player.
AudioPlayer::~AudioPlayer() { ending_.reset(); }

void AudioPlayer::setPlaybackLength(std::optional<core::Duration> length) { lengthOverride() = length; }

core::Duration AudioPlayer::playbackLength() {
  if (lengthOverride()) return *lengthOverride();
  if (const char* ms = std::getenv("ZANDREL_AUDIO_MS"); ms && *ms) {
    char* end = nullptr;
    long long v = std::strtoll(ms, &end, 10);
    // The whole text must be a number: "1500" gives 1.5 seconds and "0" a length of zero, while
    // "1500x", "-5" and "fail" fall through to the 3 minutes.
    if (end && *end == '\0' && v >= 0) return core::Duration::milliseconds(v);
  }
  return core::Duration::minutes(3);
}

void AudioPlayer::setFailing(bool failing) { failingFlag() = failing; }

bool AudioPlayer::failing() {
  // The flag can only add failure: with it cleared, "fail" in the environment still counts.
  if (failingFlag()) return true;
  const char* ms = std::getenv("ZANDREL_AUDIO_MS");
  return ms && std::string_view(ms) == "fail";
}

void AudioPlayer::record(const std::string& event, const std::string& detail) {
  if (Paths::dataDirectory().empty()) return;
  core::Json entry{
      {"at", core::DateTime::now().toUtc().toIso8601String()}, {"player", id_}, {"event", event}};
  if (!detail.empty()) entry["detail"] = detail;
  JsonLinesLog::append("system", "audio", entry);
}

void AudioPlayer::setState(PlayerState s) {
  // Setting the same state again sends nothing, so replacing a sound that is playing gives no
  // second playing event.
  if (state_ == s) return;
  state_ = s;
  if (!states_.isClosed()) states_.add(s);
}

runtime::Future<void> AudioPlayer::playAsset(std::string asset) {
  if (state_ == PlayerState::disposed) return failure("The audio player was disposed");
  record("play", asset);
  // Tested after recording, so a refused request is still logged, and before any change, so the
  // earlier sound keeps its name and timer.
  if (failing()) return failure("The audio session could not be started");
  asset_ = std::move(asset);
  auto timer = std::make_shared<runtime::Timer>(runtime::Timer::run(playbackLength(), [this] {
    ending_.reset();
    setState(PlayerState::completed);
    record("complete", asset_.value_or(""));
    if (!completions_.isClosed()) completions_.add(true);
  }));
  // Takes the place of the earlier sound's timer, whose end must not be reported for the new
  // sound.
  ending_ = timer;
  setState(PlayerState::playing);
  return runtime::Future<void>::done();
}

runtime::Future<void> AudioPlayer::stop() {
  if (state_ == PlayerState::disposed) return failure("The audio player was disposed");
  record("stop");
  if (failing()) return failure("The audio session could not be stopped");
  ending_.reset();
  setState(PlayerState::stopped);
  return runtime::Future<void>::done();
}

runtime::Future<void> AudioPlayer::setVolume(double volume) {
  if (state_ == PlayerState::disposed) return failure("The audio player was disposed");
  volume_ = std::clamp(volume, 0.0, 1.0);
  record("volume", std::to_string(volume_));
  return runtime::Future<void>::done();
}

runtime::Future<void> AudioPlayer::setAudioCategory(AudioCategory category) {
  if (state_ == PlayerState::disposed) return failure("The audio player was disposed");
  category_ = category;
  record("category", category == AudioCategory::playback ? "playback" : "ambient");
  return runtime::Future<void>::done();
}

runtime::Future<void> AudioPlayer::dispose() {
  if (state_ == PlayerState::disposed) return runtime::Future<void>::done();
  ending_.reset();
  record("dispose");
  // Must precede the closing: setState sends nothing once the controller is closed, and listeners
  // would miss the disposed event.
  setState(PlayerState::disposed);
  states_.close();
  completions_.close();
  return runtime::Future<void>::done();
}

}  // namespace platform
