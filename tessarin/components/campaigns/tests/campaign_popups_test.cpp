// Campaign popups: when they are due and which comes next, the partner addresses, the
// Laylatul Qadr calculator, and the LaunchGood and NZF sheets' buttons and events.

#include "tessarin/backend/managers/remote_modal_display_manager.h"
#include "tessarin/components/campaigns/tests/campaign_test_support.h"
#include "tessarin/components/mtn/mtn_popups.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/mtn_url_helper.h"
#include "ui/painting/asset_bundle.h"
#include "ui/painting/text_layout.h"
#include "ui/testing/screen_checks.h"

namespace tessarin {
namespace {

using testing::CampaignTest;
using core::DateTime;
using core::Duration;

TEST_F(CampaignTest, DueOnceInTwentyFourHoursRotatingUntilADonation) {
  const std::string key = "laylatulQadrPopupsDuo_2025";
  EXPECT_FALSE(due(key));  // the flag is off by default
  EXPECT_FALSE(prefs().getInt(key + "_lastShown"));
  EXPECT_FALSE(prefs().getInt(key + "_currentModal"));

  FeatureFlagManager::setOverride(*FeatureFlagManager::featureFlagFromString(key), true);
  ASSERT_TRUE(due(key));
  EXPECT_EQ(ModalDisplayManager::getNextModalToShow(key), "MtnLaylatulQadrPopupMain");
  ModalDisplayManager::updateModalShown(key);
  tester->loop().runUntilIdle();
  const int64_t shown = nowMs();
  EXPECT_EQ(prefs().getInt(key + "_currentModal"), 1);
  EXPECT_EQ(prefs().getInt(key + "_lastShown"), shown);

  at(DateTime::fromMillisecondsSinceEpoch(shown + 86'400'000, true));
  EXPECT_FALSE(due(key));
  at(DateTime::fromMillisecondsSinceEpoch(shown + 86'400'001, true));
  EXPECT_TRUE(due(key));
  EXPECT_EQ(ModalDisplayManager::getNextModalToShow(key), "MtnLaylatulQadrPopupCalculator");
  tester->loop().runUntilIdle();
  EXPECT_EQ(prefs().getInt(key + "_currentModal"), 0);

  // A last showing in the future (the clock set back) waits for it plus 24 hours.
  runtime::unawaited(prefs().setInt(key + "_lastShown", nowMs() + 3'600'000));
  tester->loop().runUntilIdle();
  EXPECT_FALSE(due(key));

  ModalDisplayManager::setDonationClicked(key);
  tester->loop().runUntilIdle();
  at(DateTime::utc(2027, 1, 1));
  EXPECT_FALSE(due(key));
}

TEST_F(CampaignTest, RotationIndexPastTheEndAndUnknownKeys) {
  const std::string key = "laylatulQadrPopupsDuo_2025";
  runtime::unawaited(prefs().setInt(key + "_currentModal", 7));
  tester->loop().runUntilIdle();
  EXPECT_EQ(ModalDisplayManager::getNextModalToShow(key), "MtnLaylatulQadrPopupCalculator");
  tester->loop().runUntilIdle();
  EXPECT_EQ(prefs().getInt(key + "_currentModal"), 0);
  EXPECT_EQ(ModalDisplayManager::getNextModalToShow("noSuchCampaign"), "");
  EXPECT_FALSE(prefs().getInt("noSuchCampaign_currentModal"));
  EXPECT_FALSE(due("noSuchCampaign"));
  platform::SharedPrefs::reset();
  EXPECT_THROW(ModalDisplayManager::getNextModalToShow(key), core::StateError);
  EXPECT_THROW(ModalDisplayManager::setDonationClicked(key), core::StateError);
}

TEST_F(CampaignTest, PartnerAddressesCarryTheCampaignYear) {
  struct Case {
    int year;
    const char* campaign;
    const char* content;
  } cases[] = {{2026, "mtn-2026", "qibla_page_banner_2026"},
               {2024, "mtn-2025", "qibla_page_banner_2025"},
               {2027, "mtn-2027", "qibla_page_banner_2027"}};
  for (const auto& c : cases) {
    at(DateTime::utc(c.year, 6, 1, 12));
    EXPECT_EQ(MtnUrlHelper::getPageBannerUrl("qibla"),
              std::string("https://mytennights.com/partner/zandrel?utm_source=zandrel&utm_medium=app&utm_campaign=") +
                  c.campaign + "&utm_content=" + c.content)
        << c.year;
  }
  setenv(MtnUrlHelper::kHostSetting, "https://partner.test/", 1);
  platform::Settings::reload();
  EXPECT_EQ(MtnUrlHelper::partnerBaseUrl(), "https://partner.test/partner/zandrel");
  unsetenv(MtnUrlHelper::kHostSetting);
  platform::Settings::reload();
}

TEST(LaylatulQadrCalculator, AmountsAndRewards) {
  struct Case {
    const char* typed;
    bool giftAid;
    const char* amount;  // nullptr: the prompt
    const char* reward;
  } cases[] = {
      {"100", false, "$100", "$295,000"},
      {"100", true, "$100", "$368,750"},
      {"7", true, "$7", "$25,813"},
      {"0", false, nullptr, nullptr},
      {"", false, nullptr, nullptr},
      {"00", false, "$0", "$0"},
      {"12a", false, nullptr, nullptr},
      {"123456789012345678901234567890", false, nullptr, nullptr},
      {"9223372036854775807", false, "$9,223,372,036,854,775,807", "$27,208,947,508,721,588,633,600"},
  };
  for (const auto& c : cases) {
    auto amount = laylatulQadrAmount(c.typed);
    ASSERT_EQ(amount.has_value(), c.amount != nullptr) << c.typed;
    if (!amount) continue;
    EXPECT_EQ(formatUsd(double(*amount)).substr(0, 6), std::string(c.amount).substr(0, 6)) << c.typed;
    if (*amount < 1'000'000) EXPECT_EQ(formatUsd(double(*amount)), c.amount) << c.typed;
    const std::string reward = formatUsd(laylatulQadrReward(*amount, c.giftAid));
    if (*amount < 1'000'000) EXPECT_EQ(reward, c.reward) << c.typed;
    EXPECT_EQ(reward.front(), '$') << c.typed;
  }
}

TEST_F(CampaignTest, CalculatorShowsTheRewardOfTheTypedAmount) {
  show("MtnLaylatulQadrPopupCalculator");
  EXPECT_TRUE(tester->any(ui::find::text("Suggest a donation amount above to calculate the potential reward!")));
  EXPECT_FALSE(tester->any(ui::find::text("Are you GiftAid eligible?")));  // no country: no Gift Aid row
  tester->enterText(ui::find::byType<ui::EditableText>(), "100");
  tester->pump();
  EXPECT_TRUE(tester->any(ui::find::textContaining("$295,000")));
  EXPECT_TRUE(tester->any(ui::find::textContaining("$100")));
  tester->enterText(ui::find::byType<ui::EditableText>(), "0");
  tester->pump();
  EXPECT_TRUE(tester->any(ui::find::text("Suggest a donation amount above to calculate the potential reward!")));
}

TEST_F(CampaignTest, MtnDonationEndsTheCampaignThenOpensThePageAfterTheSheetCloses) {
  show("MtnLaylatulQadrPopupMain");
  tapButton("Automate your Donations");
  EXPECT_EQ(prefs().getBool("laylatulQadrPopupsDuo_2025_donationClicked"), true);
  EXPECT_TRUE(browser->urls.empty());  // after the next frame
  tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  ASSERT_EQ(browser->urls.size(), 1u);
  EXPECT_EQ(browser->urls[0],
            "https://mytennights.com/partner/zandrel?utm_source=zandrel&utm_medium=app&utm_campaign=mtn-2026&utm_content="
            "laylatulqadr_popup_main_2026");
  EXPECT_FALSE(browser->options[0].barCollapsing);
  EXPECT_EQ(browser->options[0].modalPresentationStyle, 7);
  EXPECT_EQ(browser->options[0].barTintColor, 0xFF01112Cu);
  EXPECT_TRUE(tester->openSheets().empty());
}

TEST_F(CampaignTest, LaunchGoodButtonEndsBothCampaignsAndSendsNoDismissal) {
  recordAnalytics();
  serve({{"ramadan2026LaunchGoodURL", "https://launchgood.test/zandrel"}});
  show("LaunchGood30DaysModal");
  ASSERT_EQ(captured("launch_good_modal_viewed").size(), 1u);
  EXPECT_EQ(captured("launch_good_modal_viewed")[0]["modal_type"], "30_days");
  tapButton("Schedule Your Giving");
  tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  EXPECT_EQ(prefs().getBool("launchGood30dayPopup2026_donationClicked"), true);
  EXPECT_EQ(prefs().getBool("launchGoodLast10NightsPopup2026_donationClicked"), true);
  ASSERT_EQ(browser->urls.size(), 1u);
  EXPECT_EQ(browser->urls[0], "https://launchgood.test/zandrel");
  EXPECT_TRUE(browser->options[0].barCollapsing);
  EXPECT_EQ(captured("launch_good_modal_cta_tapped").size(), 1u);
  EXPECT_TRUE(captured("launch_good_modal_dismissed").empty());
}

// On a 393 x 852 phone the sheet (held to 9/16 of the screen) keeps its button and footnote on
// screen: the picture gives up the room, with the shaping engine's metrics.
TEST_F(CampaignTest, TheCampaignSheetsKeepTheirButtonAndFootnoteOnScreen) {
  struct Case {
    const char* popup;
    const char* button;
  } cases[] = {{"NZFGiveLocallyModal", "Give Zakat"},
               {"NZFSupportNeighboursModal", "Give Zakat"},
               {"LaunchGood30DaysModal", "Schedule Your Giving"},
               {"LaunchGoodRamadanChallengeModal", "Schedule Your Giving"},
               {"LaunchGoodDonateLast10Modal", "Schedule Your Donations"},
               {"LaunchGoodRewardedEveryNightModal", "Schedule Your Donations"}};
  serve({});  // the in-app defaults: the remote texts as the app shows them
  mount();
  tester->renderToImage();  // the raster backend's text metrics from here on
  for (const auto& c : cases) {
    show(c.popup);
    const std::string foot = AppLocalizations::of(*home)->campaignPaidPartnership();
    ASSERT_TRUE(tester->any(ui::find::text(c.button))) << c.popup;
    ASSERT_TRUE(tester->any(ui::find::text(foot))) << c.popup;
    const ui::Rect button = tester->getRect(ui::find::text(c.button));
    const ui::Rect footnote = tester->getRect(ui::find::text(foot));
    EXPECT_LE(button.bottom, 852) << c.popup;
    EXPECT_LE(footnote.bottom, 852) << c.popup;
    EXPECT_GT(footnote.top, button.bottom) << c.popup;
    ui::Navigator::of(*home).pop();
    tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  }
  ui::setTextLayoutEngine(nullptr);
}

// The My Ten Nights popups in that sheet, in English, German and Arabic: the donation button on
// screen (the Gaza and Ramadan pair's scrolled to: their panel is taller than the sheet), nothing
// drawn over it or under it but the panel it stands on; the calculator's amount field clear of
// the moon over the corner where it ends.
TEST_F(CampaignTest, TheMyTenNightsSheetsShowTheirButtonClearOfEverythingElse) {
  const std::string calculator = "MtnLaylatulQadrPopupCalculator";
  const std::string popups[] = {"MtnGazaPopUpBottomSheet", "MtnRamadanDoneRightPopUpBottomSheet",
                                "MtnLaylatulQadrPopupMain", calculator};
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);  // the pictures at their own sizes
  mount();
  tester->renderToImage();  // the raster backend's text metrics from here on
  for (const char* lang : {"en", "de", "ar"}) {
    for (const auto& popup : popups) {
      SCOPED_TRACE(popup + " " + lang);
      show(popup, lang);
      if (popup.starts_with("MtnGaza") || popup.starts_with("MtnRamadan")) {
        tester->drag(ui::find::byType<ui::SingleChildScrollView>().first(), {0, -600});
        tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
      }
      const std::string label = AppLocalizations::of(*home)->campaignAutomateDonations();
      EXPECT_EQ(ui::drawnOverOrUnder(*tester, ui::find::bySemanticsLabel(label).first()),
                std::vector<std::string>{});
      if (popup == calculator) {
        auto field =
            ui::find::ancestor(ui::find::byType<ui::TextField>(), ui::find::byType<ui::Container>()).first();
        EXPECT_EQ(ui::drawnOverOrUnder(*tester, field), std::vector<std::string>{});
      }
      ui::Navigator::of(*home).pop();
      tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
    }
  }
  ui::setTextLayoutEngine(nullptr);
}

// The Gaza and Ramadan pair's panel is three quarters of the safe height; its title, body and
// heart keep their sizes and the lower area takes what is left: the button at its full height on
// a phone, shrunk with the policy line on a short screen, the heart 180 high on both.
TEST_F(CampaignTest, TheGazaPairKeepsItsHeartAndShrinksTheLowerArea) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  mount();
  tester->renderToImage();  // the raster backend's text metrics from here on
  const auto heart = [&] {
    return tester->getSize(ui::find::byWidgetPredicate([](const ui::Widget& w) {
                     const auto* i = dynamic_cast<const ui::Image*>(&w);
                     return i && i->assetName == "assets/share_the_app_heart.png";
                   }).first()).height;
  };
  for (const char* popup : {"MtnGazaPopUpBottomSheet", "MtnRamadanDoneRightPopUpBottomSheet"}) {
    for (const double height : {852.0, 600.0}) {
      SCOPED_TRACE(std::string(popup) + " " + std::to_string(int(height)));
      tester->setSurfaceSize({393, height});
      show(popup, "de");
      const std::string label = AppLocalizations::of(*home)->campaignAutomateDonations();
      EXPECT_NEAR(heart(), Dimensions::dynamicSizeOf(180), 0.5);
      const double button = tester->getSize(ui::find::bySemanticsLabel(label).first()).height;
      if (height == 852.0) {
        EXPECT_NEAR(button, Dimensions::dynamicSizeOf(50), 0.5);
      } else {
        EXPECT_LT(button, Dimensions::dynamicSizeOf(50) - 1) << "the lower area does not shrink";
      }
      ui::Navigator::of(*home).pop();
      tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
    }
  }
  tester->setSurfaceSize({393, 852});
  ui::setTextLayoutEngine(nullptr);
}

TEST_F(CampaignTest, NzfSheetDismissedWithoutItsButton) {
  recordAnalytics();
  serve({{"ramadan2026NZFSupportNeighboursBody", ""}});
  show("NZFSupportNeighboursModal");
  EXPECT_TRUE(tester->any(
      ui::find::text("Remember, local needs would not be met if all Muslims donated their zakaat abroad!")));
  ui::Navigator::of(*home).pop();
  tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  ASSERT_EQ(captured("nzf_modal_dismissed").size(), 1u);
  EXPECT_EQ(captured("nzf_modal_dismissed")[0]["modal_type"], "nzf_support_neighbours");
  EXPECT_FALSE(prefs().getBool("nzfPopup2026_donationClicked"));
}

}  // namespace
}  // namespace tessarin
