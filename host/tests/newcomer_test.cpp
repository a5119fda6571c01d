// What a newcomer meets, each run its own process of the host program: the README's examples run
// as written (every `scripts/run ...` line of its command lists and of its text, in the README's
// order, in a folder of their own on one fresh data directory: each ends with 0 and logs no
// error, and what they write into the folder goes to the ignored out/), and an onboarding walk
// that plays the phone as `app` does and leaves nothing in the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

// The commands after "scripts/run " on the README's example lines: an indented line of a command
// list (its "# ..." note cut off), or a `scripts/run ...` quoted in the text.
std::vector<std::string> readmeExamples() {
  std::ifstream in(ZANDREL_README);
  std::vector<std::string> out;
  const std::string run = "scripts/run ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    " + run, 0) == 0) {
      std::string command = line.substr(4 + run.size());
      if (size_t note = command.find("  #"); note != std::string::npos) command.resize(note);
      while (!command.empty() && command.back() == ' ') command.pop_back();
      out.push_back(command);
      continue;
    }
    for (size_t at = line.find("`" + run); at != std::string::npos; at = line.find("`" + run, at + 1)) {
      const size_t end = line.find('`', at + 1);
      if (end != std::string::npos) out.push_back(line.substr(at + 1 + run.size(), end - at - 1 - run.size()));
    }
  }
  return out;
}

class NewcomerTest : public host::testing::FreshHomeTest {
 protected:
  NewcomerTest() : FreshHomeTest("newcomer") {}
};

TEST_F(NewcomerTest, EveryReadmeExampleRunsAsWritten) {
  const auto examples = readmeExamples();
  ASSERT_GT(examples.size(), 30u);
  // The clone the newcomer works in: the examples' relative paths land here.
  const auto clone = dir / "clone";
  std::filesystem::create_directories(clone);
  const auto home = dir / "home";
  for (const auto& example : examples) {
    SCOPED_TRACE(example);
    const auto r = zandrel(example, "cd '" + clone.string() + "' && ZANDREL_HOME='" + home.string() + "' ");
    EXPECT_EQ(r.code, 0) << r.out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("[error]", 0), 0u) << r.out;
  }
  // Nothing but the ignored folder in the clone.
  for (const auto& e : std::filesystem::directory_iterator(clone)) EXPECT_EQ(e.path().filename(), "out");
  std::ifstream ignore(ZANDREL_GITIGNORE);
  std::string ignored((std::istreambuf_iterator<char>(ignore)), std::istreambuf_iterator<char>());
  EXPECT_NE(ignored.find("\n/out/\n"), std::string::npos) << ignored;
}

// A walk without --home names the data directory it made in its first line and removes it at
// the end unless told to keep it; its phone's analytics are set up as the app's are, so no
// set-up failure is logged.
TEST_F(NewcomerTest, AWalkRemovesTheDataDirectoryItMade) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    auto r = zandrel(std::string("onboarding walk v9 --stop-at madhab") + (keep ? " --keep" : ""),
                     "TMPDIR='" + dir.string() + "' ");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Failed to initialize"), std::string::npos) << r.out;
    const size_t on = r.out.find(" on " + dir.string() + "/zandrel-walk-");
    ASSERT_NE(on, std::string::npos) << r.out;
    const std::string home = r.out.substr(on + 4, r.out.find('\n', on) - on - 4);
    EXPECT_EQ(std::filesystem::exists(home), keep) << home;
    std::filesystem::remove_all(home);
  }
}

}  // namespace
