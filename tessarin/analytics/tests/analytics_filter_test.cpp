/*
 * Tests how the filter decides whether an event is sent, and how its configuration is read from
 * remote text. The sampling tests build on the hash: they compare decide() with inSample() for the
 * key the filter is expected to use. withDevice() swaps the preference store under the filter, and
 * decide() reads the device id from that store, so a test can change the device without a new
 * filter. The rules and the parsing of rates go through tables of cases.
 */
#include "tessarin/analytics/analytics_filter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/loop.h"

namespace tessarin {
namespace {

using platform::SharedPreferences;
using platform::SharedPrefs;

class AnalyticsFilterTest : public ::testing::Test {
 protected:
  void TearDown() override { SharedPrefs::reset(); }
  void withDevice(std::optional<std::string> id) {
    std::map<std::string, platform::PrefValue> values;
    if (id) values["deviceID"] = *id;
    SharedPrefs::setInstance(SharedPreferences::inMemory(values));
  }
  static AnalyticsConfig config(double global, std::vector<std::string> dropped = {},
                                std::map<std::string, double> rates = {}) {
    return AnalyticsConfig(global, std::move(dropped), std::move(rates), {});
  }
  runtime::TestLoop loop;
};

TEST_F(AnalyticsFilterTest, Fnv1aOfUtf16CodeUnits) {
  // The standard FNV-1a 32 vectors for ASCII text.
  EXPECT_EQ(fnv1a32Utf16(""), 2166136261u);
  EXPECT_EQ(fnv1a32Utf16("a"), 0xe40c292cu);
  EXPECT_EQ(fnv1a32Utf16("foobar"), 0xbf9cf968u);
  // Beyond ASCII the units are UTF-16's: "é" is one unit (0xE9), not its two UTF-8 bytes;
  // U+1F600 is a surrogate pair.
  uint32_t h = 2166136261u;
  // FNV-1a by hand: xor the unit in first, then multiply, with uint32_t wrapping modulo 2^32. The
  // other order would be FNV-1 and give another value.
  for (uint32_t unit : {0xE9u}) h = (h ^ unit) * 16777619u;
  EXPECT_EQ(fnv1a32Utf16("\xC3\xA9"), h);
  h = 2166136261u;
  for (uint32_t unit : {0xD83Du, 0xDE00u}) h = (h ^ unit) * 16777619u;
  EXPECT_EQ(fnv1a32Utf16("\xF0\x9F\x98\x80"), h);
  // Divided by 2^32, not by the largest hash, so the result stays below 1 even for 4294967295.
  EXPECT_DOUBLE_EQ(unitIntervalHash("a"), double(0xe40c292cu) / 4294967296.0);
}

TEST_F(AnalyticsFilterTest, TheSamplingHashGivesOneAnswerPerDeviceAndEvent) {
  // Decided by the hash alone, so the same on every call and every start: computed twice from
  // fresh filters, for many devices, at rate 0.5.
  int in = 0;
  for (int i = 0; i < 400; ++i) {
    std::string device = "device-" + std::to_string(i);
    withDevice(device);
    AnalyticsFilter first(config(0.5));
    bool answer = first.decide("GB", "production", "prayer_completed");
    EXPECT_EQ(answer, AnalyticsFilter::inSample(device, 0.5));
    // A new filter each time, so no state kept in an instance can explain the equal answers.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(AnalyticsFilter(config(0.5)).decide("GB", "production", "prayer_completed"), answer);
    in += answer;
  }
  // The ids are fixed and the hash has no random part, so the count is the same on each run; the
  // wide bounds around 200 just reject a badly skewed hash.
  EXPECT_GT(in, 150);  // about half
  EXPECT_LT(in, 250);
}

TEST_F(AnalyticsFilterTest, EventSamplingFollowsTheDeviceAndTheEvent) {
  AnalyticsFilter filter(AnalyticsConfig::builtIn());  // "app_startup_timing" at 0.1
  int sending = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string device = "install-" + std::to_string(i);
    withDevice(device);
    bool sends = filter.decide("GB", "production", "app_startup_timing");
    // The event rate hashes device and event together, install-7:app_startup_timing for example,
    // so a device outside one event's sample can be inside another's.
    EXPECT_EQ(sends, AnalyticsFilter::inSample(device + ":app_startup_timing", 0.1));
    EXPECT_EQ(filter.decide("GB", "production", "app_startup_timing"), sends);  // every occurrence alike
    EXPECT_TRUE(filter.decide("GB", "production", "prayer_completed"));
    sending += sends;
  }
  EXPECT_GT(sending, 60);  // about one in ten
  EXPECT_LT(sending, 140);
}

TEST_F(AnalyticsFilterTest, Rules) {
  struct Case {
    const char* what;
    std::optional<std::string> device;
    AnalyticsConfig config;
    std::string event;
    bool expected;
  };
  // Global sampling needs a device id, event sampling does not: at rate 0 the global rule lets a
  // device without an id through, while the event rule stops it.
  const Case cases[] = {
      {"dropped", "d", config(1, {"navigation_tap"}), "navigation_tap", false},
      {"dropped after trimming", "d", config(1, {"navigation_tap"}), "  navigation_tap ", false},
      {"global 0 with a device id", "d", config(0), "prayer_completed", false},
      {"global 0 without one: not user-sampled", std::nullopt, config(0), "prayer_completed", true},
      {"event rate 0 without a device id", std::nullopt, config(1, {}, {{"x", 0}}), "x", false},
      {"event rate 1 without a device id", std::nullopt, config(1, {}, {{"x", 1}}), "x", true},
      {"an empty name skips the name rules", "d", config(1, {""}, {{"", 0}}), "  ", true},
  };
  for (const auto& c : cases) {
    withDevice(c.device);
    EXPECT_EQ(AnalyticsFilter(c.config).decide("gb", "production", c.event), c.expected) << c.what;
  }
  // Every environment is switched on, and names it does not know count as on.
  withDevice("d");
  for (const char* env : {"development", "staging", "production", "Other"}) {
    EXPECT_TRUE(AnalyticsFilter(AnalyticsConfig::builtIn()).decide("GB", env, "prayer_completed")) << env;
  }
  SharedPrefs::reset();
  // A missing store is an error here, not a default answer; the service turns it into sending the
  // event.
  EXPECT_THROW(AnalyticsFilter(AnalyticsConfig::builtIn()).decide("GB", "production", "x"), core::StateError);
}

TEST_F(AnalyticsFilterTest, RemoteValuesReplaceFieldByField) {
  auto builtIn = AnalyticsConfig::builtIn();
  // The dropped list may be comma-separated text or JSON. In the rates, the text 0.25 is read as a
  // number and 2 is capped at 1; the global -3 is raised to 0.
  auto c = AnalyticsConfig::fromRemoteValues(builtIn, "badge_shared, celebration_shown",
                                             R"({"prayer_completed":"0.25","":0.5,"other_event":2})", "[\"a\", \"\"]", "-3");
  EXPECT_EQ(c.droppedEvents(), (std::vector<std::string>{"badge_shared", "celebration_shown"}));
  EXPECT_EQ(c.eventSamplingRates(), (std::map<std::string, double>{
                                        {"app_startup_timing", 0.1}, {"other_event", 1.0}, {"prayer_completed", 0.25}}));
  EXPECT_EQ(c.oncePerSessionEvents(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(c.globalSamplingRate(), 0.0);

  // What cannot be read keeps the current value.
  auto same = AnalyticsConfig::fromRemoteValues(c, "[not json", "", "   ", "NaN");
  EXPECT_EQ(same, c);
  EXPECT_EQ(AnalyticsConfig::fromRemoteValues(c, "{}", "[1]", "{\"a\":1}", "Infinity"), c);

  // A remote map can change the built-in entry but not remove it; an all-skipped map empties the rest.
  auto changed = AnalyticsConfig::fromRemoteValues(builtIn, "", R"({"app_startup_timing":0.5})", "", "1.7");
  EXPECT_EQ(changed.eventRate("app_startup_timing"), 0.5);
  EXPECT_EQ(changed.globalSamplingRate(), 1.0);
  auto emptied = AnalyticsConfig::fromRemoteValues(c, "", R"({" ":0.5,"x":"half"})", "", "");
  EXPECT_EQ(emptied.eventSamplingRates(), (std::map<std::string, double>{{"app_startup_timing", 0.1}}));
  // An empty list is a readable value and clears the names, where empty text would keep them.
  EXPECT_EQ(AnalyticsConfig::fromRemoteValues(c, "[]", "", "", "").droppedEvents(), std::vector<std::string>{});
}

TEST_F(AnalyticsFilterTest, Rates) {
  struct Case {
    const char* text;
    std::optional<double> rate;
  };
  // Finite values are clamped to 0..1, so 1.7 gives 1; inf and nan are refused instead of clamped,
  // and 0.5x because text is left after the number.
  const Case cases[] = {{"0.5", 0.5},          {" 1 ", 1.0},          {"+0.25", 0.25},        {"1e-1", 0.1},
                        {"1.7", 1.0},          {"-3", 0.0},           {"abc", std::nullopt},  {"", std::nullopt},
                        {"inf", std::nullopt}, {"nan", std::nullopt}, {"0.5x", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(AnalyticsConfig::parseRate(c.text), c.rate) << c.text;
}

}  // namespace
}  // namespace tessarin
