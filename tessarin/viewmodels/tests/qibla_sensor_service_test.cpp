/*
 * Checks how raw host heading events become normalised headings, how the sensor service shares and
 * reports them, and how the managers turn them into angles, distances and stored preferences. Pure
 * conversions are tested directly. Tests that use host channels share a fixture that resets the
 * process-wide registry, device info, preferences and logger, since those outlive a test. Futures
 * and stream events move forward when the TestLoop runs, so results are read after runUntilIdle.
 */
#include "tessarin/services/qibla_sensor_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/device.h"
#include "platform/heading_host.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/qibla_manager.h"
#include "tessarin/utils/compass_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::Json;

// Gives the FormatError text, or an empty string when decoding succeeds, so an event that is
// accepted by mistake fails the comparison with its expected text. Other exception types escape
// and fail the test.
std::string decodeError(const Json& event) {
  try {
    QiblaHeadingEvent::fromPlatformEvent(event);
  } catch (const core::FormatError& e) {
    return e.what();
  }
  return "";
}

TEST(QiblaHeadingEventTest, NormalisesHeadingsAndRoundsAccuracy) {
  struct Case {
    double heading, accuracy, wantHeading;
    int wantAccuracy;
  };
  // Headings wrap into 0 to 360 with 360 excluded: -10 becomes 350 and 725.5 loses two turns to
  // give 5.5. Accuracy halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
  for (Case c : {Case{-10, 2.5, 350, 3}, Case{360, -2.5, 0, -3}, Case{725.5, 0.4, 5.5, 0}, Case{359.5, 1, 359.5, 1},
                 Case{-720, 7, 0, 7}}) {
    auto e = QiblaHeadingEvent::fromPlatformEvent(Json{{"heading", c.heading}, {"accuracy", c.accuracy}});
    EXPECT_DOUBLE_EQ(e.heading, c.wantHeading) << c.heading;
    EXPECT_EQ(e.accuracy, c.wantAccuracy) << c.accuracy;
  }
  // Whole numbers from the host decode too; other entries are ignored.
  auto e = QiblaHeadingEvent::fromPlatformEvent(Json{{"heading", 10}, {"accuracy", 4}, {"extra", "x"}});
  EXPECT_EQ(e.heading, 10);
  EXPECT_EQ(e.accuracy, 4);
}

TEST(QiblaHeadingEventTest, RefusesWithExactTexts) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(decodeError(Json{{"heading", 10}}), "Invalid sensor event: missing numeric \"accuracy\".");
  EXPECT_EQ(decodeError(Json{{"accuracy", 10}}), "Invalid sensor event: missing numeric \"heading\".");
  // Strings and booleans are not converted to numbers; they count as missing, just like an absent
  // key.
  EXPECT_EQ(decodeError(Json{{"heading", "10"}, {"accuracy", 1}}), "Invalid sensor event: missing numeric \"heading\".");
  EXPECT_EQ(decodeError(Json{{"heading", true}, {"accuracy", 1}}), "Invalid sensor event: missing numeric \"heading\".");
  EXPECT_EQ(decodeError(Json::array({1, 2})), "Invalid heading event: expected a map.");
  EXPECT_EQ(decodeError(Json(nullptr)), "Invalid heading event: expected a map.");
  EXPECT_EQ(decodeError(Json{{"heading", nan}, {"accuracy", 1}}), "Invalid sensor event: non-finite \"heading\".");
  EXPECT_EQ(decodeError(Json{{"heading", 1}, {"accuracy", inf}}), "Invalid sensor event: non-finite \"accuracy\".");
  // 1e30 is finite but far outside the range of the int that holds accuracy, so it is refused with
  // the same text as infinity.
  EXPECT_EQ(decodeError(Json{{"heading", 1}, {"accuracy", 1e30}}), "Invalid sensor event: non-finite \"accuracy\".");
}

TEST(QiblaReferenceLocationTest, SendsOnlyWhatIsKnownWithMillisecondsRoundedDown) {
  // Unknown values leave their keys out altogether instead of sending nulls.
  EXPECT_EQ(qiblaReferenceLocation(std::nullopt, std::nullopt, 1, 2), (Json{{"latitude", 1.0}, {"longitude", 2.0}}));
  auto after = core::DateTime::fromMicrosecondsSinceEpoch(1500, true);
  auto before = core::DateTime::fromMicrosecondsSinceEpoch(-1500, true);
  EXPECT_EQ(qiblaReferenceLocation(12.5, after, 1, 2),
            (Json{{"latitude", 1.0}, {"longitude", 2.0}, {"altitude", 12.5}, {"timestampMillisecondsSinceEpoch", 1}}));
  // Rounding goes towards minus infinity: -1500 µs is -1.5 ms and becomes -2, where plain integer
  // division would give -1.
  EXPECT_EQ(qiblaReferenceLocation(std::nullopt, before, 1, 2)["timestampMillisecondsSinceEpoch"], -2);
}

