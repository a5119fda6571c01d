#pragma once
// The Fajr alarm set-up sheet the Fajr questions open on "Yes": the permission step (a picture of
// the system's alarm prompt whose allow button is the target), then the smart alarm's body. It
// opens at the permission step only where the phone offers alarms. A held permission moves on
// without an event; a refused one closes with "permission_denied" (after one
// "already_denied" result); otherwise it asks, and moves on or closes by the answer. The body
// closes it with "alarm_set"; dismissed, it closes without a result. The sheet never calls the
// alarm service itself: the page hands it the calls, and every status it learns goes to
// `onStatus` first. A failing call counts as "unknown"; a status arriving after the sheet is
// gone is dropped.
//
// One logic, two looks: the v4 sheet (its steps draw the eyebrow) and the v9 flow's (the v9
// frame's label, no eyebrow).

#include <functional>
#include <memory>
#include <string>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class FajrAlarmSheetLook { v4, v9 };
enum class FajrAlarmSheetStep { permission, setup };

struct FajrAlarmSetupSheetArgs {
  bool alarmAvailable = false;
  std::function<runtime::Future<std::string>()> requestPermission{};
  std::function<runtime::Future<std::string>()> currentStatus{};
  std::function<void(const std::string&)> onStatus{};
  FajrAlarmSheetLook look = FajrAlarmSheetLook::v4;
  // The v5 flow's sheet: its screen "onboarding_v5", the v5 permission results, the smart
  // alarm's body reporting as "onboarding_v5".
  OnboardingPageFlow flow = OnboardingPageFlow::v4;
  // The permission step drawn busy: for the host's pictures only.
  bool showBusy = false;
};

// `_FajrAlarmSetupBottomSheet`, shown through the v9 sheet presenter (its result a std::string).
ui::WidgetPtr fajrAlarmSetupBottomSheet(FajrAlarmSetupSheetArgs args);

// The picture of the system's alarm-permission prompt: 340 high at 223 : 278, at 58 % while
// busy, its allow button (47-94 % of the width, from 59 % of the height, 16 % high) a button
// node labelled `label` and keyed `targetKey`, ignoring taps while busy. The athan permission
// page shows it too, with its own key.
ui::WidgetPtr alarmPermissionPromptPicture(bool busy, std::function<void()> onTap, const std::string& label,
                                           const std::string& targetKey);

// What a Fajr question keeps of its set-up over the app's PrayerAlarmService. `openSheet` shows
// the sheet once at a time (marked before the availability check, so taps during it open one
// sheet; a failing check counts as unavailable) and hands a closing result to `onResult`.
// `complete` sends "onboarding_v4_fajr_alarm_setup_completed" once per page ("alarm_configured"
// read then) and runs `onNext` every time. `alive` is the page's lifetime, which owns this. The
// v5 flow's sends the "onboarding_v5_…" events with "source" "onboarding_v5" and opens the v5 sheet.
class FajrAlarmSetupFlow {
 public:
  // `services`: the page's.
  FajrAlarmSetupFlow(OnboardingPageFlow flow, OnboardingServices services)
      : flow_(flow), services_(std::move(services)) {}
  runtime::Future<void> openSheet(ui::BuildContext& context, std::weak_ptr<void> alive, FajrAlarmSheetLook look,
                                  std::function<void(const std::string& result)> onResult);
  void complete(const std::string& reason, bool yes, const std::function<void()>& onNext);

 private:
  bool sheetOpen_ = false;
  bool completionReported_ = false;
  bool permissionFlowOpened_ = false;
  std::string permissionStatus_ = "not_requested";
  OnboardingPageFlow flow_;
  OnboardingServices services_;
};

}  // namespace tessarin
