// The Qibla diagnostics log over a view model and the host's channels, its support section and
// the feedback address that stores the full report (the hosted store played by a fake HTTP
// client, so the stored report can be read back).

#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/errors.h"
#include "core/json.h"
#include "platform/hosted_database.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/fake_http_client.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"
#include "tessarin/services/qibla/qibla_diagnostics_service.h"
#include "tessarin/services/support/tests/support_test_support.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/testing/qibla_test_support.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"

namespace tessarin {
namespace {

using core::Json;
using platform::testing::FakeHostChannel;

// Both clocks in the fixture return this instant, so generated_at can be compared as exact text:
// the local time appears as 2026-03-14T09:26:53.589, milliseconds included and no zone offset.
const core::DateTime kAt = core::DateTime::local(2026, 3, 14, 9, 26, 53, 589);

// Returns the keys in iteration order, not sorted. Comparing the result with a vector therefore
// checks the order of a section as well as its contents.
std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

class QiblaDiagnosticsServiceTest : public testing::SupportTest {
 protected:
  // The base set-up has to run first, because the view model is built from *prefs. The scripted
  // position source stands in for a device position.
  void SetUp() override {
    SupportTest::SetUp();
    viewModel = std::make_shared<QiblaViewModel>(CompassManager{}, *prefs, std::make_shared<QiblaManager>(118.99),
                                                 std::make_shared<NativeQiblaSensorService>(),
                                                 std::make_shared<testing::ScriptedPositionSource>());
  }
  // The view model is disposed without a null check, so a test that drops it must leave another in
  // its place. The manager is null unless the test called makeManager. The variable is removed
  // because the process environment outlives a single test.
  void TearDown() override {
    viewModel->dispose();
    viewModel.reset();
    if (manager) manager->dispose();
    unsetenv("ZANDREL_SUPPORT_FORM_URL");
    SupportTest::TearDown();
  }

  // The permission probe is a parameter because the tests vary it, even to a callback that throws.
  // The device query is URL-encoded: "?version=1.4.0&OS=iOS+17.4" is read back as version 1.4.0
  // and OS "iOS 17.4", with the plus sign decoded to a space.
  QiblaDiagnosticsService::Sources sources(std::function<runtime::Future<platform::LocationPermission>()> permission) {
    return {.deviceQuery = [] { return runtime::Future<std::string>::value("?version=1.4.0&OS=iOS+17.4"); },
            .locationServicesEnabled = [] { return runtime::Future<bool>::value(true); },
            .locationPermission = std::move(permission),
            .clock = [] { return kAt; }};
  }
  // The two device queries differ on purpose: the support service reports build_number and the
  // Qibla sources report OS. A device section thus shows which query it came from. The store posts
  // through the fake client, where storedReport finds the body.
  std::shared_ptr<QiblaDiagnosticsService> service() {
    auto store = std::make_shared<SupabaseDebugEventStore>(
        std::make_shared<platform::HostedDatabaseClient>("https://db.test", "publishable", http));
    auto support = std::make_shared<SupportDiagnosticsService>(
        [] { return runtime::Future<std::string>::value("?version=1.4.0&build_number=142"); },
        std::make_shared<DebugEventIntake>(store, [] { return std::string("anon-1"); }), [] { return kAt; });
    return std::make_shared<QiblaDiagnosticsService>(
        sources([] { return runtime::Future<platform::LocationPermission>::value(platform::LocationPermission::always); }),
        support);
  }
  void makeManager() { manager = testing::makeLondonPrayerTimeManager(revision); }
  // The hosted store's copy of the last report.
  Json storedReport() {
    EXPECT_FALSE(http->requests().empty());
    // The expectation above records a failure but does not stop the function, so this return keeps
    // back() from being called on an empty list.
    if (http->requests().empty()) return nullptr;
    return Json::parse(http->requests().back().body)["p_metadata"];
  }
  // The caller's argument has already started the future, so moving the loop's time forward lets
  // the pending waits run out before await collects the result.
  template <class T>
  T settle(runtime::Future<T> f) {
    loop.advance(core::Duration::seconds(10));  // the watch and widget sections wait 5 s for the host
    return await(std::move(f));
  }

