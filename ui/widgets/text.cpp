/*
 * Turns text, icons and asset images into render objects. Text and Icon are composed in their
 * build methods from explicit arguments and ambient values, and both end in a RichText. RichText
 * and Image compute a complete config on creation and again on every update, and hand it to their
 * render object. Widgets embedded in rich text are found by walking the span tree, and the same
 * walk yields their alignments, so the two lists match by position. Natural image sizes come from
 * a process-wide registry guarded by one mutex, with a resolver as fallback.
 */
#include "ui/widgets/text.h"

#include <map>
#include <mutex>

#include "ui/painting/text_layout.h"
#include "ui/rendering/image.h"
#include "ui/rendering/paragraph.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace ui {

// Compares each value that dependants can read; the child is left out because it is not inherited.
// A new inherited field must be added here, or dependants keep showing its old value.
bool DefaultTextStyle::updateShouldNotify(const InheritedWidget& old) const {
  const auto& o = static_cast<const DefaultTextStyle&>(old);
  return !(o.style == style) || o.textAlign != textAlign || o.softWrap != softWrap || o.overflow != overflow ||
         o.maxLines != maxLines;
}

// Registers a dependency, so the caller rebuilds when updateShouldNotify reports a change. The
// fallback is a function static, so the reference stays valid after the call.
const DefaultTextStyle& DefaultTextStyle::of(BuildContext& context) {
  static const DefaultTextStyle fallback(Args{});
  auto* d = context.dependOnInheritedWidgetOfExactType<DefaultTextStyle>();
  return d ? *d : fallback;
}

// Only the style is merged; the other four values are copied from the ambient default, since the
// new widget hides that one from its subtree. The initialisers are positional and must follow the
// order of Args.
WidgetPtr DefaultTextStyle::merge(BuildContext& context, TextStyle style, WidgetPtr child) {
  const DefaultTextStyle& parent = of(context);
  return DefaultTextStyle(Args{parent.style.merge(style), parent.textAlign, parent.softWrap, parent.overflow,
                               parent.maxLines, std::move(child)});
}

WidgetSpan::WidgetSpan(WidgetPtr child, PlaceholderAlignment alignment, std::optional<TextStyle> s) : child(std::move(child)) {
  // Alignment and style belong to the base class, so they are assigned here instead of in the
  // initialiser list.
  this->alignment = alignment;
  style = std::move(s);
}

InlineSpanPtr widgetSpan(WidgetPtr child, PlaceholderAlignment alignment) {
  return std::make_shared<WidgetSpan>(std::move(child), alignment);
}

Text::Text(std::string d, TextArgs a) : StatelessWidget(a.key), data(std::move(d)), args(std::move(a)) {}

// The plain text is taken before the span is moved. A null span gives empty data, and build then
// lays out an empty string.
Text Text::rich(InlineSpanPtr span, TextArgs args) {
  Text t(span ? plainTextOf(*span) : std::string(), std::move(args));
  t.span = std::move(span);
  return t;
}

WidgetPtr Text::build(BuildContext& context) const {
  const DefaultTextStyle& def = DefaultTextStyle::of(context);
  TextStyle style = def.style;
  if (args.style) style = style.merge(*args.style);
  // Applied last, so the bold setting wins over a weight given in args.style.
  if (MediaQuery::boldTextOf(context)) style.fontWeight = FontWeights::bold;
  // The root carries the merged style and holds either the string or the caller's span as its one
  // child, never both.
  InlineSpanPtr root = std::make_shared<TextSpan>(span ? std::string() : data, style,
                                                  span ? std::vector<InlineSpanPtr>{span} : std::vector<InlineSpanPtr>{});
  TextDirection dir = args.textDirection ? *args.textDirection : Directionality::of(context);
  // Explicit arguments win over the ambient default. With maxLines unset here and 2 in the
  // default, the limit is 2, so leaving it empty does not lift an ambient limit.
  WidgetPtr result = RichText({.text = root,
                               .textAlign = args.textAlign.value_or(def.textAlign.value_or(TextAlign::start)),
                               .textDirection = dir,
                               .directionFromText = args.directionFromText,
                               .softWrap = args.softWrap.value_or(def.softWrap),
                               .overflow = args.overflow.value_or(def.overflow),
                               .textWidthBasis = args.textWidthBasis,
                               .textScaler = args.textScaler.value_or(MediaQuery::textScalerOf(context)),
                               .maxLines = args.maxLines ? args.maxLines : def.maxLines,
                               .redacted = args.redacted});
  if (args.semanticsLabel) {
    // The label replaces the visible text for accessibility; without the exclusion both would be
    // exposed.
    result = Semantics(
        {.label = *args.semanticsLabel, .textDirection = dir, .child = ExcludeSemantics({.child = result})});
  }
  return result;
}

