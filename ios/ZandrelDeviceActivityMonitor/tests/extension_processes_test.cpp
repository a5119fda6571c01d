// The three Screen Time extensions as the system runs them: each its own program, started with
// its callback's arguments, meeting the others only in the app group.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "core/json.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/ZandrelDeviceActivityMonitor/tests/extension_test_support.h"

namespace ios {
namespace {

using orvessa::OrvessaBypassStore;
using orvessa::OrvessaKeys;

struct Run {
  int code = -1;
  std::string out;
};

// Runs the program at the system's time `at`; its exit code and what it printed.
Run run(const std::string& program, const std::string& args, const core::DateTime& at) {
  setenv("ZANDREL_SYSTEM_TIME", at.toUtc().toIso8601String().c_str(), 1);
  Run r;
  FILE* p = popen(("'" + program + "' " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  unsetenv("ZANDREL_SYSTEM_TIME");
  return r;
}

class ExtensionProcessesTest : public test::ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    setDeviceZone("UTC");
    setenv("TZ", "UTC", 1);
    setFlag(OrvessaKeys::isFeatureEnabled, true);
    setSelection({{"mail", "chat"}, {}, {}});
  }
  const core::DateTime noon = core::DateTime::utc(2025, 3, 7, 12, 30);
};

TEST_F(ExtensionProcessesTest, ShieldBypassAndReturn) {
  EXPECT_EQ(run(ZANDREL_MONITOR_PROGRAM, "intervalDidStart com.zandrel.prayer.dhuhr_day20250307", noon).code, 0);
  EXPECT_EQ(shield().applications, (std::set<std::string>{"chat", "mail"}));

  auto conf = run(ZANDREL_SHIELD_CONFIGURATION_PROGRAM, "application", noon);
  ASSERT_EQ(conf.code, 0);
  EXPECT_EQ(core::Json::parse(conf.out)["title"]["text"], "Time to Pray Dhuhr");

  auto tap = run(ZANDREL_SHIELD_ACTION_PROGRAM, "secondary application mail", noon);
  EXPECT_EQ(tap.out, "defer\n");
  EXPECT_EQ(shield().applications, std::set<std::string>{"chat"});
  auto profiles = OrvessaBypassStore::load(&appSuite());
  ASSERT_EQ(profiles.size(), 1u);
  const auto activity = OrvessaKeys::bypassEndActivityName(profiles.begin()->first);
  auto schedule = platform::DeviceActivityCenter().schedule(activity);
  ASSERT_TRUE(schedule);
  EXPECT_EQ(schedule->intervalEnd, (platform::ScheduleTime{12, 45, 5, 2025, 3, 7}));

  EXPECT_EQ(run(ZANDREL_MONITOR_PROGRAM, "intervalDidEnd " + activity, noon + core::Duration::seconds(905)).code, 0);
  EXPECT_EQ(shield().applications, (std::set<std::string>{"chat", "mail"}));
  EXPECT_TRUE(platform::DeviceActivityCenter().activities().empty());

  EXPECT_EQ(run(ZANDREL_SHIELD_ACTION_PROGRAM, "primary application mail", noon).out, "close\n");
}

TEST_F(ExtensionProcessesTest, ArgumentsTheProgramsDoNotKnow) {
  EXPECT_EQ(run(ZANDREL_MONITOR_PROGRAM, "intervalDidStart", noon).code, 2);
  EXPECT_EQ(run(ZANDREL_MONITOR_PROGRAM, "somethingElse x", noon).code, 2);
  EXPECT_EQ(run(ZANDREL_SHIELD_ACTION_PROGRAM, "secondary app mail", noon).code, 2);
  EXPECT_EQ(run(ZANDREL_SHIELD_CONFIGURATION_PROGRAM, "", noon).code, 2);
  EXPECT_EQ(shield(), platform::Shield{});
}

}  // namespace
}  // namespace ios
