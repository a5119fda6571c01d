// What a command says it did is what it did, each run its own process of the host program: a
// report submitted to the outbox or a link a push leaves for the app, on a disk that takes no
// more bytes (a file-size limit of 0, which binds root too), says on its own line that it was
// not kept and why; and a link that was queued is told as queued however long its write takes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/tests/host_program.h"

namespace {

using host::testing::linesHolding;
using host::testing::zandrel;

class StepReportsTest : public host::testing::FreshHomeTest {
 protected:
  StepReportsTest() : FreshHomeTest("step-reports") {}
};

// A full disk: the step's line says it was not done, names the file and why (on standard error,
// as every writer's failure; a link's own line on standard output says only that it was not
// queued); no line says it was done; the command ends with 1; what the service holds and what
// waits for the app is as before.
TEST_F(StepReportsTest, AStepWhoseWriteDidNotLandSaysSoOnItsLine) {
  // The mosque service's keys and the phone's files, made while the disk took them.
  ASSERT_EQ(zandrel("mosques add lon-al-furqan").code, 0);
  const std::string prefs = (dir / "Library" / "Preferences" / "standard.json").string();
  struct Case {
    std::string args;
    std::string told;                 // the line that reports the step
    std::vector<std::string> untold;  // what no line may say
    std::string after, shows;         // a later run, and what it shows
    std::string out{};                // the step's line on standard output, where it has one
  } cases[] = {
      {"mosques outbox submit lon-al-furqan note 'the car park is closed'",
       "zandrel mosques: report ",
       {"queued ", "the outbox is empty"},
       "mosques reports",
       "no reports"},
      {"mosques outbox submit lon-al-furqan iqamah asr --later 15",
       "zandrel mosques: report ",
       {"queued ", "the outbox is empty"},
       "mosques outbox",
       "the outbox is empty"},
      {R"(push deliver --launch '{"messageId":"w1","data":{"url":"https://zandrel.app/ramadan"}}')",
       "zandrel push: https://zandrel.app/ramadan was not queued: ",
       {"waiting web link: https://"},
       "push links",
       "waiting web link: none",
       "waiting web link: none (https://zandrel.app/ramadan was not queued)"},
      {R"(push deliver --launch '{"messageId":"d1","data":{"url":"zandrel://tracker"}}')",
       "zandrel push: zandrel://tracker was not queued: ",
       {"waiting in-app link: zandrel://"},
       "push links",
       "waiting in-app link: none",
       "waiting in-app link: none (zandrel://tracker was not queued)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = zandrel(c.args, "ulimit -f 0; ");
    EXPECT_EQ(r.code, 1) << r.out;
    const auto told = linesHolding(r.out, c.told);
    EXPECT_EQ(told.size(), 1u) << r.out;
    for (const auto& line : told) {
      if (c.told.starts_with("zandrel mosques")) EXPECT_NE(line.find(" was not queued: "), std::string::npos) << r.out;
      EXPECT_NE(line.find(prefs + " was not written (File too large)"), std::string::npos) << r.out;
    }
    // The file is named on that line only.
    EXPECT_EQ(linesHolding(r.out, prefs).size(), 1u) << r.out;
    for (const auto& u : c.untold) EXPECT_TRUE(linesHolding(r.out, u).empty()) << u << "\n" << r.out;
    // Standard output alone: the step's line, without the file; the reason is standard error's.
    const auto out = zandrel(c.args + " 2>/dev/null | cat", "ulimit -f 0; ");
    EXPECT_EQ(linesHolding(out.out, prefs).size(), 0u) << out.out;
    if (!c.out.empty()) EXPECT_EQ(linesHolding(out.out, c.out).size(), 1u) << out.out;
    auto later = zandrel(c.after);
    EXPECT_EQ(later.code, 0) << later.out;
    EXPECT_NE(later.out.find(c.shows), std::string::npos) << later.out;
  }
  // With room again, the same submit is queued, held and sent.
  auto r = zandrel("mosques outbox submit lon-al-furqan note 'the car park is closed'");
  EXPECT_EQ(r.code, 0) << r.out;
  const auto queued = linesHolding(r.out, "(note inform), held 5 s");
  ASSERT_EQ(queued.size(), 1u) << r.out;
  const std::string id = queued[0].substr(7, queued[0].find(' ', 7) - 7);
  auto sent = zandrel("mosques reports");
  EXPECT_EQ(linesHolding(sent.out, id).size(), 1u) << sent.out;
}

// A link the app neither opens nor queues (another scheme, user info, a byte no link holds) is
// named as refused, on each way a tapped push hands the app its link; nothing waits for it.
TEST_F(StepReportsTest, ALinkTheAppRefusesIsNamedAsRefused) {
  const std::string refused = "(the app takes only zandrel: links and https links to a host, without user info)";
  struct Case {
    std::string how, url, line;
  } cases[] = {
      {"--launch", "file:///etc/passwd", "link refused: 'file:///etc/passwd' " + refused},
      {"--launch", "javascript:alert(1)", "link refused: 'javascript:alert(1)' " + refused},
      {"--launch", "https://zandrel.app/\\u0000x", "link refused: 'https://zandrel.app/\\x00x' is not a link the app can read"},
      {"--opened", "https://user@zandrel.app/", "link refused: 'https://user@zandrel.app/' " + refused},
      {"--foreground --tap", "javascript:alert(1)", "link refused: 'javascript:alert(1)' " + refused},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how + " " + c.url);
    auto r = zandrel("push deliver " + c.how + " '{\"messageId\":\"r" + std::to_string(++n) + "\",\"data\":{\"url\":\"" +
                     c.url + "\"}}'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(linesHolding(r.out, c.line).size(), 1u) << r.out;
    EXPECT_EQ(linesHolding(r.out, "waiting web link: none").size(), 1u) << r.out;
    EXPECT_EQ(linesHolding(r.out, "waiting in-app link: none").size(), 1u) << r.out;
  }
}

// A link the delivery queues is told once it is written: each run on a data directory of its own
// (the first write there is the slowest) shows its link waiting, as `push links` then does.
TEST_F(StepReportsTest, AQueuedLinkIsToldAsQueued) {
  struct Case {
    std::string how, url, line;
  } cases[] = {
      {"--launch", "https://zandrel.app/eid", "waiting web link: https://zandrel.app/eid"},
      {"--launch", "zandrel://tracker", "waiting in-app link: zandrel://tracker"},
      {"--opened", "zandrel://qibla", "waiting in-app link: zandrel://qibla"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how + " " + c.url);
    for (int round = 0; round < 3; ++round) {
      const std::string home = (dir / ("phone-" + std::to_string(++n))).string();
      auto r = zandrel("push deliver " + c.how + " '{\"messageId\":\"m" + std::to_string(n) + "\",\"data\":{\"url\":\"" + c.url + "\"}}'",
                       "ZANDREL_HOME='" + home + "' ");
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_EQ(linesHolding(r.out, c.line).size(), 1u) << r.out;
      auto links = zandrel("push links", "ZANDREL_HOME='" + home + "' ");
      EXPECT_EQ(linesHolding(links.out, c.line).size(), 1u) << links.out;
    }
  }
}

}  // namespace
