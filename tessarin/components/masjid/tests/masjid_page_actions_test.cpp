// The pills under a mosque page on the headless tester: the undo countdown, no undo under an
// open report sheet, narrow rows, the support form with reports off, adding and sharing.

#include "tessarin/components/masjid/masjid_page_actions.h"

#include <gtest/gtest.h>

#include "tessarin/components/masjid/tests/masjid_ui_test_support.h"

#include "core/json.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "platform/testing/fake_http_client.h"
#include "platform/testing/recording_vendors.h"
#include "platform/url_launcher.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/components/masjid/masjid_report_sheet.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/previews/masjid/masjid_views.h"
#include "ui/controls/app.h"
#include "ui/raster/render_registry.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Checks the pills at three levels: the countdown, fitting and ring rules on plain numbers, the
// mounted row under real access, manager and outbox objects, and the rendered preview view. A
// submitted report is held for five seconds before it goes out through the fake HTTP client, and
// only pumping the tester's clock moves that hold along. Tests therefore read the pill's text at a
// known time and count requests to tell a held report from a sent or withdrawn one. This share
// sheet keeps what it is given and finishes at once.
struct RecordingShare : platform::ShareSheet {
  runtime::Future<void> share(platform::SharedItem item) override {
    items.push_back(std::move(item));
    return runtime::Future<void>::done();
  }
  std::vector<platform::SharedItem> items;
};

using testing::RecordingLauncher;

class MasjidPageActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    // Flags come before the services, because show mounts the pills under epoch 1 and relies on
    // mosque access being active by then.
    reports(true);
    access = std::make_shared<MasjidTimetablesService>();
    http->respondWith(200, R"({"ok":true})");
    outbox = std::make_shared<MasjidReportOutbox>(
        std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http), prefs);
    // The manager and the outbox have separate clients over one fake HTTP client, so requests()
    // counts both. The expected totals of one and zero hold because the manager sends nothing in
    // those tests.
    manager = std::make_shared<MasjidManager>(access, std::make_shared<MasjidTimesClient>("https://svc.test", "s",
                                                                                         std::nullopt, http));
    m.id = "lon-al-furqan";
    m.name = "AL-FURQAN MASJID";
    m.city = "London";
  }
  void TearDown() override {
    // Unmounting and draining the loop first lets the widgets release the notifiers before these
    // are disposed.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    outbox->dispose();
    manager->dispose();
    access->dispose();
    FeatureFlagManager::resetForTesting();
    platform::Vendors::reset();
    platform::UrlLauncher::setInstance(nullptr);
    platform::ShareSheet::setInstance(nullptr);
    testing::clearSupportForm();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  // Can be called again within a test: the flag manager is reset and initialised anew so that it
  // takes up the new values. mosquePlatform stays on either way, so only reporting changes. The
  // loop has to run before the flags count as loaded.
  void reports(bool on) {
    remote->setServerValues({{"mosquePlatform", "true"}, {"masjidReports", on ? "true" : "false"}});
    platform::Vendors::setRemoteConfig(remote);
    auto starting = platform::Vendors::startRemoteServices();
    FeatureFlagManager::resetForTesting();
    auto init = FeatureFlagManager::init();
    t.loop().runUntilIdle();
  }
  // The pills in a column `width` wide, under the access service and the outbox.
  void show(MasjidPageActions::Args args, double width = 393) {
    // Overrides whatever epoch a test passed.
    args.epoch = 1;
    // Cleared so that a pointer from an earlier tree cannot linger; the builder below sets it
    // again during the pump.
    context = nullptr;
    t.pumpWidget(ui::ChangeNotifierProvider<MasjidTimetablesService>::value(
        access,
        ui::ChangeNotifierProvider<MasjidManager>::value(
            manager,
            ui::ChangeNotifierProvider<MasjidReportOutbox>::value(
                outbox, ui::App({.home = ui::Builder([this, args, width](ui::BuildContext& c) -> ui::WidgetPtr {
                                   // Taken below the App, so a sheet opened with it finds the
                                   // navigator and the providers.
                                   context = &c;
                                   return ui::Center({.child = ui::SizedBox({.width = width, .child = MasjidPageActions(args)})});
                                 }),
                                 .supportedLocales = {ui::Locale("en")},
                                 .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                                 .debugShowCheckedModeBanner = false})))));
    settle();
  }
  // Moves the clock on by one second (10 x 100 ms), which counts against a running hold and
  // against the time an "Added" pill has left. Each show ends with it.
  void settle() {
    for (int i = 0; i < 10; ++i) t.pump(core::Duration::milliseconds(100));
  }
  // Places a report in the outbox without moving the clock, so the full five seconds are still
  // left on return. The future is done once the report is held, not once it is sent; the closing
  // pump redraws the pill.
  void submit() {
    auto sent = outbox->submit(MasjidReport(IqamahReport::confirm(MasjidPrayer::asr, "15:30", "15:12"), m.id, "2026-03-06"));
    t.loop().runUntilIdle();
    // A failed ASSERT here leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(sent.isDone());
    t.pump();
  }
  bool shows(const std::string& text) { return t.any(ui::find::text(text)); }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory({{"deviceID", std::string("dev-1")}});
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote = std::make_shared<platform::testing::FakeRemoteConfig>();
  std::shared_ptr<platform::testing::FakeHttpClient> http = std::make_shared<platform::testing::FakeHttpClient>();
  std::shared_ptr<MasjidTimetablesService> access;
  std::shared_ptr<MasjidManager> manager;
  std::shared_ptr<MasjidReportOutbox> outbox;
  // Valid only while the tree from the latest show is mounted.
  ui::BuildContext* context = nullptr;
  MasjidSummary m;
};

