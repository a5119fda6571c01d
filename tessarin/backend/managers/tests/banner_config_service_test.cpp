/*
 * Drives the startup banner, its version rules and the stored dismissal flags against an in-memory
 * preference store. A test installs a store or a startup banner first and then builds the service,
 * because both are process-wide state that the services look up for themselves. A decision takes
 * the remote JSON text and the app version; a dismissal writes the banner's content to the store,
 * and later decisions compare against that content. The reset test fills the store with the keys
 * it expects to be cleared and reads the outcome from both the store and the manager.
 */
#include "tessarin/backend/managers/banner_config_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::PrefValue;

class BannerTest : public testing::TelemetryTest {
 protected:
  // The startup banner is static and outlives the service that read it, so it is cleared here;
  // otherwise a later test would start with this test's banner.
  void TearDown() override {
    BannerConfigService::setStartupBannerForTesting(std::nullopt);
    TelemetryTest::TearDown();
  }
  // Replaces the fixture's handle and the global instance together, so that assertions through
  // `prefs` look at the same store the code under test writes to.
  void useStore(std::map<std::string, PrefValue> values) {
    prefs = platform::SharedPreferences::inMemory(std::move(values));
    platform::SharedPrefs::setInstance(prefs);
  }
};

const char* kBanner = R"({"isVisible": true, "title": "Eid", "bodyText": "Mubarak", "url": "https://x.test",
  "isDismissable": true})";

