// The manager's coroutines end with it: for each wait of a run, a rebuild or a setting, the test
// holds the answer, ends the notification manager (or the prayer-time manager the run reads) and
// then answers. Under AddressSanitizer a resume into a freed manager is a heap-use-after-free.

#include <gtest/gtest.h>

#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "tessarin/backend/managers/notifications/tests/notification_test_support.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"

namespace tessarin {
namespace {

using core::DateTime;

class OwnerEndTest : public testing::NotificationTest {
 protected:
  // The app's calls on the three channels pass through here to the hosts behind (on `inner_`);
  // the first call of the held method waits for the gate.
  void SetUp() override {
    NotificationTest::SetUp();
    centre->install(&inner_);
    alarmCentre->install(&inner_);
    alarmCentre->setAuthorization("authorized");
    permissions.emplace(platform::Permissions::kChannel, inner_);
    permissions->answer("status", "granted");
    for (const char* channel :
         {platform::LocalNotifications::kChannel, PrayerAlarmService::kChannel, platform::Permissions::kChannel}) {
      platform::ChannelRegistry::instance().setMethodHandler(
          channel, [this, channel](const platform::MethodCall& call) { return pass(channel, call); });
    }
  }

  NotificationManager& managerHolding(std::string what) {
    held_ = std::move(what);
    gate_.reset();
    calls_.clear();
    NotificationManagerDependencies d = notificationDeps();
    d.deviceTimeZone = [this] { return afterGate("zone", std::string(core::TimeZone::device().name())); };
    d.loadLocalizations = [this] { return afterGate("catalogue", lookupAppLocalizations("en")); };
    d.refreshRamadanLiveActivity = [this](const PrayerTimeManager&) {
      return afterGate("live activity");
    };
    NotificationManagerSettings s;
    s.currentTimeZone = core::TimeZone::device().name();
    notifications = std::make_unique<NotificationManager>(std::move(s), std::move(d));
    return *notifications;
  }

  bool holding() const { return gate_.has_value() && !gate_->isCompleted(); }
  void answer() { gate_->complete(); }
  size_t calls() const { return calls_.size(); }
  const std::vector<std::string>& callLog() const { return calls_; }

 private:
  // `value` at once, or after the gate when this is what the test holds.
  template <class T>
  runtime::Future<T> afterGate(const char* what, T value) {
    if (held_ != what || gate_) return runtime::Future<T>::value(std::move(value));
    gate_.emplace();
    return valueAfter(gate_->future(), std::move(value));
  }
  runtime::Future<void> afterGate(const char* what) {
    if (held_ != what || gate_) return runtime::Future<void>::done();
    gate_.emplace();
    return gate_->future();
  }
  template <class T>
  static runtime::Future<T> valueAfter(runtime::Future<void> gate, T value) {
    co_await gate;
    co_return value;
  }

  runtime::Future<core::Json> pass(std::string channel, const platform::MethodCall& call) {
    calls_.push_back(call.method());
    platform::MethodChannel behind(channel, &inner_);
    if (held_ == channel + " " + call.method() && !gate_) {
      gate_.emplace();
      return callAfter(gate_->future(), behind, call);
    }
    return behind.invokeMethod(call.method(), call.arguments());
  }
  static runtime::Future<core::Json> callAfter(runtime::Future<void> gate, platform::MethodChannel behind,
                                               platform::MethodCall call) {
    co_await gate;
    auto answering = behind.invokeMethod(call.method(), call.arguments());
    co_return co_await answering;
  }

  platform::ChannelRegistry inner_;
  std::string held_;
  std::optional<runtime::Completer<void>> gate_;
  std::vector<std::string> calls_;
};

template <class T>
std::string outcomeOf(const runtime::Future<T>& f) {
  if (!f.isDone()) return "pending";
  try {
    if constexpr (std::is_void_v<T>) {
      f.get();
      return "done";
    } else {
      return f.get() ? "true" : "false";
    }
  } catch (const runtime::BrokenPromise&) {
    return "broken";
  } catch (const std::exception& e) {
    return std::string("failed: ") + e.what();
  }
}

TEST_F(OwnerEndTest, NoWaitResumesIntoAManagerThatHasEnded) {
  const std::string plugin = std::string(platform::LocalNotifications::kChannel) + " ";
  const std::string alarm = std::string(PrayerAlarmService::kChannel) + " ";
  const std::string permission = std::string(platform::Permissions::kChannel) + " ";
  struct Wait {
    std::string held;
    const char* work;
    bool readsPrayers;  // so it ends with the prayer-time manager too
  };
  const Wait waits[] = {
      {"catalogue", "run", true},
      {plugin + "cancelAll", "run", true},
      {"zone", "run", true},
      {plugin + "zonedSchedule", "run", true},
      {plugin + "pendingNotificationRequests", "run", true},
      {"live activity", "run", true},
      {alarm + "isAvailable", "run", true},
      {alarm + "authorizationStatus", "run", true},
      {permission + "status", "run", true},
      {alarm + "scheduleBatch", "run", true},
      {"catalogue", "alarm rebuild", true},
      {alarm + "isAvailable", "alarm rebuild", true},
      {permission + "status", "permission check", false},
      {"catalogue", "onboarding reminder", false},
      {plugin + "zonedSchedule", "onboarding reminder", false},
      {plugin + "cancelAll", "cancel all", false},
      {alarm + "consumeAlarmInteractions", "alarm fires", false},
  };
  for (const Wait& w : waits) {
    for (bool endPrayers : {false, true}) {
      if (endPrayers && !w.readsPrayers) continue;
      SCOPED_TRACE(std::string(w.work) + ", holding " + w.held + ", ending the " +
                   (endPrayers ? "prayer-time manager" : "notification manager"));
      place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
      on({"ishaNotifications", "fajrAlarm", "ishaAlarm"});
      NotificationManager& m = managerHolding(w.held);
      const std::string work = w.work;
      std::function<std::string()> outcome;
      if (work == "run") {
        auto f = m.resetAndScheduleNotifications(*manager);
        outcome = [f] { return outcomeOf(f); };
      } else if (work == "alarm rebuild") {
        auto f = m.reschedulePrayerAlarms(*manager);
        outcome = [f] { return outcomeOf(f); };
      } else if (work == "permission check") {
        auto f = m.checkAndUpdateSystemNotificationPermission();
        outcome = [f] { return outcomeOf(f); };
      } else if (work == "onboarding reminder") {
        auto f = m.scheduleOnboardingReminder();
        outcome = [f] { return outcomeOf(f); };
      } else if (work == "cancel all") {
        auto f = m.cancelAllNotifications();
        outcome = [f] { return outcomeOf(f); };
      } else {
        auto f = m.drainAndReportAlarmFires();
        outcome = [f] { return outcomeOf(f); };
      }
      loop.runUntilIdle();
      ASSERT_TRUE(holding()) << "the wait was not reached";
      size_t before = calls();
      if (endPrayers) {
        manager.reset();
      } else {
        notifications.reset();
      }
      answer();  // resuming now would read or write the freed manager
      loop.runUntilIdle();
      // A queued task answers false; any other work ends unanswered.
      EXPECT_EQ(outcome(), work == "run" || work == "alarm rebuild" ? "false" : "broken");
      EXPECT_EQ(calls(), before) << "the work went on after its wait: " << callLog().back();
      if (endPrayers) {
        // The queue goes on with the next task.
        place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
        EXPECT_TRUE(await(m.resetAndScheduleNotifications(*manager)));
      }
      notifications.reset();
      loop.runUntilIdle();
    }
  }
}

}  // namespace
}  // namespace tessarin
