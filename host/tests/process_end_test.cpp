// The program's end: no thread of it is still starting when the process ends. The leak check
// reads no stack of such a thread and reports what its start holds (glibc's attributes of it) as
// leaked, exit 23: on a loaded machine now and then, here every time, each new thread being held
// in its start by a preloaded library (slow_thread_start.c).
#include <gtest/gtest.h>

#include <string>

#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

class ProcessEndTest : public host::testing::FreshHomeTest {
 protected:
  ProcessEndTest() : FreshHomeTest("process-end") {}
};

TEST_F(ProcessEndTest, NoThreadIsStillStartingWhenTheProgramEnds) {
#ifndef ZANDREL_SLOW_THREAD_START
  GTEST_SKIP() << "the leak check runs in the sanitizer build only";
#else
  // The sanitizer would have its runtime first among the libraries; the held start comes first.
  const std::string held = "LD_PRELOAD='" ZANDREL_SLOW_THREAD_START "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ";
  // The app's run, which ends with its stores (the tracker's database connection retired last).
  auto r = zandrel("app --json", held);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("LeakSanitizer"), std::string::npos) << r.out;
#endif
}

}  // namespace
