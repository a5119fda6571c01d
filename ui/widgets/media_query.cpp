/*
 * Publishes the view's metrics and accessibility settings to the widget tree and lets a widget
 * depend on single aspects of them. A private stateful widget observes the binding and, when told
 * of a change, rebuilds a MediaQuery from the current view; updateShouldNotifyDependent then
 * compares only the aspects a dependent asked for. The static getters go through lookup(), which
 * records that dependency. They differ in what happens without a MediaQuery above: some throw, the
 * others return null or a default.
 */
#include "ui/widgets/media_query.h"

#include "core/errors.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/element.h"

namespace ui {

// Copies field by field, so a field added to MediaQueryData keeps its default until it is copied
// here too.
MediaQueryData MediaQueryData::fromView(const ViewConfiguration& v) {
  MediaQueryData d;
  d.size = v.size;
  d.devicePixelRatio = v.devicePixelRatio;
  d.textScaler = TextScaler::linear(v.textScaleFactor);
  d.letterSpacingOverride = v.letterSpacing;
  d.platformBrightness = v.platformBrightness;
  d.padding = v.padding;
  d.viewInsets = v.viewInsets;
  d.viewPadding = v.viewPadding;
  d.systemGestureInsets = v.systemGestureInsets;
  d.alwaysUse24HourFormat = v.alwaysUse24HourFormat;
  d.accessibleNavigation = v.accessibleNavigation;
  d.invertColors = v.invertColors;
  d.highContrast = v.highContrast;
  d.disableAnimations = v.disableAnimations;
  d.boldText = v.boldText;
  d.displayFeatures = v.displayFeatures;
  return d;
}

namespace {
// A set flag zeroes that side; the other sides pass through unchanged.
EdgeInsets strip(EdgeInsets e, bool l, bool t, bool r, bool b) {
  return {l ? 0 : e.left, t ? 0 : e.top, r ? 0 : e.right, b ? 0 : e.bottom};
}
}  // namespace

// Zeroes the padding on the chosen sides and takes the same amount off the view padding, never
// going below zero. With 34 in both at the bottom, both become 0; with padding 0 and view padding
// 34, the 34 remains, as none of it had been counted as padding.
MediaQueryData MediaQueryData::removePadding(bool l, bool t, bool r, bool b) const {
  MediaQueryData d = *this;
  d.padding = strip(padding, l, t, r, b);
  d.viewPadding = EdgeInsets{l ? std::max(0.0, viewPadding.left - padding.left) : viewPadding.left,
                             t ? std::max(0.0, viewPadding.top - padding.top) : viewPadding.top,
                             r ? std::max(0.0, viewPadding.right - padding.right) : viewPadding.right,
                             b ? std::max(0.0, viewPadding.bottom - padding.bottom) : viewPadding.bottom};
  return d;
}

MediaQueryData MediaQueryData::removeViewInsets(bool l, bool t, bool r, bool b) const {
  MediaQueryData d = *this;
  d.viewInsets = strip(viewInsets, l, t, r, b);
  return d;
}

// Unlike removePadding, this clears the view padding completely on the chosen sides, and the
// padding along with it.
MediaQueryData MediaQueryData::removeViewPadding(bool l, bool t, bool r, bool b) const {
  MediaQueryData d = *this;
  d.viewPadding = strip(viewPadding, l, t, r, b);
  d.padding = strip(padding, l, t, r, b);
  return d;
}

// True as soon as one requested aspect differs; an empty set gives false. If only the view insets
// change, a widget that asked for the size alone is left as it is. A new aspect needs a case here,
// or its dependents would miss changes.
bool MediaQuery::updateShouldNotifyDependent(const InheritedModel& oldModel, const std::set<MediaQueryAspect>& aspects) const {
  const MediaQueryData& o = static_cast<const MediaQuery&>(oldModel).data;
  for (auto a : aspects) {
    switch (a) {
      case MediaQueryAspect::size: if (o.size != data.size) return true; break;
      // Compares the orientation itself, so a resize that leaves it the same doesn't disturb
      // widgets that asked only for this.
      case MediaQueryAspect::orientation: if (o.orientation() != data.orientation()) return true; break;
      case MediaQueryAspect::devicePixelRatio: if (o.devicePixelRatio != data.devicePixelRatio) return true; break;
      case MediaQueryAspect::textScaler: if (o.textScaler != data.textScaler) return true; break;
      case MediaQueryAspect::platformBrightness: if (o.platformBrightness != data.platformBrightness) return true; break;
      case MediaQueryAspect::padding: if (o.padding != data.padding) return true; break;
      case MediaQueryAspect::viewInsets: if (o.viewInsets != data.viewInsets) return true; break;
      case MediaQueryAspect::viewPadding: if (o.viewPadding != data.viewPadding) return true; break;
      case MediaQueryAspect::systemGestureInsets: if (o.systemGestureInsets != data.systemGestureInsets) return true; break;
      case MediaQueryAspect::alwaysUse24HourFormat: if (o.alwaysUse24HourFormat != data.alwaysUse24HourFormat) return true; break;
      case MediaQueryAspect::accessibleNavigation: if (o.accessibleNavigation != data.accessibleNavigation) return true; break;
      case MediaQueryAspect::invertColors: if (o.invertColors != data.invertColors) return true; break;
      case MediaQueryAspect::highContrast: if (o.highContrast != data.highContrast) return true; break;
      case MediaQueryAspect::disableAnimations: if (o.disableAnimations != data.disableAnimations) return true; break;
      case MediaQueryAspect::boldText: if (o.boldText != data.boldText) return true; break;
      case MediaQueryAspect::displayFeatures: if (o.displayFeatures != data.displayFeatures) return true; break;
      case MediaQueryAspect::letterSpacingOverride:
        if (o.letterSpacingOverride != data.letterSpacingOverride) return true;
        break;
    }
  }
  return false;
}

namespace {
// With an aspect the caller depends on that value alone, without one on the MediaQuery as a whole.
// Null means there is none above.
const MediaQueryData* lookup(BuildContext& c, std::optional<MediaQueryAspect> aspect) {
  const MediaQuery* mq = aspect ? c.dependOnInheritedWidgetOfExactType<MediaQuery>(*aspect)
                                : c.dependOnInheritedWidgetOfExactType<MediaQuery>();
  return mq ? &mq->data : nullptr;
}
const MediaQueryData& required(BuildContext& c, std::optional<MediaQueryAspect> aspect) {
  const MediaQueryData* d = lookup(c, aspect);
  if (!d) throw core::StateError("No MediaQuery widget ancestor found (under " + c.widget().typeName() + ")");
  return *d;
}
}  // namespace

// Registers without an aspect, so a widget that needs one value does better with the getter for
// it, such as sizeOf.
const MediaQueryData& MediaQuery::of(BuildContext& c) { return required(c, std::nullopt); }
const MediaQueryData* MediaQuery::maybeOf(BuildContext& c) { return lookup(c, std::nullopt); }
Size MediaQuery::sizeOf(BuildContext& c) { return required(c, MediaQueryAspect::size).size; }
std::optional<Size> MediaQuery::maybeSizeOf(BuildContext& c) {
  auto* d = lookup(c, MediaQueryAspect::size);
  return d ? std::optional<Size>(d->size) : std::nullopt;
}
Orientation MediaQuery::orientationOf(BuildContext& c) { return required(c, MediaQueryAspect::orientation).orientation(); }
double MediaQuery::devicePixelRatioOf(BuildContext& c) { return required(c, MediaQueryAspect::devicePixelRatio).devicePixelRatio; }
TextScaler MediaQuery::textScalerOf(BuildContext& c) {
  auto* d = lookup(c, MediaQueryAspect::textScaler);
  // Without a MediaQuery, text still gets a default scaler, where sizeOf would throw.
  return d ? d->textScaler : TextScaler{};
}
Brightness MediaQuery::platformBrightnessOf(BuildContext& c) {
  auto* d = lookup(c, MediaQueryAspect::platformBrightness);
  return d ? d->platformBrightness : Brightness::light;
}
EdgeInsets MediaQuery::paddingOf(BuildContext& c) { return required(c, MediaQueryAspect::padding).padding; }
EdgeInsets MediaQuery::viewInsetsOf(BuildContext& c) { return required(c, MediaQueryAspect::viewInsets).viewInsets; }
EdgeInsets MediaQuery::viewPaddingOf(BuildContext& c) { return required(c, MediaQueryAspect::viewPadding).viewPadding; }
bool MediaQuery::alwaysUse24HourFormatOf(BuildContext& c) {
  auto* d = lookup(c, MediaQueryAspect::alwaysUse24HourFormat);
  // False both when the setting is off and when no MediaQuery is above; the test of d must come
  // first. The three boolean getters below work the same way.
  return d && d->alwaysUse24HourFormat;
}
bool MediaQuery::accessibleNavigationOf(BuildContext& c) {
  auto* d = lookup(c, MediaQueryAspect::accessibleNavigation);
  return d && d->accessibleNavigation;
}
bool MediaQuery::disableAnimationsOf(BuildContext& c) {
  auto* d = lookup(c, MediaQueryAspect::disableAnimations);
  return d && d->disableAnimations;
}
bool MediaQuery::boldTextOf(BuildContext& c) {
  auto* d = lookup(c, MediaQueryAspect::boldText);
  return d && d->boldText;
}
std::optional<double> MediaQuery::letterSpacingOverrideOf(BuildContext& c) {
  auto* d = lookup(c, MediaQueryAspect::letterSpacingOverride);
  // An empty result has two causes that the caller can't tell apart: no MediaQuery above, or one
  // without an override.
  return d ? d->letterSpacingOverride : std::nullopt;
}
const std::vector<DisplayFeature>& MediaQuery::displayFeaturesOf(BuildContext& c) {
  // The function returns a reference, so the empty list has to outlive the call.
  static const std::vector<DisplayFeature> none;
  auto* d = lookup(c, MediaQueryAspect::displayFeatures);
  return d ? d->displayFeatures : none;
}

namespace {

class MediaQueryFromView final : public StatefulWidget {
 public:
  explicit MediaQueryFromView(WidgetPtr child) : child(std::move(child)) {}
  WidgetPtr child;
  std::unique_ptr<StateBase> createState() const override;
};

// Connects the binding's notifications to the tree. It keeps no copy of the metrics: each callback
// only asks for a rebuild, and build() reads the view at that moment, so several changes before a
// build end in one up-to-date snapshot.
class MediaQueryFromViewState final : public State<MediaQueryFromView>, public WidgetsBindingObserver {
 public:
  // The binding is given a plain pointer to this state, so dispose() has to take it back.
  void initState() override { Binding::instance().addObserver(this); }
  void dispose() override {
    // Uses maybeInstance because the binding may no longer exist when the tree is torn down.
    if (auto* b = Binding::maybeInstance()) b->removeObserver(this);
  }
  void didChangeMetrics() override { setState(); }
  void didChangeTextScaleFactor() override { setState(); }
  void didChangePlatformBrightness() override { setState(); }
  void didChangeAccessibilityFeatures() override { setState(); }
  WidgetPtr build(BuildContext&) override {
    return MediaQuery(
        {.data = MediaQueryData::fromView(Binding::instance().view()), .child = widget().child});
  }
};

std::unique_ptr<StateBase> MediaQueryFromView::createState() const { return std::make_unique<MediaQueryFromViewState>(); }

}  // namespace

WidgetPtr MediaQuery::fromView(WidgetPtr child) { return MediaQueryFromView(std::move(child)); }

// Reads the data through the given context, which must have a MediaQuery above it or of() throws.
// The child sees the reduced copy, so padding the caller has already applied isn't applied again
// further down. The caller comes to depend on the whole MediaQuery, not just on its padding.
WidgetPtr MediaQuery::removePadding(BuildContext& context, RemovePaddingArgs a) {
  return MediaQuery(
      {.data = of(context).removePadding(a.removeLeft, a.removeTop, a.removeRight, a.removeBottom),
       .child = std::move(a.child)});
}

}  // namespace ui
