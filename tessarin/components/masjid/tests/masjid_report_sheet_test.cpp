// The report wizard's sheet on the headless tester: where it opens, its grid and router, the
// steps forward and back, and its end with access.

#include "tessarin/components/masjid/masjid_report_sheet.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/location_manager.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/components/masjid/masjid_report_pages.h"
#include "tessarin/components/masjid/masjid_report_thanks_view.h"
#include "tessarin/components/masjid/masjid_report_time_view.h"
#include "tessarin/components/masjid/tests/masjid_ui_test_support.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/widgets/navigation_state.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/testing/screen_checks.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Json;

// Every day a week either side of `today`: the same times, and on Fridays two sessions.
Json weekAround(const core::DateTime& today) {
  Json days = Json::array();
  for (int i = -7; i <= 7; ++i) {
    // day() + i can fall below 1 or past the month's end, so this relies on utc() carrying the
    // overflow into the neighbouring month. On the 3rd, i = -7 asks for day -4. With 15 days in a
    // row, the body holds at least two Fridays whatever day the test runs on.
    auto d = core::DateTime::utc(today.year(), today.month(), today.day() + i);
    Json day = {{"date", isoDay(d)},
                {"athan", {{"fajr", "05:00"}, {"sunrise", "06:40"}, {"dhuhr", "12:10"}, {"asr", "15:20"},
                           {"maghrib", "17:50"}, {"isha", "19:20"}}},
                {"iqamah", {{"fajr", "05:30"}, {"dhuhr", "12:30"}, {"asr", "15:45"}, {"maghrib", "17:55"},
                            {"isha", "19:45"}}},
                {"jummah", d.weekday() == 5 ? Json::array({"13:15", "14:00"}) : Json::array()}};
    days.push_back(day);
  }
  return {{"data", {{"masjid_id", "lon-al-furqan"}, {"days", days}, {"times_reliable", true}}}};
}

// Awaits the modal's future and drops its std::any result, so that a sheet opened straight through
// showModalBottomSheet can be kept in `shown`, which holds a Future<void> like the one show()
// returns.
runtime::Future<void> closed(runtime::Future<std::any> sheet) { (void)co_await sheet; }

