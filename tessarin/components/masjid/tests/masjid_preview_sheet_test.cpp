// The preview sheet and the mosque support form on the headless tester.

#include "tessarin/components/masjid/masjid_preview_sheet.h"

#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/services/masjid/masjid_times_client.h"

#include <gtest/gtest.h>

#include "tessarin/components/masjid/tests/masjid_ui_test_support.h"

#include "core/json.h"
#include "ui/painting/canvas.h"
#include "platform/hosted_database.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_http_client.h"
#include "platform/testing/recording_vendors.h"
#include "platform/url_launcher.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/components/masjid/masjid_report_sheet.h"
#include "tessarin/components/masjid/masjid_support_form.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_context.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using testing::RecordingLauncher;

// Opens the preview sheet, a report sheet or the support form from a button in a small app, then
// acts on it as a user would and reads the outcome. The app helper pumps the tree, taps the button
// and lets the transition finish; the callback it is given stores the returned future in result,
// so result is read only after app returns. Everything runs under access epoch 1, and a sheet
// whose epoch has ended must refuse choices and close itself. Dates and the night look follow the
// wall clock set on the test loop, which is set before the sheet opens.
class MasjidPreviewSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenshotContext::instance().resetForTesting();
    // Before the access service is made, so that it finds the mosque flags on.
    testing::mosqueFlagsOn(t, prefs, remote);
    access = std::make_shared<MasjidTimetablesService>();
    manager = std::make_shared<MasjidManager>(access, std::make_shared<MasjidTimesClient>("https://svc.test", "s",
                                                                                         std::nullopt, mosqueHttp));
    m.id = "lon-al-furqan";
    m.name = "AL-FURQAN MASJID";
    m.address = "41 Varden Row";
    m.city = "London";
  }
  void TearDown() override {
    // The tree and its pending work go before the notifiers they listen to, and the shared
    // instances are reset last.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    manager->dispose();
    access->dispose();
    platform::UrlLauncher::setInstance(nullptr);
    testing::clearSupportForm();
    testing::mosqueFlagsOff();
    ScreenshotContext::instance().resetForTesting();
  }
  // A button that opens `open` with the button's context, under the access service.
  void app(std::function<void(ui::BuildContext&)> open) {
    // Can be called repeatedly in one test, as long as the previous sheet has closed: a sheet
    // still open would cover the button.
    t.pumpWidget(ui::ChangeNotifierProvider<MasjidTimetablesService>::value(
        access, ui::ChangeNotifierProvider<MasjidManager>::value(
                    manager, ui::App({.home = ui::Builder([open](ui::BuildContext& context) -> ui::WidgetPtr {
                                        // The context is captured by reference, which holds
                                        // because the button is only pressed while its builder is
                                        // mounted.
                                        return ui::Center({.child = ui::TextButton({.onPressed = [open, &context] { open(context); },
                                                                                   .child = ui::Text("Open")})});
                                      }),
                                      .navigatorObservers = {&ScreenshotContext::instance()},
                                      .supportedLocales = {ui::Locale("en")},
                                      .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                                      .debugShowCheckedModeBanner = false}))));
    settle();
    t.tap(ui::find::text("Open"));
    settle();
  }
  // The timetable's loading spinner never settles: a second is past every sheet's transition.
  void settle() {
    for (int i = 0; i < 10; ++i) t.pump(core::Duration::milliseconds(100));
  }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory({{"deviceID", std::string("dev-1")}});
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote = std::make_shared<platform::testing::FakeRemoteConfig>();
  std::shared_ptr<MasjidTimetablesService> access;
  std::shared_ptr<MasjidManager> manager;
  std::shared_ptr<platform::testing::FakeHttpClient> mosqueHttp = std::make_shared<platform::testing::FakeHttpClient>();
  MasjidSummary m;
  // Empty until the first open, then replaced by each one, so it speaks for the latest sheet only.
  std::optional<runtime::Future<bool>> result;
};

// Needs an open sheet with a linear gradient: std::get throws on another kind. False means only
// that the colours are not the night ones.
bool sheetIsNight(ui::WidgetTester& t) {
  const auto& box = t.widget<ui::Container>(ui::find::byKey(ui::Key("masjid_preview_sheet")));
  const auto& gradient = std::get<ui::LinearGradient>(*box.args.decoration->gradient);
  return gradient.colors == MasjidPreviewSheet::gradientColors(true);
}

