/*
 * Checks which widgets are on offer on each system version, how kinds and response codes are
 * matched, and how a request given as arguments is refused or answered. The first tests call the
 * catalogue and the request parser in process. The last one starts the built extension as a
 * separate program and parses the JSON it prints. The two processes meet in the test's data
 * directory: the test writes the app's record there and afterwards reads back what the program
 * stored.
 */
#include "ios/Zandrel widget/widget_bundle.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/errors.h"
#include "core/json.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"
#include "ios/Zandrel widget/widget_extension.h"

namespace ios {
namespace {

// A configuration with an empty kind is listed by its type instead. The catalogue's order is kept,
// so the comparisons below check the order as well as the names.
std::vector<std::string> kinds(int os) {
  std::vector<std::string> out;
  for (const auto& c : widgetCatalogue(os)) out.push_back(c.kind.empty() ? c.type : c.kind);
  return out;
}

TEST(WidgetBundleTest, TheCatalogueGrowsWithTheSystemVersion) {
  EXPECT_EQ(kinds(15), std::vector<std::string>{"Zandrel_Widget"});
  EXPECT_EQ(widgetCatalogue(15)[0].families, std::vector<WidgetFamily>{WidgetFamily::systemMedium});
  EXPECT_EQ(kinds(16), std::vector<std::string>{"Zandrel_Widget"});
  // The same single widget as on 15, but its families grow from one to three.
  EXPECT_EQ(widgetCatalogue(16)[0].families.size(), 3u);
  EXPECT_FALSE(widgetCatalogue(16)[0].contentMarginsDisabled);
  const std::vector<std::string> all = {"IslamicCalendarWidget",
                                        "Zandrel_Widget",
                                        "ZandrelWaveWidget",
                                        "HomeScreenCountdownWidget",
                                        "Prayer_Tracker_Streaks_Widget",
                                        "Prayer_Tracker_Grid_Widget",
                                        "CurrentPrayerCountdownWidget",
                                        "CurrentPrayerProgressWidget",
                                        "Zandrel_FastingCountdownWidget",
                                        "ZandrelRamadanLiveActivity",
                                        "PrayerReminderLiveActivity"};
  EXPECT_EQ(kinds(17), all);
  EXPECT_EQ(kinds(18), all);
  EXPECT_TRUE(widgetConfiguration("Zandrel_Widget", 17)->contentMarginsDisabled);
  EXPECT_TRUE(widgetConfiguration("CurrentPrayerCountdownWidget", 17)->tertiaryFillBackground);
  // A widget the given system does not have yields an empty result, not an exception.
  EXPECT_FALSE(widgetConfiguration("ZandrelWaveWidget", 16));
}

TEST(WidgetBundleTest, KindsAndResponseCodesMatchExactly) {
  EXPECT_EQ(complicationKindFromRawValue("CurrentPrayerCountdownWidget"), ComplicationKind::currentPrayerCountdown);
  EXPECT_FALSE(complicationKindFromRawValue("currentprayercountdownwidget"));
  EXPECT_FALSE(complicationKindFromRawValue(""));
  // A kind hashes exactly as its raw string does.
  EXPECT_EQ(std::hash<ComplicationKind>()(ComplicationKind::wave),
            std::hash<std::string_view>()("ZandrelWaveWatchWidget"));
  // 6 is the highest code accepted; 7 and -1 lie just outside the range.
  EXPECT_TRUE(configurationIntentResponseCode(6));
  EXPECT_FALSE(configurationIntentResponseCode(7));
  EXPECT_FALSE(configurationIntentResponseCode(-1));
}

TEST(WidgetRequestTest, BadRequestsAreRefused) {
  using V = std::vector<std::string_view>;
  // Each row has one reason to be refused, from no command at all to a real widget asked for in a
  // family it does not support. The size is written in hexadecimal and the moment is a word.
  const V bad[] = {{},
                   {"draw"},
                   {"timeline", "Zandrel_Widget"},
                   {"timeline", "Zandrel_Widget", "systemHuge"},
                   {"timeline", "Zandrel_Widget", "systemMedium", "--size", "0x10"},
                   {"timeline", "Zandrel_Widget", "systemMedium", "--at", "yesterday"},
                   {"list", "--os", "14"},
                   {"timeline", "Nope", "systemMedium"},
                   {"timeline", "ZandrelWaveWidget", "accessoryInline"}};  // not one of its families
  for (const auto& args : bad) EXPECT_THROW(parseWidgetRequest(args), core::ArgumentError);
}

class WidgetProgramTest : public test::WidgetTest {
 protected:
  // Goes through the shell, with the program and data paths in single quotes. The output is read
  // to its end before pclose waits for the program, so a long answer cannot block it. Output that
  // is not JSON makes the parse throw.
  static core::Json run(const std::string& args, int* code = nullptr) {
    const std::string command = std::string("'") + ZANDREL_WIDGET_EXTENSION + "' " + args + " --data-dir '" +
                                test::dataDirectory().string() + "'";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    if (code) *code = WEXITSTATUS(status);
    return core::Json::parse(out);
  }
};

TEST_F(WidgetProgramTest, TheProgramAnswersOneRequestAsJsonFromTheAppsRecord) {
  writeRecord(test::kMakkahRecord);
  const auto t = run("timeline Zandrel_Widget systemMedium --at 2026-06-10T09:00:00Z");
  ASSERT_EQ(t["entries"].size(), 13u) << t.dump();
  EXPECT_EQ(t["provider"], "ZandrelWidgetProvider");
  EXPECT_EQ(t["policy"]["kind"], "after");
  EXPECT_EQ(t["displaySize"]["width"], 364);
  EXPECT_EQ(t["environment"]["layoutDirection"], "leftToRight");
  // The program wrote this heartbeat in its own process, so finding it here shows that both use
  // the same storage.
  EXPECT_TRUE(appSuite().getDate("widgetHeartbeats.extensionLastLaunchAt"));
  const auto list = run("list --os 16");
  EXPECT_EQ(list["widgets"].size(), 1u);
  int code = 0;
  const auto bad = run("timeline Nope systemMedium", &code);
  // A refused request still prints a JSON object; the exit code 2 tells it from an answer.
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(bad.contains("error"));
}

}  // namespace
}  // namespace ios
