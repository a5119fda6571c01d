// The pending intent log: one entry per prayer and day, a bad stored value replaced, and the
// extension's appends racing the app's acknowledgements in two processes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/json.h"
#include "ios/Shared/pending_intent_log.h"
#include "ios/Shared/tests/test_support.h"
#include "platform/user_defaults.h"

namespace ios {
namespace {

using platform::DefaultsValue;

class PendingIntentLogTest : public test::SharedTest {};

TEST_F(PendingIntentLogTest, OneEntryPerPrayerAndDay) {
  auto& suite = appSuite();
  const auto t = core::DateTime::fromMicrosecondsSinceEpoch(1'768'462'200'900'000);
  EXPECT_EQ(PendingIntentLog::append(suite, "fajr", "2026-01-15", t), true);
  EXPECT_EQ(PendingIntentLog::append(suite, "asr", "2026-01-15", t), true);
  EXPECT_EQ(PendingIntentLog::append(suite, "fajr", "2026-01-15", t + core::Duration::seconds(5)), false);
  auto log = PendingIntentLog::peek(suite);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["prayer"], "asr");
  EXPECT_EQ(log[1]["prayer"], "fajr");
  EXPECT_EQ(log[1]["loggedAtEpoch"], 1768462205);  // whole seconds, truncated
  EXPECT_EQ(log[1]["id"].get<std::string>(), [&] {
    std::string id = log[1]["id"].get<std::string>();
    for (auto& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
    return id;
  }());
  EXPECT_TRUE(PendingIntentLog::acknowledge(suite, {log[0]["id"].get<std::string>()}));
  EXPECT_EQ(PendingIntentLog::peek(suite).size(), 1u);

  // A value that is not an array of dictionaries gives way to the new entry alone; entries
  // without text values stay.
  for (auto bad : {DefaultsValue("text"), DefaultsValue(DefaultsValue::Array{DefaultsValue(1)})}) {
    suite.set(kPendingIntentLogsKey, bad);
    EXPECT_EQ(PendingIntentLog::append(suite, "isha", "2026-01-15", t), true);
    EXPECT_EQ(PendingIntentLog::peek(suite).size(), 1u);
  }
  suite.set(kPendingIntentLogsKey, DefaultsValue(DefaultsValue::Array{DefaultsValue(DefaultsValue::Dictionary{{"prayer", int64_t(1)}})}));
  EXPECT_EQ(PendingIntentLog::append(suite, "isha", "2026-01-15", t), true);
  EXPECT_EQ(PendingIntentLog::peek(suite).size(), 2u);
}

// The widget extension logs 1,000 prayers while the app drains: every entry is drained, and
// none twice (an acknowledged entry written back by the other side would come again).
TEST_F(PendingIntentLogTest, AppendsAndAcknowledgementsInTwoProcesses) {
  constexpr int kRounds = 1000;
  // The suite's file on a memory file system where there is one: the same locks and renames,
  // without waiting for the disk at every write.
  std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  dir /= "zandrel-intent-log-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const auto file = dir / "group.com.zandrel.json";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::UserDefaults extension(file);
    static const char* prayers[] = {"fajr", "dhuhr", "asr", "maghrib", "isha"};
    for (int i = 0; i < kRounds; ++i) {
      const std::string day = "day-" + std::to_string(i / 5);  // every pair new
      if (PendingIntentLog::append(extension, prayers[i % 5], day, core::DateTime::now()) != true) _exit(1);
    }
    _exit(0);
  }
  platform::UserDefaults app(file);
  std::multiset<std::string> drained;
  int status = 0;
  bool running = true;
  while (true) {
    if (running && waitpid(child, &status, WNOHANG) == child) running = false;
    const bool last = !running;  // one more pass after the extension is done
    std::vector<std::string> ids;
    for (const auto& e : PendingIntentLog::peek(app)) ids.push_back(e["id"].get<std::string>());
    // The app drains a handful at a time, as its passes do, while the extension goes on.
    if (!last && ids.size() < 8) continue;
    for (const auto& id : ids) drained.insert(id);
    ASSERT_TRUE(PendingIntentLog::acknowledge(app, ids));
    if (last && ids.empty()) break;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "every append was new and written";
  EXPECT_EQ(drained.size(), size_t(kRounds));
  EXPECT_EQ(std::set<std::string>(drained.begin(), drained.end()).size(), drained.size()) << "an entry drained twice";
  EXPECT_TRUE(PendingIntentLog::peek(app).empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ios
