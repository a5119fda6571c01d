// The plug-in as the host registers it and the app calls it: snapshots, the interface dump, the
// event stream, the host view found late, and the app's own reading of what it answers.
#include "foldable/ios/foldable_plugin.h"

#include <cmath>
#include <thread>

#include "foldable/src/platform/foldable_platform.h"
#include "foldable/ios/foldable_diagnostics.h"
#include "foldable/ios/tests/native_fixture.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/shared_preferences.h"

namespace foldable::native::testing {
namespace {

using core::Json;
using Kind = platform::FoldableHost::Region::Kind;
constexpr core::Duration ms(int64_t n) { return core::Duration::milliseconds(n); }

// Keys come back in the map's own iteration order, so comparing the result with a literal list
// checks the order of the wire format as well as its names.
std::vector<std::string> keysOf(const Json& map) {
  std::vector<std::string> keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
  return keys;
}

class FoldablePluginTest : public NativeTest {};

// The fixture's host is not installed here, so the runtime offers neither the hinge nor the region
// interface. The screen is shown before registration, which is why the size classes are already
// the window's compact by regular.
TEST_F(FoldablePluginTest, APhoneWithoutTheInterfaces) {
  showScreen();
  registerPlugin();
  Json s = call("getSnapshot");
  EXPECT_EQ(keysOf(s), (std::vector<std::string>{"wireVersion", "supportLevel", "isFoldable", "hingeApiPresent",
                                                 "regionApiPresent", "angleUnitVerified", "strategy", "status",
                                                 "regions", "horizontalSizeClass", "verticalSizeClass",
                                                 "angleDegrees"}));
  // Nothing to report still fills the map: regions is an empty array and angleDegrees an explicit
  // null, so a reader finds the same keys on every device.
  EXPECT_EQ(s, Json::parse(R"({"wireVersion": 1, "supportLevel": "unsupported", "isFoldable": false,
    "hingeApiPresent": false, "regionApiPresent": false, "angleUnitVerified": false, "strategy": "none",
    "status": "unknown", "regions": [], "horizontalSizeClass": "compact", "verticalSizeClass": "regular",
    "angleDegrees": null})"));
  listen();
  // Without a hinge interface no reading can ever come, so the stream closes at once and sends no
  // snapshot first.
  EXPECT_EQ(events, std::vector<Json>{"end"});

  // The device information is shared by the whole process and the fixture's TearDown does not
  // restore it, so the test puts the host defaults back once the dump is checked.
  auto info = platform::Device::info();
  info.systemVersion = "17.4";
  info.model = "iPhone15,2";
  platform::Device::setInfo(info);
  Json dump = call("debugDumpNativeApi");
  EXPECT_EQ(keysOf(dump), (std::vector<std::string>{"systemVersion", "model", "hingeApiPresent", "regionApiPresent",
                                                    "builtWithNativeApi", "classes", "uiviewReservedSelectors",
                                                    "uiviewHingeSelectors", "uidevicehingeSelectors",
                                                    "delegateMethods"}));
  EXPECT_EQ(dump["systemVersion"], "17.4");
  EXPECT_EQ(dump["model"], "iPhone15,2");
  EXPECT_EQ(dump["builtWithNativeApi"], false);
  // Each class of interest keeps its key, in the order of classesOfInterest, even when the runtime
  // does not know it; the null entry is what marks it as absent.
  EXPECT_EQ(keysOf(dump["classes"]), (std::vector<std::string>(FoldableDiagnostics::classesOfInterest.begin(),
                                                               FoldableDiagnostics::classesOfInterest.end())));
  for (const auto& [name, entry] : dump["classes"].items()) EXPECT_TRUE(entry.is_null()) << name;
  EXPECT_EQ(dump["uiviewReservedSelectors"], Json::array());
  // An absent protocol gives null, whereas a selector search without matches gives an empty array.
  // The two cases stay distinguishable in the dump.
  EXPECT_EQ(dump["delegateMethods"], nullptr);
  platform::Device::setInfo(platform::Device::hostDefaults());

  EXPECT_THROW(call("foo"), platform::MissingPluginException);
}

// No screen is shown: the dump reads the object runtime and needs no host view. The delegate
// protocol is registered by hand after the host's own classes.
TEST_F(FoldablePluginTest, TheDumpOfAFoldable) {
  host.install();
  auto delegate = platform::ObjectRuntime::instance().registerProtocol("UIHingeInteractionDelegate");
  delegate->addMethodDescription(platform::objc::NSSelectorFromString("hingeInteraction:didUpdate:"), "v32@0:8@16@24",
                                 false);
  // This method is added second but with true as its last argument, and the dump lists it first.
  // Its empty type encoding covers the case of a name with nothing to print after it.
  delegate->addMethodDescription(platform::objc::NSSelectorFromString("hingeInteractionDidEnd:"), "", true);
  delegate->addMethodDescription({}, "v16@0:8", true);  // no selector: left out
  registerPlugin();
  Json dump = call("debugDumpNativeApi");
  EXPECT_EQ(dump["hingeApiPresent"], true);
  EXPECT_EQ(dump["regionApiPresent"], true);
  const Json& hinge = dump["classes"]["UIHingeInteraction"];
  EXPECT_EQ(hinge["superclass"], "Optional(NSObject)");
  EXPECT_EQ(hinge["instanceMethods"], Json::parse(R"(["initWithUpdateHandler:", "willMoveToView:", "didMoveToView:", "view"])"));
  EXPECT_EQ(hinge["classMethods"], Json::array());
  EXPECT_EQ(hinge["properties"], Json::parse(R"(["view"])"));
  EXPECT_EQ(hinge["protocols"], Json::parse(R"(["UIInteraction"])"));
  EXPECT_TRUE(dump["classes"]["UIHingeInteractionDelegate"].is_null());  // a protocol, not a class
  // Each entry is the name, two spaces and the type encoding, so an empty encoding leaves the two
  // spaces at the end. Methods added with true precede those added with false, whatever the order
  // of adding.
  EXPECT_EQ(dump["delegateMethods"], Json::parse(R"(["hingeInteractionDidEnd:  ", "hingeInteraction:didUpdate:  v32@0:8@16@24"])"));
  EXPECT_EQ(dump["uiviewReservedSelectors"], Json::parse(R"(["reservedRegionsOfKind:options:"])"));
  EXPECT_EQ(dump["uiviewHingeSelectors"], Json::array());
  EXPECT_EQ(dump["uidevicehingeSelectors"], Json::array());
}

TEST_F(FoldablePluginTest, BeforeAnyWindowOneRetryAQuarterSecondLater) {
  std::vector<std::string> logged;
  // The sink keeps only the plug-in's own messages. It captures a local vector by reference, so
  // the previous sink has to be back in place before the test returns.
  auto previous = platform::setLogSink([&](platform::LogLevel, std::string_view source, std::string_view message) {
    if (source == "FoldablePlugin") logged.push_back(std::string(message));
  });
  host.install();
  auto plugin = registerPlugin();
  Json s = call("getSnapshot");
  // The interfaces exist but no update has arrived, so the level is "unknown" and not
  // "unsupported". The size classes are "unspecified" because there is no view to take them from.
  EXPECT_EQ(s["supportLevel"], "unknown");
  EXPECT_EQ(s["regions"], Json::array());
  EXPECT_EQ(s["horizontalSizeClass"], "unspecified");
  EXPECT_EQ(s["verticalSizeClass"], "unspecified");
  // The registration's attempt and the snapshot's each schedule their one retry.
  EXPECT_EQ(logged.size(), 2u);
  // Both retries are due at 250 ms. The screen appears at 200 ms and changes nothing by itself;
  // the remaining 50 ms bring the retries, which find it.
  loop.advance(ms(200));
  auto view = showScreen();
  EXPECT_FALSE(plugin->regionObserver());
  loop.advance(ms(50));
  ASSERT_TRUE(plugin->regionObserver());
  // Two retries have run, yet there is one interaction: the second finds the first one's work and
  // adds nothing.
  EXPECT_EQ(view->interactions().size(), 1u);
  EXPECT_EQ(view->subviews().front(), plugin->regionObserver());

  // A retry that finds nothing schedules no other.
  uikit::Application::resetForTesting();
  // With the application reset there is no host view again, so this snapshot schedules a fresh
  // retry, which will fail.
  call("getSnapshot");
  // Ten seconds is forty times the retry delay, so a retry that rescheduled itself would leave
  // many more lines in the log than the six expected below.
  loop.advance(ms(10000));
  EXPECT_EQ(logged, (std::vector<std::string>{"no host view yet; one retry in 0.25 s",
                                              "no host view yet; one retry in 0.25 s", "the retry found the host view",
                                              "the retry found the host view", "no host view yet; one retry in 0.25 s",
                                              "the retry found no host view either"}));
  platform::setLogSink(previous);
}

TEST_F(FoldablePluginTest, HingeUpdatesStreamAsSnapshots) {
  host.install();
  showScreen();
  auto plugin = registerPlugin();
  Json s = call("getSnapshot");
  EXPECT_EQ(s["supportLevel"], "unknown");
  // The interface being present does not make the device foldable; that turns true with the first
  // hinge update.
  EXPECT_EQ(s["isFoldable"], false);
  EXPECT_EQ(s["hingeApiPresent"], true);
  EXPECT_EQ(s["regionApiPresent"], true);
  EXPECT_EQ(s["strategy"], "updateHandler");
  listen();
  EXPECT_TRUE(events.empty());  // nothing before the first update

  // The host sends the system's raw form, a status number and an angle in radians: 2 becomes
  // "partiallyOpen" and pi/2 becomes 90 degrees.
  host.sendHingeUpdate(2, M_PI / 2);
  loop.runUntilIdle();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["supportLevel"], "available");
  EXPECT_EQ(events[0]["isFoldable"], true);
  EXPECT_EQ(events[0]["angleUnitVerified"], true);
  EXPECT_EQ(events[0]["status"], "partiallyOpen");
  EXPECT_EQ(events[0]["angleDegrees"], 90.0);
  host.sendHingeUpdate(3, std::nullopt);
  loop.runUntilIdle();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["status"], "fullyOpen");
  // An update without an angle clears the field and does not repeat the earlier 90, while
  // angleUnitVerified stays true.
  EXPECT_EQ(events[1]["angleDegrees"], nullptr);
  EXPECT_EQ(events[1]["angleUnitVerified"], true);

