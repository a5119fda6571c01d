// The v5 set-up pages (the v4 pages with the v5 option) over the host's stand-ins: the location
// page's searching and granted animations, the madhab answer under the v5 key, the confirmation
// notification of a grant, and the v5 flow's own autopilot run.

#include "tessarin/screens/onboarding_v5/pages/onboarding_core_setup_pages_v5.h"

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/pages/onboarding_core_setup_pages_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/services/location/onboarding_autopilot_setup.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/text.h"
#include "ui/painting/asset_bundle.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::LocationAuthorization;
using platform::PermissionStatus;

class SetupPagesV5 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
    // Parsed animations outlive a test, so one test's replaced file could otherwise be played in
    // the next.
    ui::raster::VectorAnimationCache::clear();
    // The set-up objects belong to the flow and not to the page, so a run started in one test
    // would still count as started in another.
    for (auto flow : {OnboardingPageFlow::v4, OnboardingPageFlow::v5})
      OnboardingAlwaysLocationPageV4::autopilotSetup(flow).resetForTesting();
  }
  void TearDown() override {
    OnboardingV4PagesTest::TearDown();
    for (auto flow : {OnboardingPageFlow::v4, OnboardingPageFlow::v5})
      OnboardingAlwaysLocationPageV4::autopilotSetup(flow).resetForTesting();
  }
  std::function<void()> next() {
    return [this] { ++continued; };
  }
  // The progress of the area's layer playing `asset`.
  ui::AnimationPtr<double> layer(const std::string& asset) {
    // The location page keeps its searching and granted animations mounted together, so a lookup
    // by type alone would be ambiguous; the asset path tells them apart. Null means that no view
    // plays the asset, which is how the unreadable file is recognised below.
    for (auto* e : tester->elements(ui::find::byType<ui::raster::VectorAnimationView>())) {
      const auto& view = static_cast<const ui::raster::VectorAnimationView&>(e->widget());
      if (view.args.asset == asset) return view.args.progress;
    }
    return nullptr;
  }
  bool labelled(const std::string& label) { return tester->any(ui::find::bySemanticsLabel(label)); }
  // Stores a location as if an earlier visit had found it. The city name carries the distinction
  // the tests use: "London - default" counts as no real location, "Paris" as a found one. The
  // writes are not awaited, and the page is shown straight after.
  void storeLocation(const std::string& city, double lat, double lng) {
    runtime::unawaited(prefs().setDouble("latitude", lat));
    runtime::unawaited(prefs().setDouble("longitude", lng));
    set("cityName", city);
  }
};

constexpr const char* kSearching = "Searching for location animation";
constexpr const char* kGranted = "Location permission granted animation";

