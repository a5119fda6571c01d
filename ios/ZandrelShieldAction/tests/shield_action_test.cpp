#include "ios/ZandrelShieldAction/shield_action.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ios/ZandrelDeviceActivityMonitor/tests/extension_test_support.h"
#include "platform/defaults_file.h"

namespace ios {
namespace {

using orvessa::BypassKind;
using orvessa::OrvessaBypassStore;
using orvessa::OrvessaKeys;

class ShieldActionTest : public test::ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    setDeviceZone("Europe/Istanbul");
    at(core::DateTime::local(2025, 3, 7, 13, 0, 0));
    store.setApplications(std::set<std::string>{"mail"});
    store.setWebDomains(std::set<std::string>{"news.example", "video.example"});
  }
  ShieldActionResponse tap(ShieldAction action, const std::string& kind, const std::string& token) {
    ShieldActionResponse response = ShieldActionResponse::none;
    int answers = 0;
    auto done = [&](ShieldActionResponse r) {
      response = r;
      ++answers;
    };
    if (kind == "application") extension.handleApplication(action, token, done);
    if (kind == "webDomain") extension.handleWebDomain(action, token, done);
    if (kind == "category") extension.handleCategory(action, token, done);
    EXPECT_EQ(answers, 1);
    return response;
  }
  static std::vector<std::string> actionLog() { return logLines(OrvessaKeys::shieldActionDebugLog); }

  platform::ManagedSettingsStore store;
  platform::DeviceActivityCenter center;
  ShieldActionExtension extension;
};

TEST_F(ShieldActionTest, ThePrimaryButtonClosesAndChangesNothing) {
  const auto before = shield();
  for (const char* kind : {"application", "webDomain", "category"}) {
    EXPECT_EQ(tap(ShieldAction::primaryButtonPressed, kind, "mail"), ShieldActionResponse::close);
  }
  EXPECT_EQ(tap(ShieldAction::other, "application", "mail"), ShieldActionResponse::close);
  EXPECT_EQ(shield(), before);
  EXPECT_TRUE(center.activities().empty());
  EXPECT_FALSE(appSuite().contains(std::string(OrvessaKeys::shieldActionDebugLog)));
}

TEST_F(ShieldActionTest, BypassingTheOnlyAppRecordsAndSchedulesItsEnd) {
  EXPECT_EQ(tap(ShieldAction::secondaryButtonPressed, "application", "mail"), ShieldActionResponse::defer);
  EXPECT_FALSE(shield().applications.has_value());
  EXPECT_EQ(shield().webDomains->size(), 2u);

  auto profiles = OrvessaBypassStore::load(&appSuite());
  ASSERT_EQ(profiles.size(), 1u);
  const auto& [id, profile] = *profiles.begin();
  EXPECT_EQ(id.size(), 36u);
  for (char c : id) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '-') << id;
  EXPECT_EQ(profile.kind, BypassKind::application);
  EXPECT_EQ(platform::decodeToken(std::string(profile.tokenData.begin(), profile.tokenData.end())), "mail");
  EXPECT_DOUBLE_EQ(profile.expirationTimestamp, double(clock.us) / 1e6 + 900);

  auto schedule = center.schedule(OrvessaKeys::bypassEndActivityName(id));
  ASSERT_TRUE(schedule);
  EXPECT_EQ(schedule->intervalStart, (platform::ScheduleTime{13, 0, 5, 2025, 3, 7}));
  EXPECT_EQ(schedule->intervalEnd, (platform::ScheduleTime{13, 15, 5, 2025, 3, 7}));
  EXPECT_FALSE(schedule->repeats);
  EXPECT_FALSE(schedule->warningSeconds);
  EXPECT_EQ(actionLog(), std::vector<std::string>{"Scheduled bypass end " + id +
                                                  ": start=2025-03-07 10:00:05 +0000, end=2025-03-07 10:15:05 +0000, "
                                                  "mode=intervalDidEnd, warningLead=0.0s"});
}

TEST_F(ShieldActionTest, WebDomainsAndTwoBypassesInAMinute) {
  tap(ShieldAction::secondaryButtonPressed, "webDomain", "news.example");
  at(core::DateTime::local(2025, 3, 7, 13, 0, 20));
  tap(ShieldAction::secondaryButtonPressed, "webDomain", "video.example");
  EXPECT_FALSE(shield().webDomains.has_value());
  EXPECT_EQ(OrvessaBypassStore::load(&appSuite()).size(), 2u);
  EXPECT_EQ(center.activities().size(), 2u);
}

TEST_F(ShieldActionTest, Categories) {
  // The only category of a specific policy: the policy goes, its exceptions with it.
  store.setApplicationCategories(platform::ShieldCategoryPolicy::specific({"games"}, {"maps"}));
  tap(ShieldAction::secondaryButtonPressed, "category", "games");
  EXPECT_FALSE(shield().applicationCategories.has_value());
  // No policy: the shield is unchanged, the bypass recorded all the same.
  tap(ShieldAction::secondaryButtonPressed, "category", "social");
  EXPECT_FALSE(shield().applicationCategories.has_value());
  EXPECT_EQ(OrvessaBypassStore::load(&appSuite()).size(), 2u);
  // One of two stays with the exceptions.
  store.setApplicationCategories(platform::ShieldCategoryPolicy::specific({"games", "social"}, {"maps"}));
  tap(ShieldAction::secondaryButtonPressed, "category", "games");
  EXPECT_EQ(shield().applicationCategories, platform::ShieldCategoryPolicy::specific({"social"}, {"maps"}));
}

// A bypass that cannot be saved leaves the token shielded: nothing would ever end it.
TEST_F(ShieldActionTest, AFailedSaveKeepsTheToken) {
  platform::DefaultsFile::setFaultHook([](std::string_view stage) {
    if (stage == "write") throw std::runtime_error("disk full");
  });
  EXPECT_EQ(tap(ShieldAction::secondaryButtonPressed, "application", "mail"), ShieldActionResponse::defer);
  platform::DefaultsFile::setFaultHook(nullptr);
  EXPECT_EQ(shield().applications, std::set<std::string>{"mail"});
  EXPECT_TRUE(center.activities().empty());
  EXPECT_TRUE(OrvessaBypassStore::load(&appSuite()).empty());
}

}  // namespace
}  // namespace ios
