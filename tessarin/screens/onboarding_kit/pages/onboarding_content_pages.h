#pragma once
// The v3 flow's pages that greet, explain and motivate (nothing stored; one way on, the button,
// which calls `onNext`), and the feature page the v4, v5 and v8 flows build with their own texts
// and media. Only the salaam page reports its view, once per state.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;
using OnboardingCatalogueText = std::function<std::string(const AppLocalizations&)>;

class OnboardingSalaamPage : public ui::StatefulWidget {
 public:
  explicit OnboardingSalaamPage(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  // The greeting's column is at most 340 wide, centred between the margins, never outside them.
  static double textInset(double screenWidth);
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The pages without configuration besides `onNext`.
#define ZANDREL_ONBOARDING_PAGE(Name)                                   \
  class Name : public ui::StatelessWidget {                             \
   public:                                                              \
    explicit Name(std::function<void()> onNext, ui::Key key = {})       \
        : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {} \
    std::function<void()> onNext;                                       \
    ui::WidgetPtr build(ui::BuildContext& context) const override;      \
  };
ZANDREL_ONBOARDING_PAGE(OnboardingRatingPage)
ZANDREL_ONBOARDING_PAGE(OnboardingPrayerSectionStart)
ZANDREL_ONBOARDING_PAGE(OnboardingDuaSectionStart)
ZANDREL_ONBOARDING_PAGE(OnboardingFajrSectionStart)
ZANDREL_ONBOARDING_PAGE(OnboardingPriorityPage)
ZANDREL_ONBOARDING_PAGE(OnboardingReframeSalah)
#undef ZANDREL_ONBOARDING_PAGE

class OnboardingSectionStartPage : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onNext;
    std::string picturePath;
    OnboardingCatalogueText title, note, buttonLabel;
    ui::Key key{};
  };
  explicit OnboardingSectionStartPage(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One feature: title, body, a picture or (a ".json" path) an animation on a layer of its own,
// looping only with `repeat`, scaled `mediaHeight` (375) high; hidden from screen readers.
class OnboardingFeatureUpsell : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext;
    OnboardingCatalogueText title, body;
    std::string assetPath;
    std::optional<double> mediaHeight{};
    bool repeat = false;
    ui::Key key{};
  };
  explicit OnboardingFeatureUpsell(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr double kMediaHeight = 375;
  static bool animated(const std::string& assetPath);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