// The fixture keeps real services over a fake HTTP client and in-memory preferences, and opens the
// sheet the way a user does, by tapping a button. Time is the tester's: nothing moves on until a
// test pumps frames or runs the loop. That is why most steps are a tap, then runUntilIdle() for
// the work the tap queued, then settle() for the page change.
class MasjidReportSheetTest : public ::testing::Test {
 protected:
  // Order matters here. The flags are on before the services are built, m is parsed before
  // localNow(m) reads the clock in its timezone, and the HTTP handler is in place before init()
  // can ask for anything.
  void SetUp() override {
    AnalyticsService::resetForTesting();
    testing::mosqueFlagsOn(t, prefs, remote);
    m = *MasjidSummary::fromJson({{"id", "lon-al-furqan"},
                                  {"name", "AL-FURQAN MASJID"},
                                  {"address", "41 Varden Row"},
                                  {"city", "London"},
                                  {"lat", 51.51},
                                  {"lng", -0.12},
                                  {"timezone", "Europe/London"}});
    today = MasjidLocalClock::localNow(m);
    // Answers any request with status 200 and the same timetable, whatever its address or body.
    // The body is built when the request comes, from the `today` set just above.
    http->setHandler([this](const platform::HttpRequest&) {
      platform::HttpResponse r;
      r.status = 200;
      r.body = weekAround(today).dump();
      return r;
    });
    access = std::make_shared<MasjidTimetablesService>();
    auto client = std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http);
    manager = std::make_shared<MasjidManager>(access, client);
    outbox = std::make_shared<MasjidReportOutbox>(client, prefs);
    manager->init();
    // Lets the start-up work of the access service and the manager finish, so that
    // activeAccessEpoch() has a value by the time a test body calls epoch().
    t.loop().runUntilIdle();
  }
  // The tree is replaced with an empty box first, so that the sheet and the providers let go of
  // the services before these are disposed. Disposal then runs against the order of creation: the
  // outbox, the manager, and last the access service the manager was built on. The resets at the
  // end clear process-wide state that would otherwise leak into the next test.
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    outbox->dispose();
    manager->dispose();
    access->dispose();
    t.loop().runUntilIdle();
    DistanceUnits::resetForTesting();
    AnalyticsService::resetForTesting();
    testing::mosqueFlagsOff();
  }
  // Needs access to be active, since the optional is read without a check. Once a test has
  // switched access off it must not call this, nor open(), whose button calls it.
  int64_t epoch() { return *access->activeAccessEpoch(); }
  // Saves the mosque and loads today's timetable, which is what puts the iqama tile on the grid.
  // The first dayFor() asks for the day and its answer is ignored; after the loop has run, the
  // second must find it. A failed ASSERT here leaves this helper alone, and the calling test
  // carries on.
  void saveAndLoad() {
    ASSERT_TRUE(manager->addMasjid(m, epoch()));
    manager->dayFor(m.id, today, epoch());
    t.loop().runUntilIdle();
    ASSERT_TRUE(manager->dayFor(m.id, today, epoch()));
  }
  // Mounts the providers and the app, then taps "Open" and waits for the sheet. An earlier sheet
  // has to be closed before this is called again, or the button lies covered beneath it. The
  // button reads m, locate and the epoch when it is tapped, so a test sets its own m, locate or
  // pager before the call.
  void open(std::optional<MasjidReportTarget> target = std::nullopt,
            MasjidReportEntry entry = MasjidReportEntry::pill, std::string language = "en") {
    t.pumpWidget(ui::ChangeNotifierProvider<MasjidManager>::value(
        manager,
        ui::ChangeNotifierProvider<MasjidReportOutbox>::value(
            outbox, ui::App({.home = ui::Builder([this, target, entry](ui::BuildContext& context) -> ui::WidgetPtr {
                               ui::WidgetPtr button = ui::Center({.child = ui::TextButton(
                                                      {.onPressed = [this, target, entry, &context] {
                                                         // Without a device location of the test's own, the
                                                         // sheet opens through show(), the same entry the app
                                                         // uses. With one, the Args are filled by hand and
                                                         // the modal is opened here, because the show() call
                                                         // has no place for the location function.
                                                         if (!locate) {
                                                           shown = MasjidReportSheet::show(context, epoch(), entry, m,
                                                                                           MasjidReportSurface::saved, target);
                                                           return;
                                                         }
                                                         // The sheet with a device of the test's own.
                                                         MasjidReportSheet::Args args{.mosque = m, .target = target, .epoch = epoch(),
                                                                                      .entry = entry, .deviceLocationOnce = locate};
                                                         shown = closed(ui::showModalBottomSheet(
                                                             context, {.builder = [args](ui::BuildContext&) { return MasjidReportSheet(args); },
                                                                       .isScrollControlled = true}));
                                                       },
                                                       .child = ui::Text("Open")})});
                               // The tabs are left out unless a test sets `pager`, so that the
                               // other tests have the button alone behind the sheet.
                               if (!pager) return button;
                               // The main tabs behind the sheet.
                               return ui::Column({.children = {ui::Expanded({.child = ui::PageView(
                                                                                 {.controller = pager.get(),
                                                                                  .children = {ui::Text("tab 0"), ui::Text("tab 1")}})}),
                                                               button}});
                             }),
                             .locale = ui::Locale(language),
                             .supportedLocales = {ui::Locale(language)},
                             .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                             .debugShowCheckedModeBanner = false}))));
    settle();
    t.tap(ui::find::text("Open"));
    settle();
  }
  // Pumps ten frames of 100 ms, so a call costs one second of the tester's time. That counts
  // against running countdowns: tests of the undo hold or of the wait for a fix pump exact
  // durations where a second matters.
  void settle() {
    for (int i = 0; i < 10; ++i) t.pump(core::Duration::milliseconds(100));
  }
  // Opens the sheet without a target, which lands on the grid, and taps the tile whose key ends in
  // `tile`. The day is not loaded here, so "Iqama" works only after saveAndLoad().
  void openTile(const char* tile) {
    open();
    t.tap(ui::find::byKey(ui::Key(std::string("masjidReportTile") + tile)));
    settle();
  }
  // The device's fix from now on: each ask holds one the test gives.
  using HeldFix = std::optional<runtime::Completer<std::optional<MasjidPoint>>>;
  // Call before open(). The returned optional stays empty until the sheet asks for a location, so
  // has_value() shows whether it did. A second ask emplaces a new completer over the old one, and
  // completing the fix then answers the latest ask.
  std::shared_ptr<HeldFix> holdFix() {
    auto fix = std::make_shared<HeldFix>();
    locate = [fix](ui::BuildContext&) {
      fix->emplace();
      return (*fix)->future();
    };
    return fix;
  }
  // Pages are told apart by their whole key. "time" is the page with the prayer switcher, while
  // "time:iqamah:asr:false" is the page of one row; the last part is true when the Dhuhr page was
  // reached through the router's "Dhuhr too".
  bool onPage(const std::string& id) { return t.any(ui::find::byKey(ui::Key("masjid_report_page_" + id))); }
  // A Friday row: Dhuhr with its athan but no iqamah of its own, and the two sessions at 13:15 and
  // 14:00. The sessions are what make the sheet ask which prayer is meant before it shows a time
  // page.
  MasjidReportTarget fridayDhuhr() {
    MasjidReportTarget dhuhr;
    dhuhr.prayer = MasjidPrayer::dhuhr;
    dhuhr.label = "Dhuhr";
    dhuhr.day = "2026-03-06";
    dhuhr.athan = "12:10";
    for (int i = 1; i <= 2; ++i) {
      MasjidReportTarget s;
      s.session = i;
      s.label = "Jumuah " + std::to_string(i);
      s.day = "2026-03-06";
      s.iqamah = i == 1 ? "13:15" : "14:00";
      dhuhr.fridaySessions.push_back(s);
    }
    return dhuhr;
  }

  // A plain row with one listed iqamah, which opens straight on its time page. Tests that expect
  // wording with "today", or an answer stored for today, pass isoDay(today); a fixed date does
  // where only the page matters.
  MasjidReportTarget asr(std::string day) {
    MasjidReportTarget a;
    a.prayer = MasjidPrayer::asr;
    a.label = "Asr";
    a.day = std::move(day);
    a.iqamah = "15:45";
    a.athan = "15:20";
    return a;
  }
  // Reads the events still pending in the analytics service and returns the properties of those
  // with this name, in the order they are held. SetUp resets the service, so the counts belong to
  // the running test.
  std::vector<Json> events(const std::string& name) {
    std::vector<Json> out;
    for (const auto& e : AnalyticsService::instance().pendingEvents())
      if (e["event"] == name) out.push_back(e["properties"]);
    return out;
  }

  // Declared first and so destroyed last: the services and futures below are gone before the
  // tester whose loop they were used with.
  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory({{"deviceID", std::string("dev-1")}});
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote = std::make_shared<platform::testing::FakeRemoteConfig>();
  std::shared_ptr<platform::testing::FakeHttpClient> http = std::make_shared<platform::testing::FakeHttpClient>();
  std::shared_ptr<MasjidTimetablesService> access;
  std::shared_ptr<MasjidManager> manager;
  std::shared_ptr<MasjidReportOutbox> outbox;
  // The future of the sheet opened last. isDone() tells that this sheet has closed, and the next
  // open() overwrites it.
  std::optional<runtime::Future<void>> shown;
  // Set: the main tabs' pager under the sheet.
  std::shared_ptr<ui::PageController> pager;
  // Set: the sheet opens with this device location.
  std::function<runtime::Future<std::optional<MasjidPoint>>(ui::BuildContext&)> locate;
  MasjidSummary m;
  // A placeholder until SetUp sets the mosque's local day, which can differ from the day on the
  // machine running the test.
  core::DateTime today = core::DateTime::fromMillisecondsSinceEpoch(0, true);
};

// Which page comes first depends on the target: none gives the grid, a Friday row the router, a
// row with one prayer its time page. Between the parts the sheet is closed, once by its button and
// once by a tap beside it, so that open() can reach its own button again.
TEST_F(MasjidReportSheetTest, OpensOnTheGridTheRouterOrTheRowsTimePage) {
  open();
  EXPECT_TRUE(onPage("grid"));
  EXPECT_EQ(MasjidReportSheet::openSheets(), 1);
  t.tap(ui::find::bySemanticsLabel("Close"));
  settle();
  EXPECT_TRUE(shown->isDone());
  EXPECT_EQ(MasjidReportSheet::openSheets(), 0);

  open(fridayDhuhr(), MasjidReportEntry::row);
  EXPECT_TRUE(onPage("router"));
  // The session's 13:15 is shown on the 12-hour clock.
  EXPECT_TRUE(t.any(ui::find::text("Jumuah 1 · 1:15 PM")));
  EXPECT_TRUE(t.any(ui::find::text("There is a Dhuhr iqama too")));
  t.tap(ui::find::byKey(ui::Key("masjidReportSession2")));
  settle();
  EXPECT_TRUE(onPage("time:jumuah:2:false"));
  t.tap(ui::find::bySemanticsLabel("Back"));
  settle();
  EXPECT_TRUE(onPage("router"));
  t.tap(ui::find::byKey(ui::Key("masjidReportDhuhrToo")));
  settle();
  EXPECT_TRUE(onPage("time:iqamah:dhuhr:true"));
  // A point near the screen's corner, off the sheet: the tap lands on the barrier behind the modal
  // and dismisses it.
  t.tapAt({10, 10});
  settle();

  open(asr("2026-03-06"), MasjidReportEntry::row);
  EXPECT_TRUE(onPage("time:iqamah:asr:false"));
  // The row's time page is the first page here, so there is nothing to step back to and the header
  // offers Close in place of Back. From the router the same kind of page has Back, as used above.
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Close")));
  EXPECT_FALSE(t.any(ui::find::bySemanticsLabel("Back")));
}

