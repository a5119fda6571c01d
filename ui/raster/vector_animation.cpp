/*
 * Reads a Lottie string twice: rlottie keeps the shapes and renders them, while a JSON reader
 * collects the font list and the text layers. VectorAnimation holds both halves in Impl, whose
 * frame count, rate and size are checked once in fromJson, so later code can divide by them. The
 * view's state takes a shared animation from a process-wide cache and builds a leaf widget, which
 * passes it to a render object. On paint that object maps the progress to a frame, renders it
 * again if the frame or pixel size changed, then lays the texts over the picture.
 */
#include "ui/raster/vector_animation.h"

#include <rlottie.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "ui/animation/curves.h"
#include "ui/painting/text_layout.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/raster_internal.h"
#include "ui/widgets/binding.h"

namespace ui::raster {

namespace {

using Json = nlohmann::json;

// Flattens a scalar or an array to a list. Entries that are not numbers are dropped, so later ones
// move up; anything else gives an empty list, which callers take as "no value".
std::vector<double> numbers(const Json& v) {
  if (v.is_number()) return {v.get<double>()};
  std::vector<double> out;
  if (v.is_array())
    for (const auto& x : v)
      if (x.is_number()) out.push_back(x.get<double>());
  return out;
}

// Easing handles come as {"x":0.3} or {"x":[0.3,0.5]}. Both give 0.3: the first component's curve
// serves all dimensions.
double first(const Json& v, const char* key, double fallback) {
  if (!v.is_object() || !v.contains(key)) return fallback;
  auto n = numbers(v[key]);
  return n.empty() ? fallback : n[0];
}

// An animated property of the file ({"a":0,"k":value} or {"a":1,"k":[keyframes]}), read at a
// frame of its layer: keyframes hold (h = 1) or ease along their cubic out (o) and in (i)
// handles; values before the first and after the last keyframe hold.
class Property {
 public:
  Property() = default;
  // The fallback is replaced by the file's value when the property is still, and stays as given
  // when it has keyframes or no readable value.
  Property(const Json& p, std::vector<double> fallback) : fallback_(std::move(fallback)) {
    if (!p.is_object() || !p.contains("k")) return;
    const Json& k = p["k"];
    // [50,50] and [{"t":0,...}] are both arrays; an object as the first entry is what marks a
    // keyframe list.
    if (!(k.is_array() && !k.empty() && k[0].is_object())) {
      if (auto v = numbers(k); !v.empty()) fallback_ = v;
      return;
    }
    for (const auto& f : k) {
      Key key;
      key.t = f.value("t", 0.0);
      key.s = numbers(f.value("s", Json()));
      key.e = numbers(f.value("e", Json()));
      key.hold = f.value("h", 0) == 1;
      // A handle needs both ends. Missing coordinates default to (0,0) and (1,1), which is the
      // straight line.
      if (f.contains("o") && f.contains("i"))
        key.ease = std::array<double, 4>{first(f["o"], "x", 0), first(f["o"], "y", 0), first(f["i"], "x", 1), first(f["i"], "y", 1)};
      keys_.push_back(std::move(key));
    }
    // The last keyframe may carry only its time (older files): it ends where the one before does.
    for (size_t i = 1; i < keys_.size(); ++i)
      if (keys_[i].s.empty()) keys_[i].s = keys_[i - 1].e.empty() ? keys_[i - 1].s : keys_[i - 1].e;
    // A key still without a value here has nothing to inherit. Dropping it lets at() read s of any
    // remaining key.
    std::erase_if(keys_, [](const Key& k) { return k.s.empty(); });
  }
  // One keyframe holds a single value at all times, so it counts as still.
  bool animated() const { return keys_.size() > 1; }
  // With keys 0 -> [0] and 10 -> [100] and no handles, frame 4 gives p = 0.4 and the value [40].
  // The scan relies on keys standing in time order, as the file lists them.
  std::vector<double> at(double frame) const {
    if (keys_.empty()) return fallback_;
    if (frame <= keys_.front().t) return keys_.front().s;
    for (size_t i = 0; i + 1 < keys_.size(); ++i) {
      const Key& a = keys_[i];
      const Key& b = keys_[i + 1];
      if (frame >= b.t) continue;
      if (a.hold || b.t <= a.t) return a.s;
      // The checks above leave a.t < b.t, so the divisor is positive and p runs from 0 up to, but
      // not reaching, 1.
      double p = (frame - a.t) / (b.t - a.t);
      if (a.ease) p = Cubic((*a.ease)[0], (*a.ease)[1], (*a.ease)[2], (*a.ease)[3]).transform(p);
      // A key with its own end value uses that; otherwise the segment ends where the next key
      // starts.
      const auto& end = a.e.empty() ? b.s : a.e;
      std::vector<double> v = a.s;
      // Components that the end value lacks stay at their start value.
      for (size_t j = 0; j < v.size() && j < end.size(); ++j) v[j] += (end[j] - v[j]) * p;
      return v;
    }
    return keys_.back().s;
  }
  // Keyframes one component short take the rest from the constructor's fallback: scale keys
  // holding just x read y as 100. Past that the result is 0.
  double scalarAt(double frame, size_t index = 0) const {
    auto v = at(frame);
    return index < v.size() ? v[index] : (index < fallback_.size() ? fallback_[index] : 0);
  }

