#pragma once
// The building blocks of the "Tracker Debug" sheet: the expandable group (SettingsSection), the
// option cards (HapticRadioOption, HapticCheckboxOption), the device capabilities card and the
// sheet's small line icons, drawn here (the kit has no icon font).

#include <functional>
#include <optional>
#include <string>

#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace haptic_tuning_style {
inline constexpr ui::Color kAccent = ZandrelColor::peach;  // marks a selection
inline constexpr ui::Color kSheet{0xFF061633};
inline constexpr ui::Color kCard{0x14FFFFFF};
inline constexpr ui::Color kText{0xFFFFFFFF};
inline constexpr ui::Color kMuted{0x99FFFFFF};
inline constexpr ui::Color kAvailable{0xFF4CAF50};
inline constexpr ui::Color kMissing{0xFFEF5350};
// The sheet's text in `size` points.
ui::TextStyle textStyle(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w400);
}  // namespace haptic_tuning_style

// The sheet's icons, from the app's icon set.
using HapticGlyph = ZandrelIcon;

// A line icon in a square of `size`, decorative (no semantics).
class HapticIcon : public ui::StatelessWidget {
 public:
  struct Args {
    double size = 24;
    ui::Color color = haptic_tuning_style::kText;
    ui::Key key{};
  };
  HapticIcon(HapticGlyph glyph, Args a) : StatelessWidget(a.key), glyph(glyph), args(std::move(a)) {}
  HapticGlyph glyph;
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// An expandable group: a header (icon, title over subtitle, an arrow that turns half a turn as
// it opens) that flips it open or closed in 200 ms (ease-in-out), its children below, and a
// thin divider when asked (more space above it while open).
class SettingsSection : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kDuration = core::Duration::milliseconds(200);
  struct Args {
    std::string title{};
    std::string subtitle{};
    HapticGlyph icon = HapticGlyph::settings;
    ui::WidgetList children{};
    bool showDivider = false;
    bool initiallyExpanded = false;
    ui::Key key{};
  };
  explicit SettingsSection(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// One choice of a value set: a card whose tap runs onTap; the selected one (value ==
// groupValue) has the accent outline, a filled dot and its label in the accent, semi-bold.
// With both testIcon and onTest it ends with a "Test" button.
class HapticRadioOption : public ui::StatelessWidget {
 public:
  struct Args {
    int value = 0;
    int groupValue = -1;
    std::string label{};
    std::function<void()> onTap{};
    std::optional<HapticGlyph> testIcon{};
    std::function<void()> onTest{};
    std::string testTooltip{};
    ui::Key key{};
  };
  explicit HapticRadioOption(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One on/off option: the same card with a square marker, checked while isChecked.
class HapticCheckboxOption : public ui::StatelessWidget {
 public:
  struct Args {
    bool isChecked = false;
    std::string label{};
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit HapticCheckboxOption(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The heading and one row per capability of HapticExperimentManager::getCapabilities (read at
// each build): a green check or a red cross, then the capability's name.
class DeviceCapabilitiesCard : public ui::StatelessWidget {
 public:
  explicit DeviceCapabilitiesCard(ui::Key key = {}) : StatelessWidget(std::move(key)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
