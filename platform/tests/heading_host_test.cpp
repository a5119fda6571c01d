#include "platform/heading_host.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"

namespace platform {
namespace {

using core::Duration;

struct HeadingHostTest : ::testing::Test {
  runtime::TestLoop loop;
  ChannelRegistry registry;
  HeadingHost host{registry};
};

TEST_F(HeadingHostTest, ReplaysTheScriptFromEachListen) {
  host.setScript({HeadingStep::sample(0, 10, 5), HeadingStep::sample(100, 20, 4), HeadingStep::failure(150, "boom"),
                  HeadingStep::endOfStream(200)});
  std::vector<double> headings;
  std::vector<std::string> errors;
  bool done = false;
  auto stream = EventChannel(HeadingHost::kEventChannel, &registry).receiveBroadcastStream();
  auto sub = stream.listen([&](const core::Json& e) { headings.push_back(e["heading"].get<double>()); },
                           [&](std::exception_ptr e) {
                             try {
                               std::rethrow_exception(e);
                             } catch (const PlatformException& p) {
                               errors.push_back(p.code());
                             }
                           },
                           [&] { done = true; });
  loop.runUntilIdle();
  EXPECT_EQ(headings, std::vector<double>({10}));
  loop.advance(Duration::milliseconds(100));
  EXPECT_EQ(headings, std::vector<double>({10, 20}));
  loop.advance(Duration::milliseconds(100));
  EXPECT_EQ(errors, std::vector<std::string>({"boom"}));
  EXPECT_TRUE(done);

  // A new listening period starts the script again.
  headings.clear();
  auto again = EventChannel(HeadingHost::kEventChannel, &registry).receiveBroadcastStream().listen(
      [&](const core::Json& e) { headings.push_back(e["heading"].get<double>()); });
  loop.runUntilIdle();
  EXPECT_EQ(headings, std::vector<double>({10}));
  EXPECT_EQ(host.listenCount(), 2);
}

TEST_F(HeadingHostTest, CancellingDropsThePeriodsTimers) {
  host.setScript({HeadingStep::sample(1000, 10, 5)});
  int events = 0;
  {
    auto sub = EventChannel(HeadingHost::kEventChannel, &registry).receiveBroadcastStream().listen(
        [&](const core::Json&) { ++events; });
    loop.advance(Duration::milliseconds(500));
    EXPECT_TRUE(host.isListening());
  }
  loop.advance(Duration::seconds(2));
  EXPECT_EQ(events, 0);
  EXPECT_EQ(host.cancelCount(), 1);
  EXPECT_FALSE(host.isListening());
}

runtime::Future<void> askAll(const MethodChannel& channel, core::Json& has, core::Json& gyro, core::Json& diag) {
  has = co_await channel.invokeMethod("hasCompass");
  gyro = co_await channel.invokeMethod("isGyroscopeAvailable");
  co_await channel.invokeMethod("updateReferenceLocation", core::Json{{"latitude", 51.5}, {"longitude", -0.1}});
  diag = co_await channel.invokeMethod("getNativeDiagnostics");
}

TEST_F(HeadingHostTest, AnswersTheMethodChannel) {
  MethodChannel channel(HeadingHost::kMethodChannel, &registry);
  host.setHasCompass(false);
  host.setGyroscopeAvailable(false);
  core::Json has, gyro, diag;
  auto run = askAll(channel, has, gyro, diag);
  loop.runUntilIdle();
  EXPECT_EQ(has, false);
  EXPECT_EQ(gyro, false);
  EXPECT_EQ(host.lastReferenceLocation()["latitude"], 51.5);
  EXPECT_EQ(diag["core_location"]["heading_updates_active"], false);
  EXPECT_EQ(diag["core_motion"]["gyroscope_available"], false);
}

TEST(HeadingScriptTest, ParsesLinesAndNamesTheBadOne) {
  auto steps = parseHeadingScript("{\"t_ms\": 0, \"heading\": 10.5, \"accuracy\": 3}\n\n"
                                  "{\"t_ms\": 50, \"error\": \"x\"}\n{\"t_ms\": 60, \"end\": true}\n");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].heading, 10.5);
  EXPECT_EQ(steps[1].kind, HeadingStep::Kind::error);
  EXPECT_EQ(steps[2].kind, HeadingStep::Kind::end);
  for (const char* bad : {"[1]", "{\"t_ms\": -1, \"heading\": 1, \"accuracy\": 1}", "{\"t_ms\": 1, \"heading\": 1}",
                          "{\"t_ms\": 1.5, \"heading\": 1, \"accuracy\": 1}", "not json"}) {
    try {
      parseHeadingScript(std::string("{\"t_ms\": 0, \"heading\": 1, \"accuracy\": 1}\n") + bad);
      ADD_FAILURE() << bad;
    } catch (const core::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

TEST(HeadingScriptTest, LoadsFromTheDataDirectory) {
  testing::ScopedDataDir home;
  EXPECT_FALSE(HeadingHost::loadScript().has_value());
  std::filesystem::create_directories(HeadingHost::scriptFile().parent_path());
  std::ofstream(HeadingHost::scriptFile()) << "{\"t_ms\": 0, \"heading\": 100, \"accuracy\": 5}\n";
  auto script = HeadingHost::loadScript();
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(script->at(0).heading, 100);
}

}  // namespace
}  // namespace platform
