// What `render` draws against what the app shows, each step its own process: a mosque's times in
// Arabic formatted as the app formats them, the settings list's banners inside the phone's safe
// area in every language whose texts make them taller, and each v9 page in the stage's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/json.h"
#include "host/tests/host_program.h"

namespace {

using core::Json;
using host::testing::zandrel;

class RenderViewsTest : public host::testing::FreshHomeTest {
 protected:
  RenderViewsTest() : FreshHomeTest("render-views") {}
};

// The JSON a command printed on its line starting with `prefix` (the rest of the line).
Json lineJson(const std::string& out, const std::string& prefix) {
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    if (out.compare(at, prefix.size(), prefix) == 0)
      return Json::parse(out.substr(at + prefix.size(), end - at - prefix.size()));
    at = end + 1;
  }
  return nullptr;
}

// Every node of a semantics tree (render --semantics --json), depth first.
void nodes(const Json& node, std::vector<Json>& out) {
  out.push_back(node);
  if (node.contains("children"))
    for (const auto& c : node["children"]) nodes(c, out);
}

// The mosque's rows in render's Arabic mosque timetable read as the app's own timetable of the
// same mosque reads them on the same day ("الظهر، الأذان 12:16 م", not "12:16 PM").
TEST_F(RenderViewsTest, ArabicTimesAreTheAppsTimes) {
  const std::string at = "--at 2026-03-06T13:00:05Z";
  ASSERT_EQ(zandrel("mosques add lon-al-furqan --select").code, 0);
  auto app = zandrel("app --onboarded --lat 51.5172 --lon -0.0653 --tz Europe/London --lang ar " + at +
                     " --step tap '\u0631\u0641\u0636' --step tap nothing-of-that-name");
  ASSERT_EQ(app.code, 0) << app.out;
  const Json last = lineJson(app.out.substr(app.out.rfind("\nstep: ") + 1), "step: ");
  ASSERT_TRUE(last.is_object()) << app.out;
  std::vector<std::string> shown;
  for (const auto& label : last["labels"]) shown.push_back(label.get<std::string>());

  auto view = zandrel("render mosque-timetable --lang ar " + at + " --semantics --json", "TZ=Europe/London ");
  ASSERT_EQ(view.code, 0) << view.out;
  std::vector<Json> all;
  nodes(Json::parse(view.out)["tree"], all);
  int rows = 0;
  for (const auto& n : all) {
    const std::string label = n.value("label", "");
    if (label.find("\u0627\u0644\u0623\u0630\u0627\u0646") == std::string::npos)
      continue;  // "athan": a prayer's row
    ++rows;
    EXPECT_NE(std::find(shown.begin(), shown.end(), label), shown.end())
        << label << " is not shown by the app";
    EXPECT_EQ(label.find("AM"), std::string::npos) << label;
    EXPECT_EQ(label.find("PM"), std::string::npos) << label;
  }
  EXPECT_EQ(rows, 6);  // Fajr, sunrise, Dhuhr, Asr, Maghrib, Isha
}

// The watch and shortcuts banners of the settings list stand inside the safe area, as the list
// shows them, in English, German and Arabic.
TEST_F(RenderViewsTest, SettingsBannersStandInsideTheSafeArea) {
  for (const char* view : {"shortcuts-banner", "watch-banner"}) {
    for (const char* lang : {"en", "de", "ar"}) {
      SCOPED_TRACE(std::string(view) + " " + lang);
      auto r = zandrel(std::string("render ") + view + " --lang " + lang + " --semantics --json");
      ASSERT_EQ(r.code, 0) << r.out;
      std::vector<Json> all;
      nodes(Json::parse(r.out)["tree"], all);
      int buttons = 0;
      for (const auto& n : all) {
        if (n.value("role", "") != "button") continue;
        ++buttons;
        const auto& rect = n["rect"];
        EXPECT_GE(rect[1].get<double>(), 59) << n.dump();
        EXPECT_LE(rect[3].get<double>(), 852 - 34) << n.dump();
        EXPECT_GE(rect[0].get<double>(), 0) << n.dump();
        EXPECT_LE(rect[2].get<double>(), 393) << n.dump();
      }
      EXPECT_EQ(buttons, 2);  // the card and its close button
    }
  }
}

// A v9 page is drawn as the stage shows it on its step: under the chrome (the back button and
// the progress, "Step N of M"), the page's own texts from the chrome's foot (59 + 52) down; the
// steps the stage draws without chrome keep the screen from the safe area's top.
TEST_F(RenderViewsTest, EachV9PageIsDrawnInTheStagesFrame) {
  const struct {
    const char* view;
    bool chrome;
  } cases[] = {
      {"onboarding-v9.routine-reply --routine onTime", true},
      {"onboarding-v9.where-heard", true},
      {"onboarding-v9.gender", true},
      {"onboarding-feature --feature fajr --page ask", true},
      {"onboarding-v9.salaam", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    auto r = zandrel(std::string("render ") + c.view + " --lang tr --semantics --json");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<Json> all;
    nodes(Json::parse(r.out)["tree"], all);
    bool back = false, progress = false;
    double firstText = 852;
    for (const auto& n : all) {
      const std::string role = n.value("role", ""), label = n.value("label", "");
      if (role == "button" && label == "Geri") back = true;
      if (label == "Kurulum ilerlemesi") {
        progress = true;
        continue;
      }
      if ((role == "text" || role == "header") && !label.empty()) firstText = std::min(firstText, n["rect"][1].get<double>());
    }
    EXPECT_EQ(back, c.chrome);
    EXPECT_EQ(progress, c.chrome);
    EXPECT_GE(firstText, c.chrome ? 59 + 52 : 59);
  }
}

}  // namespace
