/*
 * Turns a step id into a ready-made feature page: the id is looked up in a fixed table, and the
 * row found supplies the texts, picture and optional height. The caller's callback is handed on to
 * the page unchanged.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_value_pages_v4.h"

#include <map>
#include <optional>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_content_pages.h"

namespace tessarin {

namespace {

using L = const AppLocalizations&;

// The texts are functions of the localizations, not strings, so the table, built once, is tied to
// no language.
struct Row {
  OnboardingCatalogueText title, body;
  std::string assetPath;
  std::optional<double> mediaHeight;  // none: the page's default
};

// The table is built at the first call and then kept, so the reference and pointers into its rows
// stay valid.
const std::map<std::string, Row>& rows() {
  static const std::map<std::string, Row> table{
      {"privacy_upsell",
       {[](L l) { return l.onboardingPrivacyFirstTitle(); }, [](L l) { return l.onboardingPrivacyFirstBody(); },
        "assets/onboarding/privacy_graphic.webp", 280}},
      {"ad_free_upsell",
       {[](L l) { return l.noAdsPromiseTitle(); }, [](L l) { return l.onboardingNoAdsPromiseBody(); },
        "assets/onboarding/ads_free.webp", 340}},
      {"built_by_muslims_upsell",
       {[](L l) { return l.onboardingBuiltByMuslimsTitle(); }, [](L l) { return l.onboardingTeamCountriesBody(); },
        "assets/onboarding/zandrel_team_flags.webp", 380}},
      {"beautiful_design_upsell",
       {[](L l) { return l.onboardingBeautifulDesign(); }, [](L l) { return l.onboardingMinimalDesignBody(); },
        "assets/onboarding/beautiful_design_example.webp", 385}},
      {"accurate_prayer_times_upsell",
       {[](L l) { return l.onboardingAccurateTimes(); }, [](L l) { return l.onboardingAccurateTimesBody(); },
        "assets/onboarding/arrow_bullseye.webp", std::nullopt}},
  };
  return table;
}

}  // namespace

// An id must match a key exactly; any other, the empty one included, gives null, which the caller
// has to handle before using the page. An empty `mediaHeight`, as for
// "accurate_prayer_times_upsell", is passed on as empty.
ui::WidgetPtr onboardingValuePageV4(const std::string& stepId, std::function<void()> onNext) {
  auto found = rows().find(stepId);
  if (found == rows().end()) return nullptr;
  const Row* row = &found->second;
  return OnboardingFeatureUpsell({.onNext = std::move(onNext),
                                  .title = row->title,
                                  .body = row->body,
                                  .assetPath = row->assetPath,
                                  .mediaHeight = row->mediaHeight,
                                  .repeat = false});
}

}  // namespace tessarin