namespace {
// Walks depth first and pushes to both lists together, so children[i] belongs to aligns[i]. For
// "a", W1, ["b", W2] the result is W1, W2. Null children are skipped.
void collectWidgetSpans(const InlineSpan& span, WidgetList& children, std::vector<PlaceholderAlignment>& aligns) {
  if (auto* w = dynamic_cast<const WidgetSpan*>(&span)) {
    children.push_back(w->child);
    aligns.push_back(w->alignment);
    return;
  }
  if (auto* t = dynamic_cast<const TextSpan*>(&span)) {
    for (const auto& c : t->children) {
      if (c) collectWidgetSpans(*c, children, aligns);
    }
  }
}
WidgetList widgetChildren(const InlineSpanPtr& text) {
  WidgetList out;
  std::vector<PlaceholderAlignment> aligns;
  if (text) collectWidgetSpans(*text, out, aligns);
  return out;
}
// The span tree with every styled text span's letter spacing replaced (the root always gets a
// style), so no span keeps spacing of its own under an override.
InlineSpanPtr withLetterSpacing(const InlineSpanPtr& span, double spacing, bool root) {
  // The cast also yields null for a null span, so null and non-text spans come back unchanged and
  // shared.
  auto* t = dynamic_cast<const TextSpan*>(span.get());
  if (!t) return span;
  // Works on a copy because the widget and its caller may still hold the original tree.
  auto copy = std::make_shared<TextSpan>(*t);
  // A nested span without a style is left without one, so it takes the spacing from its parent.
  if (copy->style || root) {
    TextStyle style = copy->style.value_or(TextStyle{});
    style.letterSpacing = spacing;
    copy->style = style;
  }
  for (auto& child : copy->children) {
    if (child) child = withLetterSpacing(child, spacing, false);
  }
  return copy;
}
ParagraphConfig paragraphConfig(const RichText& w, BuildContext& c) {
  ParagraphConfig p;
  p.text = w.text;
  if (auto spacing = MediaQuery::letterSpacingOverrideOf(c); spacing && w.text) {
    p.text = withLetterSpacing(w.text, *spacing, true);
  }
  p.textAlign = w.textAlign;
  p.textDirection = w.textDirection ? *w.textDirection : Directionality::of(c);
  p.directionFromText = w.directionFromText;
  p.softWrap = w.softWrap;
  p.overflow = w.overflow;
  p.textWidthBasis = w.textWidthBasis;
  p.textScaler = w.textScaler;
  p.maxLines = w.maxLines;
  p.redacted = w.redacted;
  // Only the alignments are kept; the widgets already became children in the constructor. Walking
  // w.text is enough, because the spacing override leaves the placeholders and their order as they
  // were.
  WidgetList kids;
  if (w.text) collectWidgetSpans(*w.text, kids, p.placeholderAlignments);
  return p;
}
}  // namespace

// The base is initialised before the members, so the children are collected while a.text is still
// set.
RichText::RichText(Args a)
    : MultiChildRenderObjectWidget(widgetChildren(a.text), std::move(a.key)), text(std::move(a.text)),
      textAlign(a.textAlign), textDirection(a.textDirection), directionFromText(a.directionFromText),
      softWrap(a.softWrap), overflow(a.overflow), textWidthBasis(a.textWidthBasis),
      textScaler(a.textScaler), maxLines(a.maxLines), redacted(a.redacted) {}

std::unique_ptr<RenderObject> RichText::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderParagraph>(paragraphConfig(*this, c));
}

// The cast holds because createRenderObject makes nothing but a RenderParagraph.
void RichText::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  static_cast<RenderParagraph&>(ro).setConfig(paragraphConfig(*this, c));
}

// Images

namespace {
// Guards both the size map and the resolver slot; hold it when using either accessor.
std::mutex assetMutex;
std::map<std::string, Size>& assetSizes() {
  static std::map<std::string, Size> sizes;
  return sizes;
}

RenderImage::Config imageConfig(const Image& img, BuildContext& c) {
  RenderImage::Config cfg;
  // An unknown asset gets an empty Size. Registering a size notifies nobody, so a later
  // registration counts only when the config is next built.
  cfg.image = ImageRef{img.assetName, assetSize(img.assetName).value_or(Size{})};
  cfg.width = img.args.width;
  cfg.height = img.args.height;
  cfg.color = img.args.color;
  cfg.colorBlendMode = img.args.colorBlendMode;
  cfg.fit = img.args.fit;
  cfg.alignment = img.args.alignment.resolve(Directionality::of(c));
  cfg.filterQuality = img.args.filterQuality;
  return cfg;
}

}  // namespace