// The stored suffix must not reach the screen: the name is "London - default" and the page shows
// "London". The default does not hold the user up either, as Next still continues.
TEST_F(SetupPagesV5, TheDefaultLocationKeepsSearchingAndShowsLondonWithNext) {
  storeLocation("London - default", 51.509865, -0.118092);
  show(OnboardingLocationPageV5(next()));
  EXPECT_TRUE(labelled(kSearching));
  EXPECT_FALSE(labelled(kGranted));
  EXPECT_TRUE(shows("London"));
  auto searching = layer(OnboardingLocationPageV4::kSearchingAsset);
  ASSERT_TRUE(searching);
  // A looping value can jump back to its start, so the later check asks for a different value, not
  // a larger one.
  const double before = searching->value();
  pumpFor(Duration::milliseconds(300));
  EXPECT_NE(searching->value(), before);  // it loops
  EXPECT_DOUBLE_EQ(layer(OnboardingLocationPageV4::kGrantedAsset)->value(), 0);
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

// Access is already granted and the host has a position, so the first Next looks for the location
// and the second one continues. That is why `continued` is 1 after two taps.
TEST_F(SetupPagesV5, ALocationFoundHerePlaysTheGrantedAnimationOnce) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(platform::Position{.latitude = 48.8566, .longitude = 2.3522, .accuracy = 5});
  show(OnboardingLocationPageV5(next()));
  EXPECT_TRUE(labelled(kSearching));
  // Tapped without tapText, which also runs the clock and could pass the start of the animation
  // before the loop below looks at it.
  tester->tap(ui::find::text("Next").last());
  auto granted = layer(OnboardingLocationPageV4::kGrantedAsset);
  auto searching = layer(OnboardingLocationPageV4::kSearchingAsset);
  bool midway = false;
  // Looks every 50 ms, for at most 200 × 50 ms = 10 s, for a value strictly between 0 and 1. A
  // layer that jumped from 0 to 1 would never give one, so the loop would end with `midway` false.
  for (int i = 0; i < 200 && !midway; ++i) {
    pumpFor(Duration::milliseconds(50));
    midway = granted->value() > 0 && granted->value() < 1;
  }
  EXPECT_TRUE(midway);  // played, not snapped
  EXPECT_TRUE(labelled(kGranted));
  pumpFor(Duration::seconds(5));
  EXPECT_DOUBLE_EQ(granted->value(), 1);  // once: it stays on its last frame
  // The granted layer has ended by now, so the searching layer is sampled twice, 300 ms apart, to
  // show that it no longer runs underneath.
  const double still = searching->value();
  pumpFor(Duration::milliseconds(300));
  EXPECT_DOUBLE_EQ(searching->value(), still);  // the search stopped
  EXPECT_NE(prefs().getString("cityName"), "London - default");
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

// The value is read right after show(), with no further pumping: 1 at that point means the layer
// was put at its end, not played up to it.
TEST_F(SetupPagesV5, ARealLocationStoredBeforeStandsAtTheLastFrame) {
  storeLocation("Paris", 48.8566, 2.3522);
  show(OnboardingLocationPageV5(next()));
  EXPECT_TRUE(labelled(kGranted));
  EXPECT_DOUBLE_EQ(layer(OnboardingLocationPageV4::kGrantedAsset)->value(), 1);
  EXPECT_TRUE(shows("Paris"));
}

// The permission must start undetermined for the dialog to be asked at all. The long pump after
// the tap lets the whole refusal path finish before the stored city is read.
TEST_F(SetupPagesV5, ARefusalStoresLondonAndTheSearchGoesOn) {
  platform::LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  show(OnboardingLocationPageV5(next()));
  tapText("Next", Duration::seconds(30));
  EXPECT_EQ(prefs().getString("cityName"), "London - default");
  EXPECT_TRUE(labelled(kSearching));
  EXPECT_DOUBLE_EQ(layer(OnboardingLocationPageV4::kGrantedAsset)->value(), 0);
  EXPECT_TRUE(shows("London"));
}

TEST_F(SetupPagesV5, AnUnreadableAnimationFileShowsThePicture) {
  const std::string asset = OnboardingLocationPageV4::kGrantedAsset;
  // The real bytes are kept because the registration replaces them for later tests too. They go
  // back before the first check, and the cache is cleared so that the bad content is not
  // remembered.
  const auto real = ui::loadAsset(asset);
  ui::registerAssetBytes(asset, std::make_shared<const std::string>("not an animation"));
  storeLocation("Paris", 48.8566, 2.3522);
  show(OnboardingLocationPageV5(next()));
  pumpFor(Duration::milliseconds(200));
  // Looked up while the page still stands on the bad bytes; the result is checked once the asset
  // is restored.
  const bool gone = layer(asset) == nullptr;
  ui::registerAssetBytes(asset, real);
  ui::raster::VectorAnimationCache::clear();
  EXPECT_TRUE(gone);
  EXPECT_TRUE(tester->any(ui::find::byType<ui::Image>()));
  EXPECT_TRUE(labelled(kGranted));
}

// The tap alone stores the answer and the Asr flag, before Next; the completion event is read
// after Next. The v4 key and event must stay absent, or the two flows would share answers.
TEST_F(SetupPagesV5, TheMadhabAnswerGoesUnderTheV5KeyOnly) {
  show(OnboardingMadhabPageV5(next()));
  tapText("Later Asr Time - Hanafi");
  EXPECT_EQ(prefs().getString("onboarding_v5_madhab"), OnboardingMadhabPageV4::kLaterAnswer);
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), false);
  tapText("Next", Duration::milliseconds(500));
  EXPECT_FALSE(prefs().containsKey("onboarding_v4_madhab"));
  EXPECT_TRUE(captured("onboarding_v4_madhab_completed").empty());
  const auto events = captured("onboarding_v5_madhab_completed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["source"], "onboarding_v5");
  EXPECT_EQ(events[0]["step_id"], "madhab");
  EXPECT_EQ(events[0]["selected_answer"], "later_asr");
  EXPECT_EQ(events[0]["was_explicit_choice"], true);
}

