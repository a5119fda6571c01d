/*
 * Starts a program as a child process, gathers its whole standard output through a pipe and then
 * reaps it for the exit code. The environment carries the callback's time, so runs in one process
 * must not overlap.
 */
#include "host/extension_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace host {

std::string extensionProgram(const char* name, const char* built) {
  std::string var = std::string("ZANDREL_") + name;
  if (const char* p = std::getenv(var.c_str()); p && *p) return p;
  return built;
}

ExtensionRun runExtension(const std::string& path, const std::vector<std::string>& args, const core::DateTime& at) {
  // Started straight, without a shell between: the simulated year starts the watch's program
  // over a thousand times.
  ExtensionRun r;
  int out[2];
  // Close-on-exec keeps the pipe's own ends out of the child; the copy dup2 makes as its stdout
  // stays open.
  if (pipe2(out, O_CLOEXEC) != 0) return r;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  setenv("ZANDREL_SYSTEM_TIME", at.toUtc().toIso8601String().c_str(), 1);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  unsetenv("ZANDREL_SYSTEM_TIME");
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before the reading, or read would never see the end.
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    return r;
  }
  // Drained before waitpid: a child that fills the pipe would otherwise block and never exit.
  char buf[4096];
  while (true) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n > 0) {
      r.out.append(buf, size_t(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return r;
  }
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace host