 private:
  struct Key {
    double t = 0;
    std::vector<double> s, e;
    bool hold = false;
    // Cubic control points x1, y1, x2, y2 for the segment that starts at this key; empty means
    // linear.
    std::optional<std::array<double, 4>> ease;
  };
  std::vector<Key> keys_;
  std::vector<double> fallback_;
};

// One text document of a layer, shown from its keyframe's time.
struct TextDocument {
  // In the layer's local frames, that is, after the layer's start is subtracted.
  double from = 0;
  std::string text;
  std::string font;
  double size = 0;
  Color fill{};
  TextAlign align = TextAlign::left;
};

// in and out are composition frames, while the properties and documents are read at the frame
// minus start. A layer returned by readTextLayer has at least one document.
struct TextLayer {
  double in = 0, out = 0, start = 0;
  Property anchor, position, scale, opacity;
  std::vector<TextDocument> documents;
};

// The largest of red, green and blue decides the range for the whole colour, alpha included. [1,
// 0.5, 0] has unit 1 and gives 255, 128, 0; [255, 128, 0] has unit 255 and gives the same. Fewer
// than three numbers give opaque black.
Color fillOf(const Json& fc) {
  auto c = numbers(fc);
  if (c.size() < 3) return Color(0xFF000000);
  // Colours are 0…1 in current files, 0…255 in some older ones.
  const double unit = std::max({c[0], c[1], c[2]}) > 1 ? 255.0 : 1.0;
  auto channel = [&](double v) { return int(std::lround(std::clamp(v / unit, 0.0, 1.0) * 255)); };
  const int alpha = c.size() > 3 ? channel(c[3]) : 255;
  return Color::fromARGB(alpha, channel(c[0]), channel(c[1]), channel(c[2]));
}

// Accepts what textsAt can place with offset and scale alone. Layers that are not text (ty 5),
// that have a parent or that turn give nullopt, and the caller skips them.
std::optional<TextLayer> readTextLayer(const Json& l) {
  if (l.value("ty", -1) != 5 || l.contains("parent")) return std::nullopt;
  const Json ks = l.value("ks", Json::object());
  // Rotation is refused if it has several keys, even should they start at 0, or if its still value
  // is not 0.
  if (ks.contains("r") && (Property(ks["r"], {0}).animated() || Property(ks["r"], {0}).scalarAt(0) != 0)) return std::nullopt;
  TextLayer t;
  t.in = l.value("ip", 0.0);
  t.out = l.value("op", 0.0);
  t.start = l.value("st", 0.0);
  t.anchor = Property(ks.value("a", Json()), {0, 0});
  if (ks.contains("p") && ks["p"].value("s", false)) {
    // Position split into its coordinates: only x and y are kept, still ones.
    t.position = Property(Json(), {Property(ks["p"].value("x", Json()), {0}).scalarAt(0),
                                   Property(ks["p"].value("y", Json()), {0}).scalarAt(0)});
  } else {
    t.position = Property(ks.value("p", Json()), {0, 0});
  }
  // Scale and opacity are percentages; textsAt divides them by 100.
  t.scale = Property(ks.value("s", Json()), {100, 100});
  t.opacity = Property(ks.value("o", Json()), {100});
  const Json docs = l.contains("t") ? l["t"].value("d", Json::object()).value("k", Json::array()) : Json::array();
  for (const auto& d : docs) {
    if (!d.is_object() || !d.contains("s") || !d["s"].is_object()) continue;
    const Json& s = d["s"];
    TextDocument doc;
    doc.from = d.value("t", 0.0);
    doc.text = s.value("t", std::string());
    // Lines are split by carriage returns in the file.
    std::replace(doc.text.begin(), doc.text.end(), '\r', '\n');
    doc.font = s.value("f", std::string());
    doc.size = s.value("s", 0.0);
    doc.fill = fillOf(s.value("fc", Json()));
    const int j = s.value("j", 0);
    // Any j other than 1 and 2 is drawn left aligned.
    doc.align = j == 1 ? TextAlign::right : j == 2 ? TextAlign::center : TextAlign::left;
    t.documents.push_back(std::move(doc));
  }
  // textsAt takes documents.front() without a check, so a layer without documents must stop here.
  if (t.documents.empty()) return std::nullopt;
  return t;
}

}  // namespace

struct VectorAnimation::Impl {
  std::unique_ptr<rlottie::Animation> animation;
  size_t frames = 0;
  // Above 0 once fromJson has returned an animation; duration() divides by it.
  double rate = 0;
  Size size{};
  // Keyed by the name that text documents refer to. If two entries share a name, the later one
  // stays.
  std::map<std::string, VectorAnimationFont> fonts;
  std::vector<TextLayer> texts;  // bottom layer first

