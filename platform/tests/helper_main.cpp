// The second process of the layer's tests: writes to the stores of $ZANDREL_HOME while the
// test process does the same, or keeps writing until the test kills it.
//
//   platform_test_helper suite-writer <suite> <key prefix> <count>
//     prints "ready", waits for a line on stdin, sets <prefix><i> = i for i < count,
//     prints "done <failed writes>".
//   platform_test_helper native-log-writer <count>
//     prints "ready", waits for a line on stdin, appends the native log records "native <i>"
//     for i < count one at a time, prints "done <failed appends>".
//   platform_test_helper centre-writer <first id> <count>
//     prints "ready", waits for a line on stdin, schedules the notifications <first id> ... a
//     day ahead through the host's notification centre, reading the pending list after each,
//     prints "done <failed requests>".
//   platform_test_helper prefs-writer <payload bytes>
//     writes "payload" (the round number, a colon, then one letter repeated) and "round" to
//     the preference store, one round after another, printing each round once it is on disk.
//   platform_test_helper atomic-writer <file> <text> stop|die|start-and-die
//     writes <text> to <file> as the stores do and, its temporary file written, stops before the
//     rename: "stop" prints "ready", waits for a line on stdin, goes on and prints "done"; "die"
//     is killed there; "start-and-die" first starts a program of its own there (this one, as
//     "started"), which outlives it.
//   platform_test_helper started
//     prints "started <pid>" and runs until its stdin ends.
//   platform_test_helper hold-liveness
//     holds its liveness file (sweeping those no process holds), prints its identity and holds
//     it until a line comes on stdin.
//   platform_test_helper atomic-writer-as <file> <text> <identity> stop|die
//     as atomic-writer, but its temporary file names the writer <identity> ("self-0": its own id
//     with start time 0), as one in another PID namespace or without /proc names itself.
//   platform_test_helper private-files <home> <output>
//     under umask 000, started as every program of ours is, makes a preference store, a state
//     file and a log under <home>, writes <output> as a command's output; exit 0 when all landed.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/json.h"
#include "platform/atomic_file.h"
#include "platform/channels.h"
#include "platform/held_lock.h"
#include "platform/host_state_file.h"
#include "platform/local_notifications.h"
#include "platform/notification_centre.h"
#include "platform/native_log_records.h"
#include "platform/process_identity.h"
#include "platform/shared_preferences.h"
#include "platform/user_defaults.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"

namespace {

int suiteWriter(const std::string& suite, const std::string& prefix, int count) {
  auto defaults = platform::UserDefaults::suite(suite);
  if (!defaults) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    if (!defaults->set(prefix + std::to_string(i), platform::DefaultsValue(int64_t(i)))) ++failed;
  }
  std::printf("done %d\n", failed);
  std::fflush(stdout);
  return 0;
}

int nativeLogWriter(int count) {
  std::printf("ready\n");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    if (!platform::NativeLogRecords::append({platform::NativeLogRecords::record("native " + std::to_string(i))})) ++failed;
  }
  std::printf("done %d\n", failed);
  std::fflush(stdout);
  return 0;
}

int centreWriter(int64_t first, int count) {
  runtime::TestLoop loop(core::DateTime::now());
  platform::NotificationCentre centre;
  centre.install();
  std::printf("ready\n");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  int failed = 0;
  const int64_t day = core::nowMicros() + int64_t(86400) * 1000000;
  for (int64_t id = first; id < first + count; ++id) {
    auto f = platform::MethodChannel(platform::LocalNotifications::kChannel)
                 .invokeMethod("zonedSchedule", core::Json{{"id", id}, {"title", "t"}, {"fireDate", day + id * 60000000}, {"zone", "UTC"}});
    loop.runUntilIdle();
    try {
      f.get();
      (void)centre.pending();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++failed;
    }
  }
  std::printf("done %d\n", failed);
  std::fflush(stdout);
  return 0;
}