  host.sendNoHinge();
  loop.runUntilIdle();
  // One report of no hinge makes two events, a last snapshot saying so and then the end of the
  // stream, taking the count from 2 to 4.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2]["supportLevel"], "availableNoHinge");
  EXPECT_EQ(events[2]["isFoldable"], false);
  EXPECT_EQ(events[2]["status"], "unknown");
  EXPECT_EQ(events[2]["angleDegrees"], nullptr);
  EXPECT_EQ(events[3], "end");

  // A later listener learns it at once.
  events.clear();
  listen();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["supportLevel"], "availableNoHinge");
  EXPECT_EQ(events[1], "end");
}

TEST_F(FoldablePluginTest, TheNewestListenerOnly) {
  host.install();
  showScreen();
  auto plugin = registerPlugin();
  listen();
  // The fixture's cancel also runs the loop, so the cancellation has reached the stream handler
  // before isListening is read.
  cancel();
  EXPECT_FALSE(plugin->streamHandler()->isListening());
  host.sendHingeUpdate(1, 0);  // nobody listens: dropped
  loop.runUntilIdle();
  EXPECT_TRUE(events.empty());
  listen();
  ASSERT_EQ(events.size(), 1u);  // the reading the source now has
  EXPECT_EQ(events[0]["status"], "closed");
  host.sendHingeUpdate(2, 1);
  loop.runUntilIdle();
  EXPECT_EQ(events.size(), 2u);

  // An emission from another thread arrives on the loop.
  std::thread([&] { plugin->streamHandler()->emit(HingeReading{FoldableHingeStatus::fullyOpen, 180.0, true}); }).join();
  // The thread has been joined, so emit has already returned; the count is still 2 because the
  // event is waiting in the loop and has not been delivered on the foreign thread.
  EXPECT_EQ(events.size(), 2u);
  loop.runUntilIdle();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2]["status"], "fullyOpen");
}

