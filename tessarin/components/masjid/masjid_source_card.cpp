/*
 * Draws the pieces the mosque screens are put together from: the card for a prayer source, the
 * dashed add button, the home page pills, a search result row and a full-page message. What can be
 * tapped hands one closure to two layers: a Semantics node for screen readers, which hides the
 * parts inside it, and a GestureDetector for touch. Selecting, adding and removing are left to the
 * callbacks in the args, but the home page choice is stored by the pills themselves before their
 * callback runs.
 */
#include "tessarin/components/masjid/masjid_source_card.h"

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};

double cardSize(double v) { return Dimensions::dynamicSizeOf(v); }

ui::TextStyle poppins(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w500,
                      std::optional<double> height = std::nullopt) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .height = height, .fontFamily = "Poppins"};
}

// Wraps the text in the Unicode marks first strong isolate and pop directional isolate, so its
// direction comes from its own first letter. Without them "1.2 km" in a right-to-left paragraph
// would show its unit to the left of the number.
std::string isolated(const std::string& s) { return "\u2068" + s + "\u2069"; }

// Dashes 5 long with gaps of 4 round a rounded box, afresh along each contour.
class DashedBorderPainter final : public ui::CustomPainter {
 public:
  DashedBorderPainter(ui::Color color, double radius) : color_(color), radius_(radius) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    if (size.width <= 0 || size.height <= 0) return;
    ui::Paint p{.color = color_, .style = ui::PaintingStyle::stroke, .strokeWidth = 1.2};
    // The radius is held to half the shorter side, or the corners would overlap. A box of 200 × 20
    // with a radius of 14 gets 10, which leaves its left and right edges with no straight part.
    double r = std::min(radius_, std::min(size.width, size.height) / 2);
    double w = size.width, h = size.height;
    // The straight edges, then the four corners as short arcs.
    auto dashLine = [&](ui::Offset a, ui::Offset b) {
      double len = std::hypot(b.dx - a.dx, b.dy - a.dy);
      // One step is a dash of 5 and a gap of 4. An edge 20 long gets 0-5, 9-14 and a last dash cut
      // short at 18-20, so none runs past the end. An edge of length 0 never enters the loop, and
      // so never divides by len.
      for (double t = 0; t < len; t += 9) {
        double e = std::min(t + 5, len);
        canvas.drawLine(ui::Offset(a.dx + (b.dx - a.dx) * t / len, a.dy + (b.dy - a.dy) * t / len),
                        ui::Offset(a.dx + (b.dx - a.dx) * e / len, a.dy + (b.dy - a.dy) * e / len), p);
      }
    };
    // The edges go clockwise from the top left, each stopping r short of the corners, where the
    // arcs take over.
    dashLine({r, 0}, {w - r, 0});
    dashLine({w, r}, {w, h - r});
    dashLine({w - r, h}, {r, h});
    dashLine({0, h - r}, {0, r});
    const double pi = 3.14159265358979323846;
    // Angles run clockwise from three o'clock, as y grows downward. The top right arc starts at
    // -pi/2, which is the point (w - r, 0) where the top edge ends, and sweeps a quarter turn to
    // (w, r), where the right edge begins. Each corner is one unbroken stroke, not dashes.
    for (auto [cx, cy, start] : {std::tuple{w - r, r, -pi / 2}, {w - r, h - r, 0.0}, {r, h - r, pi / 2}, {r, r, pi}}) {
      ui::Path arc;
      arc.addArc(ui::Rect::fromCircle({cx, cy}, r), start, pi / 2);
      canvas.drawPath(arc, p);
    }
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto& o = static_cast<const DashedBorderPainter&>(old);
    return o.color_ != color_ || o.radius_ != radius_;
  }

 private:
  ui::Color color_;
  double radius_;
};

}  // namespace

// Three discs share one centre, the top right corner of the box, or the top left when mirrored.
// They must be painted from the largest to the smallest: the two translucent whites add up where
// they overlap, and the opaque inner disc covers both. For a width of 56 the radii are 56, about
// 40 and about 26. Only a quarter of each disc falls inside the box, and nothing here clips the
// rest.
void MoonArcsPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  double w = size.width;
  ui::Offset corner(mirrored ? 0 : w, 0);
  canvas.drawCircle(corner, w, ui::Paint{.color = kWhite.withOpacity(0.10)});
  canvas.drawCircle(corner, 0.72 * w, ui::Paint{.color = kWhite.withOpacity(0.30)});
  canvas.drawCircle(corner, 0.46 * w, ui::Paint{.color = ui::Color(0xFFC9D3DE)});
}

