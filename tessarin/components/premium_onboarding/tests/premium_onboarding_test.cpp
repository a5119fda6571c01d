// The feature tour: its record and cool-down, its pages against played platform answers, the
// cached set-up state, the widget flags, the sheet driven in the headless tester, the banner.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/json.h"
#include "platform/alternate_icons.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/premium_features_setup_status.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_flow.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_sheet.h"
#include "tessarin/components/premium_onboarding/premium_setup_banner.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/animation/ticker.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/rendering/paragraph.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;
using F = PremiumOnboardingFeature;
using Flow = PremiumPostOnboardingFlow;

// Plays the platform for the tour: the answers below read the fixture's members when they are
// called, so a test changes `paired`, `icons`, `granted` or `widgets` and the next evaluation sees
// the new value.
class PremiumTourTest : public ::testing::Test {
 protected:
  // The resets come before the overrides and the played answers, so nothing they clear can undo
  // what is installed here.
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::setConsole([](std::string_view) {});
    FeatureFlagManager::resetForTesting();
    FeatureFlagManager::setOverride(FeatureFlag::premiumOnboardingTour, true);
    // With these features off, and the smart alarm and weather answers below false, the expected
    // page lists hold only the welcome, widget, streak, reminder, icon and watch pages.
    FeatureFlagManager::setOverride(FeatureFlag::orvessa, false);
    FeatureFlagManager::setOverride(FeatureFlag::fajrSmartAlarm, false);
    FeatureFlagManager::setOverride(FeatureFlag::weatherThemes, false);
    PremiumFeaturesSetupStatusNotifier::resetForTesting();
    platform::AlternateIcons::resetForTesting();
    Flow::resetForTesting();
    auto& d = Flow::dependencies();
    d.isWatchPaired = [this] { return runtime::Future<bool>::value(paired); };
    d.smartAlarmCanShow = [] { return false; };
    d.fetchInstalledWidgets = [this] { return runtime::Future<std::optional<InstalledWidgetsSnapshot>>::value(widgets); };
    d.supportsAlternateIcons = [this] { return runtime::Future<bool>::value(icons); };
    d.notificationsGranted = [this] { return runtime::Future<bool>::value(granted); };
    d.weatherAvailable = [] { return false; };
    d.weatherEnabled = [] { return false; };
    d.weatherOverride = [] { return false; };
  }
  // The tree is emptied and the loop drained first, while the preferences and played answers still
  // exist for any work the unmounting starts. The hooks are cleared because a test's hook may
  // capture its local variables by reference.
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    Flow::resetForTesting();
    PremiumTourSheetHooks::shared() = {};
    FeatureFlagManager::resetForTesting();
    PremiumFeaturesSetupStatusNotifier::resetForTesting();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  template <class T>
  T run(runtime::Future<T> f) {
    // Drains the loop before taking the result. It suits work that finishes without the clock
    // moving; tests that need time to pass advance the loop themselves.
    t.loop().runUntilIdle();
    if constexpr (!std::is_void_v<T>) return f.get();
    else f.get();
  }
  void set(const char* key, bool v) { run(prefs->setBool(key, v)); }
  std::vector<F> features(const std::vector<PremiumOnboardingPage>& pages) {
    std::vector<F> out;
    for (const auto& p : pages) out.push_back(p.feature);
    return out;
  }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs;
  bool paired = false, icons = false, granted = false;
  // Unset stands for an unknown answer, an empty snapshot for no widgets installed. The two lead
  // to different flags in the upgrade test.
  std::optional<InstalledWidgetsSnapshot> widgets;
};