TEST_F(SetupPagesV5, TheMadhabPreselectsFromTheV5AnswerAndStoresItsDefaultThere) {
  // A v4 answer is not the v5 one: the stored flag decides until the v5 key is written.
  set("onboarding_v4_madhab", std::string(OnboardingMadhabPageV4::kUnsureAnswer));
  set("earlierAsrTime", false);
  // With the flag false the page preselects the later time, so Next without a choice stores that
  // answer. Had the page read the v4 key, "unsure" would be stored here instead, and the event
  // still marks the choice as not explicit.
  show(OnboardingMadhabPageV5(next()));
  tapText("Next", Duration::milliseconds(500));
  EXPECT_EQ(prefs().getString("onboarding_v5_madhab"), OnboardingMadhabPageV4::kLaterAnswer);
  EXPECT_EQ(prefs().getString("onboarding_v4_madhab"), OnboardingMadhabPageV4::kUnsureAnswer);
  EXPECT_EQ(captured("onboarding_v5_madhab_completed").at(0)["was_explicit_choice"], false);
}

TEST_F(SetupPagesV5, AGrantShowsTheConfirmationBeforeTheSwitches) {
  permissions->setNotificationDialogAnswer(PermissionStatus::granted);
  show(OnboardingNotificationsPageV5(next()));
  // The manager hears of the answer first, then the switches: 127 must be there by then.
  std::optional<bool> shownFirst;
  // Records whether the confirmation existed at the first change only; later changes must not
  // overwrite it, since by then it could have arrived late.
  notifications->addListener([&] {
    if (!shownFirst) shownFirst = centre->find(OnboardingNotificationsPageV4::kConfirmationId).has_value();
  });
  tapText("Select Permissions", Duration::seconds(1));
  const auto confirmation = centre->find(OnboardingNotificationsPageV4::kConfirmationId);
  ASSERT_TRUE(confirmation);
  EXPECT_EQ(confirmation->title, "Notifications on ✅");
  EXPECT_EQ(confirmation->body, "You'll get prayer alerts just like this one, in shaa Allah.");
  EXPECT_EQ(confirmation->payload, "Maghrib");
  // An empty value also differs from true, so the test fails if the listener was never called.
  EXPECT_EQ(shownFirst, true);
  EXPECT_EQ(prefs().getBool("fajrNotifications"), true);
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

// The refusal must also leave the prayer switch stored as false, not merely unset.
TEST_F(SetupPagesV5, ARefusalShowsNoConfirmation) {
  permissions->setNotificationDialogAnswer(PermissionStatus::denied);
  show(OnboardingNotificationsPageV5(next()));
  tapText("Select Permissions", Duration::seconds(1));
  EXPECT_FALSE(centre->find(OnboardingNotificationsPageV4::kConfirmationId));
  EXPECT_EQ(prefs().getBool("fajrNotifications"), false);
}

// Both flows were reset in SetUp, so the v5 start can come only from this page, and the untouched
// v4 object shows that the flows do not share a run.
TEST_F(SetupPagesV5, TheAlwaysPageRunsTheV5FlowsOwnAutopilotSetup) {
  platform::LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  show(OnboardingAlwaysLocationPageV5(next()));
  tapText("Next");
  pumpFor(Duration::seconds(2));
  EXPECT_TRUE(OnboardingAlwaysLocationPageV4::autopilotSetup(OnboardingPageFlow::v5).hasStarted());
  EXPECT_FALSE(OnboardingAlwaysLocationPageV4::autopilotSetup(OnboardingPageFlow::v4).hasStarted());
}

}  // namespace
}  // namespace tessarin
