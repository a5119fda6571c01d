// The v4 set-up pages over the host's stand-ins: the location page's London default, its
// coordinates line and the fix it keeps when a later step fails; the always page's settling and
// the v4 autopilot set-up (once per process, only with in-app automatic location); the madhab
// page's answers and event; the notification page's switches.

#include "tessarin/screens/onboarding_v4/pages/onboarding_core_setup_pages_v4.h"

#include <gtest/gtest.h>

#include "tessarin/backend/managers/madhab_source.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/services/location/onboarding_autopilot_setup.h"
#include "ui/controls/controls.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::LocationAuthorization;
using platform::PermissionStatus;

// Each test sets the permission and the position the host will answer with, shows one page, and
// checks what was stored and whether the page moved on. Pumped time matters as much as taps,
// because the autopilot set-up and the untouched madhab answer are stored only after a delay. The
// set-up's once-per-process state is shared by the tests and is reset around each.
class SetupPagesV4 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    // The set-up runs once per process, so a run in an earlier test would otherwise keep it from
    // running here.
    OnboardingAlwaysLocationPageV4::autopilotSetup().resetForTesting();
  }
  void TearDown() override {
    OnboardingV4PagesTest::TearDown();
    OnboardingAlwaysLocationPageV4::autopilotSetup().resetForTesting();
  }
  std::function<void()> next() {
    return [this] { ++continued; };
  }
};

TEST_F(SetupPagesV4, ARefusedLocationStoresLondonAndTheNextTapMovesOn) {
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  show(OnboardingLocationPageV4(next()));
  EXPECT_TRUE(shows("Enable location permissions"));
  // The first tap asks, is refused and falls back to London without moving on; the 30 seconds
  // leave time for the whole attempt to finish.
  tapText("Next", Duration::seconds(30));
  EXPECT_EQ(continued, 0);
  // A missing value reads as 0 and fails the comparison, so this also proves that something was
  // stored.
  EXPECT_DOUBLE_EQ(prefs().getDouble("latitude").value_or(0), 51.509865);
  EXPECT_DOUBLE_EQ(prefs().getDouble("longitude").value_or(0), -0.118092);
  // The stored name carries the " - default" mark, while the page shows plain "London" below.
  EXPECT_EQ(prefs().getString("cityName"), "London - default");
  EXPECT_EQ(prefs().getBool("manualMode"), true);
  EXPECT_EQ(prefs().getBool("inAppAutomaticLocationPermission"), true);
  EXPECT_TRUE(shows("London"));
  tapText("Next");
  EXPECT_EQ(continued, 1);
  // The page stayed up through both taps and reports its view once.
  EXPECT_EQ(captured("onboarding_viewed_location").size(), 1u);
}

