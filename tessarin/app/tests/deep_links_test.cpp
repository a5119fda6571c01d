/*
 * Checks links from parsing to effect: a string is parsed into a LinkUri, whose target, log text
 * or day offset is compared with tables of expected values. A set-up link goes further, through
 * the injector into the preferences, where the tests read the stored types back. The launch link
 * is captured together with the preferences as they are at that moment, so a test sets both before
 * each capture. Device time zone and platform link are set through static calls and outlast the
 * statement that sets them.
 */
#include "tessarin/app/deep_links.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "tessarin/app/tests/app_test_support.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "tessarin/utils/environment_manager.h"

namespace tessarin {
namespace {

TEST(LinkUriTest, TargetsComeFromThePathOrTheHost) {
  struct Case {
    const char* link;
    std::optional<std::string> target;
  };
  const Case cases[] = {{"zandrel://settings", "settings"},
                        {"zandrel://anything/settings", "settings"},
                        {"zandrel:///qibla", "qibla"},
                        {"zandrel://ramadan", "ramadan"},
                        {"zandrel://", std::nullopt},
                        {"https://zandrel.app/tracker?day=2026-01-02", "tracker"},
                        {"ZANDREL://Settings", "settings"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(LinkUri::parse(c.link).target(), c.target);
  }
  // Malformed links must throw instead of giving an empty target: a missing scheme, a space in the
  // host, a bad percent escape, a scheme starting with a digit, a port that is no number.
  for (const char* bad : {"not a link", "settings", "zandrel://a b", "zandrel://x/%zz", "1x://y", "zandrel://h:12a/x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(LinkUri::parse(bad), core::FormatError);
  }
  // The log text keeps scheme and target but drops the query, and a link that can't be parsed
  // becomes "invalid" instead of throwing.
  EXPECT_EQ(describeDeepLinkForLog("zandrel://tracker?day=2026-01-02"), "scheme=zandrel,target=tracker");
  EXPECT_EQ(describeDeepLinkForLog("zandrel://"), "scheme=zandrel,target=none");
  EXPECT_EQ(describeDeepLinkForLog("what ever"), "invalid");
}

TEST(LinkUriTest, TheTrackerDayComesFromDayThenDate) {
  // Berlin skips from 02:00 to 03:00 on this date, so the day has 23 hours. From its midnight to
  // that of April 1 only 71 hours pass; dividing by 24 and rounding down would give 2, where the
  // table wants 3.
  core::TimeZone::setDevice(core::TimeZone::get("Europe/Berlin"));
  const core::DateTime now = core::DateTime::local(2026, 3, 29, 1, 30);  // the night of the clock change
  struct Case {
    const char* link;
    std::optional<int64_t> offset;
  };
  // "day" is a calendar date measured against now, while "date" is already the distance, so 5
  // stays 5.
  const Case cases[] = {{"zandrel://tracker?day=2026-03-29", 0},
                        {"zandrel://tracker?day=2026-03-28", -1},
                        {"zandrel://tracker?day=2026-04-01", 3},
                        {"zandrel://tracker?day=2026-02-30&date=-2", -2},  // not a date: "date" instead
                        {"zandrel://tracker?date=5", 5},
                        {"zandrel://tracker?date=soon", std::nullopt},
                        {"zandrel://tracker", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(trackerLinkDayOffset(LinkUri::parse(c.link), now), c.offset);
  }
  // The device zone is shared state, so it is set back to UTC before the next test.
  core::TimeZone::setDevice(core::TimeZone::utc());
}

class QaSetupLinkTest : public testing::AppTest {};

TEST_F(QaSetupLinkTest, OnlyAllowedKeysAreWrittenWithTheirTypes) {
  auto link = "zandrel://qa/setup?paramInt=3&fajrAngle=1.0&cityName=Leeds&onboardingComplete=true&deviceID=abc"
              "&environment=production&debugSlowStartupSplash=true";
  // The link comes through a callback, and the second argument says whether this build may apply
  // it.
  await(QaDeeplinkInjector::maybeInjectFromInitialLink(
      [link] { return runtime::Future<std::optional<std::string>>::value(std::string(link)); }, true));
  EXPECT_EQ(prefs->getInt("paramInt"), 3);
  EXPECT_EQ(prefs->getDouble("fajrAngle"), 1.0);
  EXPECT_EQ(prefs->getString("cityName"), "Leeds");
  EXPECT_EQ(prefs->getBool("onboardingComplete"), true);
  EXPECT_FALSE(prefs->containsKey("deviceID"));
  EXPECT_FALSE(prefs->containsKey("environment"));
  EXPECT_FALSE(prefs->containsKey("debugSlowStartupSplash"));
  // The summary lists the applied keys first, then the skipped ones, each group in the order of
  // the link.
  EXPECT_EQ(qaConfigSummary(),
            "paramInt=3, fajrAngle=1.0, cityName=Leeds, onboardingComplete=true, skipped: deviceID, environment, "
            "debugSlowStartupSplash");
}

// The Hijri offset is set up under the key the date manager reads.
TEST_F(QaSetupLinkTest, TheHijriOffsetReachesTheDateManager) {
  // The key is taken from the manager itself, so a differing name in the injector's list would
  // leave the offset unset and fail the test.
  std::string link = std::string("zandrel://qa/setup?") + DateTimeManager::kHijriOffsetKey + "=-1";
  await(QaDeeplinkInjector::maybeInjectFromInitialLink(
      [link] { return runtime::Future<std::optional<std::string>>::value(link); }, true));
  DateTimeManager dates;  // loads the stored offset after the current event
  loop.runUntilIdle();
  EXPECT_EQ(dates.hijriOffset(), -1);
}

TEST_F(QaSetupLinkTest, ProductionIgnoresItAndAnEmptyQueryAppliesNothing) {
  auto provide = [](std::string link) {
    return [link] { return runtime::Future<std::optional<std::string>>::value(link); };
  };
  // The link is valid and its key allowed; the false alone keeps it from being written.
  await(QaDeeplinkInjector::maybeInjectFromInitialLink(provide("zandrel://qa/setup?paramInt=3"), false));
  EXPECT_FALSE(prefs->containsKey("paramInt"));
  EXPECT_TRUE(logged(LogLevel::debug, "QA setup link ignored: not a TestFlight/debug build"));
  await(QaDeeplinkInjector::maybeInjectFromInitialLink(provide("zandrel://qa/setup"), true));
  EXPECT_TRUE(logged(LogLevel::debug, "QA setup link had no params, nothing to apply"));
  // The web domain reads like an empty host; another first segment is no set-up link.
  EXPECT_TRUE(QaDeeplinkInjector::parseSetupLink(LinkUri::parse("zandrel://zandrel.app/qa/setup?a=1")));
  EXPECT_TRUE(QaDeeplinkInjector::parseSetupLink(LinkUri::parse("zandrel:///qa/setup")));
  EXPECT_FALSE(QaDeeplinkInjector::parseSetupLink(LinkUri::parse("zandrel://qa/other")));
  EXPECT_FALSE(QaDeeplinkInjector::parseSetupLink(LinkUri::parse("https://qa/setup")));
  // Two unknown answers mean no, while one true is enough beside an unknown.
  EXPECT_FALSE(QaDeeplinkInjector::isAllowed(std::nullopt, std::nullopt));
  EXPECT_TRUE(QaDeeplinkInjector::isAllowed(true, std::nullopt));
}

TEST_F(QaSetupLinkTest, TheLaunchLinkPicksTheTabOnceOnboarded) {
  platform::AppLinks::setInitialLink("zandrel://settings");
  await(LaunchDeepLinkTarget::capture());
  EXPECT_FALSE(launchTabIndex());  // onboarding not complete
  prefs->setBool("onboardingComplete", true).onComplete([](auto&) {});
  prefs->setDouble("longitude", 1.0).onComplete([](auto&) {});
  // The loop is drained so that both stored values are in place before the second capture.
  loop.runUntilIdle();
  await(LaunchDeepLinkTarget::capture());
  EXPECT_EQ(launchTabIndex(), TabHelper::indexOf(ZandrelTab::settingsScreen));
  // Cleared so that a tab left from the settings link can't be taken for the result of the next
  // capture.
  launchTabIndex().reset();
  platform::AppLinks::setInitialLink("zandrel://qibla");
  await(LaunchDeepLinkTarget::capture());
  EXPECT_FALSE(launchTabIndex());
  platform::AppLinks::setFailing(true);
  await(LaunchDeepLinkTarget::capture());
  EXPECT_TRUE(loggedContaining(LogLevel::debug, "🔗 Could not read the launch deep link: "));
}

}  // namespace
}  // namespace tessarin
