// The campaign banners: the partner carousel's list, events and dismissal, the announcement's
// viewed event, the Ramadan group's choice and order, and the My Ten Nights banners' taps.

#include "platform/sharing.h"
#include "platform/url_launcher.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/banner_config_service.h"
#include "tessarin/components/campaigns/partner_banners.h"
#include "tessarin/components/campaigns/ramadan_partner_banner.h"
#include "tessarin/components/campaigns/tests/campaign_test_support.h"
#include "tessarin/components/mtn/mtn_banners.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/screen_checks.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using testing::CampaignTest;
using core::DateTime;
using core::Duration;

// The order of the fields matters: the carousel test compares this text, parsed and dumped again,
// with the banner_json sent to analytics.
std::string banner(const std::string& name, bool visible = true, bool dismissable = true) {
  return core::Json{{"isVisible", visible}, {"partnerName", name}, {"title", name + " title"}, {"bodyText", "Body"},
                    {"tagText", "Tag"}, {"isDismissable", dismissable}, {"url", "https://" + name + ".test"}}
      .dump();
}
// Joins the pieces as raw text without checking them, so a case can slip in a broken entry: "7"
// alone gives {"banners": [7]}.
std::string list(const std::vector<std::string>& banners) {
  std::string out = R"({"banners": [)";
  for (size_t i = 0; i < banners.size(); ++i) out += (i ? "," : "") + banners[i];
  return out + "]}";
}

class BannerTest : public CampaignTest {
 protected:
  // A new service on each call, so what carries over between calls is what was served or stored.
  // The loop has to run dry before get(), because the list arrives through a future.
  std::vector<PartnerBannerConfig> configs() {
    PartnerBannerService service;
    auto f = service.getPartnerBannerConfigs();
    tester->loop().runUntilIdle();
    return f.get();
  }
  std::vector<std::string> names(const std::vector<PartnerBannerConfig>& shown) {
    std::vector<std::string> out;
    for (const auto& b : shown) out.push_back(b.partnerName);
    return out;
  }
};

// A wrong type anywhere spoils the whole list: a title of 3, an isVisible of "true" in quotes or a
// bare 7 also loses the good banner "a". A missing isVisible only drops its own entry, as false
// does.
TEST_F(BannerTest, PartnerListReadsOnlyAWellFormedRemoteValue) {
  serve({});
  EXPECT_TRUE(configs().empty());  // unset
  struct Case {
    std::string value;
    std::vector<std::string> shown;
  } cases[] = {
      {"", {}},
      {R"({"other": []})", {}},
      {R"({"banners": {}})", {}},
      {"not json", {}},
      {list({banner("a"), banner("b")}), {"a", "b"}},
      {list({banner("a"), R"({"isVisible": true, "partnerName": "b", "title": 3})"}), {}},
      {list({banner("a"), R"({"isVisible": "true", "partnerName": "b"})"}), {}},
      {list({banner("a"), "7"}), {}},
      {list({banner("a"), R"({"partnerName": "b", "title": "no isVisible"})"}), {"a"}},
      {list({banner("a", false), banner("b")}), {"b"}},
  };
  for (const auto& c : cases) {
    serve({{"partnerBanner", c.value}});
    EXPECT_EQ(names(configs()), c.shown) << c.value;
  }
}

// Two banners share the name "Jibreel" and a third differs only in case, so one dismissal must
// take the first two and leave the third. Repeated names are not merged on loading, hence the size
// of 3.
TEST_F(BannerTest, DismissalIsByExactNameStoredOnceAndHidesTheParsedCopies) {
  serve({{"partnerBanner", list({banner("Jibreel"), banner("Jibreel"), banner("jibreel")})}});
  PartnerBannerService service;
  auto f = service.getPartnerBannerConfigs();
  tester->loop().runUntilIdle();
  ASSERT_EQ(f.get().size(), 3u);
  // Dismissing the same name twice must still leave a single name in the stored array.
  for (int i = 0; i < 2; ++i) {
    runtime::unawaited(service.dismissBanner("Jibreel"));
    tester->loop().runUntilIdle();
  }
  EXPECT_EQ(prefs().getString("dismissedPartnerBanners"), R"(["Jibreel"])");
  // The copies parsed earlier are changed in place: index 0 is hidden, while index 2, "jibreel",
  // stays visible.
  EXPECT_FALSE((*service.lastParsed())[0].isVisible);
  EXPECT_TRUE((*service.lastParsed())[2].isVisible);
  // configs() asks a fresh service, so this result comes from the stored names, not from the
  // copies hidden above.
  EXPECT_EQ(names(configs()), std::vector<std::string>{"jibreel"});
  // The style does not care for case.
  EXPECT_EQ(PartnerStyles::forPartner("JIBREEL").iconPath, "assets/jibreel_logo.png");
  // A stored value that is no array counts as nothing dismissed.
  runtime::unawaited(prefs().setString("dismissedPartnerBanners", "{oops"));
  // Lets the write finish before the next load reads it. With the stored text unreadable, all
  // three banners come back.
  tester->loop().runUntilIdle();
  EXPECT_EQ(configs().size(), 3u);
}

