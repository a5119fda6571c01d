#pragma once
// Vector animations (Lottie JSON files of the asset bundle) played by librlottie. An animation
// is shown at a progress from 0 (first frame) to 1 (last frame): a controller that runs once
// and stops at 1 holds the last frame; setting a value seeks. librlottie draws no text layers:
// the file's top-level text layers are read here and drawn over each frame with the kit's text
// stack, styled by the view's delegate from the font each layer names.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "ui/animation/animation.h"
#include "ui/painting/box_fit.h"
#include "ui/painting/text_style.h"
#include "ui/raster/raster_image.h"
#include "ui/widgets/framework.h"

namespace ui::raster {

// A font of the file's font list, as text layers name it.
struct VectorAnimationFont {
  std::string name;    // what layers refer to ("Poppins-SemiBold")
  std::string family;  // "Poppins"
  std::string style;   // "SemiBold"
  bool operator==(const VectorAnimationFont&) const = default;
};

// A text layer as it stands at one frame, in the composition's coordinates.
struct VectorAnimationText {
  std::string text;  // lines split by '\n'
  VectorAnimationFont font;
  double size = 0;  // the font size, the layer's scale applied
  Color fill{};     // the layer's opacity applied
  TextAlign align = TextAlign::left;
  Offset origin{};  // where the first line's baseline meets the alignment point (its start, centre or end)
};

class VectorAnimation {
 public:
  ~VectorAnimation();
  // From the asset bundle; null when the asset is missing or is not an animation.
  static std::shared_ptr<const VectorAnimation> load(const std::string& asset);
  static std::shared_ptr<const VectorAnimation> fromJson(const std::string& json, const std::string& name);

  size_t frameCount() const;
  double frameRate() const;
  core::Duration duration() const;
  Size size() const;  // the composition's own size, in logical pixels
  // The frame shown at a progress (clamped to 0…1; 1 is the last frame).
  size_t frameAt(double progress) const;
  // One frame (clamped to the last) drawn into a picture of `width` × `height` pixels.
  RasterImage renderFrame(size_t frame, int width, int height) const;
  // The text layers shown at a frame (inside their in and out points, not fully transparent),
  // bottom layer first. Layers are placed by their own transform (anchor, position, scale,
  // opacity, keyframed or not); a layer with a parent or a rotation is left out.
  std::vector<VectorAnimationText> textsAt(size_t frame) const;

 private:
  VectorAnimation() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The animations loaded so far, by asset: each file is read and parsed once per process and
// shared by every view and by pre-loading. A file that cannot be loaded is not remembered (it
// may be registered later).
class VectorAnimationCache {
 public:
  // The cached animation, loaded now when it is not cached yet; null when it cannot be loaded.
  static std::shared_ptr<const VectorAnimation> get(const std::string& asset);
  static bool contains(const std::string& asset);
  static void clear();
};

// A text layer's style when the view names no delegate: the family its font names, at the weight
// of the font's style ("SemiBold" 600, "Bold" 700 ...; regular when it names none).
TextStyle vectorAnimationTextStyle(const VectorAnimationFont& font);

// Shows an animation (through the cache) at the progress of `progress` (the first frame without one), fitted into
// its box. `onLoaded` hears the duration after the first frame, `onError` that it could not
// be loaded (the view then draws nothing; the caller shows its fallback). Text layers are drawn
// left to right in the style `textStyle` gives for their font (vectorAnimationTextStyle without
// one), at the layer's size and fill.
class VectorAnimationView : public StatefulWidget {
 public:
  struct Args {
    std::string asset{};
    AnimationPtr<double> progress{};
    std::optional<double> width{}, height{};
    BoxFit fit = BoxFit::contain;
    Alignment alignment = Alignment::center();
    std::function<void(core::Duration)> onLoaded{};
    std::function<void()> onError{};
    std::function<TextStyle(const VectorAnimationFont&)> textStyle{};
    // Drawn turned left for right, as a scene of a right-to-left page: the text layers keep
    // their letters, standing at their turned places with their alignment turned.
    bool mirrored = false;
    Key key{};
  };
  explicit VectorAnimationView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui::raster