TEST(MasjidPageActionsRules, UndoSecondsRoundUpAndNeverFallBelowOne) {
  struct Case {
    int64_t ms;
    int seconds;
  };
  // Part seconds round up, so 4001 ms still reads 5 while 4000 ms reads 4. Zero and negative times
  // are lifted to 1, so the pill cannot show "UNDO 0".
  for (const Case& c : std::vector<Case>{{5000, 5}, {4001, 5}, {4000, 4}, {999, 1}, {1, 1}, {0, 1}, {-20, 1}}) {
    EXPECT_EQ(MasjidPageActions::undoSeconds(core::Duration::milliseconds(c.ms)), c.seconds) << c.ms;
  }
}

TEST(MasjidPageActionsRules, ANarrowRowDropsTheReportLabelThenTheShareLabel) {
  using Fit = MasjidPageActions::Fit;
  // report 100 (35 bare), share 80, add 90 when shown; 14 between pills.
  struct Case {
    double width, add;
    Fit fit;
  };
  // Each pair sits on a boundary. All labels need 100 + 14 + 80 = 194; with the bare report pill
  // it is 35 + 14 + 80 = 129, so 128 loses the share label too. An add pill brings a second gap:
  // 100 + 14 + 80 + 14 + 90 = 298.
  for (const Case& c : std::vector<Case>{{194, 0, {}},
                                         {193, 0, {.reportLabel = false}},
                                         {129, 0, {.reportLabel = false}},
                                         {128, 0, {.reportLabel = false, .shareLabel = false}},
                                         {298, 90, {}},
                                         {297, 90, {.reportLabel = false}}}) {
    EXPECT_EQ(MasjidPageActions::fit(c.width, 100, 35, 80, c.add), c.fit) << c.width << " " << c.add;
  }
}

TEST(MasjidPageActionsRules, TheHoldRingDrainsTheShareOfFiveSecondsLeft) {
  using core::Duration;
  EXPECT_EQ(HoldRing::fraction(Duration::seconds(0), Duration::seconds(5)), 0);
  // The share is clamped at both ends: 6 s of 5 s stays a full ring, and a negative remainder an
  // empty one.
  EXPECT_EQ(HoldRing::fraction(Duration::seconds(6), Duration::seconds(5)), 1);
  EXPECT_EQ(HoldRing::fraction(Duration::seconds(4), Duration::seconds(5)), 0.8);
  EXPECT_EQ(HoldRing::fraction(Duration::seconds(-1), Duration::seconds(5)), 0);
}

TEST_F(MasjidPageActionsTest, ASentReportCountsDownItsUndoThenOffersReportAgain) {
  show({.mosque = m});
  EXPECT_TRUE(shows("REPORT"));
  submit();
  // Each number is checked before its second is pumped, so 5 is read at the start of the hold and
  // the last pump brings it to exactly five seconds.
  for (int n = 5; n >= 1; --n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(shows("UNDO " + std::to_string(n)));
    EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Undo the report you just sent, " + std::to_string(n) +
                                                 (n == 1 ? " second left" : " seconds left"))));
    t.pump(core::Duration::seconds(1));
  }
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_TRUE(shows("REPORT"));
  // The hold running out sends the report, and sends it once.
  EXPECT_EQ(http->requests().size(), 1u);
}