TEST_F(PremiumTourTest, TheCoolDownDoublesUpToFourDaysAndFiveShowingsEndTheAutomaticTour) {
  EXPECT_EQ(Flow::reshowIntervalAfterShows(1), Duration::days(1));
  EXPECT_EQ(Flow::reshowIntervalAfterShows(2), Duration::days(2));
  EXPECT_EQ(Flow::reshowIntervalAfterShows(3), Duration::days(4));
  EXPECT_EQ(Flow::reshowIntervalAfterShows(9), Duration::days(4));
  // With no showing recorded, the tour is due at once.
  EXPECT_TRUE(run(Flow::shouldShow()));
  for (int shows = 1; shows <= 3; ++shows) {
    run(Flow::markShown());
    EXPECT_FALSE(run(Flow::shouldShow())) << shows;
    // Stops one minute short of the interval, then steps two minutes to land one minute past it.
    // For the first showing that is 23 h 59 min, still too early, then 24 h 1 min, due again. The
    // next showing starts a new wait from there.
    t.loop().advance(Flow::reshowIntervalAfterShows(shows) - Duration::minutes(1));
    EXPECT_FALSE(run(Flow::shouldShow())) << shows;
    t.loop().advance(Duration::minutes(2));
    EXPECT_TRUE(run(Flow::shouldShow())) << shows;
  }
  run(prefs->setInt(Flow::kShownCountKey, 4));
  run(prefs->setString(Flow::kLastShownAtKey, "not a time"));
  EXPECT_TRUE(run(Flow::shouldShow())) << "count 4, an unparsable last showing: no cool-down";
  // Only the count changes from the check before, so the refusal comes from the fifth showing and
  // not from the time.
  run(prefs->setInt(Flow::kShownCountKey, 5));
  EXPECT_FALSE(run(Flow::shouldShow()));
  // Clears the count of five; otherwise it would refuse the tour by itself and the "completed"
  // outcome would prove nothing.
  run(Flow::reset());
  run(prefs->setString(Flow::kOutcomeKey, "completed"));
  EXPECT_FALSE(run(Flow::shouldShow()));
  run(Flow::markShown());
  EXPECT_FALSE(prefs->containsKey(Flow::kOutcomeKey)) << "a counted showing forgets the outcome";
}

TEST_F(PremiumTourTest, PagesComeWelcomeThenNotSetUpThenSetUpAndFillTheCache) {
  EXPECT_FALSE(Flow::isFullySetUpPerCachedState()) << "before any evaluation";
  // The watch page needs a paired watch and the icon page needs icon support; with both left
  // false, neither would stand in the lists below.
  paired = true;
  icons = true;
  set(PremiumFeaturesSetupStatusNotifier::kWatchSetupComplete, true);
  auto pages = run(Flow::buildPages(false));
  // No widget snapshot: the streak page stays.
  EXPECT_EQ(features(pages), (std::vector<F>{F::welcome, F::widgets, F::streaks, F::reminders, F::appIcon, F::appleWatch}));
  // The watch is the one feature marked as set up, so it moves behind the four unfinished pages.
  EXPECT_TRUE(pages.back().alreadySetUp);
  EXPECT_TRUE(Flow::shouldPresent(pages));
  // Building the pages also writes what it learned to the preferences; the cached check below
  // reads that without asking the platform again.
  EXPECT_EQ(prefs->getBool(Flow::kCacheSupportsStreakWidget), true);
  EXPECT_EQ(prefs->getBool(Flow::kCacheNotificationsGranted), false);
  EXPECT_FALSE(Flow::isFullySetUpPerCachedState());

  // Everything set up: nothing to present.
  widgets = InstalledWidgetsSnapshot{.widgets = {{"Zandrel_Widget", "systemSmall"}}, .iosMajorVersion = 16};
  granted = true;
  set(Flow::kIconSelectedKey, true);
  pages = run(Flow::buildPages(false));
  // The streak page is gone with this snapshot, which reports major version 16. The other four are
  // all set up and keep their order relative to each other.
  EXPECT_EQ(features(pages), (std::vector<F>{F::welcome, F::appleWatch, F::widgets, F::reminders, F::appIcon}));
  // Five pages remain, yet there is nothing to present: the welcome page and pages already set up
  // do not count as a reason to open.
  EXPECT_FALSE(Flow::shouldPresent(pages));
  EXPECT_TRUE(Flow::isFullySetUpPerCachedState());
}

// The flag goes through three snapshots: a widget present sets it, an empty snapshot in
// upgrade-only mode leaves it true, and the same empty snapshot in the normal mode clears it.
TEST_F(PremiumTourTest, UpgradeOnlyNeverClearsAWidgetFlag) {
  widgets = InstalledWidgetsSnapshot{.widgets = {{"Zandrel_Widget", "systemSmall"}}};
  run(Flow::syncWidgetSetupFlags());
  EXPECT_EQ(prefs->getBool(PremiumFeaturesSetupStatusNotifier::kHomeScreenWidgetSetup), true);
  widgets = InstalledWidgetsSnapshot{};
  run(Flow::syncWidgetSetupFlags(true));
  EXPECT_EQ(prefs->getBool(PremiumFeaturesSetupStatusNotifier::kHomeScreenWidgetSetup), true);
  run(Flow::syncWidgetSetupFlags());
  EXPECT_EQ(prefs->getBool(PremiumFeaturesSetupStatusNotifier::kHomeScreenWidgetSetup), false);
  // Back to an unknown answer. The sync then returns false and must not read "unknown" as "no
  // widgets", or it would wipe the streak flag set next.
  widgets.reset();
  set(PremiumFeaturesSetupStatusNotifier::kStreakWidgetSetup, true);
  EXPECT_FALSE(run(Flow::syncWidgetSetupFlags()));
  EXPECT_EQ(prefs->getBool(PremiumFeaturesSetupStatusNotifier::kStreakWidgetSetup), true) << "unknown: left alone";
}

