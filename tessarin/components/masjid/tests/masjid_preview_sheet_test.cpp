// The preview sheet's stand-in and the mosque support form on the headless tester.

#include "tessarin/components/masjid/masjid_preview_sheet.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/hosted_database.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_http_client.h"
#include "platform/testing/recording_vendors.h"
#include "platform/url_launcher.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/components/masjid/masjid_support_form.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

struct RecordingLauncher : platform::UrlLauncher {
  runtime::Future<bool> canLaunch(std::string) override { return runtime::Future<bool>::value(true); }
  runtime::Future<bool> launch(std::string url, platform::LaunchMode mode) override {
    opened.push_back({url, mode});
    return runtime::Future<bool>::value(true);
  }
  std::vector<platform::LaunchedUrl> opened;
};

class MasjidPreviewSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    remote->setServerValues({{"mosquePlatform", "true"}, {"labs", "true"}});
    platform::Vendors::setRemoteConfig(remote);
    auto starting = platform::Vendors::startRemoteServices();
    auto init = FeatureFlagManager::init();
    t.loop().runUntilIdle();
    access = std::make_shared<MasjidTimetablesService>();
    m.id = "lon-al-furqan";
    m.name = "AL-FURQAN MASJID";
    m.address = "41 Varden Row";
    m.city = "London";
  }
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    access->dispose();
    FeatureFlagManager::resetForTesting();
    platform::Vendors::reset();
    platform::UrlLauncher::setInstance(nullptr);
    SupabaseDebugEventStore::resetForTesting();
    for (const char* k : {"ZANDREL_SUPPORT_FORM_URL", "ZANDREL_SUPPORT_DB_URL", "ZANDREL_SUPPORT_DB_KEY"}) unsetenv(k);
    platform::Settings::reload();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  // A button that opens `open` with the button's context, under the access service.
  void app(std::function<void(ui::BuildContext&)> open) {
    t.pumpWidget(ui::ChangeNotifierProvider<MasjidTimetablesService>::value(
        access, ui::App({.home = ui::Builder([open](ui::BuildContext& context) -> ui::WidgetPtr {
                           return ui::Center({.child = ui::TextButton({.onPressed = [open, &context] { open(context); },
                                                                      .child = ui::Text("Open")})});
                         }),
                         .supportedLocales = {ui::Locale("en")},
                         .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                         .debugShowCheckedModeBanner = false})));
    t.pumpAndSettle();
    t.tap(ui::find::text("Open"));
    t.pumpAndSettle();
  }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory({{"deviceID", std::string("dev-1")}});
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote = std::make_shared<platform::testing::FakeRemoteConfig>();
  std::shared_ptr<MasjidTimetablesService> access;
  MasjidSummary m;
  std::optional<runtime::Future<bool>> result;
};

TEST_F(MasjidPreviewSheetTest, AddAndCancel) {
  ASSERT_EQ(access->activeAccessEpoch(), 1);
  app([this](ui::BuildContext& c) { result = MasjidPreviewSheet::show(c, m, 1); });
  EXPECT_TRUE(t.any(ui::find::text("\u2068Al-Furqan Masjid\u2069")));
  EXPECT_TRUE(t.any(ui::find::text("\u206841 Varden Row, London\u2069")));
  t.tap(ui::find::bySemanticsLabel("Add Mosque"));
  t.pumpAndSettle();
  ASSERT_TRUE(result->isDone());
  EXPECT_TRUE(result->get());
  t.tap(ui::find::text("Open"));
  t.pumpAndSettle();
  t.tap(ui::find::bySemanticsLabel("Cancel"));
  t.pumpAndSettle();
  EXPECT_FALSE(result->get());
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
}

TEST_F(MasjidPreviewSheetTest, TheSheetClosesWhenItsEpochEnds) {
  app([this](ui::BuildContext& c) { result = MasjidPreviewSheet::show(c, m, 1); });
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
  auto off = access->setEnabledByUser(false);
  t.pumpAndSettle();
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
  ASSERT_TRUE(result->isDone());
  EXPECT_FALSE(result->get());
  // An epoch already over opens nothing.
  app([this](ui::BuildContext& c) { result = MasjidPreviewSheet::show(c, m, 1); });
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
  EXPECT_FALSE(result->get());
}

TEST_F(MasjidPreviewSheetTest, TheSupportFormNamesTheMosque) {
  setenv("ZANDREL_SUPPORT_FORM_URL", "https://help.test", 1);
  setenv("ZANDREL_SUPPORT_DB_URL", "https://db.test", 1);
  setenv("ZANDREL_SUPPORT_DB_KEY", "key", 1);
  platform::Settings::reload();
  auto http = std::make_shared<platform::testing::FakeHttpClient>();
  http->respondWith(200, R"("evt-1")");
  SupabaseDebugEventStore::resetForTesting(http);
  auto launcher = std::make_shared<RecordingLauncher>();
  platform::UrlLauncher::setInstance(launcher);
  struct Case {
    std::optional<std::string> id;
    std::string entryPoint;
    bool section;
  };
  for (const Case& c : std::vector<Case>{{"lon-al-furqan", "masjid_preview", true},
                                         {"   ", "masjid_preview", false},
                                         {std::nullopt, "masjid_timetables", false}}) {
    size_t before = http->requests().size();
    app([this, c](ui::BuildContext& ctx) { result = openMasjidSupportForm(ctx, c.id); });
    t.loop().runUntilIdle();
    ASSERT_TRUE(result->isDone());
    EXPECT_TRUE(result->get());
    ASSERT_EQ(http->requests().size(), before + 1);
    core::Json body = core::Json::parse(http->requests().back().body);
    std::string metadata = body["p_metadata"].dump();
    EXPECT_NE(metadata.find("\"entry_point\":\"" + c.entryPoint + "\""), std::string::npos) << metadata;
    EXPECT_EQ(metadata.find("\"masjid\":{\"masjid_id\":\"lon-al-furqan\"}") != std::string::npos, c.section) << metadata;
    EXPECT_EQ(launcher->opened.back().mode, platform::LaunchMode::inAppWebView);
    EXPECT_EQ(launcher->opened.back().url.rfind("https://help.test/report?", 0), 0u);
  }
}

}  // namespace
}  // namespace tessarin
