// What the host program makes of what the data directory holds, each step its own process: stored
// values of another type (one warning per key, a damaged latitude leaving no place), writes that
// do not land (a full disk: the run fails and names the file), a reader beside a writer holding the
// lock, and the notification answer the phone keeps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/json.h"
#include "host/tests/host_program.h"
#include "platform/defaults_file.h"
#include "platform/host_state_file.h"

namespace {

using host::testing::linesHolding;
using host::testing::zandrel;

constexpr const char* kAt = "2026-03-10T09:00:00Z";

class StoredStateTest : public host::testing::FreshHomeTest {
 protected:
  StoredStateTest() : FreshHomeTest("stored-state") {}
  std::filesystem::path prefsFile() const { return dir / "Library" / "Preferences" / "standard.json"; }
  void store(const std::vector<std::pair<std::string, platform::DefaultsValue>>& values) {
    platform::DefaultsFile(prefsFile()).update([&](platform::DefaultsValue::Dictionary& d) {
      for (const auto& [k, v] : values) d.insert_or_assign("pref." + k, v);
    });
  }
  void storeLondon() {
    store({{"latitude", platform::DefaultsValue(51.5074)},
           {"longitude", platform::DefaultsValue(-0.1278)},
           {"cityName", platform::DefaultsValue(std::string("London"))}});
  }
  std::string app(const std::string& args = "") const {
    return "app --home '" + dir.string() + "' --at " + kAt + " " + args;
  }
  size_t pendingNotifications() {
    auto r = zandrel("notifications list --json");
    EXPECT_EQ(r.code, 0) << r.out;
    auto list = core::Json::parse(r.out, nullptr, false);
    return list.is_array() ? list.size() : 0;
  }
};

// A latitude stored as a text is no place: without the warning and the refusal the user was
// put at 19 degrees north.
TEST_F(StoredStateTest, ALatitudeThatIsNotANumberLeavesNoPlace) {
  store({{"latitude", platform::DefaultsValue(std::string("51.5074"))},
         {"longitude", platform::DefaultsValue(-0.1278)},
         {"cityName", platform::DefaultsValue(std::string("London"))}});
  auto today = zandrel("today");
  EXPECT_EQ(today.code, 1) << today.out;
  EXPECT_NE(today.out.find("no place is stored yet"), std::string::npos) << today.out;
  EXPECT_EQ(linesHolding(today.out, "\"latitude\"").size(), 1u) << today.out;
  EXPECT_EQ(today.out.find("19.0000"), std::string::npos) << today.out;
  auto schedule = zandrel("notifications schedule --on fajrNotifications --permission granted");
  EXPECT_EQ(schedule.code, 1) << schedule.out;
  EXPECT_NE(schedule.out.find("no place is stored yet"), std::string::npos) << schedule.out;
  EXPECT_EQ(linesHolding(schedule.out, "\"latitude\"").size(), 1u) << schedule.out;
  EXPECT_EQ(pendingNotifications(), 0u);
}

// A value of another type reads as absent, said once for its key in a whole run, however many
// readers, stores and reloads meet it.
TEST_F(StoredStateTest, AValueOfAnotherTypeIsSaidOncePerKey) {
  storeLondon();
  store({{"fajrNotifications", platform::DefaultsValue(std::string("sometimes"))}});
  auto schedule = zandrel("notifications schedule --permission granted --tz Europe/London");
  ASSERT_EQ(schedule.code, 0) << schedule.out;
  EXPECT_EQ(linesHolding(schedule.out, "\"fajrNotifications\"").size(), 1u) << schedule.out;

  // A new user of the v9 flow (the internal build's), whose resume point is read at the start.
  std::filesystem::remove_all(dir / "Library");
  platform::DefaultsValue::Array numbers{platform::DefaultsValue(int64_t(1)),
                                         platform::DefaultsValue(int64_t(2))};
  store({{"asrNotifications", platform::DefaultsValue(numbers)},
         {"fajrNotifications", platform::DefaultsValue(std::string("sometimes"))},
         {"onboardingV9LastStepId", platform::DefaultsValue(int64_t(42))}});
  auto run = zandrel(app("--install-source testflight"));
  ASSERT_EQ(run.code, 0) << run.out;
  const auto array = linesHolding(run.out, "asrNotifications");
  ASSERT_EQ(array.size(), 1u) << run.out;
  EXPECT_NE(array[0].find("holds an array; not a preference"), std::string::npos) << array[0];
  EXPECT_EQ(linesHolding(run.out, "\"fajrNotifications\"").size(), 1u) << run.out;
  EXPECT_EQ(linesHolding(run.out, "\"onboardingV9LastStepId\" holds an int, not a String").size(), 1u)
      << run.out;
}

// A disk that takes no more bytes (a file size limit of 0, which binds root too): a run whose
// writes did not land fails and names the file, instead of reporting what it did not keep.
TEST_F(StoredStateTest, AWriteThatDidNotLandFailsTheRunAndNamesTheFile) {
  ASSERT_EQ(zandrel(app("--onboarded --lat 21.4225 --lon 39.8262")).code, 0);
  const std::string full = "sh -c 'trap \"\" XFSZ; ulimit -f 0; exec \"$@\"' sh ";
  struct Case {
    std::string args, file;
  } cases[] = {
      {"nudge log fajr 2026-03-09", "group.com.zandrel"},
      {app("--step wait 1000"), "standard.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The shell runs the program with what follows it on the line.
    auto r = zandrel(c.args, full);
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.code, -1) << r.out;
    EXPECT_FALSE(linesHolding(r.out, c.file).empty()) << r.out;
    EXPECT_EQ(r.out.find("tracker status 0"), std::string::npos) << r.out;
  }
}

// A reader does not give up beside a writer that holds the centre's lock: it reads the last
// whole file.
TEST_F(StoredStateTest, TheListIsReadWhileAWriterHoldsTheLock) {
  storeLondon();
  ASSERT_EQ(
      zandrel("notifications schedule --on fajrNotifications --permission granted --tz Europe/London").code,
      0);
  const size_t pending = pendingNotifications();
  ASSERT_GT(pending, 0u);
  const auto lockFile = dir / "Library" / "Notifications" / "centre.json.lock";
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto r = zandrel("notifications list --json");
  ::close(fd);
  EXPECT_EQ(r.code, 0) << r.out;
  auto list = core::Json::parse(r.out, nullptr, false);
  ASSERT_TRUE(list.is_array()) << r.out;
  EXPECT_EQ(list.size(), pending);
}

// A delivery of a request that a concurrent reschedule removes, before or while the command
// looks: delivered, or refused with one code and one message, as a request never there is.
TEST_F(StoredStateTest, ADeliveryRacingAReschedulingRunHasOneRefusal) {
  storeLondon();
  const std::string on = "notifications schedule --on fajrNotifications --permission granted --tz Europe/London";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(zandrel(on).code, 0);
    auto list = core::Json::parse(zandrel("notifications list --json").out, nullptr, false);
    ASSERT_TRUE(list.is_array() && !list.empty());
    const std::string id = std::to_string(list[0]["id"].get<int64_t>());
    // The rescheduling run gives its requests new ids; the delivery starts beside it.
    auto r = zandrel("notifications deliver " + id + " 2>&1; echo \"exit $?\"; wait",
                     "'" ZANDREL_PROGRAM "' notifications schedule --off fajrNotifications --permission granted "
                     "--tz Europe/London >/dev/null 2>&1 & ");
    const bool delivered = r.out.find("exit 0\n") != std::string::npos;
    const bool refused = r.out.find("exit 2\n") != std::string::npos &&
                         r.out.find("the centre holds no notification " + id + " (") != std::string::npos;
    EXPECT_TRUE(delivered || refused) << r.out;
  }
  // Gone for good: refused the same way.
  auto gone = zandrel("notifications deliver 999999");
  EXPECT_EQ(gone.code, 2) << gone.out;
  EXPECT_NE(gone.out.find("the centre holds no notification 999999 ("), std::string::npos) << gone.out;
}