TEST_F(SetupPagesV4, AStoredFixWithoutACityShowsItsCoordinatesAndMovesOnAtOnce) {
  runtime::unawaited(prefs().setDouble("latitude", 51.4999));
  runtime::unawaited(prefs().setDouble("longitude", -0.1234));
  show(OnboardingLocationPageV4(next()));
  // Both numbers are rounded to one decimal: 51.4999 to 51.5 and -0.1234 to -0.1.
  EXPECT_TRUE(shows("51.5, -0.1"));
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(SetupPagesV4, AFailureAfterTheFixWasStoredKeepsTheFix) {
  // The country handling after the coordinates were written fails (a new country: France after
  // the United Kingdom).
  LocationManagerHooks h;
  // Recording the country succeeds at once, which leaves the weather refresh below as the step
  // that fails.
  h.recordVisitedCountry = [](std::optional<std::string>, std::string) {
    return runtime::Future<void>::done();
  };
  h.forceWeatherRefreshForLocationChange = []() -> bool { throw core::StateError("weather store closed"); };
  ZandrelLocationManager::setHooks(h);
  runtime::unawaited(prefs().setString("countryCode", "gb"));
  runtime::unawaited(prefs().setString("countryName", "United Kingdom"));
  // The country was stored after the fixture's set-up, so the manager is made anew over it; the
  // French position then counts as a change of country.
  remakePrayerTimeManager();
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(platform::Position{.latitude = 48.8566, .longitude = 2.3522, .accuracy = 5});
  show(OnboardingLocationPageV4(next()));
  tapText("Next", Duration::seconds(30));
  // The coordinates were written before the failure and must survive it.
  EXPECT_DOUBLE_EQ(prefs().getDouble("latitude").value_or(0), 48.8566);
  // The London fallback is for having no fix; taking it here would replace a good position. Both
  // checks also pass when the key is absent.
  EXPECT_NE(prefs().getString("cityName"), "London - default");
  EXPECT_NE(prefs().getBool("manualMode"), true);
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(SetupPagesV4, PermanentlyDeniedSettlesAndTheSetupTurnsEverythingManual) {
  platform::LocationManager::setAuthorization(LocationAuthorization::denied);
  show(OnboardingAlwaysLocationPageV4(next()));
  EXPECT_TRUE(shows("Enable “Always” Location"));
  tapText("Enable “Always” Location", Duration::seconds(1));
  EXPECT_TRUE(shows("Enable always on permission"));  // the card still asks
  tapText("Next");
  EXPECT_EQ(continued, 1);
  // Passes the 1,200 ms the set-up waits after "Next"; the values below would not be there before.
  pumpFor(Duration::milliseconds(1500));
  EXPECT_EQ(prefs().getBool("manualMode"), true);
  EXPECT_EQ(prefs().getBool("autoPilot"), false);
  EXPECT_EQ(prefs().getBool("inAppAutomaticLocationPermission"), false);
}

TEST_F(SetupPagesV4, AlwaysGrantedTurnsTheAutopilotOnOncePerProcess) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  // The position equals the London default, but it now comes from the host and not from the
  // fallback.
  host->setPosition(platform::Position{.latitude = 51.509865, .longitude = -0.118092, .accuracy = 5});
  runtime::unawaited(prefs().setString("cityName", "London - default"));
  show(OnboardingAlwaysLocationPageV4(next()));
  EXPECT_TRUE(shows("London"));  // settled at once, the stored city without its mark
  tapText("Next");
  EXPECT_EQ(continued, 1);
  // The tap's own pumped time comes on top of these 1,000 ms, and together they must stay under
  // 1,200.
  pumpFor(Duration::milliseconds(1000));
  EXPECT_FALSE(prefs().containsKey("autoPilot"));  // not before 1,200 ms
  pumpFor(Duration::seconds(2));
  EXPECT_EQ(prefs().getBool("autoPilot"), true);
  EXPECT_EQ(prefs().getBool("manualMode"), false);
  EXPECT_GT(positionReads, 0);  // the location refreshed

  // Set back by hand so that a second run would show: it would turn the value to true again.
  runtime::unawaited(prefs().setBool("autoPilot", false));
  // Takes the page away, so the next one is built with new state and only the process-wide guard
  // can stop the set-up.
  tester->pumpWidget(ui::SizedBox({}));
  show(OnboardingAlwaysLocationPageV4(next()));
  tapText("Next");
  pumpFor(Duration::seconds(2));
  EXPECT_EQ(continued, 2);
  EXPECT_EQ(prefs().getBool("autoPilot"), false);
}

TEST_F(SetupPagesV4, InAppLocationOffAtTheDelayRunsNoSetup) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  show(OnboardingAlwaysLocationPageV4(next()));
  tapText("Next");
  // Switched off after "Next" but before the delay is over. The set-up must read the switch when
  // it is due to run, not when the button is tapped.
  prayers->setInAppAutomaticLocationPermission(false);
  pumpFor(Duration::seconds(2));
  // A skipped run must not use up the one run per process.
  EXPECT_FALSE(OnboardingAlwaysLocationPageV4::autopilotSetup().hasStarted());
  EXPECT_FALSE(prefs().containsKey("autoPilot"));
}

