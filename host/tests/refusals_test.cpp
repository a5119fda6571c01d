// Bad input to the host, each its own process: one line on standard error, exit code 2, and
// nothing written to the data directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/json.h"
#include "host/tests/host_program.h"
#include "platform/native_log_records.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"

namespace {

using host::testing::zandrel;

// A latitude of 131,000 characters, near the longest argument a program may be given, made by
// the shell that starts the program: written into the shell's own command line it took that
// line past the limit where the clone's path is long, and the shell never ran.
const std::string kLongLatitude = "today --lat \"$(head -c 131000 /dev/zero | tr '\\0' 1)\" --lon 0";

// Starts the program with input it must refuse and checks the exit code, the wording and length of
// the line it prints, and that its data directory stays as it was. Arguments pass through a shell,
// so a case can build awkward bytes with printf. Directory snapshots taken around a command show
// what it wrote. The fixture sets one time zone for the test and its child processes and rereads
// the settings on the way in and out. The last tests cover the opposite: help, which succeeds at
// length, and log text that is accepted and stored.
class RefusalsTest : public host::testing::FreshHomeTest {
 protected:
  RefusalsTest() : FreshHomeTest("refusals") {}
  void SetUp() override {
    FreshHomeTest::SetUp();
    // The zone goes into the environment before the settings are reread, and the programs started
    // later inherit it.
    setenv("TZ", "Asia/Riyadh", 1);
    platform::Settings::reload();
  }
  void TearDown() override {
    FreshHomeTest::TearDown();
    // Reread after the base has torn down, so this process does not go on with settings read
    // during the test.
    platform::Settings::reload();
  }
  // Every file of the data directory with its size and time of change.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      // With an error code, last_write_time reports a failure by its return value instead of
      // throwing, so a file that cannot be read does not end the test.
      std::error_code ec;
      auto stamp = std::filesystem::last_write_time(e.path(), ec).time_since_epoch().count();
      out[e.path().string()] = std::to_string(e.is_regular_file() ? e.file_size() : 0) + "@" + std::to_string(stamp);
    }
    return out;
  }
};

