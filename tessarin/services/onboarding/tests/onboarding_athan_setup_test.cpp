// The onboarding athan choice settled at completion, its undoing, and the supporter pages'
// eligibility with the device's prayer-alarm check.

#include <gtest/gtest.h>

#include "platform/channel_registry.h"
#include "platform/device.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/services/onboarding/onboarding_v4_athan_upsell_setup_service.h"
#include "tessarin/services/onboarding/onboarding_v4_supporter_flow.h"
#include "tessarin/services/onboarding/tests/onboarding_test_support.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"

namespace tessarin {
namespace {

using Athan = OnboardingV4AthanUpsellSetupService;
using Supporter = OnboardingV4SupporterFlow;

// Drives the athan setup through a recording operation instead of the real one, and the supporter
// checks through stored preferences and a stubbed alarm channel.
class OnboardingAthanTest : public testing::OnboardingTest {
 protected:
  // Gives an operation that only notes its arguments, as in "fajr on alarm", and completes at
  // once. It writes no switches, so the stored ones stay as the test set them.
  Athan::ApplyPreference recorder() {
    return [this](const AthanUpsellPrayerOption& option, bool enabled, bool useAlarm) {
      applied.push_back(option.key + (enabled ? " on" : " off") + (useAlarm ? " alarm" : " athan"));
      return runtime::Future<void>::done();
    };
  }
  // Stores the answers as the pages would leave them. A missing text or permission is skipped, not
  // cleared, so a value from an earlier call in the same test remains; the prayer list is replaced
  // each time.
  void answer(std::optional<std::string> text, std::vector<std::string> prayers,
              std::optional<std::string> permission = std::nullopt) {
    if (text) prefs->setString(Athan::kAnswerKey, *text).onComplete([](auto&) {});
    prefs->setStringList(Athan::kPrayersKey, std::move(prayers)).onComplete([](auto&) {});
    if (permission) prefs->setString(Athan::kPermissionStatusKey, *permission).onComplete([](auto&) {});
  }
  std::vector<std::string> applied;
};

// Other tests here rely on this order when they compare lists of applied prayers.
TEST_F(OnboardingAthanTest, TheOptionsRunFromFajrToIsha) {
  std::vector<std::string> keys;
  for (const auto& o : athanUpsellPrayerOptions()) keys.push_back(o.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"fajr", "dhuhr", "asr", "maghrib", "isha"}));
  EXPECT_EQ(athanUpsellPrayerOptions()[4].prayer, PrayerTime::isha);
}

TEST_F(OnboardingAthanTest, ARecordedSetUpIsAppliedInPrayerOrder) {
  // The prayers are stored as isha, fajr and come out as fajr, isha: the order follows the
  // options, not the stored list. The "authorized" permission is what selects the alarm over the
  // plain athan.
  answer("Yes", {"isha", "fajr"}, "authorized");
  settle(Athan::settleRecordedSetup(recorder()));
  EXPECT_EQ(applied, (std::vector<std::string>{"fajr on alarm", "isha on alarm"}));

  applied.clear();
  // The permission has to be removed by hand, since answer() without one would leave "authorized"
  // in place and asr would come out as an alarm.
  prefs->remove(Athan::kPermissionStatusKey).onComplete([](auto&) {});
  answer("Yes", {"asr"});
  settle(Athan::settleRecordedSetup(recorder()));
  EXPECT_EQ(applied, std::vector<std::string>{"asr on athan"});
}

TEST_F(OnboardingAthanTest, ADeclineSwitchesOffOnlyWhatIsOn) {
  answer("No", {"maghrib"});
  // A decline acts on switches that are already on, so one is set first; without it there would be
  // nothing to switch off.
  prefs->setBool("maghribAdhan", true).onComplete([](auto&) {});
  settle(Athan::settleRecordedSetup(recorder()));
  EXPECT_EQ(applied, std::vector<std::string>{"maghrib off athan"});
  // Without an operation the switches are written directly.
  EXPECT_TRUE(settle(Athan::clearAppliedConfiguration()));
  // The recorder left maghribAdhan at true, so the first clearing still finds something to undo
  // and returns true. The second finds both switches off and returns false.
  EXPECT_EQ(prefs->getBool("maghribAdhan"), false);
  EXPECT_EQ(prefs->getBool("maghribAlarm"), false);
  EXPECT_FALSE(settle(Athan::clearAppliedConfiguration()));
}

