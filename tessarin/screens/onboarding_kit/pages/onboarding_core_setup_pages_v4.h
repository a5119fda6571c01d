#pragma once
// The v4 set-up pages, which the v4 pager and the v8 engine show for "customization_start",
// "location", "always_location", "madhab" and "notifications". Each ends by calling `onNext`; a
// refused permission or a failed service never blocks the user.
//
// What they store: the location keys through the location manager ("latitude", "longitude",
// "cityName", "manualMode", "inAppAutomaticLocationPermission"; London, "London - default",
// when no fix can be had); "autoPilot" through the autopilot set-up; "earlierAsrTime" and
// "onboarding_v4_madhab"; "hasNotificationsPermission", "notificationsEnabled",
// "allNotifications" and the prayers' "<name>Notifications".
//
// The v5 flow shows them with `OnboardingPageFlow::v5`: the location page's picture becomes a
// searching animation that turns into a granted one once a real (not default) location is stored;
// the madhab page stores "onboarding_v5_madhab", reports "onboarding_v5_madhab_completed" and
// lays its content out without a scroll view; the notification page shows an animation, readies
// the scheduler at start and confirms a grant with notification 127; the always-location page
// runs the v5 flow's own autopilot set-up.

#include <cstdint>
#include <functional>
#include <string>

#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingAutopilotSetup;

// "Let’s set up Zandrel for you" and "Bismillah".
class OnboardingSetupStartPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingSetupStartPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// "Next" asks for the device's position and stores it (named by reverse geocoding), or London
// when none can be had; once a location is stored it moves on.
class OnboardingLocationPageV4 : public ui::StatefulWidget {
 public:
  explicit OnboardingLocationPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  OnboardingLocationPageV4(std::function<void()> onNext, OnboardingPageFlow flow, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)), flow(flow) {}
  std::function<void()> onNext;
  OnboardingPageFlow flow = OnboardingPageFlow::v4;

  static constexpr const char* kDefaultCityName = "London - default";
  static constexpr const char* kDefaultCountryName = "United Kingdom";
  static constexpr double kDefaultLatitude = 51.509865;
  static constexpr double kDefaultLongitude = -0.118092;
  // The v5 animation area's two layers (design height 245) and their picture when a file fails.
  static constexpr const char* kGrantedAsset = "assets/onboarding/location-permission-granted.json";
  static constexpr const char* kSearchingAsset = "assets/onboarding/qibla-searching.json";
  static constexpr core::Duration kLayerFade = core::Duration::milliseconds(200);
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Asks for "always" (while in use first); moving on starts the v4 autopilot set-up 1,200 ms
// later when in-app automatic location is on, once per process.
class OnboardingAlwaysLocationPageV4 : public ui::StatefulWidget {
 public:
  explicit OnboardingAlwaysLocationPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  OnboardingAlwaysLocationPageV4(std::function<void()> onNext, OnboardingPageFlow flow, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)), flow(flow) {}
  std::function<void()> onNext;
  OnboardingPageFlow flow = OnboardingPageFlow::v4;

  static constexpr core::Duration kAutopilotDelay = core::Duration::milliseconds(1200);
  // Each flow's own run (the v9 flow has another).
  static OnboardingAutopilotSetup& autopilotSetup(OnboardingPageFlow flow = OnboardingPageFlow::v4);
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The three Asr cards; a tap stores the answer and sets the madhab; "Next" reports the choice
// and stores what is still missing 350 ms later.
class OnboardingMadhabPageV4 : public ui::StatefulWidget {
 public:
  explicit OnboardingMadhabPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  OnboardingMadhabPageV4(std::function<void()> onNext, OnboardingPageFlow flow, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)), flow(flow) {}
  std::function<void()> onNext;
  OnboardingPageFlow flow = OnboardingPageFlow::v4;

  static constexpr core::Duration kDefaultAnswerDelay = core::Duration::milliseconds(350);
  static constexpr const char* kEarlierAnswer = "Earlier Asr Time - Shafi’i, Maliki & Hanbali";
  static constexpr const char* kLaterAnswer = "Later Asr Time - Hanafi";
  static constexpr const char* kUnsureAnswer = "I’m not sure";
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The notification permission: granted switches on the five prayers and sunrise (and plans
// the reminder to finish onboarding), refused (or no answer) switches all twelve off. In the v5
// flow a grant first shows "Notifications on ✅" at once (id 127; the switches follow once it is
// shown, at the latest 1 s later).
class OnboardingNotificationsPageV4 : public ui::StatefulWidget {
 public:
  explicit OnboardingNotificationsPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  OnboardingNotificationsPageV4(std::function<void()> onNext, OnboardingPageFlow flow, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)), flow(flow) {}
  std::function<void()> onNext;
  OnboardingPageFlow flow = OnboardingPageFlow::v4;

  static constexpr int64_t kConfirmationId = 127;
  // How long a grant waits for the confirmation before writing the switches anyway.
  static constexpr core::Duration kConfirmationWait = core::Duration::seconds(1);
  static constexpr const char* kAnimationAsset = "assets/onboarding/prayer-notification-permission.json";
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
