// The Qibla diagnostics sheet on the headless tester: collection and refresh, the precise-location
// switch, copy, share and send to support (clipboard, share sheet and URL launcher doubled), the
// developer button, and the report views' colours, dividers and expanders.

#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_sheet.h"
#include "tessarin/previews/qibla_diagnostics/qibla_diagnostics_render.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "core/errors.h"
#include "core/json.h"
#include "runtime/future_utils.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/recording_vendors.h"
#include "platform/url_launcher.h"
#include "platform/vendors.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_views.h"
#include "tessarin/services/qibla/qibla_diagnostics_service.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/testing/qibla_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/controls/expansion_tile.h"
#include "ui/controls/selectable_text.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

namespace find = ui::find;
using core::Duration;
using core::Json;

// Keeps each text written, in order, so tests can check both how often the sheet copied and what
// it copied last.
struct MemoryClipboard : platform::Clipboard {
  runtime::Future<void> setText(std::string text) override {
    // Recorded before any delay, so the write already counts while the caller is still waiting for
    // the future.
    writes.push_back(std::move(text));
    if (slow) return runtime::delay(Duration::seconds(1));
    return runtime::Future<void>::done();
  }
  // When set, a write completes after one second, which holds the sheet in its busy state long
  // enough to be tested.
  bool slow = false;
  runtime::Future<std::optional<std::string>> text() override {
    // An empty history reads as no text, otherwise the latest write wins.
    return runtime::Future<std::optional<std::string>>::value(
        writes.empty() ? std::nullopt : std::optional<std::string>(writes.back()));
  }
  std::vector<std::string> writes;
};

// Stores the shared items and also, for each one, how many analytics events were waiting at that
// moment.
struct RecordingShare : platform::ShareSheet {
  runtime::Future<void> share(platform::SharedItem item) override {
    // Has to be read inside the call: a count taken after the share could not show whether the
    // event was tracked before or after it.
    pendingEventsAtShare.push_back(AnalyticsService::instance().pendingEventCount());
    items.push_back(std::move(item));
    return runtime::Future<void>::done();
  }
  std::vector<platform::SharedItem> items;
  std::vector<size_t> pendingEventsAtShare;
};

// `canOpen` is the answer to canLaunch, while launch succeeds whenever it is called. The length of
// `opened` therefore counts real launch calls, not questions about whether one is possible.
struct RecordingLauncher : platform::UrlLauncher {
  runtime::Future<bool> canLaunch(std::string) override { return runtime::Future<bool>::value(canOpen); }
  runtime::Future<bool> launch(std::string url, platform::LaunchMode) override {
    opened.push_back(url);
    return runtime::Future<bool>::value(true);
  }
  bool canOpen = true;
  std::vector<std::string> opened;
};

// A fixed moment given as the clock to both the support service and the diagnostics service, so
// their times do not depend on when the test runs.
const core::DateTime kAt = core::DateTime::local(2026, 3, 14, 9, 26, 53, 589);

