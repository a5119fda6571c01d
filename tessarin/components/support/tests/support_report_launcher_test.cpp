// The run a caller's tap makes, on the headless tester: the form of the entry point opened in
// its mode, or the catalogue's form-open error in a snack bar.

#include "tessarin/components/support/support_report_launcher.h"

#include <gtest/gtest.h>

#include "platform/url_launcher.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Takes the place of the platform's launcher: `canOpen` decides what canLaunch answers, while
// launch records the address with its mode and reports success. A test can so tell a refused form
// from an opened one.
struct RecordingLauncher : platform::UrlLauncher {
  runtime::Future<bool> canLaunch(std::string) override { return runtime::Future<bool>::value(canOpen); }
  runtime::Future<bool> launch(std::string url, platform::LaunchMode mode) override {
    opened.push_back({url, mode});
    return runtime::Future<bool>::value(true);
  }
  bool canOpen = true;
  std::vector<platform::LaunchedUrl> opened;
};

// The run under test reaches preferences, launcher, settings, event store and logger through
// process-wide instances, so the fixture installs its own before each test and takes them back
// after it. A test that sets the environment reloads the settings itself.
class SupportReportLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SharedPrefs::setInstance(prefs);
    platform::UrlLauncher::setInstance(launcher);
    SupabaseDebugEventStore::resetForTesting();
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    // The tree goes first and the loop is drained, so that work still queued ends while this
    // fixture's launcher and preferences are installed.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    unsetenv("ZANDREL_SUPPORT_FORM_URL");
    platform::Settings::reload();
    platform::UrlLauncher::setInstance(nullptr);
    SupabaseDebugEventStore::resetForTesting();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  // One button that runs the icon's quick action report.
  void tapFeedback() {
    t.pumpWidget(ui::App({.home = ui::Builder([this](ui::BuildContext& context) -> ui::WidgetPtr {
                            return ui::Center({.child = ui::TextButton(
                                                   {.onPressed =
                                                        [this, &context] {
                                                          // The manager is null, so no standard section is
                                                          // built whatever the entry asks for. The future is
                                                          // kept for the test to inspect.
                                                          result = openSupportReport(context, "app_deletion_quick_action", nullptr);
                                                        },
                                                    .child = ui::Text("Feedback")})});
                          }),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false}));
    t.pumpAndSettle();
    t.tap(ui::find::text("Feedback"));
    // Draining the loop lets the report run to its end; the pump after it builds the frame in
    // which a snack bar can appear.
    t.loop().runUntilIdle();
    t.pump();
  }
  std::string openError() { return ArabicDigitLocalizations::load(ui::Locale("en"))->supportFormOpenError(); }

  ui::WidgetTester t;
  // The stored id has to come back in the link, where the first test looks for it.
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory({{"deviceID", std::string("dev-1")}});
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  // Empty until the button's handler has run, hence the check before it is read.
  std::optional<runtime::Future<bool>> result;
};

TEST_F(SupportReportLauncherTest, TheFormOpensInTheEntryPointsModeWithItsPath) {
  // The address ends in a slash here, and the check on the link's beginning accepts just one slash
  // before the path.
  setenv("ZANDREL_SUPPORT_FORM_URL", "https://help.test/", 1);
  platform::Settings::reload();
  tapFeedback();
  ASSERT_TRUE(result && result->isDone());
  EXPECT_TRUE(result->get());
  ASSERT_EQ(launcher->opened.size(), 1u);
  EXPECT_EQ(launcher->opened[0].mode, platform::LaunchMode::externalApplication);
  // rfind from position 0 can match only at the start, so a result of 0 means that the link begins
  // with this text.
  EXPECT_EQ(launcher->opened[0].url.rfind("https://help.test/last-minute-feedback?", 0), 0u);
  EXPECT_NE(launcher->opened[0].url.find("&device_id=dev-1"), std::string::npos);
  EXPECT_EQ(launcher->opened[0].url.find("log_id"), std::string::npos);  // no hosted database here
  EXPECT_FALSE(t.any(ui::find::text(openError())));
}

TEST_F(SupportReportLauncherTest, AFormThatDoesNotOpenShowsTheError) {
  setenv("ZANDREL_SUPPORT_FORM_URL", "https://help.test", 1);
  platform::Settings::reload();
  launcher->canOpen = false;
  tapFeedback();
  ASSERT_TRUE(result && result->isDone());
  EXPECT_FALSE(result->get());
  EXPECT_TRUE(t.any(ui::find::text(openError())));

  // Without the form's host nothing opens either.
  unsetenv("ZANDREL_SUPPORT_FORM_URL");
  platform::Settings::reload();
  // The launcher is willing again, so the false below comes from the missing address and not from
  // a refusal.
  launcher->canOpen = true;
  t.pumpAndSettle();
  tapFeedback();
  EXPECT_FALSE(result->get());
  // The list spans both runs of this test: a launch in the refused first run would show up here as
  // well.
  EXPECT_TRUE(launcher->opened.empty());
}

}  // namespace
}  // namespace tessarin
