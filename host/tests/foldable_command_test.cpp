// The foldable plug-in as `zandrel foldable` and `zandrel app` play it: the plain phone, a
// foldable one, a phone without a window, the app's detection and orientation lock, bad input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/json.h"
#include "host/tests/host_program.h"

namespace {

using core::Json;
using host::testing::zandrel;

// The cases judge the program by its exit code and printed text alone. Runs meant to succeed go
// through lines(), which reads one JSON value per line; refusals and the app's mixed output call
// zandrel directly.
class FoldableCommandTest : public host::testing::FreshHomeTest {
 protected:
  FoldableCommandTest() : FreshHomeTest("foldable-command") {}

  // The printed lines of a run that succeeded.
  std::vector<Json> lines(const std::string& args) {
    auto r = zandrel("foldable " + args);
    // Not an ASSERT, which needs a function returning void: after a failed run the output is still
    // parsed and returned.
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<Json> out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }
};

TEST_F(FoldableCommandTest, APlainPhone) {
  auto out = lines("snapshot");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["snapshot"], Json::parse(R"({"wireVersion": 1, "supportLevel": "unsupported", "isFoldable": false,
    "hingeApiPresent": false, "regionApiPresent": false, "angleUnitVerified": false, "strategy": "none",
    "status": "unknown", "regions": [], "horizontalSizeClass": "compact", "verticalSizeClass": "regular",
    "angleDegrees": null})"));

  out = lines("snapshot --no-window");
  // Checked before the indexing below, which reaches out[4].
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[3]["snapshot"]["horizontalSizeClass"], "unspecified");
  EXPECT_EQ(out[3]["snapshot"]["verticalSizeClass"], "unspecified");
  // Each attempt without a host view, and its one retry a quarter second later.
  EXPECT_EQ(out[2], (Json{{"at_ms", 1000}, {"log", "no host view yet; one retry in 0.25 s"}}));
  EXPECT_EQ(out[4], (Json{{"at_ms", 1250}, {"log", "the retry found no host view either"}}));

  out = lines("listen");
  // The end is the sole line, so a plain phone's listener gets no event first.
  EXPECT_EQ(out, std::vector<Json>{(Json{{"at_ms", 1000}, {"endOfStream", true}})});

  out = lines("dump");
  ASSERT_EQ(out.size(), 1u);
  // The count matters: over an empty object the loop below would pass without checking anything.
  ASSERT_EQ(out[0]["dump"]["classes"].size(), 6u);
  for (const auto& [name, entry] : out[0]["dump"]["classes"].items()) EXPECT_TRUE(entry.is_null()) << name;
}

TEST_F(FoldableCommandTest, AFoldablePhone) {
  // The number after the colon is in radians: 1.5707963267948966 is half of pi, read back below as
  // 90.0 degrees. Support stays unknown until this step brings the first hinge value.
  auto out = lines("snapshot --foldable --step hinge 2:1.5707963267948966");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0]["snapshot"]["supportLevel"], "unknown");
  EXPECT_EQ(out[0]["snapshot"]["strategy"], "updateHandler");
  EXPECT_EQ(out[2]["snapshot"]["supportLevel"], "available");
  EXPECT_EQ(out[2]["snapshot"]["angleDegrees"], 90.0);

  EXPECT_TRUE(lines("listen --foldable").empty());  // no update, no event

  // A hinge value given at the start yields an event without any step. Three lines in all prove
  // that the hinge step after the cancel printed itself and no event.
  out = lines("listen --foldable=1:0 --region occlusion:false:1,2,3,4 --step cancel --step hinge 3");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0]["event"]["status"], "closed");
  EXPECT_EQ(out[0]["event"]["regions"][0]["kind"], "occlusion");
  EXPECT_EQ(out[1]["step"], "cancel");
  EXPECT_EQ(out[2]["step"], "hinge 3");  // nobody listens any more

  // A foldable without a hinge still sends one event, then the stream ends, unlike the silent open
  // stream above.
  out = lines("listen --foldable=none");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]["event"]["supportLevel"], "availableNoHinge");
  EXPECT_EQ(out[1]["endOfStream"], true);
}

TEST_F(FoldableCommandTest, BadInputIsRefused) {
  // A region or hinge step needs --foldable, flags are true or false, numbers are plain decimals,
  // and a snapshot has nothing to cancel.
  for (const char* args : {"", "fold", "snapshot --region division:true:0,0,1,1", "snapshot --foldable=open",
                           "snapshot --foldable --region division:yes:0,0,1,1", "snapshot --step hinge 2",
                           "snapshot --foldable --step hinge 2:x", "snapshot --step layout 0x10", "snapshot --step cancel",
                           "snapshot --step fold"}) {
    auto r = zandrel(std::string("foldable ") + args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
  }
  EXPECT_EQ(zandrel("app --region occlusion:true:0,0,1,1").code, 2);
}

// The report of `zandrel app --json`: the last part of what it printed, after the app's own log.
Json appReport(const host::testing::Run& r) {
  // The report opens with a brace alone on its line; nested ones are indented and don't match. For
  // "log\n{\n" the match is at 3 and the text is cut from 4, the brace itself. Without a match the
  // whole output is parsed.
  size_t at = r.out.rfind("\n{\n");
  return Json::parse(at == std::string::npos ? r.out : r.out.substr(at + 1));
}

TEST_F(FoldableCommandTest, TheAppsDetectionAndOrientations) {
  auto r = zandrel("app --json");
  ASSERT_EQ(r.code, 0) << r.out;
  // Searched in the full output, before appReport drops the log.
  for (const char* failure : {"Foldable detection failed", "while receiving hinge events"})
    EXPECT_EQ(r.out.find(failure), std::string::npos) << r.out;
  Json report = appReport(r);
  EXPECT_EQ(report["foldable"], (Json{{"detected", false}, {"held_out", false}}));
  EXPECT_EQ(report["orientations"], Json::parse(R"([["portraitUp"]])"));

  // A home of its own keeps this run apart from what the first one stored.
  r = zandrel("app --json --foldable=3:3.14 --home '" + (dir / "foldable").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  report = appReport(r);
  EXPECT_EQ(report["foldable"], (Json{{"detected", true}, {"held_out", true}}));
  // The requests in order: portrait first, then an empty list that lifts the lock.
  EXPECT_EQ(report["orientations"], Json::parse(R"([["portraitUp"], []])"));
}

}  // namespace
