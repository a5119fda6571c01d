// The v5 getting-set-up page on a phone, 393 x 852 at 3x: one frame mid-sequence (the rows
// entering and resolving, their rings and checks painted anew, the page painted to pixels), with
// 2 and 9 rows; its pair is the same page's finished picture painted again (reduced motion).

#include <benchmark/benchmark.h>

#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_getting_setup_page_v5.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace {

using SetupPage = tessarin::OnboardingGettingSetupPageV5;
constexpr core::Duration kV5Frame = core::Duration::milliseconds(16);

// With `everything` false the store stays empty, for the 2-row page; with it true the flags and
// the watch answer are there for the 9-row one. Either way a new in-memory store replaces the last
// one, so one run's flags don't carry over to the next.
void store(bool everything) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  auto& p = platform::SharedPrefs::instance();
  if (!everything) return;
  for (const char* key : {"hasNotificationsPermission", "prayerReminderOn1", "motivationalNotifications",
                          "fajrSmartAlarmEnabled", "istijabahNotifications"})
    runtime::unawaited(p.setBool(key, true));
  runtime::unawaited(p.setString(tessarin::fullStorageKey(tessarin::OnboardingQuestionKey::appleWatchQuestion), "Yes"));
}

ui::WidgetPtr page(bool reducedMotion, const std::shared_ptr<tessarin::OrvessaStateManager>& orvessa) {
  ui::WidgetPtr app = ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .disableAnimations = reducedMotion},
                                          .child = ui::ColoredBox({.color = ui::Color(0xFF002449),
                                                                   .child = SetupPage({.onNext = [] {}})})}),
                  .localizationsDelegates = {tessarin::appLocalizationsDelegate()},
                  .debugShowCheckedModeBanner = false});
  // `orvessa` is null in the 2-row run, and the app then stands without a provider.
  return orvessa ? ui::ChangeNotifierProvider<tessarin::OrvessaStateManager>::value(orvessa, app) : app;
}

// The argument is not handed to the page. It picks the stored flags and the Screen Time set-up (9
// or not), and further down the length of the sequence, so it must match the number of rows the
// page really shows.
void frames(benchmark::State& state, bool reducedMotion) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  store(state.range(0) == 9);
  tessarin::Dimensions::setScreenHeight(852);
  ui::WidgetTester t;
  t.setSurfaceSize({393, 852});
  // Screen Time authorised with apps chosen, for the Orvessa row.
  std::unique_ptr<platform::testing::FakeHostChannel> screenTime;
  std::shared_ptr<tessarin::OrvessaStateManager> orvessa;
  if (state.range(0) == 9) {
    tessarin::ScreenTimeService::resetForTesting();
    // Held outside this block because the channel has to answer for as long as the pages run. Its
    // answers are set before the manager is made, so they are ready for its first question.
    screenTime = std::make_unique<platform::testing::FakeHostChannel>(tessarin::ScreenTimeService::kChannel);
    for (const char* m : {"isAuthorized", "isFeatureEnabled", "hasSelectedApps"}) screenTime->answer(m, true);
    screenTime->answer("getSelectedAppsCount", 2);
    for (const char* m : {"isBlocking", "isBypassActive"}) screenTime->answer(m, false);
    tessarin::OrvessaStateManagerDependencies deps;
    deps.reloadStore = [] { return runtime::Future<void>::done(); };
    orvessa = std::make_shared<tessarin::OrvessaStateManager>(std::move(deps));
    // Lets work already queued finish before the first page is built, so it doesn't fall into a
    // timed frame.
    t.loop().runUntilIdle();
  }
  const int rows = static_cast<int>(state.range(0));
  // From the first row's entry to the payoff's end.
  const core::Duration until = core::Duration::milliseconds(SetupPage::kStartDelayMs + SetupPage::totalMs(rows));
  core::Duration at;
  // Each round starts 450 ms after the start delay, with rows already moving, on a page built anew
  // because the empty box removed the old one. `at` is the time pumped into the current page and
  // must move with every pump, or the end is misjudged.
  auto restart = [&] {
    t.pumpWidget(ui::SizedBox({}));
    t.pumpWidget(page(reducedMotion, orvessa));
    at = core::Duration::milliseconds(SetupPage::kStartDelayMs + 450);
    t.pump(at);
    t.renderToImage(3);
  };
  restart();
  for (auto _ : state) {
    t.pump(kV5Frame);
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
    at = at + kV5Frame;
    // A round lasts until the sequence's end: were totalMs 2000, the 1550 ms left after the 450
    // would take 97 frames of 16 ms. Under reduced motion the picture is already finished, so it
    // is painted again without a restart.
    if (!reducedMotion && at >= until) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
  }
  // The order matters: first the page that uses the manager, then the manager, then the channel
  // behind it, and last the service and the preferences.
  t.pumpWidget(ui::SizedBox({}));
  orvessa.reset();
  screenTime.reset();
  tessarin::ScreenTimeService::resetForTesting();
  platform::SharedPrefs::reset();
}

void BM_GettingSetupFrame(benchmark::State& state) { frames(state, false); }
void BM_GettingSetupFinishedFrame(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_GettingSetupFrame)->Arg(2)->Arg(9)->Unit(benchmark::kMillisecond);
// Only 9 rows here, so its pair is the 9-row run above.
BENCHMARK(BM_GettingSetupFinishedFrame)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