TEST_F(SetupPagesV4, RefusingWhileInUseSettlesWithoutAskingForAlways) {
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  // Read before the page is shown, so the check below is for no change, whatever the starting
  // value is.
  const bool alwaysBefore = prayers->locationPermissionAlwaysOn();
  show(OnboardingAlwaysLocationPageV4(next()));
  tapText("Enable “Always” Location", Duration::seconds(1));
  EXPECT_TRUE(shows("Next"));
  EXPECT_TRUE(shows("Enable always on permission"));
  EXPECT_EQ(prayers->locationPermissionAlwaysOn(), alwaysBefore);
  EXPECT_EQ(platform::LocationManager::authorization(), LocationAuthorization::denied);  // asked once
}

TEST_F(SetupPagesV4, MadhabNextWithoutAChoiceStoresThePreselectedAnswerLater) {
  show(OnboardingMadhabPageV4(next()));
  tapText("Next", Duration::milliseconds(50));
  EXPECT_EQ(continued, 1);
  EXPECT_FALSE(prefs().containsKey("onboarding_v4_madhab"));  // not before 350 ms
  // 50 and 400 ms make 450, past the 350 ms after which the preselected answer is stored.
  pumpFor(Duration::milliseconds(400));
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), true);
  EXPECT_EQ(prefs().getString("onboarding_v4_madhab"), OnboardingMadhabPageV4::kEarlierAnswer);
  const auto events = captured("onboarding_v4_madhab_completed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["source"], "onboarding_v4");
  EXPECT_EQ(events[0]["step_id"], "madhab");
  EXPECT_EQ(events[0]["selected_answer"], "earlier_asr");
  // The card was preselected and never tapped, so the event must not report a choice the user did
  // not make.
  EXPECT_EQ(events[0]["was_explicit_choice"], false);
}

TEST_F(SetupPagesV4, MadhabLaterAsrStoredPreselectsTheLaterCardAndKeepsTheFlag) {
  set("earlierAsrTime", false);
  show(OnboardingMadhabPageV4(next()));
  tapText("Next", Duration::milliseconds(500));
  EXPECT_EQ(prefs().getString("onboarding_v4_madhab"), OnboardingMadhabPageV4::kLaterAnswer);
  // The stored flag decides the preselected card; storing the answer on "Next" must not turn it
  // back to the earlier time.
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), false);
  EXPECT_EQ(captured("onboarding_v4_madhab_completed").at(0)["selected_answer"], "later_asr");
}

// The page asks the store it is handed whether it has loaded, not the process's.
TEST_F(SetupPagesV4, MadhabReadsTheHandedStoreWhileTheProcessHasNone) {
  auto handed = platform::SharedPreferences::inMemory({{"earlierAsrTime", false}});
  // Held here so that the process's store can be put back once the page has finished with the
  // handed one.
  auto process = platform::SharedPrefs::shared();
  platform::SharedPrefs::reset();
  show(OnboardingServices::provide(testing::onboardingServicesOver(handed), OnboardingMadhabPageV4(next())));
  tapText("Next", Duration::milliseconds(500));
  // Put back before prefs() is used again below, where the process's store must have stayed
  // untouched.
  platform::SharedPrefs::setInstance(process);
  EXPECT_EQ(handed->getString("onboarding_v4_madhab"), OnboardingMadhabPageV4::kLaterAnswer);
  EXPECT_FALSE(prefs().containsKey("onboarding_v4_madhab"));
}