TEST_F(MasjidPageActionsTest, UndoWithdrawsTheHeldReport) {
  show({.mosque = m});
  submit();
  t.pump(core::Duration::milliseconds(1500));
  EXPECT_TRUE(shows("UNDO 4"));  // 3.5 s left
  // One key serves both states of the pill, so this tap withdraws the report because a hold is
  // running; with none it would open the report sheet.
  t.tap(ui::find::byKey(ui::Key("masjidPageProblem")));
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_TRUE(outbox->queue().empty());
  EXPECT_TRUE(shows("REPORT"));
  // Twice the length of the hold, to prove that no timer is left that would still send the
  // withdrawn report.
  t.pump(core::Duration::seconds(10));
  EXPECT_TRUE(http->requests().empty());
}

TEST_F(MasjidPageActionsTest, NoUndoWhileAReportSheetIsOpen) {
  show({.mosque = m});
  submit();
  ASSERT_TRUE(shows("UNDO 5"));
  // Opened directly, since the pill reads UNDO at this point and a tap on it would withdraw the
  // report.
  auto sheet = MasjidReportSheet::show(*context, 1, MasjidReportEntry::pill, m, MasjidReportSurface::saved);
  settle();
  ASSERT_EQ(MasjidReportSheet::openSheets(), 1);
  // The pill behind the sheet goes back to its plain label although the report is still held.
  EXPECT_TRUE(shows("REPORT"));
  EXPECT_FALSE(t.any(ui::find::textContaining("UNDO")));
  t.tapAt({10, 10});  // the barrier
  settle();
  EXPECT_EQ(MasjidReportSheet::openSheets(), 0);
  // The two settles used 2 of the 5 seconds, so about 3 remain. The text is matched without its
  // number to keep the test off the exact count.
  EXPECT_TRUE(t.any(ui::find::textContaining("UNDO")));  // the hold still runs
}

TEST_F(MasjidPageActionsTest, TheReportPillOpensTheSheetOnlyWhileActive) {
  // The inactive case runs first and opens nothing. The active one closes its sheet through the
  // barrier, so none is left for the teardown.
  for (bool active : {false, true}) {
    SCOPED_TRACE(active);
    show({.mosque = m, .active = active});
    t.tap(ui::find::byKey(ui::Key("masjidPageProblem")));
    settle();
    EXPECT_EQ(t.any(ui::find::byKey(ui::Key("masjid_report_grid"))), active);
    if (active) {
      t.tapAt({10, 10});
      settle();
    }
  }
}

TEST_F(MasjidPageActionsTest, ANarrowRowDropsLabels) {
  struct Case {
    double width;
    bool report, share;
  };
  // The same order as the fitting rule, here with labels measured by the real layout: the report
  // label goes first, then the share label as well.
  for (const Case& c : std::vector<Case>{{393, true, true}, {140, false, true}, {100, false, false}}) {
    SCOPED_TRACE(c.width);
    show({.mosque = m}, c.width);
    EXPECT_EQ(shows("REPORT"), c.report);
    EXPECT_EQ(shows("SHARE"), c.share);
    // The screen reader keeps every name.
    EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Report")));
    EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Share")));
  }
}

TEST_F(MasjidPageActionsTest, WithReportsOffThePillOpensTheSupportFormForTheMosque) {
  // Has to come before show, so that the pills are built with reporting already off.
  reports(false);
  auto db = testing::useSupportForm();
  auto launcher = std::make_shared<RecordingLauncher>();
  platform::UrlLauncher::setInstance(launcher);
  show({.mosque = m});
  submit();  // held, but reports are off: no undo
  EXPECT_TRUE(shows("REPORT"));
  t.tap(ui::find::byKey(ui::Key("masjidPageProblem")));
  t.loop().runUntilIdle();
  // The support form has its own fake client, so this count leaves out mosque traffic. It is an
  // ASSERT because back() needs an element.
  ASSERT_EQ(db->requests().size(), 1u);
  // Matched as text in the dumped JSON, so the section must hold exactly the id and nothing else
  // about the mosque.
  std::string metadata = core::Json::parse(db->requests().back().body)["p_metadata"].dump();
  EXPECT_NE(metadata.find("\"masjid\":{\"masjid_id\":\"lon-al-furqan\"}"), std::string::npos) << metadata;
  ASSERT_EQ(launcher->opened.size(), 1u);
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjid_report_grid"))));
}

