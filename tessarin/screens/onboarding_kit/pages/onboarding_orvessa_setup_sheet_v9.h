#pragma once
// The Orvessa set-up sheet of the v9 flow: the Screen Time permission step (a picture of the
// system's prompt whose Continue button is the target), then the app-selection step, whose
// button opens the system's app picker. Granted, it moves to the apps; refused, it closes with
// "permission_denied"; once the snapshot after a pick is adopted (authorised, switched on, apps
// chosen, a count above 0) it closes with "app_selection_completed"; otherwise it stays. A busy
// flag keeps a second tap from starting a second action; each result is reported to the opener
// before the event is sent. Dismissed, it closes without a result.
//
// The v4 and v5 flows' sheets draw their steps with the same views in their legacy look: the
// eyebrow drawn by the step, the earlier flows' privacy note and button.

#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct OrvessaAdoptionStateV9 {
  bool authorised = false;
  bool hasSelectedApps = false;
  int64_t selectedAppCount = 0;
  bool enabled = false;
  static const OrvessaAdoptionStateV9 empty;
  bool adopted() const { return authorised && enabled && hasSelectedApps && selectedAppCount >= 1; }
  // "is_authorized", "has_selected_apps", "selected_apps_count", "orvessa_enabled", "is_adopted".
  core::Json toAnalyticsProperties() const;
  bool operator==(const OrvessaAdoptionStateV9&) const = default;
};

struct OrvessaSetupSheetResultV9 {
  std::string outcome;  // "app_selection_completed" or "permission_denied"
  bool authorised = false;
  OrvessaAdoptionStateV9 snapshot{};
  static const OrvessaSetupSheetResultV9 permissionDenied;
};

enum class OrvessaSetupSheetStepV9 { permission, appSelection };

// The legacy look is the v4 and v5 sheets': 72 % of the height, 28 around the step, the steps
// drawing the eyebrow.
enum class OrvessaSetupStepLookV9 { v9, legacy };

class OrvessaSetupBottomSheetV9 : public ui::StatefulWidget {
 public:
  struct Args {
    // Given the sheet's context and its lifetime, which an action checks before it touches the
    // context again after a wait.
    std::function<runtime::Future<bool>(ui::BuildContext&, std::weak_ptr<void>)> authorize{};
    std::function<runtime::Future<OrvessaAdoptionStateV9>(ui::BuildContext&, std::weak_ptr<void>)> selectApps{};
    std::function<void(bool)> onAuthorised{};
    std::function<void(const OrvessaAdoptionStateV9&)> onAdoption{};
    std::string source;
    std::string stepId;
    OrvessaSetupStepLookV9 look = OrvessaSetupStepLookV9::v9;
    // The v5 flow's sheet sends the v5 events and names its screen "onboarding_v5".
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    // Where it opens and whether drawn busy: for the host's pictures only.
    OrvessaSetupSheetStepV9 step = OrvessaSetupSheetStepV9::permission;
    bool showBusy = false;
    ui::Key key{};
  };
  explicit OrvessaSetupBottomSheetV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The two step views (keyed "orvessa_permission_step" and "orvessa_app_selection_step"). The
// legacy look is the v4 and v5 sheets': the eyebrow first, the earlier flows' shield note and,
// for the apps, their button (49 high, corners 10, 30 below).
ui::WidgetPtr orvessaPermissionSheetStepV9(bool busy, std::function<runtime::Future<void>()> onAllow,
                                           OrvessaSetupStepLookV9 look = OrvessaSetupStepLookV9::v9);
ui::WidgetPtr orvessaAppSelectionSheetStepV9(bool busy, std::function<runtime::Future<void>()> onSelect,
                                             OrvessaSetupStepLookV9 look = OrvessaSetupStepLookV9::v9);

}  // namespace tessarin
