/*
 * Builds the overlay pieces of a prayer page: a blurred strip behind the top inset, the
 * pull-to-refresh line, the location notice card and a full-page do-not-disturb message. The
 * widgets hold no mutable state here; what they show follows from their arguments, the scroll
 * offset, the localized texts and the stored city name. The location notice has two paths, one
 * that builds the card and one that computes its height without building it. Both take texts,
 * styles and spacing from the same helpers, and must keep doing so for the height to match.
 */
#include "tessarin/screens/prayers_screen/prayer_screen_header.h"

#include <algorithm>

#include "platform/shared_preferences.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/blurry_container.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/controls.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

double headerSize(double v) { return Dimensions::dynamicSizeOf(v); }

// Centres one character in a square box, so symbols of different widths take equal room in a row.
// The font is 0.9 of the box with a line height of 1.0, so a size of 30 gives a 27 high line that
// fits inside.
ui::WidgetPtr glyph(const char* text, ui::Color color, double size) {
  return ui::SizedBox({.width = size, .height = size,
                       .child = ui::Center({.child = ui::Text(text, {.style = ui::TextStyle{.color = color, .fontSize = size * 0.9,
                                                                                            .height = 1.0,
                                                                                            .fontFamily = "Noto Sans"}})})});
}

}  // namespace

// Only the inner builder depends on the offset, so scrolling rebuilds this strip and not the page
// around it. The builder is handed a bare pointer, so the notifier has to stay alive through
// scrollOffset.
ui::WidgetPtr CollapsibleAppBar::build(ui::BuildContext&) const {
  auto offset = scrollOffset;
  return ui::ValueListenableBuilder<double>({.valueListenable = offset.get(), .builder = [](ui::BuildContext& c, const double& v,
                                                                                    const ui::WidgetPtr&) -> ui::WidgetPtr {
    // An offset exactly at the threshold still counts as not scrolled. Returning an empty box
    // avoids building the blur until it is needed.
    if (v <= kThreshold) return ui::SizedBox::shrink();
    // The strip is exactly as tall as the top inset, so with an inset of 0 it has no height.
    double top = ui::MediaQuery::paddingOf(c).top;
    return ui::Align({.alignment = ui::Alignment::topCenter(),
                      .child = BlurryContainer({.blur = 30, .shadowColor = ui::Color(0xFF000000).withOpacity(0.26),
                                                .width = ui::MediaQuery::sizeOf(c).width, .height = top})});
  }});
}

// The order of the tests decides overlaps: the mosque page wins over both themes, and the fajr
// theme wins over night. With night and fajrTheme both true off the mosque page, the result is the
// day shade at opacity 1, not white at 0.5.
CustomRefreshHeader::Look CustomRefreshHeader::lookOf(bool mosquePage, bool night, bool fajrTheme) {
  if (mosquePage) return {night ? ui::Colors::white : ZandrelColor::navy, 1};
  if (fajrTheme) return {ZandrelColor::refreshDayModeShade, 1};
  if (night) return {ui::Colors::white, 0.5};
  return {ZandrelColor::refreshDayModeShade, 1};
}

ui::WidgetPtr CustomRefreshHeader::build(ui::BuildContext& context) const {
  auto* l10n = AppLocalizations::of(context);
  Look look = lookOf(args.isOnMosquePage, args.isNight, args.fajrTheme);
  bool tablet = Device::get().isLargeScreen;
  double iconSize = tablet ? 30.0 : Dimensions::fontSize20();
  // Tablets use a fixed size, phones scale with the design height: 852 / 71 gives 12.
  double textSize = tablet ? 20.0 : Dimensions::designHeight() / 71;
  // Shared by the statuses that show something, so icon, gap and text stay aligned as the status
  // changes. It captures locals by reference and must not outlive this build.
  auto row = [&](ui::WidgetPtr icon, std::string text) -> ui::WidgetPtr {
    ui::WidgetPtr content = ui::Row(
        {.children = {icon, ui::SizedBox({.width = headerSize(10)}),
                      ui::Text(std::move(text), {.style = ui::TextStyle{.color = look.color, .fontSize = textSize,
                                                                        .fontFamily = "Poppins"},
                                                 .maxLines = 1})},
         .mainAxisAlignment = ui::MainAxisAlignment::center,
         .mainAxisSize = args.isOnMosquePage ? ui::MainAxisSize::min : ui::MainAxisSize::max});
    // On the mosque page the line gets a rounded backing, dark at night under white text and light
    // by day under navy text, matching lookOf. The row shrinks to its content there, otherwise the
    // backing would stretch across the width.
    if (args.isOnMosquePage)
      content = ui::Container({.padding = ui::EdgeInsets::symmetric(headerSize(14), headerSize(6)),
                               .decoration = ui::BoxDecoration{.color = args.isNight ? ui::Color(0xFF000000).withOpacity(0.45)
                                                                                     : ui::Colors::white.withOpacity(0.8),
                                                               .borderRadius = ui::BorderRadius::circular(20)},
                               .child = content});
    return ui::Center({.child = content});
  };
  ui::WidgetPtr content;
  switch (args.status) {
    case ui::RefreshStatus::idle: content = row(glyph("\u2193", look.color, iconSize), l10n->pullDownToRefresh()); break;
    case ui::RefreshStatus::canRefresh: content = row(glyph("\u21BB", look.color, iconSize), l10n->releaseToRefresh()); break;
    // The spinner stays 20 by 20 whatever iconSize is, and sits below an extra gap the other
    // statuses lack. A caller's refreshingText replaces the localized text in this status only.
    case ui::RefreshStatus::refreshing:
      content = ui::Column(
          {.children = {ui::SizedBox({.height = headerSize(20)}),
                        row(ui::SizedBox({.width = 20.0, .height = 20.0,
                                          .child = ui::CircularProgressIndicator({.color = look.color, .strokeWidth = 2})}),
                            args.refreshingText.value_or(l10n->refreshingLocation()))},
           .mainAxisSize = ui::MainAxisSize::min});
      break;
    case ui::RefreshStatus::completed: content = row(glyph("\u2713", look.color, iconSize), l10n->locationRefreshed()); break;
    case ui::RefreshStatus::failed: return ui::SizedBox::shrink();  // a failed pull says nothing
  }
  // The opacity covers icon, text and spinner together, so they fade as one. The top padding keeps
  // the line below the system inset.
  return ui::Opacity({.opacity = look.opacity,
                      .child = ui::Padding({.padding = ui::EdgeInsets::only(0, ui::MediaQuery::paddingOf(context).top),
                                            .child = ui::Align({.alignment = ui::Alignment::topCenter(), .child = content})})});
}