// On the phone's screen every answer of a time page, and the grid's link to the app's support,
// can be tapped as they stand: none cut by the screen, the sheet's scroll view or another control.
TEST_F(MasjidReportSheetTest, EveryAnswerAndTheSupportLinkStandWhollyOnScreen) {
  const std::vector<std::string> answers = {"No iqama", "There were two", "Not sure of the time"};
  open(asr("2026-03-06"), MasjidReportEntry::row);
  ASSERT_TRUE(onPage("time:iqamah:asr:false"));
  // Laid out again with the fonts a picture is drawn with: the tester's own metrics are narrower.
  (void)t.renderToImage(1.0);
  EXPECT_EQ(ui::cutOrCoveredControls(t, {.inView = answers}), std::vector<std::string>{}) << "the row's time page";
  // "Not sure" adds a question to the page and makes it taller, so the layout is checked again in
  // this state.
  t.tap(ui::find::byKey(ui::Key("masjidReportNotSure")));
  settle();
  EXPECT_EQ(ui::cutOrCoveredControls(t), std::vector<std::string>{}) << "with the earlier-or-later question";
  t.tapAt({10, 10});
  settle();

  // The grid's part needs a loaded day, since the iqama tile tapped below is hidden without one.
  saveAndLoad();
  open();
  ASSERT_TRUE(onPage("grid"));
  EXPECT_EQ(ui::cutOrCoveredControls(t, {.inView = {"Problem with the app?"}}), std::vector<std::string>{}) << "the grid";
  t.tap(ui::find::byKey(ui::Key("masjidReportTileIqama")));
  settle();
  ASSERT_TRUE(onPage("time"));
  EXPECT_EQ(ui::cutOrCoveredControls(t, {.inView = answers}), std::vector<std::string>{}) << "the switcher's time page";
}

TEST_F(MasjidReportSheetTest, ATileThenBackReturnsToTheGrid) {
  saveAndLoad();
  open();
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportTileIqama"))));
  // Goes through the tiles that need no loaded day on their own pages. The trace names the tile in
  // a failure message, which the shared expectations would not show.
  for (const char* tile : {"Access", "Status", "Place", "Facilities", "Note"}) {
    SCOPED_TRACE(tile);
    t.tap(ui::find::byKey(ui::Key(std::string("masjidReportTile") + tile)));
    settle();
    EXPECT_FALSE(onPage("grid"));
    t.tap(ui::find::bySemanticsLabel("Back"));
    settle();
    EXPECT_TRUE(onPage("grid"));
  }
  t.tap(ui::find::byKey(ui::Key("masjidReportTileIqama")));
  settle();
  EXPECT_TRUE(onPage("time"));  // with the prayer switcher
}

TEST_F(MasjidReportSheetTest, AnUnloadedDayHidesTheIqamaTile) {
  // The server fails from now on and the mosque is not saved, so no day can be had. The iqama tile
  // depends on the day; the others depend on the mosque alone and stay.
  http->respondWith(500, "{}");
  open();
  EXPECT_TRUE(onPage("grid"));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidReportTileIqama"))));
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportTileAccess"))));
  // The place tile names the address.
  EXPECT_TRUE(t.any(ui::find::textContaining("41 Varden Row")));
}

TEST_F(MasjidReportSheetTest, TodaysAnswersHeadTheGrid) {
  saveAndLoad();
  // The order of the two submits fixes the order on the grid: the Asr answer is number 0, and its
  // "Change" button below must lead to the time page. Both carry today's date, as the grid lists
  // the answers of today. The futures are held, not awaited; running the loop does the work.
  auto sent = outbox->submit(MasjidReport(IqamahReport::confirm(MasjidPrayer::asr, "15:45", "15:20"), m.id, isoDay(today)));
  auto note = outbox->submit(MasjidReport(std::make_shared<AmenityReport>("parking", AmenityPresence::no), m.id, isoDay(today)));
  t.loop().runUntilIdle();
  open();
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportAnswers"))));
  EXPECT_TRUE(t.any(ui::find::text("You said Asr iqama was at 3:45 PM today")));
  EXPECT_TRUE(t.any(ui::find::text("You said there's no parking")));
  t.tap(ui::find::byKey(ui::Key("masjidReportAnswerChange0")));
  settle();
  EXPECT_TRUE(onPage("time"));
  t.tap(ui::find::bySemanticsLabel("Back"));
  settle();
  EXPECT_TRUE(onPage("grid"));
}

TEST_F(MasjidReportSheetTest, TheGridHasTwoColumnsAboveTextScaleOnePointThree) {
  // The limit belongs to the wider layout: a scale of exactly 1.3 still has three columns, and two
  // start above it.
  EXPECT_EQ(MasjidReportGridView::columns(1.3), 3);
  EXPECT_EQ(MasjidReportGridView::columns(1.4), 2);
  EXPECT_DOUBLE_EQ(MasjidReportGridView::tileHeight(1.0), 64 + 80);
  EXPECT_DOUBLE_EQ(MasjidReportGridView::heightRatio(false), 0.75);
  EXPECT_DOUBLE_EQ(MasjidReportGridView::heightRatio(true), 0.9);
  for (double scale : {1.3, 1.4}) {
    SCOPED_TRACE(scale);
    t.updateView([scale](ui::ViewConfiguration& v) { v.textScaleFactor = scale; });
    open();
    // Five tiles without a day: two rows of three, or three rows of two.
    EXPECT_EQ(t.any(ui::find::byKey(ui::Key("masjidReportTileRow2"))), scale > 1.3);
    // The sheet has to be gone before the second scale is tried, because open() taps the button
    // beneath it.
    t.tap(ui::find::bySemanticsLabel("Close"));
    settle();
  }
}

TEST_F(MasjidReportSheetTest, AccessEndingClosesTheSheetOnce) {
  open();
  ASSERT_EQ(MasjidReportSheet::openSheets(), 1);
  // Ends the access epoch the sheet was opened under. The sheet has to take itself off, with no
  // tap from the test. Popping twice would remove the app's page as well, which the last
  // expectation would catch.
  auto off = access->setEnabledByUser(false);
  t.loop().runUntilIdle();
  settle();
  EXPECT_TRUE(shown->isDone());
  EXPECT_EQ(MasjidReportSheet::openSheets(), 0);
  EXPECT_TRUE(t.any(ui::find::text("Open")));  // the page under it stays
}

TEST_F(MasjidReportSheetTest, NothingOpensOutsideTheEpoch) {
  // Builds its own tree, as open() passes the current epoch and this case needs a different one.
  // No outbox is provided, since no sheet should be built that would look for it.
  t.pumpWidget(ui::ChangeNotifierProvider<MasjidManager>::value(
      manager, ui::App({.home = ui::Builder([this](ui::BuildContext& context) -> ui::WidgetPtr {
                          return ui::TextButton({.onPressed = [this, &context] {
                                                   // One past the active epoch stands for a caller
                                                   // whose epoch does not match. show() must then
                                                   // return a future that completes without a sheet, so
                                                   // that a caller awaiting it is not left hanging.
                                                   shown = MasjidReportSheet::show(context, epoch() + 1, MasjidReportEntry::pill,
                                                                                   m, MasjidReportSurface::saved);
                                                 },
                                                 .child = ui::Text("Open")});
                        }),
                        .supportedLocales = {ui::Locale("en")},
                        .localizationsDelegates = {ArabicDigitLocalizations::delegate()}})));
  t.tap(ui::find::text("Open"));
  settle();
  EXPECT_TRUE(shown->isDone());
  EXPECT_EQ(MasjidReportSheet::openSheets(), 0);
}