TEST_F(MasjidPreviewSheetTest, AddCancelOrSwipeAway) {
  // The tests below pass the epoch as a literal 1, so this fails first if the service starts
  // elsewhere.
  ASSERT_EQ(access->activeAccessEpoch(), 1);
  struct Case {
    const char* how;
    std::function<void(ui::WidgetTester&)> act;
    bool answer;
  };
  for (const Case& c : std::vector<Case>{
           {"add", [](ui::WidgetTester& t) { t.tap(ui::find::byKey(ui::Key("masjid_preview_add"))); }, true},
           {"cancel", [](ui::WidgetTester& t) { t.tap(ui::find::byKey(ui::Key("masjid_preview_cancel"))); }, false},
           {"swipe", [](ui::WidgetTester& t) { t.fling(ui::find::byKey(ui::Key("masjid_preview_today")), {0, 500}, 2000); },
            false}}) {
    SCOPED_TRACE(c.how);
    app([this](ui::BuildContext& ctx) { result = MasjidPreviewSheet::show(ctx, m, 1); });
    // The map's key carries the mosque's id, so this also shows that the right mosque was passed
    // on.
    ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("masjid_map_lon-al-furqan"))));
    c.act(t);
    settle();
    ASSERT_TRUE(result->isDone());
    // A swipe gives no answer of its own, yet the future completes with false, the same as Cancel.
    EXPECT_EQ(result->get(), c.answer);
    EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
  }
}

TEST_F(MasjidPreviewSheetTest, TheOpenSheetIsWhatAScreenshotReports) {
  app([this](ui::BuildContext& c) { result = MasjidPreviewSheet::show(c, m, 1); });
  EXPECT_EQ(ScreenshotContext::instance().snapshot(false)["sheet"], "masjid_preview");
  t.tap(ui::find::byKey(ui::Key("masjid_preview_cancel")));
  settle();
  // Once closed, the entry is missing altogether, not present and empty.
  EXPECT_FALSE(ScreenshotContext::instance().snapshot(false).count("sheet"));
}

TEST_F(MasjidPreviewSheetTest, TheSheetClosesWhenItsEpochEnds) {
  app([this](ui::BuildContext& c) { result = MasjidPreviewSheet::show(c, m, 1); });
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
  // Ends epoch 1. Only the loop runs after it, with no frame, so the sheet is still on screen for
  // the tap that follows.
  auto off = access->setEnabledByUser(false);
  t.loop().runUntilIdle();
  // Over, the sheet takes no more choices and leaves after the frame.
  t.tap(ui::find::byKey(ui::Key("masjid_preview_add")));
  settle();
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
  ASSERT_TRUE(result->isDone());
  // False although Add was tapped, which proves that the tap was refused.
  EXPECT_FALSE(result->get());
  // An epoch already over opens nothing and answers at once.
  app([this](ui::BuildContext& c) { result = MasjidPreviewSheet::show(c, m, 1); });
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
  ASSERT_TRUE(result->isDone());
  EXPECT_FALSE(result->get());
}

TEST_F(MasjidPreviewSheetTest, ASheetGoneBeforeItsLeavingFrameIsLeftAlone) {
  app([this](ui::BuildContext& c) { result = MasjidPreviewSheet::show(c, m, 1); });
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
  // The epoch ends: the sheet's leave waits for the end of the next frame, which takes the
  // whole tree away first (its state freed) and then runs the leave.
  auto off = access->setEnabledByUser(false);
  // Pumped without running the loop first, so the waiting leave falls in the very frame that
  // removes the tree.
  t.pumpWidget(ui::SizedBox({}));
  t.loop().runUntilIdle();
  // With the tree replaced this can hardly fail. The real check is that the frame above ends
  // without the leave touching freed state.
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjid_preview_sheet"))));
}

TEST_F(MasjidPreviewSheetTest, TheDayArrowsAndTheTodayChip) {
  // Set before opening, as the sheet's first date comes from it. This mosque has no time zone set,
  // so the device's day is used.
  t.loop().setWallClock(core::DateTime::utc(2026, 3, 6, 12));
  app([this](ui::BuildContext& c) { result = MasjidPreviewSheet::show(c, m, 1); });
  EXPECT_TRUE(t.any(ui::find::text("Friday 6 March")));
  t.tap(ui::find::bySemanticsLabel("Next day"));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("Saturday 7 March")));
  // Two taps with no frame between them must both count: from the 7th, one forward and one back is
  // the 7th again. Losing either would show the 8th or the 6th.
  t.tap(ui::find::bySemanticsLabel("Next day"));
  t.tap(ui::find::bySemanticsLabel("Previous day"));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("Saturday 7 March")));
  // Away from today the chip returns to it.
  t.tap(ui::find::byKey(ui::Key("masjid_preview_today")));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("Friday 6 March")));
  // The chip has just returned to the 6th, so this shows that days before today can be reached
  // too.
  t.tap(ui::find::bySemanticsLabel("Previous day"));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("Thursday 5 March")));
}