// The sheet in an app; `pages` of the tour.
class PremiumTourSheetTest : public PremiumTourTest {
 protected:
  // Pumps the app first, because the sheet needs a context from inside it, and the builder stores
  // that context while building. The sheet is shown directly, past the flow's own checks, so a
  // test can pass any pages it likes.
  void open(std::vector<PremiumOnboardingPage> pages, std::string source = "banner", std::string language = "en") {
    t.pumpWidget(ui::App({.home = ui::Builder([this, pages, source](ui::BuildContext& c) -> ui::WidgetPtr {
                            context = &c;
                            return ui::SizedBox({});
                          }),
                          .locale = ui::Locale(language),
                          .supportedLocales = {ui::Locale(language)},
                          .localizationsDelegates = {appLocalizationsDelegate()},
                          .debugShowCheckedModeBanner = false}));
    closed = showPremiumPostOnboardingSheet(*context, std::move(pages), std::move(source));
    settle();
  }
  void settle() {
    // Runs 40 frames of 20 ms, 800 ms in all, for sheet and page transitions. The number is fixed
    // because a page's looping demo keeps the tree animating.
    for (int i = 0; i < 40; ++i) t.pump(Duration::milliseconds(20));
  }
  // Usable only while the sheet is open; after a close there is no such state to find.
  PremiumPostOnboardingSheetState& sheet() {
    return t.state<PremiumPostOnboardingSheetState>(ui::find::byType<PremiumPostOnboardingSheet>());
  }
  // Settles after each tap so the page change is over before the next one; the sheet ignores taps
  // while it is busy.
  void tap(const std::string& label) {
    t.tap(ui::find::bySemanticsLabel(label));
    settle();
  }
  // A catalogue text in English.
  static std::string sheetText(const std::function<std::string(const AppLocalizations&)>& text) {
    return text(*lookupAppLocalizations("en"));
  }
  // Points into the mounted tree, so it holds only until another widget is pumped in its place.
  ui::BuildContext* context = nullptr;
  std::optional<runtime::Future<void>> closed;
};

// The reminders page is already set up, so its button reads "Next" and opens no set-up sheet. The
// first tap goes from page 0 to 1; the second advances the last page, which completes the tour and
// closes it.
TEST_F(PremiumTourSheetTest, TwoAdvancesCompleteAWelcomeAndOnePage) {
  open({{F::welcome, false}, {F::reminders, true}});
  EXPECT_TRUE(Flow::isPresenting);
  tap("Bismillah");
  EXPECT_EQ(sheet().pageIndex(), 1);
  tap("Next");
  EXPECT_TRUE(closed->isDone());
  EXPECT_EQ(prefs->getString(Flow::kOutcomeKey), "completed");
  EXPECT_FALSE(prefs->containsKey(Flow::kDismissedAtKey)) << "no dismissal after a completion";
  EXPECT_FALSE(Flow::isPresenting);
}

