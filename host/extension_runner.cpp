#include "host/extension_runner.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>

namespace host {

namespace {

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

std::string extensionProgram(const char* name, const char* built) {
  std::string var = std::string("ZANDREL_") + name;
  if (const char* p = std::getenv(var.c_str()); p && *p) return p;
  return built;
}

ExtensionRun runExtension(const std::string& path, const std::vector<std::string>& args, const core::DateTime& at) {
  std::string command = quoted(path);
  for (const auto& a : args) command += " " + quoted(a);
  setenv("ZANDREL_SYSTEM_TIME", at.toUtc().toIso8601String().c_str(), 1);
  ExtensionRun r;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  unsetenv("ZANDREL_SYSTEM_TIME");
  return r;
}

}  // namespace host