// Runs the real view model and diagnostics service over scripted sources. Clipboard, share sheet
// and launcher are process-wide instances, so SetUp installs the doubles and TearDown has to take
// them out again before another test starts.
class QiblaDiagnosticsSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    std::filesystem::path root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string;
    // afterwards it holds the path of the new directory.
    std::string pattern = (root / "qibla-diagnostics-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Both variables are in place before the environment and the services are built, so code that
    // reads them during construction gets the test's values.
    setenv("ZANDREL_HOME", dir_.c_str(), 1);
    setenv("ZANDREL_SUPPORT_FORM_URL", "https://help.test", 1);
    // `env` is an optional so that it can be built here, after the variables are set, and
    // destroyed at a chosen point in TearDown; a plain member would exist before SetUp runs.
    env.emplace(tessarin::testing::TestEnvironmentOptions{
        .prefs = std::map<std::string, platform::PrefValue>{{"deviceID", std::string("dev-1")}}});
    prefs = env->prefs;
    analytics = env->analytics;
    platform::Clipboard::setInstance(clipboard);
    platform::ShareSheet::setInstance(shares);
    platform::UrlLauncher::setInstance(launcher);
    // These singletons outlive a test, so each is reset to keep earlier state out of this one. The
    // empty console function drops log output.
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    EnvironmentManager::resetForTesting();
    SupportSectionRegistry::resetForTesting();
    t.setSurfaceSize({393, 852});

    viewModel = std::make_shared<QiblaViewModel>(CompassManager{}, *prefs, std::make_shared<QiblaManager>(118.99),
                                                 std::make_shared<NativeQiblaSensorService>(),
                                                 std::make_shared<testing::ScriptedPositionSource>());
    auto support = std::make_shared<SupportDiagnosticsService>(
        [] { return runtime::Future<std::string>::value("?version=1.4.0"); },
        std::make_shared<DebugEventIntake>(nullptr, [] { return std::string("anon"); }), [] { return kAt; });
    // Each source answers at once with a fixed value: location services on and permission granted.
    // The version query given here is what the send test later finds in the launched form address.
    service = std::make_shared<QiblaDiagnosticsService>(
        QiblaDiagnosticsService::Sources{
            .deviceQuery = [] { return runtime::Future<std::string>::value("?version=1.4.0"); },
            .locationServicesEnabled = [] { return runtime::Future<bool>::value(true); },
            .locationPermission = [] { return runtime::Future<platform::LocationPermission>::value(platform::LocationPermission::always); },
            .clock = [] { return kAt; }},
        support);
    // Reaches the sheet through the provider in showPage, not as an argument.
    manager = testing::makeLondonPrayerTimeManager(revision);
  }
  // The order matters: widgets go first, then the objects they use, then the process-wide doubles
  // and the environment.
  void TearDown() override {
    // Replacing the page with an empty box unmounts the sheet while the view model and manager
    // still exist; running the loop then lets outstanding work finish before they are disposed.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    viewModel->dispose();
    manager->dispose();
    platform::Clipboard::setInstance(nullptr);
    platform::ShareSheet::setInstance(nullptr);
    platform::UrlLauncher::setInstance(nullptr);
    env.reset();
    EnvironmentManager::resetForTesting();
    ZandrelLogger::resetForTesting();
    for (const char* k : {"ZANDREL_HOME", "ZANDREL_SUPPORT_FORM_URL"}) {
      unsetenv(k);
    }
    // Comes after the unset calls, so the reload cannot pick the two variables up again.
    platform::Settings::reload();
    // With an error code, remove_all reports a failed deletion there instead of throwing, so
    // leftover files do not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A page with the developer button and an "Open" button that opens the sheet.
  void showPage() {
    t.pumpWidget(ui::MultiProvider(
        {.providers = {ui::ChangeNotifierProvider<PrayerTimeManager>::value(manager)},
         .child = ui::App({.home = ui::Builder([this](ui::BuildContext& context) -> ui::WidgetPtr {
                             // The tap comes after this builder has returned, so the closure keeps
                             // the context's address and relies on the page still being mounted.
                             ui::BuildContext* c = &context;
                             return ui::Column(
                                 {.children = {ui::SizedBox({.height = 80}),
                                               QiblaDiagnosticsButton({.viewModel = viewModel.get(), .diagnosticsService = service}),
                                               ui::TextButton({.onPressed =
                                                                   [this, c] {
                                                                     // The future completes when the sheet closes, so
                                                                     // waiting for it here would hold up the very test
                                                                     // that has to close it. No manager is passed, which
                                                                     // makes the sheet look it up in the providers.
                                                                     runtime::unawaited(QiblaDiagnosticsButton::showDiagnosticsSheet(
                                                                         *c, *viewModel, service));
                                                                   },
                                                               .child = ui::Text("Open")})}});
                           }),
                           .debugShowCheckedModeBanner = false})}));
  }
  void openSheet() {
    showPage();
    t.tap(find::text("Open"));
    settle();
  }
  // Pending futures run first so that their results can change the state, then one frame shows the
  // change, and the last call plays out the animations this started.
  void settle() {
    t.loop().runUntilIdle();
    t.pump();
    t.pumpAndSettle();
  }
  bool hasText(const std::string& s) { return t.any(find::text(s)); }
  // Calls the switch's own callback instead of tapping, so the switch need not be at a tappable
  // position. Nothing is called when the value already matches, which makes the helper set a state
  // and not toggle it.
  void setSwitch(bool on) {
    auto& sw = t.widget<ui::Switch>(find::byType<ui::Switch>());
    if (sw.args.value != on) sw.args.onChanged(on);
    t.pump();
  }
  void scrollTo(const std::string& text) {
    for (int i = 0; i < 30 && !hasText(text); ++i) {
      t.drag(find::byType<ui::ListView>(), ui::Offset(0, -300));
      t.pumpAndSettle();
    }
  }

  ui::WidgetTester t;
  std::optional<tessarin::testing::TestEnvironment> env;
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;
  // googletest creates a new fixture object for each test, so the three doubles start with empty
  // histories.
  std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
  std::shared_ptr<RecordingShare> shares = std::make_shared<RecordingShare>();
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  std::shared_ptr<QiblaViewModel> viewModel;
  std::shared_ptr<QiblaDiagnosticsService> service;
  // Declared before `manager`, which is built with it; members are destroyed in reverse order, so
  // the fixture lets go of the manager first.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> manager;
  std::filesystem::path dir_;
};

