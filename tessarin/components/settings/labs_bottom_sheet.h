#pragma once
// The labs sheet: the experimental features, one tile each under the header, chosen at every
// build from feature flags, a preference and the mosque timetables service, then the picture
// and the report link. Switch tiles change their setting at once (the tracker's opt-in one
// change at a time); link tiles open the feature's own sheet over the labs sheet.

#include <memory>
#include <optional>

#include "runtime/future.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class LabsBottomSheet : public ui::StatefulWidget {
 public:
  LabsBottomSheet() = default;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class LabsBottomSheetState : public ui::State<LabsBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
  // The tracker opt-in change in progress, if any.
  std::optional<bool> trackerChange() const { return trackerChange_; }
  PrayerTimeManager* prayers() const { return prayers_; }
  runtime::Future<void> setTrackerOptIn(bool value);
  runtime::Future<void> setMasjidTimetablesEnabled(bool value);
  runtime::Future<void> toggleFastingLiveActivity();
  void rebuild() { setState(); }

 private:
  std::optional<bool> trackerChange_;
  PrayerTimeManager* prayers_ = nullptr;
};

struct LabsConditions {
  bool fajr = false, fasting = false, masjid = false, orvessa = false, transitions = false, tracker = false,
       weather = false;
};

// "header", then "weather", "masjid", "orvessa", "fajr", "fasting", "transitions", "tracker" (each
// only while its condition holds), then "report-issue".
SettingsControlCollection<LabsBottomSheetState> labsSettingsControls(const LabsConditions& conditions);

runtime::Future<void> showLabsBottomSheet(ui::BuildContext& context);

}  // namespace tessarin
