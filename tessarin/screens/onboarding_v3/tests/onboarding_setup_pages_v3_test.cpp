// The v3 set-up pages over the host's stand-ins (location fix and gazetteer, permission dialogs,
// notification centre): the location page's default, placemarks and kept fix, the always page's
// answers, the notification page's stored switches, the two pickers and the madhab page.

#include "tessarin/screens/onboarding_v3/pages/onboarding_setup_pages_v3.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/geocoding.h"
#include "platform/local_notifications.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/notification_centre.h"
#include "platform/permission_host.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_location_pages_v3.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::LocationAuthorization;
using platform::PermissionStatus;

// The pages run against real managers, while the platform behind them is played by hosts the test
// controls: a test sets the answer of a dialog, shows a page, taps, and then reads the store and
// the managers. The hosts and managers refer to one another and to the tester's loop, so SetUp
// builds them and TearDown releases them in a fixed order. This is why they sit in pointers and
// optionals and do not depend on the order of the members.
class SetupPagesV3 : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<platform::LocationHost> host;
  std::optional<platform::NotificationCentre> centre;
  std::optional<platform::PermissionHost> permissions;
  // The prayer-time dependencies get its address, so it has to outlive prayers.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<NotificationManager> notifications;
  // Counts how often a page asked to move on, summed over all the pages a test shows.
  int continued = 0;

  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    platform::LocationManager::resetForTesting();
    ZandrelLocationManager::resetForTesting();
    tester = std::make_unique<ui::WidgetTester>();
    // The same size as in the MediaQuery of show(); change both together.
    tester->setSurfaceSize({393, 852});
    // A fixed morning, so that nothing calculated from the time depends on when the tests run.
    tester->loop().setWallClock(core::DateTime::local(2026, 3, 10, 9, 0));
    host = std::make_unique<platform::LocationHost>();
    centre.emplace(dataDir.path() / "centre.json");
    centre->install();
    // Keeps a plain pointer to the location host, which is why TearDown releases permissions
    // before host.
    permissions.emplace(host.get());
    // Sends the notification centre's question to the permission host, so an answer set on
    // permissions decides it. The lambda uses permissions when it is called, not now, so no
    // request may come after permissions is released.
    centre->setPermissionRequest([this] { return permissions->requestNotification(); });
    // Replaces the side effects of a location change: no visited country is recorded, and no
    // weather refresh is started.
    LocationManagerHooks h;
    h.recordVisitedCountry = [](std::optional<std::string>, std::string) {
      return runtime::Future<void>::done();
    };
    h.forceWeatherRefreshForLocationChange = [] { return false; };
    ZandrelLocationManager::setHooks(h);
    PrayerTimeManagerSettings s;
    s.inAppAutomaticLocationPermission = true;
    prayers = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
    notifications = std::make_shared<NotificationManager>(NotificationManagerSettings{});
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  }
  void TearDown() override {
    // The page goes first, while the managers, hosts and store it may use on its way out still
    // exist.
    tester->pumpWidget(ui::SizedBox({}));
    permissions.reset();
    host.reset();
    // Work still queued has to run while the loop is there, because the next line destroys the
    // loop with the tester.
    tester->loop().runUntilIdle();
    tester.reset();
    centre.reset();
    notifications.reset();
    prayers.reset();
    ZandrelLocationManager::resetForTesting();
    platform::LocationManager::resetForTesting();
    platform::LocalNotifications::resetForTesting();
    platform::AppLifecycle::instance().reset();
    platform::ChannelRegistry::instance().reset();
    AnalyticsService::resetForTesting();
    // The store stays installed through all the resets above.
    platform::SharedPrefs::reset();
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  // Runs the loop after the write, so the value is stored before a page is shown.
  void set(const std::string& key, platform::PrefValue v) {
    runtime::unawaited(prefs().set(key, std::move(v)));
    tester->loop().runUntilIdle();
  }

  // The two managers are provided above the app, so each route in it can find them. The value form
  // of the provider does not take over their lifetime, which remains with the fixture. Showing a
  // page over another of the same type may keep its state; tests that need a fresh one pump an
  // empty box first.
  void show(ui::WidgetPtr page) {
    ui::WidgetPtr app =
        ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}}, .child = page}),
                 .locale = ui::Locale("en"),
                 .localizationsDelegates = {appLocalizationsDelegate()},
                 .debugShowCheckedModeBanner = false});
    app = ui::ChangeNotifierProvider<NotificationManager>::value(notifications, app);
    tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app));
    pumpFor(Duration::milliseconds(100));
  }
  // Advances in steps of 50 ms and drains the loop before each frame, so results that arrive on
  // the way are drawn. A duration between two steps is rounded up: 120 ms takes three steps, or
  // 150 ms.
  void pumpFor(Duration d) {
    for (Duration t; t < d; t = t + Duration::milliseconds(50)) {
      tester->loop().runUntilIdle();
      tester->pump(Duration::milliseconds(50));
    }
  }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
  void tap(const std::string& text) {
    // Takes the last match, because the same text may be on the screen more than once.
    tester->tap(ui::find::text(text).last());
    pumpFor(Duration::milliseconds(100));
  }
  std::optional<MockNotification> sample() {
    auto cards = ui::find::byType<MockNotificationCard>();
    // Nothing is returned unless exactly one card is found, so a comparison with an expected
    // sample fails instead of reading an arbitrary card.
    if (tester->count(cards) != 1) return std::nullopt;
    return tester->widget<MockNotificationCard>(cards).args.notification;
  }
  bool nextEnabled() {
    const auto tree = tester->semantics();  // the nodes live as long as their tree
    const auto* node = tree.findByLabel("Next");
    // The flag has three states: a missing button, an unset flag and false all count as not
    // enabled.
    return node && node->flags.isEnabled == std::optional<bool>(true);
  }
};