ui::WidgetPtr MasjidSourceCard::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  bool night = args.isNight;
  ui::Color ink = night ? kWhite : ZandrelColor::navy;
  ui::Color secondary = night ? kWhite.withOpacity(0.6) : ZandrelColor::navy.withOpacity(0.6);
  // An unselected card lets a little of what lies behind it through. The factor goes onto the fill
  // colours alone, so text and icon keep their full strength.
  double strength = args.selected ? 1.0 : 0.88;
  std::vector<ui::Color> fill = night ? std::vector<ui::Color>{ui::Color(0xFF0B2C55), ZandrelColor::sheetNavy}
                                      : std::vector<ui::Color>{ui::Color(0xFFFFFFFF), ui::Color(0xFFDCEAF5)};
  for (auto& c : fill) c = c.withOpacity(strength);
  // A flat card has square corners and, further down, no bottom margin, so it can fill its place
  // edge to edge.
  double radius = args.flat ? 0 : cardSize(14);
  double art = cardSize(56);

  // Only the title gives way when the row is tight: it takes the width left over and ends in an
  // ellipsis, while the icon, the detail and the spacer keep theirs. Its direction comes from its
  // own text, so an Arabic name is laid out right to left in an English screen too.
  ui::WidgetList first{pillGlyph(args.icon == Icon::location ? PillGlyph::location : PillGlyph::mosque, cardSize(16), ink),
                       ui::SizedBox({.width = cardSize(8)}),
                       ui::Expanded({.child = ui::Text(args.title, {.style = poppins(cardSize(15), ink, ui::FontWeight::w600),
                                                                    .directionFromText = true,
                                                                    .overflow = ui::TextOverflow::ellipsis,
                                                                    .maxLines = 1})})};
  if (args.detail) {
    first.push_back(ui::SizedBox({.width = cardSize(6)}));
    first.push_back(ui::Text(isolated(*args.detail), {.style = poppins(cardSize(12), secondary), .maxLines = 1}));
  }
  first.push_back(ui::SizedBox({.width = art * 0.5}));  // clear of the corner art
  ui::WidgetPtr content = ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(cardSize(16), cardSize(14)),
       .child = ui::Column({.children = {ui::Row({.children = std::move(first)}), ui::SizedBox({.height = cardSize(6)}),
                                         ui::Text(args.subtitle, {.style = poppins(cardSize(12), secondary, ui::FontWeight::w400, 1.35)})},
                            .mainAxisSize = ui::MainAxisSize::min,
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  // The night's moon arcs stand in the top end corner (mirrored right to left).
  // The corner art stands in the top end corner, mirrored right to left: the moon's arcs at
  // night, the sun by day.
  bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  // The two kinds of art are mirrored in different ways. The painter moves the centre of its discs
  // to the other corner, while the sun is an image and is flipped about its centre by a horizontal
  // scale of -1.
  ui::WidgetPtr corner =
      night ? ui::WidgetPtr(ui::CustomPaint({.painter = std::make_shared<MoonArcsPainter>(rtl), .size = ui::Size(art, art)}))
            : ui::WidgetPtr(ui::Transform({.transform = ui::Transform2D::scaling(rtl ? -1 : 1, 1),
                                           .alignment = ui::Alignment::center(),
                                           .child = ImageAssetWidget({.assetName = "sun_top_right.png", .height = art, .width = art})}));
  // The art lies above the content in the stack, so it must let touches through, and as decoration
  // it is kept from screen readers.
  corner = ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = corner})});
  ui::WidgetList layers{content, rtl ? ui::Positioned({.left = 0, .top = 0, .child = corner})
                                     : ui::Positioned({.top = 0, .right = 0, .child = corner})};
  // The clip is needed for the corner art, which would otherwise show outside the rounded corner;
  // the moon's discs reach past the card's edges as well.
  ui::WidgetPtr card = ui::Container(
      {.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{.begin = ui::Alignment::topLeft(),
                                                                      .end = ui::Alignment::bottomRight(),
                                                                      .colors = fill},
                                       .border = args.selected ? std::optional(ui::Border::all(ZandrelColor::peach, 1.5)) : std::nullopt,
                                       .borderRadius = ui::BorderRadius::circular(radius)},
       .margin = args.flat ? ui::EdgeInsets{} : ui::EdgeInsets::only(0, 0, 0, cardSize(12)),
       .clipBehavior = ui::Clip::antiAlias,
       .child = ui::Stack({.children = std::move(layers)})});

  auto onTap = args.onTap;
  bool medium = args.mediumHaptic;
  ui::BuildContext* ctx = &context;
  // The haptic comes first and is felt even when no callback is set. Touch and screen reader taps
  // both run this closure, so they behave alike.
  auto tap = [onTap, medium, ctx] {
    if (medium) ZandrelHaptics::medium(*ctx); else ZandrelHaptics::light(*ctx);
    if (onTap) onTap();
  };
  // Removal is offered here only as a custom screen reader action; the card draws no control for
  // it. Without onRemove the list stays empty and no such action is announced.
  std::vector<ui::CustomSemanticsAction> actions;
  if (args.onRemove) actions.push_back({.label = l10n.masjidRemoveAction(), .handler = args.onRemove});
  // One node speaks for the whole card. The texts inside are excluded, or the title and subtitle
  // would be read a second time, and so the label has to carry the detail itself.
  return ui::Semantics({.label = args.detail ? l10n.masjidNameWithDetail(args.title, *args.detail) : args.title,
                        .value = args.subtitle,
                        .hint = l10n.masjidSelectSourceHint(),
                        .button = true,
                        .selected = args.selected,
                        .onTap = tap,
                        .customSemanticsActions = std::move(actions),
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = card})});
}

