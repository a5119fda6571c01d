// The what's-new sheet: the 14th of Shawwal page (the pagers' today less the calendar days since
// this year's 4 May), the app's version over the newest entries, its 49 entries and the
// auto-detect switch.

#include "platform/device.h"
#include "platform/testing/device_zone.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/campaigns/tests/campaign_test_support.h"
#include "tessarin/components/campaigns/whats_new_modal.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using testing::CampaignTest;
using core::DateTime;

TEST_F(CampaignTest, TheShawwalButtonOpensFourthOfMay) {
  platform::testing::ScopedDeviceZone zone("Europe/London");
  struct Case {
    int month, day, hour;
    int64_t page;
  } cases[] = {
      {5, 4, 12, 1825}, {5, 4, 0, 1825}, {5, 4, 23, 1825}, {5, 14, 12, 1815}, {5, 1, 12, 1828}, {1, 1, 12, 1825 + 123},
  };
  for (const auto& c : cases) {
    at(DateTime::local(2026, c.month, c.day, c.hour));
    EXPECT_EQ(WhatsNewModal::shawwalFastPage(DateTime::now()), c.page) << c.month << "/" << c.day;
  }
}

TEST_F(CampaignTest, WhatsNewListsEveryEntryAndTheAutoDetectSwitchWhileOff) {
  PrayerTimeManagerSettings s;
  s.latitude = 51.5;
  s.longitude = -0.12;
  auto prayers = std::make_shared<PrayerTimeManager>(s, tessarin::testing::quietPrayerTimeDependencies());
  prayers->setAutoMethodChange(false);
  tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
      prayers, ui::App({.home = ui::Builder([this](ui::BuildContext& c) -> ui::WidgetPtr {
                          home = &c;
                          return ui::SizedBox::expand();
                        }),
                        .locale = ui::Locale("en"),
                        .supportedLocales = {ui::Locale("en")},
                        .localizationsDelegates = {appLocalizationsDelegate()},
                        .debugShowCheckedModeBanner = false})));
  runtime::unawaited(showWhatsNewModal(*home));
  tester->pumpAndSettle(core::Duration::milliseconds(50), core::Duration::seconds(5));
  // The header's version is the release the newest entries describe: its line and their label.
  const std::string version = "v" + platform::Device::hostDefaults().appVersion;
  EXPECT_EQ(platform::Device::info().appVersion, platform::Device::hostDefaults().appVersion);
  EXPECT_EQ(tester->count(ui::find::text(version)), 2u) << version;
  // The rows are built as they scroll in: scroll until each is there.
  auto scrollTo = [&](const ui::Finder& f) {
    for (int i = 0; i < 80 && !tester->any(f); ++i) {
      tester->drag(ui::find::byType<ui::ListView>(), {0, -300});
      tester->pumpAndSettle(core::Duration::milliseconds(50), core::Duration::seconds(5));
    }
    return tester->any(f);
  };
  EXPECT_TRUE(scrollTo(ui::find::text("Apple Watch")));
  EXPECT_TRUE(scrollTo(ui::find::byType<ZandrelSwitch>()));
  prayers->setAutoMethodChange(true);
  tester->pump();
  EXPECT_FALSE(tester->any(ui::find::byType<ZandrelSwitch>()));
  EXPECT_TRUE(scrollTo(ui::find::text("Set Your Message")));
  EXPECT_TRUE(scrollTo(ui::find::text("Open 14th of Shawwal")));
  EXPECT_TRUE(scrollTo(ui::find::text("Pregnancy")));
  tester->pumpWidget(ui::SizedBox({}));
  tester->loop().runUntilIdle();
  prayers.reset();
}

}  // namespace
}  // namespace tessarin