// --- location ---

TEST_F(SetupPagesV3, ARefusalStoresLondonAsTheManualDefault) {
  // Nothing is decided yet, so the first tap brings up the dialog, which the next line answers
  // with a refusal.
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  show(OnboardingPageLocationV3([this] { ++continued; }));
  EXPECT_TRUE(shows("e.g. London (Enable Location)"));
  tap("Next");
  pumpFor(Duration::seconds(30));
  // The marker is part of the stored name and is removed only for display, so other readers of
  // "cityName" have to expect it.
  EXPECT_EQ(prefs().getString("cityName"), "London - default");
  EXPECT_EQ(prefs().getString("countryName"), "United Kingdom");
  // The default brings a country name but no country code.
  EXPECT_FALSE(prefs().containsKey("countryCode"));
  EXPECT_DOUBLE_EQ(*prefs().getDouble("latitude"), 51.509865);
  EXPECT_EQ(prefs().getBool("manualMode"), true);
  EXPECT_EQ(prefs().getBool("inAppAutomaticLocationPermission"), true);
  EXPECT_TRUE(shows("London "));  // the marker removed, the blank kept
  EXPECT_EQ(continued, 0);        // the page does not move on by itself
  // Now that the default is stored, the same button moves on.
  tap("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(SetupPagesV3, TheCityComesFromTheSecondPlacemarkAndTheCountryFromTheFirst) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(platform::Position{.latitude = 48.14, .longitude = 11.58});
  // Takes the geocoder's place for the length of this test, so the names do not depend on real
  // coordinates.
  platform::testing::FakeHostChannel geocoder(platform::Geocoding::kChannel);
  geocoder.answer(
      "placemarkFromCoordinates",
      core::Json::array(
          {platform::Placemark{
               .name = "A", .isoCountryCode = "DE", .country = "Germany", .locality = "Altstadt"}
               .toJson(),
           platform::Placemark{.name = "B", .country = "Deutschland", .locality = "München"}.toJson()}));
  show(OnboardingPageLocationV3([this] { ++continued; }));
  tap("Next");
  pumpFor(Duration::seconds(5));
  // Each placemark has a value that must not be used: "Altstadt" in the first, "Deutschland" in
  // the second. Only the city of the second and the country of the first, with its code, reach the
  // store.
  EXPECT_EQ(prefs().getString("cityName"), "München");
  EXPECT_EQ(prefs().getString("countryName"), "Germany");
  EXPECT_EQ(prefs().getString("countryCode"), "de");  // stored lower-case
  // Absent and false are both accepted; the key is checked first so that a missing value is not
  // dereferenced.
  EXPECT_FALSE(prefs().containsKey("manualMode") && *prefs().getBool("manualMode"));
  EXPECT_TRUE(shows("München"));
}

TEST_F(SetupPagesV3, TheCardShowsWhatIsStored) {
  using Data = OnboardingPageLocationV3::PrefsData;
  set("latitude", 51.509865);
  set("longitude", -0.118092);
  Data both = OnboardingPageLocationV3::loadPrefsData(prefs());
  EXPECT_TRUE(both.hasLocation);
  // Without a stored city name the coordinates stand in, rounded to one decimal: 51.509865 and
  // -0.118092 become "51.5, -0.1".
  EXPECT_EQ(both.cityName, "51.5, -0.1");
  runtime::unawaited(prefs().remove("longitude"));
  tester->loop().runUntilIdle();
  // With one coordinate gone there is no substitute name either, and the card falls back to its
  // own text.
  EXPECT_EQ(OnboardingPageLocationV3::loadPrefsData(prefs()).cityName, std::nullopt);
  show(OnboardingPageLocationV3([this] { ++continued; }));
  EXPECT_TRUE(shows("Unknown City"));
  tap("Next");  // a stored location: the first tap moves on
  EXPECT_EQ(continued, 1);
}

// --- always location ---

TEST_F(SetupPagesV3, AlwaysHeldOnEntryShowsNextAndMovesOnWithoutAPrompt) {
  // No dialog answer is prepared, as the permission is already held and the page has nothing to
  // ask.
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  set("cityName", "London - default");
  show(OnboardingPageAlwaysLocationV3([this] { ++continued; }));
  EXPECT_TRUE(shows("Next"));
  EXPECT_TRUE(shows("London"));  // trimmed here
  tap("Next");
  pumpFor(Duration::seconds(2));
  EXPECT_EQ(continued, 1);
  // Moving on with the "always" permission turns the autopilot on.
  EXPECT_EQ(prefs().getBool("autoPilot"), true);
}

TEST_F(SetupPagesV3, WhenInUseRefusedAsksNoAlwaysAndTurnsAutopilotOff) {
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  // Refuses the first question, the one for use while the app is open; asking for "always" makes
  // sense only after that has been granted.
  host->setDialogAnswer(LocationAuthorization::denied);
  show(OnboardingPageAlwaysLocationV3([this] { ++continued; }));
  tap("Enable \"Always\" Location");
  pumpFor(Duration::seconds(2));
  // The refusal does not hold the user up: the button turns into "Next". This has to stop the test
  // on failure because the next tap needs that button.
  ASSERT_TRUE(shows("Next"));
  EXPECT_EQ(platform::LocationManager::authorization(), LocationAuthorization::denied);
  tap("Next");
  pumpFor(Duration::seconds(2));
  EXPECT_EQ(continued, 1);
  // A key that was never written counts as off.
  EXPECT_EQ(prefs().getBool("autoPilot").value_or(false), false);
}

// --- notifications ---

TEST_F(SetupPagesV3, AGrantTurnsEverythingOnAndSchedulesTheReminderWhileIncomplete) {
  permissions->setNotificationDialogAnswer(PermissionStatus::granted);
  show(OnboardingPageNotificationsV3([this] { ++continued; }));
  tap("Select Permission");
  pumpFor(Duration::seconds(1));
  for (const char* k : {"hasNotificationsPermission", "notificationsEnabled", "allNotifications"})
    EXPECT_EQ(prefs().getBool(k), true) << k;
  // The keys are built from the prayer's name, so fajr gives "fajrNotifications".
  for (PrayerTime p : kAllPrayerTimes)
    EXPECT_EQ(prefs().getBool(std::string(name(p)) + "Notifications"), true) << name(p);
  // The manager has to follow the store at once, since it is what the rest of the app asks.
  EXPECT_EQ(notifications->notifsAllowed(), true);
  EXPECT_TRUE(notifications->fajrAllowed() && notifications->sunriseAllowed() &&
              notifications->ishaAllowed());
  bool reminder = false;
  // Nothing has stored a completed onboarding, so the grant leaves the reminder pending in the
  // notification centre.
  for (const auto& r : centre->pending()) reminder |= r.id == NotificationManager::kOnboardingReminderId;
  EXPECT_TRUE(reminder);
  // Switched off afterwards: everything off, "Next" stays.
  tester->tap(ui::find::byType<ui::Switch>());
  pumpFor(Duration::milliseconds(200));
  // Switching off writes false and does not remove the keys, and the manager follows again.
  EXPECT_EQ(prefs().getBool("allNotifications"), false);
  EXPECT_EQ(prefs().getBool("fajrNotifications"), false);
  EXPECT_EQ(notifications->notifsAllowed(), false);
  tap("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(SetupPagesV3, ARefusalNoAnswerOrNoPlugInIsARefusal) {
  // Round 0 answers no, round 1 gives no answer at all, and in round 2 the channel call itself
  // fails. All three must leave the same stored state.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Lives inside the loop body, so the failing channel is gone when its round ends.
    std::optional<platform::testing::FakeHostChannel> failing;
    if (round == 0) permissions->setNotificationDialogAnswer(PermissionStatus::denied);
    // Replaces the request function installed by SetUp for the rest of the test.
    if (round == 1) centre->setPermissionRequest([] { return std::optional<bool>(); });
    if (round == 2) {
      failing.emplace(platform::LocalNotifications::kChannel);
      failing->fail("requestPermissions", "MissingPlugin", "no iOS part");
    }
    // Starts the page afresh. The false stored by the round before does not count as an answer, so
    // "Select Permission" is offered again.
    tester->pumpWidget(ui::SizedBox({}));
    show(OnboardingPageNotificationsV3([this] { ++continued; }));
    tap("Select Permission");
    pumpFor(Duration::seconds(1));
    EXPECT_EQ(prefs().getBool("hasNotificationsPermission"), false);
    EXPECT_EQ(prefs().getBool("istijabahNotifications"), false);
    EXPECT_EQ(notifications->notifsAllowed(), false);
    EXPECT_TRUE(shows("Next"));
    // No reminder may be scheduled without the permission.
    for (const auto& r : centre->pending()) EXPECT_NE(r.id, NotificationManager::kOnboardingReminderId);
  }
}

TEST_F(SetupPagesV3, AStoredPermissionShowsNextAtOnce) {
  set("hasNotificationsPermission", true);
  show(OnboardingPageNotificationsV3([this] { ++continued; }));
  // The stored permission alone puts the switch on, without a new request.
  EXPECT_TRUE(tester->widget<ui::Switch>(ui::find::byType<ui::Switch>()).args.value);
  tap("Next");
  EXPECT_EQ(continued, 1);
}

// --- pickers ---

TEST_F(SetupPagesV3, TheReminderPickerRestoresAndWritesEverySlotAndLeadTime) {
  // The result is a position in the list of lead times, counted from zero, not a number of
  // minutes.
  EXPECT_EQ(OnboardingPickReminder::restoredIndex("20 mins"), 1);
  for (const char* bad : {"45 mins", "abc", ""})
    EXPECT_EQ(OnboardingPickReminder::restoredIndex(std::string(bad)), std::nullopt) << bad;
  EXPECT_EQ(OnboardingPickReminder::restoredIndex(std::nullopt), std::nullopt);

  set("minsOption1", "20 mins");
  show(OnboardingPickReminder([this] { ++continued; }));
  EXPECT_EQ(sample(), MockNotification::reminder20);
  EXPECT_TRUE(nextEnabled());
  // Two choices in a row: the second must replace the first everywhere, so none of the checks
  // below may find 30.
  tap("30 minutes before next prayer");
  tap("15 minutes before next prayer");
  // One choice fills all three slots, as text with a switch beside it, while the three prayers
  // further down store the same lead time as a plain number.
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(prefs().getString("minsOption" + std::to_string(slot)), "15 mins");
    EXPECT_EQ(prefs().getBool("prayerReminderOn" + std::to_string(slot)), true);
  }
  for (const char* p : {"dhuhr", "asr", "maghrib"})
    EXPECT_EQ(prefs().getInt(std::string(p) + "ReminderTimeOption"), 15) << p;
  EXPECT_TRUE(notifications->dhuhrReminder() && notifications->asrReminder() &&
              notifications->maghribReminder());
  EXPECT_EQ(sample(), MockNotification::reminder15);

  tester->pumpWidget(ui::SizedBox({}));
  set("minsOption1", "45 mins");
  show(OnboardingPickReminder([this] { ++continued; }));
  // A stored time that is not on offer shows the 15-minute sample but selects nothing, so "Next"
  // stays disabled until the user picks one.
  EXPECT_EQ(sample(), MockNotification::reminder15);
  EXPECT_FALSE(nextEnabled());
}