runtime::Future<void> writeForever(size_t payloadBytes) {
  std::shared_ptr<platform::SharedPreferences> prefs;
  try {
    prefs = co_await platform::SharedPreferences::open();
  } catch (...) {
    std::exit(4);
  }
  for (int64_t round = 1;; ++round) {
    std::string payload = std::to_string(round) + ":" + std::string(payloadBytes, char('a' + round % 26));
    auto a = prefs->setString("payload", payload);
    auto b = prefs->setInt("round", round);
    bool ok = co_await a;
    ok = co_await b && ok;
    if (!ok) std::exit(3);
    std::printf("%lld\n", static_cast<long long>(round));
    std::fflush(stdout);
  }
}

}  // namespace

int atomicWriter(const std::string& file, const std::string& text, const std::string& how) {
  platform::setFileFaultHook([how](std::string_view stage) {
    if (stage != "rename") return;
    if (how == "start-and-die") {
      if (fork() == 0) {
        execl("/proc/self/exe", "platform_test_helper", "started", nullptr);
        _exit(127);
      }
      raise(SIGKILL);
    }
    if (how == "die") raise(SIGKILL);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
  });
  platform::writeFileAtomically(file, text);
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}

int atomicWriterAs(const std::string& file, const std::string& text, std::string identity, const std::string& how) {
  if (identity == "self-0") identity = std::to_string(getpid()) + "-0";
  platform::TemporaryFile tmp(file, file + ".tmp-" + identity + "-XXXXXX");
  tmp.write(text);
  (void)tmp.sync();
  if (how == "die") raise(SIGKILL);
  std::printf("ready\n");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  tmp.rename();
  platform::syncDirectory(std::filesystem::path(file).parent_path());
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}

int privateFiles(const std::filesystem::path& home, const std::filesystem::path& output) {
  umask(0);
  platform::keepCreatedFilesPrivate();
  bool ok = platform::UserDefaults(home / "Library" / "Preferences" / "standard.json").set("a", platform::DefaultsValue(true));
  platform::updateHostStateFile(home / "Library" / "Alarms" / "alarms.json", [](core::Json& doc) {
    doc = core::Json::object();
    return true;
  });
  platform::appendWholeLine(home / "Library" / "Alarms" / "journal.jsonl", "{}\n");
  platform::writeOutputFile(output, "png");
  return ok ? 0 : 1;
}

int started() {
  std::printf("started %d\n", int(getpid()));
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}

int holdLiveness() {
  if (!platform::holdLiveness()) return 1;
  std::printf("%s\n", platform::processIdentity().c_str());
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  return 0;
}

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "started" && argc == 2) return started();
  if (mode == "hold-liveness" && argc == 2) return holdLiveness();
  if (mode == "atomic-writer" && argc == 5) return atomicWriter(argv[2], argv[3], argv[4]);
  if (mode == "atomic-writer-as" && argc == 6) return atomicWriterAs(argv[2], argv[3], argv[4], argv[5]);
  if (mode == "private-files" && argc == 4) return privateFiles(argv[2], argv[3]);
  if (mode == "suite-writer" && argc == 5) return suiteWriter(argv[2], argv[3], std::atoi(argv[4]));
  if (mode == "native-log-writer" && argc == 3) return nativeLogWriter(std::atoi(argv[2]));
  if (mode == "centre-writer" && argc == 4) return centreWriter(std::atoll(argv[2]), std::atoi(argv[3]));
  if (mode == "prefs-writer" && argc == 3) {
    runtime::Loop loop;
    runtime::unawaited(writeForever(size_t(std::atol(argv[2]))));
    loop.run();
    return 0;
  }
  std::fprintf(stderr, "usage: platform_test_helper suite-writer <suite> <prefix> <count> | native-log-writer <count> | centre-writer <first> <count> | prefs-writer <bytes>\n");
  return 2;
}