TEST_F(MasjidReportSheetTest, TwoQuickTapsSendOneReportAndEndOnTheThanksPage) {
  open(asr(isoDay(today)), MasjidReportEntry::row);
  ASSERT_TRUE(t.any(ui::find::text("We show Asr iqama at 3:45 PM")));
  t.tap(ui::find::byKey(ui::Key("masjidReportConfirm")));
  // No frame is pumped between the two taps, so the second meets the same button before the page
  // can change. The guard against a double report therefore has to act in the tap itself, not in
  // the next build.
  t.tap(ui::find::byKey(ui::Key("masjidReportConfirm")));
  t.loop().runUntilIdle();
  settle();
  EXPECT_EQ(outbox->queue().size(), 1u);
  EXPECT_TRUE(onPage("thanks"));
  auto submitted = events("masjid_report_submitted");
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_EQ(submitted[0]["entry"], "row");
  EXPECT_EQ(submitted[0]["fact_kind"], "iqamah");
  EXPECT_EQ(submitted[0]["stance"], "confirm");
  // A first answer is not a refinement. The follow-up questions on the thanks page send a further
  // event of their own.
  EXPECT_EQ(submitted[0]["refined"], false);
  EXPECT_EQ(events("masjid_report_opened").at(0)["surface"], "saved");
  EXPECT_TRUE(t.any(ui::find::textContaining("Saved: Asr iqama was at 3:45 PM today.")));
}

TEST_F(MasjidReportSheetTest, AChangedAnswerIsSentAsAReceiptAndAStoredOneHidesTheControls) {
  saveAndLoad();
  // Submitted to the outbox directly, without the sheet. That leaves no masjid_report_submitted
  // event, which is why one event is expected further down although two answers were given.
  auto sent = outbox->submit(MasjidReport(IqamahReport::confirm(MasjidPrayer::asr, "15:45", "15:20"), m.id, isoDay(today)));
  t.loop().runUntilIdle();
  open();
  t.tap(ui::find::byKey(ui::Key("masjidReportAnswerChange0")));
  settle();
  // Changing: the controls at once, the earlier confirmation chosen.
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportConfirm"))));
  t.tap(ui::find::byKey(ui::Key("masjidReportChip16:00")));
  t.loop().runUntilIdle();
  settle();
  auto submitted = events("masjid_report_submitted");
  ASSERT_EQ(submitted.size(), 1u);
  // The entry names how the answer was reached, not how the sheet was opened: the sheet came up
  // through the pill, but the change began at the stored answer, the receipt.
  EXPECT_EQ(submitted[0]["entry"], "receipt");
  // 16:00 was picked against the listed 15:45, so the claim turns from a confirmation into
  // "later". The newest report is at the back of the queue.
  EXPECT_EQ((*outbox->queue().back().wire)["claim"]["change"], "later");

  // A row already answered: the receipt, no controls until "Change".
  t.tapAt({10, 10});
  settle();
  open(asr(isoDay(today)), MasjidReportEntry::row);
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportReceipt"))));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidReportConfirm"))));
  t.tap(ui::find::byKey(ui::Key("masjidReportReceiptChange")));
  settle();
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportConfirm"))));
}

// Walks one time page through its modes. "Not sure" is a toggle, shown by the second tap taking
// the question away again. "There were two" swaps the strip: the hour chips go and a pick then
// means a second congregation.
TEST_F(MasjidReportSheetTest, TheTimePagesModesAndTheirReports) {
  open(asr(isoDay(today)), MasjidReportEntry::row);
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportHourEarlier"))));
  t.tap(ui::find::byKey(ui::Key("masjidReportNotSure")));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("Was it earlier or later than 3:45 PM?")));
  t.tap(ui::find::byKey(ui::Key("masjidReportNotSure")));
  settle();
  EXPECT_FALSE(t.any(ui::find::text("Was it earlier or later than 3:45 PM?")));
  t.tap(ui::find::byKey(ui::Key("masjidReportTwo")));
  settle();
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("strip-two"))));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidReportHourEarlier"))));
  EXPECT_TRUE(t.any(ui::find::text("THE OTHER IQAMA STARTED AT")));
  t.tap(ui::find::byKey(ui::Key("masjidReportChip15:45")));  // the listed chip is inert now
  t.loop().runUntilIdle();
  settle();
  // In this mode the listed 15:45 is the iqamah already known, so picking it as the other one
  // would say nothing. Its chip is still drawn, but a tap on it must not queue a report.
  EXPECT_TRUE(outbox->queue().empty());
  t.tap(ui::find::byKey(ui::Key("masjidReportChip16:00")));
  t.loop().runUntilIdle();
  settle();
  ASSERT_EQ(outbox->queue().size(), 1u);
  // The whole claim is compared, so an extra field would fail too. With two congregations the
  // claim is "additional", not "later", even though 16:00 comes after the listed time.
  EXPECT_EQ((*outbox->queue()[0].wire)["claim"], (Json{{"change", "additional"}, {"time", "16:00"}, {"scope", "unsure"}}));
}