// Recording starts before the mount because the viewed events go out as the carousel appears, for
// all three banners and not just the page in view.
TEST_F(BannerTest, CarouselSendsEveryViewedEventThenPagesAndDismisses) {
  recordAnalytics();
  serve({{"partnerBanner", list({banner("a"), banner("b"), banner("c")})}});
  mount(ui::SingleChildScrollView({.child = PartnerBanners()}));
  auto viewed = captured("partner_banner_viewed");
  ASSERT_EQ(viewed.size(), 3u);
  // The carousel shuffles its banners, so the order is learned from the events, and the rest of
  // the test speaks of order[1] and order[2] instead of "b" and "c".
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(viewed[i]["banner_index"], i);
    EXPECT_EQ(viewed[i]["screen"], "settings");
    order.push_back(viewed[i]["partner_name"]);
    EXPECT_EQ(viewed[i]["banner_json"],
              core::Json::parse(banner(order.back())).dump());  // the seven fields in order
  }
  EXPECT_TRUE(tester->any(ui::find::byType<ui::PageView>()));
  // To the last page, then dismiss it: the new last page shows.
  for (int i = 0; i < 2; ++i) {
    // Each drag to the left moves on one page, so two of them go from index 0 to index 2. Settling
    // in between lets the first page change end before the second drag.
    tester->drag(ui::find::byType<ui::PageView>(), {-300, 0});
    tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  }
  EXPECT_TRUE(tester->any(ui::find::text(order[2] + " title")));
  tester->tap(ui::find::bySemanticsLabel("Close"));
  tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  auto dismissed = captured("partner_banner_dismissed");
  ASSERT_EQ(dismissed.size(), 1u);
  EXPECT_EQ(dismissed[0]["partner_name"], order[2]);
  // The index is the one the banner had when it was closed, 2, although only two banners remain
  // afterwards.
  EXPECT_EQ(dismissed[0]["banner_index"], 2);
  EXPECT_TRUE(tester->any(ui::find::text(order[1] + " title")));
  EXPECT_FALSE(tester->any(ui::find::text(order[2] + " title", false)));
}

TEST_F(BannerTest, ASeededShuffleGivesEveryLoadTheSameOrder) {
  recordAnalytics();
  std::vector<std::string> banners;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) banners.push_back(banner(name));
  serve({{"partnerBanner", list(banners)}});
  auto loadOrder = [&] {
    // Captured events pile up over the whole test, so each load reads only those after the count
    // it started with: the first takes 0 to 5, the second 6 to 11.
    const size_t before = captured("partner_banner_viewed").size();
    // An empty box in between removes the old carousel. Mounted straight over it, the new one
    // could keep the old state and send no events.
    mount(ui::SizedBox({}));
    mount(ui::SingleChildScrollView({.child = PartnerBanners()}));
    auto viewed = captured("partner_banner_viewed");
    std::vector<std::string> order;
    for (size_t i = before; i < viewed.size(); ++i) order.push_back(viewed[i]["partner_name"]);
    return order;
  };
  // The seed is set once for both loads, so equal orders show that each load starts again from it
  // instead of continuing one random sequence.
  PartnerBanners::setShuffleSeed(7);
  const auto first = loadOrder();
  EXPECT_EQ(first.size(), 6u);
  EXPECT_EQ(loadOrder(), first);
  // The seed is static and would outlive this test, so it is cleared for the ones that follow.
  PartnerBanners::setShuffleSeed(std::nullopt);
}

// With a single banner there is nothing to page through, and since it is not dismissable it has no
// Close button either.
TEST_F(BannerTest, OneBannerHasNoPagerAndNoneSendsNothing) {
  recordAnalytics();
  serve({{"partnerBanner", list({banner("solo", true, false)})}});
  mount(PartnerBanners());
  EXPECT_FALSE(tester->any(ui::find::byType<ui::PageView>()));
  EXPECT_TRUE(tester->any(ui::find::text("solo title")));
  EXPECT_FALSE(tester->any(ui::find::bySemanticsLabel("Close")));
  ASSERT_EQ(captured("partner_banner_viewed").size(), 1u);
  serve({{"partnerBanner", ""}});
  mount(ui::SizedBox({}));
  mount(PartnerBanners());
  // Still 1, the event of the banner "solo": an empty carousel adds none.
  EXPECT_EQ(captured("partner_banner_viewed").size(), 1u);
}

