/*
 * Builds the world a view test runs in and takes it down again. SetUp installs a fresh preference
 * store and clears the process-wide state, then a test calls prepare(), which makes the tester,
 * the fixture, the tracker's store and the date manager. startFasting() and show() use those
 * objects, so prepare() has to come first. startFasting() may be left out, and app() then builds
 * the tree without a fasting provider. Tests read the screen through shows() and the log through
 * logged().
 */
#pragma once
// What the fasting and Ramadan view tests share: the headless tester at a virtual time, the
// prayers screen's fixture (Makkah), a preference store in memory with the tracker's store over
// it, the fasting tracker manager, and an app in a language with a view as its home.

#include <memory>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin::testing {

class FastingViewTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<PrayerScreenFixture> fixture;
  std::shared_ptr<SharedPrefsTrackerRepository> store;
  std::shared_ptr<FastingTrackerManager> fasting;
  std::shared_ptr<DateTimeManager> dates;
  std::shared_ptr<AppLocalizations> en = lookupAppLocalizations("en");
  std::vector<std::string> console;

  // The static state is cleared before each test as well as after it, so what an earlier test left
  // behind cannot leak in.
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    FeatureFlagManager::resetForTesting();
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    ZandrelLogger::setConsole([this](std::string_view line) { console.emplace_back(line); });
  }
  void TearDown() override {
    // The home is swapped for an empty box while the managers still exist, so the views unmount
    // before the notifiers they listen to are disposed.
    if (tester) {
      tester->pumpWidget(ui::SizedBox({}));
      tester->loop().runUntilIdle();
    }
    // A test may dispose a manager itself; the check keeps it from being disposed twice.
    if (fasting && !fasting->isDisposed()) fasting->dispose();
    if (dates && !dates->isDisposed()) dates->dispose();
    fasting.reset();
    dates.reset();
    fixture.reset();
    tester.reset();
    // The store goes after the fasting manager, which was built on a raw pointer to it.
    store.reset();
    // The console callback captures this fixture, so it has to be removed before the fixture
    // object ends.
    ZandrelLogger::setConsole(nullptr);
    platform::ChannelRegistry::instance().reset();
    FeatureFlagManager::resetForTesting();
    platform::SharedPrefs::reset();
    Dimensions::resetForTesting();
  }

  // The tester at `at` with the managers; nothing shown yet.
  void prepare(core::DateTime at) {
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    // The virtual time is set before the fixture and the managers are built, so a clock reading
    // they take while starting already gives `at`.
    tester->loop().setWallClock(at);
    PrayerScreenFixture::grantNotifications();
    fixture = std::make_unique<PrayerScreenFixture>();
    store = std::make_shared<SharedPrefsTrackerRepository>();
    dates = std::make_shared<DateTimeManager>();
    tester->loop().runUntilIdle();
  }
  void startFasting() {
    fasting = std::make_shared<FastingTrackerManager>(store.get());
    tester->loop().runUntilIdle();
  }

  // Wraps from the inside out: each provider takes the tree so far as its child, so the providers
  // sit above the App and its routes can reach them.
  ui::WidgetPtr app(ui::WidgetPtr home, const std::string& lang = "en") {
    std::vector<ui::Locale> locales;
    for (const char* l : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) locales.emplace_back(l);
    ui::WidgetPtr tree = ui::App({.home = home,
                                  .locale = ui::Locale(lang),
                                  .supportedLocales = locales,
                                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()}});
    tree = ui::ChangeNotifierProvider<DateTimeManager>::value(dates, tree);
    if (fasting) tree = ui::ChangeNotifierProvider<FastingTrackerManager>::value(fasting, tree);
    tree = ui::ChangeNotifierProvider<ThemeManager>::value(fixture->theme, tree);
    return ui::ChangeNotifierProvider<PrayerTimeManager>::value(fixture->prayers, tree);
  }
  void show(ui::WidgetPtr home, const std::string& lang = "en") {
    tester->pumpWidget(app(home, lang));
    settle();
  }
  // Lets the store's answers and the redraws after them run.
  void settle() {
    // Each round drains the loop and then draws a frame 20 ms later, so an answer that triggers a
    // redraw that asks again still gets through. The six rounds move the clock on by 120 ms.
    for (int i = 0; i < 6; ++i) {
      tester->loop().runUntilIdle();
      tester->pump(core::Duration::milliseconds(20));
    }
  }
  template <class T>
  T await(runtime::Future<T> f) {
    // Does not wait: the loop is drained once, and a future that needs the clock to advance fails
    // the check. It is an EXPECT because ASSERT cannot be used in a function that returns a value.
    tester->loop().runUntilIdle();
    EXPECT_TRUE(f.isDone());
    if constexpr (std::is_void_v<T>) {
      f.get();
    } else {
      return f.get();
    }
  }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
  // Matches a part of a line, so a prefix the logger adds does not matter.
  bool logged(const std::string& line) {
    for (const auto& l : console) {
      if (l.find(line) != std::string::npos) return true;
    }
    return false;
  }
  int64_t today() const { return AdditionalPrayersService::calendarStartIndex(); }

  std::shared_ptr<platform::SharedPreferences> prefs;
};

}  // namespace tessarin::testing