TEST_F(SetupPagesV3, TheMessagePickerMatchesExactlyAndRandomiseNeverRepeats) {
  // The sample shown and the selection are separate: without a match a default sample appears, but
  // selected is false and "Next" is disabled.
  struct Case {
    std::string stored;
    MockNotification shown;
    bool selected;
  };
  // The quotation marks belong to the stored text. The second case has them and matches; the third
  // has the same words without them, does not match and falls back to the default sample.
  for (const auto& c : {Case{"It's time to pray!", MockNotification::timeToPray, false},
                        Case{"\"Come to Prayer, Come to Success!\"", MockNotification::comeToSuccess, true},
                        Case{"Come to Prayer, Come to Success!", MockNotification::timeToPray, false}}) {
    SCOPED_TRACE(c.stored);
    tester->pumpWidget(ui::SizedBox({}));
    set("notif_message", c.stored);
    show(OnboardingPickNotification([this] { ++continued; }));
    EXPECT_EQ(sample(), c.shown);
    EXPECT_EQ(nextEnabled(), c.selected);
  }
  tap("Randomise");
  // Remembered because the next tap has to draw a sample other than the one on the screen.
  const auto first = sample();
  tap("Randomise");
  EXPECT_NE(sample(), first);
  // The store and the manager keep the word "Randomise", not the message drawn for the sample.
  EXPECT_EQ(prefs().getString("notif_message"), "Randomise");
  EXPECT_EQ(notifications->notifMessage(), "Randomise");
  tap("1:1 with Allah");
  EXPECT_EQ(sample(), MockNotification::oneToOne);
}