TEST_F(QiblaDiagnosticsSheetTest, TheButtonShowsOnlyWithTheDeveloperSwitch) {
  showPage();
  EXPECT_FALSE(t.any(find::bySemanticsLabel("Qibla diagnostics")));
  // Written to the same store the view model was given, which is where shouldShow looks.
  runtime::unawaited(prefs->setBool("debugShowQiblaDiagnostics", true));
  showPage();
  // Dropping the whole tree makes the next showPage build the button anew and read the preference
  // again, so the check does not depend on a mounted button noticing the change.
  t.pumpWidget(ui::SizedBox({}));
  showPage();
  auto tree = t.semantics();
  const ui::SemanticsNode* button = tree.findByLabel("Qibla diagnostics");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->flags.isButton);
  EXPECT_EQ(button->tooltip, "Qibla diagnostics");
  // The button has no onPressed here, so the tap goes down its default path and opens the sheet.
  t.tap(find::bySemanticsLabel("Qibla diagnostics"));
  settle();
  EXPECT_TRUE(hasText("Qibla accuracy check"));
}

TEST_F(QiblaDiagnosticsSheetTest, CopyRedactsUnlessTheSwitchIsOnAndTheSwitchLivesAsLongAsTheSheet) {
  // Stands in for the native side and supplies real coordinates, so there is something for the
  // redaction to hide.
  platform::testing::FakeHostChannel native(NativeQiblaSensorService::kMethodChannel);
  native.handle("getNativeDiagnostics", [](const platform::MethodCall&) -> runtime::Future<Json> {
    // The wait leaves a period with no log yet, which the refresh step below uses to see the sheet
    // without its content.
    co_await runtime::delay(Duration::milliseconds(300));
    co_return Json{{"core_location", {{"reference_location", {{"latitude", 51.5072}, {"longitude", -0.1276}}}}}};
  });
  showPage();
  t.tap(find::text("Open"));
  t.pump();
  // 400 ms takes the clock past the 300 ms answer with 100 ms to spare.
  t.pump(Duration::milliseconds(400));
  settle();
  EXPECT_TRUE(hasText("Native sensors, streams, permissions, and app state"));
  EXPECT_TRUE(hasText("Support package"));
  t.tap(find::bySemanticsLabel("Copy"));
  settle();
  ASSERT_EQ(clipboard->writes.size(), 1u);
  // The line breaks on both sides pin a complete line of the report, not a fragment of a longer
  // one.
  EXPECT_NE(clipboard->writes[0].find("\nPrecise location included: false\n"), std::string::npos);
  // The key stays in the report and its value is replaced, so support can still tell that a
  // latitude was available.
  EXPECT_NE(clipboard->writes[0].find(R"("latitude": "[redacted: precise location disabled]")"), std::string::npos);
  EXPECT_TRUE(hasText("Qibla diagnostics copied"));

  // Turned on before the refresh, so the checks that follow also show that a new collection does
  // not reset it.
  setSwitch(true);
  t.tap(find::bySemanticsLabel("Refresh"));
  t.pump();
  EXPECT_FALSE(hasText("Support package"));  // the spinner while the new collection runs
  t.pump(Duration::milliseconds(400));
  settle();
  EXPECT_TRUE(t.widget<ui::Switch>(find::byType<ui::Switch>()).args.value);  // kept over the refresh
  t.tap(find::bySemanticsLabel("Copy"));
  settle();
  EXPECT_NE(clipboard->writes.back().find("\nPrecise location included: true\n"), std::string::npos);
  // The channel gives the same 51.5072 both times; the switch alone decides whether the copied
  // text contains it.
  EXPECT_NE(clipboard->writes.back().find(R"("latitude": 51.5072)"), std::string::npos);

  // Closed and opened again: off.
  t.tap(find::bySemanticsLabel("Close"));
  settle();
  EXPECT_FALSE(hasText("Qibla accuracy check"));
  t.tap(find::text("Open"));
  t.pump();
  t.pump(Duration::milliseconds(400));
  settle();
  EXPECT_FALSE(t.widget<ui::Switch>(find::byType<ui::Switch>()).args.value);
}