// A missing city is not a default one. The match is case-sensitive and may fall anywhere in the
// name: "default_city" matches, "Default" does not.
bool NoLocationPermissionHeaderWidget::isDefaultLocation(const std::optional<std::string>& cityName) {
  return cityName && cityName->find("default") != std::string::npos;
}

namespace {

// The notice's texts and their looks, for the card and for its measure.
struct NoticeTexts {
  std::string notice{}, fix{};
  ui::TextStyle style{}, link{};
};
// Called by both the card's build and footprint, so the measured wording is the displayed wording.
// The night flag changes colours only, never fonts or text.
NoticeTexts noticeTexts(ui::BuildContext& context, bool night) {
  auto* l10n = AppLocalizations::of(context);
  std::optional<std::string> city;
  // Preferences are read only once initialized. Before that the city stays empty, which selects
  // the location-off notice.
  if (platform::SharedPrefs::isInitialized()) city = platform::SharedPrefs::instance().getString("cityName");
  bool isDefault = NoLocationPermissionHeaderWidget::isDefaultLocation(city);
  ui::Color text = night ? ZandrelColor::navy : ui::Colors::white;
  NoticeTexts t{.notice = isDefault ? " " + l10n->settingsDefaultLocationNotice() : l10n->settingsLocationOffNotice(),
                .fix = l10n->settingsFixLocation(),
                .style = ui::TextStyle{.color = text, .fontSize = Dimensions::fontSize14() - 1, .fontWeight = ui::FontWeight::w600,
                                       .fontFamily = "Poppins"}};
  // The link copies the finished notice style, so later font changes reach both and only the
  // underline differs.
  t.link = t.style;
  t.link.decoration = ui::TextDecoration::underline;
  t.link.decorationColor = text;
  return t;
}
// This and the helpers below are the card's metrics, used for drawing and for measuring. Changing
// a value here keeps the two in step; a literal put into build would not reach footprint.
double noticeTop() { return headerSize(30) + headerSize(10); }
double noticeSideInset() { return headerSize(16); }
double cardPaddingX() { return headerSize(10); }
double cardPaddingY() { return headerSize(8); }
double cautionSize() { return headerSize(12); }
double noticeGap() { return headerSize(6); }

// Keeps no fields: the city is looked up again on every build, and nothing here listens for it, so
// a changed city shows at the next rebuild.
class NoLocationPermissionHeaderState : public ui::State<NoLocationPermissionHeaderWidget> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    bool night = widget().args.isNight;
    NoticeTexts t = noticeTexts(context, night);
    auto* l10n = AppLocalizations::of(context);
    auto tap = widget().args.onTap;
    // The notice is the flexible part and wraps to at most two lines, while the link keeps its
    // natural width on one line. footprint repeats this division of the width.
    ui::WidgetPtr card = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(cardPaddingX(), cardPaddingY()),
         .decoration = ui::BoxDecoration{.color = night ? ZandrelColor::coral : ZandrelColor::navy,
                                         .borderRadius = ui::BorderRadius::circular(headerSize(5) + 2)},
         .child = ui::Row({.children = {ImageAssetWidget({.assetName = "caution.png", .height = cautionSize(), .width = cautionSize(),
                                                          .color = night ? ZandrelColor::navy : ZandrelColor::peach}),
                                        ui::SizedBox({.width = noticeGap()}),
                                        ui::Flexible({.child = ui::Text(t.notice, {.style = t.style, .maxLines = 2})}),
                                        ui::SizedBox({.width = noticeGap()}),
                                        ui::Text(t.fix, {.style = t.link, .maxLines = 1})},
                           .mainAxisSize = ui::MainAxisSize::min})});
    // The tap is given twice because excludeSemantics hides the child's own semantics, leaving
    // assistive tools only the outer action. Opaque hit testing lets the gaps between icon and
    // texts respond too.
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(noticeSideInset(), noticeTop(), noticeSideInset()),
         .child = ui::Semantics({.label = l10n->settingsFixLocationPermissions(), .button = true,
                                 .onTap = tap, .excludeSemantics = true,
                                 .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque,
                                                               .child = card})})});
  }
};

}  // namespace

