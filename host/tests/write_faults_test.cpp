// The host's writing commands where their writes do not land, and its stores where a file is not
// what they keep, each run its own process of the host program: a disk that takes no more
// bytes (a file-size limit of 0, which binds root too, in a plain shell that leaves SIGXFSZ as
// it is), a well-formed file of another shape, a directory, a FIFO, an oversized file or a link in
// a file's place; and what a new data directory's files let others do under any umask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/host_program.h"
#include "platform/crypto.h"
#include "platform/testing/test_home.h"

namespace {

using host::testing::linesHolding;
using host::testing::zandrel;

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WriteFaultsTest : public host::testing::FreshHomeTest {
 protected:
  WriteFaultsTest() : FreshHomeTest("write-faults") {}
  std::string app(const std::string& args) const { return "app --home '" + dir.string() + "' " + args; }
  // Every regular file of the data directory with its bytes.
  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      if (e.is_regular_file()) out[e.path().string()] = bytesOf(e.path());
    }
    return out;
  }
  // Every file below `folder` by its size and hash, links by where they point.
  static std::map<std::string, std::string> contentsOf(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string bytes = e.is_symlink() ? std::string() : bytesOf(e.path());
      out[e.path().string()] = e.is_symlink() ? "-> " + std::filesystem::read_symlink(e.path()).string()
                                              : std::to_string(bytes.size()) + " bytes " + platform::sha256Hex(bytes);
    }
    return out;
  }
  std::vector<std::string> temporaryFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path().string());
    }
    return out;
  }
  // What a run says that it must not: a failure's wrapping, or one nothing handled.
  static void expectPlainMessages(const std::string& out) {
    EXPECT_EQ(out.find("PlatformException("), std::string::npos) << out;
    EXPECT_EQ(out.find("Unhandled error"), std::string::npos) << out;
    EXPECT_EQ(out.find("\nplatform::"), std::string::npos) << out;
  }
  // No diagnostic line says again what an earlier line said (one failure met by several).
  static void expectEachFailureSaidOnce(const std::string& out) {
    std::vector<std::string> said;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("[error] ", 0) != 0 && line.rfind("[warning] ", 0) != 0) continue;
      const size_t colon = line.find(": ");
      const std::string message = colon == std::string::npos ? line : line.substr(colon + 2);
      for (const auto& before : said) EXPECT_EQ(before.find(message), std::string::npos) << out;
      said.push_back(line);
    }
  }
};

// Each writing command on a phone set up before: it fails with 1 (not killed by the signal, nor
// 2, the code of bad input), names the file it could not write and why in one line, leaves no temporary
// file and every file as it was.
TEST_F(WriteFaultsTest, EveryWritingCommandFailsAndNamesTheFileOnAFullDisk) {
  ASSERT_EQ(zandrel(app("--onboarded --lat 51.5074 --lon -0.1278")).code, 0);
  ASSERT_EQ(zandrel("mosques add lon-al-furqan").code, 0);
  struct Case {
    std::string args, file;
  } cases[] = {
      {"nudge log fajr 2026-12-20", "group.com.zandrel.json"},
      {app("--step wait 1000"), "standard.json"},
      {"screentime log Fajr", "standard.json"},
      {"notifications schedule", "centre.json"},
      {"mosques add lon-tawhid-brixton", "standard.json"},
      {"render prayers -o '" + (dir / "prayers.png").string() + "'", "prayers.png"},
      {"location set --lat 51.5 --lon -0.12", "simulated-position.json"},
      {"widget place Zandrel_Widget systemMedium", "placed_widgets.json"},
      {"native-log hello", "group.com.zandrel.json"},
      {"watch sync", "group.com.zandrel.watchapp.json"},
      {"weather set rain", "weather.json"},
  };
  const auto before = contents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The output through a pipe: the limit would stop a file as well.
    auto r = zandrel(c.args + " 2>&1 | cat", "ulimit -f 0; ");
    EXPECT_EQ(r.out.find("File size limit exceeded"), std::string::npos) << r.out;
    const auto named = linesHolding(r.out, "/" + c.file);
    EXPECT_EQ(named.size(), 1u) << r.out;
    // ... and why: the file-size limit, as the system words it.
    if (named.size() == 1) EXPECT_NE(named[0].find("File too large"), std::string::npos) << r.out;
    expectPlainMessages(r.out);
    expectEachFailureSaidOnce(r.out);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    // Every file as it was (SQLite's shared-memory index aside: any open may rebuild it).
    for (const auto& [path, bytes] : before) {
      if (!path.ends_with("-shm")) EXPECT_TRUE(bytesOf(path) == bytes) << path;
    }
    // Its exit code, through the pipe.
    EXPECT_EQ(zandrel(c.args + " >/dev/null 2>&1; echo $?", "ulimit -f 0; ").out, "1\n");
  }
  // The mosque that was saved is the one still saved.
  auto saved = zandrel("mosques saved");
  EXPECT_EQ(saved.code, 0) << saved.out;
  EXPECT_NE(saved.out.find("lon-al-furqan"), std::string::npos) << saved.out;
  EXPECT_EQ(saved.out.find("lon-tawhid-brixton"), std::string::npos) << saved.out;
}