TEST_F(QiblaDiagnosticsSheetTest, ShareTracksTheTapBeforeTheShareSheetOpens) {
  openSheet();
  t.tap(find::bySemanticsLabel("Share"));
  settle();
  ASSERT_EQ(shares->items.size(), 1u);
  EXPECT_EQ(shares->items[0].subject, "Qibla diagnostics snapshot");
  // rfind with position 0 can match only at the start, so this tests for a prefix without
  // searching the rest of the text.
  EXPECT_EQ(shares->items[0].text.rfind("Qibla Diagnostics Report\n", 0), 0u);
  EXPECT_EQ(shares->pendingEventsAtShare, std::vector<size_t>{1});  // "share_tapped" already tracked
  t.loop().runUntilIdle();
  // The event has been waiting so far. Initializing analytics and running the loop delivers it to
  // the recording client, where its properties can be read.
  runtime::unawaited(AnalyticsService::instance().initialize(true));
  t.loop().runUntilIdle();
  std::vector<Json> props = env->captured("share_tapped");
  // Exactly one event: the tap is not tracked again when the share completes.
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0]["content_type"], "diagnostics");
  EXPECT_EQ(props[0]["source"], "qibla_diagnostics");
  EXPECT_EQ(props[0]["screen"], "qibla");
  EXPECT_EQ(props[0]["platform"], "general");
}

TEST_F(QiblaDiagnosticsSheetTest, TwoQuickSendsOpenTheFormOnceAndAFormThatCannotOpenLeavesTheText) {
  openSheet();
  // Set after the sheet is open, so that the copy made while sending takes a second and the busy
  // label can be seen.
  clipboard->slow = true;
  t.tap(find::bySemanticsLabel("Send to support"));
  t.pump();
  EXPECT_TRUE(hasText("Preparing support report\u2026"));
  t.tap(find::text("Preparing support report\u2026"));  // disabled: nothing
  // Goes well past the one-second clipboard delay, so the send has finished before anything is
  // counted.
  t.pump(Duration::seconds(10));
  settle();
  // One launch and one clipboard write after two taps show that the second tap started no send of
  // its own.
  ASSERT_EQ(launcher->opened.size(), 1u);
  EXPECT_EQ(launcher->opened[0].rfind("https://help.test/report?version=1.4.0", 0), 0u);
  EXPECT_EQ(clipboard->writes.size(), 1u);
  EXPECT_TRUE(hasText("Qibla diagnostics copied for support"));
  EXPECT_TRUE(hasText("Send to support"));

  t.pump(Duration::seconds(5));  // the snack bar goes
  // The copy still works and only the question about launching is answered with no, which
  // separates the two halves of a send.
  launcher->canOpen = false;
  t.tap(find::bySemanticsLabel("Send to support"));
  t.pump(Duration::seconds(10));
  settle();
  // Still the one launch from the first send, while the clipboard has grown to two: the text was
  // copied although no form opened.
  EXPECT_EQ(launcher->opened.size(), 1u);
  EXPECT_EQ(clipboard->writes.size(), 2u);
  EXPECT_EQ(clipboard->writes[1].rfind("Qibla Diagnostics Report\n", 0), 0u);
  EXPECT_TRUE(hasText("Could not open support. Diagnostics copied."));
}

