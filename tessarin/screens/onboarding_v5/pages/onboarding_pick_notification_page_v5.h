#pragma once
// The v5 picker of the prayer notifications' wording: four presets and "Randomise" (which steps
// its preview through the four when tapped again). Each tap stores "notif_message", sets the
// manager's message and delivers example 126 at once; "Next" stores "motivationalNotifications"
// (false only for the plain "It's time to pray").

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

enum class MockNotification;

class OnboardingPickNotificationPageV5 : public ui::StatefulWidget {
 public:
  explicit OnboardingPickNotificationPageV5(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;

  static constexpr int64_t kExampleId = 126;
  static constexpr const char* kRandomise = "Randomise";
  static constexpr const char* kPlain = "It's time to pray";
  // The stored presets in the cards' order; the success one in double quotes.
  static const std::array<std::string, 5>& values();
  // The option whose value is exactly `stored`; none for anything else.
  static std::optional<int> selectionFor(const std::optional<std::string>& stored);
  // The sample shown: `timeToPray` with no selection, the sample index's kind for "Randomise".
  static MockNotification preview(std::optional<int> selected, int sampleIndex);

  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