TEST_F(FoldablePluginTest, RegionChangesStreamWhenTheyChange) {
  host.install();
  host.setRegions({{Kind::division, true, {0, 0, 390, 844}}});
  auto view = showScreen();
  auto plugin = registerPlugin();
  listen();
  loop.runUntilIdle();  // the observer's first layout pass
  EXPECT_EQ(plugin->lastRegionSignature(), "division:true:(0.0, 0.0, 390.0, 844.0)");
  // No hinge update was sent: the first layout pass found a signature differing from the one
  // before it, and that alone sent a snapshot. Regions do not settle the support level, which
  // stays "unknown".
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["supportLevel"], "unknown");
  EXPECT_EQ(events[0]["regions"], Json::parse(R"([{"kind": "division", "active": true, "left": 0.0, "top": 0.0,
    "width": 390.0, "height": 844.0}])"));

  view->window()->setFrame({0, 0, 393, 800});  // a pass with the same regions
  loop.runUntilIdle();
  // The observer took the window's new size, which shows that the resize reached it. The unchanged
  // event count below therefore comes from the equal signature and not from a missing pass.
  EXPECT_EQ(plugin->regionObserver()->frame(), (platform::objc::Rect{0, 0, 393, 800}));
  EXPECT_EQ(events.size(), 1u);

  // Only the active flag differs, which is enough: the signature goes from "division:true:" to
  // "division:false:" with the same frame. The regions are compared during a layout pass, so the
  // test asks for one afterwards.
  host.setRegions({{Kind::division, false, {0, 0, 390, 844}}});
  plugin->regionObserver()->setNeedsLayout();
  loop.runUntilIdle();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["regions"][0]["active"], false);

  // Once the device is known to have no hinge, region changes send nothing.
  host.sendNoHinge();
  loop.runUntilIdle();
  events.clear();
  listen();
  // Listening again delivered the known snapshot and the end; they are dropped so that the last
  // check sees only what the region change sends.
  events.clear();
  host.setRegions({{Kind::occlusion, true, {1, 2, 3, 4}}});
  plugin->regionObserver()->setNeedsLayout();
  loop.runUntilIdle();
  // The signature is still followed after the no-hinge report, so the change was noticed and the
  // silence is deliberate.
  EXPECT_EQ(plugin->lastRegionSignature(), "occlusion:true:(1.0, 2.0, 3.0, 4.0)");
  EXPECT_TRUE(events.empty());
}

