#pragma once
// A v5 page name over the v4 page it shows: the v4 page built with the v5 option and the step's
// next action, its only parameter.

#include <functional>

#include "tessarin/screens/onboarding_v4/onboarding_page_flow.h"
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

}  // namespace tessarin
