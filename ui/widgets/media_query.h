#pragma once
// MediaQuery: the screen metrics and the user's display settings for a subtree. Dependents
// may depend on single aspects (sizeOf, paddingOf, …) and then rebuild only when those change.

#include <optional>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/view.h"

namespace ui {

enum class Orientation { portrait, landscape };

struct MediaQueryData {
  Size size{};
  double devicePixelRatio = 1.0;
  TextScaler textScaler{};
  // Every text's letter spacing when set (the system's setting, or a subtree's override).
  std::optional<double> letterSpacingOverride{};
  Brightness platformBrightness = Brightness::light;
  EdgeInsets padding{}, viewInsets{}, viewPadding{}, systemGestureInsets{};
  bool alwaysUse24HourFormat = false;
  bool accessibleNavigation = false;
  bool invertColors = false;
  bool highContrast = false;
  bool disableAnimations = false;
  bool boldText = false;
  std::vector<DisplayFeature> displayFeatures{};

  static MediaQueryData fromView(const ViewConfiguration& v);
  Orientation orientation() const { return size.width > size.height ? Orientation::landscape : Orientation::portrait; }
  // The same data with some sides of the padding (and view padding) set to zero.
  MediaQueryData removePadding(bool left, bool top, bool right, bool bottom) const;
  MediaQueryData removeViewInsets(bool left, bool top, bool right, bool bottom) const;
  MediaQueryData removeViewPadding(bool left, bool top, bool right, bool bottom) const;
  bool operator==(const MediaQueryData&) const = default;
};

enum class MediaQueryAspect {
  size, orientation, devicePixelRatio, textScaler, platformBrightness, padding, viewInsets, viewPadding,
  systemGestureInsets, alwaysUse24HourFormat, accessibleNavigation, invertColors, highContrast, disableAnimations,
  boldText, displayFeatures, letterSpacingOverride
};

class MediaQuery : public InheritedModel<MediaQueryAspect> {
 public:
  struct Args {
    MediaQueryData data{};
    WidgetPtr child{};
    Key key{};
  };
  explicit MediaQuery(Args a)
      : InheritedModel(std::move(a.child), std::move(a.key)), data(std::move(a.data)) {}
  MediaQueryData data;

  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const MediaQuery&>(old).data != data;
  }
  bool updateShouldNotifyDependent(const InheritedModel& old, const std::set<MediaQueryAspect>& aspects) const override;

  // The nearest data (throws core::StateError when there is no MediaQuery above).
  static const MediaQueryData& of(BuildContext& context);
  static const MediaQueryData* maybeOf(BuildContext& context);
  static Size sizeOf(BuildContext& c);
  static std::optional<Size> maybeSizeOf(BuildContext& c);
  static Orientation orientationOf(BuildContext& c);
  static double devicePixelRatioOf(BuildContext& c);
  static TextScaler textScalerOf(BuildContext& c);
  static Brightness platformBrightnessOf(BuildContext& c);
  static EdgeInsets paddingOf(BuildContext& c);
  static EdgeInsets viewInsetsOf(BuildContext& c);
  static EdgeInsets viewPaddingOf(BuildContext& c);
  static bool alwaysUse24HourFormatOf(BuildContext& c);
  static bool accessibleNavigationOf(BuildContext& c);
  static bool disableAnimationsOf(BuildContext& c);
  static bool boldTextOf(BuildContext& c);
  static std::optional<double> letterSpacingOverrideOf(BuildContext& c);
  static const std::vector<DisplayFeature>& displayFeaturesOf(BuildContext& c);

  // A MediaQuery built from the binding's view, rebuilt when the platform reports a change.
  static WidgetPtr fromView(WidgetPtr child);
  // The ambient data without the chosen sides' padding, for `child`.
  struct RemovePaddingArgs {
    bool removeLeft = false, removeTop = false, removeRight = false, removeBottom = false;
    WidgetPtr child{};
  };
  static WidgetPtr removePadding(BuildContext& context, RemovePaddingArgs a);
};

}  // namespace ui