TEST_F(FoldablePluginTest, ManySnapshotsOneInteractionOneObserver) {
  host.install();
  auto view = showScreen();
  auto plugin = registerPlugin();
  // Each snapshot also attempts to attach, so fifty calls would stack up interactions and
  // observers if an attempt did not first look for what is already there.
  for (int i = 0; i < 50; ++i) call("getSnapshot");
  EXPECT_EQ(view->interactions().size(), 1u);
  EXPECT_EQ(view->subviews().size(), 1u);
  EXPECT_EQ(host.interactionCount(), 1u);
  // A discarded observer is replaced by the next attempt.
  plugin->regionObserver()->removeFromSuperview();
  // Leaving its superview is enough for the plug-in to report no observer, and this is what lets
  // the next attempt insert a new one.
  EXPECT_FALSE(plugin->regionObserver());
  call("getSnapshot");
  EXPECT_EQ(view->subviews().size(), 1u);
  EXPECT_TRUE(plugin->regionObserver());
  // An activation attempts again, harmlessly.
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  EXPECT_EQ(view->interactions().size(), 1u);
}

TEST_F(FoldablePluginTest, AGonePluginsCallbacksDoNothing) {
  host.install();
  auto view = showScreen();
  // A weak pointer is kept because a shared one would hold the plug-in alive past the registrar
  // and defeat the test.
  std::weak_ptr<FoldablePlugin> weak = registerPlugin();
  // The handler is held strongly and so outlives the plug-in; its snapshot builder must then cope
  // with a missing owner, which it does by returning an empty object.
  auto handler = weak.lock()->streamHandler();
  registrar.reset();  // the registrar kept the plug-in
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(handler->snapshotBuilder()(std::nullopt), Json::object());
  host.sendHingeUpdate(2, 1);  // the source's callback finds no plug-in
  // The view and its window outlive the plug-in too. The resize provokes a layout pass, whose
  // callback must also find nobody.
  view->window()->setFrame({0, 0, 100, 100});
  loop.runUntilIdle();
  EXPECT_THROW(call("getSnapshot"), platform::MissingPluginException);
}

