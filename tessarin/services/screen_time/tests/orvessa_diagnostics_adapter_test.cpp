/*
 * Runs the adapter against a fake host channel and the test preference store, with the real
 * ScreenTimeService between them. The cases cover the layout of the section, the conversion of
 * host statuses, a host that answers too late and a stored status of the wrong type. The two
 * failure cases hold the future themselves, since they need to move the loop by hand before they
 * look at the result.
 */
#include "tessarin/services/screen_time/orvessa_diagnostics_adapter.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

class OrvessaDiagnosticsTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // A new service for each test keeps a registrar or a request count from leaking into the next.
    ScreenTimeService::resetForTesting();
    host = std::make_unique<FakeHostChannel>(ScreenTimeService::kChannel);
  }
  void TearDown() override {
    host.reset();
    ScreenTimeService::resetForTesting();
    TelemetryTest::TearDown();
  }
  core::Json collect(core::DateTime at) {
    OrvessaDiagnosticsAdapter adapter;
    return await(adapter.collect({at, {"orvessa", "orvessa"}}));
  }
  std::unique_ptr<FakeHostChannel> host;
};

TEST_F(OrvessaDiagnosticsTest, ThreeDaysOfBooleansAndThePrivacyBlock) {
  host->answer("getOrvessaDiagnostics", core::Json{{"blocking", true}});
  auto& p = platform::SharedPrefs::instance();
  await(p.setInt("habit,2025,3,3,Fajr", 2));
  await(p.setInt("habit,2025,3,1,Isha", 0));
  await(p.setInt("habit,2025,2,28,Isha", 1));  // outside the window
  // Half past midnight checks that the window goes by calendar days: from 3 March it reaches 1
  // March 00:00, more than 48 hours back, and leaves out 28 February.
  auto out = collect(core::DateTime::local(2025, 3, 3, 0, 30));
  // 2 becomes true and 0 false; the prayers without a stored status are missing from the map.
  EXPECT_EQ(out["tracker_status_keys"], (core::Json{{"habit,2025,3,3,Fajr", true}, {"habit,2025,3,1,Isha", false}}));
  EXPECT_EQ(out["native"], (core::Json{{"blocking", true}}));
  EXPECT_EQ(out["supported_platform"], true);
  EXPECT_EQ(out["generated_at"], "2025-03-03T00:30:00.000");
  EXPECT_EQ(out["privacy"]["status_window_days"], 3);
  EXPECT_EQ(out["privacy"]["prayer_completion_status_codes_included"], false);
  // Comparing the keys as a list also fixes their order, not just their presence.
  std::vector<std::string> keys;
  for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"supported_platform", "generated_at", "native", "tracker_status_keys",
                                            "privacy"}));
}

TEST_F(OrvessaDiagnosticsTest, CompletionSyncKeysAreRedacted) {
  struct Case {
    core::Json native, expected;
  };
  // In the first case 3 becomes true and 0 false, while the text stays. "other" keeps its 5,
  // because numbers outside "completion_sync_keys" aren't converted. The list {1, 2} is not a map
  // and passes through, as do a map without the entry and null.
  const Case cases[] = {
      {{{"completion_sync_keys", {{"prayer_status_Asr_2025_3_3", 3}, {"note", "text"}, {"zero", 0}}}, {"other", 5}},
       {{"completion_sync_keys", {{"prayer_status_Asr_2025_3_3", true}, {"note", "text"}, {"zero", false}}},
        {"other", 5}}},
      {{{"completion_sync_keys", {1, 2}}}, {{"completion_sync_keys", {1, 2}}}},
      {{{"other", 1}}, {{"other", 1}}},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(OrvessaDiagnosticsAdapter::redactCompletionStatuses(c.native), c.expected);
}

TEST_F(OrvessaDiagnosticsTest, ASilentHostGivesNullNative) {
  // Answers only after 60 seconds, far past the service's 5-second budget.
  host->handle("getOrvessaDiagnostics", [](const platform::MethodCall&) -> runtime::Future<core::Json> {
    co_await runtime::delay(core::Duration::seconds(60));
    co_return core::Json::object();
  });
  OrvessaDiagnosticsAdapter adapter;
  auto f = adapter.collect({core::DateTime::local(2025, 3, 3, 12), {"orvessa", "orvessa"}});
  // Exactly the budget: the future must be done now, with the rest of the section filled in
  // despite the missing host answer.
  loop.advance(core::Duration::seconds(5));
  ASSERT_TRUE(f.isDone());
  auto out = f.get();
  EXPECT_TRUE(out["native"].is_null());
  EXPECT_EQ(out["privacy"]["status_window_days"], 3);
  // Lets the delayed handler run to its end before the fixture is torn down.
  loop.advance(core::Duration::seconds(60));
}

TEST_F(OrvessaDiagnosticsTest, ANonIntegerStatusFailsTheSection) {
  host->answer("getOrvessaDiagnostics", core::Json::object());
  // The text "1" is not accepted as the integer 1. The date lies on the report's own day, so the
  // loop is sure to read this key.
  await(platform::SharedPrefs::instance().setString("habit,2025,3,3,Dhuhr", "1"));
  OrvessaDiagnosticsAdapter adapter;
  auto f = adapter.collect({core::DateTime::local(2025, 3, 3, 12), {"orvessa", "orvessa"}});
  loop.runUntilIdle();
  // The adapter doesn't catch the store's error, so it is kept in the future and thrown again by
  // get().
  EXPECT_THROW(f.get(), platform::PreferenceTypeError);
}

}  // namespace
}  // namespace tessarin