TEST(QiblaStringKeyedMapTest, ConvertsEveryLevelAndTreatsNullAsEmpty) {
  EXPECT_EQ(qiblaStringKeyedMap(nullptr), Json::object());
  // Covers a map inside a list and a map inside a map. Only a null at the top turns into an empty
  // map; the null under "d" stays null.
  Json nested = {{"a", Json::array({Json{{"b", 1}}, 2})}, {"c", {{"d", nullptr}}}};
  EXPECT_EQ(qiblaStringKeyedMap(nested), nested);
}

class QiblaChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ChannelRegistry::instance().reset();
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    platform::ChannelRegistry::instance().reset();
    // One test below changes the device info to a physical device and then a simulator, so the
    // host defaults are put back here.
    platform::Device::setInfo(platform::Device::hostDefaults());
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  runtime::TestLoop loop;
};

TEST_F(QiblaChannelsTest, ServicesOnTheDefaultChannelShareOneHostSubscription) {
  platform::HeadingHost host;
  // The scripted sample is due at 0 ms. Its raw heading of -10 must reach both listeners as 350.
  host.setScript({platform::HeadingStep::sample(0, -10, 2.5)});
  NativeQiblaSensorService a, b;
  std::vector<double> seenA, seenB;
  auto subA = a.headingEvents().listen([&](const QiblaHeadingEvent& e) { seenA.push_back(e.heading); });
  auto subB = b.headingEvents().listen([&](const QiblaHeadingEvent& e) { seenB.push_back(e.heading); });
  loop.runUntilIdle();
  EXPECT_EQ(host.listenCount(), 1);
  EXPECT_EQ(seenA, std::vector<double>({350}));
  EXPECT_EQ(seenB, std::vector<double>({350}));
  // A bad sample is an error event; the stream goes on.
  std::vector<std::string> errors;
  // The new listener is attached before the old handle is overwritten, and subB stays attached
  // throughout, so the shared host subscription is not dropped in between.
  subA = a.headingEvents().listen([&](const QiblaHeadingEvent& e) { seenA.push_back(e.heading); },
                                  [&](std::exception_ptr e) { errors.push_back(describeError(e)); });
  host.emitRaw(Json{{"heading", 10}});
  host.emitRaw(Json{{"heading", 20}, {"accuracy", 1}});
  loop.runUntilIdle();
  EXPECT_EQ(errors, std::vector<std::string>({"Invalid sensor event: missing numeric \"accuracy\"."}));
  EXPECT_EQ(seenA.back(), 20);
  subA.cancel();
  subB.cancel();
  EXPECT_FALSE(host.isListening());
}

// The results are written through references after each await, so the caller's variables must
// outlive the returned future.
runtime::Future<void> askHost(NativeQiblaSensorService& s, bool& has, bool& gyro, Json& diag) {
  has = co_await s.hasCompass();
  gyro = co_await s.isGyroscopeAvailable();
  diag = co_await s.getNativeDiagnostics();
}

TEST_F(QiblaChannelsTest, MethodsTreatAbsentAnswersAsFalseAndEmpty) {
  platform::testing::FakeHostChannel host(NativeQiblaSensorService::kMethodChannel);
  host.answer("hasCompass", nullptr);
  host.answer("isGyroscopeAvailable", true);
  host.answer("getNativeDiagnostics", nullptr);
  NativeQiblaSensorService s;
  // Both flags start at the opposite of the expected answer, so a call that never finishes cannot
  // pass.
  bool has = true, gyro = false;
  Json diag;
  auto f = askHost(s, has, gyro, diag);
  loop.runUntilIdle();
  EXPECT_FALSE(has);
  EXPECT_TRUE(gyro);
  EXPECT_EQ(diag, Json::object());
}

// The temporary CompassManager lives until the end of the full expression, which includes the
// co_await, so it is still there when the answer arrives.
runtime::Future<void> checkCompass(bool& out) { out = co_await CompassManager{}.checkDeviceHasCompass(); }