// Returns the height from the widget's top edge to the card's bottom, including the space above
// the card. Any change to the card's rows, padding or line limits must be repeated here.
double NoLocationPermissionHeaderWidget::footprint(ui::BuildContext& context) {
  NoticeTexts t = noticeTexts(context, false);
  const auto& media = ui::MediaQuery::of(context);
  const ui::TextScaler scaler = ui::MediaQuery::textScalerOf(context);
  const ui::TextDirection direction = ui::Directionality::of(context);
  // Lays text out with the ambient text scale and direction, so enlarged fonts are measured as
  // such. A negative width, possible when the fixed parts exceed a narrow screen, is raised to 0.
  auto lay = [&](const std::string& text, const ui::TextStyle& style, int lines, double width) {
    ui::TextPainter p(ui::textSpan(text, style), direction);
    p.setTextScaler(scaler);
    p.setMaxLines(lines);
    p.layout(0, std::max(0.0, width));
    return p;
  };
  // The link is measured without a width limit because its natural width is needed to find the
  // notice's share. If headerSize left numbers unchanged, a 390 wide screen without side insets
  // and an 80 wide link would leave 390 - 32 - 20 - 12 - 12 - 80 = 234.
  const ui::TextPainter fix = lay(t.fix, t.link, 1, ui::kInfinity);
  // The row's fixed parts first; the notice wraps in what is left.
  const double free = media.size.width - media.padding.left - media.padding.right - 2 * noticeSideInset() -
                      2 * cardPaddingX() - cautionSize() - 2 * noticeGap() - fix.width();
  const ui::TextPainter notice = lay(t.notice, t.style, 2, free);
  // The row is as tall as its tallest child. With unscaled sizes, a 42 high notice and a 21 high
  // link, this is 40 + 16 + 42 = 98.
  return noticeTop() + 2 * cardPaddingY() + std::max({cautionSize(), notice.height(), fix.height()});
}

std::unique_ptr<ui::StateBase> NoLocationPermissionHeaderWidget::createState() const {
  return std::make_unique<NoLocationPermissionHeaderState>();
}

// Splits at each "**" and flips the flag there: "a **b** c" gives "a " plain, "b" marked, " c"
// plain. Empty pieces are kept, so the result has at least one entry even for empty text. An
// unclosed marker leaves the rest marked.
std::vector<std::pair<std::string, bool>> DoNotDisturb::pieces(const std::string& text) {
  std::vector<std::pair<std::string, bool>> out;
  size_t start = 0;
  bool odd = false;
  while (true) {
    size_t at = text.find("**", start);
    out.emplace_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start), odd);
    if (at == std::string::npos) break;
    // Skips both asterisks. After a marker at the very end, start equals the text's length, where
    // substr still yields an empty last piece instead of throwing.
    start = at + 2;
    odd = !odd;
  }
  return out;
}

ui::WidgetPtr DoNotDisturb::build(ui::BuildContext& context) const {
  auto* l10n = AppLocalizations::of(context);
  // Scales with the design height: 852 / 85.2 * 6 gives 60.
  double big = Dimensions::designHeight() / 85.2 * 6;
  std::vector<ui::InlineSpanPtr> spans;
  // Each piece becomes its own span, so a translation chooses the underlined words by placing the
  // markers, and the markers themselves are not shown.
  for (auto& [piece, underlined] : pieces(l10n->doNotDisturbPraying())) {
    ui::TextStyle s{.color = ui::Colors::white, .fontSize = big, .fontFamily = "Poppins"};
    if (underlined) {
      s.decoration = ui::TextDecoration::underline;
      s.decorationColor = ui::Colors::white;
    }
    spans.push_back(ui::textSpan(piece, s));
  }
  // The column is turned by one quarter, so greeting and message read along the screen's height.
  // Its minimal main size lets the two stay together in the centre.
  return ui::Container(
      {.color = ZandrelColor::navy,
       .child = ui::Center({.child = ui::RotatedBox(
                                1, ui::Column({.children = {MediumTextWidget({.text = l10n->doNotDisturbGreeting(),
                                                                              .color = ui::Colors::white.withOpacity(0.5),
                                                                              .fontSize = Dimensions::fontSize18()}),
                                                            ui::Text::rich(ui::textSpan("", std::nullopt, std::move(spans)),
                                                                           {.textAlign = ui::TextAlign::center})},
                                               .mainAxisSize = ui::MainAxisSize::min}))})});
}

}  // namespace tessarin
