#pragma once
// The "other settings" sheet: the Hijri correction card (a tap steps the offset: o − 1 while
// above −L, else +L; L is 10 with the moon-sighting debug switch, else 2; then the widgets),
// the tracker Live Activity opt-in (flags `labs` and `trackerLiveActivity`; one change at a
// time), the fasting Live Activity switch (flag `fastingLiveActivityEst2026`) and haptics.

#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OtherBottomSheet : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OtherBottomSheetState : public ui::State<OtherBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
  runtime::Future<void> stepHijriOffset();
  runtime::Future<void> changeTrackerOptIn(bool value);
  runtime::Future<void> toggleFastingLiveActivity();
  std::optional<bool> pendingOptIn() const { return pendingOptIn_; }

 private:
  std::optional<bool> pendingOptIn_;
};

SettingsControlCollection<OtherBottomSheetState> otherSettingsControls(bool tracker, bool fasting);

// The offset as the card shows it: "+0", "-1", "+2".
std::string signedOffset(int64_t offset);
// The next offset for a limit: o − 1 while o > −limit, else +limit.
int64_t nextHijriOffset(int64_t offset, int64_t limit);

}  // namespace tessarin
