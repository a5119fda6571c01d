#pragma once
// The Fajr smart alarm's settings body: a slider over one night (the last third to a minute
// before sunrise) that picks a moment relative to Fajr or sunrise, the preview of the next alarm,
// the sound, and the schedule / cancel actions. It stores the choice under the six smart-alarm
// keys and asks the notification manager to rebuild the alarm batch; it never talks to the
// alarm service itself except to ask for its permission.
//
// FajrSmartAlarmBottomSheet: the body in the settings sheet, with its header and report link.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/components/fajr_smart_alarm/fajr_alarm_config.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class LifecycleEventHandler;

class FajrSmartAlarmBody : public ui::StatefulWidget {
 public:
  struct Args {
    std::string source;
    std::function<void()> onConfigured{};
    bool fillsHeight = false;
    int64_t stepMinutes = 1;
    bool closeOnScheduled = false;
    ui::Key key{};
  };
  explicit FajrSmartAlarmBody(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class FajrSmartAlarmBodyState : public ui::State<FajrSmartAlarmBody> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // The state the views read.
  bool enabled = false;
  std::optional<AlarmConfig> savedConfig;
  std::optional<core::DateTime> alarmTime;
  int64_t offsetMinutes = 30;
  std::optional<int64_t> pendingSunriseOffset;
  bool adhanSound = true;
  std::optional<core::DateTime> previewTime;
  bool advancedFromPastTime = false;
  std::optional<std::string> invalidReason;
  bool permissionChecked = false;
  bool alarmAvailable = false;
  bool permissionGranted = true;
  bool scheduling = false;
  bool dragging = false;
  bool schedulePressed = false;
  bool cancelPressed = false;

  // The window of this build (none without one).
  const std::optional<AlarmSliderBounds>& bounds() const { return bounds_; }
  // The configuration in force: the saved one while scheduled, else the slider's.
  AlarmConfig configForBounds(const std::optional<AlarmSliderBounds>& bounds) const;
  bool scheduleEnabled() const;
  bool uses24Hour() const;
  core::DateTime now() const;

  // The views' actions.
  void handleSliderChanged(double fraction);
  void selectSound(bool adhan);
  void setDragging(bool on);
  runtime::Future<void> onSchedulePressed();
  runtime::Future<void> onCancelPressed();
  void openPermissionSettings();

  void recomputePreview();
  runtime::Future<void> checkAlarmPermission();
  // Answers true when the user takes tomorrow's alarm.
  runtime::Future<bool> confirmAdvanceToTomorrow();

 private:
  runtime::Future<void> setAlarm(core::DateTime time);
  runtime::Future<void> resetToUnsetState();
  void loadConfig();
  void lightHaptic();

  std::optional<AlarmSliderBounds> bounds_;
  PrayerTimeManager* prayers_ = nullptr;
  std::unique_ptr<LifecycleEventHandler> observer_;
};

// The body's controls in order: "permission", "alarm", "sound", "action-space", "action".
SettingsControlCollection<FajrSmartAlarmBodyState> fajrSmartAlarmBodySettingsControls(bool fillsHeight);

// The slider's painted track: the line, its end dots, the span from the anchor (Fajr, or the
// right end when sunrise-relative) to the thumb, the Fajr dot and the thumb.
class FajrAlarmTrackPainter : public ui::CustomPainter {
 public:
  FajrAlarmTrackPainter(double fajrFraction, double thumbFraction, bool sunriseReferenced, bool enabled)
      : fajrFraction(fajrFraction), thumbFraction(thumbFraction), sunriseReferenced(sunriseReferenced), enabled(enabled) {}
  double fajrFraction, thumbFraction;
  bool sunriseReferenced, enabled;
  // The highlighted span's ends on a track `width` wide.
  std::pair<double, double> spanOn(double width) const;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

class FajrAlarmSlider : public ui::StatelessWidget {
 public:
  struct Args {
    std::string semanticsLabel;
    double fajrFraction = 0;
    double thumbFraction = 0;
    bool sunriseReferenced = false;
    bool enabled = true;
    bool showBubble = false;
    std::string valueText;
    std::function<void(double)> onChanged{};
    std::function<void(bool)> onDragStateChanged{};
    ui::Key key{};
  };
  static constexpr double kHeight = 74;
  static constexpr double kTrackHeight = 40;
  static constexpr double kBubbleWidth = 76;
  explicit FajrAlarmSlider(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The bubble's left edge over a slider `width` wide.
  static double bubbleLeft(double thumbFraction, double width);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Where the Fajr label's 80-wide box starts, and how wide the sunrise label may be.
double fajrLabelLeft(double fajrFraction, double width);
double sunriseLabelRoom(double fajrFraction, double width, double fajrWordWidth);

class FajrSmartAlarmBottomSheet : public ui::StatelessWidget {
 public:
  FajrSmartAlarmBottomSheet() = default;
  // The report form's path on the maker's form host.
  static constexpr const char* kReportPath = "/r/VLJ8dN";
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// "header", "scroll-body" (children "alarm-body", "report").
SettingsControlCollection<const FajrSmartAlarmBottomSheet> fajrSmartAlarmSettingsControls();

runtime::Future<void> showFajrSmartAlarmBottomSheet(ui::BuildContext& context);

}  // namespace tessarin
