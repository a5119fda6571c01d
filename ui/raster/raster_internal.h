#pragma once
// Shared between the raster backend's own .cpp files only: it pulls in Cairo and Pango.

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/painting/canvas.h"
#include "ui/painting/text_layout.h"
#include "ui/raster/pixels/tint.h"
#include "ui/raster/raster_image.h"

namespace ui::raster {

// The layout context of a base direction (fonts configured on first use).
PangoContext* pangoContext(TextDirection direction);
// A Pango family list: the requested families, then the design font, then Noto.
std::string familyList(const std::vector<std::string>& requested);

// A paragraph laid out by Pango; draws itself on a Cairo context.
class PangoParagraph final : public Paragraph {
 public:
  PangoParagraph() = default;
  ~PangoParagraph() override;
  PangoParagraph(const PangoParagraph&) = delete;
  PangoParagraph& operator=(const PangoParagraph&) = delete;
  double minIntrinsic() const override;
  std::vector<char32_t> missingGlyphs() const override;
  void draw(cairo_t* cr, Offset offset) const;
  // A box (user space) that drawing at `offset` stays within: its drawn lines' ink and boxes,
  // with a unit to spare for hinting; none when a blurred shadow spreads past it.
  std::optional<Rect> inkBox(Offset offset) const;

  PangoLayout* layout = nullptr;
  // Its lines as Pango broke them, kept so that the same lines can be placed at another width.
  struct Lines;
  std::shared_ptr<const Lines> broken;
  struct DrawLine {
    int index = 0;       // the Pango line
    double originX = 0;  // where its origin goes, paragraph coordinates
    double baseline = 0;
  };
  std::vector<DrawLine> drawLines;
  bool clipToHeight = false;  // lines beyond maxLines are laid out but hidden
  std::vector<Shadow> shadows;
  mutable double minIntrinsicCache = -1;
};

// Lays out runs with Pango (the engine behind setTextLayoutEngine).
std::shared_ptr<const Paragraph> pangoLayout(const std::vector<TextRun>& runs, const ParagraphStyle& style,
                                             const std::vector<PlaceholderDimensions>& placeholders, double maxWidth);
// `laidOut` at `width`, its lines kept: none when Pango could break them otherwise there (it
// wrapped, ellipsised or hid lines, or the width is below its widest line or not finite).
std::shared_ptr<const Paragraph> pangoAtWidth(const PangoParagraph& laidOut, double width);

// Images of the asset bundle, decoded once (PNG, WebP) or kept as drawings (SVG).
// A drawing compiled at build time from an SVG document (zandrel_drawings): the Cairo calls
// librsvg makes for it, which draw the same pixels without loading librsvg. Its text: a first
// line "drawing W H", then one call a line ("save", "transform a b c d e f", "m x y", "c ...",
// "rgba r g b a", "fill", ..., "matrix a b c d e f": an element's matrix times the transform the
// drawing is drawn under), numbers as C hexadecimal floats so they read back exactly.
struct Drawing {
  struct Op {
    char code = 0;
    double v[6] = {};
  };
  Size size{};
  std::vector<Op> ops;
};
// None when the text is not a drawing (or uses a call this reader does not know).
std::optional<Drawing> parseDrawing(std::string_view text);
// The drawing's calls on `cr`, in its own save and restore.
void replayDrawing(cairo_t* cr, const Drawing& drawing);

struct DecodedImage {
  mutable cairo_surface_t* surface = nullptr;  // raster images (a WebP's once decoded)
  // A WebP: its bytes, decoded when first drawn or warmed (its size is read from its header).
  std::shared_ptr<const std::string> webpSource;
  mutable std::once_flag pixelsDecoded;
  std::optional<Drawing> drawing;      // an SVG document compiled at build time
  // A vector drawing: its source, parsed by librsvg (loaded then) when first drawn, so a run
  // that only lays it out, or draws no drawing at all, never loads librsvg.
  std::shared_ptr<const std::string> svgSource;
  mutable void* svg = nullptr;  // RsvgHandle*
  mutable std::once_flag svgParsed;
  Size size{};  // natural size in logical pixels
  ~DecodedImage();
};
// The size an SVG document gives itself in pixels (its root's width and height, plain numbers
// or "px"), read without librsvg; none for any other form, which librsvg is asked about.
std::optional<Size> svgDocumentSize(std::string_view svg);
const DecodedImage* decodedImage(const std::string& asset);
// Decodes `asset` into the cache ahead of its first draw; a vector drawing left for librsvg is
// parsed now too. False when there is no such asset or it cannot be decoded.
bool precacheDecodedImage(const std::string& asset, bool vector);
// A picture made at run time (an animation frame) kept in the image cache under `key`, at
// natural size `size`; forgetImage drops it.
void registerPicture(const std::string& key, const RasterImage& picture, Size size);
void forgetImage(const std::string& key);
// Draws an image (its `src` part, natural-size coordinates) into `dst`; a tint by rows within
// `tintBox` (pixels::tintBoxOf) where it gives Cairo's pixels.
void drawImage(cairo_t* cr, const DecodedImage& img, std::optional<Rect> src, const Rect& dst, const Paint& paint,
               std::optional<pixels::TintBox> tintBox = std::nullopt);

}  // namespace ui::raster
