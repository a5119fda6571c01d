// What a newcomer meets, each run its own process of the host program: the README's examples run
// as written (every `scripts/run ...` line of its command lists and of its text, in the README's
// order, in a folder of their own on one fresh data directory: each ends with 0, logs no error
// and shows what its line says, and what they write into the folder goes to the ignored out/),
// and an onboarding walk that plays the phone as `app` does and leaves nothing in the temporary
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/json.h"
#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

// The commands after "scripts/run " on the README's example lines: an indented line of a command
// list (its "# ..." note cut off), or a `scripts/run ...` quoted in the text.
std::vector<std::string> readmeExamples() {
  std::ifstream in(ZANDREL_README);
  std::vector<std::string> out;
  const std::string run = "scripts/run ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    " + run, 0) == 0) {
      std::string command = line.substr(4 + run.size());
      if (size_t note = command.find("  #"); note != std::string::npos) command.resize(note);
      while (!command.empty() && command.back() == ' ') command.pop_back();
      out.push_back(command);
      continue;
    }
    for (size_t at = line.find("`" + run); at != std::string::npos; at = line.find("`" + run, at + 1)) {
      const size_t end = line.find('`', at + 1);
      if (end != std::string::npos) out.push_back(line.substr(at + 1 + run.size(), end - at - 1 - run.size()));
    }
  }
  return out;
}