TEST_F(MasjidReportSheetTest, StatusAnswersSendTheirClaims) {
  struct Case {
    const char* key;
    Json claim;
    const char* headline;
  } cases[] = {
      {"masjidReportClosedForNow", {{"status", "closed_temporarily"}, {"until", nullptr}}, "Saved: Al-Furqan Masjid is closed for now."},
      {"masjidReportClosedForGood", {{"status", "closed_permanently"}}, "Saved: Al-Furqan Masjid has closed for good."},
      {"masjidReportOpen", nullptr, "Saved: Al-Furqan Masjid is open."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The queue may still hold reports of earlier rounds, so each round measures its own growth
    // and looks at the back entry.
    size_t before = outbox->queue().size();
    open();
    t.tap(ui::find::byKey(ui::Key("masjidReportTileStatus")));
    settle();
    t.tap(ui::find::byKey(ui::Key(c.key)));
    t.loop().runUntilIdle();
    settle();
    ASSERT_EQ(outbox->queue().size(), before + 1);
    // "Open" is sent with a null claim. For a closure for now, `until` is present but null,
    // because the reopening day is asked on the page that follows.
    EXPECT_EQ((*outbox->queue().back().wire)["claim"], c.claim);
    // The headline shows "Al-Furqan Masjid" although the fixture's name is in capitals: the sheet
    // puts a name written in capitals into title case.
    EXPECT_TRUE(t.any(ui::find::text(c.headline)));
    // Only a closure for now asks when it opens again.
    EXPECT_EQ(t.any(ui::find::byKey(ui::Key("masjidReportReopening"))), std::string(c.key) == "masjidReportClosedForNow");
    t.tap(ui::find::byKey(ui::Key("masjidReportDone")));
    settle();
  }
}

TEST_F(MasjidReportSheetTest, ANoteIsSentTrimmedAndBlanksKeepSendOff) {
  open();
  t.tap(ui::find::byKey(ui::Key("masjidReportTileNote")));
  settle();
  t.enterText(ui::find::byKey(ui::Key("masjidReportNoteField")), "   ");
  settle();
  t.tap(ui::find::byKey(ui::Key("masjidReportNoteSend")));
  t.loop().runUntilIdle();
  settle();
  EXPECT_TRUE(outbox->queue().empty());
  std::string emoji;
  // The emoji takes four bytes in UTF-8 and two units in UTF-16, so 300 of them are 1,200 bytes. A
  // count of 280 / 280 shows that the limit is measured in whole characters and that the text was
  // cut to it without splitting one.
  for (int i = 0; i < 300; ++i) emoji += "😀";
  t.enterText(ui::find::byKey(ui::Key("masjidReportNoteField")), emoji);
  settle();
  EXPECT_TRUE(t.any(ui::find::text("280 / 280")));
  // Entering text replaces what the field held, so none of the emoji reach the note. The spaces at
  // both ends are there to be trimmed.
  t.enterText(ui::find::byKey(ui::Key("masjidReportNoteField")), "  Fajr is upstairs  ");
  settle();
  t.tap(ui::find::byKey(ui::Key("masjidReportNoteSend")));
  t.loop().runUntilIdle();
  settle();
  ASSERT_EQ(outbox->queue().size(), 1u);
  EXPECT_EQ((*outbox->queue()[0].wire)["note"], "Fajr is upstairs");
  EXPECT_TRUE(t.any(ui::find::text("Saved: your note to the Zandrel team.")));
}

TEST_F(MasjidReportSheetTest, TheThanksPageHoldsUndoesAndRefinesOnce) {
  open(asr(isoDay(today)), MasjidReportEntry::row);
  t.tap(ui::find::byKey(ui::Key("masjidReportChip15:50")));
  t.loop().runUntilIdle();
  settle();
  ASSERT_TRUE(onPage("thanks"));
  EXPECT_TRUE(t.any(ui::find::textContaining("Undo · ")));
  // Counts the events after the first report. It may be called only once that report's event
  // exists, since size() is unsigned and 0 - 1 would wrap round to a huge number.
  auto amendments = [this] { return events("masjid_report_submitted").size() - 1; };
  t.tap(ui::find::byKey(ui::Key("masjidReportScopeUnsure")));  // none chosen counts as not sure
  t.loop().runUntilIdle();
  settle();
  EXPECT_EQ(amendments(), 0u);
  t.tap(ui::find::byKey(ui::Key("masjidReportScopeOngoing")));
  t.loop().runUntilIdle();
  settle();
  EXPECT_EQ(amendments(), 1u);
  // The amendment rewrites the report still waiting in the queue, so entry 0 now has the new
  // scope.
  EXPECT_EQ((*outbox->queue()[0].wire)["claim"]["scope"], "ongoing");
  // Choosing the scope already chosen must not send a second amendment. This step also ends the
  // fourth settle() since the answer, so about 4 s of the tester's time have gone when Undo is
  // tapped, close to the end of a hold that counts down from 5.
  t.tap(ui::find::byKey(ui::Key("masjidReportScopeOngoing")));
  t.loop().runUntilIdle();
  settle();
  EXPECT_EQ(amendments(), 1u);
  // Undone within the hold: nothing is sent.
  t.tap(ui::find::byKey(ui::Key("masjidReportUndo")));
  t.loop().runUntilIdle();
  settle();
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportUndone"))));
  EXPECT_TRUE(outbox->queue().empty());
}

TEST_F(MasjidReportSheetTest, TheThanksPagesHoldEndsSent) {
  open(asr(isoDay(today)), MasjidReportEntry::row);
  t.tap(ui::find::byKey(ui::Key("masjidReportConfirm")));
  t.loop().runUntilIdle();
  // Sixty frames of 100 ms make 6 s, which outlasts the 5 s hold, so the page must have moved from
  // "Undo" to "Sent".
  for (int i = 0; i < 60; ++i) t.pump(core::Duration::milliseconds(100));
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportSent"))));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidReportScopeToday"))));  // a confirmation asks no scope
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportBasisPrayed"))));
  // The argument is the share of the hold that is left, and the seconds are rounded up: 0.81 of 5
  // s is 4.05 and shows 5, while 0.8 is exactly 4. At 0 the label still says 1, so "0s" is not
  // shown.
  EXPECT_EQ(MasjidReportThanksView::secondsLeft(1.0), 5);
  EXPECT_EQ(MasjidReportThanksView::secondsLeft(0.81), 5);
  EXPECT_EQ(MasjidReportThanksView::secondsLeft(0.8), 4);
  EXPECT_EQ(MasjidReportThanksView::secondsLeft(0.0), 1);
}

TEST_F(MasjidReportSheetTest, AccessNeedsAWindowBeforeItsFindings) {
  open();  // no day: the present is between prayers, the only passed window too
  t.tap(ui::find::byKey(ui::Key("masjidReportTileAccess")));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("That's between prayers.")));
  // Moving to "earlier today" drops the window that "just now" had filled in. Until one is picked,
  // a finding has no time to belong to, so the tap on "locked" below must queue nothing.
  t.tap(ui::find::byKey(ui::Key("masjidReportEarlierToday")));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("Pick a prayer first.")));
  t.tap(ui::find::byKey(ui::Key("masjidReportFoundLocked")));
  t.loop().runUntilIdle();
  settle();
  EXPECT_TRUE(outbox->queue().empty());
  t.tap(ui::find::byKey(ui::Key("masjidReportWindowbetween")));
  settle();
  t.tap(ui::find::byKey(ui::Key("masjidReportFoundLocked")));
  t.loop().runUntilIdle();
  settle();
  ASSERT_EQ(outbox->queue().size(), 1u);
  // The window is part of the fact's name, so reports about different windows of one day are
  // different facts.
  EXPECT_EQ((*outbox->queue()[0].wire)["fact"], "access:between");
  EXPECT_TRUE(t.any(ui::find::text("Saved: the doors were locked, between prayers.")));
  EXPECT_TRUE(t.any(ui::find::textContaining("Pray where you are.")));
}

// Mounts the page by itself with a given present window, so the result depends neither on the hour
// the test runs nor on a loaded day.
TEST_F(MasjidReportSheetTest, AccessJustNowNamesThePresentPrayer) {
  auto en = lookupAppLocalizations("en");
  MasjidReportText text(*en, false, today);
  std::vector<std::pair<AccessWindow, AccessFinding>> sent;
  t.pumpWidget(ui::App({.home = MasjidReportAccessView({.displayName = "Al-Furqan",
                                                        .text = text,
                                                        .present = AccessWindow::isha,
                                                        .passed = {AccessWindow::fajr, AccessWindow::isha, AccessWindow::between},
                                                        .onSend = [&](AccessWindow w, AccessFinding f) { sent.push_back({w, f}); },
                                                        .onBack = [] {}}),
                        .supportedLocales = {ui::Locale("en")},
                        .localizationsDelegates = {ArabicDigitLocalizations::delegate()}}));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("That's around Isha.")));
  t.tap(ui::find::byKey(ui::Key("masjidReportFoundSign")));
  // No loop run is needed before this check: the view calls onSend during the tap. The window sent
  // is the present one, as the user picked none.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, AccessWindow::isha);
  EXPECT_EQ(sent[0].second, AccessFinding::closedSign);
}