TEST_F(RefusalsTest, BadInputGetsOneLineAndExitCodeTwoAndWritesNothing) {
  // A place and a used store first, so that a command that went on would have something to change.
  ASSERT_EQ(zandrel("location set --lat 21.4225 --lon 39.8262").code, 0);
  // This fills the notification store, from which the request used below is taken.
  ASSERT_EQ(zandrel("notifications schedule --on fajrNotifications --lat 21.4225 --lon 39.8262 --tz Asia/Riyadh").code, 0);
  // A request the centre holds, for its actions.
  const auto pending = core::Json::parse(zandrel("notifications list --json").out);
  // Fatal, because the next line reads the first element.
  ASSERT_FALSE(pending.empty());
  // The id is taken from the running program, so the case with --action 3 names a request that
  // exists and can be refused only for its action.
  const std::string held = std::to_string(pending[0]["id"].get<int64_t>());
  // Each entry is the text after the program's name, still to be read by the shell: '\\342' here
  // is \342 there, which printf turns into one byte. Several numbers are ones a lenient parser
  // would take: 0x10 is hexadecimal, ' 5' has a leading blank, and 1e-400 is too small for a
  // double and would become zero. 2026-02-31 has the right form but is no day. The bytes \300\257
  // and \377\376 are not valid UTF-8, while \342\200\256 is valid and turns the direction of the
  // text after it.
  std::vector<std::string> cases = {
      "",
      "nope",
      "notifications",
      "notifications deliver -1",
      "notifications deliver 12abc",
      "alarms ring tea",
      "alarms ring fajr --at 2026-02-30T04:00:00Z",
      "widget timeline Nope systemMedium",
      "widget timeline Zandrel_Widget systemMedium --size 0x0",
      "render nope",
      "render shield --size 0x0",
      "render shield --at 2026-13-01T00:00:00Z",
      "today --date 9999-12-31 --lat 21.4 --lon 39.8",
      "today --date 2026-02-31 --lat 21.4 --lon 39.8",
      "today --lat 0x10 --lon 39.8",
      "today --lat ' 5' --lon 39.8",
      "today --lat 1e-400 --lon 39.8",
      "today --lat 21.4 --lon 39.8 --at 2026-13-01T00:00:00Z",
      "today --lat 21.4 --lon 39.8 --at 2026-03-01T00:00:00Z --date 2026-03-01",
      "simulate year --lat 21.4 --lon 39.8 --method 25 --from 2026-03-01 --days 1",
      "location set --lat 21 --lon 39 --accuracy -1",
      "activities start-reminder --prayer Fajr --day 2026-02-31 --window-end 1772336700",
      "activities start-reminder --prayer tea --day 2026-03-01 --window-end 1772336700",
      "activities start-reminder --prayer Fajr --day 2026-03-01 --window-end -1",
      "haptics play progress --count -1",
      "qibla diagnostics --accuracy -1",
      "screentime tap primary ../../x",
      "screentime log Fajr --date 2026-02-31",
      "screentime log tea",
      "nudge log tea 2026-03-01",
      "nudge log Fajr 2026-02-31",
      "native-log ''",
      "app --at 2026-13-01T00:00:00Z",
      "app --at 2026-03-01T25:61:00Z",
      "weather set nope",
      "onboarding route v7 next salaam",
      "onboarding route v9 next nope",
      "onboarding route v9 next mosque",
      "onboarding route v9 --fact nope=true next salaam",
      "onboarding route v9 --fact liveActivity=yes next salaam",
      "onboarding route v8 jump salaam",
      "onboarding walk",
      "onboarding walk v7",
      "onboarding walk v9 --lang xx",
      "onboarding walk v9 --path nope",
      "onboarding walk v9 --stop-at nope",
      "onboarding walk v8 --stop-at prayer_times_reveal",
      "onboarding walk v9 --answers /nonexistent/answers.json",
      "onboarding walk v9 --answers /dev/null",
      "onboarding walk v9 --out-dir /dev/null",
      "onboarding walk v9 --loud",
      "notifications deliver " + held + " --action 3",
      "widget place Nope systemMedium",
      "widget place Zandrel_Widget nope",
      "mosques tea",
      "mosques nearby --hold",
      "mosques search",
      "mosques timetable no-such-mosque",
      "mosques timetable lon-al-furqan --from 2026-03-10 --to 2026-03-01",
      "mosques timetable lon-al-furqan --from 2026-02-30",
      "mosques fault nearby --retry-after -1",
      "mosques fault nearby --retry-after soon",
      "mosques fault nearby --clear --status 500",
      "mosques fault tea --status 500",
      "mosques fault search --wrong-echo",
      "mosques switch maybe",
      "mosques home-page nope",
      "mosques select x",
      "mosques select 3",
      "mosques remove lon-al-furqan",
      "mosques add no-such-mosque",
      "mosques saved extra",
      "mosques outbox submit no-such-mosque note x",
      "mosques outbox submit lon-al-furqan amenity jacuzzi yes",
      "mosques outbox submit lon-al-furqan amenity parking maybe",
      "mosques outbox submit lon-al-furqan iqamah asr --later 15 --earlier 5",
      "mosques outbox submit lon-al-furqan iqamah asr --later 10",
      "mosques outbox submit lon-al-furqan iqamah tea",
      "mosques outbox submit lon-al-furqan note x --not-held",
      "mosques outbox submit lon-al-furqan note x --day 2026-02-30",
      "mosques outbox submit lon-al-furqan complaint x",
      "mosques outbox --later 15",
      "mosques discovery tap no-such-mosque",
      "mosques discovery events '{}'",
      "mosques discovery events '[]' --sent-at 2026-03-01T00:00:00Z",
      "onboarding setup fajr --alarm-auth sometimes --taps Maybe",
      "onboarding setup fajr",
      "onboarding setup fajr --taps ,",
      "onboarding v4-config --resume ../../x",
      "onboarding v5 resume no_such_step",
      "app --os abc",
      "app --os 26.",
      "app --step watch-event selfDestruct",
      "app --step quick-action action_two",
      "app --step quick-action ''",
      "app --step quick-action",
      "foldable snapshot --foldable=9",
      "foldable listen --foldable --step hinge -1",
      "native-log \"$(printf 'red \\033[31mtext')\"",
      "native-log hello --category \"$(printf 'a\\007b')\"",
      "render shield -o /",
      "render shield --out /",
      "widget render Zandrel_Widget systemMedium -o /",
      "watch render NextPrayerTimeWidget accessoryCircular -o /",
      "app -o /",
      "app --step picture /",
      "app --step scroll 0",
      "app --step scroll down",
      "onboarding-page v4 location --taps ''",
      "onboarding-page v4 location --taps ,",
      "qibla diagnostics --motion '{\"x\": \"\\u0000\"}'",
      "mosques discovery events '[{\"x\": 1}]'",
      "mosques discovery events '[{\"event\": \"opened\"}]'",
      "mosques discovery events '[1]'",
      "native-log \"$(printf 'left \\342\\200\\256right')\"",
      "mosques search ''",
      "mosques search ' '",
      "mosques timetable lon-al-furqan --from 1900-01-01 --to 2100-01-01",
      "mosques timetable lon-al-furqan --from 2026-03-01 --to 2026-04-01",
      "mosques outbox submit lon-al-furqan note " + std::string(300, 'x'),
      "app --at 2262-04-12T00:00:00Z",
      "app --at 1800-01-01T00:00:00Z",
      "nudge log fajr 0001-01-01",
      "nudge log fajr 2175-01-01",
      "screentime log Fajr --status 2 --date 9999-12-31",
      "screentime log Fajr --at 2262-04-12T00:00:00Z",
      "native-log \"$(printf 'ab\\377\\376cd')\"",
      "native-log hello --category \"$(printf '\\300\\257')\"",
      "mosques search " + std::string(16000, 'x'),
      "mosques search " + std::string(201, 'x'),
      "today --tz \"$(printf 'Europe/London\\nX')\"",
      "widget timeline \"$(printf 'Zandrel\\007Widget')\" systemMedium",
      kLongLatitude,
      "simulate year --lat 51.5074 --lon -0.1278 --from 2174-11-20 --days 30",
      "app --at 2174-11-25T08:00:00Z",
  };
  for (const auto& args : cases) {
    // Taken anew for each case, since all of them share one home: a change is then laid to the
    // command that made it.
    const auto before = files();
    SCOPED_TRACE(args);
    auto r = zandrel(args);
    EXPECT_EQ(r.code, 2) << r.out;
    // Exactly one line break. A value such as 'Europe/London\nX' quoted raw would make it two, and
    // an empty answer none.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    // The line must come from the program itself; a complaint of the shell's would begin
    // otherwise.
    EXPECT_TRUE(r.out.starts_with("zandrel")) << r.out;
    std::string changed;
    // A path that is new, or whose size or time differs, is added to one string relative to the
    // data directory, so a failure names what was written.
    for (const auto& [path, stamp] : files()) {
      auto was = before.find(path);
      if (was == before.end() || was->second != stamp) changed += " " + path.substr(dir.string().size());
    }
    EXPECT_EQ(changed, "");
  }
}