// A feature page's demo loops at its file's own length from the time it is read, and a picture
// of the page at rest (frames until nothing is mid-run) catches it at the end of a round, where
// the demo ends on its drawing: not at the empty screen its next round starts on.
TEST_F(PremiumTourSheetTest, AFeaturePagesDemoLoopsAtItsLengthAndRestsAtTheEndOfARound) {
  // The demo file has to be really read here, since the controller takes its duration from it.
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  open({{F::welcome, false}, {F::appleWatch, false}});
  tap("Bismillah");
  const auto demo = ui::find::byWidgetPredicate([](const ui::Widget& w) {
    const auto* v = dynamic_cast<const ui::raster::VectorAnimationView*>(&w);
    return v && v->args.asset == "assets/onboarding/apple_watch_onboarding_demo.json";
  });
  ASSERT_TRUE(t.any(demo));
  // The view's progress must be a controller and not just a value, because the duration and the
  // resting position are both read from it below.
  auto controller =
      std::dynamic_pointer_cast<ui::AnimationController>(t.widget<ui::raster::VectorAnimationView>(demo.first()).args.progress);
  ASSERT_NE(controller, nullptr);
  const auto file = ui::raster::VectorAnimationCache::get("assets/onboarding/apple_watch_onboarding_demo.json");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(controller->duration, file->duration());
  // Steps at most 100 ms at a time and shortens the step to land exactly on the next rest: a rest
  // due in 30 ms gives a 30 ms step, one in 250 ms gives 100. The lower bound of 1 microsecond
  // keeps time moving when the rest is due now. After ten seconds the loop gives up, and the check
  // below fails instead of the test hanging.
  for (Duration waited; ui::Ticker::anyInFlight() && waited < Duration::seconds(10);) {
    Duration step = Duration::milliseconds(100);
    if (auto rest = ui::Ticker::nextRestIn()) step = std::clamp(*rest, Duration::microseconds(1), step);
    t.pump(step);
    waited = waited + step;
  }
  EXPECT_FALSE(ui::Ticker::anyInFlight());
  // Frames count from zero, so the last one is the count less one. A round that had wrapped to its
  // start would give frame 0.
  EXPECT_EQ(file->frameAt(controller->value()), file->frameCount() - 1) << "at rest on " << controller->value();
}

// There is no earlier page to return to, so Back closes the sheet, and closing before the last
// page is advanced records a dismissal with its time.
TEST_F(PremiumTourSheetTest, BackOnTheFirstPageDismisses) {
  open({{F::welcome, false}, {F::widgets, false}});
  tap("Back");
  EXPECT_TRUE(closed->isDone());
  EXPECT_EQ(prefs->getString(Flow::kOutcomeKey), "dismiss");
  EXPECT_TRUE(prefs->containsKey(Flow::kDismissedAtKey));
}

TEST_F(PremiumTourSheetTest, ASetUpSheetClosedUntouchedStillAdvancesNotSetUp) {
  int opened = 0;
  // The hook returns at once and changes no widget or flag, as when the user closes the set-up
  // sheet without doing anything.
  PremiumTourSheetHooks::shared().openWidgetSetup = [&](ui::BuildContext&) {
    ++opened;
    return runtime::Future<void>::done();
  };
  open({{F::welcome, false}, {F::widgets, false}, {F::reminders, false}});
  tap("Bismillah");
  tap(sheetText([](const AppLocalizations& l) { return l.premiumTourWidgetsAction(); }));
  EXPECT_EQ(opened, 1);
  // From page 1 to 2 although nothing was set up. The third page is there so that the tour stays
  // open and its state can still be read.
  EXPECT_EQ(sheet().pageIndex(), 2);
  EXPECT_FALSE(sheet().pages()[1].alreadySetUp);
}

// Choosing an icon applies it at once but leaves the page where it is; only the button's label
// follows the choice. Going back to the standard icon brings the action back and stores false.
TEST_F(PremiumTourSheetTest, TheAlternateIconTurnsTheActionIntoNext) {
  open({{F::welcome, false}, {F::appIcon, false}});
  tap("Bismillah");
  auto next = [this] { return t.any(ui::find::bySemanticsLabel("Next")); };
  EXPECT_FALSE(next());
  tap(sheetText([](const AppLocalizations& l) { return l.premiumTourPremiumIcon(); }));
  EXPECT_TRUE(sheet().premiumIconSelected());
  EXPECT_TRUE(next());
  EXPECT_EQ(platform::AlternateIcons::alternateIconName(), "supporter");
  tap(sheetText([](const AppLocalizations& l) { return l.premiumStandardIcon(); }));
  EXPECT_FALSE(next());
  EXPECT_EQ(prefs->getBool(Flow::kIconSelectedKey), false);
}