TEST_F(MasjidReportSheetTest, FacilitiesSendEachAnswerAndCountDownApart) {
  open();
  t.tap(ui::find::byKey(ui::Key("masjidReportTileFacilities")));
  settle();
  t.tap(ui::find::byKey(ui::Key("masjidReportFacWuduYes")));
  t.loop().runUntilIdle();
  // Short pumps stand in for settle() here, whose full second would blur the countdowns. When the
  // labels are read, the first answer is 2.02 s old, leaving 2.98 s shown as 3, and the second is
  // 10 ms old and still shows 5.
  t.pump(core::Duration::milliseconds(10));
  t.pump(core::Duration::seconds(2));
  t.tap(ui::find::byKey(ui::Key("masjidReportFacParkingNo")));
  t.loop().runUntilIdle();
  t.pump(core::Duration::milliseconds(10));
  ASSERT_EQ(outbox->queue().size(), 2u);
  EXPECT_TRUE(t.any(ui::find::text("Undo · 3s")));
  EXPECT_TRUE(t.any(ui::find::text("Undo · 5s")));
  EXPECT_TRUE(onPage("facilities"));  // the page stays
  // The sisters' area not found.
  t.tap(ui::find::byKey(ui::Key("masjidReportFacSistersNotFound")));
  t.loop().runUntilIdle();
  t.pump(core::Duration::milliseconds(10));
  ASSERT_EQ(outbox->queue().size(), 3u);
  EXPECT_EQ((*outbox->queue().back().wire)["claim"]["present"], "not_found");
  // Eight seconds outlast the youngest countdown, so all three answers are past their undo.
  for (int i = 0; i < 8; ++i) t.pump(core::Duration::seconds(1));
  EXPECT_FALSE(t.any(ui::find::textContaining("Undo · ")));
  EXPECT_EQ(events("masjid_report_submitted").size(), 3u);
  // The ticker stopped with the last countdown: closing the page cancels no timer of its own.
  size_t timers = t.loop().pendingTimers();
  t.tap(ui::find::byKey(ui::Key("masjidReportDone")));
  settle();
  EXPECT_TRUE(shown->isDone());
  EXPECT_EQ(t.loop().pendingTimers(), timers);
}

// This answer reports nothing about the facility. It closes the sheet at once, without the thanks
// page, which would have nothing to thank for.
TEST_F(MasjidReportSheetTest, IDidntUseItClosesSendingNothing) {
  open();
  t.tap(ui::find::byKey(ui::Key("masjidReportTileFacilities")));
  settle();
  t.tap(ui::find::byKey(ui::Key("masjidReportFacSistersDidntUse")));
  settle();
  EXPECT_TRUE(shown->isDone());
  EXPECT_TRUE(outbox->queue().empty());
}

TEST_F(MasjidReportSheetTest, PlaceAnswersSendTheirClaims) {
  struct Case {
    const char* key;
    const char* fact;
    Json claim;
    bool asksAddress;  // the follow-up for what the address should say
  } cases[] = {
      {"masjidReportAddressRight", "address", nullptr, false},
      {"masjidReportIssuePostcode", "address", {{"issue", "postcode"}}, true},
      {"masjidReportIssueOther", "address", {{"issue", "other"}}, true},
      {"masjidReportPinRight", "pin", nullptr, false},
      {"masjidReportPinWrong", "pin", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    size_t before = outbox->queue().size();
    openTile("Place");
    ASSERT_TRUE(t.any(ui::find::textContaining("41 Varden Row")));
    t.tap(ui::find::byKey(ui::Key(c.key)));
    t.loop().runUntilIdle();
    settle();
    ASSERT_EQ(outbox->queue().size(), before + 1);
    const Json& wire = *outbox->queue().back().wire;
    EXPECT_EQ(wire["fact"], c.fact);
    // The claim alone does not separate the answers: a right pin and a wrong pin both go out with
    // null. Both address issues carry the kind of issue, and these are the answers that bring up
    // the address field on the thanks page.
    EXPECT_EQ(wire["claim"], c.claim);
    EXPECT_TRUE(onPage("thanks"));
    EXPECT_EQ(t.any(ui::find::byKey(ui::Key("masjidReportAddressField"))), c.asksAddress);
    t.tap(ui::find::byKey(ui::Key("masjidReportDone")));
    settle();
  }
}

// On a phone (its home indicator below), the place page scrolled to its end shows its last row
// whole above the indicator, and nothing drawn over it.
TEST_F(MasjidReportSheetTest, ThePlacePagesLastRowScrollsWhollyIntoView) {
  t.setSurfaceSize({393, 852});
  t.updateView(
      [](ui::ViewConfiguration& v) { v.padding = v.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34); });
  openTile("Place");
  (void)t.renderToImage(1.0);  // the fonts a picture is drawn with
  // Six drags of 300 points move the page by up to 1,800, more than enough to reach its end; drags
  // past the end leave it there.
  for (int i = 0; i < 6; ++i) {
    t.dragFrom({196, 700}, {0, -300});
    settle();
  }
  const std::string last = "Pin is wrong, not sure where";
  // The usable area ends at 852 - 34 = 818, above the home indicator, so a row that reaches under
  // the indicator counts as cut.
  EXPECT_EQ(ui::cutOrCoveredControls(t, {.screen = ui::Rect::fromLTRB(0, 0, 393, 852 - 34),
                                         .inView = {last},
                                         .only = {last},
                                         .drawn = true}),
            std::vector<std::string>{});
}

TEST_F(MasjidReportSheetTest, APlaceWithoutAnAddressAsksOnlyAboutThePin) {
  // Replaced before the sheet opens, since the button takes m at the tap. The coordinates stay, so
  // the map and the three pin answers remain while everything about the address goes.
  m = *MasjidSummary::fromJson({{"id", "lon-al-furqan"}, {"name", "Al-Furqan"}, {"lat", 51.51}, {"lng", -0.12},
                                {"timezone", "Europe/London"}});
  openTile("Place");
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportMiniMap"))));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidReportAddressRight"))));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidReportIssueStreet"))));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("masjidReportMapAddress"))));
  for (const char* key : {"masjidReportPinRight", "masjidReportAtEntrance", "masjidReportPinWrong"})
    EXPECT_TRUE(t.any(ui::find::byKey(ui::Key(key)))) << key;
}