TEST_F(QiblaDiagnosticsSheetTest, AnAbsentLogShowsTheEmptyReportAndAFailureOffersRetry) {
  int runs = 0;
  // The sheet keeps one collect closure for its lifetime. Sharing the function behind a pointer
  // lets the test swap the answer between runs without building a new sheet.
  auto answer = std::make_shared<std::function<runtime::Future<Json>()>>();
  *answer = []() -> runtime::Future<Json> { co_return nullptr; };
  // No view model, service or manager is given; the collect function is enough to open the sheet
  // and show a report.
  t.pumpWidget(ui::App({.home = QiblaDiagnosticsSheet({.collect = [&runs, answer] {
                                                         ++runs;
                                                         return (*answer)();
                                                       }}),
                        .debugShowCheckedModeBanner = false}));
  settle();
  // A null log is not treated as an error: the verdict says so and the report's sections are still
  // there.
  EXPECT_TRUE(hasText("Native diagnostics unavailable"));
  EXPECT_TRUE(hasText("Direction Math"));

  *answer = []() -> runtime::Future<Json> { throw core::StateError("no native host"); };
  // The answer now throws from the call itself, before any future exists, so the sheet has to
  // handle that as well as a future that fails.
  t.tap(find::bySemanticsLabel("Refresh"));
  settle();
  EXPECT_TRUE(hasText("no native host"));
  EXPECT_TRUE(hasText("Retry"));
  *answer = []() -> runtime::Future<Json> { co_return qiblaDiagnosticsFixtureLog("healthy"); };
  // Retry goes through the same closure, which by now returns a healthy log.
  t.tap(find::text("Retry"));
  settle();
  // Opening, Refresh and Retry each collected once: 1 + 1 + 1 = 3.
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(hasText("True heading available"));
}

// The report views alone, over fixture logs.
class QiblaDiagnosticsViewsTest : public ::testing::Test {
 protected:
  // Much taller than the sheet tests' 852, to give an opened section of 20 rows room.
  void SetUp() override { t.setSurfaceSize({393, 2400}); }
  void show(ui::WidgetPtr w) {
    t.pumpWidget(ui::App({.home = ui::SingleChildScrollView({.child = w}), .debugShowCheckedModeBanner = false}));
    t.pumpAndSettle();
  }
  // Finds dividers by their height. 0.5 has an exact binary form, so comparing with == is
  // reliable, and the cast gives null for widgets that are not Containers.
  int dividers() {
    return int(t.elements(find::byWidgetPredicate([](const ui::Widget& w) {
                 auto* c = dynamic_cast<const ui::Container*>(&w);
                 return c && c->args.height == 0.5;
               })).size());
  }
  ui::WidgetTester t;
};

