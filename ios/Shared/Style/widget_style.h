#pragma once
// The widget extension's look, shared by the widgets, the Live Activities and the watch: the
// named colours of the asset catalogue (light and dark), the two gradients, the images by
// name, the point-size record of the fasting views, the rounded capsule, the progress-bar
// style, the equal-slot row and column, and the flip modifier.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/View/shapes.h"
#include "ui/widgets/framework.h"

namespace ios {

// The asset catalogue's colours, by name.
struct NamedColor {
  std::string_view name;
  ui::Color light, dark;
};
std::span<const NamedColor> namedColors();
// A program's own catalogue, looked up before the shared one (the watch extension's colours);
// set once at its start, before anything is drawn.
void setProgramColors(std::span<const NamedColor> colors);
// The colour of that name in the scheme; none for a name the catalogue lacks.
std::optional<ui::Color> namedColor(std::string_view name, view::ColorScheme scheme);
// The colour of that name in the environment's scheme (clear when the catalogue lacks it).
ui::Color assetColor(ui::BuildContext& context, std::string_view name);

// The kit's colours (the platform's colour members), resolved in a scheme.
struct SharedColors {
  ui::Color darkerBlue, lighterBlue, hilal, prayerColor, sun, sunOuter, moon, accent;
  ui::Color nightCapsuleBackground, dayCapsuleBackground, widgetBackgroundDay, widgetBackgroundNight;
  static SharedColors forScheme(view::ColorScheme scheme, ui::Color accent);
  static SharedColors of(ui::BuildContext& context);
};

// Top to bottom: the day's from "zandrelWidgetBackgroundDay" to rgb(233, 244, 251), the night's
// from "zandrelNightGradientTop" to "zandrelNightGradientBottom".
view::LinearGradientStyle dayGradient(view::ColorScheme scheme);
view::LinearGradientStyle nightGradient(view::ColorScheme scheme);
inline constexpr ui::Color kDayGradientBottom{0xFFE9F4FB};

// The system's tertiary fill (a container background of the current-prayer widgets and the
// circular wave): a grey of rgb(118, 118, 128) at 12 % (light) or 24 % (dark).
ui::Color tertiarySystemFill(view::ColorScheme scheme);

// The kit's images, by asset name.
namespace SharedImages {
inline constexpr const char* starsBackground = "starsBackground";
inline constexpr const char* threeTrees = "threeTrees";
inline constexpr const char* hilalPng = "hilalPng";  // drawn resizable, as a template
inline constexpr const char* smallWidgetStars = "smallWidgetStars";
inline constexpr const char* zandrelLogo = "Zandrel";
inline constexpr const char* zandrelLogoLarge = "ZandrelLarge";
}  // namespace SharedImages

// The crescent as the kit draws it: resizable, in the foreground colour (or `color`).
ui::WidgetPtr hilalImage(std::optional<ui::Color> color = {});

// A font size in points, as the fasting and Ramadan views carry it.
struct ZandrelSize {
  double rawValue = 0;
  bool operator==(const ZandrelSize&) const = default;
};

// The content in a centred column with centred lines, on a continuous rounded rectangle
// (radius 15) of the night or day capsule colour (a tenth of its opacity in the vibrant and
// accented modes from system 16), its texts white (night) or "lighterBlue" at half opacity.
class ZandrelCapsule : public ui::StatelessWidget {
 public:
  struct Args {
    bool isDarkMode = false;
    ui::WidgetPtr content{};
    ui::Key key{};
  };
  explicit ZandrelCapsule(Args a) : StatelessWidget(a.key), isDarkMode(a.isDarkMode), content(std::move(a.content)) {}
  bool isDarkMode;
  ui::WidgetPtr content;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A bar `length` × `height`: the track in "progressViewBG" and from the leading edge the
// completed fraction in `color` (accentable), both with continuous corners of radius 5, the
// whole clipped to that shape and centred in all the space offered.
view::ProgressStyleBuilder zandrelProgressViewStyle(double length, double height, ui::Color color);

// Equal slots: every subview measured at its ideal size, each slot as wide as the widest and as
// tall as the tallest, the gaps those the neighbours prefer. The row is the slots side by side
// from the leading edge; the column stacks them centred, each subview standing on its slot's
// bottom edge.
class EqualWidthHStack : public ui::MultiChildRenderObjectWidget {
 public:
  explicit EqualWidthHStack(ui::WidgetList children, ui::Key key = {}) : MultiChildRenderObjectWidget(std::move(children), std::move(key)) {}
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};
class EqualWidthVStack : public ui::MultiChildRenderObjectWidget {
 public:
  explicit EqualWidthVStack(ui::WidgetList children, ui::Key key = {}) : MultiChildRenderObjectWidget(std::move(children), std::move(key)) {}
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

// The flip modifier: half a turn about each listed axis when the condition holds.
enum class FlipAxis { x, y, z };
ui::WidgetPtr Flipped(std::vector<FlipAxis> axes, bool condition, ui::WidgetPtr content);

}  // namespace ios
