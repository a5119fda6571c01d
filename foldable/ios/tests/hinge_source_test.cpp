// The hinge sources: the system's numbers read as readings, one interaction however often the
// source starts, and updates from other threads stored on the main one.
#include "foldable/ios/hinge_source.h"

#include <cmath>
#include <thread>

#include "foldable/ios/foldable_source_factory.h"
#include "foldable/ios/tests/native_fixture.h"

namespace foldable::native::testing {
namespace {

using namespace platform::objc;

TEST(HingeReadingTest, TheSystemsNumbers) {
  // Angles are converted and then held within 0 to 180: -0.1 gives 0, and 4 radians, about 229
  // degrees, gives 180.
  struct {
    double radians, degrees;
  } angles[] = {{M_PI / 2, 90}, {-0.1, 0}, {0, 0}, {4, 180}, {M_PI, 180}, {1, 57.29577951308232}};
  for (auto a : angles) EXPECT_DOUBLE_EQ(hingeDegreesFromRadians(a.radians), a.degrees) << a.radians;
  // Only 1, 2 and 3 name a posture. The numbers on either side, 0, 4 and -1, fall back to unknown
  // and do not fail.
  struct {
    int64_t value;
    FoldableHingeStatus status;
  } statuses[] = {{0, FoldableHingeStatus::unknown},       {1, FoldableHingeStatus::closed},
                  {2, FoldableHingeStatus::partiallyOpen}, {3, FoldableHingeStatus::fullyOpen},
                  {4, FoldableHingeStatus::unknown},       {-1, FoldableHingeStatus::unknown}};
  for (auto s : statuses) EXPECT_EQ(hingeStatusFromSystem(s.value), s.status) << s.value;
  for (auto s : {FoldableHingeStatus::closed, FoldableHingeStatus::partiallyOpen, FoldableHingeStatus::fullyOpen,
                 FoldableHingeStatus::unknown})
    EXPECT_EQ(foldableHingeStatus(rawValue(s)), s);
  // An unrecognised name gives no value at all, which keeps it apart from the valid name
  // "unknown".
  EXPECT_EQ(foldableHingeStatus("open"), std::nullopt);
}

class HingeSourceTest : public NativeTest {};

// The factory chooses by what the runtime offers at the moment of the call; nothing is installed
// yet, so it returns the unsupported source.
TEST_F(HingeSourceTest, WithoutTheInterfaceNothingIsAvailable) {
  auto source = FoldableSourceFactory::makeHingeSource();
  ASSERT_TRUE(std::dynamic_pointer_cast<UnsupportedHingeSource>(source));
  // This is a definite no. The run-time source answers with an empty optional until its first
  // update.
  EXPECT_EQ(source->hasHinge(), false);
  EXPECT_EQ(source->strategy(), "none");
  EXPECT_FALSE(source->currentReading());
  int calls = 0;
  EXPECT_FALSE(source->start(showScreen(), [&](const HingeReading&) { ++calls; }));
  // Installing the interface afterwards does not bring an existing source to life: its start kept
  // no callback that an update could reach.
  host.install();
  host.sendHingeUpdate(2, 1.0);
  EXPECT_EQ(calls, 0);
}

TEST_F(HingeSourceTest, UpdatesBecomeReadings) {
  host.install();
  auto source = std::dynamic_pointer_cast<RuntimeHingeSource>(FoldableSourceFactory::makeHingeSource());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->strategy(), "updateHandler");
  EXPECT_EQ(source->hasHinge(), std::nullopt);
  auto view = showScreen();
  std::vector<HingeReading> first, second;
  EXPECT_TRUE(source->start(view, [&](const HingeReading& r) { first.push_back(r); }));
  // A second start succeeds without attaching again. The new view is ignored, but the new callback
  // takes over from the first.
  EXPECT_TRUE(source->start(uikit::View::make(), [&](const HingeReading& r) { second.push_back(r); }));
  EXPECT_EQ(view->interactions().size(), 1u);  // attached once, to the first view
  EXPECT_EQ(source->attachedView(), view);
  EXPECT_EQ(host.interactionCount(), 1u);