TEST_F(MasjidReportSheetTest, TheEntrancePinWaitsForOneFix) {
  auto fix = holdFix();
  openTile("Place");
  // From this tap until the fix comes the page is waiting: has_value() below proves the device was
  // asked, and nothing is queued yet.
  t.tap(ui::find::byKey(ui::Key("masjidReportAtEntrance")));
  settle();
  ASSERT_TRUE(fix->has_value());
  EXPECT_TRUE(t.any(ui::find::text("Finding where you are…")));
  // Every other answer waits meanwhile.
  t.tapAt(t.getCenter(ui::find::byKey(ui::Key("masjidReportPinRight"))));
  t.tapAt(t.getCenter(ui::find::byKey(ui::Key("masjidReportIssueStreet"))));
  t.loop().runUntilIdle();
  settle();
  EXPECT_TRUE(outbox->queue().empty());
  // 1,240 m north of the pin, given to more places than are kept.
  (*fix)->complete(MasjidPoint{51.5211513, -0.1200004});
  t.loop().runUntilIdle();
  settle();
  ASSERT_EQ(outbox->queue().size(), 1u);
  const Json& wire = *outbox->queue()[0].wire;
  EXPECT_EQ(wire["fact"], "pin");
  // Coordinates are sent rounded to five decimal places, about a metre: 51.5211513 becomes
  // 51.52115 and -0.1200004 becomes -0.12. The distance shown comes from the difference in
  // latitude, 0.01115 degrees or roughly 1,240 m, written as 1.2 km.
  EXPECT_EQ(wire["claim"], Json({{"lat", 51.52115}, {"lng", -0.12}}));
  EXPECT_TRUE(t.any(ui::find::text("Location attached · 1.2 km from our pin")));
}

TEST_F(MasjidReportSheetTest, AnEntrancePinWithoutAFixOrAfterLeaving) {
  auto fix = holdFix();
  // No fix within 12 s: the dispute goes alone.
  openTile("Place");
  t.tap(ui::find::byKey(ui::Key("masjidReportAtEntrance")));
  // The wait is pumped exactly, with no settle() after the tap, since that would use up one of the
  // 12 seconds. At 11 s nothing may be queued; the next second ends the wait.
  t.pump(core::Duration::seconds(11));
  EXPECT_TRUE(outbox->queue().empty());
  t.pump(core::Duration::seconds(1));
  t.loop().runUntilIdle();
  settle();
  ASSERT_EQ(outbox->queue().size(), 1u);
  // A null claim means that the pin is disputed without saying where the entrance is.
  EXPECT_EQ((*outbox->queue()[0].wire)["claim"], Json(nullptr));
  EXPECT_FALSE(t.any(ui::find::textContaining("Location attached")));
  t.tap(ui::find::byKey(ui::Key("masjidReportDone")));
  settle();
  // A fix that comes after the user went back is dropped.
  openTile("Place");
  t.tap(ui::find::byKey(ui::Key("masjidReportAtEntrance")));
  settle();
  t.tap(ui::find::bySemanticsLabel("Back"));
  settle();
  (*fix)->complete(MasjidPoint{51.52, -0.12});
  t.loop().runUntilIdle();
  settle();
  // The count is still that of the first part. The late fix answered the second ask, whose page
  // had been left, and so added no report and did not pull the user off the grid.
  EXPECT_EQ(outbox->queue().size(), 1u);
  EXPECT_TRUE(onPage("grid"));
}

// After an access report the thanks page holds the help card too: on a phone a little shorter
// than the pictures' (770 points), in each language, its last text (the sub line) stands whole
// above the Done button, the star yielding the room, rather than past the sheet's fold.
TEST_F(MasjidReportSheetTest, TheThanksPagesSubLineStandsWholeAboveItsButton) {
  t.setSurfaceSize({393, 770});
  t.updateView([](ui::ViewConfiguration& v) { v.padding = v.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34); });
  for (const char* language : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) {
    SCOPED_TRACE(language);
    open(std::nullopt, MasjidReportEntry::pill, language);
    t.tap(ui::find::byKey(ui::Key("masjidReportTileAccess")));
    settle();
    // Tapped without picking a window: the access page starts on "just now", which already has
    // one.
    t.tap(ui::find::byKey(ui::Key("masjidReportFoundLocked")));
    t.loop().runUntilIdle();
    // Six seconds take the page past its undo hold, so it is measured in the state it stays in.
    for (int i = 0; i < 60; ++i) t.pump(core::Duration::milliseconds(100));
    ASSERT_TRUE(onPage("thanks"));
    // Laid out again with the fonts a picture is drawn with.
    (void)t.renderToImage(1.0);
    EXPECT_EQ(ui::screenOffences(t), std::vector<std::string>{});
    // The sub line is the text a screen reader meets just before the button.
    const ui::SemanticsNode tree = t.semantics();
    // The found nodes are pointers into `tree`, which is why the tree is kept in a variable for as
    // long as they are used. Nodes that are hidden or have no label are left out, so the entry
    // before the button is one a reader would hear.
    const auto nodes = tree.findAll([](const ui::SemanticsNode& n) { return !n.label.empty() && !n.flags.isHidden; });
    const ui::Rect done = t.getRect(ui::find::byKey(ui::Key("masjidReportDone")));
    auto at = std::find_if(nodes.begin(), nodes.end(), [&](const ui::SemanticsNode* n) { return std::abs(n->rect.top - done.top) < 0.5; });
    // Guards the std::prev() below: the button must have been found, and it must not be the first
    // node, or there would be no line before it to measure.
    ASSERT_TRUE(at != nodes.end() && at != nodes.begin());
    EXPECT_LE((*std::prev(at))->rect.bottom, done.top) << (*std::prev(at))->label;
    // Takes the whole tree down, sheet included, so that the next language starts from a fresh
    // app.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
  }
}

TEST_F(MasjidReportSheetTest, TheHelpCardsQiblaChipShowsTheQiblaTab) {
  pager = std::make_shared<ui::PageController>();
  auto& navigation = NavigationState::app();
  // The sheet reaches the tabs through this process-wide state, so it has to point at the same
  // controller that the PageView behind the sheet uses. Both settings are taken back at the end,
  // for the tests that follow.
  navigation.mainPageController = pager;
  navigation.qiblaPage = [] { return 1; };
  open();
  EXPECT_EQ(pager->page(), std::optional<double>(0));
  t.tap(ui::find::byKey(ui::Key("masjidReportTileAccess")));
  settle();
  t.tap(ui::find::byKey(ui::Key("masjidReportFoundLocked")));
  t.loop().runUntilIdle();
  settle();
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("masjidReportQibla"))));
  t.tap(ui::find::byKey(ui::Key("masjidReportQibla")));
  settle();
  // The chip does two things: it closes the sheet and moves the pager from tab 0 to tab 1, the
  // index given by qiblaPage.
  EXPECT_TRUE(shown->isDone());
  EXPECT_EQ(pager->page(), std::optional<double>(1));
  navigation.mainPageController.reset();
  navigation.qiblaPage = {};
}

