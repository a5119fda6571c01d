#include "platform/process_identity.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace platform {

namespace {

// Field 22 of /proc/<pid>/stat; the command name before it may hold blanks and parentheses.
std::optional<std::string> startTimeOf(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i) {
    if (!(fields >> field)) return std::nullopt;
  }
  return field;
}

}  // namespace

std::string processIdentity() {
  // Kept for the process that read it: a forked child is a process of its own, and a note or a
  // temporary file it made under its parent's name would outlive or be swept by the wrong one.
  static std::mutex mutex;
  static long kept = 0;
  static std::string identity;
  const long pid = long(::getpid());
  std::lock_guard lock(mutex);
  if (pid != kept) {
    identity = std::to_string(pid) + "-" + startTimeOf(pid).value_or("0");
    kept = pid;
  }
  return identity;
}

bool isProcessRunning(std::string_view identity) {
  const size_t dash = identity.find('-');
  if (dash == std::string_view::npos || dash == 0) return false;
  long pid = 0;
  auto r = std::from_chars(identity.data(), identity.data() + dash, pid);
  if (r.ec != std::errc() || r.ptr != identity.data() + dash || pid <= 0) return false;
  if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
  auto start = startTimeOf(pid);
  return start && *start == identity.substr(dash + 1);
}

}  // namespace platform
