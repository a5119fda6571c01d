// The always-location explainer's permission ladder: which answers set the always flag, which
// open the system settings, and which close the sheet.

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/settings/always_on_location_info_modal.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/permission_gate.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using platform::PermissionStatus;
using S = PermissionStatus;

// One row of the table: what the host reports before the tap, what it answers to requests, and
// what must hold afterwards. The name is printed with a failed check, as all rows share one test
// body.
struct Script {
  const char* name;
  S inUse, always;                       // the statuses before the tap
  std::vector<S> inUseAnswers, alwaysAnswers;  // the requests' answers, in order
  bool flag, open, settings;             // after the tap: the flag, the sheet, the system settings
};

// Runs the real sheet and a real PrayerTimeManager against a fake permission channel. Tests set
// the statuses and the queued answers, tap the button, then look at the manager's flag, the open
// sheets and the counters.
class AlwaysExplainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    Dimensions::resetForTesting();
    PermissionGate::resetForTesting();
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    PrayerTimeManagerSettings s;
    s.latitude = 51.5;
    s.longitude = -0.12;
    prayers = std::make_shared<PrayerTimeManager>(s, tessarin::testing::quietPrayerTimeDependencies());
    prayers->setLocationPermissionAlwaysOn(false);
    host.emplace(platform::Permissions::kChannel);
    // Reads the map at call time, so a status changed by an earlier request shows in the next
    // query.
    host->handle("status", platform::syncHandler([this](const platform::MethodCall& c) -> core::Json {
      return std::string(platform::toString(status[c.arguments()["permission"].get<std::string>()]));
    }));
    // Each request takes the next queued answer and makes it the current status. With
    // permanentlyDenied and granted queued, the first request returns permanentlyDenied and the
    // second granted. Once the queue is empty, the current status is repeated.
    host->handle("request", platform::syncHandler([this](const platform::MethodCall& c) -> core::Json {
      const std::string p = c.arguments()["permission"].get<std::string>();
      auto& queue = answers[p];
      if (!queue.empty()) {
        status[p] = queue.front();
        queue.pop_front();
      }
      ++requests;
      return std::string(platform::toString(status[p]));
    }));
    host->handle("openAppSettings", platform::syncHandler([this](const platform::MethodCall&) -> core::Json {
      ++settingsOpened;
      return true;
    }));
  }
  void TearDown() override {
    // Unmounts the sheet and drains the loop while the channel is still there, so work left over
    // from the sheet still finds its handlers. Only then do the tester and the host go.
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    tester.reset();
    host.reset();
    PermissionGate::resetForTesting();
    platform::SharedPrefs::reset();
  }

  // Replaces the statuses and the queues as a whole, so no answers left by an earlier script carry
  // over. The three expected values in the script are not read here.
  void open(const Script& s) {
    status = {{"locationWhenInUse", s.inUse}, {"locationAlways", s.always}};
    answers = {{"locationWhenInUse", {s.inUseAnswers.begin(), s.inUseAnswers.end()}},
               {"locationAlways", {s.alwaysAnswers.begin(), s.alwaysAnswers.end()}}};
    tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayers, ui::App({.home = ui::Builder([this](ui::BuildContext& c) -> ui::WidgetPtr {
                            // Set while the tree is built, so home can be used only after
                            // pumpWidget, as the call that shows the sheet does.
                            home = &c;
                            return ui::SizedBox::expand();
                          }),
                          .locale = ui::Locale("en"),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {appLocalizationsDelegate()},
                          .debugShowCheckedModeBanner = false})));
    // Not awaited, because the test has to go on and tap while the sheet is open.
    runtime::unawaited(showAlwaysOnLocationInfoModal(*home));
    settle();
  }
  void settle() { tester->pumpAndSettle(core::Duration::milliseconds(50), core::Duration::seconds(5)); }
  void tapButton() {
    // Finds the button by its English label, which is why the app above is pinned to the "en"
    // locale.
    tester->tap(ui::find::bySemanticsLabel("Change to \"Always\""));
    settle();
  }
  bool sheetOpen() { return !tester->openSheets().empty(); }

  std::unique_ptr<ui::WidgetTester> tester;
  std::shared_ptr<PrayerTimeManager> prayers;
  std::optional<platform::testing::FakeHostChannel> host;
  std::map<std::string, S> status;
  std::map<std::string, std::deque<S>> answers;
  // requests keeps adding up over scripts, so it is only good for comparing before and after;
  // settingsOpened is put back to zero for each script.
  int requests = 0, settingsOpened = 0;
  ui::BuildContext* home = nullptr;
};

// Rows differ in how far the ladder goes. Where in-use is already granted and always is granted at
// the first request, the flag is set and the sheet stays. If that request answers
// permanentlyDenied and the next granted, the flag is set too, but the sheet closes.
TEST_F(AlwaysExplainerTest, TheLadderOfAnswers) {
  const Script scripts[] = {
      {"both granted: nothing", S::granted, S::granted, {}, {}, false, true, false},
      {"always granted on request: flag, stays", S::granted, S::denied, {}, {S::granted}, true, true, false},
      {"always refused: closes", S::granted, S::denied, {}, {S::denied}, false, false, false},
      {"always permanently denied twice: settings, closes", S::granted, S::denied, {}, {S::permanentlyDenied, S::permanentlyDenied},
       false, false, true},
      {"always granted the second time: flag, closes", S::granted, S::denied, {}, {S::permanentlyDenied, S::granted}, true, false,
       false},
      {"in use granted, then always denied: closes without the flag", S::denied, S::denied, {S::granted}, {S::denied}, false, false,
       false},
      {"in use granted, then always granted: flag, closes", S::denied, S::denied, {S::granted}, {S::granted}, true, false, false},
      {"in use permanently denied: settings, flag on return, stays", S::permanentlyDenied, S::denied, {S::permanentlyDenied}, {},
       true, true, true},
      {"in use refused: nothing more", S::denied, S::denied, {S::denied}, {}, false, true, false},
  };
  // All scripts share one fixture, so the flag and the settings counter are cleared first, and the
  // empty widget at the end takes down a sheet that stayed open before the next one is shown.
  for (const auto& s : scripts) {
    prayers->setLocationPermissionAlwaysOn(false);
    settingsOpened = 0;
    open(s);
    ASSERT_TRUE(sheetOpen()) << s.name;
    tapButton();
    EXPECT_EQ(prayers->locationPermissionAlwaysOn(), s.flag) << s.name;
    EXPECT_EQ(sheetOpen(), s.open) << s.name;
    // Checks only whether the settings were opened, not how many times.
    EXPECT_EQ(settingsOpened > 0, s.settings) << s.name;
    tester->pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(AlwaysExplainerTest, ASecondTapAfterAlwaysWasGrantedDoesNothing) {
  open({"", S::granted, S::denied, {}, {S::granted}, true, true, false});
  tapButton();
  EXPECT_TRUE(prayers->locationPermissionAlwaysOn());
  // Counting requests tells apart not asking and asking again: with the queue empty a second
  // request would return granted once more, and the flag alone would not show it.
  const int asked = requests;
  tapButton();
  EXPECT_EQ(requests, asked);
  EXPECT_TRUE(sheetOpen());
}

}  // namespace
}  // namespace tessarin