// What each example shows, as its line in the README says, by its command (every run of it): the
// program's own words for it.
const std::map<std::string, std::vector<std::string>>& readmeShows() {
  static const std::map<std::string, std::vector<std::string>> shows = {
      {"today --lat 21.4225 --lon 39.8262 --method 3 --date 2026-03-01",
       {"(21.4225, 39.8262) in Asia/Riyadh", "Method 3, Umm al-Qura: calculated (notChosen)", "05:26  +03:00",
        "Asr, 1 Mithl (shafi)", "Asr, 2 Mithl (hanafi)", "(madhab)", "on 2026-03-01 (the present clock time on the given day): current prayer"}},
      {"app --onboarded --lat 21.4225 --lon 39.8262 --step tap Dismiss --step tap Settings --step tap \"Prayer Times\" "
       "--step tap \"Madhab / Asr Time\" --step tap \"Later Asr Time - Hanafi\"",
       {"start-up tasks", "splash: minimum 1500 ms", R"("step":"tap","label":"Madhab / Asr Time","done":true,"route":"madhab")",
        R"("step":"tap","label":"Later Asr Time - Hanafi","done":true,"route":"madhab")"}},
      {"app --lat 51.5074 --lon -0.1278 --onboarded -o out/app.png", {"splash:", "out/app.png (1179 x 2556)"}},
      {"onboarding decide --experiment onboarding-v4=test --experiment onboarding-v9=test",
       {"generation: v4", "route: /onboarding_v9", "exposures:", "onboarding-v9 = test", "decided after"}},
      {"app --home out/new-phone --lat 51.5074 --lon -0.1278 --install-source testflight --step wait 4000 --step tap "
       "Bismillah",
       {R"("step":"wait","route":"/onboarding_v9","stage":{"step":"salaam")",
        R"("step":"tap","label":"Bismillah","done":true,"route":"/onboarding_v9","stage":{"step":"why_zandrel","state":"resting"})"}},
      // The taps of one page go in one call (a run starts the page at its first part).
      {"app --home out/new-phone --lat 51.5074 --lon -0.1278 --step tap Next --step tap Next --step tap Next",
       {R"("step":"tap","label":"Next","done":true,"route":"/onboarding_v9","stage":{"step":"customization_start","state":"resting"})"}},
      {"onboarding walk v9 --lang ar --out-dir out/walk",
       {"onboarding v9 (default, ar)", "  1  /onboarding_v9  salaam  tapped", "reached the tabs after"}},
      {"onboarding route v9 --fact dateOfBirthGiven=false next date_of_birth",
       {"next from date_of_birth: where_hear_about_us"}},
      {"location set --lat 21.4225 --lon 39.8262", {R"("latitude": 21.4225)", "Nearest town: Mecca, Saudi Arabia (SA)"}},
      {"location refresh",
       {"The automatic update applied the device's fix.", "Stored place: 21.42250, 39.82620", "City: Mecca",
        "Country: Saudi Arabia (sa)"}},
      {"notifications schedule --on fajrNotifications,maghribNotifications --lat 21.4225 --lon 39.8262",
       {"Scheduled in Asia/Riyadh.", "pending notifications", "Fajr at", "Maghrib at"}},
      {"notifications list", {"pending notifications", "Fajr at", "Maghrib at"}},
      {"alarms list", {"Alarms available", "No alarms set."}},
      {"activities list", {"Live Activities allowed for the app", "background task:"}},
      {"activities start-reminder --prayer fajr --day 2026-03-01 --window-end 1772336700", {"started "}},
      {R"(push deliver --foreground '{"data":{"url":"https://zandrel.app"}}' --tap)",
       {"tapped", "in-app browser opened https://zandrel.app"}},
      {"widget list --os 17", {"Zandrel_Widget", "systemMedium", "PrayerReminderLiveActivity"}},
      {"watch sync", {"the watch has the phone's record"}},
      {"nudge status", {"opted in: no", "last token uploaded:"}},
      {"weather set rain", {"weather: Rain"}},
      {"render prayers --weather partlyCloudy --at 2026-03-03T10:00:00+03:00 -o out/prayers.png",
       {"out/prayers.png (1179 x 2556)"}},
      {"render ramadan --at 2026-02-25T12:00:00+03:00 --lang ar -o out/ramadan.png", {"out/ramadan.png (1179 x 2556)"}},
      {"haptics play progress --mode checkpointsAtEndOnly --count 4",
       {"progress (mode checkpointsAtEndOnly", "heavy impact", "done"}},
      {"support report --source settings",
       {R"("entry_point": "settings")", R"("OS": "iOS 17")", "form (externalApplication): "}},
      {"qibla diagnostics --text", {"Qibla Diagnostics Report", "Qibla direction: 324.89 deg"}},
      {"mosques add lon-al-furqan --select", {"* 1. lon-al-furqan", "Al-Furqan Masjid"}},
      {"foldable snapshot --foldable --step hinge 2:1.5707963267948966",
       {R"("step":"hinge 2:1.5707963267948966")", R"("isFoldable":true)"}},
      {R"(native-log "widget reloaded" --level warning)",
       {R"(Stored for the app in "nativeLogs" of the app group group.com.zandrel: {"message":"widget reloaded","category":"[NATIVE] [Host]","level":"warning","timestamp":")"}},
      {"render haptic-tuning --rtl -o out/tuning.png", {"out/tuning.png (1179 x 2556)"}},
      {"render fajr-smart-alarm --state scheduled --lang ar -o out/fajr-smart-alarm.png",
       {"out/fajr-smart-alarm.png (1179 x 2556)"}},
      {"--help", {"usage: zandrel <command> [options]"}},
      {"screentime --help", {"usage: zandrel screentime <verb>"}},
      {"render shield --lang ar -o out/shield.png", {"out/shield.png ("}},
  };
  return shows;
}

// What a command the README runs more than once shows at each of its lines, in the README's
// order, beside what every run of it shows: `today` on the new data directory, then after the
// Commands' first `app --onboarded` stored onboarding's madhab.
const std::map<std::string, std::vector<std::vector<std::string>>>& readmeShowsInTurn() {
  static const std::map<std::string, std::vector<std::vector<std::string>>> shows = {
      {"today --lat 21.4225 --lon 39.8262 --method 3 --date 2026-03-01",
       {{"Madhab hanafi (the app's default)", "Asr, 2 Mithl (hanafi)       16:48  +03:00  (madhab)"},
        {"Madhab shafi (stored by onboarding)", "Asr, 1 Mithl (shafi)        15:55  +03:00  (madhab)"}}},
  };
  return shows;
}

// Whether `file` holds a PNG picture.
bool isPng(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  return in && std::string(magic, 8) == "\x89PNG\r\n\x1a\n";
}

class NewcomerTest : public host::testing::FreshHomeTest {
 protected:
  NewcomerTest() : FreshHomeTest("newcomer") {}
};

TEST_F(NewcomerTest, EveryReadmeExampleRunsAsWritten) {
  const auto examples = readmeExamples();
  ASSERT_GT(examples.size(), 30u);
  // The clone the newcomer works in: the examples' relative paths land here.
  const auto clone = dir / "clone";
  std::filesystem::create_directories(clone);
  const auto home = dir / "home";
  std::map<std::string, size_t> runs;
  for (const auto& example : examples) {
    SCOPED_TRACE(example);
    const size_t turn = runs[example]++;
    const auto r = zandrel(example, "cd '" + clone.string() + "' && ZANDREL_HOME='" + home.string() + "' ");
    EXPECT_EQ(r.code, 0) << r.out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("[error]", 0), 0u) << r.out;
    const auto shows = readmeShows().find(example);
    ASSERT_NE(shows, readmeShows().end()) << "a README example this test does not know what it shows";
    for (const auto& text : shows->second) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    if (const auto inTurn = readmeShowsInTurn().find(example); inTurn != readmeShowsInTurn().end()) {
      ASSERT_LT(turn, inTurn->second.size()) << "a line of the README this test does not know what it shows";
      for (const auto& text : inTurn->second[turn]) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
    // The pictures it says it draws.
    std::istringstream words(example);
    for (std::string word, before; words >> word; before = word) {
      if (before == "-o") EXPECT_TRUE(isPng(clone / word)) << word;
      if (before == "--out-dir") EXPECT_TRUE(isPng(clone / word / "01-salaam.png")) << word;
    }
  }
  // Every example this test knows is still in the README: one it dropped leaves a newcomer
  // without what its line said (taps that go in one call).
  for (const auto& [example, shown] : readmeShows()) {
    EXPECT_NE(std::find(examples.begin(), examples.end(), example), examples.end()) << "gone from the README: " << example;
  }
  for (const auto& [example, turns] : readmeShowsInTurn()) EXPECT_EQ(runs[example], turns.size()) << example;
  // Nothing but the ignored folder in the clone.
  for (const auto& e : std::filesystem::directory_iterator(clone)) EXPECT_EQ(e.path().filename(), "out");
  std::ifstream ignore(ZANDREL_GITIGNORE);
  std::string ignored((std::istreambuf_iterator<char>(ignore)), std::istreambuf_iterator<char>());
  EXPECT_NE(ignored.find("\n/out/\n"), std::string::npos) << ignored;
}

// The device facts support receives are the played phone's, iOS 17 unless --os names another
// system (as the widgets' --os does), never the machine's kernel: the report's "OS" and the
// form's, and the Qibla diagnostics'.
TEST_F(NewcomerTest, TheReportsNameThePlayedPhonesSystem) {
  const struct {
    const char *args, *os, *form;
  } cases[] = {
      {"support report --source settings", "iOS 17", "&OS=iOS+17&"},
      {"support report --source settings --os 26.1", "iOS 26.1", "&OS=iOS+26.1&"},
      {"qibla diagnostics --json", "iOS 17", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = zandrel(std::string(c.args) + (c.form ? " --json" : ""));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(core::Json::parse(r.out)["device"]["OS"], c.os) << r.out;
    if (!c.form) continue;
    r = zandrel(c.args, "ZANDREL_SUPPORT_FORM_URL=https://support.example ");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(c.form), std::string::npos) << r.out;
  }
}

// A walk without --home names the data directory it made in its first line and removes it at
// the end unless told to keep it; its phone's analytics are set up as the app's are, so no
// set-up failure is logged.
TEST_F(NewcomerTest, AWalkRemovesTheDataDirectoryItMade) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    auto r = zandrel(std::string("onboarding walk v9 --stop-at madhab") + (keep ? " --keep" : ""),
                     "TMPDIR='" + dir.string() + "' ");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Failed to initialize"), std::string::npos) << r.out;
    const size_t on = r.out.find(" on " + dir.string() + "/zandrel-walk-");
    ASSERT_NE(on, std::string::npos) << r.out;
    const std::string home = r.out.substr(on + 4, r.out.find('\n', on) - on - 4);
    EXPECT_EQ(std::filesystem::exists(home), keep) << home;
    std::filesystem::remove_all(home);
  }
}

}  // namespace
