/*
 * Plays scripted compass headings through the platform channels and checks what a listener
 * receives, what the method calls answer and what the diagnostics report. Each fixture test has
 * its own registry with a host on it, and channels opened on that registry reach the host; moving
 * the loop's clock makes the script's steps due. Diagnostics combine the last step played with the
 * motion reading, the location authorisation and the settings, the last two being process-wide and
 * put back afterwards. The script tests cover the JSON lines form and its files, where an error
 * must name the bad line.
 */
#include "platform/heading_host.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/location_manager.h"
#include "platform/settings.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"

namespace platform {
namespace {

using core::Duration;

// Members are destroyed in reverse order: the host goes before the registry it was given, and both
// go before the loop.
struct HeadingHostTest : ::testing::Test {
  runtime::TestLoop loop;
  ChannelRegistry registry;
  HeadingHost host{registry};
};

TEST_F(HeadingHostTest, ReplaysTheScriptFromEachListen) {
  // Times are milliseconds from the start of listening, not gaps between steps.
  host.setScript({HeadingStep::sample(0, 10, 5), HeadingStep::sample(100, 20, 4), HeadingStep::failure(150, "boom"),
                  HeadingStep::endOfStream(200)});
  std::vector<double> headings;
  std::vector<std::string> errors;
  bool done = false;
  auto stream = EventChannel(HeadingHost::kEventChannel, &registry).receiveBroadcastStream();
  // The subscription has to be kept in a variable, because destroying it cancels the listening.
  auto sub = stream.listen([&](const core::Json& e) { headings.push_back(e["heading"].get<double>()); },
                           [&](std::exception_ptr e) {
                             try {
                               // Rethrowing is the way to get at the exception's type. The text
                               // given to the failure step arrives as the exception's code.
                               std::rethrow_exception(e);
                             } catch (const PlatformException& p) {
                               errors.push_back(p.code());
                             }
                           },
                           [&] { done = true; });
  // Running until idle does not move the clock, so only the step at 0 is due.
  loop.runUntilIdle();
  EXPECT_EQ(headings, std::vector<double>({10}));
  loop.advance(Duration::milliseconds(100));
  EXPECT_EQ(headings, std::vector<double>({10, 20}));
  // This goes from 100 to 200 ms and passes both the failure at 150 and the end at 200. The error
  // alone does not close the stream, as the end step is still delivered after it.
  loop.advance(Duration::milliseconds(100));
  EXPECT_EQ(errors, std::vector<std::string>({"boom"}));
  EXPECT_TRUE(done);

  // A new listening period starts the script again.
  headings.clear();
  // Step times count from this listen. The clock already stands at 200 ms, yet the step at 0 plays
  // at once and the one at 100 is still to come.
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
    // The scope closes at 500 ms, before the only step is due at 1000, and the subscription's
    // destruction cancels the period.
    auto sub = EventChannel(HeadingHost::kEventChannel, &registry).receiveBroadcastStream().listen(
        [&](const core::Json&) { ++events; });
    loop.advance(Duration::milliseconds(500));
    EXPECT_TRUE(host.isListening());
  }
  // The clock now passes 1000 ms, so a timer left behind would raise the count.
  loop.advance(Duration::seconds(2));
  EXPECT_EQ(events, 0);
  EXPECT_EQ(host.cancelCount(), 1);
  EXPECT_FALSE(host.isListening());
}

// The coroutine holds references while suspended, so the channel and the three results must
// outlive it. The caller keeps them as locals and runs the loop to the end.
runtime::Future<void> askAll(const MethodChannel& channel, core::Json& has, core::Json& gyro, core::Json& diag) {
  has = co_await channel.invokeMethod("hasCompass");
  gyro = co_await channel.invokeMethod("isGyroscopeAvailable");
  // Each call is awaited before the next, so the reference location has been handled when the
  // diagnostics are requested.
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
  // Nothing listens to the event channel in this test, so heading updates are inactive.
  EXPECT_EQ(diag["core_location"]["heading_updates_active"], false);
  EXPECT_EQ(diag["core_motion"]["gyroscope_available"], false);
}

TEST_F(HeadingHostTest, DiagnosticsTellWhatTheHostPlays) {
  // The authorisation is shared by the process, and the check for not_determined below needs a
  // known start.
  LocationManager::resetForTesting();
  HeadingStep trueNorth = HeadingStep::sample(0, 5, 12);
  // The two headings lie on either side of north, so their difference has to wrap: 5 - 355 = -350,
  // and adding 360 gives 10.
  trueNorth.magneticHeading = 355;
  // The negative accuracy is to be reported as invalid, and the cleared flag makes 200 a magnetic
  // heading.
  HeadingStep magneticOnly = HeadingStep::sample(1000, 200, -1);
  magneticOnly.trueHeading = false;
  host.setScript({trueNorth, magneticOnly});
  auto sub = EventChannel(HeadingHost::kEventChannel, &registry).receiveBroadcastStream().listen([](const core::Json&) {});
  // At 250 ms only the step at 0 has played, so the diagnostics describe that one, with an age of
  // 250.
  loop.advance(Duration::milliseconds(250));
  core::Json d = host.diagnostics();
  EXPECT_EQ(d["platform"], "iOS");
  const core::Json& l = d["core_location"];
  EXPECT_EQ(l["heading_updates_active"], true);
  EXPECT_EQ(l["heading_source"], "true_heading");
  EXPECT_EQ(l["last_heading_event_age_ms"], 250);
  EXPECT_EQ(l["last_heading"]["true_heading_degrees"], 5.0);
  EXPECT_EQ(l["last_heading"]["magnetic_heading_degrees"], 355.0);
  EXPECT_EQ(l["last_heading"]["magnetic_declination_degrees"], 10.0);  // across north
  EXPECT_FALSE(l.contains("true_heading_unavailable_reason"));
  EXPECT_FALSE(l.contains("reference_location"));
  EXPECT_EQ(l["authorization_status"], "not_determined");
  EXPECT_FALSE(d["core_motion"].contains("last_device_motion"));
  EXPECT_EQ(d["core_motion"]["true_north_reference_available"], false);  // no reference yet

  // 250 + 750 reaches 1000 ms, which makes the magnetic step the latest.
  loop.advance(Duration::milliseconds(750));
  LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  // A heading of -1 is accepted but reported as not valid. Gravity is left out here and must then
  // be missing from the report, not shown as zero.
  host.setMotion(MotionSample::fromJson(core::Json::parse(
      R"({"heading": -1, "attitude": {"roll": 0.1, "pitch": 0.2, "yaw": 0.3}, "field": {"x": 3, "y": 4, "z": 12, "accuracy": "low"}, "raw_field": {"x": 1, "y": 2, "z": 3}})")));
  // Assigning to d replaces the document that l refers into, so new references are taken from here
  // on.
  d = host.diagnostics();
  const core::Json& m = d["core_location"]["last_heading"];
  EXPECT_EQ(m["selected_heading_source"], "magnetic_heading");
  EXPECT_EQ(m["true_heading_valid"], false);
  EXPECT_EQ(m["magnetic_heading_degrees"], 200.0);
  EXPECT_EQ(m["heading_accuracy_valid"], false);
  // A declination needs both headings, and this sample has no true one.
  EXPECT_FALSE(m.contains("magnetic_declination_degrees"));
  EXPECT_EQ(d["core_location"]["true_heading_unavailable_reason"], "no_true_heading_in_sample");
  EXPECT_EQ(d["core_location"]["authorization_status"], "authorized_when_in_use");
  const core::Json& motion = d["core_motion"]["last_device_motion"];
  EXPECT_EQ(motion["heading_valid"], false);
  EXPECT_EQ(motion["attitude"]["yaw_radians"], 0.3);
  EXPECT_EQ(motion["calibrated_magnetic_field_microteslas"]["accuracy"], "low");
  EXPECT_FALSE(motion.contains("gravity_g"));
  // The 3 comes from raw_field; the calibrated field has 12 for z, so a mix-up of the two would
  // show.
  EXPECT_EQ(d["core_motion"]["raw_magnetometer"]["last_data"]["magnetic_field_microteslas"]["z"], 3.0);

  setenv("ZANDREL_QIBLA_NATIVE_DIAGNOSTICS", "android", 1);
  // The variable changes while the process runs, so the settings are reloaded for the host to see
  // the new value.
  Settings::reload();
  d = host.diagnostics();
  EXPECT_EQ(d["platform"], "Android");
  EXPECT_EQ(d["sensor_manager"]["has_compass"], true);
  EXPECT_FALSE(d.contains("core_location"));
  setenv("ZANDREL_QIBLA_NATIVE_DIAGNOSTICS", "error", 1);
  Settings::reload();
  EXPECT_TRUE(host.diagnostics().contains("error"));
  unsetenv("ZANDREL_QIBLA_NATIVE_DIAGNOSTICS");
  Settings::reload();
  LocationManager::resetForTesting();
}

TEST(HeadingScriptTest, ParsesLinesAndNamesTheBadOne) {
  auto steps = parseHeadingScript("{\"t_ms\": 0, \"heading\": 10.5, \"accuracy\": 3}\n\n"
                                  "{\"t_ms\": 50, \"error\": \"x\"}\n{\"t_ms\": 60, \"end\": true}\n");
  // The blank line yields no step. The assertion stops the test here because the checks below
  // index into the list.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].heading, 10.5);
  // A line that does not mention true_heading counts as a true heading.
  EXPECT_TRUE(steps[0].trueHeading);
  auto magnetic = parseHeadingScript(R"({"t_ms": 0, "heading": 1, "accuracy": 1, "magnetic_heading": 3, "true_heading": false})");
  EXPECT_EQ(magnetic.at(0).magneticHeading, 3.0);
  EXPECT_FALSE(magnetic.at(0).trueHeading);
  EXPECT_EQ(steps[1].kind, HeadingStep::Kind::error);
  EXPECT_EQ(steps[2].kind, HeadingStep::Kind::end);
  // In order: not an object, a negative time, no accuracy, a number where a boolean belongs, a
  // fractional time, and text that is not JSON.
  for (const char* bad : {"[1]", "{\"t_ms\": -1, \"heading\": 1, \"accuracy\": 1}", "{\"t_ms\": 1, \"heading\": 1}",
                          "{\"t_ms\": 1, \"heading\": 1, \"accuracy\": 1, \"true_heading\": 0}",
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
  // A missing file gives an empty optional and is not an error.
  EXPECT_FALSE(HeadingHost::loadScript().has_value());
  // Opening a stream does not create directories, so the parent has to exist first.
  std::filesystem::create_directories(HeadingHost::scriptFile().parent_path());
  // The temporary stream closes at the end of the statement, so the text is in the file before it
  // is loaded.
  std::ofstream(HeadingHost::scriptFile()) << "{\"t_ms\": 0, \"heading\": 100, \"accuracy\": 5}\n";
  auto script = HeadingHost::loadScript();
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(script->at(0).heading, 100);

  EXPECT_FALSE(HeadingHost::loadMotion().has_value());
  // The readings are not merged: the heading of the first line is gone once the last line has
  // none.
  std::ofstream(HeadingHost::motionFile()) << "{\"heading\": 10}\n\n{\"gravity\": {\"x\": 0, \"y\": 0, \"z\": -1}}\n";
  auto motion = HeadingHost::loadMotion();
  ASSERT_TRUE(motion.has_value());
  EXPECT_FALSE(motion->heading.has_value());  // the last reading only
  EXPECT_EQ(motion->gravity->z, -1);
  // These are a vector without z, an unknown accuracy word, an attitude with the wrong keys and
  // text that is not JSON.
  for (const char* bad : {"{\"gravity\": {\"x\": 0, \"y\": 0}}", "{\"field\": {\"x\": 0, \"y\": 0, \"z\": 0, \"accuracy\": \"great\"}}",
                          "{\"attitude\": {\"x\": 0, \"y\": 0, \"z\": 0}}", "nope"}) {
    std::ofstream(HeadingHost::motionFile()) << "{}\n" << bad << "\n";
    try {
      HeadingHost::loadMotion();
      ADD_FAILURE() << bad;
    } catch (const core::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace platform
