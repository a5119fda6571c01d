#pragma once
// The busy-schedule pages of the v4 flow: the extra prayer reminder (15, 20 or 30 minutes
// before Dhuhr, Asr and Maghrib, or none). Each tap and "Next" store the choice in the three
// reminder slots ("prayerReminderOn<i>", "minsOption<i>" and, for the scheduler's lead time,
// "<prayer>ReminderTimeOption") and the manager's three reminder switches; a lead time also
// fires example 124 a second later. In the v5 flow the page asks whether the user wants a heads-up,
// starts on "No extra reminders" unless the reminders are on, and its example (124) comes at once,
// without a city.

#include <functional>
#include <optional>
#include <string>

#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingPrayerReminderPageV4 : public ui::StatefulWidget {
 public:
  explicit OnboardingPrayerReminderPageV4(std::function<void()> onNext, OnboardingPageFlow flow = OnboardingPageFlow::v4,
                                          ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)), flow(flow) {}
  std::function<void()> onNext;
  OnboardingPageFlow flow;

  static constexpr int64_t kExampleId = 124;
  // The option stored: 0-2 the lead times 15, 20, 30; 3 none. A stored "prayerReminderOn1"
  // false is none (v5: anything but true); else "minsOption1"'s leading number, 0 when absent,
  // unknown or no number.
  static int initialSelectedIndex(OnboardingPageFlow flow = OnboardingPageFlow::v4);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
