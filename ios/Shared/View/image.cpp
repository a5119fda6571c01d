/*
 * Maps image and symbol names to asset keys, then sizes and paints the assets. Image and Symbol
 * resolve their name, colours and redaction from the environment into an ImageConfig, which
 * BundleImage carries to RenderBundleImage for layout and painting. Bundle images come from a
 * table filled by registerBundleImage, and a name must be registered before a build can find it;
 * symbols register themselves on first use.
 */
#include "ios/Shared/View/image.h"

#include <cmath>
#include <map>
#include <mutex>

#include "ui/painting/asset_bundle.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

// The symbol drawings linked in (ios/Shared/View/Symbols/).
void ios_view_symbols_register();

namespace ios::view {

namespace {

// Guards the table below. bundleImages() doesn't lock by itself, so its callers hold the mutex for
// as long as they use the map or an iterator into it.
std::mutex namesMutex;
std::map<std::string, std::string, std::less<>>& bundleImages() {
  static std::map<std::string, std::string, std::less<>> m;
  return m;
}

// Both symbol lookups call this before asking for assets; without it the drawings might not be
// registered yet. The once flag makes repeated and concurrent calls harmless.
void ensureSymbols() {
  static std::once_flag once;
  std::call_once(once, [] { ios_view_symbols_register(); });
}

ui::FilterQuality qualityOf(Interpolation i) {
  switch (i) {
    case Interpolation::none: return ui::FilterQuality::none;
    case Interpolation::low: return ui::FilterQuality::low;
    case Interpolation::medium: return ui::FilterQuality::medium;
    case Interpolation::high: return ui::FilterQuality::high;
  }
  return ui::FilterQuality::medium;
}

// Everything one drawing needs, already resolved, so the render object never reads the
// environment. The defaulted comparison lets setConfig skip an update that changes nothing.
struct ImageConfig {
  std::string key;
  ui::Size natural;
  bool resizable = false;
  std::optional<ContentMode> mode;
  std::optional<ui::Color> tint;
  ui::FilterQuality quality = ui::FilterQuality::medium;
  AccentedRenderingMode accented = AccentedRenderingMode::inherited;
  bool redacted = false;
  ui::Color redactColor;
  bool operator==(const ImageConfig&) const = default;
};

class RenderBundleImage final : public ui::RenderObject {
 public:
  explicit RenderBundleImage(ImageConfig c) : config_(std::move(c)) {}
  void setConfig(ImageConfig c) {
    if (c == config_) return;
    // Only these four fields enter performLayout; a change to the others, such as the tint or
    // redaction, just repaints. The comparison has to come before config_ is overwritten. A new
    // field that affects the size belongs in this list.
    const bool relayout = c.key != config_.key || c.natural != config_.natural || c.resizable != config_.resizable ||
                          c.mode != config_.mode;
    config_ = std::move(c);
    relayout ? markNeedsLayout() : markNeedsPaint();
  }

  void paint(ui::PaintingContext& context, ui::Offset offset) override {
    const ui::Rect rect = ui::Rect::fromOffsetSize(offset, size());
    if (size().isEmpty()) return;
    if (config_.redacted) {
      // The placeholder bar's corners follow its shorter side: 40 × 20 gives a radius of 4. The
      // colour's own opacity is multiplied by 0.3, so a half-transparent colour ends at 0.15.
      const double r = std::min(rect.width(), rect.height()) * 0.2;
      context.canvas.drawRRect(ui::RRect::fromRectAndRadius(rect, ui::Radius::circular(r)),
                               ui::Paint::fill(config_.redactColor.withOpacity(config_.redactColor.opacity() * 0.3)));
      return;
    }
    // Named so that it lives until the end of paint and the image is drawn within its scope.
    GroupScope group(context.canvas, GroupScope::forImage(context.canvas, config_.accented));
    ui::Paint p;
    p.filterQuality = config_.quality;
    // srcIn keeps the image's alpha and replaces its colours with the tint, which makes it a
    // template.
    if (config_.tint) p.colorFilter = ui::ColorFilter::mode(*config_.tint, ui::BlendMode::srcIn);
    context.canvas.drawImageRect(ui::ImageRef{config_.key, config_.natural}, std::nullopt, rect, p);
  }

 protected:
  void performLayout() override {
    const auto& c = constraints();
    const ui::Size n = config_.natural;
    ui::Size s = n;
    // Stretched: each bounded axis takes all the space offered, and an unbounded one falls back to
    // the natural length.
    if (config_.resizable && !config_.mode) {
      s = {std::isfinite(c.maxWidth) ? c.maxWidth : n.width, std::isfinite(c.maxHeight) ? c.maxHeight : n.height};
    } else if (config_.resizable && n.width > 0 && n.height > 0) {
      // With a natural size of 200 × 100 the ratio is 2. Offered 100 × 100, fit takes min(100,
      // 200) and gives 100 × 50, while fill takes max(100, 200) and gives 200 × 100. With one
      // bounded axis the other follows from the ratio; with none the natural size stays. An empty
      // natural size never gets here, which keeps the divisions valid.
      const double r = n.width / n.height;
      const bool fw = std::isfinite(c.maxWidth), fh = std::isfinite(c.maxHeight);
      if (fw && fh) {
        const double w = *config_.mode == ContentMode::fit ? std::min(c.maxWidth, c.maxHeight * r)
                                                            : std::max(c.maxWidth, c.maxHeight * r);
        s = {w, w / r};
      } else if (fw) {
        s = {c.maxWidth, c.maxWidth / r};
      } else if (fh) {
        s = {c.maxHeight * r, c.maxHeight};
      }
    }
    // Raises the size to the minimum but doesn't cut it to the maximum, so a filling image may be
    // larger than the space offered.
    setSize({std::max(s.width, c.minWidth), std::max(s.height, c.minHeight)});
  }

