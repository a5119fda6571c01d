/*
 * Checks what listeners may do to a notifier while it is notifying them: remove themselves or
 * others, add new ones, throw, or delete the notifier itself. Notification is synchronous, so logs
 * are compared right after the call without running the loop. A loop is present where a listener
 * throws, because its error handler receives the exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "runtime/change_notifier.h"
#include "runtime/loop.h"

namespace runtime {
namespace {

TEST(ChangeNotifier, ListenersMayChangeTheListWhileNotified) {
  TestLoop loop;
  int reported = 0;
  loop.setErrorHandler([&](std::exception_ptr, const std::string& context) {
    ++reported;
    EXPECT_EQ(context, "while dispatching notifications for ChangeNotifier");
  });
  ChangeNotifier n;
  std::vector<std::string> log;
  ChangeNotifier::ListenerId self = 0, later = 0;
  // The listener captures self by reference, since the id is assigned only after addListener
  // returns.
  self = n.addListener([&] {
    log.push_back("self, removing itself");
    n.removeListener(self);
    n.addListener([&] { log.push_back("added during notify"); });
  });
  n.addListener([] { throw std::runtime_error("listener failed"); });
  n.addListener([&] {
    log.push_back("third, removing the fourth");
    n.removeListener(later);
  });
  later = n.addListener([&] { log.push_back("fourth"); });
  n.notifyListeners();
  // The fourth listener is removed before its turn and is skipped in this same round, while the
  // one added during the round waits for the next. The throwing listener does not stop those after
  // it.
  EXPECT_EQ(log, (std::vector<std::string>{"self, removing itself", "third, removing the fourth"}));
  EXPECT_EQ(reported, 1);
  log.clear();
  n.notifyListeners();
  EXPECT_EQ(log, (std::vector<std::string>{"third, removing the fourth", "added during notify"}));
}

TEST(ChangeNotifier, DisposedRefusesListeners) {
  ValueNotifier<int> v(1);
  int calls = 0;
  v.addListener([&] { ++calls; });
  // The value is already 1, so this notifies nobody; only the change to 2 is counted.
  v.setValue(1);
  v.setValue(2);
  EXPECT_EQ(calls, 1);
  v.dispose();
  // Notifying after disposal does nothing, whereas adding a listener throws.
  v.notifyListeners();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(v.hasListeners());
  try {
    v.addListener([] {});
    FAIL();
  } catch (const core::StateError& e) {
    EXPECT_STREQ(e.what(), "A ValueNotifier was used after being disposed.");
  }
}

TEST(ChangeNotifier, AListenerMayDeleteItsNotifier) {
  TestLoop loop;
  int reported = 0;
  loop.setErrorHandler([&](std::exception_ptr, const std::string&) { ++reported; });
  std::vector<std::string> log;
  for (bool throwing : {false, true}) {
    auto* n = new ValueNotifier<int>(0);
    n->addListener([&] { log.push_back("first"); });
    // throwing is read from the closure after the delete, so the notifier has to keep the running
    // callable alive past its own destruction.
    n->addListener([&, n, throwing] {
      log.push_back("deleting");
      delete n;
      if (throwing) throw std::runtime_error("after the delete");
    });
    n->addListener([&] { log.push_back("never"); });
    n->setValue(1);  // the round stops at the deleting listener
  }
  EXPECT_EQ(log, (std::vector<std::string>{"first", "deleting", "first", "deleting"}));
  // Only the second pass throws, and its exception still reaches the loop's handler although the
  // notifier is gone.
  EXPECT_EQ(reported, 1);
}

}  // namespace
}  // namespace runtime