void registerAssetSize(const std::string& name, Size size) {
  std::lock_guard<std::mutex> lock(assetMutex);
  assetSizes()[name] = size;
}

static std::function<std::optional<Size>(const std::string&)>& sizeResolver() {
  static std::function<std::optional<Size>(const std::string&)> r;
  return r;
}

// A registered size wins over the resolver. The resolver's answer is not stored here, so an
// unregistered asset is asked for on each call.
std::optional<Size> assetSize(const std::string& name) {
  std::function<std::optional<Size>(const std::string&)> resolver;
  {
    std::lock_guard<std::mutex> lock(assetMutex);
    auto it = assetSizes().find(name);
    if (it != assetSizes().end()) return it->second;
    // Copied under the lock but called after its release: a resolver that calls registerAssetSize
    // would otherwise deadlock on the non-recursive mutex.
    resolver = sizeResolver();
  }
  return resolver ? resolver(name) : std::nullopt;
}

// A lookup that has already copied the previous resolver may still call it after this returns.
void setAssetSizeResolver(std::function<std::optional<Size>(const std::string&)> resolver) {
  std::lock_guard<std::mutex> lock(assetMutex);
  sizeResolver() = std::move(resolver);
}

Image::Image(std::string name, Args a) : LeafRenderObjectWidget(a.key), assetName(std::move(name)), args(std::move(a)) {}

namespace {
// Wraps a RenderImage held as a plain member, forwarding layout and paint to it and adding hit
// testing and semantics.
class RenderAssetImage final : public RenderObject {
 public:
  RenderAssetImage(RenderImage::Config c, std::optional<std::string> label, bool exclude)
      : image_(std::move(c)), label_(std::move(label)), exclude_(exclude) {}
  void set(RenderImage::Config c, std::optional<std::string> label, bool exclude) {
    image_.setConfig(std::move(c));
    label_ = std::move(label);
    exclude_ = exclude;
    // The inner image is not adopted as a child, so this object has to request the layout itself.
    markNeedsLayout();
  }
  void paint(PaintingContext& context, Offset offset) override { image_.paint(context, offset); }
  bool hitTestSelf(Offset) override { return true; }
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override {
    // Exclusion wins even when a label is set.
    if (exclude_) return;
    config.flags.isImage = true;
    if (label_) config.label = *label_;
  }
  const RenderImage::Config& config() const { return image_.config(); }

 protected:
  void performLayout() override {
    // The inner image must be laid out before its size is read and adopted as this object's own.
    image_.layout(constraints(), true);
    setSize(image_.size());
  }

 private:
  RenderImage image_;
  std::optional<std::string> label_;
  bool exclude_;
};
}  // namespace

std::unique_ptr<RenderObject> Image::createRenderObject(BuildContext& c) const {
  return std::make_unique<RenderAssetImage>(imageConfig(*this, c), args.semanticLabel, args.excludeFromSemantics);
}

void Image::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  static_cast<RenderAssetImage&>(ro).set(imageConfig(*this, c), args.semanticLabel, args.excludeFromSemantics);
}

// Draws the glyph as text, centred in a square of the icon's size, 24 by default. No text scaler
// is passed, so the ambient one does not enlarge the icon beyond its box.
WidgetPtr Icon::build(BuildContext& context) const {
  double size = args.size.value_or(24.0);
  TextStyle style;
  style.fontSize = size;
  style.fontFamily = icon.fontFamily;
  style.height = 1.0;
  if (args.color) style.color = args.color;
  std::vector<char32_t> cp{char32_t(icon.codePoint)};
  WidgetPtr glyph = RichText({.text = textSpan(utf8Encode(cp), style),
                              .textAlign = TextAlign::center,
                              .textDirection = Directionality::of(context)});
  // The raw glyph character is hidden from accessibility; only the optional label outside the box
  // is exposed.
  WidgetPtr box = SizedBox(
      {.width = size, .height = size, .child = Center({.child = ExcludeSemantics({.child = glyph})})});
  if (args.semanticLabel) return Semantics({.label = *args.semanticLabel, .child = box});
  return box;
}

}  // namespace ui
