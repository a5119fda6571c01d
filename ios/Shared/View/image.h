#pragma once
// Images of the extension's bundle by name and the system's symbols, as the extensions' views
// draw them: at their own size, or resizable (stretched to the proposal, or fitting or
// filling it with their aspect ratio kept), as drawn or as a template in the foreground
// colour, with or without smoothing, and with their part in the accented rendering mode.
// The symbols are drawings of our own, sized by the font they stand in.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ui/widgets/framework.h"

namespace ios::view {

// The bundle's images: a name ("hilalPng") and the asset key of its bytes ("widget/hilalPng.svg",
// registered with ui::registerEmbeddedAsset).
void registerBundleImage(std::string name, std::string assetKey);
std::optional<std::string> bundleImageKey(std::string_view name);
std::vector<std::string> bundleImageNames();

// The system symbols there are drawings for ("exclamationmark.triangle", "location.fill", ...).
std::optional<std::string> symbolAssetKey(std::string_view name);
std::vector<std::string> symbolNames();

enum class ImageRenderingMode { original, templated };
enum class Interpolation { none, low, medium, high };
enum class ImageScale { small, medium, large };

class Image : public ui::StatelessWidget {
 public:
  struct Args {
    bool resizable = false;
    std::optional<ContentMode> contentMode{};  // with resizable: keep the aspect ratio
    ImageRenderingMode renderingMode = ImageRenderingMode::original;
    std::optional<ui::Color> color{};  // a template's colour (else the foreground)
    Interpolation interpolation = Interpolation::medium;
    AccentedRenderingMode accentedRenderingMode = AccentedRenderingMode::inherited;
    std::optional<std::string> label{};  // what a screen reader says (none: decorative)
    ui::Key key{};
  };
  Image(std::string name, Args a) : StatelessWidget(a.key), name(std::move(name)), args(std::move(a)) {}
  explicit Image(std::string name) : Image(std::move(name), Args{}) {}
  std::string name;
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A system symbol at the size of a font (the environment's unless given), in the foreground
// colour; its height is the font's cap height scaled by the image scale.
class Symbol : public ui::StatelessWidget {
 public:
  struct Args {
    std::optional<Font> font{};
    ImageScale scale = ImageScale::medium;
    std::optional<ui::Color> color{};
    std::optional<std::string> label{};
    ui::Key key{};
  };
  Symbol(std::string name, Args a) : StatelessWidget(a.key), name(std::move(name)), args(std::move(a)) {}
  explicit Symbol(std::string name) : Symbol(std::move(name), Args{}) {}
  std::string name;
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The symbol's height for a font size and image scale.
  static double height(double fontSize, ImageScale scale);
};

}  // namespace ios::view