// The schedule follows the notification answer the phone keeps (a flag overrides it for the run),
// as the app does on its return: everything while notifications are on or not yet decided, only
// the alarms while they are off.
TEST_F(StoredStateTest, TheScheduleFollowsTheKeptNotificationAnswer) {
  const auto kept = dir / "Library" / "Host" / "permissions.json";
  // The Fajr smart alarm is rebuilt whatever the notification answer (the prayers' own alarms
  // follow it, as the app has them).
  const std::string schedule =
      "notifications schedule --on fajrNotifications,fajrSmartAlarmEnabled --alarm-auth authorized --tz "
      "Europe/London";
  struct Case {
    const char* name;
    std::optional<core::Json> answer;
    const char* flag;
    bool notifications;
  } cases[] = {
      {"nothing kept", std::nullopt, "", true},
      {"not yet decided", core::Json{{"status", "denied"}, {"asked", false}}, "", true},
      {"granted", core::Json{{"status", "granted"}, {"asked", true}}, "", true},
      {"denied", core::Json{{"status", "denied"}, {"asked", true}}, "", false},
      {"denied for good", core::Json{{"status", "permanentlyDenied"}, {"asked", true}}, "", false},
      {"denied, the run says granted", core::Json{{"status", "denied"}, {"asked", true}},
       " --permission granted", true},
      {"granted, the run says denied", core::Json{{"status", "granted"}, {"asked", true}},
       " --permission denied", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A phone of its own for each case: the app keeps what it scheduled last.
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    storeLondon();
    if (c.answer) platform::writeHostStateFile(kept, core::Json{{"notification", *c.answer}});
    auto r = zandrel(schedule + c.flag);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(pendingNotifications() > 0, c.notifications);
    auto alarms = core::Json::parse(zandrel("alarms list --json").out, nullptr, false);
    ASSERT_TRUE(alarms.is_object());
    EXPECT_FALSE(alarms["alarms"].empty()) << alarms.dump();
  }
}

// One phone: the notification answer a schedule takes is kept, and the app's next start finds
// it, so the alarms the schedule set stay through that start. A run that answers for itself
// says so, and one that sets no alarm lists its cancel as the last batch; the support report
// reads the answer kept.
TEST_F(StoredStateTest, AnOnboardedHomeKeepsItsAlarmsThroughTheApp) {
  const std::string home = "app --home '" + dir.string() + "'";
  auto alarms = [] { return core::Json::parse(zandrel("alarms list --json").out, nullptr, false); };
  auto says = [](const host::testing::Run& r, const std::string& text) {
    EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
  };
  ASSERT_EQ(zandrel(home + " --onboarded --lat 51.5074 --lon -0.1278").code, 0);
  auto scheduled = zandrel("notifications schedule --on fajrAlarm,allNotifications --alarm-auth authorized");
  ASSERT_EQ(scheduled.code, 0) << scheduled.out;
  says(scheduled, "Scheduled in Europe/London.\nThe phone had no notification answer yet: the user allowed them, and "
                  "the phone keeps that.\n");
  const auto before = alarms();
  ASSERT_TRUE(before.is_object()) << before.dump();
  // Fajr on each of the nine days ahead, today's once it has passed left out.
  const size_t fajrs = before["alarms"].size();
  ASSERT_GE(fajrs, 8u) << before.dump();
  for (const auto& a : before["alarms"]) EXPECT_EQ(a["kind"], "fajr") << before.dump();

  auto started = zandrel(home);
  ASSERT_EQ(started.code, 0) << started.out;
  const auto after = alarms();
  EXPECT_EQ(after["alarms"].size(), fajrs) << after.dump();
  EXPECT_EQ(after["lastBatch"], (core::Json{{"requested", fajrs}, {"scheduled", fajrs}, {"failed", 0}})) << after.dump();

  auto off = zandrel("notifications schedule --off fajrAlarm --permission denied");
  ASSERT_EQ(off.code, 0) << off.out;
  says(off, "Scheduled in Europe/London, with the notification permission denied for this run only (--permission; the "
            "phone keeps granted).\n");
  says(zandrel("alarms list"), "Last batch: {\"requested\":0,\"scheduled\":0,\"failed\":0,\"cancelled\":" +
                                   std::to_string(fajrs) + "}\nNo alarms set.\n");
  EXPECT_EQ(platform::readHostStateFile(dir / "Library" / "Host" / "permissions.json")["notification"],
            (core::Json{{"status", "granted"}, {"asked", true}}));
  // The support report reads the same answer.
  says(zandrel("support report --json"), "\"permission\": {\n        \"status\": \"granted\",");
}

}  // namespace
