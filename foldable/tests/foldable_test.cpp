/*
 * Checks how plug-in snapshots are decoded and how the platform layer turns them into an answer to
 * whether the device folds. The codec tests hand JSON straight to the decoder. The platform tests
 * script a fake method channel and a fake event channel and move the loop by hand, so waits and
 * time limits can be checked to the millisecond. Detection, channels, preferences and the log sink
 * are process-wide, so the fixture sets them up or clears them around each test.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "foldable/src/bridge/foldable_codec.h"
#include "foldable/src/platform/foldable_platform.h"
#include "platform/channel_registry.h"
#include "platform/log.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/loop.h"

namespace foldable {
namespace {

using core::Json;

// A snapshot as the plug-in writes it.
Json wire(const char* level, bool foldable, Json extra = Json::object()) {
  Json j = {{"wireVersion", 1},         {"supportLevel", level}, {"isFoldable", foldable}, {"hingeApiPresent", true},
            {"regionApiPresent", false}, {"angleUnitVerified", foldable}, {"strategy", "updateHandler"},
            {"status", "unknown"},      {"regions", Json::array()}, {"horizontalSizeClass", "compact"},
            {"verticalSizeClass", "regular"}, {"angleDegrees", nullptr}};
  // Entries of `extra` replace the default of the same key or add a new key, so a test names only
  // what differs from the plain snapshot.
  for (auto& [k, v] : extra.items()) j[k] = v;
  return j;
}

TEST(FoldableCodecTest, DecodesTheWireFormat) {
  auto d = FoldableCodec::decodeSnapshot(wire("available", true,
                                              {{"status", "partiallyOpen"},
                                               {"angleDegrees", 90},
                                               {"regions",
                                                {{{"kind", "division"}, {"left", 0}, {"top", 400}, {"width", 800},
                                                  {"height", 20}, {"active", true}},
                                                 {{"kind", "x"}, {"top", 1}},
                                                 "not a map",
                                                 {{"kind", "occlusion"}, {"left", 1.5}, {"top", 2}, {"width", 3},
                                                  {"height", nullptr}},
                                                 {{"kind", "Occlusion"}, {"left", 1}, {"top", 2}, {"width", 3},
                                                  {"height", 4}, {"active", "yes"}}}},
                                               {"futureKey", 7}}));
  EXPECT_EQ(d.capabilities.toString(),
            "FoldableCapabilities(available, isFoldable: true, hingeApi: true, regionApi: false, angleVerified: true, "
            "strategy: updateHandler)");
  EXPECT_EQ(d.status, HingeStatus::partiallyOpen);
  // The wire carries the integer 90 here; the angle accepts it and holds it as a double.
  EXPECT_EQ(d.angle, 90.0);
  // Two of the five entries survive. The second lacks left, width and height, the third is a
  // string and the fourth has a null height; these are dropped without failing the snapshot.
  ASSERT_EQ(d.regions.size(), 2u);
  // The wire gives width and height, the model gives edges: top 400 plus height 20 is bottom 420,
  // left 0 plus width 800 is right 800.
  EXPECT_EQ(d.regions[0], (ReservedRegion{ReservedRegionKind::division, ui::Rect::fromLTRB(0, 400, 800, 420), true}));
  // Kinds are matched by case, so "Occlusion" is kept as an unknown kind instead of being dropped,
  // and the text "yes" for active reads as false.
  EXPECT_EQ(d.regions[1], (ReservedRegion{ReservedRegionKind::unknown, ui::Rect::fromLTRB(1, 2, 4, 6), false}));
  EXPECT_EQ(d.horizontalSizeClass, SizeClass::compact);
  EXPECT_EQ(d.verticalSizeClass, SizeClass::regular);
  EXPECT_EQ(d.toString(), "FoldableData(partiallyOpen, angle: 90.0°, regions: 2, features: 0)");
}

TEST(FoldableCodecTest, DefaultsAndFailures) {
  EXPECT_EQ(FoldableCodec::decodeSnapshot(nullptr), FoldableData::unsupported());
  EXPECT_EQ(FoldableCodec::decodeSnapshot(Json::array()), FoldableData::unsupported());
  // An object without keys is still decoded and gets the defaults field by field, unlike null or
  // an array, which give the unsupported device as a whole.
  auto empty = FoldableCodec::decodeSnapshot(Json::object());
  EXPECT_EQ(empty.capabilities.supportLevel, FoldableSupportLevel::unknown);
  EXPECT_EQ(empty.capabilities.strategy, "none");
  EXPECT_FALSE(empty.angle);
  // Unknown words and wrong types in these fields fall back to the defaults, and neither they nor
  // a wireVersion of 2 raise an error.
  auto odd = FoldableCodec::decodeSnapshot({{"status", "open"},
                                            {"horizontalSizeClass", "Compact"},
                                            {"supportLevel", 3},
                                            {"isFoldable", "true"},
                                            {"strategy", nullptr},
                                            {"regions", "none"},
                                            {"wireVersion", 2}});
  EXPECT_EQ(odd.status, HingeStatus::unknown);
  EXPECT_EQ(odd.horizontalSizeClass, SizeClass::unspecified);
  EXPECT_EQ(odd.capabilities.supportLevel, FoldableSupportLevel::unknown);
  EXPECT_FALSE(odd.capabilities.isFoldable);
  EXPECT_EQ(odd.capabilities.strategy, "none");
  EXPECT_TRUE(odd.regions.empty());
  // These wrong types are not forgiven. A null strategy reads as "none" but a number throws, and
  // text where a number belongs throws for the angle and for a region's edge, although a region
  // that merely lacks values is dropped.
  EXPECT_THROW(FoldableCodec::decodeSnapshot({{"strategy", 1}}), core::FormatError);
  EXPECT_THROW(FoldableCodec::decodeSnapshot({{"angleDegrees", "90"}}), core::FormatError);
  EXPECT_THROW(FoldableCodec::decodeSnapshot({{"regions", {{{"left", "0"}}}}}), core::FormatError);
  FoldableData open;
  open.status = HingeStatus::fullyOpen;
  open.angle = 180;
  open.regions.push_back({});
  EXPECT_EQ(open.toString(), "FoldableData(fullyOpen, angle: 180.0°, regions: 1, features: 0)");
}

class FoldablePlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    // Collects only messages of error level, as "source: message", and keeps the sink that was set
    // before so that TearDown can put it back.
    previous_ = platform::setLogSink([this](platform::LogLevel level, std::string_view source, std::string_view message) {
      if (level == platform::LogLevel::error) errors.push_back(std::string(source) + ": " + std::string(message));
    });
  }
  void TearDown() override {
    // The detection and the channel object are reset first and the loop then runs what they left
    // queued, while the registry and the preferences are still in place.
    FoldableDevice::resetForTesting();
    MethodChannelFoldable::resetForTesting();
    loop.runUntilIdle();
    platform::ChannelRegistry::instance().reset();
    platform::SharedPrefs::reset();
    platform::setLogSink(previous_);
  }
  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::vector<std::string> errors;
  platform::LogSink previous_;
};

TEST_F(FoldablePlatformTest, NoPlugin) {
  auto foldable = Foldable::isFoldable();
  loop.runUntilIdle();
  EXPECT_FALSE(foldable.get());
  bool ended = false;
  int events = 0;
  // With no plug-in behind the channels the stream ends at once without an event, so a listener is
  // not left waiting.
  auto sub = Foldable::changes().listen([&](const FoldableData&) { ++events; }, nullptr, [&] { ended = true; });
  loop.runUntilIdle();
  EXPECT_TRUE(ended);
  EXPECT_EQ(events, 0);
  auto detected = FoldableDevice::isFoldable();
  loop.runUntilIdle();
  EXPECT_FALSE(detected.get());
  // A negative answer leaves no mark in the preferences.
  EXPECT_FALSE(prefs->containsKey(FoldableDevice::kHeldOutKey));
}

TEST_F(FoldablePlatformTest, AnUnknownSnapshotSettlesWithTheEventAndIsHeldOut) {
  platform::testing::FakeHostChannel methods(MethodChannelFoldable::kMethodChannel);
  platform::testing::FakeHostEvents events(MethodChannelFoldable::kEventChannel);
  methods.answer("getSnapshot", wire("unknown", false));
  auto detected = FoldableDevice::isFoldable();
  // A support level of unknown decides nothing, so the detection is still open after 500 ms and
  // listens to the event channel.
  loop.advance(core::Duration::milliseconds(500));
  EXPECT_FALSE(detected.isDone());
  ASSERT_TRUE(events.isListening());
  // A payload that is not a map neither settles nor fails the detection; the proper snapshot after
  // it decides.
  events.emit("not a map");
  events.emit(wire("available", true, {{"status", "fullyOpen"}, {"angleDegrees", 180.0}}));
  loop.runUntilIdle();
  ASSERT_TRUE(detected.isDone());
  EXPECT_TRUE(detected.get());
  EXPECT_EQ(prefs->getBool(FoldableDevice::kHeldOutKey), true);
  EXPECT_FALSE(events.isListening());  // the detection let go of the changes
  // Later processes count as foldable at once, whatever the plug-in says.
  FoldableDevice::resetForTesting();
  // The preferences survive the reset, while the plug-in now denies support, so a positive answer
  // can come only from the stored mark.
  methods.answer("getSnapshot", wire("unsupported", false));
  auto again = FoldableDevice::isFoldable();
  // Checked before the loop runs again: the mark alone completes the future, without waiting for a
  // channel.
  EXPECT_TRUE(again.isDone());
  EXPECT_TRUE(again.get());
}

TEST_F(FoldablePlatformTest, TheDetectionGivesUpAtTwoSeconds) {
  platform::testing::FakeHostChannel methods(MethodChannelFoldable::kMethodChannel);
  platform::testing::FakeHostEvents events(MethodChannelFoldable::kEventChannel);
  methods.answer("getSnapshot", wire("unknown", false));
  auto first = FoldableDevice::isFoldable();
  auto second = FoldableDevice::isFoldable();  // the same detection
  // 1999 ms and then 1 ms more bracket the limit: still open just before 2000 ms, settled exactly
  // at it.
  loop.advance(core::Duration::milliseconds(1999));
  EXPECT_FALSE(first.isDone());
  loop.advance(core::Duration::milliseconds(1));
  ASSERT_TRUE(first.isDone() && second.isDone());
  EXPECT_FALSE(first.get());
  EXPECT_FALSE(second.get());
  EXPECT_FALSE(prefs->containsKey(FoldableDevice::kHeldOutKey));
  EXPECT_EQ(methods.calls().size(), 2u);  // the changes' snapshot and the settled one
}

TEST_F(FoldablePlatformTest, APlatformErrorIsUnsupportedAndABadSnapshotFailsTheDetection) {
  platform::testing::FakeHostChannel methods(MethodChannelFoldable::kMethodChannel);
  methods.fail("getSnapshot", "boom");
  auto snapshot = Foldable::snapshot();
  loop.runUntilIdle();
  EXPECT_EQ(snapshot.get(), FoldableData::unsupported());
  // A strategy that is a number makes the decoder throw, so the detection meets a format error
  // here, not a channel error.
  methods.answer("getSnapshot", Json{{"strategy", 5}});
  auto detected = FoldableDevice::isFoldable();
  loop.runUntilIdle();
  ASSERT_TRUE(detected.isDone());
  EXPECT_FALSE(detected.get());
  // One entry for the two failures: the channel error above was turned into the unsupported device
  // without an error message, and only the undecodable snapshot was logged.
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 tests for a prefix; the rest of the message comes from the exception and
  // is left open.
  EXPECT_EQ(errors[0].rfind("foldable: Foldable detection failed: ", 0), 0u) << errors[0];
}

TEST_F(FoldablePlatformTest, AFoldableDeviceStreamsItsChanges) {
  platform::testing::FakeHostChannel methods(MethodChannelFoldable::kMethodChannel);
  platform::testing::FakeHostEvents events(MethodChannelFoldable::kEventChannel);
  methods.answer("getSnapshot", wire("available", true, {{"status", "closed"}}));
  std::vector<FoldableData> seen;
  bool ended = false;
  auto sub = Foldable::changes().listen([&](const FoldableData& d) { seen.push_back(d); }, nullptr,
                                        [&] { ended = true; });
  loop.runUntilIdle();
  // Nothing has been emitted yet, so the first element is the snapshot answered by the method
  // channel.
  ASSERT_EQ(seen.size(), 1u);
  events.emit(wire("available", true, {{"status", "partiallyOpen"}, {"angleDegrees", 90.0}}));
  loop.runUntilIdle();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].angle, 90.0);
  events.end();
  loop.runUntilIdle();
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace foldable