TEST_F(QiblaChannelsTest, TheCompassCheckIsTrueOnlyForAnExactTrue) {
  auto info = platform::Device::info();
  info.isPhysicalDevice = true;
  platform::Device::setInfo(info);
  struct Case {
    const char* name;
    std::function<void(platform::testing::FakeHostChannel&)> setup;
    bool want;
  };
  // The number 1, a null, a method with no answer and a platform error all have to end as false,
  // not as an exception.
  for (const Case& c : {Case{"true", [](auto& h) { h.answer("hasCompass", true); }, true},
                        Case{"false", [](auto& h) { h.answer("hasCompass", false); }, false},
                        Case{"null", [](auto& h) { h.answer("hasCompass", nullptr); }, false},
                        Case{"one", [](auto& h) { h.answer("hasCompass", 1); }, false},
                        Case{"missing", [](auto&) {}, false},
                        Case{"platform error", [](auto& h) { h.fail("hasCompass", "ERR"); }, false}}) {
    // A new host for each case keeps an answer set for one case from leaking into the next.
    platform::testing::FakeHostChannel host(NativeQiblaSensorService::kMethodChannel);
    c.setup(host);
    bool got = !c.want;
    auto f = checkCompass(got);
    loop.runUntilIdle();
    EXPECT_EQ(got, c.want) << c.name;
  }
  // On a simulator the host is not asked.
  info.isPhysicalDevice = false;
  platform::Device::setInfo(info);
  platform::testing::FakeHostChannel host(NativeQiblaSensorService::kMethodChannel);
  // No answer is registered on this host, so true can only come from the simulator shortcut.
  bool got = false;
  auto f = checkCompass(got);
  loop.runUntilIdle();
  EXPECT_TRUE(got);
  EXPECT_TRUE(host.calls().empty());
}

TEST(QiblaManagerTest, AngleDifferenceIsInHalfOpenRange) {
  runtime::TestLoop loop;
  QiblaManager m(290);
  struct Case {
    double heading, want;
  };
  // The result is heading minus bearing, wrapped to -180 up to but excluding 180. With bearing
  // 290, heading 110 gives -180 and stays there, while 109 gives -181 and wraps to 179.
  for (Case c : {Case{290, 0}, Case{300, 10}, Case{280, -10}, Case{110, -180}, Case{111, -179}, Case{109, 179}}) {
    EXPECT_NEAR(m.calculateAngleDifference(c.heading), c.want, 1e-9) << c.heading;
  }
  m.updateQibla(mirvex::Qibla(10.0));
  // The bearing is now 10: 350 - 10 = 340, which wraps to -20.
  EXPECT_NEAR(m.calculateAngleDifference(350), -20, 1e-9);
}

TEST(QiblaManagerTest, NotifiesOnEveryUpdateAndLogsOnlyRealChanges) {
  runtime::TestLoop loop;
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory({{"verboseQiblaLogging", true}}));
  ZandrelLogger::resetForTesting();
  ZandrelLogger::setConsole([](std::string_view) {});
  QiblaManager m(45);
  int notified = 0;
  m.addListener([&] { ++notified; });
  // Drops whatever was logged during set-up, so the counts below belong to updateQibla alone.
  ZandrelLogger::clearLogs();
  // A move of 0.05° notifies listeners but is too small to be logged.
  m.updateQibla(mirvex::Qibla(45.05));
  loop.runUntilIdle();
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(ZandrelLogger::logs().empty());
  m.updateQibla(mirvex::Qibla(50.0));
  loop.runUntilIdle();
  EXPECT_EQ(notified, 2);
  ASSERT_EQ(ZandrelLogger::logs().size(), 1u);
  // The old value reads 45.05 and not 45, which shows that the unlogged update was stored all the
  // same.
  EXPECT_EQ(ZandrelLogger::logs()[0].message, "Qibla direction updated: 45.05° → 50.00°");
  platform::SharedPrefs::reset();
  ZandrelLogger::resetForTesting();
}

TEST(CompassManagerTest, DistancesToTheKaaba) {
  CompassManager c;
  EXPECT_EQ(c.calculateDistance(21.4225, 39.8262), 0);
  // A step of 0.01° of latitude is about 1.112 km, so distances are in kilometres.
  EXPECT_NEAR(c.calculateDistance(21.4325, 39.8262), 1.112, 0.0005);
}

TEST(CompassManagerTest, DeviationNeedsThePreferenceHolder) {
  runtime::TestLoop loop;
  platform::SharedPrefs::reset();
  try {
    CompassManager{}.updateDeviation(3);
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "SharedPrefs not initialized");
  }
  auto prefs = platform::SharedPreferences::inMemory();
  platform::SharedPrefs::setInstance(prefs);
  // Each call uses a new CompassManager, so the value has to live in the preferences and not in
  // the object.
  CompassManager{}.updateDeviation(3);
  EXPECT_EQ(prefs->getInt("deviation"), 3);
  CompassManager{}.clearDeviation();
  // Clearing removes the key; it does not store a zero.
  EXPECT_FALSE(prefs->getInt("deviation").has_value());
  platform::SharedPrefs::reset();
}

}  // namespace
}  // namespace tessarin
