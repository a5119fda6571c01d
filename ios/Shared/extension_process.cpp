/*
 * Wraps the run of an extension program: an optional fixed clock from the environment, a callback
 * whose exceptions stop here, and a hand-over to a sibling program.
 */
#include "ios/Shared/extension_process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fixed_clock.h"

namespace ios {

std::optional<core::DateTime> systemTimeFromEnvironment() {
  const char* text = std::getenv(kSystemTimeVariable);
  if (!text || !*text) return std::nullopt;
  return core::DateTime::tryParse(text);
}

int runExtensionCallback(const std::function<int()>& callback) {
  // Static because core::setClock is given a bare pointer to it. The pointer is withdrawn below
  // whether the callback returned or threw.
  static std::optional<core::FixedClock> clock;
  if (auto at = systemTimeFromEnvironment()) {
    clock.emplace(at->microsecondsSinceEpoch());
    core::setClock(&*clock);
  }
  int code = 0;
  try {
    code = callback();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "extension: %s\n", e.what());
  } catch (...) {
    std::fputs("extension: failed\n", stderr);
  }
  if (clock) core::setClock(nullptr);
  return code;
}

std::string execProgramBeside(std::string_view name, char** argv) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "cannot find this program: " + ec.message();
  const std::string path = (self.parent_path() / name).string();
  // The first argument becomes the new program's path. The list points into the path's buffer, so
  // path must stay unchanged until execv.
  std::vector<char*> args{const_cast<char*>(path.c_str())};
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  // A successful execv drops unwritten stdio buffers, so pending output goes out first.
  std::fflush(nullptr);
  execv(path.c_str(), args.data());
  return "cannot start " + path + ": " + std::strerror(errno);
}

}  // namespace ios