ui::WidgetPtr MasjidAddMosqueButton::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto cb = onTap;
  ui::BuildContext* ctx = &context;
  auto tap = [cb, ctx] {
    ZandrelHaptics::medium(*ctx);
    if (cb) cb();
  };
  std::string label = l10n.masjidAddMosqueTitle();
  // The dashes are a foreground painter, drawn over the child. The infinite minimum width makes
  // the button fill the width it is offered, and the minimum height of 44 is not scaled, so the
  // touch area does not shrink with the text on small screens.
  ui::WidgetPtr box = ui::CustomPaint(
      {.foregroundPainter = std::make_shared<DashedBorderPainter>(ZandrelColor::peach.withOpacity(0.7), cardSize(14)),
       .child = ui::ConstrainedBox(
           {.constraints = ui::BoxConstraints{.minWidth = double(ui::kInfinity), .minHeight = 44},
            .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(cardSize(16), cardSize(14)),
                                  .child = ui::Row({.children = {pillGlyph(PillGlyph::add, cardSize(16), ZandrelColor::peach),
                                                                 ui::SizedBox({.width = cardSize(8)}),
                                                                 ui::Flexible({.child = ui::Text(label, {.style = poppins(cardSize(14), ZandrelColor::peach, ui::FontWeight::w600)})})},
                                                    .mainAxisAlignment = ui::MainAxisAlignment::center})})})});
  // The box has no fill of its own, so the opaque hit test is what lets a tap between the icon and
  // the dashes count.
  return ui::Semantics({.label = label, .button = true, .onTap = tap, .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = box,
                                                      .key = ui::Key("masjidAddMosqueButton")})});
}

namespace {

// A capsule filled with `color` when selected, faint otherwise; the fill moves over 180 ms.
ui::WidgetPtr homePagePill(const std::string& label, bool selected, ui::Color color) {
  const ui::Color fill = selected ? color : kWhite.withOpacity(0.08);
  // A label too wide for its pill is scaled down on its one line rather than cut off. The height
  // factor of 1 keeps the pill as tall as its text.
  ui::WidgetPtr text = ui::Center(
      {.heightFactor = 1.0,
       .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                               .child = ui::Text(label, {.style = poppins(cardSize(12), selected ? ZandrelColor::navy : kWhite), .maxLines = 1})})});
  // Both ends of the tween are the same colour, so a pill first appears in its final fill with no
  // fade. When `selected` changes, the new end colour is what the fill moves toward. The text is
  // passed as the child, so it is not built again for each step of the animation.
  return ui::TweenAnimationBuilder<ui::Color>(
      {.tween = ui::ColorTween(fill, fill),
       .duration = MasjidHomePageSetting::kFillDuration,
       .builder = [](ui::BuildContext&, const ui::Color& now, const ui::WidgetPtr& child) -> ui::WidgetPtr {
         return ui::Container({.padding = ui::EdgeInsets::symmetric(cardSize(8), cardSize(8)),
                               .decoration = ui::BoxDecoration{.color = now, .borderRadius = ui::BorderRadius::circular(999)},
                               .child = child});
       },
       .child = text});
}

}  // namespace

