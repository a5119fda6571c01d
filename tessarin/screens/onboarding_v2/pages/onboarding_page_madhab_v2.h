#pragma once
// The legacy v2 flow's madhab page (its fifth): earlier or later Asr, stored and applied to the
// prayer-time manager at once; built-in English texts when the context has no catalogue.

#include <functional>
#include <memory>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingPageMadhabV2 : public ui::StatefulWidget {
 public:
  OnboardingPageMadhabV2(std::function<void()> onNext, std::function<void()> onBack, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)), onBack(std::move(onBack)) {}
  std::function<void()> onNext;
  std::function<void()> onBack;  // the coordinator's; the page only goes on
  static constexpr int kPageIndex = 4;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