TEST_F(SetupPagesV4, MadhabATapStoresAtOnceEvenOnTheSelectedCard) {
  set("earlierAsrTime", false);
  show(OnboardingMadhabPageV4(next()));
  tapText("I’m not sure");
  // Checked before "Next": a tap stores without waiting for the delay.
  EXPECT_EQ(prefs().getString("onboarding_v4_madhab"), OnboardingMadhabPageV4::kUnsureAnswer);
  // Being unsure counts as the earlier time, so the tap has to turn the stored false to true.
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), true);
  tapText("I’m not sure");  // again: still an explicit choice
  tapText("Next", Duration::milliseconds(500));
  const auto event = captured("onboarding_v4_madhab_completed").at(0);
  EXPECT_EQ(event["selected_answer"], "not_sure");
  EXPECT_EQ(event["was_explicit_choice"], true);
  EXPECT_EQ(prefs().getString("onboarding_v4_madhab"), OnboardingMadhabPageV4::kUnsureAnswer);
}

// After the settings sheet chose the madhab, a choice tapped on the page is the onboarding's
// (what `zandrel today` names); passing the page without a tap keeps the sheet's.
TEST_F(SetupPagesV4, MadhabATapAfterTheSettingsSheetsChoiceIsTheOnboardings) {
  struct Case {
    const char* tap;
    bool earlier;
    MadhabSource source;
  } cases[] = {
      {"I’m not sure", true, MadhabSource::onboarding},
      {nullptr, false, MadhabSource::settings},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tap ? c.tap : "Next only");
    set("earlierAsrTime", false);
    set(kMadhabSetByKey, std::string("settings"));
    show(OnboardingMadhabPageV4(next()));
    if (c.tap) tapText(c.tap);
    tapText("Next", Duration::milliseconds(500));
    EXPECT_EQ(prefs().getBool("earlierAsrTime"), c.earlier);
    EXPECT_EQ(name(madhabSource(true, prefs())), name(c.source));
    tester->pumpWidget(ui::SizedBox({}));  // the next case's page anew
  }
}

