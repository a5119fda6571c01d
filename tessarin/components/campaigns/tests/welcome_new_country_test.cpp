// The new-country welcome: its title with the article and line breaks, the Palestine name and
// flag, the flag's address (two letters a-z only, else no flag and no request) and its heights.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/http.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/campaigns/tests/campaign_test_support.h"
#include "tessarin/components/campaigns/welcome_new_country_modal.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "ui/widgets/cached_network_image.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using testing::CampaignTest;
using M = WelcomeNewCountryModal;

// Records each requested address and answers 404 at once, so no test reaches the network and a
// flag image is not delivered.
class CountingHttp : public platform::HttpClient {
 public:
  std::vector<std::string> urls;
  runtime::Future<platform::HttpResponse> send(platform::HttpRequest request) override {
    urls.push_back(request.url);
    return runtime::Future<platform::HttpResponse>::value({.status = 404});
  }
};

TEST(WelcomeNewCountry, OnlyTwoLettersReachTheFlagAddress) {
  setenv(M::kFlagServiceSetting, "https://127.0.0.1:8443/flags/", 1);
  // Settings have to be reloaded after each change to the environment, here and after the unsetenv
  // below, before flagUrl can reflect it.
  platform::Settings::reload();
  struct Case {
    std::optional<std::string> code;
    std::optional<std::string> url;
  } cases[] = {
      {"gb", "https://127.0.0.1:8443/flags/32x24/gb.png"},
      {"GB", "https://127.0.0.1:8443/flags/32x24/gb.png"},
      {"ps", "https://127.0.0.1:8443/flags/32x24/ps.png"},
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"g", std::nullopt},
      {"gbr", std::nullopt},
      {"g1", std::nullopt},
      {"..", std::nullopt},
      {"a/", std::nullopt},
      {"\xc3\xa9", std::nullopt},
  };
  // Compares whole optionals, so a refused code must give nullopt and not an empty string. Upper
  // case is accepted and lowered, GB becoming gb. The last case is a single accented letter that
  // takes two bytes in UTF-8, so a check of the length alone would let it through.
  for (const auto& c : cases) EXPECT_EQ(M::flagUrl(c.code), c.url) << c.code.value_or("none");
  unsetenv(M::kFlagServiceSetting);
  platform::Settings::reload();
  EXPECT_EQ(M::flagUrl("gb"), std::nullopt);  // no service: no flag
}

// The prefix is the welcome text without the name, with "the" added if the article applies and a
// line break if the name contains a space. "Welcome to United States" becomes "Welcome to the" and
// a break, while "Netherlands" has no space and stays on one line.
TEST(WelcomeNewCountry, TitlesArticlesAndHeights) {
  struct Case {
    const char* lang;
    const char* name;
    const char* welcome;
    bool article;
    const char* prefix;
  } cases[] = {
      {"en", "United States", "Welcome to United States", true, "Welcome to the\n"},
      {"en", "Netherlands", "Welcome to Netherlands", true, "Welcome to the "},
      {"en", "France", "Welcome to France", false, "Welcome to "},
      {"en", "Saudi Arabia", "Welcome to Saudi Arabia", false, "Welcome to \n"},
      {"de", "Saudi-Arabien Nord", "Willkommen in Saudi-Arabien Nord", false, "Willkommen in \n"},
      {"de", "Netherlands", "Willkommen in Netherlands", false, "Willkommen in "},
      {"en", "united kingdom", "Welcome to united kingdom", false, "Welcome to \n"},
  };
  for (const auto& c : cases) {
    // The article needs both English and a listed name: "Netherlands" gets it in English but not
    // in German, and "united kingdom" in lower case does not get it.
    EXPECT_EQ(M::usesEnglishArticle(c.lang, c.name), c.article) << c.name;
    EXPECT_EQ(M::titlePrefix(c.welcome, c.name, c.article), c.prefix) << c.name;
  }
  // Compared exactly, so the function has to return these very constants; a fraction computed to
  // nearly the same value could fail.
  EXPECT_EQ(M::heightFraction(false, true), 0.66);
  EXPECT_EQ(M::heightFraction(true, true), 0.52);
  EXPECT_EQ(M::heightFraction(true, false), 0.515);
}

class WelcomeSheetTest : public CampaignTest {
 protected:
  void SetUp() override {
    CampaignTest::SetUp();
    ui::CachedNetworkImage::resetForTesting();
    // Images are fetched through this client, which lets the tests count flag requests, including
    // the absence of any.
    ui::CachedNetworkImage::setHttpClient(http);
    PrayerTimeManagerSettings s;
    s.latitude = 31.77;
    s.longitude = 35.21;
    prayers = std::make_shared<PrayerTimeManager>(s, tessarin::testing::quietPrayerTimeDependencies());
  }
  void TearDown() override {
    // Repeats the base class's unmounting because the tree uses prayers, which has to be released
    // before the base TearDown resets the flag manager.
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    prayers.reset();  // before the flag manager it listens to is reset
    ui::CachedNetworkImage::setHttpClient(nullptr);
    ui::CachedNetworkImage::resetForTesting();
    unsetenv(M::kFlagServiceSetting);
    unsetenv(M::kFlagCertificateSetting);
    platform::Settings::reload();
    CampaignTest::TearDown();
  }
  // Mounts a second app because the sheet needs a PrayerTimeManager above its context. Its builder
  // points home at the new tree, and its supported locales hold just the requested language, so
  // Turkish works although the shared mount does not list it.
  void open(std::string name, std::optional<std::string> code, std::string lang = "en") {
    mount(nullptr);
    tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayers, ui::App({.home = ui::Builder([this](ui::BuildContext& c) -> ui::WidgetPtr {
                            home = &c;
                            return ui::SizedBox::expand();
                          }),
                          .locale = ui::Locale(lang),
                          .supportedLocales = {ui::Locale(lang)},
                          .localizationsDelegates = {appLocalizationsDelegate()},
                          .debugShowCheckedModeBanner = false})));
    runtime::unawaited(showWelcomeNewCountryModal(*home, std::move(name), std::move(code)));
    tester->pumpAndSettle(core::Duration::milliseconds(50), core::Duration::seconds(5));
  }
  std::shared_ptr<CountingHttp> http = std::make_shared<CountingHttp>();
  std::shared_ptr<PrayerTimeManager> prayers;
};