TEST_F(MasjidPageActionsTest, AddingShowsAddedForTwoAndAHalfSecondsThenThePillGoes) {
  int added = 0;
  // The callback only counts. Saving is the parent's part, played by the next show, which passes
  // isSaved.
  show({.mosque = m, .surface = MasjidReportSurface::nearby, .onAdd = [&] { ++added; }});
  EXPECT_TRUE(shows("ADD MOSQUE"));
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Add Mosque")));
  t.tap(ui::find::byKey(ui::Key("masjidPageAdd")));
  EXPECT_EQ(added, 1);
  show({.mosque = m, .surface = MasjidReportSurface::nearby, .onAdd = [&] { ++added; }, .isSaved = true});
  EXPECT_TRUE(shows("ADDED"));
  t.tap(ui::find::byKey(ui::Key("masjidPageAdd")));
  EXPECT_EQ(added, 1);  // saved: no second add
  // The show above already used one second in its settle, so 1.5 s more reaches the 2.5 s at which
  // the pill goes.
  t.pump(core::Duration::milliseconds(1500));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidPageAdd"))));
  // Without an add action there is no pill.
  show({.mosque = m});
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidPageAdd"))));
}

TEST_F(MasjidPageActionsTest, ShareSendsTheMessageWithTheNameAsSubject) {
  auto share = std::make_shared<RecordingShare>();
  platform::ShareSheet::setInstance(share);
  // While inactive the pill is still there to tap, but nothing reaches the share sheet.
  show({.mosque = m, .active = false});
  t.tap(ui::find::byKey(ui::Key("masjidPageShare")));
  t.loop().runUntilIdle();
  EXPECT_TRUE(share->items.empty());
  show({.mosque = m});
  t.tap(ui::find::byKey(ui::Key("masjidPageShare")));
  t.loop().runUntilIdle();
  ASSERT_EQ(share->items.size(), 1u);
  EXPECT_EQ(share->items[0].subject, m.displayName());
  // rfind from position 0 that returns 0 is a prefix check, so the rest of the message may change
  // freely.
  EXPECT_EQ(share->items[0].text.rfind("Prayer & Iqama Times for " + m.displayName() + " is now on the Zandrel App.", 0), 0u);
  EXPECT_GT(share->items[0].width, 0);
}

// `render mosque-actions --held S` draws what it names however long the view runs before its
// picture: both rows' undo pill with S seconds left, as `render` draws it once settled (the hold
// had run out by then, leaving the report pill).
TEST(MosqueActionsView, AHeldReportStaysHeldInItsPicture) {
  // There is no fixture here, so the test silences the console itself and resets the shared flag
  // manager and logger at its end.
  ZandrelLogger::setConsole([](std::string_view) {});
  ui::raster::RenderRegistry registry;
  registerMasjidViews(registry);
  const auto* view = registry.find("mosque-actions");
  ASSERT_NE(view, nullptr);
  for (int held = 1; held <= 5; ++held) {
    SCOPED_TRACE(held);
    for (bool settle : {true, false}) {
      ui::raster::RenderOptions o = view->defaults;
      o.settle = settle;
      // Six times the length of the hold: were the picture's clock to run it down, the label would
      // be missing.
      if (!settle) o.advance = core::Duration::seconds(30);  // an --advance past the hold
      // Only the semantics tree is read, through inspect, so no drawing is needed.
      o.paint = false;
      std::vector<std::string> labels;
      o.inspect = [&labels](ui::RenderObject& root) {
        // A std::function, because the lambda calls itself for the children and needs a name to
        // capture.
        std::function<void(const ui::SemanticsNode&)> walk = [&](const ui::SemanticsNode& n) {
          // Only buttons are collected, so plain text with the same words could not raise the
          // count.
          if (n.flags.isButton) labels.push_back(n.label);
          for (const auto& c : n.children) walk(c);
        };
        walk(ui::buildSemanticsTree(root));
      };
      (void)ui::raster::renderToImage(view->buildWithOptions({"--held", std::to_string(held)}), o);
      const std::string undo = "Undo the report you just sent, " + std::to_string(held) + (held == 1 ? " second" : " seconds") + " left";
      // One undo button from each of the view's two rows; a single match would mean one row had
      // lost its hold.
      EXPECT_EQ(std::count(labels.begin(), labels.end(), undo), 2) << ::testing::PrintToString(labels);
    }
  }
  FeatureFlagManager::resetForTesting();
  ZandrelLogger::resetForTesting();
}

}  // namespace
}  // namespace tessarin