TEST(MasjidReportTimeStrip, ChipsAndWhatTheySend) {
  using Mode = MasjidReportTimeView::Mode;
  using Kind = MasjidReportTimeView::Chip::Kind;
  // Keeps the chips that name a clock time. The end chips, "an hour earlier" and "an hour later",
  // have none and drop out, so front() and back() give the range of times.
  auto times = [](const std::vector<MasjidReportTimeView::Chip>& chips) {
    std::vector<std::string> out;
    for (const auto& c : chips)
      if (!c.time.empty()) out.push_back(c.time);
    return out;
  };
  // Across midnight.
  auto late = MasjidReportTimeView::strip("23:50", "23:30", Mode::none, nullptr);
  EXPECT_EQ(late.front().kind, Kind::hourEarlier);
  EXPECT_EQ(late.back().kind, Kind::hourLater);
  // The strip runs 45 minutes either side of the listed 23:50, nine steps of 5, and wraps at
  // midnight: 23:05 to 00:35.
  EXPECT_EQ(times(late).front(), "23:05");
  EXPECT_EQ(times(late).back(), "00:35");
  auto tenPast = *std::find_if(late.begin(), late.end(), [](const auto& c) { return c.time == "00:10"; });
  // From 23:50 to 00:10 is 20 minutes forward. The claim is taken from this offset, since
  // comparing the clock times as text would call 00:10 earlier.
  EXPECT_EQ(tenPast.offset, 20);
  EXPECT_EQ(MasjidReportTimeView::claimFor(tenPast, true, Mode::none)->claimWire(),
            (Json{{"change", "later"}, {"time", "00:10"}, {"approx_minutes", nullptr}, {"scope", "unsure"}}));

  // Mode two: wider, no end chips, the listed chip inert, every pick a second congregation.
  auto two = MasjidReportTimeView::strip("05:30", "05:00", Mode::two, nullptr);
  // In this mode the range is 60 minutes back and 90 forward from 05:30, so 04:30 to 07:00. That
  // is 150 minutes in steps of 5, plus the starting chip: 31.
  EXPECT_EQ(times(two).front(), "04:30");
  EXPECT_EQ(times(two).back(), "07:00");
  EXPECT_EQ(two.size(), 31u);
  auto listed = *std::find_if(two.begin(), two.end(), [](const auto& c) { return c.kind == Kind::listed; });
  EXPECT_TRUE(listed.inert);
  auto quarterPast = *std::find_if(two.begin(), two.end(), [](const auto& c) { return c.time == "06:15"; });
  EXPECT_EQ(MasjidReportTimeView::claimFor(quarterPast, true, Mode::two)->claimWire(),
            (Json{{"change", "additional"}, {"time", "06:15"}, {"scope", "unsure"}}));

  // Only the athan: its chip inert, then every multiple of 5 after it up to 90 minutes.
  auto athan = MasjidReportTimeView::strip(std::nullopt, "13:02", Mode::none, nullptr);
  EXPECT_EQ(athan.front().kind, Kind::athan);
  EXPECT_TRUE(athan.front().inert);
  // The athan at 13:02 is not on a five-minute mark, so the first pick is the next mark, 13:05.
  // The last is 14:30, the final mark within 90 minutes, which end at 14:32.
  EXPECT_EQ(athan[1].time, "13:05");
  EXPECT_EQ(athan.back().time, "14:30");
  // Chip 4 is 13:20. With no listed iqamah there is nothing for it to be earlier or later than, so
  // the claim is "additional"; the false passed here goes with that case.
  EXPECT_EQ(MasjidReportTimeView::claimFor(athan[4], false, Mode::none)->claimWire()["change"], "additional");
  // With neither time there is no point to build the strip around, so it is empty.
  EXPECT_TRUE(MasjidReportTimeView::strip(std::nullopt, std::nullopt, Mode::none, nullptr).empty());

  // The stored answer's choice is selected.
  auto earlier = MasjidReportTimeView::strip("05:30", "05:00", Mode::none, TimeClaim::earlier(std::nullopt, 60)->claimWire());
  // An answer stored as about 60 minutes earlier has no exact time, so it selects the hour chip at
  // the front and not a time chip.
  EXPECT_TRUE(earlier.front().selected);
  auto picked = MasjidReportTimeView::strip("05:30", "05:00", Mode::none, TimeClaim::earlier("05:10")->claimWire());
  EXPECT_EQ(std::count_if(picked.begin(), picked.end(), [](const auto& c) { return c.selected; }), 1);

  // The listed chip is centred: 96 + 9 chips of 56 and 10 gaps before it, in a 393-point row.
  auto normal = MasjidReportTimeView::strip("12:00", std::nullopt, Mode::none, nullptr);
  // A step is a 56-point chip and its 6-point gap, hence 62. After the 24-point margin, the hour
  // chip with its gap and nine steps, half a chip reaches the middle of the listed one at 712;
  // less half the row, 196.5, the offset is 515.5.
  EXPECT_DOUBLE_EQ(MasjidReportTimeView::stripOffset(normal, 393), 24 + 96 + 6 + 9 * 62 + 28 - 196.5);
  // This strip has no listed chip to centre, so it starts at its beginning.
  EXPECT_DOUBLE_EQ(MasjidReportTimeView::stripOffset(athan, 393), 0);
  EXPECT_DOUBLE_EQ(MasjidReportTimeView::switcherOffset(0, 6, 393), 0);
  // Centring the last item would scroll past the end, so the offset stops at the content's width
  // less the row's: six steps of 82 without the last gap, plus 48 of margins, make 534, and less
  // 393 that is 141. The first item is held at 0 in the same way.
  EXPECT_DOUBLE_EQ(MasjidReportTimeView::switcherOffset(5, 6, 393), 6 * 82 + 48 - 6 - 393);
  EXPECT_DOUBLE_EQ(MasjidReportTimeView::heightRatio(false, true), 0.46);
  EXPECT_DOUBLE_EQ(MasjidReportTimeView::heightRatio(false, false), 0.8);
  EXPECT_DOUBLE_EQ(MasjidReportTimeView::heightRatio(true, true), 0.6);
  EXPECT_DOUBLE_EQ(MasjidReportTimeView::heightRatio(true, false), 0.92);
}

TEST(MasjidReportSheetRules, AnEntranceFixIsCloseAndFresh) {
  auto now = core::DateTime::utc(2026, 3, 6, 12, 0, 0);
  struct Case {
    double accuracy;
    int secondsOld;
    bool fit;
  } cases[] = {{0, 0, true}, {50, 60, true}, {50.5, 0, false}, {-1, 0, false}, {10, 61, false}, {std::nan(""), 0, false}};
  for (const auto& c : cases) {
    platform::Position p{.latitude = 51.5, .longitude = -0.1, .accuracy = c.accuracy};
    // The age is set against the fixed `now` that is also passed to entranceFixOf, so the result
    // does not hang on the machine's clock.
    p.timestamp = core::DateTime::fromMillisecondsSinceEpoch(now.millisecondsSinceEpoch() - c.secondsOld * 1000, true);
    EXPECT_EQ(MasjidReportSheet::entranceFixOf(p, now).has_value(), c.fit) << c.accuracy << " " << c.secondsOld;
  }
}

}  // namespace
}  // namespace tessarin