// The app's run where the notification centre cannot be changed (its lock cannot be made: a
// folder the user may not write, root's override of it left out): the schedule the run made
// did not land, so the run fails naming the file, and a failure its awaiters meet again after
// the one who met it is not said twice.
TEST_F(WriteFaultsTest, TheAppFailsWhereTheNotificationCentreCannotBeChanged) {
  ASSERT_EQ(zandrel(app("--onboarded --lat 51.5074 --lon -0.1278")).code, 0);
  const auto folder = dir / "Library" / "Notifications";
  const auto lock = folder / "centre.json.lock";
  std::filesystem::remove(lock);
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  auto r = zandrel(app("--step wait 1000"), geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-fowner " : "");
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(linesHolding(r.out, "centre.json was not written").size(), 1u) << r.out;
  EXPECT_EQ(r.out.find("Unhandled error"), std::string::npos) << r.out;
  // Said by the onboarding reminder and by the scheduling queue, each its own failure; the queue's
  // caller, which met the queue's, adds no line.
  EXPECT_EQ(linesHolding(r.out, "Cannot open lock " + lock.string()).size(), 2u) << r.out;
}

// A link planted where the program keeps a lock, a log or its database is never followed: the
// command goes on, the file the link names is left as it was (a missing one stays missing,
// SQLite makes no journal beside a database), and the link is named once and set aside as it is
// (the database's by the app's next start, which rebuilds it from the preference store).
TEST_F(WriteFaultsTest, ALinkWhereTheProgramKeepsAFileIsSetAsideNeverFollowed) {
  const auto outside = dir.parent_path() / (dir.filename().string() + "-outside");
  struct Case {
    const char* link;
    const char* target;  // in `outside`
    std::function<void(const std::filesystem::path&)> make;  // none: it stays missing
    std::vector<std::string> commands;
  } cases[] = {
      {"Library/Preferences/standard.json.lock", "missing", nullptr, {"mosques add lon-noor-camden"}},
      {"vendor-calls/analytics.jsonl", "analytics.jsonl",
       [](const auto& f) { std::ofstream(f) << "{\"outside\":1}\n"; }, {"app"}},
      {"masjid-service/reports.jsonl", "reports.jsonl", [](const auto& f) { std::ofstream(f) << "{\"outside\":1}\n"; },
       {"mosques outbox submit lon-al-furqan iqamah asr --later 15"}},
      {"Documents/tracker_database.sqlite", "tracker.sqlite",
       [&](const auto& f) {
         // Another phone's database.
         const auto other = outside / "other";
         ASSERT_EQ(zandrel("screentime log Fajr --date 2026-12-29", "ZANDREL_HOME='" + other.string() + "' ").code, 0);
         std::filesystem::copy_file(other / "Documents" / "tracker_database.sqlite", f);
         std::filesystem::remove_all(other);
       },
       {"screentime log Isha --date 2026-12-30", "app"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    std::filesystem::remove_all(outside);
    std::filesystem::create_directories(outside);
    const auto target = outside / c.target, link = dir / c.link;
    if (c.make) c.make(target);
    const auto before = contentsOf(outside);
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(target, link);
    std::string out;
    for (const auto& command : c.commands) {
      auto r = zandrel(command);
      EXPECT_EQ(r.code, 0) << command << "\n" << r.out;
      out += r.out;
    }
    EXPECT_EQ(contentsOf(outside), before);
    const auto named = linesHolding(out, link.filename().string() + " (");
    EXPECT_EQ(named.size(), 1u) << out;
    for (const auto& line : named) EXPECT_NE(line.find("a link, not a file"), std::string::npos) << line;
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(link.parent_path())) {
      if (e.path().filename().string().starts_with(link.filename().string() + ".corrupt-")) aside.push_back(e.path());
    }
    EXPECT_EQ(aside.size(), 1u);
    for (const auto& a : aside) EXPECT_EQ(std::filesystem::read_symlink(a), target);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
  }
  std::filesystem::remove_all(outside);
}

// A lock holds no data: one that is no file (a socket, a directory, a FIFO) in any store's lock's
// place is named once with what it is, set aside as it is, and the command's write goes on.
TEST_F(WriteFaultsTest, ALockThatIsNoFileIsSetAsideAndTheWriteGoesOn) {
  struct Kind {
    const char* said;
    std::function<void(const std::filesystem::path&)> make;
    std::function<bool(const std::filesystem::path&)> isIt;
  };
  const Kind kinds[] = {
      {"a socket, not a file", [](const auto& f) { platform::testing::makeSocketAt(f); },
       [](const auto& f) { return std::filesystem::is_socket(f); }},
      {"a directory, not a file", [](const auto& f) { std::filesystem::create_directories(f / "inside"); },
       [](const auto& f) { return std::filesystem::is_directory(f / "inside"); }},
      {"a FIFO, not a file", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
       [](const auto& f) { return std::filesystem::is_fifo(f); }},
  };
  const std::string onboarded = app("--onboarded --lat 51.5074 --lon -0.1278 --step wait 1000");
  struct Case {
    const char* lock;
    std::string command;
  } cases[] = {
      {"Library/Preferences/standard.json.lock", "mosques add lon-al-furqan"},
      {"Library/Preferences/standard.json.lock",
       "screentime log Fajr --date 2026-03-09 --at 2026-03-09T05:00:00Z"},
      {"Library/Preferences/standard.json.lock", "nudge log fajr 2026-03-09"},
      {"Library/Preferences/standard.json.lock", onboarded},
      {"Library/Notifications/centre.json.lock", onboarded},
      {"AppGroups/group.com.zandrel/Library/Preferences/group.com.zandrel.json.lock",
       "nudge log fajr 2026-03-09"},
      {"masjid-service/identity.lock", "mosques add lon-al-furqan"},
      {"Library/Host/weather.json.lock", "weather set rain"},
      {"simulated-position.json.lock", "location set --lat 51.5 --lon -0.12"},
  };
  for (const auto& kind : kinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.said) + ": " + c.lock + ": " + c.command.substr(0, 30));
      for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
      const auto lock = dir / c.lock;
      std::filesystem::create_directories(lock.parent_path());
      kind.make(lock);
      auto r = zandrel(c.command);
      EXPECT_EQ(r.code, 0) << r.out;
      const auto named = linesHolding(r.out, lock.filename().string());
      EXPECT_EQ(named.size(), 1u) << r.out;
      if (!named.empty()) EXPECT_NE(named[0].find(kind.said), std::string::npos) << named[0];
      EXPECT_TRUE(std::filesystem::is_regular_file(lock));
      size_t aside = 0;
      for (const auto& e : std::filesystem::directory_iterator(lock.parent_path())) {
        if (!e.path().filename().string().starts_with(lock.filename().string() + ".corrupt-")) continue;
        ++aside;
        EXPECT_TRUE(kind.isIt(e.path()));
      }
      EXPECT_EQ(aside, 1u);
      if (c.command.starts_with("mosques add")) {
        auto saved = zandrel("mosques saved");
        EXPECT_NE(saved.out.find("lon-al-furqan"), std::string::npos) << saved.out;
      }
    }
  }
}

