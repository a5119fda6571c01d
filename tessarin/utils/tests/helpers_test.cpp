/*
 * Checks a group of small helpers: country codes and flags, time zone fallback, permission
 * requests, miles or kilometres, device facts for form links, image warm-up and letter spacing.
 * Helpers that talk to the host are driven through a fake channel whose answers the test sets and
 * whose calls it counts. Futures move only when the test loop runs, which lets a test look at a
 * request while it is still pending. Several helpers keep static state, so the fixture or the test
 * itself clears it.
 */
#include <gtest/gtest.h>

#include "core/json.h"
#include "core/utf8.h"
#include "platform/device.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/asset_cache_helper.h"
#include "tessarin/utils/country_helpers.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/utils/permission_gate.h"
#include "tessarin/utils/script_typography.h"
#include "tessarin/utils/timezone_validation.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/image_precache.h"

namespace tessarin {
namespace {

// Each letter becomes its Unicode regional indicator, counted from A at U+1F1E6: "GB" gives
// U+1F1EC and U+1F1E7. Only capitals A to Z are valid input.
std::string flagOf(const std::string& code) {
  std::string out;
  for (char c : code) core::appendUtf8(out, char32_t(0x1F1E6 + (c - 'A')));
  return out;
}

TEST(CountryHelpersTest, FlagEmoji) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> flag;
  };
  // Codes and names match in any letter case and with blanks around them. A text that is neither
  // gives no flag, even when it has two characters, as "1A" does.
  const Case cases[] = {
      {"gb", flagOf("GB")},       {"England", flagOf("GB")}, {"IL", flagOf("PS")},  {"Gaza", flagOf("PS")},
      {"France ", flagOf("FR")},  {"Atlantis", std::nullopt}, {"1A", std::nullopt}, {"", std::nullopt},
      {"  ", std::nullopt},       {std::nullopt, std::nullopt}, {"kosovo", flagOf("XK")},
  };
  for (const auto& c : cases) EXPECT_EQ(countryFlagEmoji(c.text), c.flag) << c.text.value_or("(none)");
}

TEST(CountryHelpersTest, CountryChangeAndRegion) {
  EXPECT_FALSE(isCountryChange("de", "DE "));
  // A missing or empty country on one side is no evidence of a change.
  EXPECT_FALSE(isCountryChange("de", std::nullopt));
  EXPECT_FALSE(isCountryChange("de", ""));
  EXPECT_TRUE(isCountryChange("fr", "de"));
  // Both sides are compared after the display mapping, under which "il" becomes "ps", so they are
  // equal.
  EXPECT_FALSE(isCountryChange("IL", "ps"));
  EXPECT_EQ(displayCountryCode("il"), "ps");
  // The name can decide where the code does not: it is trimmed and matched in any letter case.
  EXPECT_EQ(displayCountryCode("xx", " West Bank "), "ps");
  EXPECT_EQ(displayCountryCode("de", "Germany"), "de");
}

TEST(CountryHelpersTest, PlacemarkCountry) {
  // The first placemark's code is blank and is passed over; the next one's is given in lower case.
  EXPECT_EQ(isoCountryCodeFromPlacemarks({{" ", "x"}, {"TR", "Türkiye"}}), "tr");
  EXPECT_EQ(isoCountryCodeFromPlacemarks({{std::nullopt, "x"}}), std::nullopt);
  // The code in the last argument is used only when the two names agree after trimming. "Germany "
  // matches "Germany" and gives "de", while against "France" there is no result. A code in the
  // first argument wins over both names.
  EXPECT_EQ(resolvedCountryCode("", "Germany ", "Germany", "de"), "de");
  EXPECT_EQ(resolvedCountryCode(std::nullopt, "Germany ", "France", "fr"), std::nullopt);
  EXPECT_EQ(resolvedCountryCode("at", "Germany", "Germany", "de"), "at");
}