  // Parsing is asked not to throw: bad input gives a discarded value, which is no object, and the
  // animation is left without texts while rlottie's frames still draw.
  void readTexts(const std::string& json) {
    Json root = Json::parse(json, nullptr, false);
    if (!root.is_object()) return;
    if (root.contains("fonts") && root["fonts"].is_object())
      for (const auto& f : root["fonts"].value("list", Json::array())) {
        if (!f.is_object()) continue;
        VectorAnimationFont font{f.value("fName", std::string()), f.value("fFamily", std::string()), f.value("fStyle", std::string())};
        fonts[font.name] = font;
      }
    const Json layers = root.value("layers", Json::array());
    // The file lists its layers top first.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
      if (it->is_object())
        if (auto t = readTextLayer(*it)) texts.push_back(std::move(*t));
  }
};

// Defined here because unique_ptr needs the complete Impl to delete it, and the header just
// declares it.
VectorAnimation::~VectorAnimation() = default;

std::shared_ptr<const VectorAnimation> VectorAnimation::fromJson(const std::string& json, const std::string& name) {
  // No resource folder: an animation may not pull files from outside the bundle.
  auto anim = rlottie::Animation::loadFromData(json, name, "", false);
  // With at least one frame, frames - 1 in renderFrame cannot wrap around.
  if (!anim || anim->totalFrame() == 0) return nullptr;
  // The constructor is private, so make_shared could not reach it.
  std::shared_ptr<VectorAnimation> v(new VectorAnimation());
  v->impl_ = std::make_unique<Impl>();
  size_t w = 0, h = 0;
  anim->size(w, h);
  v->impl_->frames = anim->totalFrame();
  v->impl_->rate = anim->frameRate();
  v->impl_->size = {double(w), double(h)};
  v->impl_->animation = std::move(anim);
  // Written as !(rate > 0) so that NaN is refused as well as zero and negative rates.
  if (v->impl_->size.isEmpty() || !(v->impl_->rate > 0)) return nullptr;
  v->impl_->readTexts(json);
  return v;
}

// The asset path doubles as the name given to rlottie. Missing bytes and unreadable content both
// end in one warning and null.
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

// A null result is not stored, so the next call for that asset tries the load again.
std::shared_ptr<const VectorAnimation> VectorAnimationCache::get(const std::string& asset) {
  auto& cache = animationCache();
  if (auto it = cache.find(asset); it != cache.end()) return it->second;
  auto v = VectorAnimation::load(asset);
  if (v) cache.emplace(asset, v);
  return v;
}

bool VectorAnimationCache::contains(const std::string& asset) { return animationCache().count(asset) > 0; }

// Drops the cache's references; views holding an animation keep it alive through their own
// shared_ptr.
void VectorAnimationCache::clear() { animationCache().clear(); }

size_t VectorAnimation::frameCount() const { return impl_->frames; }
double VectorAnimation::frameRate() const { return impl_->rate; }
// 60 frames at 30 per second give 2,000,000 microseconds.
core::Duration VectorAnimation::duration() const {
  return core::Duration::microseconds(int64_t(std::llround(double(impl_->frames) / impl_->rate * 1e6)));
}
Size VectorAnimation::size() const { return impl_->size; }

size_t VectorAnimation::frameAt(double progress) const {
  if (impl_->frames <= 1 || !std::isfinite(progress)) return 0;
  double p = std::clamp(progress, 0.0, 1.0);
  return std::min(impl_->frames - 1, size_t(std::lround(p * double(impl_->frames - 1))));
}

// Sizes below one pixel are raised to 1, so the surface has memory to write to.
RasterImage VectorAnimation::renderFrame(size_t frame, int width, int height) const {
  RasterImage img(std::max(1, width), std::max(1, height));
  rlottie::Surface surface(img.pixels.data(), size_t(img.width), size_t(img.height), size_t(img.width) * 4);
  // The last argument turns off keeping the aspect ratio: the drawing fills the given size, and
  // the caller must pass one of the right shape.
  impl_->animation->renderSync(std::min(frame, impl_->frames - 1), surface, false);
  return img;
}

std::vector<VectorAnimationText> VectorAnimation::textsAt(size_t frame) const {
  std::vector<VectorAnimationText> out;
  const double f = double(frame);
  for (const auto& layer : impl_->texts) {
    // The out frame itself is excluded: a layer from 10 to 20 shows on frames 10 to 19.
    if (f < layer.in || f >= layer.out) continue;
    const double local = f - layer.start;
    const double opacity = std::clamp(layer.opacity.scalarAt(local) / 100, 0.0, 1.0);
    // The last document in the list whose time has come wins; before the first one's time the
    // first is shown.
    const TextDocument* doc = &layer.documents.front();
    for (const auto& d : layer.documents)
      if (d.from <= local) doc = &d;
    if (opacity <= 0 || doc->text.empty() || doc->fill.alpha() == 0) continue;
    // The anchor is scaled before it is taken from the position: position 200, anchor 10 and scale
    // 50 % put the origin at 195. The font size follows the vertical scale.
    const double sx = layer.scale.scalarAt(local, 0) / 100, sy = layer.scale.scalarAt(local, 1) / 100;
    VectorAnimationText t;
    t.text = doc->text;
    if (auto it = impl_->fonts.find(doc->font); it != impl_->fonts.end()) t.font = it->second;
    else t.font.name = doc->font;
    t.size = doc->size * sy;
    t.fill = doc->fill.withAlpha(int(std::lround(doc->fill.alpha() * opacity)));
    t.align = doc->align;
    // The text's point (0, 0) is its first baseline at the alignment point.
    t.origin = {layer.position.scalarAt(local, 0) - layer.anchor.scalarAt(local, 0) * sx,
                layer.position.scalarAt(local, 1) - layer.anchor.scalarAt(local, 1) * sy};
    if (t.size > 0) out.push_back(std::move(t));
  }
  return out;
}

// Takes the weight from the end of the lowercased style with separators removed: an empty style
// and the name "Poppins-SemiBold" become "poppinssemibold", which gives w600. If no entry matches,
// the weight is left unset.
TextStyle vectorAnimationTextStyle(const VectorAnimationFont& font) {
  // The order matters: the first suffix that matches wins, so the compound names must stand before
  // "bold" and "light", which they also end with.
  static constexpr std::pair<const char*, FontWeight> kWeights[] = {
      {"extralight", FontWeight::w200}, {"ultralight", FontWeight::w200}, {"thin", FontWeight::w100},
      {"light", FontWeight::w300},      {"medium", FontWeight::w500},     {"semibold", FontWeight::w600},
      {"demibold", FontWeight::w600},   {"extrabold", FontWeight::w800},  {"ultrabold", FontWeight::w800},
      {"bold", FontWeight::w700},       {"black", FontWeight::w900},      {"heavy", FontWeight::w900}};
  std::string style = font.style.empty() ? font.name : font.style;
  std::transform(style.begin(), style.end(), style.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::erase_if(style, [](char c) { return c == ' ' || c == '-' || c == '_'; });
  TextStyle s;
  for (const auto& [name, weight] : kWeights)
    if (style.ends_with(name)) {
      s.fontWeight = weight;
      break;
    }
  if (!font.family.empty()) s.fontFamily = font.family;
  return s;
}

namespace {

// Draws frames through the kit's canvas: each frame drawn is a picture of the image cache
// under this box's own key, redrawn only when the frame or the pixel size changes.
class RenderVectorAnimation final : public RenderObject {
 public:
  // The address tells live boxes apart. The destructor forgets the picture, so a later box at the
  // same address does not meet it.
  RenderVectorAnimation() : key_("vector-animation:" + std::to_string(reinterpret_cast<uintptr_t>(this))) {}
  ~RenderVectorAnimation() override { forgetImage(key_); }
  void set(std::shared_ptr<const VectorAnimation> anim, AnimationPtr<double> progress, std::optional<double> w,
           std::optional<double> h, BoxFit fit, Alignment alignment,
           std::function<TextStyle(const VectorAnimationFont&)> textStyle, bool mirrored) {
    textStyle_ = std::move(textStyle);
    if (mirrored != mirrored_) {
      mirrored_ = mirrored;
      // No real frame has this number, so the next paint lays the texts out again with turned
      // places and alignments.
      textFrame_ = size_t(-1);
    }
    // Compared before the members are overwritten. Size depends on the animation and the given
    // sides; the other values need a repaint at most.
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
    // A repaint with the same frame and pixel size reuses the registered picture; a box 100 points
    // wide holds one of 300 pixels.
    if (frame != frame_ || pw != pixelWidth_ || ph != pixelHeight_) {
      RasterImage img = anim_->renderFrame(frame, pw, ph);
      registerPicture(key_, img, dst);
      frame_ = frame;
      pixelWidth_ = pw;
      pixelHeight_ = ph;
    }
    Paint p;
    p.filterQuality = FilterQuality::medium;
    // Sends x to 2 * at.dx + dst.width - x, which swaps the left and right edges of the drawing
    // and keeps it in place.
    if (mirrored_) {
      context.canvas.save();
      context.canvas.translate(2 * at.dx + dst.width, 0);
      context.canvas.scale(-1, 1);
    }
    context.canvas.drawImageRect(ImageRef{key_, dst}, std::nullopt, Rect::fromOffsetSize(at, dst), p);
    // Restored before the texts are painted, or their letters would be turned too.
    if (mirrored_) context.canvas.restore();
    paintTexts(context.canvas, frame, at, dst.width / anim_->size().width);
  }
  bool hitTestSelf(Offset) override { return true; }
  size_t shownFrame() const { return frame_; }

  // The frame's text layers over it, laid out again only when the frame or the scale changes.
  void paintTexts(Canvas& canvas, size_t frame, Offset at, double k) {
    // k turns composition units into points; positions in texts_ already include it, so a new
    // scale needs new entries.
    if (frame != textFrame_ || k != textScale_) {
      texts_.clear();
      for (const auto& t : anim_->textsAt(frame)) {
        TextStyle style = textStyle_ ? textStyle_(t.font) : vectorAnimationTextStyle(t.font);
        style.fontSize = t.size * k;
        style.color = t.fill;
        TextAlign align = t.align;
        double x = t.origin.dx;
        // The picture is flipped by the canvas, the text by hand: its point moves to width - x and
        // left and right alignment change places.
        if (mirrored_) {
          x = anim_->size().width - x;
          align = align == TextAlign::left ? TextAlign::right : align == TextAlign::right ? TextAlign::left : align;
        }
        TextPainter painter(textSpan(t.text, style), TextDirection::ltr);
        painter.setTextAlign(align);
        painter.layout();
        const Paragraph* para = painter.paragraph();
        // The painter is placed by its top left corner, the layer by its baseline. Origin (100,
        // 50), k = 2, centred, 60 wide with its baseline at 20: the offset is (200 - 30, 100 - 20)
        // = (170, 80).
        const double baseline = para && !para->lines.empty() ? para->lines.front().baseline : painter.height();
        const double w = painter.width();
        const double dx = align == TextAlign::center ? w / 2 : align == TextAlign::right ? w : 0;
        texts_.push_back({std::move(painter), Offset(x * k - dx, t.origin.dy * k - baseline)});
      }
      textFrame_ = frame;
      textScale_ = k;
    }
    for (const auto& [painter, offset] : texts_) painter.paint(canvas, at + offset);
  }

 protected:
  void performLayout() override {
    BoxConstraints c = constraints().tighten(width_, height_);
    Size natural = anim_ ? anim_->size() : Size{};
    // Nothing to take a ratio from: the box has the given sides, 0 for a missing one, within the
    // constraints.
    if (natural.isEmpty()) {
      setSize(c.constrain({width_.value_or(0), height_.value_or(0)}));
      return;
    }
    double aspect = natural.width / natural.height;
    // With just a height given, the width follows from it: a 200 x 100 drawing at height 50
    // becomes 100 wide. Otherwise the natural width is fitted to the limits.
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
  std::function<TextStyle(const VectorAnimationFont&)> textStyle_;
  bool mirrored_ = false;
  // Offsets are relative to the drawing's corner, so moving the box needs no new text layout.
  std::vector<std::pair<TextPainter, Offset>> texts_;
  size_t textFrame_ = size_t(-1);
  double textScale_ = 0;
};

class VectorAnimationBox final : public LeafRenderObjectWidget {
 public:
  VectorAnimationBox(std::shared_ptr<const VectorAnimation> anim, const VectorAnimationView::Args& a)
      : anim(std::move(anim)), args(a) {}
  std::shared_ptr<const VectorAnimation> anim;
  VectorAnimationView::Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& c) const override {
    auto ro = std::make_unique<RenderVectorAnimation>();
    // First creation and later updates take the same path, so a new argument is wired in one
    // place.
    updateRenderObject(c, *ro);
    return ro;
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderVectorAnimation&>(ro).set(anim, args.progress, args.width, args.height, args.fit, args.alignment,
                                                args.textStyle, args.mirrored);
  }
};

class VectorAnimationViewState final : public State<VectorAnimationView> {
 public:
  void initState() override { load(); }
  // Other arguments reach the render object through build; a new asset alone needs a load.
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
      // The callback may run after this state is gone, so the lifetime token is tested before any
      // member is touched.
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
