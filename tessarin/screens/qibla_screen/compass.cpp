/*
 * Builds the dial from one base width, so that the disc, its marker and the needle keep their
 * proportions at any scale. Compass stacks ticks, letters and the marker layer into a disc, turns
 * that by the heading and wraps the result in the accessibility node, which turns the angle
 * difference into spoken guidance. The heading comes in through the constructor, while the bearing
 * comes from the view model, so a new heading needs a new Compass but a new bearing rebuilds just
 * the marker. The facing dot is separate and takes its state from its caller.
 */
#include "tessarin/screens/qibla_screen/compass.h"

#include <cmath>
#include <numbers>

#include "core/date_time.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/qibla_screen/qibla_accessibility.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double d(double v) { return Dimensions::dynamicSizeOf(v); }
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Without a colour the circle paints nothing and serves to fix the size of its box at twice the
// radius.
ui::WidgetPtr circle(double radius, std::optional<ui::Color> colour, ui::WidgetPtr child = nullptr) {
  return ui::Container({
      .alignment = ui::Alignment::center(),
      .decoration = ui::BoxDecoration{.color = colour, .shape = ui::BoxShape::circle},
      .width = 2 * radius,
      .height = 2 * radius,
      .child = std::move(child)});
}

// The Kaaba marker on the disc; the one part of the dial that follows the view model.
class KaabaMarkerLayer : public ui::StatelessWidget {
 public:
  KaabaMarkerLayer(double radius, double markerSize) : radius(radius), markerSize(markerSize) {}
  double radius, markerSize;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // Watching rebuilds this layer when the view model notifies. The facts are read without
    // subscribing and may be absent, in which case the marker is drawn.
    auto& vm = ui::watch<QiblaViewModel>(context);
    auto* facts = ui::maybeRead<QiblaPrayerFacts>(context);
    // The marker would stand on the user: a city named exactly "Makkah" leaves it out.
    if (facts && facts->cityName() == "Makkah") return ui::SizedBox({});
    double bearing = vm.qiblaManager().qiblaDirection();
    // Puts the marker's centre 0.22 r below the top edge of the disc's box. With r = 100 and a
    // marker of 20, top is 12 and left is 90, so the centre is at (100, 22), straight above the
    // middle.
    double top = 0.22 * radius - markerSize / 2;
    // Turns the full-size box, not the image alone, so the marker travels round the disc's centre.
    // The disc's own turn by −heading comes on top: bearing 120 with heading 90 leaves the marker
    // 30 degrees clockwise from the needle.
    return ui::Transform::rotate(
        radians(bearing),
        circle(radius, std::nullopt,
               ui::Stack({
                   .children = {ui::Positioned({
                       .left = radius - markerSize / 2,
                       .top = top,
                       .child = ui::Image("assets/Kaba_Qibla_Icon.svg",
                                                    {.width = markerSize, .height = markerSize, .excludeFromSemantics = true})})},
                   .clipBehavior = ui::Clip::none})));
  }
};

}  // namespace

void CompassNotchesPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  // Lengths and stroke widths below are fractions of this radius, so the ticks scale with the
  // disc; the shorter side keeps them inside a box that is not square.
  double r = std::min(size.width, size.height) / 2;
  ui::Offset c(size.width / 2, size.height / 2);
  ui::Paint minor = ui::Paint::stroke(tickColour.withOpacity(0.5), 0.009 * r);
  ui::Paint major = ui::Paint::stroke(tickColour.withOpacity(0.9), 0.019 * r);
  for (int i = 0; i < 60; ++i) {
    double a = radians(i * 6.0);  // from three o'clock, clockwise (y points down)
    // Ticks 0, 15, 30 and 45 are major, which puts them at 0, 90, 180 and 270 degrees, beside the
    // four letters. With r = 100 a major tick runs from 91 to 99 and a minor one from 93.8 to 99.
    bool isMajor = i % 15 == 0;
    double outer = 0.99 * r;
    double inner = outer - (isMajor ? 0.08 : 0.052) * r;
    ui::Offset dir(std::cos(a), std::sin(a));
    canvas.drawLine(c + dir * inner, c + dir * outer, isMajor ? major : minor);
  }
}

// The colour is the painter's one input besides the size, so an equal colour keeps the old
// picture; a delegate of another type forces a repaint.
bool CompassNotchesPainter::shouldRepaint(const ui::CustomPainter& oldDelegate) const {
  auto* old = dynamic_cast<const CompassNotchesPainter*>(&oldDelegate);
  return !old || old->tickColour != tickColour;
}

double qiblaBaseWidth(ui::BuildContext& context) {
  ui::Size size = ui::MediaQuery::sizeOf(context);
  // A square window counts as portrait and so takes its width from the screen.
  bool portrait = size.height >= size.width;
  if (portrait && !Dimensions::fixedReferenceMode()) {
    ui::EdgeInsets pad = ui::MediaQuery::paddingOf(context);
    return size.width - pad.left - pad.right;
  }
  return d(393);
}

QiblaCompassSemantics::QiblaCompassSemantics(double angleDifference, bool hasHeading, ui::WidgetPtr child)
    : angleDifference(angleDifference), hasHeading(hasHeading), child(std::move(child)) {}