class HelpersTest : public testing::TelemetryTest {
 protected:
  // These three keep static state that would reach the next test. The base teardown has to be
  // called by hand because this override replaces it.
  void TearDown() override {
    CoordinateZones::setLookup(nullptr);
    PermissionGate::resetForTesting();
    DistanceUnits::resetForTesting();
    TelemetryTest::TearDown();
  }
};

TEST_F(HelpersTest, TimezoneValidation) {
  // Offers the three outcomes a lookup can have: a real zone, a name the time zone database does
  // not know, and nothing.
  CoordinateZones::setLookup([](double lat, double lon) -> std::optional<std::string> {
    if (lat == 41.0 && lon == 28.9) return "Europe/Istanbul";
    if (lat == 0.0) return "Nowhere/Unknown";
    return std::nullopt;
  });
  struct Case {
    std::string device;
    double lat, lon;
    TimezoneValidationResult result;
  };
  // A known device zone wins even where the coordinates point elsewhere, as Paris does over
  // Istanbul. An unknown or empty one falls back to the coordinates, and UTC is left when the
  // lookup gives an unknown name or none. The message tells an empty device zone from an unknown
  // one only when the coordinates helped.
  const Case cases[] = {
      {"Europe/Paris", 41.0, 28.9, {"Europe/Paris", "Europe/Paris", false, std::nullopt, std::nullopt}},
      {"Mars/Base", 41.0, 28.9,
       {"Europe/Istanbul", "Mars/Base", true, TimezoneFallbackType::coordinates,
        "Device timezone \"Mars/Base\" not found in timezone database"}},
      {"", 41.0, 28.9,
       {"Europe/Istanbul", "", true, TimezoneFallbackType::coordinates, "Device timezone was empty"}},
      {"Mars/Base", 0.0, 0.0,
       {"UTC", "Mars/Base", true, TimezoneFallbackType::utc,
        "Both device timezone \"Mars/Base\" and coordinate-based fallback failed"}},
      {"", 60.0, 60.0,
       {"UTC", "", true, TimezoneFallbackType::utc, "Both device timezone \"\" and coordinate-based fallback failed"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(validateTimezone(c.device, c.lat, c.lon), c.result) << c.device;
    // The short form must agree with the full result in every case.
    EXPECT_EQ(getValidTimezone(c.device, c.lat, c.lon), c.result.timezone);
  }
}

TEST_F(HelpersTest, PermissionRequestsRunOneAtATime) {
  platform::testing::FakeHostChannel host(platform::Permissions::kChannel);
  // One completer per dialog the host was asked to show; a dialog stays open until the test
  // completes its entry, so the size tells how many requests got through.
  std::vector<std::unique_ptr<runtime::Completer<core::Json>>> dialogs;
  host.handle("request", [&](const platform::MethodCall&) {
    dialogs.push_back(std::make_unique<runtime::Completer<core::Json>>());
    return dialogs.back()->future();
  });
  auto first = PermissionGate::request(platform::Permission::location);
  auto second = PermissionGate::request(platform::Permission::notification);
  loop.runUntilIdle();
  // Both requests were made, but the second must not reach the host while the first is open.
  ASSERT_EQ(dialogs.size(), 1u);
  dialogs[0]->completeError(std::make_exception_ptr(platform::PlatformException("denied_by_os")));
  loop.runUntilIdle();
  EXPECT_THROW(first.get(), platform::PlatformException);
  // The failed request never blocks the next one.
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(host.calls()[1].arguments["permission"], "notification");
  dialogs[1]->complete("granted");
  loop.runUntilIdle();
  EXPECT_EQ(second.get(), platform::PermissionStatus::granted);

  // A request the system is already showing answers with the current status.
  host.fail("request", PermissionGate::kAlreadyRequesting);
  host.answer("status", "limited");
  auto third = PermissionGate::request(platform::Permission::location);
  loop.runUntilIdle();
  EXPECT_EQ(third.get(), platform::PermissionStatus::limited);
}

TEST_F(HelpersTest, MeasurementSystem) {
  struct Case {
    std::string locale;
    std::optional<core::Json> host;  // none: no handler
    bool miles;
  };
  // A host answer beats the locale: "metric" turns en-US to kilometres and "imperial" turns de-DE
  // to miles. A null answer, like a host without a handler, leaves the choice to the locale's
  // region.
  const Case cases[] = {
      {"en-US", std::nullopt, true},       {"en-GB", std::nullopt, true},  {"de-DE", std::nullopt, false},
      {"my-BU", std::nullopt, true},       {"zh-Hans-CN", std::nullopt, false},
      {"en-US", core::Json("metric"), false}, {"de-DE", core::Json("imperial"), true},
      {"de-DE", core::Json("US"), true},   {"en-US", core::Json(nullptr), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // The answer is kept for the process, so without this the later cases would get the first
    // one's.
    DistanceUnits::resetForTesting();
    auto info = platform::Device::info();
    info.preferredLocales = {c.locale};
    platform::Device::setInfo(info);
    std::optional<platform::testing::FakeHostChannel> host;
    if (c.host) {
      host.emplace(DistanceUnits::kChannel);
      host->answer("readMeasurementSystem", *c.host);
    }
    await(DistanceUnits::ensureLoaded());
    // The read is synchronous and relies on ensureLoaded having finished.
    EXPECT_EQ(DistanceUnits::usesMiles(), c.miles);
    // One request for the process.
    if (host) EXPECT_EQ(host->calls().size(), 1u);
  }
}

runtime::Future<bool> milesOnceLoaded() {
  co_await DistanceUnits::ensureLoaded();
  co_return DistanceUnits::usesMiles();
}

// Each picture the host draws runs a loop of its own: a later loop gets the answer the first
// one had, without asking again, and asks anew where the first ended before the answer came.
TEST_F(HelpersTest, MeasurementSystemOutlivesTheLoopThatAskedIt) {
  {
    platform::testing::FakeHostChannel host(DistanceUnits::kChannel);
    host.answer("readMeasurementSystem", core::Json("imperial"));
    {
      // The inner block ends this loop before the answer is awaited again, so the second await
      // runs on the fixture's loop.
      runtime::TestLoop first;
      auto asked = milesOnceLoaded();
      first.runUntilIdle();
      EXPECT_TRUE(asked.get());
    }
    EXPECT_TRUE(await(milesOnceLoaded())) << "the kept answer, awaited on a later loop";
    EXPECT_EQ(host.calls().size(), 1u);
  }
  DistanceUnits::resetForTesting();
  platform::testing::FakeHostChannel host(DistanceUnits::kChannel);
  // Declared outside the block so that it outlives the first loop: the request is still unanswered
  // when that loop ends.
  std::optional<runtime::Completer<core::Json>> unanswered;
  {
    runtime::TestLoop first;
    unanswered.emplace();
    host.handle("readMeasurementSystem", [&](const platform::MethodCall&) { return unanswered->future(); });
    (void)DistanceUnits::ensureLoaded();
    first.runUntilIdle();
  }
  host.answer("readMeasurementSystem", core::Json("imperial"));
  EXPECT_TRUE(await(milesOnceLoaded())) << "asked again on the later loop";
  // One call that was never answered and one made by the later loop; waiting on the first would
  // never end.
  EXPECT_EQ(host.calls().size(), 2u);
}

TEST_F(HelpersTest, DeviceFacts) {
  auto info = platform::Device::info();
  info.model = "iPhone15,2";
  info.systemVersion = "17.4";
  info.appVersion = "1.4.0";
  info.buildNumber = "142";
  platform::Device::setInfo(info);
  EXPECT_EQ(await(DeviceManager::getURLParametersForTallyForms()),
            "?version=1.4.0&build_number=142&device_type=iPhone%2014%20Pro&OS=iOS%2017.4");
  // The link's own "ref" stays in front, its old "OS" value is replaced by the new one, and the
  // fragment remains at the end, after the query.
  EXPECT_EQ(await(DeviceManager::getUriWithTallyFormParameters("https://forms.test/x?ref=app&OS=old#top")),
            "https://forms.test/x?ref=app&version=1.4.0&build_number=142&device_type=iPhone%2014%20Pro&OS=iOS%2017.4#top");
  EXPECT_FALSE(await(DeviceManager::allowManualCalibration()));
  info.model = "iPhone15,3";  // 14 Pro Max: not in the list
  platform::Device::setInfo(info);
  EXPECT_TRUE(await(DeviceManager::allowManualCalibration()));
  info.model = "iPhone99,9";
  platform::Device::setInfo(info);
  // A model code not in the table falls back to the general name, so the form still gets a device
  // type.
  EXPECT_EQ(DeviceManager::deviceType(), "iPhone");
  EXPECT_EQ((await(DeviceManager::getDeviceInfoForTallyForms())),
            (std::map<std::string, std::string>{{"OS", "iOS 17.4"}, {"device_type", "iPhone"}}));
  info.model = "";
  platform::Device::setInfo(info);
  // An empty model is an error and not simply an unknown device: the future fails instead of
  // giving true or false.
  auto failing = DeviceManager::allowManualCalibration();
  loop.runUntilIdle();
  EXPECT_THROW(failing.get(), core::StateError);
}


// The warm-up: the five drawings in turn, then the four pictures while the root is there; a
// missing one is logged and skipped.
TEST_F(HelpersTest, ImageWarmUpGoesInOrderAndSkipsWhatIsMissing) {
  std::vector<std::string> decoded;
  bool rootThere = true;
  // Stands in for the decoder and records the order of the calls; returning false for one drawing
  // marks it as missing.
  ui::setImagePrecacher([&](const std::string& name, bool vector) {
    decoded.push_back((vector ? "vector " : "raster ") + name);
    if (decoded.size() == 5) rootThere = false;  // the root goes while the last drawing decodes
    return name != "assets/siri_logo.svg";
  });
  await(AssetCacheHelper::precacheAssets([&] { return true; }));
  std::vector<std::string> expected;
  for (const auto& n : AssetCacheHelper::vectorAssets()) expected.push_back("vector " + n);
  for (const auto& n : AssetCacheHelper::rasterAssets()) expected.push_back("raster " + n);
  EXPECT_EQ(decoded, expected);
  EXPECT_EQ(expected.size(), 9u);
  bool logged = false;
  for (const auto& e : ZandrelLogger::logs()) logged = logged || e.message == "Could not precache assets/siri_logo.svg; skipped";
  EXPECT_TRUE(logged);
  decoded.clear();
  await(AssetCacheHelper::precacheAssets([&] { return rootThere; }));
  EXPECT_EQ(decoded.size(), 5u);  // the drawings only
  // The precacher is global and its lambda refers to locals of this test, so it must be removed
  // before they go out of scope.
  ui::setImagePrecacher(nullptr);
}

TEST(ScriptTypographyTest, ArabicTakesNoExtraLetterSpacing) {
  ui::MediaQueryData ambient;
  ambient.letterSpacingOverride = 2.0;
  struct Case {
    const char* language;
    std::optional<double> spacing;
  };
  for (const Case& c : {Case{"ar", 0.0}, Case{"de", 2.0}, Case{"en", 2.0}, Case{"iw", 2.0}, Case{"", 2.0}}) {
    EXPECT_EQ(ScriptTypography::forLanguage(c.language).applyTo(ambient).letterSpacingOverride, c.spacing) << c.language;
  }
  // Arabic sets an explicit 0.0 even when the ambient metrics have no override, while another
  // language leaves the value absent.
  EXPECT_EQ(ScriptTypography::forLanguage("ar").applyTo({}).letterSpacingOverride, 0.0);
  EXPECT_EQ(ScriptTypography::forLanguage("tr").applyTo({}).letterSpacingOverride, std::nullopt);
}

}  // namespace
}  // namespace tessarin