// The two icon boxes' labels are read whole in every language: a longer one wraps within its
// box (the Spanish "Icono de la media luna") rather than being cut to a line.
TEST_F(PremiumTourSheetTest, TheIconLabelsAreWholeInEveryLanguage) {
  for (const char* language : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) {
    SCOPED_TRACE(language);
    // The icon page is the only one, so it shows at once and no translated welcome button has to
    // be tapped first.
    open({{F::appIcon, false}}, "banner", language);
    const auto l = lookupAppLocalizations(language);
    for (const std::string& label : {l->premiumStandardIcon(), l->premiumTourPremiumIcon()}) {
      const auto text = ui::find::text(label, false);
      ASSERT_TRUE(t.any(text)) << label;
      auto& p = dynamic_cast<ui::RenderParagraph&>(t.renderObject(text));
      // Three separate ways to lose text: lines cut off by a limit, a line wider than its
      // paragraph (half a point is allowed for rounding), and a paragraph reaching below its box.
      EXPECT_FALSE(p.textPainter().didExceedMaxLines()) << label;
      EXPECT_LE(p.textPainter().width(), p.size().width + 0.5) << label;
      EXPECT_LE(t.getRect(text).bottom, t.getRect(ui::find::bySemanticsLabel(label)).bottom) << label << " runs out of its box";
    }
    // Unmounts this language's app before the next, so that each round opens a fresh sheet and
    // finds one set of labels.
    t.pumpWidget(ui::SizedBox({}));
    settle();
  }
}

// Each icon is drawn whole and square in its box, however little room the label leaves it: the
// crescent icon was squeezed to 62 x 37 points under the two-line Spanish label.
TEST_F(PremiumTourSheetTest, TheIconsKeepTheirShapeInEveryLanguage) {
  for (const char* language : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) {
    SCOPED_TRACE(language);
    open({{F::appIcon, false}}, "banner", language);
    t.renderToImage();  // the raster backend's text metrics: the labels wrap as drawn
    const auto l = lookupAppLocalizations(language);
    // Pairs each picture with the label of the box it must lie in. Go by the pairs and not by the
    // file names: supporter_moon.png belongs to the standard icon's box.
    const std::pair<std::string, std::string> icons[] = {{"supporter_moon.png", l->premiumStandardIcon()},
                                                          {"moon_hollow.png", l->premiumTourPremiumIcon()}};
    const auto draws = t.paint().draws(ui::DrawOp::image);
    for (const auto& [asset, label] : icons) {
      const ui::Rect box = t.getRect(ui::find::bySemanticsLabel(label));
      int drawn = 0;
      for (const auto& d : draws) {
        if (!d.image.asset.ends_with(asset)) continue;
        ++drawn;
        // The draw is recorded in local coordinates; applying its matrix brings it into the same
        // space as the box, so the two can be compared.
        const ui::Rect r = d.matrix.apply(d.rect);
        // A picture squeezed to 62 x 37 would differ by 25 and fail; half a point covers rounding.
        EXPECT_NEAR(r.width(), r.height(), 0.5) << asset << " " << r.width() << " x " << r.height();
        EXPECT_FALSE(d.imageSrc) << asset << ": all of it";
        // The bottom right corner is pulled in by 0.01 so that an icon ending exactly on the box's
        // edge still counts as inside.
        EXPECT_TRUE(box.contains(r.topLeft()) && box.contains({r.right - 0.01, r.bottom - 0.01})) << asset;
      }
      // Without this count, a picture that was never drawn would pass, because the checks in the
      // loop would not run.
      EXPECT_EQ(drawn, 1) << asset;
    }
    t.pumpWidget(ui::SizedBox({}));
    settle();
  }
}

TEST_F(PremiumTourSheetTest, OnDemandOpensOnceAndNotWhenAllIsSetUp) {
  open({{F::welcome, false}, {F::widgets, false}});
  // Asked for while the first tour is still open: the request ends with false and needs no frames,
  // so draining the loop is enough.
  auto second = Flow::presentOnDemand(*context, "banner");
  t.loop().runUntilIdle();
  ASSERT_TRUE(second.isDone());
  EXPECT_FALSE(second.get()) << "a tour is already open";
  tap("Back");
  // With the widget installed and notifications granted nothing is left to do, since this fixture
  // has no paired watch and no icon support.
  widgets = InstalledWidgetsSnapshot{.widgets = {{"Zandrel_Widget", "systemSmall"}}, .iosMajorVersion = 16};
  granted = true;
  auto none = Flow::presentOnDemand(*context, "banner");
  settle();
  ASSERT_TRUE(none.isDone());
  EXPECT_FALSE(none.get());
  EXPECT_FALSE(prefs->containsKey(Flow::kShownCountKey)) << "nothing counted";
}