  std::shared_ptr<QiblaViewModel> viewModel;
  std::shared_ptr<platform::testing::FakeHttpClient> http = std::make_shared<platform::testing::FakeHttpClient>();
  // Declared before manager and therefore destroyed after it, as members are destroyed in reverse
  // order.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> manager;
};

TEST_F(QiblaDiagnosticsServiceTest, WithoutAHostEveryProbeIsAnErrorAndTheLogKeepsItsOrder) {
  // A name made of blanks counts as no city: it is logged as null with city_available false.
  await(prefs->setString("cityName", "   "));
  // This callback throws before it returns a future, so the log builder must turn a direct throw
  // into an error entry too.
  QiblaDiagnosticsService service(sources([]() -> runtime::Future<platform::LocationPermission> {
                                    throw core::StateError("permission service gone");
                                  }),
                                  nullptr);
  Json log = await(service.buildQiblaLog(*viewModel, Json{{"version", "1.4.0"}}));
  EXPECT_EQ(keysOf(log), (std::vector<std::string>{"generated_at", "device", "location_context", "sensor_data",
                                                   "native_diagnostics", "permissions", "preferences"}));
  EXPECT_EQ(log["generated_at"], "2026-03-14T09:26:53.589");
  EXPECT_EQ(log["location_context"].dump(),
            R"({"city_name":null,"city_available":false,"source":"app_preferences.cityName"})");
  const Json& s = log["sensor_data"];
  ASSERT_TRUE(s["native_has_compass"].is_object());
  EXPECT_TRUE(s["native_has_compass"].contains("error"));
  EXPECT_TRUE(s["native_gyroscope_available"].contains("error"));
  EXPECT_TRUE(log["native_diagnostics"].contains("error"));
  // The snapshot's own keys come first, the two host answers at its end.
  auto keys = keysOf(s);
  EXPECT_EQ(keys.front(), "device_heading_degrees");
  EXPECT_EQ(keys[keys.size() - 2], "native_has_compass");
  EXPECT_EQ(keys.back(), "native_gyroscope_available");
  // The failed permission probe is logged as a string holding JSON text, whereas the failed sensor
  // probes are objects. The neighbouring location_services_enabled keeps its answer, so one
  // failure does not spoil the section.
  EXPECT_EQ(log["permissions"].dump(),
            R"({"location_services_enabled":true,"location_permission":"{\"error\":\"permission service gone\"}"})");
  EXPECT_EQ(log["preferences"].dump(),
            R"({"debug_mode":false,"verbose_qibla_logging":false,"production_logging_enabled":false,)"
            R"("stored_compass_deviation_degrees":null,"location_override_enabled":false})");
  EXPECT_EQ(QiblaDiagnosticsPresenter::report(log).verdict.title, "Native diagnostics unavailable");
}

TEST_F(QiblaDiagnosticsServiceTest, AHostThatAnswersNothingGivesFalseAndAnEmptyMap) {
  FakeHostChannel qibla(NativeQiblaSensorService::kMethodChannel);
  // A null answer from a present host becomes false, while the same call without a host becomes an
  // error object. The log keeps "no" and "could not ask" apart.
  qibla.answer("hasCompass", nullptr);
  qibla.answer("isGyroscopeAvailable", true);
  qibla.answer("getNativeDiagnostics", nullptr);
  await(prefs->setString("cityName", "  Makkah "));
  await(prefs->setInt("deviation", 7));
  await(prefs->setBool("debugMode", true));
  await(prefs->setString("qiblaLocationOverride", "yes"));  // of another type: read as unset
  QiblaDiagnosticsService service(
      sources([] { return runtime::Future<platform::LocationPermission>::value(platform::LocationPermission::deniedForever); }),
      nullptr);
  // Unlike buildQiblaLog, which is handed the device map, this call obtains it from the device
  // query in the sources.
  Json log = await(service.buildCurrentQiblaLog(*viewModel));
  EXPECT_EQ(log["device"].dump(), R"({"version":"1.4.0","OS":"iOS 17.4"})");
  EXPECT_EQ(log["location_context"]["city_name"], "Makkah");
  EXPECT_EQ(log["location_context"]["city_available"], true);
  EXPECT_EQ(log["sensor_data"]["native_has_compass"], false);
  EXPECT_EQ(log["sensor_data"]["native_gyroscope_available"], true);
  EXPECT_EQ(log["native_diagnostics"], Json::object());
  EXPECT_EQ(log["permissions"]["location_permission"], "deniedForever");
  EXPECT_EQ(log["preferences"]["debug_mode"], true);
  EXPECT_EQ(log["preferences"]["stored_compass_deviation_degrees"], 7);
  EXPECT_EQ(log["preferences"]["location_override_enabled"], false);
  // The probes run one after another, in the log's order.
  EXPECT_EQ(qibla.methods(), (std::vector<std::string>{"hasCompass", "isGyroscopeAvailable", "getNativeDiagnostics"}));
}

TEST_F(QiblaDiagnosticsServiceTest, TheFeedbackAddressStoresAReportWhoseQiblaSectionIsRedactedUnlessAllowed) {
  setenv("ZANDREL_SUPPORT_FORM_URL", "https://help.test/", 1);
  // The settings are reloaded after the variable changes, here and again after it is removed
  // below, so that the service sees the new value.
  platform::Settings::reload();
  await(prefs->setString("deviceID", "device-7"));
  // The store's reply is a bare JSON string, and it becomes the log_id of the address.
  http->respondWith(200, R"("event-42")");
  FakeHostChannel qibla(NativeQiblaSensorService::kMethodChannel);
  qibla.answer("hasCompass", true);
  qibla.answer("isGyroscopeAvailable", true);
  qibla.answer("getNativeDiagnostics",
               Json{{"core_location", {{"reference_location", {{"latitude", 51.5072}, {"longitude", -0.1276}}}}}});
  makeManager();
  auto diagnostics = service();

  std::string uri = settle(diagnostics->buildQiblaFeedbackUri(*manager, *viewModel));
  // The form's trailing slash is not doubled before "report". Version and build number come from
  // the support service's query, log_id from the store's reply and device_id from the deviceID
  // preference.
  EXPECT_EQ(uri, "https://help.test/report?version=1.4.0&build_number=142&log_id=event-42&device_id=device-7");
  Json report = storedReport();
  EXPECT_EQ(report["source"].dump(), R"({"entry_point":"qibla","selected_issue_area":"qibla"})");
  EXPECT_EQ(keysOf(report["diagnostics"]),
            (std::vector<std::string>{"qibla", "prayer_times", "notifications", "apple_watch", "widgets", "tracker",
                                      "fasting", "orvessa", "other"}));
  // The reference points into report, a named copy, so it stays valid while later requests are
  // stored. Redaction reaches nested objects and replaces the numbers with text but keeps the
  // keys.
  const Json& reference = report["diagnostics"]["qibla"]["native_diagnostics"]["core_location"]["reference_location"];
  EXPECT_EQ(reference.dump(),
            R"({"latitude":"[redacted: precise location disabled]","longitude":"[redacted: precise location disabled]"})");
  EXPECT_EQ(report["diagnostics"]["qibla"]["device"].dump(), R"({"version":"1.4.0","build_number":"142"})");

  // The third argument allows the precise location, so the same host answer is now stored with its
  // coordinates intact.
  settle(diagnostics->buildQiblaFeedbackUri(*manager, *viewModel, true));
  EXPECT_EQ(storedReport()["diagnostics"]["qibla"]["native_diagnostics"]["core_location"]["reference_location"]["latitude"],
            51.5072);

  // Without the form's host nothing is built or stored, and the address is empty.
  unsetenv("ZANDREL_SUPPORT_FORM_URL");
  platform::Settings::reload();
  // Counted before the call, so an unchanged count afterwards shows that no request was sent.
  size_t stored = http->requests().size();
  EXPECT_EQ(settle(diagnostics->buildQiblaFeedbackUri(*manager, *viewModel)), "");
  EXPECT_EQ(http->requests().size(), stored);
}

TEST_F(QiblaDiagnosticsServiceTest, EveryFullReportGetsTheAppsQiblaSectionRedactedByDefault) {
  FakeHostChannel qibla(NativeQiblaSensorService::kMethodChannel);
  // The coordinate sits inside an array under the short key lat. Redaction must reach it there and
  // leave accuracy at 5.
  qibla.answer("getNativeDiagnostics", Json{{"fixes", Json::array({Json{{"lat", 21.4}, {"accuracy", 5}}})}});
  makeManager();
  // The section captures a weak pointer, so installing it does not keep the view model alive. The
  // lambda returns null once the view model is gone.
  installQiblaSupportSection([made = std::weak_ptr<const QiblaDiagnosticsSource>(viewModel)] { return made.lock(); });
  // The intake has no store here; the test reads the report straight from buildSupportLog.
  SupportDiagnosticsService support([] { return runtime::Future<std::string>::value(""); },
                                    std::make_shared<DebugEventIntake>(nullptr, [] { return std::string("id"); }),
                                    [] { return kAt; });
  // The view model is not passed in, so a Qibla section in the result must come from the installed
  // one. The lambda returns a copy that outlives the local report.
  auto qiblaOf = [&](bool precise) {
    Json report = settle(support.buildSupportLog(buildFullSupportDiagnostics(*manager, nullptr, precise), *prefs,
                                                 support_sources::kSettings, {}));
    return report["diagnostics"]["qibla"];
  };
  EXPECT_EQ(qiblaOf(false)["native_diagnostics"]["fixes"].dump(),
            R"([{"lat":"[redacted: precise location disabled]","accuracy":5}])");
  EXPECT_EQ(qiblaOf(true)["native_diagnostics"]["fixes"][0]["lat"], 21.4);

  // Once the view model is gone the place is the stand-in's again.
  viewModel->dispose();
  std::weak_ptr<QiblaViewModel> weak = viewModel;
  auto keep = std::make_shared<QiblaViewModel>(CompassManager{}, *prefs, std::make_shared<QiblaManager>(0),
                                               std::make_shared<NativeQiblaSensorService>(), nullptr);
  // After the swap keep holds the old view model, and resetting it drops the last owner. TearDown
  // still finds a live one to dispose.
  viewModel.swap(keep);
  keep.reset();
  // Shows that nothing else, the installed section included, still owns the view model; otherwise
  // the next check would prove nothing.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(qiblaOf(false).dump(), R"({"error":"not built"})");
}

}  // namespace
}  // namespace tessarin
