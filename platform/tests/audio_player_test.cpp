// The audio player stand-in: its states, the end of a sound after the playback length, a stop
// before it, the failing session and disposal.

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio_player.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"

namespace platform {
namespace {

using core::Duration;

// The playback length and the failing switch are static, shared by all players, so TearDown puts
// both back for the next test. With the length at 10 seconds, a test reaches a sound's end by
// advancing the loop.
class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { AudioPlayer::setPlaybackLength(Duration::seconds(10)); }
  void TearDown() override {
    AudioPlayer::setPlaybackLength(std::nullopt);
    AudioPlayer::setFailing(false);
  }
  runtime::TestLoop loop;
};

TEST_F(AudioPlayerTest, PlaysUntilTheLengthOrAStop) {
  AudioPlayer player;
  std::vector<PlayerState> states;
  int completions = 0;
  auto s1 = player.onPlayerStateChanged().listen([&](PlayerState s) { states.push_back(s); });
  auto s2 = player.onPlayerComplete().listen([&](bool) { ++completions; });
  runtime::unawaited(player.setVolume(3));
  runtime::unawaited(player.playAsset("athan_long.mp3"));
  loop.runUntilIdle();
  // The 3 asked for above is cut to the top of the range, 1.0.
  EXPECT_EQ(player.volume(), 1.0);
  EXPECT_EQ(player.state(), PlayerState::playing);
  // One second short of the 10 second length, so nothing has completed; the next second brings the
  // end.
  loop.advance(Duration::seconds(9));
  EXPECT_EQ(completions, 0);
  loop.advance(Duration::seconds(1));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(player.state(), PlayerState::completed);

  runtime::unawaited(player.playAsset("athan_long.mp3"));
  loop.advance(Duration::seconds(5));
  // Stopped 5 seconds in. The 20 seconds that follow run well past the 10 second mark, so an end
  // still pending from this play would raise completions to 2.
  runtime::unawaited(player.stop());
  loop.advance(Duration::seconds(20));
  EXPECT_EQ(completions, 1);  // a stopped sound does not end by itself
  EXPECT_EQ(states, (std::vector<PlayerState>{PlayerState::playing, PlayerState::completed, PlayerState::playing,
                                               PlayerState::stopped}));
}

TEST_F(AudioPlayerTest, AFailingSessionAndADisposedPlayerFail) {
  AudioPlayer player;
  // Set before the play: the failure arrives through the returned future, and the player stays
  // stopped.
  AudioPlayer::setFailing(true);
  auto play = player.playAsset("athan_long.mp3");
  loop.runUntilIdle();
  EXPECT_TRUE(play.errorOrNull());
  EXPECT_EQ(player.state(), PlayerState::stopped);
  // Switched off again, so the last failure below can come only from the disposal.
  AudioPlayer::setFailing(false);
  runtime::unawaited(player.playAsset("athan_long.mp3"));
  // Disposed before the loop runs again; after 20 seconds the state must still be disposed, not
  // overwritten by the sound's end.
  runtime::unawaited(player.dispose());
  loop.advance(Duration::seconds(20));
  EXPECT_EQ(player.state(), PlayerState::disposed);
  auto again = player.playAsset("athan_long.mp3");
  loop.runUntilIdle();
  EXPECT_TRUE(again.errorOrNull());
}

}  // namespace
}  // namespace platform
