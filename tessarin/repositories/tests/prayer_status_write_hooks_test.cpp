/*
 * Registers member and plain function listeners for prayer status writes and checks who hears a
 * notification. A binding is an object together with its method, or a function by itself, and the
 * list of bindings belongs to the thread that added them. A listener that throws must not keep the
 * later ones from running.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tessarin/repositories/tests/store_test_support.h"
#include "tessarin/repositories/tracker_repository.h"

namespace tessarin {
namespace {

using testing::TrackerStoreTest;

struct Nudge {
  std::vector<std::string> heard;
  // Keeps the slot key and the status in one text, so a single comparison covers all three
  // arguments.
  void onWrite(const core::DateTime& date, PrayerName prayer, int64_t status) {
    heard.push_back(habitKey(date, prayer) + "=" + std::to_string(status));
  }
};

std::vector<std::string> gFunctionHeard;
void onWriteFunction(const core::DateTime&, PrayerName prayer, int64_t) { gFunctionHeard.push_back(std::string(name(prayer))); }
void failingListener(const core::DateTime&, PrayerName, int64_t) { throw std::runtime_error("listener down"); }

class WriteHooksTest : public TrackerStoreTest {};

TEST_F(WriteHooksTest, TheSameBindingIsAddedOnce) {
  Nudge a, b;
  PrayerStatusWriteHooks::addListener(&a, &Nudge::onWrite);
  PrayerStatusWriteHooks::addListener(&a, &Nudge::onWrite);
  PrayerStatusWriteHooks::addListener(&b, &Nudge::onWrite);
  gFunctionHeard.clear();
  PrayerStatusWriteHooks::addListener(&onWriteFunction);
  PrayerStatusWriteHooks::addListener(&onWriteFunction);
  // Five calls leave three bindings: a, b and the function. The same method on another object is a
  // binding of its own.
  EXPECT_EQ(PrayerStatusWriteHooks::listenerCount(), 3u);
  PrayerStatusWriteHooks::notify(core::DateTime::local(2024, 3, 7), PrayerName::maghrib, 1);
  EXPECT_EQ(a.heard, (std::vector<std::string>{"habit,2024,3,7,Maghrib=1"}));
  EXPECT_EQ(b.heard.size(), 1u);
  EXPECT_EQ(gFunctionHeard, (std::vector<std::string>{"maghrib"}));
}

TEST_F(WriteHooksTest, AThrowingListenerIsLoggedAndTheRestStillRun) {
  Nudge after;
  // Added first, so the second listener is reached only if notify goes on after the throw.
  PrayerStatusWriteHooks::addListener(&failingListener);
  PrayerStatusWriteHooks::addListener(&after, &Nudge::onWrite);
  PrayerStatusWriteHooks::notify(core::DateTime::local(2024, 3, 7), PrayerName::fajr, 3);
  EXPECT_EQ(after.heard, (std::vector<std::string>{"habit,2024,3,7,Fajr=3"}));
  EXPECT_TRUE(logged(LogLevel::warning, "Prayer status write listener failed: listener down"));
  bool tagged = false;
  for (const auto& e : ZandrelLogger::logs()) tagged = tagged || e.category == "[TRACKER]";
  EXPECT_TRUE(tagged);
}

TEST_F(WriteHooksTest, AWorkerThreadHasAListOfItsOwn) {
  Nudge a;
  PrayerStatusWriteHooks::addListener(&a, &Nudge::onWrite);
  // Starts at 99 so that the 0 expected below must have come from the thread.
  size_t there = 99;
  std::thread([&] { there = PrayerStatusWriteHooks::listenerCount(); }).join();
  EXPECT_EQ(there, 0u);
  EXPECT_EQ(PrayerStatusWriteHooks::listenerCount(), 1u);
}

}  // namespace
}  // namespace tessarin