// --- madhab ---

TEST_F(SetupPagesV3, TheMadhabPageStoresAndAppliesTheChoice) {
  show(OnboardingPageMadhabV3([this] { ++continued; }));
  pumpFor(Duration::milliseconds(200));
  // Nothing was stored or tapped: opening the page already writes the earlier Asr and applies it,
  // which corresponds to shafi.
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), true);
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::shafi);
  // Matches part of the text, because the label may hold more than these words. The later Asr
  // corresponds to hanafi and is stored as false.
  tester->tap(ui::find::textContaining("Later Asr Time"));
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), false);
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::hanafi);
  tester->tap(ui::find::textContaining("Earlier Asr Time"));
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), true);
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::shafi);

  // A stored later Asr: the page ends on it once the store is read.
  tester->pumpWidget(ui::SizedBox({}));
  set("earlierAsrTime", false);
  // The default written on a first visit must not replace this stored false, so the checks wait
  // until the page has read the store.
  show(OnboardingPageMadhabV3([this] { ++continued; }));
  pumpFor(Duration::milliseconds(200));
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), false);
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::hanafi);
}

// A page handed a store of its own writes that one: the process's has none of the page's keys
// (the prayer-time manager keeps its madhab in the process's store too).
TEST_F(SetupPagesV3, ThePagesWriteTheStoreTheyAreHanded) {
  permissions->setNotificationDialogAnswer(PermissionStatus::granted);
  // One row per page: how to build it, what to tap, and which keys must then be in the store it
  // was handed.
  struct Case {
    const char* name;
    std::function<ui::WidgetPtr()> page;
    std::function<void()> act;
    std::vector<std::string> written;
    bool managerToo = false;  // the prayer-time manager writes the key to its own store as well
  } cases[] = {
      {"notifications granted", [this] { return OnboardingPageNotificationsV3([this] { ++continued; }); },
       [this] { tap("Select Permission"); },
       {"hasNotificationsPermission", "notificationsEnabled", "allNotifications", "fajrNotifications",
        "istijabahNotifications"}},
      {"notifications switched off",
       [this] { return OnboardingPageNotificationsV3([this] { ++continued; }); },
       [this] {
         // The switch is tapped after the grant has gone through, so the row covers turning off
         // what was just turned on.
         tap("Select Permission");
         pumpFor(Duration::seconds(1));
         tester->tap(ui::find::byType<ui::Switch>());
       },
       {"hasNotificationsPermission", "allNotifications", "ishaNotifications"}},
      {"madhab", [this] { return OnboardingPageMadhabV3([this] { ++continued; }); },
       [this] { tester->tap(ui::find::textContaining("Later Asr Time")); }, {"earlierAsrTime"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each row, so a key found in it was written by that row's page.
    auto handed = platform::SharedPreferences::inMemory();
    tester->pumpWidget(ui::SizedBox({}));
    // The services are provided above the page, which is how it gets the handed store in place of
    // the process's one.
    show(OnboardingServices::provide(testing::onboardingServicesOver(handed), c.page()));
    c.act();
    pumpFor(Duration::seconds(1));
    // Only presence is checked, since the rows write true as well as false.
    for (const auto& key : c.written) EXPECT_TRUE(handed->getBool(key).has_value()) << key;
    // The process's store is not renewed between rows, so a key that leaked in one row would still
    // be there in the next. The madhab row is exempt because its manager writes the same key
    // there.
    for (const auto& key : c.written) EXPECT_TRUE(c.managerToo || !prefs().containsKey(key)) << key;
  }
}

}  // namespace
}  // namespace tessarin