TEST_F(SetupPagesV4, NotificationsRefusedSwitchesAllTwelveOffAndPlansNothing) {
  permissions->setNotificationDialogAnswer(PermissionStatus::denied);
  show(OnboardingNotificationsPageV4(next()));
  tapText("Select Permissions", Duration::seconds(1));
  // An absent key would not equal false, so the refusal has to write each switch and not merely
  // leave it unset.
  for (const char* key : {"hasNotificationsPermission", "notificationsEnabled", "allNotifications"})
    EXPECT_EQ(prefs().getBool(key), false) << key;
  for (PrayerTime p : kAllPrayerTimes) {
    EXPECT_EQ(prefs().getBool(std::string(name(p)) + "Notifications"), false) << name(p);
  }
  // A refusal must leave no notification waiting.
  EXPECT_TRUE(centre->pending().empty());
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(SetupPagesV4, NotificationsGrantedSwitchesOnTheDailySixAndPlansTheReminder) {
  permissions->setNotificationDialogAnswer(PermissionStatus::granted);
  show(OnboardingNotificationsPageV4(next()));
  tapText("Select Permissions", Duration::seconds(1));
  for (const char* key : {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"})
    EXPECT_EQ(prefs().getBool(std::string(key) + "Notifications"), true) << key;
  // Duha is not one of the daily six; its key stays absent, which is different from being stored
  // as false.
  EXPECT_FALSE(prefs().containsKey("duhaNotifications"));
  EXPECT_EQ(prefs().getBool("allNotifications"), true);
  bool reminder = false;
  // Looks for the reminder by its id, 9990, and lets other notifications be pending beside it.
  for (const auto& r : centre->pending()) reminder = reminder || r.id == 9990;
  EXPECT_TRUE(reminder);
}

TEST_F(SetupPagesV4, NotificationsStoredPermissionShowsNextAndSwitchingOffDependsOnAsking) {
  set("hasNotificationsPermission", true);
  show(OnboardingNotificationsPageV4(next()));
  EXPECT_TRUE(shows("Next"));
  EXPECT_TRUE(permissions->calls().empty());  // no request
  // The first switch-off comes before any request on this page, so the page goes back to offering
  // one.
  tester->tap(ui::find::byType<ui::Switch>());
  pumpFor(Duration::milliseconds(200));
  EXPECT_TRUE(shows("Select Permissions"));  // off without a request on this page
  EXPECT_EQ(prefs().getBool("hasNotificationsPermission"), false);

  permissions->setNotificationDialogAnswer(PermissionStatus::granted);
  // Switching on again asks for the permission; from here on the page has made a request.
  tester->tap(ui::find::byType<ui::Switch>());
  pumpFor(Duration::seconds(1));
  tester->tap(ui::find::byType<ui::Switch>());  // off after a request: "Next" stays
  pumpFor(Duration::milliseconds(200));
  EXPECT_TRUE(shows("Next"));
  // "Next" staying does not mean the switches stay: the prayers' own are turned off all the same.
  EXPECT_EQ(prefs().getBool("fajrNotifications"), false);
}

}  // namespace
}  // namespace tessarin

namespace tessarin {
namespace {

// The frame in the fixed-reference mode: design sizes as they are.
class SetupFrameV4 : public testing::OnboardingV4PagesTest {
 protected:
  // The mode is set on the class and outlives the test, so TearDown has to switch it off, or later
  // tests would be laid out at these sizes.
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    Dimensions::setFixedReferenceMode(true);
  }
  void TearDown() override {
    Dimensions::setFixedReferenceMode(false);
    OnboardingV4PagesTest::TearDown();
  }
};

TEST_F(SetupFrameV4, TheCardsKeepTheirSizeAndTheHeaderNeedsNoLeading) {
  EXPECT_DOUBLE_EQ(onboarding_v4::horizontalPadding(), 24);
  // 120 characters are far too wide for the card, so a text allowed to wrap would make it taller.
  const std::string longCity(120, 'x');
  // Both cards get the same child and differ only in selection and key, so any difference in their
  // boxes comes from the selection.
  auto card = [](bool selected, const char* key) {
    return onboarding_v4::TappableSetupCardV4(
        {.child = ui::Text("A"), .isSelected = selected, .key = ui::Key(key)});
  };
  show(ui::Column({.children = {ui::WidgetPtr(onboarding_v4::SetupHeaderV4(nullptr, "Title", "Subtitle")),
                                ui::WidgetPtr(onboarding_v4::LocationStatusCardV4(longCity, true)),
                                ui::WidgetPtr(onboarding_v4::LocationStatusCardV4("Mecca", true)),
                                card(true, "on"), card(false, "off")},
                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch}));
  // No gap above the title: it starts 1.5 below the header's top.
  EXPECT_NEAR(tester->getRect(ui::find::text("Title")).top, 1.5, 0.01);
  // A long city stays on one line: its card as high as a short one's.
  const auto status = ui::find::byType<onboarding_v4::LocationStatusCardV4>();
  EXPECT_DOUBLE_EQ(tester->getSize(status.first()).height, 74);
  EXPECT_DOUBLE_EQ(tester->getSize(status.last()).height, 74);
  // Comparing the text itself shows that it did not wrap, which a card of fixed height could hide.
  EXPECT_DOUBLE_EQ(tester->getSize(ui::find::text(longCity)).height,
                   tester->getSize(ui::find::text("Mecca")).height);
  // Selected or not, the same box: the border is always drawn.
  EXPECT_DOUBLE_EQ(
      tester->getRect(ui::find::descendant(ui::find::byKey(ui::Key("on")), ui::find::text("A"))).top -
          tester->getRect(ui::find::byKey(ui::Key("on"))).top,
      tester->getRect(ui::find::descendant(ui::find::byKey(ui::Key("off")), ui::find::text("A"))).top -
          tester->getRect(ui::find::byKey(ui::Key("off"))).top);
  // With the text's offset and the height both equal, choosing a card cannot shift the page below
  // it.
  EXPECT_DOUBLE_EQ(tester->getSize(ui::find::byKey(ui::Key("on"))).height,
                   tester->getSize(ui::find::byKey(ui::Key("off"))).height);
}

}  // namespace
}  // namespace tessarin
