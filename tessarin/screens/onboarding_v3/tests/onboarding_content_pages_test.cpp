// The v3 content pages: the salaam page's event once per state and its column inset, the
// feature page's picture or animation and media height, each page's button going on.

#include "tessarin/screens/onboarding_v3/pages/onboarding_content_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Preferences, analytics and dimensions are shared by the whole process, so they are reset on both
// sides of each test. TearDown first replaces the page with an empty box, so that the page's state
// is disposed while those services are still in place.
class ContentPagesV3 : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    t.setSurfaceSize({393, 852});
  }
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    AnalyticsService::resetForTesting();
    platform::SharedPrefs::reset();
    Dimensions::resetForTesting();
  }
  // The media size equals the surface size set in SetUp, so layout and size queries agree. Calling
  // this twice without an empty box between updates the mounted page instead of creating a new
  // one.
  void show(ui::WidgetPtr page) {
    t.pumpWidget(
        ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}}, .child = page}),
                 .locale = ui::Locale("en"),
                 .localizationsDelegates = {appLocalizationsDelegate()},
                 .debugShowCheckedModeBanner = false}));
    t.pump();
  }
  // Counts events still waiting in the service's queue, so the number keeps growing within a test.
  // Each comparison adds one or zero.
  static int viewed() {
    int n = 0;
    for (const auto& e : AnalyticsService::instance().pendingEvents())
      n += e["event"] == "onboarding_viewed_salaam_page";
    return n;
  }
  ui::WidgetTester t;
  int nexts = 0;
};

TEST_F(ContentPagesV3, EveryPageGoesOnByItsButton) {
  // Each call makes a separate callback over the same counter. After page i exactly i + 1 presses
  // are expected, which catches both a dead button and one that fires twice.
  auto on = [this] { return [this] { ++nexts; }; };
  const std::vector<std::pair<std::function<ui::WidgetPtr()>, std::string>> pages = {
      {[&] { return OnboardingSalaamPage(on()); }, "Bismillah"},
      {[&] { return OnboardingRatingPage(on()); }, "Next"},
      {[&] { return OnboardingPrayerSectionStart(on()); }, "Next"},
      {[&] { return OnboardingDuaSectionStart(on()); }, "Next"},
      {[&] { return OnboardingFajrSectionStart(on()); }, "Next"},
      {[&] { return OnboardingPriorityPage(on()); }, "Make Allah My #1 Priority"},
      {[&] { return OnboardingReframeSalah(on()); }, "Next"},
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i].second + " " + std::to_string(i));
    // Unmounting first gives each page a new state, with nothing carried over from the one before.
    t.pumpWidget(ui::SizedBox({}));
    show(pages[i].first());
    // The last match is tapped, in case the page shows the same words elsewhere before its button.
    t.tap(ui::find::text(pages[i].second).last());
    EXPECT_EQ(nexts, int(i) + 1);
  }
}

// The event belongs to the state's life, not to building: two shows in a row count once, and a
// remount counts again.
TEST_F(ContentPagesV3, TheSalaamPageReportsOncePerStateAndKeepsItsColumnInside) {
  show(OnboardingSalaamPage([] {}));
  show(OnboardingSalaamPage([] {}));  // a rebuild: the same state
  EXPECT_EQ(viewed(), 1);
  t.pumpWidget(ui::SizedBox({}));
  show(OnboardingSalaamPage([] {}));
  EXPECT_EQ(viewed(), 2);
  // At 393 wide, 40 for margins and 340 for the column leave 13, so 6.5 on each side. At 360 the
  // same sum would be -20, and the inset stops at 0.
  EXPECT_DOUBLE_EQ(OnboardingSalaamPage::textInset(393), (393 - 40 - 340) / 2.0);
  EXPECT_DOUBLE_EQ(OnboardingSalaamPage::textInset(360), 0);  // narrow: the page margin
}

// The asset path alone picks the widget: the .webp path gives an image and the .json path an
// animation view. Without a mediaHeight the picture is 375 high; a given height is passed to the
// media unchanged.
TEST_F(ContentPagesV3, TheFeaturePageShowsAPictureOrAnAnimationAtItsHeight) {
  auto feature = [](std::string path, std::optional<double> height, bool repeat) {
    return OnboardingFeatureUpsell({.onNext = [] {},
                                    .title = [](const AppLocalizations&) { return std::string("Title"); },
                                    .body = [](const AppLocalizations&) { return std::string("Body"); },
                                    .assetPath = std::move(path),
                                    .mediaHeight = height,
                                    .repeat = repeat});
  };
  show(feature("assets/onboarding/privacy_graphic.webp", std::nullopt, false));
  EXPECT_EQ(t.count(ui::find::byType<ui::raster::VectorAnimationView>()), 0u);
  EXPECT_EQ(t.widget<ui::Image>(ui::find::byType<ui::Image>()).args.height, std::optional<double>(375));
  t.pumpWidget(ui::SizedBox({}));
  show(feature("assets/onboarding/orvessa_demo.json", 200, false));
  ASSERT_EQ(t.count(ui::find::byType<ui::raster::VectorAnimationView>()), 1u);
  EXPECT_EQ(t.widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>())
                .args.height,
            std::optional<double>(200));
  // The boundary keeps the animation's repainting on each frame from spreading to the rest of the
  // page.
  EXPECT_TRUE(t.any(ui::find::ancestor(ui::find::byType<ui::raster::VectorAnimationView>(),
                                       ui::find::byType<ui::RepaintBoundary>())));
  // Only the end of the path decides, so a name with .json in the middle is still a picture.
  EXPECT_TRUE(OnboardingFeatureUpsell::animated("x.json"));
  EXPECT_FALSE(OnboardingFeatureUpsell::animated("x.json.webp"));

  // The flows put their header (back button, progress) right above the page: the title keeps
  // its distance from it.
  t.pumpWidget(ui::SizedBox({}));
  show(feature("assets/onboarding/privacy_graphic.webp", 280, false));
  // The distance is measured from the page's own top edge, so it holds wherever the page is
  // placed.
  const ui::Rect page = t.getRect(ui::find::byType<OnboardingFeatureUpsell>());
  EXPECT_GE(t.getRect(ui::find::text("Title")).top - page.top, 16);
}

}  // namespace
}  // namespace tessarin
