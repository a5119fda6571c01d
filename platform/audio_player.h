#pragma once
// The audio player: plays one of the app's sound assets, stops on request, reports its state
// changes and the end of a sound, with a volume and the phone's audio category. There is no
// sound here: each player records what it is asked (<data>/system/audio.jsonl: "at", "player",
// "event" and its values) and a sound "ends" after the playback length, the process-wide
// `AudioPlayer::setPlaybackLength` (the host's `--audio-ms`, $ZANDREL_AUDIO_MS; 3 minutes when
// unset). `setFailing(true)` (the host's `--audio-ms fail`) makes play and stop fail, as a phone
// without its audio session does. Loop-bound; a disposed player answers nothing and fails
// every call.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace platform {

enum class PlayerState { stopped, playing, paused, completed, disposed };
std::string_view toString(PlayerState state);  // "stopped", "playing", ...

// The phone's audio categories: playback sounds with the ring switch off, ambient does not.
enum class AudioCategory { ambient, playback };

class AudioPlayer {
 public:
  AudioPlayer();
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Plays the asset (a name under the app's assets, "athan_long.mp3") from its start, at the
  // volume set; a sound already playing is replaced.
  runtime::Future<void> playAsset(std::string asset);
  runtime::Future<void> stop();
  runtime::Future<void> setVolume(double volume);  // clamped to 0..1
  runtime::Future<void> setAudioCategory(AudioCategory category);
  // Stops and releases the player; its streams close.
  runtime::Future<void> dispose();

  PlayerState state() const { return state_; }
  double volume() const { return volume_; }
  AudioCategory category() const { return category_; }
  const std::optional<std::string>& asset() const { return asset_; }

  // Broadcast: every change of state; one event when a sound ends by itself.
  runtime::Stream<PlayerState> onPlayerStateChanged() const { return states_.stream(); }
  runtime::Stream<bool> onPlayerComplete() const { return completions_.stream(); }

  static void setPlaybackLength(std::optional<core::Duration> length);  // none: the setting, else 3 min
  static core::Duration playbackLength();
  static void setFailing(bool failing);
  static bool failing();

 private:
  void setState(PlayerState s);
  void record(const std::string& event, const std::string& detail = {});

  int64_t id_;
  PlayerState state_ = PlayerState::stopped;
  double volume_ = 1.0;
  AudioCategory category_ = AudioCategory::ambient;
  std::optional<std::string> asset_;
  std::shared_ptr<void> ending_;  // the running sound's end timer
  runtime::StreamController<PlayerState> states_ =
      runtime::StreamController<PlayerState>::broadcastController();
  runtime::StreamController<bool> completions_ = runtime::StreamController<bool>::broadcastController();
};

}  // namespace platform