ui::WidgetPtr QiblaCompassSemantics::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Without a heading the angle means nothing, so it is ignored and the node says that the
  // direction is unavailable.
  QiblaGuidance guidance = hasHeading ? qiblaGuidanceForAngle(angleDifference) : QiblaGuidance::unavailable();
  return ui::Semantics({.label = l10n.qiblaCompassLabel(),
                                                     .value = localizedQiblaGuidance(l10n, guidance),
                                                     .liveRegion = true,
                                                     .container = true,
                                                     .excludeSemantics = true,
                                                     .child = child,
                                                     .key = ui::ValueKey<std::string>("qibla-compass-semantics")});
}

Compass::Compass(double heading, double scale) : heading(heading), scale(scale) {}

double Compass::fontSize28or35() { return Device::get().isLargeScreen ? 22 : Dimensions::fontSize22(); }

ui::WidgetPtr Compass::build(ui::BuildContext& context) const {
  // Read, not watched: this build is not repeated when the view model notifies, so heading has to
  // be passed in afresh by the parent.
  auto& vm = ui::read<QiblaViewModel>(context);
  const auto& l10n = *AppLocalizations::of(context);
  bool large = Device::get().isLargeScreen;
  double w = qiblaBaseWidth(context);
  double s = scale;
  // For a width of 393 on a small screen at scale 1 the disc's radius is about 137.6 and the
  // marker, 10.5% of the diameter, about 28.9.
  double r = w * (large ? 0.26 : 0.35) * s;
  double m = 2 * r * 0.105;
  bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;

  ui::TextStyle letterStyle{.color = ZandrelColor::navy, .fontSize = fontSize28or35() * s, .fontWeight = ui::FontWeight::w600,
                            .fontFamily = "Poppins"};
  auto letter = [&](std::string text) { return ui::Text(std::move(text), ui::TextArgs{.style = letterStyle}); };
  double sideInset = 0.06 * r + d(8) * s;
  double endInset = d(12) * s;
  // West stays on the left and east on the right in a right-to-left layout too: the row that
  // mirrors lists them the other way round.
  ui::WidgetList eastWest = rtl ? ui::WidgetList{letter(l10n.eastInitial()), letter(l10n.westInitial())}
                                : ui::WidgetList{letter(l10n.westInitial()), letter(l10n.eastInitial())};
  // Later children paint over earlier ones, so the marker stays visible where it passes a letter
  // or a tick.
  auto disc = ui::Stack({
      .children =
          {circle(r, ui::Color(0xFFFFFFFF)),
           ui::CustomPaint({.painter = std::make_shared<CompassNotchesPainter>(),
                                                           .size = ui::Size(2 * r, 2 * r)}),
           ui::Positioned({
               .left = 0, .top = endInset, .right = 0,
               .child = ui::Center({.child = letter(l10n.northInitial())})}),
           ui::Positioned({
               .left = 0, .right = 0, .bottom = endInset,
               .child = ui::Center({.child = letter(l10n.southInitial())})}),
           ui::Positioned({
               .left = sideInset, .top = 0, .right = sideInset, .bottom = 0,
               .child = ui::Row({.children = std::move(eastWest),
                                                        .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween})}),
           KaabaMarkerLayer(r, m)},
      .alignment = ui::Alignment::center()});

  double needle = w * (large ? 0.24 : 0.26) * s;
  // The first, colourless circle reserves room around the rim: at width 393 on a small screen its
  // radius is about 182.7, against 137.6 plus the scaled 15 for the rim. The needle comes last so
  // that the disc does not cover it.
  auto dial = ui::Container({
      .alignment = ui::Alignment::center(),
      .color = kQiblaBackground,
      .child = ui::Stack({
          .children = {circle(w * (large ? 0.32 : 0.465) * s, std::nullopt),
                       circle(r + d(15) * s, ui::Color(0xFF2B3F5C)),
                       ui::Transform::rotate(radians(-heading), ui::SizedBox({
                                                                    .width = 2 * r, .height = 2 * r, .child = disc})),
                       ui::Image("assets/compass_needle.svg", {.height = needle, .excludeFromSemantics = true})},
          .alignment = ui::Alignment::center()})});
  // Uses the same heading that turned the disc, so the spoken guidance agrees with the picture.
  return QiblaCompassSemantics(vm.qiblaManager().calculateAngleDifference(heading), vm.hasCompassHeading(),
                                         dial);
}

ui::WidgetPtr QiblaDotWidget::build(ui::BuildContext&) const {
  // An unlit dot is transparent but keeps its size and margins, so the layout does not jump when
  // it lights up.
  bool lit = facing && qiblaFeedbackEnabled();
  // The dot came with the release of 20 April 2023; a clock set before it gets no margins.
  auto release = core::DateTime::local(2023, 4, 20, 18, 0);
  // The comparison is strict: at exactly 18:00 local time the margins already apply.
  bool before = core::DateTime::now() < release;
  return ui::Container({
      .decoration = ui::BoxDecoration{.color = lit ? ZandrelColor::peach : ui::Color(0x00000000), .shape = ui::BoxShape::circle},
      .width = d(20),
      .height = d(20),
      .margin = ui::EdgeInsets::only(0, before ? 0 : d(30), 0, before ? 0 : d(40))});
}

}  // namespace tessarin
