#pragma once
// The v4 pages about how notifications are worded and when they come: the before/after page of
// the motivational texts, the question that stores the choice ("motivationalNotifications",
// "notif_message" and the manager's message on "Next"; the answer itself,
// "onboarding_v4_motivational_notifications", on each tap) and the answer card they share with
// the busy-schedule reminder page.

#include <functional>
#include <optional>
#include <string>

#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;
enum class MockNotification;

inline constexpr const char* kOnboardingV4MotivationKey = "onboarding_v4_motivational_notifications";

namespace onboarding_v4 {

// A choice card at least `minHeight` (design) high: the icon in a 24-wide box, 14, the label; the
// accent border, tint and label when selected; one button node with the selected flag.
struct ChoiceCardArgs {
  std::string label;
  std::string icon;
  double iconSize = 20;
  double minHeight = 58;
  bool isSelected = false;
  std::function<void()> onTap{};
};
ui::WidgetPtr choiceCard(ChoiceCardArgs args);

// An example notification delivered at once (no prompt, no example mark); a failure is logged
// under `what` and otherwise ignored.
runtime::Future<void> showExampleNow(std::string body, int64_t id, std::string title, std::string what);

// One sample on the onboarding card layout in a full-width box 84 high.
ui::WidgetPtr notificationPreviewCard(MockNotification kind, double height = 84);

}  // namespace onboarding_v4

// "BEFORE" the plain notification, "AFTER" the three motivating ones; stores nothing. In the v5
// flow the title follows the stored motivation answer and the comparison is a looping animation
// (the static column when it cannot be loaded), on a page that does not scroll.
class OnboardingMotivationalNotificationsPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingMotivationalNotificationsPageV4(std::function<void()> onNext,
                                                     OnboardingPageFlow flow = OnboardingPageFlow::v4, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)), flow(flow) {}
  std::function<void()> onNext;
  OnboardingPageFlow flow;
  static constexpr const char* kBeforeAfterAnimation = "assets/onboarding/reframe-before-after.json";
  // The v5 title for the motivation question's stored answer (the purpose title for any other).
  static std::string headlineForMotivation(const AppLocalizations& l10n, const std::optional<std::string>& answer);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// "Yes" or "No" (a second tap on the chosen one clears it); "Yes" fires example 126 at once.
class OnboardingMotivationalNotificationsQuestionPageV4 : public ui::StatefulWidget {
 public:
  explicit OnboardingMotivationalNotificationsQuestionPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  static constexpr int64_t kExampleId = 126;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