TEST(Versions, DottedNumbersPartByPart) {
  struct Case {
    const char* app;
    const char* value;
    int expected;
  };
  // Parts compare as numbers, so 4.9.0 is below 4.10.0 because 9 is less than 10, and a missing
  // part counts as zero, which makes 4.10 equal 4.10.0. The beta version is compared as text,
  // where the character 9 sorts after 1 and the result turns to 1.
  const Case cases[] = {
      {"4.9.0", "4.10.0", -1}, {"4.12.0", "4.10.0", 1}, {"4.10", "4.10.0", 0}, {"5", "4.99.99", 1},
      {"4.10.0", "4.10.0", 0}, {"4.9.0-beta", "4.10.0", 1},  // not dotted digits: text order
      {"", "1.0", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(compareVersions(c.app, c.value), c.expected) << c.app << " vs " << c.value;
}

TEST_F(BannerTest, TheDecision) {
  // Adds a version rule to the visible banner, so a row that turns out hidden is hidden by its
  // rule and not by the banner itself.
  auto with = [](const std::string& version) {
    auto j = core::Json::parse(kBanner);
    j["version"] = core::Json::parse(version);
    return j.dump();
  };
  struct Case {
    std::string remote, app;
    bool visible;
  };
  // A gte rule with 4.10.0 hides the banner from 4.9.0 and shows it to 4.12.0. A condition that is
  // not text hides the banner, and so does an isVisible given as the text "true". A banner nested
  // under isPremium is found as well.
  const Case cases[] = {
      {"", "4.9.0", false},
      {"{not json", "4.9.0", false},
      {kBanner, "4.9.0", true},
      {with(R"({"condition": "gte", "value": "4.10.0"})"), "4.9.0", false},
      {with(R"({"condition": "gte", "value": "4.10.0"})"), "4.12.0", true},
      {with(R"({"condition": "lte", "value": "4.10.0"})"), "4.9.0", true},
      {with(R"({"condition": "eq", "value": "4.10"})"), "4.10.0", true},
      {with(R"({"condition": "ne", "value": "4.10"})"), "4.10.0", false},
      {with(R"({"condition": 3, "value": "4.10"})"), "4.10.0", false},
      {R"({"isVisible": "true", "title": "a"})", "1", false},
      {std::string(R"({"isPremium": )") + kBanner + "}", "1", true},
  };
  for (const auto& c : cases) {
    // A fresh service for each row keeps one decision from influencing the next.
    BannerConfigService service;
    EXPECT_EQ(service.decide(c.remote, c.app).isVisible, c.visible) << c.remote << " on " << c.app;
  }
}

TEST_F(BannerTest, ADismissedBannerStaysHiddenUntilItsContentChanges) {
  BannerConfigService::setStartupBannerForTesting(BannerConfig::fromJson(core::Json::parse(kBanner)));
  BannerConfigService service;
  // Stops the test here if there is no banner, since the lines below dereference current().
  ASSERT_TRUE(service.current() && service.current()->isVisible);
  await(service.dismissBanner());
  EXPECT_EQ(prefs->getBool("isBannerDismissed"), true);
  // The stored content leaves out isVisible and isDismissable. That is why a change of the
  // dismissable flag still matches a dismissed banner while a new title does not.
  EXPECT_EQ(core::Json::parse(*prefs->getString("dismissedBannerContent")),
            core::Json::parse(R"({"title": "Eid", "bodyText": "Mubarak", "url": "https://x.test"})"));
  EXPECT_FALSE(service.current()->isVisible);
  // A new service over the same configuration starts hidden; the decision hides it too, also
  // when only the dismissable flag changed.
  BannerConfigService again;
  EXPECT_FALSE(again.current()->isVisible);
  auto changed = core::Json::parse(kBanner);
  changed["isDismissable"] = false;
  EXPECT_FALSE(again.decide(changed.dump(), "1").isVisible);
  changed["title"] = "Eid al-Adha";
  EXPECT_TRUE(again.decide(changed.dump(), "1").isVisible);
  // Dismissing a hidden banner writes nothing.
  useStore({});
  BannerConfigService::setStartupBannerForTesting(std::nullopt);
  BannerConfigService none;
  await(none.dismissBanner());
  EXPECT_FALSE(prefs->containsKey("isBannerDismissed"));
  EXPECT_FALSE(none.current()->isVisible);
}

TEST_F(BannerTest, ForLanguage) {
  auto banner = BannerConfig::fromJson(core::Json::parse(
      R"({"isVisible": true, "title": "Hi", "bodyText": "Body", "localized": {"ar": {"title": "أهلا", "bodyText": "نص"}}})"));
  // "ar" has its own texts and takes them, while the visibility still comes from the outer banner.
  // "de" has no entry and keeps the outer texts.
  EXPECT_EQ(banner.forLanguage("ar").title, "أهلا");
  EXPECT_TRUE(banner.forLanguage("ar").isVisible);
  EXPECT_EQ(banner.forLanguage("de").title, "Hi");
}

TEST_F(BannerTest, ResetAllBannerStates) {
  std::map<std::string, PrefValue> all;
  for (auto key : {"shortcutsSetupBannerDismissed", "shortcutsModalOpened", "appleWatchSetupBannerDismissed",
                   "isWatchSetupComplete", "isBannerDismissed", "fajrSmartAlarmSetupCardDismissed",
                   "orvessaSetupCardDismissed", "premiumWidgetSetupCardDismissed", "premiumSetupBannerDismissed"})
    all[key] = true;
  // Starts as false because the reset sets this flag to true, whereas the other keys are removed.
  all["showWidgetIssueWarningBanner"] = false;
  all["dismissedBannerContent"] = std::string("{}");
  all["dismissedPartnerBanners"] = std::string(R"(["a"])");
  useStore(all);
  BannerStateManager banners;
  int notified = 0;
  banners.addListener([&] { ++notified; });
  await(banners.dismissOrvessaCard());
  // Dismissing one card leaves the revision at 0, so the 7 checked below comes from the reset
  // alone.
  EXPECT_EQ(banners.revision(), 0);
  await(banners.resetAllBannerStates());
  EXPECT_EQ(banners.revision(), 7);
  EXPECT_GE(notified, 8);
  for (const auto& [key, value] : all) {
    if (key == "showWidgetIssueWarningBanner") {
      EXPECT_EQ(prefs->getBool(key), true);
    } else {
      EXPECT_FALSE(prefs->containsKey(key)) << key;
    }
  }
  EXPECT_TRUE(banners.dismissedPartnerBanners().empty());
  EXPECT_FALSE(banners.value(BannerStateManager::Flag::isWatchSetupComplete));
  EXPECT_TRUE(banners.value(BannerStateManager::Flag::showWidgetIssueWarningBanner));
  // Without a store the operation fails and nothing changes.
  platform::SharedPrefs::reset();
  auto f = banners.dismissWatchBanner();
  // The loop is run by hand so that the failure stays in the future until get() rethrows it inside
  // the assertion.
  loop.runUntilIdle();
  EXPECT_THROW(f.get(), core::StateError);
  EXPECT_FALSE(banners.value(BannerStateManager::Flag::appleWatchSetupBannerDismissed));
}

}  // namespace
}  // namespace tessarin