// A refusal quotes what it refuses in one readable line: control characters and bytes that are
// not UTF-8 written as escapes, a long value cut with its length said.
TEST_F(RefusalsTest, ARefusedValueIsQuotedEscapedAndCut) {
  struct Case {
    std::string args, shown;
  } cases[] = {
      {"today --tz \"$(printf 'Europe/London\\nX')\"", "'Europe/London\\nX'"},
      {"widget timeline \"$(printf 'Zandrel\\007Widget')\" systemMedium", "'Zandrel\\x07Widget'"},
      {"today --lat \"$(printf '1\\377')\" --lon 0", "'1\\xff'"},
      {kLongLatitude, "'" + std::string(40, '1') + "\u2026' (131000 characters)"},
      {"widget timeline \"$(printf 'a\\342\\200\\256b')\" systemMedium", "'a\\u202eb'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.substr(0, 80));
    auto r = zandrel(c.args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    // Counted in bytes for the whole line. The long value's quoted part takes 65 of them: 40
    // digits, two quotes, three bytes of ellipsis and 20 for the count.
    EXPECT_LT(r.out.size(), 200u) << r.out;
  }
}

// The days every command takes are one range, the one their refusals name: its first and last
// day are taken, the days either side refused, by each command that takes a day or a moment.
TEST_F(RefusalsTest, EveryCommandTakesTheDaysItsRefusalNames) {
  // A day far outside the range, asked for only to make the program state the range it takes.
  auto r = zandrel("today --date 9999-12-31 --lat 21.4 --lon 39.8");
  ASSERT_EQ(r.code, 2) << r.out;
  const size_t at = r.out.find("covers, ");
  // Fatal, since the offset is used next: npos + 8 would wrap round to a small position and cut
  // out unrelated text.
  ASSERT_NE(at, std::string::npos) << r.out;
  // "covers, " is 8 characters long, and the range 24: two days of 10 with " to " between them.
  const std::string range = r.out.substr(at + 8, 24);  // "1882-11-13 to 2174-11-24"
  // The second day starts at 14, after the first day's 10 characters and the 4 of " to ".
  const std::string first = range.substr(0, 10), last = range.substr(14, 10);
  EXPECT_EQ(range, "1882-11-13 to 2174-11-24");
  // Moves a day written as YYYY-MM-DD by a number of days and writes it in the same form.
  auto dayOff = [](const std::string& day, int by) {
    std::tm tm{};
    strptime(day.c_str(), "%Y-%m-%d", &tm);
    // This may leave the day of the month at 0 or past the month's end; timegm below puts it
    // right.
    tm.tm_mday += by;
    tm.tm_hour = 12;
    // Called for its effect on tm, not its result: it carries an out-of-range day into the month
    // and year, so November 31 becomes December 1. It reckons in UTC, so the zone set for the test
    // plays no part.
    timegm(&tm);
    // Room for the 10 characters of a day and the closing null.
    char b[16];
    std::strftime(b, sizeof b, "%Y-%m-%d", &tm);
    return std::string(b);
  };
  // With the range above, 1882-11-12 and 2174-11-25.
  const std::string before = dayOff(first, -1), after = dayOff(last, 1);
  // The two simulate cases test a span and not a single day. The first starts on the last day
  // taken and its second day falls outside; the other starts one day too early, though its
  // remaining days are inside.
  for (const std::string& refused :
       {"today --lat 21.4 --lon 39.8 --date " + before, "today --lat 21.4 --lon 39.8 --date " + after,
        "app --at " + after + "T08:00:00Z", "app --at " + before + "T08:00:00Z", "nudge log fajr " + after,
        "screentime log Fajr --date " + after, "screentime log Fajr --at " + after + "T08:00:00Z",
        "simulate year --lat 21.4 --lon 39.8 --from " + last + " --days 2",
        "simulate year --lat 21.4 --lon 39.8 --from " + before + " --days 5"}) {
    SCOPED_TRACE(refused);
    auto no = zandrel(refused);
    EXPECT_EQ(no.code, 2) << no.out;
    // The line break is part of the search, so the range must end the line, and each command must
    // name the same range as the first refusal did.
    EXPECT_NE(no.out.find("covers, " + range + "\n"), std::string::npos) << no.out;
  }
  for (const std::string& taken : {"today --lat 21.4 --lon 39.8 --date " + first, "today --lat 21.4 --lon 39.8 --date " + last}) {
    SCOPED_TRACE(taken);
    auto yes = zandrel(taken);
    EXPECT_EQ(yes.code, 0) << yes.out;
  }
}

// A time without its offset would be read in a zone it does not name: every command that takes
// a moment refuses one in a line that names the form it needs, and writes nothing.
TEST_F(RefusalsTest, ATimeWithoutItsOffsetIsRefusedWithTheFormItNeeds) {
  // A live reminder, so the update, render and tap cases below carry a real id and are not refused
  // for an unknown one.
  auto started = zandrel("activities start-reminder --prayer fajr --day 2026-03-01 --window-end 1772336700");
  ASSERT_EQ(started.code, 0) << started.out;
  ASSERT_TRUE(started.out.starts_with("started ")) << started.out;
  // The id runs from after "started ", 8 characters, to the line's end: in "started abc" the break
  // is at 11, giving a length of 3.
  const std::string id = started.out.substr(8, started.out.find('\n') - 8);
  // The picture would land inside the data directory, so a command that drew before refusing would
  // show in the snapshot.
  const std::string png = " -o '" + (dir / "x.png").string() + "'";
  // The forms vary on purpose: with seconds, without them, and a bare date. The options vary too,
  // --at, --window-end and --sent-at, as each could be read by a path of its own.
  const std::string cases[] = {
      "widget timeline Zandrel_Widget systemMedium --at 2026-03-01T13:00:00",
      "widget show Zandrel_Widget systemMedium --at 2026-03-01T13:00",
      "widget render Zandrel_Widget systemMedium --at 2026-03-01" + png,
      "watch timeline NextPrayerTimeWidget accessoryCircular --at 2026-03-01T13:00:00",
      "watch render NextPrayerTimeWidget accessoryCircular --at 2026-03-01T13:00:00" + png,
      "app --at 2026-03-01T13:00:00",
      "today --lat 21.4 --lon 39.8 --at 2026-03-01T13:00:00",
      "render shield --at 2026-03-01T13:00:00",
      "render --all --lang en --no-pictures --at 2026-03-01T13:00:00",
      "alarms ring fajr --at 2026-03-01T04:00:00",
      "screentime tick --at 2026-03-01T13:00:00",
      "activities start --at 2026-03-01T13:00:00",
      "activities start-reminder --prayer fajr --day 2026-03-01 --window-end 2026-03-01T05:45:00",
      "activities update " + id + " --window-end 2026-03-01T05:45:00",
      "activities render " + id + " lock" + png + " --at 2026-03-01T05:30:00",
      "activities tap " + id + " --at 2026-03-01T05:30:00",
      "mosques discovery tap lon-al-furqan --sent-at 2026-03-01T13:00:00",
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args);
    // Taken after the reminder was started, so what that wrote counts as already there.
    const auto before = files();
    auto r = zandrel(args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    // Exit code 2 alone would also fit a refusal for some other reason; this wording ties it to
    // the missing offset.
    EXPECT_NE(r.out.find("has no offset: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ISO 8601 with its offset, 2026-03-01T13:00:00+03:00 or 2026-03-01T10:00:00Z"), std::string::npos)
        << r.out;
    // The maps are compared whole, so a file that is gone counts as a change, like a new or
    // altered one.
    EXPECT_EQ(files(), before);
  }
}

// The whole usage only when asked for.
TEST_F(RefusalsTest, HelpPrintsTheUsageOnStandardOutput) {
  for (const char* args :
       {"--help", "render --help", "notifications --help", "today --help", "render shield --help",
        "render prayers --help", "simulate year --help", "simulate clock-changes --help"}) {
    auto r = zandrel(args);
    EXPECT_EQ(r.code, 0) << args;
    // More than five lines tells the usage from a refusal, which is a single line and exits with
    // 2.
    EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 5) << args;
  }
  // A view's own options, before those every view takes.
  auto r = zandrel("render prayers --help");
  EXPECT_EQ(r.code, 0);
  // Checked first and fatally: if this option were missing, its position would be npos, the
  // largest value, and the comparison below would pass for any text.
  ASSERT_NE(r.out.find("--safe-area"), std::string::npos) << r.out;
  // No separate check for --weather is needed: were it missing, its npos could not be less than a
  // real position.
  EXPECT_LT(r.out.find("--weather CONDITION"), r.out.find("--safe-area")) << r.out;
}

// A stored log line cannot carry a terminal's escape sequences or other control characters:
// the host refuses such a message, and what other writers hand the store it cleans.
TEST_F(RefusalsTest, ControlCharactersDoNotReachTheStoredLog) {
  // The shell's printf makes real escape, bell and delete characters of these, and the message is
  // refused as a whole, not stored with them removed.
  auto r = zandrel("native-log \"$(printf 'red \\033[31mtext\\033[0m\\a\\177 end')\"");
  EXPECT_EQ(r.code, 2) << r.out;
  // Line breaks and tabs are control characters too, but allowed ones: the same command takes
  // them.
  ASSERT_EQ(zandrel("native-log \"$(printf 'two\\nlines\\tand a tab')\"").code, 0);
  auto suite = platform::UserDefaults::suite("group.com.zandrel");
  ASSERT_TRUE(suite);
  // The log was written by another process, so this one synchronizes before it reads.
  suite->synchronize();
  auto stored = suite->getString("nativeLogs");
  // Fatal, as the value is dereferenced next.
  ASSERT_TRUE(stored);
  auto records = core::Json::parse(*stored);
  // One record from two commands: the accepted message is there and the refused one left nothing.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["message"], "two\nlines\tand a tab");
  // The cleaning used for other writers, called directly. It drops each colour sequence whole,
  // "[31m" along with its escape character, and the bell and delete characters; ordinary text and
  // spaces stay, which leaves "red text end".
  EXPECT_EQ(platform::NativeLogRecords::printable("red \033[31mtext\033[0m\a\177 end"), "red text end");
}

}  // namespace