TEST_F(MasjidPreviewSheetTest, TheMosquesOwnTodayAndNight) {
  MasjidSummary tokyo{.id = "tyo-1", .name = "Tokyo Camii", .lat = 35.668, .lng = 139.677, .timezone = "Asia/Tokyo"};
  struct Case {
    MasjidSummary mosque;
    core::DateTime deviceNow;
    bool alwaysNight;
    const char* date;
    bool night;
  };
  // The first two cases share a clock and differ only in alwaysNight, so the night look there
  // comes from the flag and not from the time.
  for (const Case& c : std::vector<Case>{
           {m, core::DateTime::utc(2026, 3, 6, 12), false, "Friday 6 March", false},
           {m, core::DateTime::utc(2026, 3, 6, 12), true, "Friday 6 March", true},
           // 21:00 in Tokyo at noon in London: the mosque's night.
           {tokyo, core::DateTime::utc(2026, 3, 6, 12), false, "Friday 6 March", true},
           // 08:00 the next morning in Tokyo.
           {tokyo, core::DateTime::utc(2026, 3, 6, 23), false, "Saturday 7 March", false}}) {
    SCOPED_TRACE(c.mosque.id + " " + c.date);
    t.loop().setWallClock(c.deviceNow);
    app([this, c](ui::BuildContext& ctx) { result = MasjidPreviewSheet::show(ctx, c.mosque, 1, c.alwaysNight); });
    EXPECT_TRUE(t.any(ui::find::text(c.date)));
    EXPECT_EQ(sheetIsNight(t), c.night);
    // Closed before the next case, so that its button can be reached and the key matches one
    // sheet.
    t.tap(ui::find::byKey(ui::Key("masjid_preview_cancel")));
    settle();
  }
}

TEST_F(MasjidPreviewSheetTest, RowTapsOpenAReportSheetOnlyWhileReportsAreOn) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    // Only the report flag varies. The other two stay on so that access keeps epoch 1, which
    // rowTap is given below.
    remote->setServerValues({{"mosquePlatform", "true"}, {"labs", "true"}, {"masjidReports", on ? "true" : "false"}});
    FeatureFlagManager::resetForTesting();
    auto init = FeatureFlagManager::init();
    t.loop().runUntilIdle();
    MasjidReportSheet::RowTap tap;
    std::optional<runtime::Future<void>> shown;
    // Only fetches the callback; nothing opens until it is called. It may use the button's
    // context, which stays mounted after app returns.
    app([this, &tap](ui::BuildContext& c) { tap = MasjidReportSheet::rowTap(c, 1, m, MasjidReportSurface::preview); });
    // With reports off the callback is empty, so a caller can tell beforehand that rows take no
    // taps.
    EXPECT_EQ(static_cast<bool>(tap), on);
    if (!tap) continue;
    MasjidReportTarget row{.prayer = MasjidPrayer::asr, .label = "Asr", .day = "2026-03-06"};
    shown = tap(row);
    settle();
    // The sheet opens directly on the iqamah page for asr, the prayer of the tapped row.
    EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjid_report_page_time:iqamah:asr:false"))));
    EXPECT_EQ(MasjidReportSheet::openSheets(), 1);
    t.tapAt({10, 10});  // the barrier
    settle();
    // The callback's future is complete once the sheet has closed, and the count of open sheets is
    // back at zero.
    EXPECT_TRUE(shown->isDone());
    EXPECT_EQ(MasjidReportSheet::openSheets(), 0);
  }
}

TEST_F(MasjidPreviewSheetTest, TheSupportFormNamesTheMosque) {
  auto http = testing::useSupportForm();
  auto launcher = std::make_shared<RecordingLauncher>();
  platform::UrlLauncher::setInstance(launcher);
  struct Case {
    std::optional<std::string> id;
    std::string entryPoint;
    bool section;
  };
  // Having an id at all picks the entry point, but the mosque section needs one that is not blank.
  // Three spaces therefore still report "masjid_preview", without a section.
  for (const Case& c : std::vector<Case>{{"lon-al-furqan", "masjid_preview", true},
                                         {"   ", "masjid_preview", false},
                                         {std::nullopt, "masjid_timetables", false}}) {
    // The fake client keeps the requests of earlier cases, so each case counts from where the last
    // one ended.
    size_t before = http->requests().size();
    app([this, c](ui::BuildContext& ctx) { result = openMasjidSupportForm(ctx, c.id); });
    t.loop().runUntilIdle();
    ASSERT_TRUE(result->isDone());
    EXPECT_TRUE(result->get());
    ASSERT_EQ(http->requests().size(), before + 1);
    core::Json body = core::Json::parse(http->requests().back().body);
    std::string metadata = body["p_metadata"].dump();
    EXPECT_NE(metadata.find("\"entry_point\":\"" + c.entryPoint + "\""), std::string::npos) << metadata;
    // Compares presence with the expected flag, so a section that should be absent fails the test
    // as well.
    EXPECT_EQ(metadata.find("\"masjid\":{\"masjid_id\":\"lon-al-furqan\"}") != std::string::npos, c.section) << metadata;
    // The form opens inside the app. The link is checked only up to its query, which may differ
    // from case to case.
    EXPECT_EQ(launcher->opened.back().mode, platform::LaunchMode::inAppWebView);
    EXPECT_EQ(launcher->opened.back().url.rfind("https://help.test/report?", 0), 0u);
  }
}

}  // namespace
}  // namespace tessarin