  // On the main thread an update is handled within the call, so the readings can be checked
  // without running the loop.
  host.sendHingeUpdate(2, M_PI / 2);
  host.sendHingeUpdate(3, std::nullopt);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_TRUE(first.empty());  // the callback was replaced
  EXPECT_EQ(second[0], (HingeReading{FoldableHingeStatus::partiallyOpen, 90.0, true}));
  EXPECT_EQ(second[1], (HingeReading{FoldableHingeStatus::fullyOpen, std::nullopt, true}));
  EXPECT_EQ(source->hasHinge(), true);

  host.sendNoHinge();
  EXPECT_EQ(source->hasHinge(), false);
  EXPECT_EQ(source->currentReading(), (HingeReading{FoldableHingeStatus::unknown, std::nullopt, false}));
  // No hinge is not final for the source: a later real update turns hasHinge back to true.
  host.sendHingeUpdate(1, 0);
  EXPECT_EQ(source->hasHinge(), true);
  EXPECT_EQ(source->currentReading(), (HingeReading{FoldableHingeStatus::closed, 0.0, true}));
  EXPECT_EQ(second.size(), 4u);  // every update passed on

  // A hinge whose status is not a number is in an unknown posture.
  auto hingeClass = platform::ObjectRuntime::instance().registerClass("OddHinge", NSClassFromString("NSObject"));
  // Both names must be declared, because a lookup ignores a stored value that is neither a
  // property nor a method. No angle is declared, so the reading has none.
  hingeClass->addProperty("status");
  hingeClass->addProperty("hinge");
  auto hinge = std::make_shared<Object>(hingeClass);
  hinge->setStoredValue("status", std::make_shared<Object>(hingeClass));
  auto update = std::make_shared<Object>(hingeClass);
  update->setStoredValue("hinge", hinge);
  // The update goes straight to handle, since the host has no way here to send a status that is an
  // object.
  source->handle(update);
  EXPECT_EQ(source->currentReading(), (HingeReading{FoldableHingeStatus::unknown, std::nullopt, true}));
  // A null update neither replaces the reading nor calls back, so the count stays at five.
  source->handle(nullptr);  // nothing to read: nothing happens
  EXPECT_EQ(second.size(), 5u);
}

TEST_F(HingeSourceTest, AnInteractionThatIsNoInteractionIsNotAttached) {
  // A "UIHingeInteraction" without the "UIInteraction" protocol.
  auto cls = platform::ObjectRuntime::instance().registerClass("UIHingeInteraction", NSClassFromString("NSObject"));
  // The initialiser works and returns its object, so the missing protocol is what makes start
  // fail.
  cls->addMethod(NSSelectorFromString("initWithUpdateHandler:"),
                 [](const Id& self, Selector, std::span<const Value>) { return Value(self); }, "@24@0:8@?16");
  auto source = FoldableSourceFactory::makeHingeSource();
  // The factory goes by the class alone and does not check the protocol, so the refusal happens
  // later, in start.
  ASSERT_TRUE(std::dynamic_pointer_cast<RuntimeHingeSource>(source));
  auto view = showScreen();
  EXPECT_FALSE(source->start(view, nullptr));
  EXPECT_TRUE(view->interactions().empty());
  platform::ObjectRuntime::instance().registerProtocol("UIInteraction");
  cls->addProtocol(platform::ObjectRuntime::instance().protocolNamed("UIInteraction"));
  // The failed attempt left nothing marked as attached, so the same source succeeds once the class
  // has the protocol. A null callback is accepted in both calls.
  EXPECT_TRUE(source->start(view, nullptr));  // the next attempt tries again
  EXPECT_EQ(view->interactions().size(), 1u);
}

TEST_F(HingeSourceTest, AnUpdateFromAnotherThreadIsStoredOnTheMainOne) {
  host.install();
  auto source = std::dynamic_pointer_cast<RuntimeHingeSource>(FoldableSourceFactory::makeHingeSource());
  std::vector<std::thread::id> threads;
  source->start(showScreen(), [&](const HingeReading&) { threads.push_back(std::this_thread::get_id()); });
  // The system calls the update handler on a thread of its own.
  std::thread([this] { host.sendHingeUpdate(3, M_PI); }).join();
  // The foreign thread has finished, yet there is no reading: the update was handed to the loop
  // and is stored when the loop runs.
  EXPECT_FALSE(source->currentReading());
  loop.runUntilIdle();
  EXPECT_EQ(source->currentReading(), (HingeReading{FoldableHingeStatus::fullyOpen, 180.0, true}));
  // A single entry with this thread's id shows that the callback ran once, on the main thread.
  EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
}  // namespace foldable::native::testing
