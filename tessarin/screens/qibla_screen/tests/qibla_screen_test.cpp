/*
 * Builds the whole Qibla tab from a set of scene options and drives it with taps, pulls, holds,
 * heading samples and lifecycle changes on a virtual surface. A test fills the options, replaces
 * the hooks it wants to watch through configureHooks, calls show, and then reads texts, positions,
 * haptics or its own counters. The widgets and the tests share process-wide state, such as the
 * feedback and just-updated flags, the channel registry and the haptics log, so the fixture resets
 * it around a test. Futures left open by a test hold a sheet or a request in its middle state
 * until the test completes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/haptics.h"
#include "platform/heading_host.h"
#include "platform/shared_preferences.h"
#include "tessarin/components/mtn/mtn_banners.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/screens/qibla_screen/compass.h"
#include "tessarin/screens/qibla_screen/qibla_header.h"
#include "tessarin/screens/prayers_screen/prayer_screen_header.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"
#include "tessarin/previews/qibla/qibla_screen_views.h"
#include "tessarin/screens/qibla_screen/update_location_widget.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/testing/finders.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

namespace find = ui::find;
using core::Duration;

class QiblaScreenTest : public ::testing::Test {
 protected:
  // These accessors return references, so the assignments write the flags the widgets read. The
  // preferences are installed before a scene exists because the widgets look them up globally.
  void SetUp() override {
    platform::ChannelRegistry::instance().reset();
    platform::Haptics::instance().reset();
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    Dimensions::resetForTesting();
    qiblaFeedbackEnabled() = true;
    locationJustUpdated() = false;
    platform::SharedPrefs::setInstance(prefs);
    // The Arabic test takes half of this width as the middle of the screen.
    tester.setSurfaceSize({393, 852});
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  void TearDown() override {
    // Replacing the tree disposes the screen's state while the channels and preferences are still
    // in place; the orientation lock, for one, sends its release at that moment.
    tester.pumpWidget(ui::SizedBox({}));
    platform::ChannelRegistry::instance().reset();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
    Dimensions::resetForTesting();
  }

  void show(QiblaSceneOptions o) {
    // A scene of its own each time: the state reads its options once.
    tester.pumpWidget(ui::SizedBox({}));
    // The options are a copy, so filling in the defaults leaves the caller's object as it was.
    if (o.language.empty()) o.language = "en";
    o.headingGiven = true;
    tester.pumpWidget(qiblaScene(o));
    // The screen starts its view model after the first frame, so one frame is not enough; these
    // two let the first heading reach the dial.
    tester.pump(Duration::milliseconds(50));
    tester.pump(Duration::milliseconds(50));
  }
  // Matches a whole text, not a part of it; for parts the tests use find::textContaining.
  bool hasText(const std::string& t) {
    auto all = tester.texts();
    return std::find(all.begin(), all.end(), t) != all.end();
  }
  std::string spoken() {
    return tester.widget<ui::Semantics>(find::byKey(ui::ValueKey<std::string>("qibla-compass-semantics")))
        .properties.value.value_or("");
  }
  // Degrees clockwise from the top of the screen, from the needle to the centre of `f`.
  double clockwiseAngle(const ui::Finder& f) {
    // The needle's centre is the pivot of the dial, so angles taken from it do not depend on where
    // the layout puts the compass.
    auto centre = tester.getCenter(find::byWidgetPredicate(
        [](const ui::Widget& w) {
          auto* i = dynamic_cast<const ui::Image*>(&w);
          return i && i->assetName == "assets/compass_needle.svg";
        },
        "needle"));
    auto p = tester.getCenter(f);
    // With x first and y turned upwards, atan2 gives 0 at the top and grows clockwise. A point
    // straight to the right gives 90; one straight to the left gives -90, which the next line
    // turns into 270.
    double a = std::atan2(p.dx - centre.dx, centre.dy - p.dy) * 180 / std::numbers::pi;
    return a < 0 ? a + 360 : a;
  }
  ui::Finder marker() {
    return find::byWidgetPredicate(
        [](const ui::Widget& w) {
          auto* i = dynamic_cast<const ui::Image*>(&w);
          return i && i->assetName == "assets/Kaba_Qibla_Icon.svg";
        },
        "Kaaba marker");
  }

  // Declared before the tester, so it is destroyed after it and the preferences outlive the
  // widgets.
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  ui::WidgetTester tester;
};

TEST_F(QiblaScreenTest, FromLondonTheMarkerStandsNineteenDegreesClockwise) {
  QiblaSceneOptions o;
  o.heading = 100;
  show(o);
  EXPECT_TRUE(hasText("Turn to your right"));
  // The spoken degrees are rounded to tens, so 18.99 is read as 20, while the marker is drawn at
  // the exact angle.
  EXPECT_EQ(spoken(), "Qibla is 20 degrees to your right");
  // The bearing from London is 118.99°: the marker stands 18.99° clockwise of the needle.
  EXPECT_NEAR(clockwiseAngle(marker()), 18.99, 0.05);
  // North is 100° anticlockwise from the top.
  EXPECT_NEAR(clockwiseAngle(find::text("N")), 260, 1.0);
}

TEST_F(QiblaScreenTest, FacingMakkahLightsTheDotAndPlaysTheAlignment) {
  QiblaSceneOptions o;
  // The bearing is 118.99°, so this heading is 0.01° off and well inside the 5° that count as
  // facing.
  o.heading = 119;
  show(o);
  EXPECT_TRUE(hasText("You're facing Makkah"));
  EXPECT_FALSE(hasText("Turn to your right"));
  EXPECT_EQ(spoken(), "Facing qibla");
  auto& dot = tester.widget<QiblaDotWidget>(find::byType<QiblaDotWidget>());
  EXPECT_TRUE(dot.facing);
  auto& disc = tester.widget<ui::Container>(find::descendant(find::byType<QiblaDotWidget>(), find::byType<ui::Container>()));
  ASSERT_TRUE(disc.args.decoration);
  EXPECT_EQ(disc.args.decoration->color, kQiblaPeach);
  // Three impacts of the same kind and nothing else: the log was cleared in SetUp, so an extra
  // pulse or a repeat of the alignment within the shown frames would fail.
  std::vector<platform::HapticKind> heavy(3, platform::HapticKind::heavyImpact);
  EXPECT_EQ(platform::Haptics::instance().kinds(), heavy);
}

TEST_F(QiblaScreenTest, InArabicWestStaysLeftAndTurkishPutsTheDirectionFirst) {
  QiblaSceneOptions o;
  // Facing north, west belongs on the left half and east on the right. A right-to-left layout that
  // mirrored the dial would swap the two letters.
  o.heading = 0;
  o.language = "ar";
  show(o);
  double west = tester.getCenter(find::text("غ")).dx;
  double east = tester.getCenter(find::text("ق")).dx;
  EXPECT_LT(west, 393 / 2.0);
  EXPECT_GT(east, 393 / 2.0);
  QiblaSceneOptions t;
  t.heading = 100;
  t.language = "tr";
  show(t);
  EXPECT_TRUE(hasText("Sağa dönün")) << ::testing::PrintToString(tester.texts());
}

TEST_F(QiblaScreenTest, NearTheKaabaTheDialGivesWayToTheGreeting) {
  QiblaSceneOptions o;
  o.state = QiblaSceneOptions::State::nearMakkah;
  show(o);
  // The marker and the dial must both be gone, since a bearing taken this close to the Kaaba says
  // nothing useful.
  EXPECT_FALSE(tester.any(marker()));
  EXPECT_FALSE(tester.any(find::byType<Compass>()));
  EXPECT_TRUE(tester.any(find::textContaining("You're in Makkah?")));
  EXPECT_TRUE(tester.any(find::textContaining("GPS is not accurate enough")));
}

TEST_F(QiblaScreenTest, AStaleManualLocationShowsThePrompt) {
  QiblaSceneOptions o;
  o.state = QiblaSceneOptions::State::updatePrompt;
  show(o);
  EXPECT_FALSE(tester.any(find::byType<Compass>()));
  EXPECT_TRUE(hasText("Update Location"));
  EXPECT_TRUE(hasText("Set to Automatic"));
  EXPECT_TRUE(tester.any(find::textContaining("LAST UPDATED")));
  // Grey city at 50 % with a manual location not refreshed.
  EXPECT_EQ(qiblaHeaderTint(false, false, true), ui::Color(0xFF9E9E9E).withOpacity(0.5));
  // The last argument decides here: the same manual location, not refreshed, stays white when it
  // is false.
  EXPECT_EQ(qiblaHeaderTint(false, false, false), ui::Color(0xFFFFFFFF));
}

TEST_F(QiblaScreenTest, TheBannerFormScalesTheDialAndShowsThePartnersBanner) {
  QiblaSceneOptions plain, banner;
  banner.state = QiblaSceneOptions::State::banner;
  // A finder holds no widget, so the same one serves both scenes.
  auto ticks = find::byWidgetPredicate(
      [](const ui::Widget& w) {
        auto* p = dynamic_cast<const ui::CustomPaint*>(&w);
        return p && dynamic_cast<const CompassNotchesPainter*>(p->painter.get());
      },
      "tick marks");
  show(plain);
  // Measured and kept as a number before the second show, which throws this tree away.
  double full = tester.getSize(ticks).width;
  EXPECT_FALSE(tester.any(find::byType<MtnBannerLaylatulQadr>()));
  show(banner);
  auto& compass = tester.widget<Compass>(find::byType<Compass>());
  EXPECT_EQ(compass.scale, 0.9);
  EXPECT_NEAR(tester.getSize(ticks).width, 0.9 * full, 0.01);
  // The room the dial gives up holds the partner's banner, placed as the Qibla's.
  ASSERT_TRUE(tester.any(find::byType<MtnBannerLaylatulQadr>()));
  EXPECT_EQ(tester.widget<MtnBannerLaylatulQadr>(find::byType<MtnBannerLaylatulQadr>()).args.placement, "qibla");
}

TEST_F(QiblaScreenTest, DebugModeShowsTheSensorStrip) {
  QiblaSceneOptions o;
  o.state = QiblaSceneOptions::State::debugStrip;
  o.autoPilot = true;
  show(o);
  EXPECT_TRUE(tester.any(find::byType<QiblaDebugSensorStrip>()));
  EXPECT_TRUE(hasText("Compass"));
  // With auto-pilot on, the information button takes the place of the auto-pilot widget, so
  // exactly one of the two is found.
  EXPECT_TRUE(tester.any(find::byType<QiblaInformation>()));
  EXPECT_FALSE(tester.any(find::byType<AutoPilotQiblaWidget>()));
}

TEST_F(QiblaScreenTest, UpdateLocationRecordsTheAttemptAndShowsTheCompass) {
  int updates = 0;
  platform::HeadingHost* host = nullptr;
  QiblaSceneOptions o;
  o.state = QiblaSceneOptions::State::updatePrompt;
  // The scene hands out its heading host when it is ready; the pointer is used further down to
  // send a sample by hand.
  o.onHostReady = [&](platform::HeadingHost& h) { host = &h; };
  o.configureHooks = [&](QiblaScreenHooks& h) {
    h.updateLocation = [&]() -> runtime::Future<void> {
      ++updates;
      co_return;
    };
  };
  show(o);
  // Clears what the scene played while it was built, so the list below holds the tap's own impact.
  platform::Haptics::instance().reset();
  tester.tap(find::text("Update Location"));
  tester.pump(Duration::milliseconds(50));
  EXPECT_EQ(updates, 1);
  // This flag is what lets the compass replace the prompt although the location is still a manual
  // one.
  EXPECT_TRUE(locationJustUpdated());
  EXPECT_EQ(platform::Haptics::instance().kinds(), std::vector<platform::HapticKind>{platform::HapticKind::heavyImpact});
  EXPECT_EQ(prefs->getString("locationUpdatedDate"), locationUpdatedDateText(core::DateTime::now()));
  // The tab shows the compass at its next rebuild: the next heading sample.
  host->emitRaw(core::Json{{"heading", 101}, {"accuracy", 5}});
  tester.pump(Duration::milliseconds(50));
  EXPECT_TRUE(tester.any(find::byType<Compass>()));
  // Going to the background brings the prompt back for a manual location.
  tester.setAppLifecycleState(ui::AppLifecycleState::inactive);
  tester.pump(Duration::milliseconds(50));
  EXPECT_FALSE(locationJustUpdated());
  EXPECT_TRUE(hasText("Update Location"));
}

TEST_F(QiblaScreenTest, InManualModeBothPromptButtonsOnlyOpenTheNoPermissionSheet) {
  int updates = 0, sheets = 0, automatic = 0;
  QiblaSceneOptions o;
  o.state = QiblaSceneOptions::State::updatePrompt;
  o.configureHooks = [&](QiblaScreenHooks& h) {
    h.updateLocation = [&]() -> runtime::Future<void> {
      ++updates;
      co_return;
    };
    h.setInAppAutomaticLocation = [&](bool) { ++automatic; };
    h.showNoPermissionSheet = [&](ui::BuildContext&) -> runtime::Future<void> {
      ++sheets;
      co_return;
    };
  };
  show(o);
  (void)prefs->setBool("manualMode", true);
  // The scene may already hold a time, so the old value is kept and compared at the end; an
  // unchanged one shows that no attempt was recorded.
  auto stored = prefs->getString("locationUpdatedTime");
  tester.tap(find::text("Update Location"));
  tester.tap(find::text("Set to Automatic"));
  tester.pump(Duration::milliseconds(50));
  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(automatic, 0);
  EXPECT_FALSE(locationJustUpdated());
  EXPECT_EQ(prefs->getString("locationUpdatedTime"), stored);
}

TEST_F(QiblaScreenTest, SetToAutomaticSilencesTheFeedbackWhileTheAutoPilotSheetIsUp) {
  std::vector<bool> automatic;
  // Stays open until the test completes it, which stands for a sheet the user has not closed yet.
  auto sheet = std::make_shared<runtime::Completer<void>>();
  QiblaSceneOptions o;
  o.state = QiblaSceneOptions::State::updatePrompt;
  o.configureHooks = [&](QiblaScreenHooks& h) {
    h.setInAppAutomaticLocation = [&](bool v) { automatic.push_back(v); };
    h.showAutoPilotSheet = [sheet](ui::BuildContext&) { return sheet->future(); };
  };
  show(o);
  tester.tap(find::text("Set to Automatic"));
  tester.pump(Duration::milliseconds(50));
  EXPECT_EQ(automatic, std::vector<bool>{true});
  // The switch goes off while the sheet's future is pending and comes back once it completes, so
  // the compass does not vibrate behind the sheet.
  EXPECT_FALSE(qiblaFeedbackEnabled());
  sheet->complete();
  tester.pump(Duration::milliseconds(50));
  EXPECT_TRUE(qiblaFeedbackEnabled());
}

TEST_F(QiblaScreenTest, PullToRefreshWalksTheHeaderThroughItsStates) {
  QiblaSceneOptions o;
  o.heading = 100;
  show(o);
  auto gesture = tester.startGesture(tester.getCenter(find::byType<Compass>()));
  // Splits the distance into six moves with a frame after each, so the header sees a drag and not
  // one jump. The finger stays down between pulls: 160 passes the threshold, -150 leaves 10 and
  // withdraws the offer, and 150 more brings it back to 160.
  auto pull = [&](double dy) {
    for (int i = 0; i < 6; ++i) {
      gesture.moveBy({0, dy / 6});
      tester.pump();
    }
  };
  pull(160);
  EXPECT_TRUE(hasText("Release to refresh location"));
  pull(-150);
  EXPECT_FALSE(hasText("Release to refresh location"));
  pull(150);
  gesture.up();
  // The view model's start answers at once on this host: the header shows it done.
  tester.pump();
  EXPECT_TRUE(hasText("Location refreshed"));
  // The finished state shows for a short while and then gives way to the direction text.
  tester.pump(Duration::milliseconds(700));
  tester.pumpAndSettle();
  EXPECT_FALSE(hasText("Location refreshed"));
  EXPECT_TRUE(hasText("Turn to your right"));
}

TEST_F(QiblaScreenTest, TheTabLocksTheOrientationWhileItExists) {
  std::vector<std::string> calls;
  // Set after SetUp has cleared the registry and before the scene is mounted, or the first lock
  // call would be missed.
  platform::ChannelRegistry::instance().setMethodHandler(
      "com.zandrel.zandrel/system_gestures", [&](const platform::MethodCall& call) -> runtime::Future<core::Json> {
        calls.push_back(call.method() + " " + call.arguments().dump());
        return runtime::Future<core::Json>::value(core::Json{{"applied", true}});
      });
  show({});
  tester.pumpWidget(ui::SizedBox({}));
  tester.pump();
  // The exact list also shows that rebuilds during the scene do not send the lock again.
  EXPECT_EQ(calls, (std::vector<std::string>{R"(setLocksInterfaceOrientation {"locks":true})",
                                             R"(setLocksInterfaceOrientation {"locks":false})"}));
}

TEST_F(QiblaScreenTest, TheInformationButtonOpensTheTroubleshootingSheet) {
  QiblaSceneOptions o;
  // The information button is shown while auto-pilot is on, so without this there would be nothing
  // to tap.
  o.autoPilot = true;
  show(o);
  tester.tap(find::bySemanticsLabel("Qibla info"));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.openSheets().size(), 1u);
  EXPECT_TRUE(hasText("Qibla Troubleshooting"));
  EXPECT_TRUE(hasText("Still Have an Issue?"));
}

TEST_F(QiblaScreenTest, TheDebugStripOpensTheDiagnosticsOnATap) {
  int opened = 0;
  QiblaSceneOptions o;
  o.state = QiblaSceneOptions::State::debugStrip;
  o.autoPilot = true;
  o.configureHooks = [&](QiblaScreenHooks& h) { h.openDiagnostics = [&](ui::BuildContext&) { ++opened; }; };
  show(o);
  tester.tap(find::byType<QiblaDebugSensorStrip>());
  // No frame is pumped after the tap, so the hook has to be called from the tap handler itself.
  EXPECT_EQ(opened, 1);
}

TEST_F(QiblaScreenTest, InStagingAFiveSecondHoldOpensTheDiagnostics) {
  int opened = 0;
  // The environment is changed before the scene is built. TearDown does not put it back, so the
  // last line of the test does; the checks are EXPECTs, which let the test run on to it.
  EnvironmentManager::instance().overrideEnvironment(Environment::staging);
  QiblaSceneOptions o;
  o.configureHooks = [&](QiblaScreenHooks& h) { h.openDiagnostics = [&](ui::BuildContext&) { ++opened; }; };
  show(o);
  // A new touch for each hold, so the 4.9 s of the first do not count towards the second, which
  // has to reach 5 s by itself.
  auto hold = [&](Duration d) {
    auto g = tester.startGesture(tester.getCenter(find::byType<Compass>()));
    tester.pump(d);
    g.up();
    tester.pump();
  };
  hold(Duration::milliseconds(4900));
  EXPECT_EQ(opened, 0);
  hold(Duration::seconds(5));
  EXPECT_EQ(opened, 1);
  EnvironmentManager::resetForTesting();
}

TEST_F(QiblaScreenTest, StillHaveAnIssueBuildsTheAddressOnceAndOpensTheFormOnlyFromTheOpenSheet) {
  int built = 0;
  std::vector<std::string> launched;
  auto address = std::make_shared<runtime::Completer<std::string>>();
  QiblaSceneOptions o;
  o.autoPilot = true;
  // The hooks capture `address` by reference, so the fresh completer put there later serves the
  // second opening of the sheet.
  o.configureHooks = [&](QiblaScreenHooks& h) {
    h.buildQiblaFeedbackUri = [&](const QiblaViewModel&) {
      ++built;
      return address->future();
    };
    h.launchSupportUri = [&](std::string uri) -> runtime::Future<bool> {
      launched.push_back(uri);
      // Answering false takes the failure path: the sheet closes and the message appears.
      co_return false;
    };
  };
  show(o);
  tester.tap(find::bySemanticsLabel("Qibla info"));
  tester.pumpAndSettle();
  tester.tap(find::bySemanticsLabel("Still Have an Issue?"));
  tester.pump();
  tester.tap(find::bySemanticsLabel("Still Have an Issue?"));  // busy: nothing more
  tester.pump();
  // The second tap came while the address was still pending, so one build shows that the button
  // ignores taps until the first request ends.
  EXPECT_EQ(built, 1);
  address->complete("https://support.example/form?d=1");
  tester.pumpAndSettle();
  EXPECT_EQ(launched, std::vector<std::string>{"https://support.example/form?d=1"});
  EXPECT_TRUE(tester.openSheets().empty());
  EXPECT_TRUE(hasText("Could not open the support form."));

  // Closed while the address is built: the form is not opened.
  address = std::make_shared<runtime::Completer<std::string>>();
  tester.pumpAndSettle(Duration::milliseconds(500));
  tester.tap(find::bySemanticsLabel("Qibla info"));
  tester.pumpAndSettle();
  tester.tap(find::bySemanticsLabel("Still Have an Issue?"));
  tester.pump();
  // Closes the sheet through its own navigator while the address is pending. The completion that
  // follows arrives with the sheet gone, and the launch count must stay at 1.
  ui::Navigator::of(tester.element(find::text("Qibla Troubleshooting"))).pop();
  tester.pumpAndSettle();
  address->complete("https://support.example/form?d=2");
  tester.pumpAndSettle();
  EXPECT_EQ(launched.size(), 1u);
}

// Peach needs facing together with an automatic or a just updated location. Facing on an old
// manual location is not enough: it gives grey when the last flag is set and white when it is not.
// The remaining rows are white because the location is automatic, just updated, or the last flag
// is off.
TEST(QiblaHeaderTint, RulesInOrder) {
  const ui::Color peach = kQiblaPeach, white{0xFFFFFFFF}, grey = ui::Color(0xFF9E9E9E).withOpacity(0.5);
  struct Case {
    bool facing, inApp, justUpdated, full;
    ui::Color want;
  } cases[] = {
      {true, true, false, true, peach},   {true, false, true, true, peach},  {false, false, false, true, grey},
      {true, false, false, true, grey},   {true, false, false, false, white}, {false, true, false, true, white},
      {false, false, true, true, white},  {false, false, false, false, white},
  };
  for (const auto& c : cases) {
    locationJustUpdated() = c.justUpdated;
    // The just-updated flag is not an argument but is read from the global set one line above, so
    // the order of the two lines matters.
    EXPECT_EQ(qiblaHeaderTint(c.facing, c.inApp, c.full), c.want)
        << c.facing << c.inApp << c.justUpdated << c.full;
  }
  // This test runs without the fixture and so puts the flag back itself.
  locationJustUpdated() = false;
}

TEST_F(QiblaScreenTest, SpacedCityText) {
  // A hair space follows each ordinary space, the trailing one included; the ordinary spaces stay.
  EXPECT_EQ(qiblaSpacedText("Kuala Lumpur "), "Kuala \u200ALumpur \u200A");
}


// On a location set by hand the page frame shows the prayers screen's notice, whose tap opens
// the no-permission sheet; with the location automatic there is none.
TEST_F(QiblaScreenTest, ALocationSetByHandShowsTheNoticeThatOpensTheNoPermissionSheet) {
  int sheets = 0;
  QiblaSceneOptions o;
  o.state = QiblaSceneOptions::State::manualLocation;
  o.configureHooks = [&](QiblaScreenHooks& h) {
    h.showNoPermissionSheet = [&](ui::BuildContext&) -> runtime::Future<void> {
      ++sheets;
      co_return;
    };
  };
  show(o);
  ASSERT_TRUE(tester.any(find::byType<NoLocationPermissionHeaderWidget>()));
  // The tap goes to the gesture detector inside the notice, so it hits the notice's own handler
  // and not something else on the page.
  tester.tap(find::descendant(find::byType<NoLocationPermissionHeaderWidget>(), find::byType<ui::GestureDetector>()));
  tester.pump(Duration::milliseconds(50));
  EXPECT_EQ(sheets, 1);
  // The default scene has an automatic location, and show clears the old tree first, so a notice
  // found here could not be left over.
  show(QiblaSceneOptions{});
  EXPECT_FALSE(tester.any(find::byType<NoLocationPermissionHeaderWidget>()));
}

}  // namespace
}  // namespace tessarin
