// Every kind and family the phone's widget extension and the watch's declare, asked through
// the host as the system asks them (each request the real program, each render handed to the
// program that draws): the timeline, the snapshot and the picture of each, from the app's
// record. The bundles are checked against the table, so a kind added without its row fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/json.h"
#include "host/tests/host_program.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"

namespace {

using host::testing::zandrel;

struct Placed {
  std::string kind, family;
  bool operator<(const Placed& o) const { return std::tie(kind, family) < std::tie(o.kind, o.family); }
  bool operator==(const Placed&) const = default;
};

struct Program {
  const char* command;  // "widget" or "watch"
  std::vector<Placed> offered;
};

const Program kPhone{"widget",
                     {{"IslamicCalendarWidget", "accessoryInline"},
                      {"Zandrel_Widget", "systemMedium"},
                      {"Zandrel_Widget", "accessoryCircular"},
                      {"Zandrel_Widget", "accessoryInline"},
                      {"ZandrelWaveWidget", "accessoryRectangular"},
                      {"ZandrelWaveWidget", "accessoryCircular"},
                      {"HomeScreenCountdownWidget", "systemMedium"},
                      {"HomeScreenCountdownWidget", "systemSmall"},
                      {"Prayer_Tracker_Streaks_Widget", "accessoryCircular"},
                      {"Prayer_Tracker_Grid_Widget", "systemMedium"},
                      {"Prayer_Tracker_Grid_Widget", "systemSmall"},
                      {"Prayer_Tracker_Grid_Widget", "accessoryRectangular"},
                      {"CurrentPrayerCountdownWidget", "accessoryCircular"},
                      {"CurrentPrayerCountdownWidget", "accessoryInline"},
                      {"CurrentPrayerProgressWidget", "accessoryCircular"},
                      {"Zandrel_FastingCountdownWidget", "systemMedium"},
                      {"Zandrel_FastingCountdownWidget", "accessoryCircular"},
                      {"Zandrel_FastingCountdownWidget", "accessoryRectangular"}}};

const Program kWatch{"watch",
                     {{"ZandrelWaveWatchWidget", "accessoryRectangular"},
                      {"ZandrelWaveWatchWidget", "accessoryCircular"},
                      {"NextPrayerTimeWidget", "accessoryCircular"},
                      {"CurrentPrayerCountdownWidget", "accessoryCircular"},
                      {"CurrentPrayerCountdownWidget", "accessoryInline"},
                      {"CurrentPrayerProgressWidget", "accessoryCircular"},
                      {"TodaysPrayersWidget", "accessoryRectangular"},
                      {"Prayer_Tracker_Grid_Widget", "accessoryRectangular"}}};

constexpr const char* kAt = " --at 2026-06-10T09:00:00Z";

class ExtensionKindsTest : public host::testing::FreshHomeTest {
 protected:
  ExtensionKindsTest() : FreshHomeTest("extension-kinds") {}
  void SetUp() override {
    FreshHomeTest::SetUp();
    setenv("TZ", "Asia/Riyadh", 1);
    // The watch finds itself in Makkah at once.
    setenv("ZANDREL_WATCH_LOCATION", R"({"latitude": 21.4225, "longitude": 39.8262, "fixAfterMs": 0})", 1);
    platform::Settings::reload();
    const core::Json record{{"latitude", 21.4225},  {"longitude", 39.8262}, {"paramNum", 4},
                            {"cityName", "Makkah"}, {"prayerStreak", 9},    {"appLanguageCode", "en"}};
    platform::UserDefaults::suite("group.com.zandrel")->set("widgetData", platform::DefaultsValue(record.dump()));
  }
  void TearDown() override {
    unsetenv("ZANDREL_WATCH_LOCATION");
    FreshHomeTest::TearDown();
    platform::Settings::reload();
  }

