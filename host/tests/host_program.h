#pragma once
// Runs the host program (ZANDREL_PROGRAM) as its own process: its exit code and what it wrote
// to standard output and error.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace host::testing {

struct Run {
  int code = -1;
  std::string out;
};

inline Run zandrel(const std::string& args) {
  Run r;
  FILE* p = popen(("'" ZANDREL_PROGRAM "' " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace host::testing