// Weighs a pill by the length of its label, counted in UTF-16 units. "École" is six bytes and
// gives 5, and a four-byte emoji gives 2. An empty label gives 1 rather than 0, so it still has a
// share of the row.
int MasjidHomePageSetting::flexOf(const std::string& label) {
  int n = 0;
  for (unsigned char c : label) {
    if ((c & 0xC0) == 0x80) continue;      // continuation bytes
    n += (c >= 0xF0) ? 2 : 1;              // four-byte sequences are two UTF-16 units
  }
  return std::max(n, 1);
}

ui::WidgetPtr MasjidHomePageSetting::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  MasjidHomePage::Value shown = MasjidHomePage::stored();
  // The fallback changes only what is shown. The nearest mosque stays the stored choice while its
  // page is not offered.
  if (shown == MasjidHomePage::nearestMosque && !MasjidHomePage::isNearbyPageOffered()) shown = MasjidHomePage::lastVisited;
  std::vector<std::pair<MasjidHomePage::Value, std::string>> options{{MasjidHomePage::lastVisited, l10n.masjidHomeLastVisited()}};
  if (offersNearest) options.push_back({MasjidHomePage::nearestMosque, l10n.masjidHomeNearest()});
  options.push_back({MasjidHomePage::gpsLocation, l10n.masjidHomeGps()});
  ui::WidgetList pills;
  ui::BuildContext* ctx = &context;
  for (const auto& [value, label] : options) {
    bool selected = value == shown;
    auto changed = onChanged;
    MasjidHomePage::Value v = value;
    auto tap = [v, changed, ctx] {
      // Compares with what is stored at the moment of the tap, not with the pill shown as
      // selected. In the fallback above, last visited is lit while nearest mosque is stored, so a
      // tap on the lit pill still writes the choice.
      if (MasjidHomePage::stored() == v) return;
      ZandrelHaptics::light(*ctx);
      // The write is started and not awaited; the callback follows at once, and is not told
      // whether the write succeeded.
      runtime::unawaited(MasjidHomePage::set(v), "masjid home page");
      if (changed) changed();
    };
    if (!pills.empty()) pills.push_back(ui::SizedBox({.width = cardSize(6)}));
    // Widths follow the labels: lengths of 12, 15 and 3 get 12, 15 and 3 parts in 30 of the width
    // left after the gaps, instead of a third each.
    pills.push_back(ui::Expanded(
        {.flex = flexOf(label),
         .child = ui::Semantics(
             {.label = label, .button = true, .selected = selected, .onTap = tap, .excludeSemantics = true,
              .child = ui::GestureDetector(
                  {.onTap = tap,
                   .child = homePagePill(label, selected, kWhite),
                   .key = ui::Key(std::string("masjidHomePage_") + std::string(MasjidHomePage::name(value)))})})}));
  }
  // The locale goes along because upper case differs between languages: a Turkish "i" becomes "İ",
  // not "I".
  return ui::Column({.children = {ui::Text(localeUpperCase(l10n.masjidHomePageTitle(), l10n.localeName),
                                           {.style = ui::TextStyle{.color = kWhite.withOpacity(0.6), .fontSize = cardSize(11), .fontWeight = ui::FontWeight::w500,
                                                                   .letterSpacing = 1.1, .fontFamily = "Poppins"}}),
                                  ui::SizedBox({.height = cardSize(8)}), ui::Row({.children = std::move(pills)})},
                     .crossAxisAlignment = ui::CrossAxisAlignment::start,
                     .key = key});
}

