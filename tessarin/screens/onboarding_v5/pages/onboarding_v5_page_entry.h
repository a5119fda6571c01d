#pragma once
// A v5 page name over the v4 page it shows, built with the v5 option: `OnboardingV5PageEntry`
// for a page whose only parameter is the step's next action, `OnboardingV5ArgsPageEntry` for one
// that takes the v4 page's Args (their `flow` set to v5).

#include <functional>

#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "ui/widgets/framework.h"

namespace tessarin {

template <class V4Page>
class OnboardingV5PageEntry : public ui::StatelessWidget {
 public:
  explicit OnboardingV5PageEntry(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  ui::WidgetPtr build(ui::BuildContext&) const override { return V4Page(onNext, OnboardingPageFlow::v5); }
};

template <class V4Page>
class OnboardingV5ArgsPageEntry : public ui::StatelessWidget {
 public:
  using Args = typename V4Page::Args;
  explicit OnboardingV5ArgsPageEntry(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override {
    auto a = args;
    a.flow = OnboardingPageFlow::v5;
    a.key = {};
    return V4Page(std::move(a));
  }
};

}  // namespace tessarin