TEST_F(BannerTest, AnnouncementSendsItsViewedEventOnce) {
  recordAnalytics();
  serve({{"remoteBanner", R"({"isVisible": true, "title": "News", "bodyText": "Body", "url": "https://news.test"})"}});
  // Has to come after serve and before the mount: the banner is loaded here, and the widget is
  // given no data of its own.
  BannerConfigService::loadStartupBanner();
  mount(RemoteConfigBanner());
  EXPECT_TRUE(tester->any(ui::find::text("News")));
  // The first round brings in a key and therefore a new state, which sends the second event. The
  // other two find the same key, keep that state and send nothing, so four mounts make two events.
  for (int i = 0; i < 3; ++i) {
    mount(RemoteConfigBanner(ui::Key("same")));
  }
  EXPECT_EQ(captured("remote_config_banner_viewed").size(), 2u);  // the first state and the keyed one
}

// An empty remote map leaves the app's own defaults, under which both partners are visible and
// charity_right comes first. A launchGood priority of 1 is enough to turn that order round.
TEST_F(BannerTest, RamadanGroupByCountryVisibilityAndPriority) {
  serve({});
  auto partners = [] {
    std::vector<std::string> out;
    for (const auto& e : RamadanBannerGroup::shownEntries()) out.push_back(e.partner);
    return out;
  };
  struct Case {
    std::optional<std::string> country;
    std::map<std::string, std::string> remote;
    std::vector<std::string> shown;
  } cases[] = {
      {"GB", {}, {"charity_right", "launchGood"}},
      {"fr", {}, {"launchGood"}},
      {std::nullopt, {}, {"launchGood"}},
      {"gb", {{"ramadan2026LaunchGoodBannerPriority", "3"}, {"ramadan2026NZFBannerPriority", "5"}}, {"launchGood", "charity_right"}},
      {"gb", {{"ramadan2026LaunchGoodBannerPriority", "1"}}, {"launchGood", "charity_right"}},
      {"fr", {{"ramadan2026LaunchGoodBannerVisible", "false"}}, {}},
  };
  // The stored country outlasts a round, so the case without one has to remove it, or it would run
  // with the "fr" of the case before.
  for (const auto& c : cases) {
    if (c.country) {
      runtime::unawaited(prefs().setString("countryCode", *c.country));
    } else {
      runtime::unawaited(prefs().remove("countryCode"));
    }
    serve(c.remote);
    EXPECT_EQ(partners(), c.shown) << c.country.value_or("none");
  }
}

// No country is stored here, so launchGood is the only banner and each count below can be exactly
// one.
TEST_F(BannerTest, RamadanBannerWithoutItsDecorationRunsTheHeadingOnOneLine) {
  recordAnalytics();
  serve({{"ramadan2026LaunchGoodBannerDecorationVisible", "false"}, {"ramadan2026LaunchGoodURL", "https://lg.test"}});
  mount(RamadanBannerGroup("ramadan"));
  // Matches the whole text, so it passes only if the line break in the heading has become a space.
  EXPECT_TRUE(tester->any(ui::find::text("30 Days. 30 Causes. Endless Rewards.")));
  ASSERT_EQ(captured("launch_good_banner_viewed").size(), 1u);
  EXPECT_EQ(captured("launch_good_banner_viewed")[0]["screen"], "ramadan");
  // The label has no handler of its own; the tap is taken by the detector around the whole card.
  // The served address must win over the setting.
  tester->tap(ui::find::text("Schedule Your Giving"));
  tester->pump();
  ASSERT_EQ(browser->urls.size(), 1u);
  EXPECT_EQ(browser->urls[0], "https://lg.test");
  EXPECT_EQ(captured("launch_good_banner_tapped")[0]["partner"], "launchGood");
}

// The decoration keeps to the card's top-right corner, over the room the heading leaves on its
// right, in either direction: mirrored it covered an Arabic screen's heading.
TEST_F(BannerTest, RamadanBannerDecorationStaysClearOfTheHeadingInEitherDirection) {
  // Nothing is overridden, so the decoration shows by the app's defaults; the assertion on it
  // below stops the test if that ceases to be true.
  serve({});
  for (const char* lang : {"en", "ar"}) {
    mount(ui::SingleChildScrollView({.child = RamadanBannerGroup("ramadan")}), lang);
    const auto& lg = RamadanPartnerBannerConfig::catalogue();
    const auto config = std::find_if(lg.begin(), lg.end(), [](const auto& c) { return c.partner == "launchGood"; });
    ASSERT_NE(config, lg.end());
    // Finds the picture by the asset named in the catalogue, so a new picture there needs no
    // change here.
    auto decoration = ui::find::byWidgetPredicate(
        [&](const ui::Widget& w) {
          auto* image = dynamic_cast<const ui::Image*>(&w);
          return image && image->assetName == config->decorationAsset;
        },
        "decoration");
    ASSERT_TRUE(tester->any(decoration)) << lang;
    const ui::Rect picture = tester->getRect(decoration);
    const ui::Rect heading = tester->getRect(ui::find::textContaining("Endless Rewards."));
    const ui::Rect card = tester->getRect(ui::find::byType<RamadanPartnerBanner>().first());
    EXPECT_FALSE(picture.overlaps(heading)) << lang;
    // Clear of the heading is not enough: a picture mirrored to the left would fail here in Arabic
    // even if it missed the text.
    EXPECT_GT(picture.center().dx, card.center().dx) << lang << ": on the right";
  }
}

TEST_F(BannerTest, MtnBannerTapRecordsTheYearsTapAndShareOpensNoPage) {
  recordAnalytics();
  auto share = std::make_shared<ShareManager>(0, DateTime::utc(2030, 1, 1));
  // Both banners stand under one ShareManager, with different placements, so the test can tell
  // whose tap was recorded.
  mount(ui::ChangeNotifierProvider<ShareManager>::value(
      share, ui::Column({.children = {MtnBannerLaylatulQadr({.showCloseButton = true, .placement = "qibla"}),
                                      MtnBannerLaylatulQadr({.placement = "tracker"})}})));
  tester->tap(ui::find::bySemanticsLabel("Share"));
  tester->pump();
  EXPECT_TRUE(browser->urls.empty());
  EXPECT_EQ(captured("share_tapped").size(), 1u);
  // Sharing does not count as the banner's tap, so nothing is stored for "qibla" and no page has
  // opened.
  EXPECT_FALSE(prefs().getBool("bannerOnTap-qibla-2026"));
  tester->tap(ui::find::text("Automate Your Donations →"));
  tester->pump();
  ASSERT_EQ(browser->urls.size(), 1u);
  // The placement and the campaign year are part of both the address and the stored key, so a tap
  // counts for one placement in one year: here "tracker" in 2026.
  EXPECT_NE(browser->urls[0].find("utm_content=tracker_page_banner_2026"), std::string::npos);
  EXPECT_TRUE(browser->options[0].barCollapsing);
  EXPECT_EQ(prefs().getBool("bannerOnTap-tracker-2026"), true);
}

// The settings banner's donation box stands clear of the partner mark in the bottom end corner
// (it is as wide as its label, at least 200), in English, German and Arabic.
TEST_F(BannerTest, MtnSettingsBannerKeepsItsButtonClearOfThePartnerMark) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);  // the pictures at their own sizes
  mount();
  // Real text widths matter here, since the button is as wide as its label. The tree has to be
  // mounted before it can be rendered.
  tester->renderToImage();  // the raster backend's text metrics from here on
  for (const char* lang : {"en", "de", "ar"}) {
    SCOPED_TRACE(lang);
    mount(
        ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 100, 24, 0),
                     .child = ui::Column({.children = {MtnBannerLaylatulQadr({.placement = "settings"})}})}),
        lang);
    // Read after the mount, so the label is in the language of this round and can be used to find
    // the button.
    const std::string label = AppLocalizations::of(*home)->campaignAutomateDonations();
    auto box = ui::find::ancestor(ui::find::text(label), ui::find::byType<ui::Container>()).first();
    // An empty list means that nothing is drawn over the box or under it, the partner mark
    // included.
    EXPECT_EQ(ui::drawnOverOrUnder(*tester, box), std::vector<std::string>{});
    // The minimum is scaled like the layout itself, and 1e-6 allows for rounding in the sum.
    EXPECT_GE(tester->getSize(box).width, Dimensions::dynamicSizeOf(200) - 1e-6);
  }
  // The text engine is a global setting, so it is put back for the tests that run after this one.
  ui::setTextLayoutEngine(nullptr);
}

}  // namespace
}  // namespace tessarin