// A well-formed file of another shape or format than its store keeps is named, set aside with
// its bytes, and the command goes on as with no file; the next change writes a fresh one.
TEST_F(WriteFaultsTest, AFileOfAnotherShapeIsSetAside) {
  struct Case {
    const char* file;
    const char* junk;
    const char* command;
  } cases[] = {
      {"Library/Alarms/alarms.json", R"([1, "x", null])", "alarms list"},
      {"Library/Alarms/alarms.json", R"({"authorization": ["authorized"]})", "alarms list"},
      {"Library/Notifications/centre.json", R"([1, "x", null])", "notifications list"},
      {"Library/Notifications/centre.json", R"({"pending": {"id": 1}})", "notifications list"},
      {"Library/Host/weather.json", R"([1, "x", null])", "weather show"},
      // An object of another format, or of none: not the store's either.
      {"Library/Alarms/alarms.json", R"({"format": "zandrel-defaults", "values": {}})", "alarms list"},
      {"Library/Alarms/alarms.json", R"({"calls": 3})", "alarms list"},
      {"Library/Notifications/centre.json", R"({"format": "zandrel-defaults", "values": {}})",
       "notifications list"},
      {"Library/Notifications/centre.json", R"({"calls": 3})", "notifications list"},
      {"Library/Host/weather.json", R"({"format": "zandrel-defaults", "values": {}})", "weather show"},
      {"Library/Host/weather.json", R"({"calls": 3})", "weather show"},
      {"Library/Host/placed_widgets.json", R"({"kind": "Zandrel_Widget"})",
       "widget place Zandrel_Widget systemMedium"},
      {"Library/Host/files.json", R"({"pick": 7})", "files list"},
      {"Library/Host/permissions.json", R"([1, "x", null])",
       "notifications schedule --lat 51.5074 --lon -0.1278 --tz Europe/London"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.junk);
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    const auto file = dir / c.file;
    std::filesystem::create_directories(file.parent_path());
    { std::ofstream(file) << c.junk; }
    auto r = zandrel(c.command);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(linesHolding(r.out, file.filename().string() + " (").size(), 1u) << r.out;
    size_t aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
      if (!e.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) continue;
      ++aside;
      EXPECT_EQ(bytesOf(e.path()), c.junk);
    }
    EXPECT_EQ(aside, 1u);
  }
}

