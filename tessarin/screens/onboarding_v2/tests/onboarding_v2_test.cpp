// The legacy v2 flow over the host's location and notification stand-ins: its bar and back
// arrow, its location page's default on a failed place, its notification grant, an analytics
// opt-out kept at the start, and its madhab page (the stored choice, the English fallback).

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tessarin/screens/onboarding_kit/tests/legacy_onboarding_test_support.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/screens/onboarding_v2/onboarding_v2_coordinator.h"
#include "tessarin/screens/onboarding_v2/pages/onboarding_page_madhab_v2.h"
#include "tessarin/screens/onboarding_v2/pages/onboarding_v2_pages.h"

namespace tessarin {
namespace {

using core::Duration;

// Shares its name with the base in testing::, which supplies the store, the host and the taps;
// inside this namespace the plain name means this class, with the v2 report added.
class LegacyOnboardingTest : public testing::LegacyOnboardingTest {
 protected:
  // Dereferences without a check, so call it only while the v2 coordinator is on screen. It
  // returns a copy, which is why the tests call it again after a tap instead of keeping one.
  static OnboardingLegacyPagerReport v2() { return *currentOnboardingV2Pager(); }
};

TEST_F(LegacyOnboardingTest, V2WalksSixPagesUnderItsBarAndKeepsAnOptOut) {
  set("isAnalyticsEnabled", false);
  // The opt-out is stored before the flow is built, so the expectations below show that starting
  // marks the onboarding incomplete yet leaves an existing false alone.
  show(OnboardingV2Coordinator());
  EXPECT_EQ(prefs().getBool("onboardingComplete"), false);
  EXPECT_EQ(prefs().getBool("isAnalyticsEnabled"), false);
  EXPECT_EQ(v2().index, 0);
  EXPECT_EQ(v2().count, 6);
  EXPECT_FALSE(shows("Back"));
  tap("Next");
  EXPECT_EQ(v2().view, "features");
  EXPECT_TRUE(shows("Back"));
  tap("Back");
  EXPECT_EQ(v2().index, 0);
  // Index 5 is the last of the six pages; "Back" from there must land on index 4, the madhab page.
  v2().jumpToPage(5);
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(v2().view, "final");
  // No stored place: "One more thing...", no Bismillah.
  EXPECT_TRUE(tester->any(ui::find::text("One more thing...")));
  EXPECT_FALSE(shows("Bismillah"));
  tap("Back");
  EXPECT_EQ(v2().view, "madhab");
}

TEST_F(LegacyOnboardingTest, V2LocationFallsBackToLondonWhenThePlaceIsNotFound) {
  struct Case {
    platform::Position at;
    std::string city;
    bool manual;
  } cases[] = {
      {{.latitude = 0, .longitude = -30, .accuracy = 5}, "London - default", true},  // open sea: no placemark
      {{.latitude = 51.5074, .longitude = -0.1278, .accuracy = 5}, "London", false}};
  for (const auto& c : cases) {
    // The first round leaves "London - default" and manualMode behind, and a stored city would
    // make the page open as already located.
    runtime::unawaited(prefs().clear());
    host->setPosition(c.at);
    show(OnboardingV2Coordinator());
    v2().jumpToPage(2);
    pumpFor(Duration::milliseconds(100));
    tap("Select Location Permissions");
    pumpFor(Duration::seconds(2));
    // A missing city becomes "", in which no name is found, so it fails here. "London" would also
    // match "London - default"; the manualMode check tells the two cases apart.
    EXPECT_NE(prefs().getString("cityName").value_or("").find(c.city), std::string::npos) << c.city;
    // Comparing with true makes a missing key count as not manual, which the found place relies
    // on.
    EXPECT_EQ(prefs().getBool("manualMode") == true, c.manual) << c.city;
    EXPECT_TRUE(tester->any(ui::find::textContaining("London")));
    tap("Next");
    EXPECT_EQ(v2().view, "notifications");
    // Takes the flow off the screen before the next round clears the store.
    tester->pumpWidget(ui::SizedBox({}));
  }
}

// Three keys stand for the whole set. After a grant they must be true; after a refusal they must
// be absent, since nullopt differs from a stored false.
TEST_F(LegacyOnboardingTest, V2NotificationsGrantSetsTheSixSwitchesAndARefusalNothing) {
  for (bool grant : {true, false}) {
    runtime::unawaited(prefs().clear());
    permissionAnswer = grant;
    show(OnboardingV2Coordinator());
    v2().jumpToPage(3);
    pumpFor(Duration::milliseconds(100));
    tap("Select Permission");
    EXPECT_TRUE(shows("Next"));
    EXPECT_EQ(notifications->notifsAllowed(), grant);
    for (const char* key : {"fajrNotifications", "ishaNotifications", "allNotifications"}) {
      EXPECT_EQ(prefs().getBool(key), grant ? std::optional(true) : std::nullopt) << key;
    }
    EXPECT_FALSE(prefs().containsKey("hasNotificationsPermission"));
    tester->pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(LegacyOnboardingTest, V2MadhabPageEndsOnAStoredLaterAsrAndStoresTheChoice) {
  set("earlierAsrTime", false);
  // The page is shown alone with empty callbacks, so the pager plays no part. Opening it must keep
  // the stored false and bring the manager to hanafi; the tap then turns both, to true and shafi.
  show(OnboardingPageMadhabV2([] {}, [] {}));
  pumpFor(Duration::milliseconds(200));
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), false);
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::hanafi);
  tester->tap(ui::find::textContaining("Earlier Asr Time"));
  pumpFor(Duration::milliseconds(100));
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), true);
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::shafi);
}