TEST_F(PremiumTourSheetTest, TheAutomaticTourCountsAShowingOnlyWhenItOpens) {
  // Opened and closed only to mount the app and obtain its context. The sheet is shown directly,
  // so no showing is counted by it.
  open({{F::welcome, false}, {F::widgets, false}});
  tap("Back");
  // Everything set up: not shown, nothing counted.
  widgets = InstalledWidgetsSnapshot{.widgets = {{"Zandrel_Widget", "systemSmall"}}, .iosMajorVersion = 16};
  granted = true;
  int closings = 0;
  auto none = Flow::presentAutomatically(*context, nullptr, [&] { ++closings; });
  settle();
  ASSERT_TRUE(none.isDone());
  EXPECT_FALSE(none.get());
  EXPECT_FALSE(prefs->containsKey(Flow::kShownCountKey));
  // Something left: shown at once, counted, closed later.
  granted = false;
  // The evaluation above stored the granted answer, so the cached value is set back together with
  // the platform's.
  run(prefs->setBool(Flow::kCacheNotificationsGranted, false));
  auto shown = Flow::presentAutomatically(*context, nullptr, [&] { ++closings; });
  settle();
  // The future is done while the sheet is still open: it tells whether the tour was shown. The
  // closing arrives separately through the callback, which has not run for the refused attempt
  // either.
  ASSERT_TRUE(shown.isDone());
  EXPECT_TRUE(shown.get());
  EXPECT_EQ(prefs->getInt(Flow::kShownCountKey), 1);
  EXPECT_TRUE(t.any(ui::find::byType<PremiumPostOnboardingSheet>()));
  EXPECT_EQ(closings, 0);
  tap("Back");
  EXPECT_EQ(closings, 1);
  EXPECT_FALSE(run(Flow::shouldShow())) << "the cool-down";
}

TEST_F(PremiumTourSheetTest, ABannerTapWhileTheTourIsOpenDoesNothing) {
  // Mounts its own app instead of calling `open`, because the slot looks up the banner manager
  // from a provider above it.
  auto banners = std::make_shared<BannerStateManager>();
  t.pumpWidget(ui::App({.home = ui::ChangeNotifierProvider<BannerStateManager>::value(
                            banners, ui::Builder([this](ui::BuildContext& c) -> ui::WidgetPtr {
                              context = &c;
                              return ui::Align({.alignment = ui::Alignment::topCenter(), .child = PremiumSetupBannerSlot({})});
                            })),
                        .localizationsDelegates = {appLocalizationsDelegate()},
                        .debugShowCheckedModeBanner = false}));
  std::string title = sheetText([](const AppLocalizations& l) { return l.premiumTourBannerTitle(); });
  ASSERT_TRUE(t.any(ui::find::textContaining(title)));
  // Set by hand to play a tour opened elsewhere; no sheet exists, so one found after the tap could
  // only come from the banner.
  Flow::isPresenting = true;
  t.tap(ui::find::textContaining(title));
  settle();
  EXPECT_FALSE(t.any(ui::find::byType<PremiumPostOnboardingSheet>()));
  Flow::isPresenting = false;
  // The same tap now opens the tour, which also shows that the ignored one did not leave the slot
  // blocked.
  t.tap(ui::find::textContaining(title));
  settle();
  EXPECT_TRUE(t.any(ui::find::byType<PremiumPostOnboardingSheet>()));
  tap("Back");
  // The close hides it for good.
  t.tap(ui::find::bySemanticsLabel("Close"));
  settle();
  // The slot was given no `recheck`, so the banner disappears through its watch on the manager
  // alone.
  EXPECT_FALSE(t.any(ui::find::textContaining(title)));
  EXPECT_TRUE(banners->value(BannerStateManager::Flag::premiumSetupBannerDismissed));
}

TEST_F(PremiumTourTest, TheBannerPolicy) {
  BannerStateManager banners;
  EXPECT_TRUE(PremiumSetupBannerPolicy::shouldShow(banners)) << "shown before any evaluation";
  run(prefs->setString(Flow::kOutcomeKey, "dismiss"));
  EXPECT_TRUE(PremiumSetupBannerPolicy::shouldShow(banners)) << "a dismissed tour keeps it";
  run(prefs->setString(Flow::kOutcomeKey, "completed"));
  EXPECT_FALSE(PremiumSetupBannerPolicy::shouldShow(banners));
  // Removes the completed outcome first, so the last refusal can come only from the banner's own
  // dismissed flag.
  run(prefs->remove(Flow::kOutcomeKey));
  run(banners.dismissPremiumSetupBanner());
  EXPECT_FALSE(PremiumSetupBannerPolicy::shouldShow(banners));
}

}  // namespace
}  // namespace tessarin
