// The tracker's two stores mended by whichever process opens them first, each step its own
// process of the host program: a status writer killed (SIGKILL) between its two halves, and a
// preference file that cannot be read while the tracker database still holds the history. After
// the first process of each kind (a query, a widget, a notification command, another writer) and
// then the app, both stores hold every status and no note of an interrupted write is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/tests/host_program.h"
#include "platform/defaults_file.h"

namespace {

using host::testing::zandrel;

constexpr const char* kDay = "2026-03-09";
constexpr const char* kAt = "2026-03-10T09:00:00Z";

// Every row of prayer_habits as "habit,<y>,<m>,<d>,<Prayer>" -> status.
std::map<std::string, int64_t> sqlStatuses(const std::filesystem::path& file) {
  static const char* kPrayers[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};
  std::map<std::string, int64_t> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT day_key, prayer, status FROM prayer_habits", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      int64_t key = sqlite3_column_int64(stmt, 0), prayer = sqlite3_column_int64(stmt, 1);
      if (prayer < 0 || prayer > 4) continue;
      out["habit," + std::to_string(key / 10000) + "," + std::to_string(key / 100 % 100) + "," +
          std::to_string(key % 100) + "," + kPrayers[prayer]] = sqlite3_column_int64(stmt, 2);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// The database's write lock, held by this process (as another writer would) until released.
class WriteLock {
 public:
  explicit WriteLock(const std::filesystem::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  bool ok() const { return ok_; }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

// The host program started without waiting, its output to a file.
class Started {
 public:
  explicit Started(const std::vector<std::string>& args, const std::filesystem::path& log) {
    std::vector<std::string> all{ZANDREL_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Started() {
    if (pid_ > 0) kill9();
  }
  // True when the kill is what ended it.
  bool kill9() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
};

class StoreFaultsTest : public host::testing::FreshHomeTest {
 protected:
  StoreFaultsTest() : FreshHomeTest("store-faults") {}
  std::filesystem::path prefsFile() const { return dir / "Library" / "Preferences" / "standard.json"; }
  std::filesystem::path database() const { return dir / "Documents" / "tracker_database.sqlite"; }
  std::string app(const std::string& args = "") const { return "app --home '" + dir.string() + "' --at " + kAt + " " + args; }

  platform::DefaultsValue::Dictionary prefs() const { return platform::DefaultsFile(prefsFile()).read().values; }
  std::vector<std::string> notes() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : prefs()) {
      if (k.starts_with("pref.tracker_status_write")) out.push_back(k);
    }
    return out;
  }
  std::optional<int64_t> prefStatus(const std::string& key) const {
    auto values = prefs();
    auto it = values.find("pref." + key);
    if (it == values.end()) return std::nullopt;
    return it->second.asInt();
  }

  // An onboarded phone whose tracker has its database.
  void onboard() {
    auto r = zandrel(app("--onboarded --lat 21.4225 --lon 39.8262"));
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(std::filesystem::exists(database()));
  }

  // A writer of `prayer`'s status killed between its halves: its preference half and its note are
  // on disk, its SQL half waits for the database's write lock when the kill comes.
  void killWriterBetweenTheHalves(const std::string& prayer) {
    WriteLock lock(database());
    ASSERT_TRUE(lock.ok());
    Started writer({"screentime", "log", prayer, "--date", kDay, "--at", kAt}, dir / "writer.log");
    const std::string key = std::string("habit,2026,3,9,") + prayer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(prefStatus(key) == 1 && !notes().empty())) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writer never reached its second half";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(writer.kill9());
    ASSERT_EQ(sqlStatuses(database()).count(key), 0u);
  }
};

// A writer killed between the halves; then one process of each kind first (the old single note
// was replaced by the next writer's, and only the app's own start mended it); then the app.
TEST_F(StoreFaultsTest, AWriterKilledBetweenTheHalvesIsMendedWhoeverComesNext) {
  const std::vector<std::pair<std::string, bool>> firsts = {
      // The command, and whether it opens the tracker itself (and so mends the write at once).
      {"today", false},
      {"notifications list", false},
      {"widget timeline Zandrel_Widget systemMedium --at 2026-03-10T09:00:00Z", false},
      {"nudge log Dhuhr 2026-03-09", true},
      {"screentime log Asr --date 2026-03-09 --at 2026-03-10T09:00:00Z", true},
  };
  for (const auto& [first, mends] : firsts) {
    SCOPED_TRACE(first);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    onboard();
    killWriterBetweenTheHalves("Fajr");
    auto r = zandrel(first);
    EXPECT_EQ(r.code, 0) << r.out;
    if (mends) {
      EXPECT_EQ(sqlStatuses(database())["habit,2026,3,9,Fajr"], 1) << r.out;
    } else {
      EXPECT_EQ(notes().size(), 1u) << "the note is kept for whoever opens the tracker";
    }
    r = zandrel(app());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(sqlStatuses(database())["habit,2026,3,9,Fajr"], 1) << r.out;
    EXPECT_EQ(prefStatus("habit,2026,3,9,Fajr"), 1);
    EXPECT_TRUE(notes().empty());
    // No status is in one store only.
    auto sql = sqlStatuses(database());
    for (const auto& [k, v] : prefs()) {
      if (!k.starts_with("pref.habit,")) continue;
      EXPECT_EQ(sql[k.substr(5)], v.asInt().value_or(-1)) << k;
    }
  }
}

// Two writers killed one after the other leave two notes; neither replaces the other.
TEST_F(StoreFaultsTest, TwoKilledWritersLeaveTwoNotes) {
  onboard();
  killWriterBetweenTheHalves("Fajr");
  killWriterBetweenTheHalves("Isha");
  EXPECT_EQ(notes().size(), 2u);
  auto r = zandrel(app());
  EXPECT_EQ(r.code, 0) << r.out;
  auto sql = sqlStatuses(database());
  EXPECT_EQ(sql["habit,2026,3,9,Fajr"], 1);
  EXPECT_EQ(sql["habit,2026,3,9,Isha"], 1);
  EXPECT_TRUE(notes().empty());
}

// A preference file that cannot be read at all while the database holds the statuses: whichever
// process finds it first gives the tracker back, and the app's start then validates the copy.
TEST_F(StoreFaultsTest, AnUnreadablePreferenceFileGivesTheTrackerBackWhoeverOpensItFirst) {
  const std::vector<std::string> firsts = {
      // The place went with the file: the query is given one.
      "today --lat 21.4225 --lon 39.8262", "notifications list",
      "widget timeline Zandrel_Widget systemMedium --at 2026-03-10T09:00:00Z",
      "nudge log Dhuhr 2026-03-10", "app --at 2026-03-10T09:05:00Z"};
  for (const auto& first : firsts) {
    SCOPED_TRACE(first);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    onboard();
    for (const char* prayer : {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}) {
      auto r = zandrel(std::string("screentime log ") + prayer + " --date " + kDay + " --at " + kAt);
      ASSERT_EQ(r.code, 0) << r.out;
    }
    ASSERT_EQ(sqlStatuses(database()).size(), 5u);
    { std::ofstream(prefsFile(), std::ios::trunc) << R"({"format": "zandrel-defaults", "version": 1, "values": {"pref.habit)"; }
    auto r = zandrel(first.starts_with("app") ? app() : first);
    EXPECT_EQ(r.code, 0) << r.out;
    int restored = 0;
    for (const char* prayer : {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}) {
      restored += prefStatus(std::string("habit,2026,3,9,") + prayer) == 1;
    }
    EXPECT_EQ(restored, 5) << r.out;
    r = zandrel(app());
    EXPECT_EQ(r.code, 0) << r.out;
    restored = 0;
    for (const char* prayer : {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}) {
      restored += prefStatus(std::string("habit,2026,3,9,") + prayer) == 1;
    }
    EXPECT_EQ(restored, 5) << r.out;
    auto values = prefs();
    auto state = values.find("pref.tracker_sqlite_validation_state_v1");
    EXPECT_TRUE(state == values.end() || state->second.asString() == nullptr || *state->second.asString() != "failed")
        << *state->second.asString();
  }
}

}  // namespace

namespace {

class StoredValuesTest : public StoreFaultsTest {
 protected:
  void plant(const std::string& key, platform::DefaultsValue value) {
    platform::DefaultsFile(prefsFile()).update(
        [&](platform::DefaultsValue::Dictionary& values) { values.insert_or_assign("pref." + key, std::move(value)); });
  }
};

// A stored method that names none: the query and the scheduling run use the place's own method
// (Makkah: Umm al-Qura, 3) and schedule the alerts; the stored number stays.
TEST_F(StoredValuesTest, AMethodOutOfRangeStillGivesTheDayAndItsAlerts) {
  onboard();
  plant("paramInt", platform::DefaultsValue(int64_t(99)));
  auto r = zandrel("today");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Method 3"), std::string::npos) << r.out;
  r = zandrel("notifications schedule --on fajrNotifications");
  EXPECT_EQ(r.code, 0) << r.out;
  r = zandrel("notifications list --json");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\"id\""), std::string::npos) << r.out;
  EXPECT_EQ(prefs().at("pref.paramInt").asInt(), 99);
}

// One malformed value (a saved-mosques list holding a null) costs that value only: the place,
// the method and the switches stay, and nothing is set aside.
TEST_F(StoredValuesTest, OneMalformedValueLeavesTheOtherSettings) {
  onboard();
  auto before = prefs();
  platform::DefaultsFile(prefsFile()).update([](platform::DefaultsValue::Dictionary& values) {
    values.erase("pref.masjid_saved_list_v1");
  });
  {
    // The writer's own text, as a file written elsewhere would hold it.
    std::ifstream in(prefsFile());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.insert(text.rfind("}}"), R"(,"pref.masjid_saved_list_v1":["{{{",5,null])");
    std::ofstream(prefsFile(), std::ios::trunc) << text;
  }
  auto r = zandrel("today");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("no place is stored yet"), std::string::npos) << r.out;
  r = zandrel(app());
  EXPECT_EQ(r.code, 0) << r.out;
  auto after = prefs();
  for (const char* key : {"pref.latitude", "pref.longitude", "pref.cityName", "pref.paramInt", "pref.onboardingComplete"}) {
    ASSERT_TRUE(before.count(key)) << key;
    EXPECT_TRUE(after.count(key) && after.at(key) == before.at(key)) << key;
  }
  EXPECT_FALSE(after.count("pref.masjid_saved_list_v1"));
  for (const auto& e : std::filesystem::directory_iterator(prefsFile().parent_path())) {
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  }
  std::ifstream sidecar(platform::DefaultsFile::droppedValuesFile(prefsFile()));
  std::string kept((std::istreambuf_iterator<char>(sidecar)), std::istreambuf_iterator<char>());
  EXPECT_NE(kept.find("masjid_saved_list_v1"), std::string::npos);
}

// A resume point of another type is a start without one, every time.
TEST_F(StoredValuesTest, AResumePointOfAnotherTypeIsAStartWithoutOne) {
  for (auto value : {platform::DefaultsValue(int64_t(42)), platform::DefaultsValue(true)}) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    plant("onboardingV9LastStepId", value);
    for (int start = 0; start < 2; ++start) {
      auto r = zandrel("app --home '" + dir.string() + "' --lat 51.5074 --lon -0.1278 --install-source testflight");
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
    }
  }
}

}  // namespace