TEST_F(FoldablePluginTest, ActivationAttachesToAScreenThatCameLate) {
  host.install();
  auto plugin = registerPlugin();
  // One second lets the registration's single retry run and fail, so the attachment below can come
  // only from the activation.
  loop.advance(ms(1000));
  auto view = showScreen();
  EXPECT_TRUE(view->interactions().empty());
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  EXPECT_EQ(view->interactions().size(), 1u);
  // Background scenes and scenes without windows are passed over.
  uikit::Application::resetForTesting();
  auto back = uikit::WindowScene::make(uikit::ActivationState::background);
  // This scene has a window, so it is rejected for being in the background and not for being
  // empty.
  back->addWindow(uikit::Window::make({0, 0, 10, 10}));
  uikit::Application::shared()->connectScene(back);
  uikit::Application::shared()->connectScene(uikit::WindowScene::make());
  uikit::Application::shared()->connectScene(uikit::Scene::make());
  EXPECT_EQ(FoldablePlugin::hostView(), nullptr);
  // A window without a root view controller is its own host view; the key window wins.
  auto scene = uikit::WindowScene::make(uikit::ActivationState::foregroundInactive);
  auto first = uikit::Window::make({0, 0, 10, 10});
  auto key = uikit::Window::make({0, 0, 20, 20});
  key->makeKey();
  scene->addWindow(first);
  // The key window is added second, so its being chosen shows that key status outranks the order
  // of adding. Once it resigns, the first window is taken.
  scene->addWindow(key);
  uikit::Application::shared()->connectScene(scene);
  EXPECT_EQ(FoldablePlugin::hostView(), key);
  key->resignKey();
  EXPECT_EQ(FoldablePlugin::hostView(), first);
}

// The app's side over the plug-in: the detection settles with the first hinge update.
TEST_F(FoldablePluginTest, TheAppsDetectionFollows) {
  // The detection writes its result to the preferences, so an in-memory store takes the place of
  // the real one.
  auto prefs = platform::SharedPreferences::inMemory();
  platform::SharedPrefs::setInstance(prefs);
  host.install();
  showScreen();
  registerPlugin();
  auto snapshot = Foldable::snapshot();
  loop.runUntilIdle();
  EXPECT_EQ(snapshot.get().capabilities.supportLevel, FoldableSupportLevel::unknown);
  auto detected = FoldableDevice::isFoldable();
  loop.advance(ms(500));
  // The detection does not take "unknown" for a no: half a second later it is still waiting for a
  // hinge update.
  EXPECT_FALSE(detected.isDone());
  host.sendHingeUpdate(3, 3.14);
  loop.runUntilIdle();
  ASSERT_TRUE(detected.isDone());
  EXPECT_TRUE(detected.get());
  EXPECT_EQ(prefs->getBool(FoldableDevice::kHeldOutKey), true);
  auto data = Foldable::snapshot();
  loop.runUntilIdle();
  EXPECT_EQ(data.get().status, HingeStatus::fullyOpen);
  // 3.14 radians are about 179.9087 degrees, just under the upper limit of 180, so the value
  // passes through unclamped.
  EXPECT_NEAR(*data.get().angle, 179.908, 0.001);
  EXPECT_EQ(data.get().horizontalSizeClass, SizeClass::compact);
  // These app-side statics and the preferences instance are not reset by the fixture's TearDown,
  // so they would carry over into the next test.
  FoldableDevice::resetForTesting();
  MethodChannelFoldable::resetForTesting();
  loop.runUntilIdle();
  platform::SharedPrefs::reset();
}

}  // namespace
}  // namespace foldable::native::testing