 private:
  ImageConfig config_;
};

class BundleImage final : public ui::LeafRenderObjectWidget {
 public:
  explicit BundleImage(ImageConfig c) : config(std::move(c)) {}
  ImageConfig config;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderBundleImage>(config);
  }
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override {
    static_cast<RenderBundleImage&>(ro).setConfig(config);
  }
};

// An image without a label counts as decorative and is hidden from screen readers; with one, the
// label replaces whatever the child would say.
ui::WidgetPtr labelled(ui::WidgetPtr child, const std::optional<std::string>& label) {
  if (!label) return ui::ExcludeSemantics({.child = std::move(child)});
  return ui::Semantics({.label = *label, .image = true, .excludeSemantics = true, .child = std::move(child)});
}

// An asset whose size isn't known yields an empty size, which performLayout and Symbol::build
// check for before dividing.
ui::Size naturalSize(const std::string& key) { return ui::assetSize(key).value_or(ui::Size{}); }

}  // namespace

// Registering a name again replaces its key.
void registerBundleImage(std::string name, std::string assetKey) {
  std::lock_guard lock(namesMutex);
  bundleImages()[std::move(name)] = std::move(assetKey);
}

std::optional<std::string> bundleImageKey(std::string_view name) {
  std::lock_guard lock(namesMutex);
  auto it = bundleImages().find(name);
  if (it == bundleImages().end()) return std::nullopt;
  // Returned as a copy, so it stays valid once the lock is released.
  return it->second;
}

std::vector<std::string> bundleImageNames() {
  std::lock_guard lock(namesMutex);
  std::vector<std::string> out;
  for (const auto& [name, key] : bundleImages()) out.push_back(name);
  return out;
}

std::optional<std::string> symbolAssetKey(std::string_view name) {
  ensureSymbols();
  std::string key = "symbol/" + std::string(name) + ".svg";
  if (!ui::hasAsset(key)) return std::nullopt;
  return key;
}

std::vector<std::string> symbolNames() {
  ensureSymbols();
  std::vector<std::string> out;
  for (const auto& key : ui::assetKeys()) {
    // 11 is the prefix's 7 characters plus the suffix's 4: "symbol/location.fill.svg" has 24,
    // leaving the 13 of "location.fill".
    if (key.starts_with("symbol/") && key.ends_with(".svg")) out.push_back(key.substr(7, key.size() - 11));
  }
  return out;
}

ui::WidgetPtr Image::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  ImageConfig c;
  // An image the bundle lacks draws nothing (the platform logs it and goes on).
  c.key = bundleImageKey(name).value_or("widget/missing/" + name);
  c.natural = naturalSize(c.key);
  c.resizable = args.resizable;
  c.mode = args.contentMode;
  // `args.color` has an effect only on templates; an original image keeps its own colours.
  if (args.renderingMode == ImageRenderingMode::templated) {
    c.tint = args.color ? *args.color : env.foreground.value_or(env.defaultForeground());
  }
  c.quality = qualityOf(args.interpolation);
  c.accented = args.accentedRenderingMode;
  c.redacted = env.redacted;
  c.redactColor = env.foreground.value_or(env.defaultForeground());
  return labelled(BundleImage(std::move(c)), args.label);
}

// At 20 points the heights are 12.4, 16 and 20.8. The last return covers a value outside the enum.
double Symbol::height(double fontSize, ImageScale scale) {
  switch (scale) {
    case ImageScale::small: return fontSize * 0.62;
    case ImageScale::medium: return fontSize * 0.8;
    case ImageScale::large: return fontSize * 1.04;
  }
  return fontSize * 0.8;
}

ui::WidgetPtr Symbol::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  // The symbol's own font wins, then the environment's, then the body font; only its size is used
  // here.
  const Font f = args.font.value_or(env.font.value_or(Font::body()));
  ImageConfig c;
  c.key = symbolAssetKey(name).value_or("symbol/missing/" + name);
  const ui::Size natural = naturalSize(c.key);
  const double h = height(f.size, args.scale);
  c.natural = natural;
  c.resizable = true;
  c.mode = ContentMode::fit;
  c.tint = args.color ? *args.color : env.foreground.value_or(env.defaultForeground());
  c.redacted = env.redacted;
  c.redactColor = *c.tint;
  // The width follows the drawing's ratio: at height 16, a 30 × 20 drawing is 24 wide. Without a
  // natural height the frame is a square, so a missing symbol still holds its place.
  const double w = natural.height > 0 ? h * natural.width / natural.height : h;
  return labelled(Frame({.width = w, .height = h, .child = BundleImage(std::move(c))}), args.label);
}

}  // namespace ios::view
