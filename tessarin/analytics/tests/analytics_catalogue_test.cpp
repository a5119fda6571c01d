/*
 * Pins the event names, the exposure properties and the country table to literal values, so a
 * change to what is sent fails here. The event tests walk the enum by number from 0 to
 * kAnalyticsEventCount - 1, which needs contiguous values. The country test checks the built table
 * as a whole first and then single lookups through it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/json.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_properties.h"
#include "tessarin/analytics/storefront_country.h"

namespace tessarin {
namespace {

TEST(AnalyticsCatalogueTest, EveryValueHasItsOwnWireName) {
  std::set<std::string> names;
  int withBlank = 0;
  for (size_t i = 0; i < kAnalyticsEventCount; ++i) {
    auto event = static_cast<AnalyticsEvent>(i);
    std::string name(wireName(event));
    ASSERT_FALSE(name.empty()) << i;
    names.insert(name);
    if (name.find(' ') != std::string::npos) ++withBlank;
    // The reverse lookup gives one event per name, so two events sharing a name would fail for at
    // least one of them.
    EXPECT_EQ(analyticsEventFromWireName(name), event);
  }
  // The set drops duplicates, so this counts distinct names; a new event has to raise it.
  EXPECT_EQ(names.size(), 178u);
  EXPECT_EQ(withBlank, 2);
}

TEST(AnalyticsCatalogueTest, WireNamesAreTheSnakeCaseOfTheValueNames) {
  struct Case {
    AnalyticsEvent event;
    const char* wire;
  };
  // A version digit stays with its letter: onboardingV4StepViewed gives onboarding_v4_step_viewed,
  // not v_4. The two Application names are the exceptions, with capitals and a blank.
  const Case cases[] = {
      {AnalyticsEvent::screenshotTaken, "screenshot_taken"},
      {AnalyticsEvent::applicationOpened, "Application Opened"},
      {AnalyticsEvent::applicationBackgrounded, "Application Backgrounded"},
      {AnalyticsEvent::onboardingV4StepViewed, "onboarding_v4_step_viewed"},
      {AnalyticsEvent::onboardingV9StepPageViewed, "onboarding_v9_step_page_viewed"},
      {AnalyticsEvent::laNudgeOptInChanged, "la_nudge_opt_in_changed"},
      {AnalyticsEvent::nzfModalViewed, "nzf_modal_viewed"},
      {AnalyticsEvent::pushRegistryStatus, "push_registry_status"},
  };
  for (const auto& c : cases) EXPECT_EQ(wireName(c.event), c.wire);
  EXPECT_EQ(toString(AnalyticsEvent::onboardingV4StepViewed), "AnalyticsEvent.onboardingV4StepViewed");
  EXPECT_EQ(static_cast<size_t>(AnalyticsEvent::pushRegistryStatus), kAnalyticsEventCount - 1);
}

TEST(AnalyticsCatalogueTest, ExposurePropertiesFixedKeysWin) {
  // The extras try to replace variant; the fixed value wins, while step, which clashes with
  // nothing, passes through.
  auto extras = std::make_shared<const core::Json>(core::Json{{"variant", "spoofed"}, {"step", 3}});
  ExperimentExposureProperties p("onboarding-v9", "test", "resumed", extras);
  EXPECT_EQ(p.toMap(), (core::Json{{"variant", "test"},
                                   {"step", 3},
                                   {"experiment_name", "onboarding-v9"},
                                   {"$feature_flag", "onboarding-v9"},
                                   {"$feature_flag_response", "test"},
                                   {"lifecycle_state", "resumed"}}));
  EXPECT_FALSE(ExperimentExposureProperties("e", "v").toMap().contains("lifecycle_state"));
  EXPECT_EQ(GenericProperties(core::Json{{"a", 1}}).toMap(), (core::Json{{"a", 1}}));
}

TEST(StorefrontCountryTest, TheIso3166Table) {
  const auto& table = iso3166Alpha3ToAlpha2();
  EXPECT_EQ(table.size(), 249u);
  std::set<std::string> alpha2;
  for (const auto& [a3, a2] : table) {
    EXPECT_EQ(a3.size(), 3u);
    EXPECT_EQ(a2.size(), 2u);
    alpha2.insert(a2);
  }
  EXPECT_EQ(alpha2.size(), table.size());  // one to one

  struct Case {
    const char* in;
    std::optional<std::string> out;
  };
  // The lookup trims and upper-cases, so " gbr " finds GB; "GB" itself misses because the keys are
  // alpha-3.
  const Case cases[] = {{"ABW", "AW"},  {"GBR", "GB"},           {" gbr ", "GB"},          {"ROU", "RO"},
                        {"SSD", "SS"},  {"TLS", "TL"},           {"XKK", std::nullopt},    {"DGA", std::nullopt},
                        {"", std::nullopt}, {"GB", std::nullopt}, {"ZZZ", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(storefrontAlpha2(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tessarin