// A page handed a store of its own writes that one: the process's has none of the page's keys
// (the prayer-time manager keeps its madhab in the process's store too).
TEST_F(LegacyOnboardingTest, V2PagesWriteTheStoreTheyAreHanded) {
  struct Case {
    const char* name;
    std::function<ui::WidgetPtr()> page;
    std::function<void()> act;
    std::vector<std::string> written;
    bool managerToo = false;  // the prayer-time manager writes the key to its own store as well
  } cases[] = {
      {"madhab", [] { return OnboardingPageMadhabV2([] {}, [] {}); },
       [this] { tester->tap(ui::find::textContaining("Later Asr Time")); }, {"earlierAsrTime"}, true},
      {"notifications switched off", [] { return OnboardingPageNotificationsV2({}); },
       [this] {
         // The order counts: permission is answered first, and then the switch is turned off,
         // which writes the false values expected below.
         tap("Select Permission");
         tester->tap(ui::find::bySemanticsLabel("Enable Notifications").last());
       },
       {"hasNotificationsPermission", "allNotifications", "ishaNotifications", "istijabahNotifications"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh store per case, so a key found in it was written by this page.
    auto handed = platform::SharedPreferences::inMemory();
    show(OnboardingServices::provide(testing::onboardingServicesOver(handed), c.page()));
    c.act();
    pumpFor(Duration::seconds(1));
    // Expects false and not merely "not true": a key that was never written gives nullopt and
    // fails.
    for (const auto& key : c.written) EXPECT_EQ(handed->getBool(key), false) << key;
    // With managerToo set the check passes whatever the process's store holds; for the
    // notification case all four keys must be absent there.
    for (const auto& key : c.written) EXPECT_TRUE(c.managerToo || !prefs().containsKey(key)) << key;
    tester->pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(LegacyOnboardingTest, V2MadhabPageFallsBackToEnglishWithoutACatalogue) {
  // Replaces the fixture's manager and builds the tree by hand instead of through show(),
  // supplying just the provider, a direction and a screen size, so that the page finds no
  // catalogue.
  prayers = std::make_shared<PrayerTimeManager>(PrayerTimeManagerSettings{},
                                                testing::quietPrayerTimeDependencies(&revision));
  tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
      prayers,
      ui::Directionality({.textDirection = ui::TextDirection::ltr,
                          .child = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}},
                                                   .child = OnboardingPageMadhabV2([] {}, [] {})})})));
  pumpFor(Duration::milliseconds(100));
  EXPECT_TRUE(tester->any(ui::find::text("Madhab (School of Thought)")));
  EXPECT_TRUE(tester->any(ui::find::textContaining("Maliki, Shafi'i, Hanbali")));
}

}  // namespace
}  // namespace tessarin
