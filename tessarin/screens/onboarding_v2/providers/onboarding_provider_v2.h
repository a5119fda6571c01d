#pragma once
// The v2 flow's provider: registered first among the app's providers and again around the v2
// screen. It holds nothing and never notifies; nothing reads it.

#include "runtime/change_notifier.h"

namespace tessarin {

class OnboardingProviderV2 : public runtime::ChangeNotifier {
 protected:
  std::string debugName() const override { return "OnboardingProviderV2"; }
};

}  // namespace tessarin
