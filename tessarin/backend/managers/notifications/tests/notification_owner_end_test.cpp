// The manager's coroutines end with it: for each wait of a run, a rebuild or a setting, the test
// holds the answer, ends the notification manager (or the prayer-time manager the run reads) and
// then answers. Under AddressSanitizer a resume into a freed manager is a heap-use-after-free.

#include <gtest/gtest.h>

#include <functional>
#include <map>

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

// How started work ended: "pending", "true", "false", "done", "broken" or "failed: <what>".
using Outcome = std::function<std::string()>;

template <class T>
Outcome outcomeOf(runtime::Future<T> f) {
  return [f] {
    if (!f.isDone()) return std::string("pending");
    try {
      if constexpr (std::is_void_v<T>) {
        f.get();
        return std::string("done");
      } else {
        return std::string(f.get() ? "true" : "false");
      }
    } catch (const runtime::BrokenPromise&) {
      return std::string("broken");
    } catch (const std::exception& e) {
      return std::string("failed: ") + e.what();
    }
  };
}

TEST_F(OwnerEndTest, NoWaitResumesIntoAManagerThatHasEnded) {
  struct Work {
    std::function<Outcome(NotificationManager&, PrayerTimeManager&)> start;
    bool queued;  // a task of the queue: it reads the prayer-time manager and answers false when cut
  };
  const std::map<std::string, Work> works = {
      {"run", {[](auto& m, auto& p) { return outcomeOf(m.resetAndScheduleNotifications(p)); }, true}},
      {"alarm rebuild", {[](auto& m, auto& p) { return outcomeOf(m.reschedulePrayerAlarms(p)); }, true}},
      {"permission check",
       {[](auto& m, auto&) { return outcomeOf(m.checkAndUpdateSystemNotificationPermission()); }, false}},
      {"onboarding reminder", {[](auto& m, auto&) { return outcomeOf(m.scheduleOnboardingReminder()); }, false}},
      {"cancel all", {[](auto& m, auto&) { return outcomeOf(m.cancelAllNotifications()); }, false}},
      {"alarm fires", {[](auto& m, auto&) { return outcomeOf(m.drainAndReportAlarmFires()); }, false}},
  };
  const std::string plugin = std::string(platform::LocalNotifications::kChannel) + " ";
  const std::string alarm = std::string(PrayerAlarmService::kChannel) + " ";
  const std::string permission = std::string(platform::Permissions::kChannel) + " ";
  const std::pair<std::string, std::string> waits[] = {  // what is held, in which work
      {"catalogue", "run"},
      {plugin + "cancelAll", "run"},
      {"zone", "run"},
      {plugin + "zonedSchedule", "run"},
      {plugin + "pendingNotificationRequests", "run"},
      {"live activity", "run"},
      {alarm + "isAvailable", "run"},
      {alarm + "authorizationStatus", "run"},
      {permission + "status", "run"},
      {alarm + "scheduleBatch", "run"},
      {"catalogue", "alarm rebuild"},
      {alarm + "isAvailable", "alarm rebuild"},
      {permission + "status", "permission check"},
      {"catalogue", "onboarding reminder"},
      {plugin + "zonedSchedule", "onboarding reminder"},
      {plugin + "cancelAll", "cancel all"},
      {alarm + "consumeAlarmInteractions", "alarm fires"},
  };
  for (const auto& [held, name] : waits) {
    const Work& work = works.at(name);
    for (bool endPrayers : {false, true}) {
      if (endPrayers && !work.queued) continue;
      SCOPED_TRACE(name + ", holding " + held + ", ending the " +
                   (endPrayers ? "prayer-time manager" : "notification manager"));
      place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
      on({"ishaNotifications", "fajrAlarm", "ishaAlarm"});
      NotificationManager& m = managerHolding(held);
      Outcome outcome = work.start(m, *manager);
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
      EXPECT_EQ(outcome(), work.queued ? "false" : "broken");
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
