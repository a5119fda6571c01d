/*
 * Builds the widget page: a title, a phone mock holding a prayer-times widget, a button and a "not
 * now" line. The two widgetTileFactsV9 functions reduce a prayer day or a schedule to what the
 * tile needs: which cell to mark, and the next prayer with its time. PrayerWidgetTile turns those
 * facts into a layout scaled from its own width, and phoneTop sets that tile on a phone scaled
 * from the space it is given. WidgetPageState drives both from a single controller, whose play()
 * waits until the page is settled and lets the entrance run once.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_widget_page_v9.h"

#include <algorithm>
#include <cstdio>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_placeholder_page_v9.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using mirvex::Prayer;

namespace onboarding_v9 {

// Facts from a single day of prayer times. The result's next is never Prayer::none, so the header
// has a name and a time to show.
WidgetTileFacts widgetTileFactsV9(const OnboardingPrayerDayV9& day, const core::DateTime& now) {
  WidgetTileFacts f;
  const Prayer current = day.currentAt(now);
  // The period after sunrise marks no prayer: marked keeps its default, no cell matches it and the
  // row is drawn without a bar.
  if (current != Prayer::none && current != Prayer::sunrise) f.marked = current;
  f.next = day.times.nextPrayerByDateTime(now);
  // Once the day has no prayer left, say at 23:00 with Isha at 21:30, the next one is the
  // following Fajr. Its time has to come from nextFajr, because day.times would give the Fajr
  // already past.
  if (f.next == Prayer::none) {
    f.next = Prayer::fajr;
    f.nextAt = day.nextFajr;
  } else {
    // The dereference relies on the branch above having taken out Prayer::none.
    f.nextAt = *day.times.timeForPrayer(f.next);
  }
  return f;
}

// The same facts from a schedule that knows the days around it. Here nextPrayerTime() supplies the
// time in each case, so there is no separate branch for the hours after Isha; just the name is
// mapped from none to Fajr.
WidgetTileFacts widgetTileFactsV9(const DaySchedule& place) {
  WidgetTileFacts f;
  const Prayer current = place.currentPrayer();
  if (current != Prayer::none && current != Prayer::sunrise) f.marked = current;
  f.next = place.nextPrayer() == Prayer::none ? Prayer::fajr : place.nextPrayer();
  f.nextAt = place.nextPrayerTime();
  return f;
}

// Converts to local time before reading hour and minute, so callers pass the instant as it is. The
// 12-hour form carries no AM or PM mark.
std::string widgetTimeTextV9(const core::DateTime& t, bool twentyFourHour) {
  const auto local = t.toLocal();
  char text[16];
  // In 24-hour form both parts are padded, as in "05:07". In 12-hour form the hour is unpadded and
  // a remainder of 0 becomes 12: 00:05 gives "12:05", 12:30 gives "12:30" and 13:05 gives "1:05".
  if (twentyFourHour) std::snprintf(text, sizeof text, "%02d:%02d", local.hour(), local.minute());
  else std::snprintf(text, sizeof text, "%d:%02d", local.hour() % 12 == 0 ? 12 : local.hour() % 12, local.minute());
  return text;
}

// The path is put together from mirvex::name, so the asset files must follow that spelling. The
// tile asks for it for unmarked cells; the marked one takes kKaabaAsset instead.
std::string widgetWaveAssetV9(Prayer prayer) {
  return "assets/onboarding/widget_free_" + std::string(mirvex::name(prayer)) + "_wave.svg";
}

}  // namespace onboarding_v9

using namespace onboarding_v9;

namespace {

// Sizes for the page around the mock. The tile and the phone do not use it: they scale from their
// own widths, so their proportions hold at whatever size they are laid out.
double widgetPageSize(double v) { return onboardingV9Size(v); }

// Prayer::none falls through to an empty string. With no default case, a compiler that warns about
// unhandled enumerators can point here when a prayer is added.
std::string widgetPrayerName(Prayer p, const AppLocalizations& l10n) {
  switch (p) {
    case Prayer::fajr: return l10n.fajr();
    case Prayer::sunrise: return l10n.sunrise();
    case Prayer::dhuhr: return l10n.dhuhr();
    case Prayer::asr: return l10n.asr();
    case Prayer::maghrib: return l10n.maghrib();
    case Prayer::isha: return l10n.isha();
    case Prayer::none: break;
  }
  return {};
}

// The debug override, when set, wins over the manager's own setting.
bool twentyFourHour(const PrayerTimeManager& manager) {
  return PrayerTimeManager::militaryTimeDebugOverride().value_or(manager.militaryTime());
}

// A text that keeps to one line and may run past its box, at the tile's own scale.
ui::WidgetPtr tileText(const std::string& text, double size, double boxHeight, ui::Color colour) {
  // The fixed box height is what the column counts, while the OverflowBox lets the glyphs be
  // larger than it. At size 11 and line height 1.2 the text needs 13.2 units but takes up 5.
  // Scaling is off so that the system's text size cannot upset the mock's proportions.
  return ui::SizedBox(
      {.height = boxHeight,
       .child = ui::OverflowBox({.minWidth = 0.0, .maxWidth = ui::kInfinity, .minHeight = 0.0, .maxHeight = ui::kInfinity,
                                 .child = ui::Text(text, {.style = ui::TextStyle{.color = colour,
                                                                                 .fontSize = size,
                                                                                 .fontWeight = ui::FontWeight::w400,
                                                                                 .height = 1.2,
                                                                                 .fontFamily = kOnboardingV9Font},
                                                          .softWrap = false,
                                                          .textScaler = ui::TextScaler::noScaling(),
                                                          .maxLines = 1})})});
}

// The widget mock: 338 : 158, drawn in units of its own width.
class PrayerWidgetTile final : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // Watching the manager rebuilds the tile when it notifies. With no manager provided the tile
    // is an empty box, and the code below may use the pointer freely.
    auto* manager = ui::maybeWatch<PrayerTimeManager>(context);
    if (!manager) return ui::SizedBox({});
    const auto& l10n = *AppLocalizations::of(context);
    auto& prefs = OnboardingServices::of(context).prefs();
    const auto day = OnboardingPrayerDayV9::forToday(prefs, *manager);
    // Read once and passed to both the schedule and the facts, so a prayer starting during the
    // build cannot make them disagree.
    const auto now = core::DateTime::now();
    // At the user's place the prayers are the manager's across midnight (from tomorrow's Fajr
    // begun before midnight, that Fajr and tomorrow's times); the sample is London's one day.
    std::optional<DaySchedule> place;
    // Both coordinates must be stored; with just one of them the sample day is kept.
    if (prefs.getDouble("latitude") && prefs.getDouble("longitude")) place = manager->daySchedule(now);
    const auto facts = place ? widgetTileFactsV9(*place) : widgetTileFactsV9(day, now);
    // Must come from the same source as the facts, or the marked cell and the header would
    // describe different times from those in the row.
    const mirvex::PrayerTimes shown = place ? place->prayerDayTimes() : day.times;
    const bool h24 = twentyFourHour(*manager);
    // The builder runs later, during layout, when build's locals are gone, so it copies them. Only
    // l10n is held by reference, and that refers to the localisations object itself, not to a
    // local.
    return ui::AspectRatio(
        {.aspectRatio = 338.0 / 158.0,
         .child = ui::LayoutBuilder([=, &l10n](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
           // The height is derived from the width, not read from the constraints. One un is 1/338
           // of the width: at w = 169, h is 79 and un is 0.5, so the 26-unit heading is drawn at
           // 13.
           const double w = box.maxWidth, h = w * 158.0 / 338.0, un = w / 338;
           // Half the height of the oceanNavy shape placed further down. That shape starts the
           // same distance above the tile, so its lower edge falls exactly at the header's bottom:
           // about 72 of 158 units.
           const double band = h * 0.911 / 2;
           const ui::Color ink = ZandrelColor::lightApricot;
           const auto headStyle = ui::TextStyle{.color = ui::Colors::white,
                                                .fontSize = 26 * un,
                                                .fontWeight = ui::FontWeight::w500,
                                                .height = 1.2,
                                                .fontFamily = kOnboardingV9Font};
           // Each heading text gets 0.4 of the width, leaving 0.2 for the icon between them.
           // scaleDown shrinks a long prayer name to fit but does not enlarge a short one.
           auto fitted = [&](const std::string& text, ui::AlignmentDirectional a) {
             return ui::SizedBox({.width = 0.4 * w,
                                  .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                          .alignment = a,
                                                          .child = ui::Text(text, {.style = headStyle, .softWrap = false, .maxLines = 1})})});
           };
           // The name is aligned to its end and the time to its start, so both sit against the
           // icon. The alignments are directional and therefore swap sides in a right-to-left
           // language.
           ui::WidgetPtr header = ui::SizedBox(
               {.height = band,
                .child = ui::Row({.children = {fitted(widgetPrayerName(facts.next, l10n), ui::AlignmentDirectional::centerEnd()),
                                               ui::Expanded({.child = ui::Center({.child = ui::Image::asset(
                                                                                      OnboardingWidgetPageV9::kHilalAsset,
                                                                                      {.width = 0.0528 * w, .height = 0.0528 * w,
                                                                                       .excludeFromSemantics = true})})}),
                                               fitted(widgetTimeTextV9(facts.nextAt, h24), ui::AlignmentDirectional::centerStart())}})});
           ui::WidgetList cells;
           // Sunrise has no cell, though the header can name it as the next prayer. Five cells of
           // 0.1778 and two margins of 0.0194 leave 0.0722 of the width, which spaceBetween shares
           // among four gaps: about 6 units each at 338.
           for (Prayer p : {Prayer::fajr, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha}) {
             const bool current = facts.marked == p;
             ui::WidgetPtr icon = ui::Image::asset(current ? OnboardingWidgetPageV9::kKaabaAsset : widgetWaveAssetV9(p),
                                                   {.width = 0.1 * h, .height = 16 * un, .excludeFromSemantics = true});
             // The column's parts add up to 42 units (5 + 8 + 16 + 8 + 5). The texts spill into
             // the 8-unit spacers, so enlarging the font does not move the icon.
             ui::WidgetList stack{ui::Center({.child = ui::Column({.children = {tileText(widgetPrayerName(p, l10n), 11 * un, 5 * un, ink),
                                                                               ui::SizedBox({.height = 8 * un}),
                                                                               ui::SizedBox({.width = 0.1 * h, .height = 16 * un, .child = icon}),
                                                                               ui::SizedBox({.height = 8 * un}),
                                                                               tileText(widgetTimeTextV9(*shown.timeForPrayer(p), h24), 11 * un,
                                                                                        5 * un, ink)},
                                                                  .mainAxisSize = ui::MainAxisSize::min})})};
             if (current) {
               // Left is half of what the cell has over the bar, which centres it: (0.1778 -
               // 0.125) × 338 / 2 is about 8.9. Taking 1.5 units off the bottom puts the middle of
               // the 3-unit bar, not its lower edge, at 0.06 of the height.
               stack.push_back(ui::Positioned({.left = (0.1778 - 0.125) * w / 2,
                                               .bottom = 0.06 * h - 1.5 * un,
                                               .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::apricot,
                                                                                                       .borderRadius = ui::BorderRadius::circular(2 * un)},
                                                                       .width = 0.125 * w,
                                                                       .height = 3 * un,
                                                                       .key = ui::Key("onboarding-v9-widget-bar")})}));
             }
             // Clipping is off so that a prayer name wider than its cell is still drawn whole. The
             // key needs a distinct name for each prayer, as the cells are siblings.
             cells.push_back(ui::SizedBox({.width = 0.1778 * w,
                                           .child = ui::Stack({.children = std::move(stack), .clipBehavior = ui::Clip::none}),
                                           .key = ui::Key(std::string("onboarding-v9-widget-cell-") + std::string(mirvex::name(p)))}));
           }
           // Stretching gives each cell the row's full height, which the bar's bottom offset is
           // measured from.
           ui::WidgetPtr row = ui::Padding(
               {.padding = ui::EdgeInsets::only(0.0194 * w, 0, 0.0194 * w, un),
                .child = ui::Row({.children = std::move(cells),
                                  .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
                                  .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
           // The shape is 1.886 times the tile's width and starts 0.443 of it left of the edge, so
           // the clips cut it on both sides and along the top. It comes first in the stack to lie
           // behind the header and the row.
           return ui::ClipRRect(
               {.borderRadius = ui::BorderRadius::circular(0.066 * w),
                .child = ui::ColoredBox(
                    {.color = ZandrelColor::sheetNavy,
                     .child = ui::Stack({.children = {ui::Positioned({.left = w / 2 - 1.886 * w / 2,
                                                                      .top = -0.911 * h / 2,
                                                                      .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::oceanNavy,
                                                                                                                              .shape = ui::BoxShape::circle},
                                                                                              .width = 1.886 * w,
                                                                                              .height = 0.911 * h})}),
                                                      ui::Column({.children = {header, ui::Expanded({.child = row})}})},
                                         .clipBehavior = ui::Clip::hardEdge})})});
         })});
  }
};

// The phone's top: bezel, light screen, island, the widget and four rows of app icons, fading out
// below 60 % of its height.
ui::WidgetPtr phoneTop(ui::WidgetPtr tile) {
  // Takes the finished tile and copies the pointer into the builder, which runs at layout time.
  return ui::LayoutBuilder([tile](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    const double W = box.maxWidth, H = box.maxHeight;
    // The smaller limit wins, so a short space narrows the phone instead of cutting most of it
    // away: 360 × 500 gives 309.6 from the width, 360 × 300 gives 234 from the height.
    const double w = std::min(0.86 * W, 0.78 * H);
    // Bezel, side margin, gap and icon side. The icon takes what remains, so four icons and three
    // gaps fill the row exactly: at w = 300 these are 9, 21, 18 and (300 - 18 - 42 - 54) / 4 =
    // 46.5.
    const double c = 0.03 * w, d = 0.07 * w, g = 0.06 * w, i = (w - 2 * c - 2 * d - 3 * g) / 4;
    ui::WidgetList column{tile};
    for (int r = 0; r < 4; ++r) {
      // The same gap as between icons in a row, so the grid is evenly spaced both ways and the
      // tile stands one gap above it.
      column.push_back(ui::SizedBox({.height = g}));
      ui::WidgetList icons;
      for (int k = 0; k < 4; ++k)
        icons.push_back(ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0xFFD9DEE7),
                                                                       .borderRadius = ui::BorderRadius::circular(0.24 * i)},
                                       .width = i,
                                       .height = i}));
      column.push_back(ui::Row({.children = std::move(icons), .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween}));
    }
    // Subtracting the bezel from the outer radius keeps the two corners concentric: 45 and 36 at w
    // = 300.
    const ui::Radius outer = ui::Radius::circular(0.15 * w), inner = ui::Radius::circular(std::max(0.0, 0.15 * w - c));
    // The column is positioned without a bottom, so it may be taller than the screen and is
    // clipped there instead of overflowing. The island comes last to lie on top; its corner radius
    // is half its height, which makes it a pill, and its left offset centres it within the bezel:
    // (300 - 18 - 90) / 2 = 96.
    ui::WidgetPtr screen = ui::ClipRRect(
        {.borderRadius = ui::BorderRadius::only(inner, inner),
         .child = ui::ColoredBox(
             {.color = ui::Color(0xFFF1F3F7),
              .child = ui::Stack({.children = {ui::Positioned({.left = d, .top = 0.2 * w, .right = d,
                                                               .child = ui::Column({.children = std::move(column),
                                                                                    .mainAxisSize = ui::MainAxisSize::min,
                                                                                    .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                               ui::Positioned({.left = (w - 2 * c - 0.3 * w) / 2,
                                                               .top = 0.035 * w,
                                                               .child = ui::Container({.decoration = ui::BoxDecoration{
                                                                                           .color = OnboardingV9Colors::navy,
                                                                                           .borderRadius = ui::BorderRadius::circular(0.0425 * w)},
                                                                                       .width = 0.3 * w,
                                                                                       .height = 0.085 * w})})},
                                  .fit = ui::StackFit::expand,
                                  .clipBehavior = ui::Clip::hardEdge})})});
    // No bottom padding and no bottom corners: the phone is meant to run on below, and the fade
    // hides where it ends.
    ui::WidgetPtr phone = ui::Container({.padding = ui::EdgeInsets::only(c, c, c, 0),
                                         .decoration = ui::BoxDecoration{.color = ui::Color(0xFF3B4866),
                                                                         .borderRadius = ui::BorderRadius::only(outer, outer)},
                                         .width = w,
                                         .height = H,
                                         .child = screen});
    // dstIn keeps the phone's own colours and multiplies them by the gradient's alpha, so only the
    // alpha of these whites matters: full down to 60 % of the height, half at 80 % and none at the
    // bottom.
    phone = ui::ShaderMask({.shaderCallback =
                                [](const ui::Rect& r) {
                                  return ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                            .end = ui::Alignment::bottomCenter(),
                                                            .colors = {ui::Colors::white, ui::Colors::white, ui::Colors::white.withAlpha(0x00)},
                                                            .stops = {0.0, 0.6, 1.0}}
                                      .createShader(r);
                                },
                            .blendMode = ui::BlendMode::dstIn,
                            .child = phone});
    // Align loosens the constraints. Under the tight ones from the page's column the phone would
    // be stretched to the full width and its w ignored.
    return ui::Align({.alignment = ui::Alignment::topCenter(), .child = phone});
  });
}

// Owns the entrance controller. A value of 0 stands for "not played yet", which is what play()
// tests, so nothing else should move the controller off 0 or back to it.
class WidgetPageState final : public ui::State<OnboardingWidgetPageV9> {
 public:
  void initState() override {
    entrance_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(OnboardingWidgetPageV9::kEntranceMs)});
  }
  // Follows initState on the first build and comes again whenever inherited data changes. It
  // starts a page that is already settled, at a point where MediaQuery may be read, and play()
  // ignores the repeats.
  void didChangeDependencies() override { play(); }
  // Starts the entrance of a page that was built first and settled later.
  void didUpdateWidget(const OnboardingWidgetPageV9& old) override {
    if (old.isSettled != widget().isSettled) play();
  }
  void dispose() override { entrance_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto e = entrance_;
    // The tile is passed as the builder's child, so it is built once and each tick just wraps it
    // anew. It sits inside the phone, so its opacity and scale are applied on top of the phone's
    // own.
    ui::WidgetPtr tile = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(e),
         .builder = [e](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           const double t = e->value();
           // The tile waits for 35 % of the run, is fully opaque at 70 % and keeps growing to the
           // end; at t = 0.525 fade is 0.5.
           const double fade = std::clamp((t - 0.35) / 0.35, 0.0, 1.0);
           // easeOutBack goes past 1 before settling, so the scale briefly exceeds full size, at
           // about 1.014. That is why the opacity uses the clamped fade and not this value.
           const double grow = ui::Curves::easeOutBack->transform(std::clamp((t - 0.35) / 0.65, 0.0, 1.0));
           return ui::Opacity({.opacity = fade, .child = ui::Transform::scale(0.86 + 0.14 * grow, child)});
         },
         .child = PrayerWidgetTile()});
    ui::WidgetPtr phone = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(e),
         .builder = [e](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           // The phone arrives over the first 70 % of the run, rising 40 page units as it fades
           // in: with p at 0.5 it is half opaque and 20 units low.
           const double p = ui::Curves::easeOutCubic->transform(std::clamp(e->value() / 0.7, 0.0, 1.0));
           return ui::Opacity({.opacity = p, .child = ui::Transform::translate(ui::Offset(0, widgetPageSize(40) * (1 - p)), child)});
         },
         .child = phoneTop(tile)});
    // One copy of the callback serves the button, the tap area and the semantics action below.
    const auto next = widget().next;
    // The phone takes the height left by the other children, and that is what phoneTop measures.
    // It is hidden from semantics so that a screen reader does not read out the mock's times. The
    // "not now" line states its own label and action and excludes its child's, giving one button
    // node; opaque hit testing makes the whole 40-unit strip respond, not just the letters.
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(widgetPageSize(24), 0),
         .child = ui::Column(
             {.children = {ui::Text(l10n.onboardingV9WidgetTitle(), {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                            .fontSize = Dimensions::fontSize26(),
                                                                                            .fontWeight = ui::FontWeight::w600,
                                                                                            .height = 1.2,
                                                                                            .fontFamily = kOnboardingV9Font},
                                                                     .textAlign = ui::TextAlign::center}),
                           ui::SizedBox({.height = widgetPageSize(28)}), ui::Expanded({.child = ui::ExcludeSemantics({.child = phone})}),
                           OnboardingPlaceholderNotesV9("widget"), ui::SizedBox({.height = widgetPageSize(16)}),
                           OnboardingButtonV9({.label = l10n.onboardingV9AddWidget(), .onTap = next}),
                           ui::Semantics({.label = l10n.onboardingV9NotNow(),
                                          .button = true,
                                          .onTap = next,
                                          .excludeSemantics = true,
                                          .child = ui::GestureDetector(
                                              {.onTap = next,
                                               .behavior = ui::HitTestBehavior::opaque,
                                               .excludeFromSemantics = true,
                                               .child = ui::SizedBox(
                                                   {.height = widgetPageSize(40),
                                                    .child = ui::Center({.child = ui::Text(
                                                                             l10n.onboardingV9NotNow(),
                                                                             {.style = ui::TextStyle{.color = OnboardingV9Colors::supportingWhite,
                                                                                                     .fontSize = widgetPageSize(16),
                                                                                                     .fontWeight = ui::FontWeight::w600,
                                                                                                     .fontFamily = kOnboardingV9Font}})})})})})},
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // Safe to call repeatedly: it does nothing until the page is settled, nor after the entrance has
  // run.
  void play() {
    // The value alone is not enough: between forward() and the first tick it is still 0, and
    // isAnimating() stops a second call from starting the run again.
    if (!widget().isSettled || entrance_->value() != 0 || entrance_->isAnimating()) return;
    // With animations disabled the page jumps to its final state, and the value of 1 also marks
    // the entrance as played. The check for a MediaQuery comes first, so that the setting is read
    // only where there is one.
    if (ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context())) entrance_->setValue(1);
    else runtime::unawaited(entrance_->forward(), "widget page entrance");
  }
  // Created in initState, before the first build. The animated builders hold copies of this
  // pointer.
  ui::AnimationControllerPtr entrance_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingWidgetPageV9::createState() const { return std::make_unique<WidgetPageState>(); }

}  // namespace tessarin
