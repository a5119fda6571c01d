#pragma once
// The screen of "/onboarding_v2": six pages in a pager the user cannot swipe, under the bar
// ((index + 1) / 6) and, from page 1 on, the back arrow. Each page carries its own button; the
// final one completes the onboarding. It always starts at page 0 and keeps no resume point.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingV2Coordinator : public ui::StatefulWidget {
 public:
  // `startPage`: the views' first page (the route starts at 0).
  explicit OnboardingV2Coordinator(int startPage = 0, ui::Key key = {}) : StatefulWidget(std::move(key)), startPage(startPage) {}
  int startPage;
  std::unique_ptr<ui::StateBase> createState() const override;
  static constexpr core::Duration kPageMove = core::Duration::milliseconds(300);
  static constexpr int kPages = 6;
};

// The v2 pager on screen (the host and the tests).
struct OnboardingLegacyPagerReport {
  std::string view;
  int index = 0;
  int count = 0;
  std::function<void(int)> jumpToPage;
  double page = 0;  // the pager's position, in pages (between two while sliding)
};
std::optional<OnboardingLegacyPagerReport> currentOnboardingV2Pager();

}  // namespace tessarin
