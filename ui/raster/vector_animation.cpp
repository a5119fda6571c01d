#include "ui/raster/vector_animation.h"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/log.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/raster_internal.h"
#include "ui/widgets/binding.h"

namespace ui::raster {

struct VectorAnimation::Impl {
  std::unique_ptr<rlottie::Animation> animation;
  size_t frames = 0;
  double rate = 0;
  Size size{};
};

VectorAnimation::~VectorAnimation() = default;

std::shared_ptr<const VectorAnimation> VectorAnimation::fromJson(const std::string& json, const std::string& name) {
  // No resource folder: an animation may not pull files from outside the bundle.
  auto anim = rlottie::Animation::loadFromData(json, name, "", false);
  if (!anim || anim->totalFrame() == 0) return nullptr;
  std::shared_ptr<VectorAnimation> v(new VectorAnimation());
  v->impl_ = std::make_unique<Impl>();
  size_t w = 0, h = 0;
  anim->size(w, h);
  v->impl_->frames = anim->totalFrame();
  v->impl_->rate = anim->frameRate();
  v->impl_->size = {double(w), double(h)};
  v->impl_->animation = std::move(anim);
  if (v->impl_->size.isEmpty() || !(v->impl_->rate > 0)) return nullptr;
  return v;
}

std::shared_ptr<const VectorAnimation> VectorAnimation::load(const std::string& asset) {
  AssetBytes bytes = loadAsset(asset);
  auto v = bytes ? fromJson(*bytes, asset) : nullptr;
  if (!v) platform::log(platform::LogLevel::warning, "ui.raster", "cannot load vector animation " + asset);
  return v;
}

namespace {
std::map<std::string, std::shared_ptr<const VectorAnimation>>& animationCache() {
  static std::map<std::string, std::shared_ptr<const VectorAnimation>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const VectorAnimation> VectorAnimationCache::get(const std::string& asset) {
  auto& cache = animationCache();
  if (auto it = cache.find(asset); it != cache.end()) return it->second;
  auto v = VectorAnimation::load(asset);
  if (v) cache.emplace(asset, v);
  return v;
}

bool VectorAnimationCache::contains(const std::string& asset) { return animationCache().count(asset) > 0; }

void VectorAnimationCache::clear() { animationCache().clear(); }

size_t VectorAnimation::frameCount() const { return impl_->frames; }
double VectorAnimation::frameRate() const { return impl_->rate; }
core::Duration VectorAnimation::duration() const {
  return core::Duration::microseconds(int64_t(std::llround(double(impl_->frames) / impl_->rate * 1e6)));
}
Size VectorAnimation::size() const { return impl_->size; }

size_t VectorAnimation::frameAt(double progress) const {
  if (impl_->frames <= 1 || !std::isfinite(progress)) return 0;
  double p = std::clamp(progress, 0.0, 1.0);
  return std::min(impl_->frames - 1, size_t(std::lround(p * double(impl_->frames - 1))));
}

RasterImage VectorAnimation::renderFrame(size_t frame, int width, int height) const {
  RasterImage img(std::max(1, width), std::max(1, height));
  rlottie::Surface surface(img.pixels.data(), size_t(img.width), size_t(img.height), size_t(img.width) * 4);
  impl_->animation->renderSync(std::min(frame, impl_->frames - 1), surface, false);
  return img;
}

namespace {

// Draws frames through the kit's canvas: each frame drawn is a picture of the image cache
// under this box's own key, redrawn only when the frame or the pixel size changes.
class RenderVectorAnimation final : public RenderObject {
 public:
  RenderVectorAnimation() : key_("vector-animation:" + std::to_string(reinterpret_cast<uintptr_t>(this))) {}
  ~RenderVectorAnimation() override { forgetImage(key_); }
  void set(std::shared_ptr<const VectorAnimation> anim, AnimationPtr<double> progress, std::optional<double> w,
           std::optional<double> h, BoxFit fit, Alignment alignment) {
    bool relayout = anim != anim_ || w != width_ || h != height_;
    anim_ = std::move(anim);
    progress_ = progress;
    width_ = w;
    height_ = h;
    fit_ = fit;
    alignment_ = alignment;
    sub_ = ListenerSubscription(Listenable(progress), [this] { markNeedsPaint(); });
    if (relayout) markNeedsLayout(); else markNeedsPaint();
  }
  void paint(PaintingContext& context, Offset offset) override {
    if (!anim_ || size().isEmpty()) return;
    Size dst = fittedSize(fit_, anim_->size(), size());
    if (dst.isEmpty()) return;
    Offset at = offset + alignment_.alongOffset(size(), dst);
    size_t frame = anim_->frameAt(progress_ ? progress_->value() : 0.0);
    // Frames are vector drawings: rendered at three pixels a point, sharp on every phone.
    int pw = int(std::ceil(dst.width * 3)), ph = int(std::ceil(dst.height * 3));
    if (frame != frame_ || pw != pixelWidth_ || ph != pixelHeight_) {
      RasterImage img = anim_->renderFrame(frame, pw, ph);
      registerPicture(key_, img, dst);
      frame_ = frame;
      pixelWidth_ = pw;
      pixelHeight_ = ph;
    }
    Paint p;
    p.filterQuality = FilterQuality::medium;
    context.canvas.drawImageRect(ImageRef{key_, dst}, std::nullopt, Rect::fromOffsetSize(at, dst), p);
  }
  bool hitTestSelf(Offset) override { return true; }
  size_t shownFrame() const { return frame_; }

 protected:
  void performLayout() override {
    BoxConstraints c = constraints().tighten(width_, height_);
    Size natural = anim_ ? anim_->size() : Size{};
    if (natural.isEmpty()) {
      setSize(c.constrain({width_.value_or(0), height_.value_or(0)}));
      return;
    }
    double aspect = natural.width / natural.height;
    double w = std::isfinite(c.maxWidth) && !width_ && height_ ? *height_ * aspect : std::clamp(natural.width, c.minWidth, c.maxWidth);
    double h = w / aspect;
    if (h > c.maxHeight) {
      h = c.maxHeight;
      w = h * aspect;
    }
    setSize(c.constrain({w, h}));
  }

 private:
  std::string key_;
  std::shared_ptr<const VectorAnimation> anim_;
  AnimationPtr<double> progress_;
  std::optional<double> width_, height_;
  BoxFit fit_ = BoxFit::contain;
  Alignment alignment_;
  ListenerSubscription sub_;
  size_t frame_ = size_t(-1);
  int pixelWidth_ = 0, pixelHeight_ = 0;
};

class VectorAnimationBox final : public LeafRenderObjectWidget {
 public:
  VectorAnimationBox(std::shared_ptr<const VectorAnimation> anim, const VectorAnimationView::Args& a)
      : anim(std::move(anim)), args(a) {}
  std::shared_ptr<const VectorAnimation> anim;
  VectorAnimationView::Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& c) const override {
    auto ro = std::make_unique<RenderVectorAnimation>();
    updateRenderObject(c, *ro);
    return ro;
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderVectorAnimation&>(ro).set(anim, args.progress, args.width, args.height, args.fit, args.alignment);
  }
};

class VectorAnimationViewState final : public State<VectorAnimationView> {
 public:
  void initState() override { load(); }
  void didUpdateWidget(const VectorAnimationView& old) override {
    if (old.args.asset != widget().args.asset) load();
  }
  WidgetPtr build(BuildContext&) override { return VectorAnimationBox(anim_, widget().args); }

 private:
  void load() {
    anim_ = VectorAnimationCache::get(widget().args.asset);
    // The owner hears of it after this frame, when it may rebuild.
    auto alive = lifetime();
    Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (alive.expired() || !mounted()) return;
      if (anim_) {
        if (widget().args.onLoaded) widget().args.onLoaded(anim_->duration());
      } else if (widget().args.onError) {
        widget().args.onError();
      }
    });
  }
  std::shared_ptr<const VectorAnimation> anim_;
};

}  // namespace

std::unique_ptr<StateBase> VectorAnimationView::createState() const { return std::make_unique<VectorAnimationViewState>(); }

}  // namespace ui::raster
