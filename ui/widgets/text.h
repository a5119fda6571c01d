#pragma once
// Text, rich text with embedded views, the default text style, images and icons.

#include <functional>
#include <optional>
#include <string>

#include "ui/painting/box_fit.h"
#include "ui/painting/canvas.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace ui {

class DefaultTextStyle : public InheritedWidget {
 public:
  struct Args {
    TextStyle style{};
    std::optional<TextAlign> textAlign{};
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    std::optional<int> maxLines{};
    WidgetPtr child{};
    Key key{};
  };
  explicit DefaultTextStyle(Args a)
      : InheritedWidget(std::move(a.child), std::move(a.key)), style(std::move(a.style)), textAlign(a.textAlign),
        softWrap(a.softWrap), overflow(a.overflow), maxLines(a.maxLines) {}
  TextStyle style;
  std::optional<TextAlign> textAlign;
  bool softWrap;
  TextOverflow overflow;
  std::optional<int> maxLines;
  bool updateShouldNotify(const InheritedWidget& old) const override;

  // The ambient default (the kit's fallback style when there is none).
  static const DefaultTextStyle& of(BuildContext& context);
  // A default style merged over the ambient one.
  static WidgetPtr merge(BuildContext& context, TextStyle style, WidgetPtr child);
};

// A placeholder in rich text filled by a view.
class WidgetSpan final : public PlaceholderSpan {
 public:
  explicit WidgetSpan(WidgetPtr child, PlaceholderAlignment alignment = PlaceholderAlignment::bottom,
                      std::optional<TextStyle> style = std::nullopt);
  WidgetPtr child;
};
InlineSpanPtr widgetSpan(WidgetPtr child, PlaceholderAlignment alignment = PlaceholderAlignment::bottom);

struct TextArgs {
  std::optional<TextStyle> style{};
  std::optional<TextAlign> textAlign{};
  std::optional<TextDirection> textDirection{};
  // A text from outside the catalogue (a remote text, a mosque's name): each paragraph reads in
  // the direction of its own first strong character; lines align as textDirection says.
  bool directionFromText = false;
  std::optional<bool> softWrap{};
  std::optional<TextOverflow> overflow{};
  TextWidthBasis textWidthBasis = TextWidthBasis::parent;
  std::optional<TextScaler> textScaler{};
  std::optional<int> maxLines{};
  std::optional<std::string> semanticsLabel{};
  // Drawn as a placeholder (see ParagraphConfig::redacted).
  bool redacted = false;
  Key key{};
};

class Text : public StatelessWidget {
 public:
  explicit Text(std::string data, TextArgs args = {});
  static Text rich(InlineSpanPtr span, TextArgs args = {});
  // The plain text (the span's text for rich text).
  std::string data;
  InlineSpanPtr span;
  TextArgs args;
  WidgetPtr build(BuildContext& context) const override;
};

class RichText : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    InlineSpanPtr text{};
    TextAlign textAlign = TextAlign::start;
    std::optional<TextDirection> textDirection{};
    bool directionFromText = false;  // see TextArgs
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    TextWidthBasis textWidthBasis = TextWidthBasis::parent;
    TextScaler textScaler{};
    std::optional<int> maxLines{};
    bool redacted = false;
    Key key{};
  };
  explicit RichText(Args a);
  InlineSpanPtr text;
  TextAlign textAlign;
  std::optional<TextDirection> textDirection;
  bool directionFromText;
  bool softWrap;
  TextOverflow overflow;
  TextWidthBasis textWidthBasis;
  TextScaler textScaler;
  std::optional<int> maxLines;
  bool redacted;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// An image from the app's assets. Decoding is the raster backend's; layout uses the given
// width and height (or the natural size when the asset registry knows it).
class Image : public LeafRenderObjectWidget {
 public:
  struct Args {
    std::optional<double> width{}, height{};
    std::optional<Color> color{};
    BlendMode colorBlendMode = BlendMode::srcIn;
    BoxFit fit = BoxFit::contain;
    AlignmentGeometry alignment = Alignment::center();
    FilterQuality filterQuality = FilterQuality::medium;
    std::optional<std::string> semanticLabel{};
    bool excludeFromSemantics = false;
    Key key{};
  };
  Image(std::string assetName, Args a);
  static Image asset(std::string name, Args a) { return Image(std::move(name), std::move(a)); }
  static Image asset(std::string name) { return Image(std::move(name), Args{}); }
  std::string assetName;
  Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Natural sizes of assets, for layout without decoding (filled by the app or the backend).
void registerAssetSize(const std::string& assetName, Size size);
std::optional<Size> assetSize(const std::string& assetName);
// Asked for the natural size of an asset no size was registered for (the raster backend
// decodes it); null clears it.
void setAssetSizeResolver(std::function<std::optional<Size>(const std::string&)> resolver);

struct IconData {
  uint32_t codePoint = 0;
  std::string fontFamily = "MaterialIcons";
  bool matchTextDirection = false;
  bool operator==(const IconData&) const = default;
};

class Icon : public StatelessWidget {
 public:
  struct Args {
    std::optional<double> size{};
    std::optional<Color> color{};
    std::optional<std::string> semanticLabel{};
    Key key{};
  };
  Icon(IconData icon, Args a) : StatelessWidget(a.key), icon(std::move(icon)), args(std::move(a)) {}
  explicit Icon(IconData icon) : Icon(std::move(icon), Args{}) {}
  IconData icon;
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