// The name and code for Israel go in; the sheet must show Palestine and request ps.png. The
// service address has no trailing slash here, unlike in the address test above, and the joined
// path must still contain exactly one.
TEST_F(WelcomeSheetTest, PalestineByNameAndCodeWithItsFlag) {
  setenv(M::kFlagServiceSetting, "https://127.0.0.1:8443", 1);
  platform::Settings::reload();
  open("Israel", "il");
  EXPECT_TRUE(tester->any(ui::find::textContaining("Palestine")));
  ASSERT_EQ(http->urls.size(), 1u);
  EXPECT_EQ(http->urls[0], "https://127.0.0.1:8443/32x24/ps.png");
}

// The result has three states: an empty optional means no flag may be fetched, an optional holding
// null means the default client, and one holding a pointer means a client built for the configured
// certificate.
TEST(WelcomeNewCountry, TheFlagClientTrustsTheSetCertificateOrNothing) {
  unsetenv(M::kFlagCertificateSetting);
  platform::Settings::reload();
  auto plain = M::flagClient();
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, nullptr);  // the image kit's own client
  // The process id keeps test processes running at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("welcome-flag-ca-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is destroyed at the end of the statement, which closes the file and
  // writes its contents before flagClient reads it.
  std::ofstream(dir / "cert.pem") << "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
  std::ofstream(dir / "empty.pem") << "no certificate here\n";
  struct Case {
    std::filesystem::path file;
    bool client;
  } cases[] = {{dir / "cert.pem", true}, {dir / "empty.pem", false}, {dir / "missing.pem", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    setenv(M::kFlagCertificateSetting, c.file.c_str(), 1);
    platform::Settings::reload();
    auto client = M::flagClient();
    // Stops the test on a mismatch, since the next lines dereference the optional.
    ASSERT_EQ(client.has_value(), c.client);
    if (c.client) {
      EXPECT_NE(*client, nullptr);
      // A second call with the same setting must return the same pointer.
      EXPECT_EQ(*M::flagClient(), *client);  // read once
    }
  }
  unsetenv(M::kFlagCertificateSetting);
  platform::Settings::reload();
  std::filesystem::remove_all(dir);
}

// The service address and the code are both valid, so the unreadable certificate is what holds the
// request back. The sheet must still open with the country's name.
TEST_F(WelcomeSheetTest, AnUnreadableCertificateShowsNoFlagAndSendsNothing) {
  setenv(M::kFlagServiceSetting, "https://127.0.0.1:8443", 1);
  setenv(M::kFlagCertificateSetting, "/nonexistent/flag-ca.pem", 1);
  platform::Settings::reload();
  open("United Kingdom", "gb");
  EXPECT_TRUE(http->urls.empty());
  EXPECT_TRUE(tester->any(ui::find::textContaining("United Kingdom")));
}

TEST_F(WelcomeSheetTest, TheCountryIsNamedInTheAppsLanguage) {
  struct Case {
    const char* lang;
    const char* shown;
  } cases[] = {{"ar", "المملكة المتحدة"}, {"tr", "Birleşik Krallık"}, {"en", "United Kingdom"}};
  for (const auto& c : cases) {
    open("United Kingdom", "gb", c.lang);
    EXPECT_TRUE(tester->any(ui::find::textContaining(c.shown))) << c.lang;
    // Left out for English, where the translated name and the name passed in are the same text.
    if (std::string(c.lang) != "en") EXPECT_FALSE(tester->any(ui::find::textContaining("United Kingdom"))) << c.lang;
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
  }
}

// Joined to the address unchecked, this code would climb out of the flag directory. The sheet must
// drop the flag but keep its title and button.
TEST_F(WelcomeSheetTest, AGeocodedCodeThatIsNotTwoLettersSendsNoRequest) {
  setenv(M::kFlagServiceSetting, "https://127.0.0.1:8443", 1);
  platform::Settings::reload();
  open("Somewhere", "../../admin");
  EXPECT_TRUE(http->urls.empty());
  EXPECT_TRUE(tester->any(ui::find::textContaining("Somewhere")));
  EXPECT_TRUE(tester->any(ui::find::bySemanticsLabel("Enable Autopilot")));
}

}  // namespace
}  // namespace tessarin