// A directory made where a file of the phone belongs, before the app's first start: each is
// named once in the run, set aside, and the run goes on as with no file.
TEST_F(WriteFaultsTest, ADirectoryInAFilesPlaceIsNamedOnceAndSetAside) {
  const char* files[] = {
      "AppGroups/group.com.zandrel/Library/WidgetCenter/reloads.json",
      "AppGroups/group.com.zandrel/Library/Preferences/group.com.zandrel.json",
      "Library/Preferences/standard.json",
      "Library/Notifications/centre.json",
      "Library/Alarms/alarms.json",
  };
  for (const char* f : files) std::filesystem::create_directories(dir / f / "inside");
  auto r = zandrel(app("--onboarded --lat 51.5074 --lon -0.1278 --step wait 1000"));
  EXPECT_EQ(r.code, 0) << r.out;
  expectPlainMessages(r.out);
  for (const char* f : files) {
    SCOPED_TRACE(f);
    const auto file = dir / f;
    EXPECT_EQ(linesHolding(r.out, file.filename().string() + " (").size(), 1u) << r.out;
    EXPECT_FALSE(std::filesystem::is_directory(file));  // a fresh file, or none where nothing was stored
  }
  // The Live Activities the system keeps, and the prayer times of a home whose preference file
  // was a directory.
  const auto activities = dir / "AppGroups/group.com.zandrel/Library/LiveActivities/activities.json";
  std::filesystem::create_directories(activities / "inside");
  auto list = zandrel("activities list");
  EXPECT_EQ(list.code, 0) << list.out;
  EXPECT_EQ(linesHolding(list.out, "activities.json (").size(), 1u) << list.out;
  std::filesystem::remove_all(dir / "Library" / "Preferences" / "standard.json");
  std::filesystem::create_directories(dir / "Library" / "Preferences" / "standard.json" / "inside");
  auto today = zandrel("today --lat 51.5074 --lon -0.1278 --date 2026-12-30");
  EXPECT_EQ(today.code, 0) << today.out;
  EXPECT_EQ(linesHolding(today.out, "standard.json (").size(), 1u) << today.out;
}