  // The kinds and families the program's bundle declares.
  static std::set<Placed> declared(const Program& program) {
    const auto r = zandrel(std::string(program.command) + " list --json");
    EXPECT_EQ(r.code, 0) << r.out;
    std::set<Placed> out;
    for (const auto& w : core::Json::parse(r.out, nullptr, false).value("widgets", core::Json::array())) {
      for (const auto& f : w.value("families", core::Json::array())) out.insert({w["kind"], f});
    }
    return out;
  }

  // Each request of every kind and family, a few programs at a time as the system may start them.
  void expectEveryKindAnswers(const Program& program) {
    const std::set<Placed> table(program.offered.begin(), program.offered.end());
    EXPECT_EQ(declared(program), table) << program.command << ": the bundle and the table differ";
    struct Outcome {
      host::testing::Run timeline, snapshot, render;
      std::string png;
    };
    auto ask = [&](const Placed& p) {
      auto verb = [&](const char* v) { return std::string(program.command) + " " + v + " " + p.kind + " " + p.family + kAt; };
      Outcome o;
      o.timeline = zandrel(verb("timeline"));
      o.snapshot = zandrel(verb("snapshot") + " --json");
      const auto png = dir / (p.kind + "." + p.family + ".png");
      o.render = zandrel(verb("render") + " -o '" + png.string() + "'");
      std::ifstream in(png, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      o.png = bytes.str();
      return o;
    };
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < program.offered.size(); first += kAtOnce) {
      std::vector<std::future<Outcome>> running;
      for (size_t i = first; i < std::min(first + kAtOnce, program.offered.size()); ++i) {
        running.push_back(std::async(std::launch::async, ask, program.offered[i]));
      }
      for (size_t i = first; i < first + running.size(); ++i) {
        const Placed& p = program.offered[i];
        SCOPED_TRACE(std::string(program.command) + " " + p.kind + " " + p.family);
        const Outcome o = running[i - first].get();
        // As the user reads it: the kind and family with its provider, the entries, the reload.
        EXPECT_EQ(o.timeline.code, 0) << o.timeline.out;
        EXPECT_TRUE(o.timeline.out.starts_with(p.kind + " " + p.family + " (")) << o.timeline.out;
        EXPECT_NE(o.timeline.out.find("\n  "), std::string::npos) << "no entry: " << o.timeline.out;
        EXPECT_NE(o.timeline.out.find("\nreload: "), std::string::npos) << o.timeline.out;
        EXPECT_EQ(o.snapshot.code, 0) << o.snapshot.out;
        const auto snapshot = core::Json::parse(o.snapshot.out, nullptr, false);
        EXPECT_EQ(snapshot.value("kind", ""), p.kind) << o.snapshot.out;
        EXPECT_TRUE(snapshot.contains("entry") && snapshot["entry"].is_object()) << o.snapshot.out;
        EXPECT_EQ(o.render.code, 0) << o.render.out;
        EXPECT_TRUE(o.png.starts_with("\x89PNG\r\n\x1a\n")) << "no picture";
      }
    }
  }
};

TEST_F(ExtensionKindsTest, EveryKindAndFamilyOfThePhonesWidgetsAnswers) { expectEveryKindAnswers(kPhone); }

// The watch's own kinds were refused once by the phone's bundle; its render records tell that
// each provider drew content from the record the watch app copied.
TEST_F(ExtensionKindsTest, EveryKindAndFamilyOfTheWatchAnswers) {
  ASSERT_EQ(zandrel("watch sync").code, 0);
  expectEveryKindAnswers(kWatch);
  const auto r = zandrel("watch diagnostics --json");
  ASSERT_EQ(r.code, 0) << r.out;
  std::set<std::string> content;
  for (const auto& record : core::Json::parse(r.out, nullptr, false)) {
    EXPECT_EQ(record.value("state", ""), "content") << record.dump();
    content.insert(record.value("phase", "") + " " + record.value("kind", ""));
  }
  for (const auto& p : kWatch.offered) {
    EXPECT_TRUE(content.contains("timeline " + p.kind)) << p.kind;
    EXPECT_TRUE(content.contains("snapshot " + p.kind)) << p.kind;
  }
}

}  // namespace