TEST_F(OnboardingAthanTest, NoAnswerChangesNothing) {
  answer(std::nullopt, {"fajr"});
  // A switch that is on, with a prayer selected, shows that a missing answer is not treated as a
  // decline: fajr is left alone.
  prefs->setBool("fajrAlarm", true).onComplete([](auto&) {});
  settle(Athan::settleRecordedSetup(recorder()));
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(Athan::hasRecordedResponse());
  // A "Yes" with no prayers chosen is not a setup, as there is nothing to apply.
  answer("Yes", {});
  EXPECT_FALSE(Athan::hasRecordedSetup());
}

TEST_F(OnboardingAthanTest, PrayerAlarmsNeedSystem26Point1) {
  // The cases sit around the 26.1 limit: "27" passes without a minor part, "26" and "26.0.1" both
  // have minor 0 and fail, and "26.x", "" and "-27" fail because a part is not a plain number.
  for (auto [version, supported] : {std::pair{"26.1", true}, {"27", true}, {"26.2.3", true}, {"26", false},
                                    {"26.0.1", false}, {"18.6", false}, {"26.x", false}, {"", false}, {"-27", false}}) {
    EXPECT_EQ(Supporter::supportsPrayerAlarms(version), supported) << "'" << version << "'";
  }
}

TEST_F(OnboardingAthanTest, TheDeviceCheckAsksTheAlarmServiceOnASupportedSystem) {
  // This is a local copy, so a changed version takes effect only through setInfo, which is called
  // again for the older system below.
  auto info = platform::Device::info();
  info.systemVersion = "26.1";
  platform::Device::setInfo(info);
  platform::ChannelRegistry::instance().setMethodHandler(PrayerAlarmService::kChannel, [](const platform::MethodCall&) {
    return runtime::Future<core::Json>::value(core::Json(true));
  });
  settle(Supporter::cacheAlarmAvailability());
  EXPECT_TRUE(Supporter::isAlarmAvailable());

  // A service that never answers: not available after 3 s.
  auto pending = std::make_shared<runtime::Completer<core::Json>>();
  platform::ChannelRegistry::instance().setMethodHandler(PrayerAlarmService::kChannel,
                                                         [pending](const platform::MethodCall&) { return pending->future(); });
  auto caching = Supporter::cacheAlarmAvailability();
  // Stops 1 ms short of the 3 s limit to show that the check is still waiting, then crosses it.
  // The true stored by the first check must be overwritten with false.
  loop.advance(core::Duration::milliseconds(2999));
  EXPECT_FALSE(caching.isDone());
  loop.advance(core::Duration::milliseconds(1));
  settle(caching);
  EXPECT_FALSE(Supporter::isAlarmAvailable());

  // An older system does not ask.
  info.systemVersion = "18.6";
  platform::Device::setInfo(info);
  // The service would say yes, so a false result can only come from the version check stopping the
  // question.
  platform::ChannelRegistry::instance().setMethodHandler(PrayerAlarmService::kChannel, [](const platform::MethodCall&) {
    return runtime::Future<core::Json>::value(core::Json(true));
  });
  settle(Supporter::cacheAlarmAvailability());
  EXPECT_FALSE(Supporter::isAlarmAvailable());
  // Completes the call abandoned at the time-out, so that its future does not stay open when the
  // test ends.
  pending->complete(core::Json(true));
}

TEST_F(OnboardingAthanTest, SupporterPagesNeedTheAgeTheAlarmAndNoShortFlow) {
  prefs->setString(Supporter::kAgeAnswerKey, "46+").onComplete([](auto&) {});
  // The conditions are changed one at a time. With the age right and no hero decision stored, the
  // alarm result alone moves eligibility from false to true.
  settle(Supporter::cacheAlarmAvailability([] { return runtime::Future<bool>::value(false); }));
  EXPECT_FALSE(Supporter::isEligible());
  settle(Supporter::cacheAlarmAvailability([] { return runtime::Future<bool>::value(true); }));
  EXPECT_TRUE(Supporter::isEligible());  // the hero flow at control
  prefs->setString("onboardingV4HeroFlowDecision", "test").onComplete([](auto&) {});
  EXPECT_FALSE(Supporter::isEligible());
  prefs->setString(Supporter::kAgeAnswerKey, "36-45").onComplete([](auto&) {});
  // The hero flow goes back to control, so the age is the only condition left unmet.
  prefs->setString("onboardingV4HeroFlowDecision", "control").onComplete([](auto&) {});
  EXPECT_FALSE(Supporter::isAgeEligible());
}

}  // namespace
}  // namespace tessarin