// What no store writes, made where a file of the phone belongs before the app's first start: a
// FIFO (no reader waits on it: the run ends), and a preference file of 2 GB, sparse (set aside
// unread). Each is named once with what it is, set aside as it is, and the run goes on as with no
// file.
TEST_F(WriteFaultsTest, AFifoOrAnOversizedFileInAFilesPlaceIsNamedOnceAndSetAside) {
  const char* fifos[] = {
      "AppGroups/group.com.zandrel/Library/WidgetCenter/reloads.json",
      "AppGroups/group.com.zandrel/Library/Preferences/group.com.zandrel.json",
      "Library/Notifications/centre.json",
      "Library/Alarms/alarms.json",
      "Library/Host/quick_actions.json",
  };
  for (const char* f : fifos) {
    std::filesystem::create_directories((dir / f).parent_path());
    ASSERT_EQ(mkfifo((dir / f).c_str(), 0600), 0) << f;
  }
  const auto prefs = dir / "Library/Preferences/standard.json";
  std::filesystem::create_directories(prefs.parent_path());
  std::ofstream(prefs) << "{";
  constexpr uintmax_t kSize = uintmax_t(2) << 30;
  std::filesystem::resize_file(prefs, kSize);
  auto r = zandrel(app("--onboarded --lat 51.5074 --lon -0.1278 --step wait 1000"));
  EXPECT_EQ(r.code, 0) << r.out;
  expectPlainMessages(r.out);
  auto asideOf = [](const std::filesystem::path& file) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
      if (e.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) out.push_back(e.path());
    }
    return out;
  };
  for (const char* f : fifos) {
    SCOPED_TRACE(f);
    const auto file = dir / f;
    EXPECT_EQ(linesHolding(r.out, file.filename().string() + " (a FIFO, not a file)").size(), 1u) << r.out;
    const auto aside = asideOf(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_fifo(aside[0]));
    EXPECT_FALSE(std::filesystem::is_fifo(file));  // a fresh file, or none where nothing was stored
  }
  EXPECT_EQ(linesHolding(r.out, "standard.json (2147483648 bytes, over the 64 MiB").size(), 1u) << r.out;
  const auto aside = asideOf(prefs);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(aside[0]), kSize);  // kept whole
  EXPECT_LT(std::filesystem::file_size(prefs), kSize);
}

// Under umask 000 a new data directory is the user's alone: no folder or file of it (the stores,
// the database and SQLite's side files, the mosque service's key and secret) is open to others.
TEST_F(WriteFaultsTest, ANewDataDirectoryIsPrivateWhateverTheUmask) {
  const auto home = dir / "phone";
  ASSERT_EQ(zandrel("app --home '" + home.string() + "' --onboarded --lat 51.5074 --lon -0.1278", "umask 000; ").code, 0);
  ASSERT_EQ(zandrel("mosques add lon-al-furqan", "umask 000; ZANDREL_HOME='" + home.string() + "' ").code, 0);
  size_t files = 0;
  std::vector<std::string> open;
  for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
    files += e.is_regular_file();
    const auto p = e.symlink_status().permissions();
    if ((p & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) != std::filesystem::perms::none)
      open.push_back(e.path().string());
  }
  EXPECT_GT(files, 10u);
  EXPECT_EQ(open, std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::exists(home / "masjid-service"));
}

}  // namespace
