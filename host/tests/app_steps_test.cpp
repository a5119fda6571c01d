// The app run's steps and answers as the host plays them: the remote configuration served from
// the start and updated live, and a tap on a label that a header shows too.
#include <gtest/gtest.h>

#include <string>

#include "core/json.h"
#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

class AppStepsTest : public host::testing::FreshHomeTest {
 protected:
  AppStepsTest() : FreshHomeTest("app-steps") {}
  std::string app(const std::string& args) {
    return "app --home '" + dir.string() + "' --onboarded --lat 21.4225 --lon 39.8262 --at 2026-03-10T09:00:00Z --json " +
           args;
  }
  // The report: the JSON object the run ends with.
  static core::Json report(const std::string& out) {
    size_t at = out.find("\n{");
    return core::Json::parse(at == std::string::npos ? out : out.substr(at + 1));
  }
};

TEST_F(AppStepsTest, TheTabBarsSettingsTakesTheTapThoughThePagesTitleReadsTheSame) {
  // Twice: the tab bar's node, then the same on the settings page, whose header reads "Settings" first.
  auto r = zandrel(app("--step tap Settings --step tap Settings"));
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = report(r.out);
  ASSERT_EQ(j["steps"].size(), 2u) << r.out;
  for (const auto& step : j["steps"]) EXPECT_EQ(step["done"], true) << step.dump();
}

TEST_F(AppStepsTest, RemoteValuesAnswerFromTheStartAndChangeLive) {
  const std::string later = R"([{"type":"fajr_alarm"}])";
  auto r = zandrel(app("--remote 'shortcuts_list=[]' --remote remoteBanner=none --step remote 'shortcuts_list=" + later +
                       "'"));
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = report(r.out);
  EXPECT_EQ(j["steps"][0]["sent"], true) << r.out;
  EXPECT_EQ(j["remote"]["remoteBanner"]["value"], "none") << r.out;
  // The live update was activated by the app's listener.
  EXPECT_EQ(j["remote"]["shortcuts_list"]["value"], later) << r.out;
  EXPECT_EQ(j["remote"]["shortcuts_list"]["source"], "remote") << r.out;
}

TEST_F(AppStepsTest, ARemoteValueWithoutAKeyIsRefused) {
  for (const char* bad : {"--remote =1", "--remote shortcuts_list", "--step remote nokey"}) {
    SCOPED_TRACE(bad);
    auto r = zandrel(app(bad));
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("KEY=VALUE"), std::string::npos) << r.out;
  }
}

}  // namespace