TEST_F(QiblaDiagnosticsViewsTest, SectionsDividersAndTheCollapsedAdvancedSection) {
  auto report = QiblaDiagnosticsPresenter::report(qiblaDiagnosticsFixtureLog("healthy"));
  show(QiblaDiagnosticsReportSectionCard(report.sections[0]));
  EXPECT_EQ(dividers(), 3);  // four rows
  QiblaDiagnosticsReportSection one = report.sections[0];
  // Cut down to one row to test the lower edge: no neighbour, so no divider.
  one.rows.resize(1);
  show(QiblaDiagnosticsReportSectionCard(one));
  EXPECT_EQ(dividers(), 0);

  // This section is not always expanded, so just its count shows at first; its rows are absent
  // from the tree until the tap.
  show(QiblaDiagnosticsReportSectionCard(report.sections[5]));
  EXPECT_TRUE(t.any(find::text("20 values")));
  EXPECT_FALSE(t.any(find::text("Device roll")));
  t.tap(find::text("20 values"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(find::text("Device roll")));
  EXPECT_TRUE(t.any(find::text("0.12 rad")));
  // 20 rows have 19 gaps between them.
  EXPECT_EQ(dividers(), 19);
}

TEST_F(QiblaDiagnosticsViewsTest, ARowOpensToItsDetailsInOrder) {
  // Starts with an empty source label and none of the optional texts, the smallest row a report
  // can show.
  QiblaDiagnosticsReportRow row{.label = "Heading accuracy", .value = "25 deg", .sourceLabel = "", .sourceKey = "k",
                                .definition = "D", .whyItMatters = "W", .tone = QiblaDiagnosticsVisualTone::warning};
  auto labels = [&] {
    std::vector<std::string> out;
    for (const char* l : {"Definition", "Why it matters", "Source", "Formula", "Interpretation", "Privacy"}) {
      if (t.any(find::text(l))) out.push_back(l);
    }
    return out;
  };
  show(QiblaDiagnosticsReportRowTile(row));
  // An empty source label must leave out the badge, not draw an empty one.
  EXPECT_FALSE(t.any(find::byType<QiblaDiagnosticsSourceBadge>()));
  EXPECT_TRUE(labels().empty());
  t.tap(find::text("Heading accuracy"));
  t.pumpAndSettle();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Definition", "Why it matters", "Source"}));
  row.sourceLabel = "Apple Core Location";
  row.formula = "F";
  row.interpretation = "I";
  row.privacy = "P";
  // The second argument asks for an open tile, so no tap is needed before the details are checked.
  show(QiblaDiagnosticsReportRowTile(row, true));
  EXPECT_TRUE(t.any(find::byType<QiblaDiagnosticsSourceBadge>()));
  EXPECT_EQ(labels(), (std::vector<std::string>{"Definition", "Why it matters", "Source", "Formula", "Interpretation", "Privacy"}));
  // The value can be copied.
  EXPECT_EQ(t.widget<ui::SelectableText>(find::byType<ui::SelectableText>().first()).data, "25 deg");
}

TEST_F(QiblaDiagnosticsViewsTest, TonesAndSeveritiesAreColours) {
  const ui::Color white{0xFFFFFFFF}, peach = ZandrelColor::peach, red{0xFFD00206}, green{0xFF8ED4A7};
  // The value in the heading comes before any details in the tree, so the first selectable text is
  // the value.
  auto valueColour = [&] {
    return *t.widget<ui::SelectableText>(find::byType<ui::SelectableText>().first()).args.style->color;
  };
  // The dot is the one circular box in a row; the badge has a rounded rectangle and is passed
  // over.
  auto dotColour = [&] {
    auto dots = find::byWidgetPredicate([](const ui::Widget& w) {
      auto* c = dynamic_cast<const ui::Container*>(&w);
      return c && c->args.decoration && c->args.decoration->shape == ui::BoxShape::circle;
    });
    return *t.widget<ui::Container>(dots.first()).args.decoration->color;
  };
  // No tone is named, so the first two expectations also pin the default: it behaves as neutral,
  // with a white value beside a dimmer dot.
  QiblaDiagnosticsReportRow row{.label = "L", .value = "V", .sourceLabel = "S", .sourceKey = "k", .definition = "D", .whyItMatters = "W"};
  show(QiblaDiagnosticsReportRowTile(row));
  EXPECT_EQ(valueColour(), white);
  EXPECT_EQ(dotColour(), white.withOpacity(0.48));
  // Unlike neutral, waiting dims the value too, to the same 38 % as its dot.
  row.tone = QiblaDiagnosticsVisualTone::waiting;
  show(QiblaDiagnosticsReportRowTile(row));
  EXPECT_EQ(valueColour(), white.withOpacity(0.38));
  EXPECT_EQ(dotColour(), white.withOpacity(0.38));
  row.tone = QiblaDiagnosticsVisualTone::warning;
  show(QiblaDiagnosticsReportRowTile(row));
  EXPECT_EQ(valueColour(), peach);
  EXPECT_EQ(dotColour(), peach);

  // Takes the first Container with a border, which is the verdict card itself. Its border is the
  // same on all sides, so reading the top one is enough.
  auto border = [&] {
    auto box = find::byWidgetPredicate([](const ui::Widget& w) {
      auto* c = dynamic_cast<const ui::Container*>(&w);
      return c && c->args.decoration && c->args.decoration->border;
    });
    return t.widget<ui::Container>(box.first()).args.decoration->border->top.color;
  };
  show(QiblaDiagnosticsVerdictSection({QiblaDiagnosticsSeverity::critical, "Compass unavailable", "x"}));
  EXPECT_EQ(border(), red.withOpacity(0.56));
  show(QiblaDiagnosticsVerdictSection({QiblaDiagnosticsSeverity::healthy, "True heading available", "x"}));
  EXPECT_EQ(border(), green.withOpacity(0.56));
  // Written as a number and not through ZandrelColor, so a change to that palette entry shows up
  // here.
  EXPECT_EQ(qiblaDiagnosticsSeverityColor(QiblaDiagnosticsSeverity::info), ui::Color(0xFFC8E1F2));
}

}  // namespace
}  // namespace tessarin