ui::WidgetPtr MasjidResultRow::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const MasjidSummary& m = args.masjid;
  // The manager is optional. Without one the row counts as not saved and shows no distance, but it
  // can still be tapped.
  bool saved = args.manager && args.manager->isSaved(m.id);
  std::optional<double> km = args.manager ? args.manager->distanceKmTo(m) : std::nullopt;
  std::optional<std::string> distance = km ? std::optional(DistanceUnits::format(*km)) : std::nullopt;
  std::string name = m.displayName();
  // A long name takes a second line rather than losing its end beside the distance.
  ui::WidgetList first{ui::Flexible({.child = ui::Text(name, {.style = poppins(15, kWhite), .directionFromText = true,
                                                              .overflow = ui::TextOverflow::ellipsis,
                                                              .maxLines = 2})})};
  if (distance) {
    first.push_back(ui::SizedBox({.width = 6}));
    first.push_back(ui::Text(isolated(*distance), {.style = poppins(13, kWhite.withOpacity(0.5)), .maxLines = 1}));
  }
  // Name and distance differ in size, 15 against 13, so they are lined up on the baseline rather
  // than by their boxes.
  ui::WidgetList lines{ui::Row({.children = std::move(first), .crossAxisAlignment = ui::CrossAxisAlignment::baseline})};
  // Without a location the line is left out altogether, so the row has no blank second line.
  std::string where = m.locationLine();
  if (!where.empty())
    lines.push_back(ui::Text(where, {.style = poppins(12, kWhite.withOpacity(0.5)), .directionFromText = true,
                                     .overflow = ui::TextOverflow::ellipsis,
                                     .maxLines = 1}));
  ui::WidgetPtr box = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(17, 14),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(10)},
       .margin = ui::EdgeInsets::only(0, 0, 0, 14),
       .child = ui::Row({.children = {ui::Expanded({.child = ui::Column({.children = std::move(lines),
                                                                          .mainAxisSize = ui::MainAxisSize::min,
                                                                          .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                                      ui::SizedBox({.width = 12}),
                                      pillGlyph(saved ? PillGlyph::checkCircle : PillGlyph::addCircle, 22, ZandrelColor::coral)}})});
  // Stays empty for a saved mosque, so neither touch nor a screen reader can add it again. The
  // check mark, the hint and the disabled state below follow the same flag.
  std::function<void()> tap;
  if (!saved) {
    auto cb = args.onTap;
    ui::BuildContext* ctx = &context;
    tap = [cb, ctx] {
      ZandrelHaptics::medium(*ctx);
      if (cb) cb();
    };
  }
  // The distance is spoken as part of the name, since the texts inside the row are excluded. The
  // location line is not part of the label.
  return ui::Semantics({.label = distance ? l10n.masjidNameWithDetail(name, *distance) : name,
                        .hint = saved ? l10n.masjidAlreadyAdded() : l10n.masjidPreviewResultHint(),
                        .button = !saved,
                        .enabled = !saved,
                        .onTap = tap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = box,
                                                      .key = ui::Key("masjidResult_" + m.id)})});
}

// A centred title, body and one button. `color` serves both the title and the button's fill, so
// the button's text takes the opposite tone: navy at night, white by day.
ui::WidgetPtr MasjidPageMessage::build(ui::BuildContext&) const {
  auto action = args.onAction;
  ui::WidgetPtr button = ui::Semantics(
      {.label = args.actionLabel, .button = true, .onTap = action, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = action,
            .child = ui::Container({.padding = ui::EdgeInsets::symmetric(28, 12),
                                    .decoration = ui::BoxDecoration{.color = args.color,
                                                                    .borderRadius = ui::BorderRadius::circular(999)},
                                    .child = ui::Text(args.actionLabel, {.style = poppins(cardSize(15), args.isNight ? ZandrelColor::navy : kWhite,
                                                                                          ui::FontWeight::w600),
                                                                         .textAlign = ui::TextAlign::center})}),
            .key = ui::Key(args.actionKey)})});
  // The bottom inset is used as given, without scaling, and moves the centred block up by half its
  // value: an inset of 80 raises it by 40.
  return ui::SafeArea({.child = ui::Padding(
                           {.padding = ui::EdgeInsets::only(cardSize(20), 0, cardSize(20), args.bottomInset),
                            .child = ui::Center({.child = ui::Column(
                                                     {.children = {ui::Semantics({.header = true,
                                                                                  .child = ui::Text(args.title, {.style = poppins(cardSize(16), args.color),
                                                                                                                 .textAlign = ui::TextAlign::center})}),
                                                                   ui::SizedBox({.height = cardSize(8)}),
                                                                   ui::Text(args.body, {.style = poppins(cardSize(15), args.isNight ? ZandrelColor::silver : ui::Color(0xFF8493A4),
                                                                                                         ui::FontWeight::w500, 1.4),
                                                                                        .textAlign = ui::TextAlign::center}),
                                                                   ui::SizedBox({.height = cardSize(19)}), button},
                                                      .mainAxisSize = ui::MainAxisSize::min})})}),
                       .key = key});
}

// The message page with its words and keys filled in; the button runs onAdd and has the same label
// as MasjidAddMosqueButton.
ui::WidgetPtr MosqueStackWelcomePage::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return MasjidPageMessage({.title = l10n.masjidStackIntroTitle(),
                            .body = l10n.masjidStackIntroBody(),
                            .actionLabel = l10n.masjidAddMosqueTitle(),
                            .actionKey = "mosqueStackWelcomeAddMosque",
                            .onAction = args.onAdd,
                            .color = args.color,
                            .isNight = args.isNight,
                            .bottomInset = args.bottomInset,
                            .key = ui::Key("mosqueStackWelcome")});
}

}  // namespace tessarin
