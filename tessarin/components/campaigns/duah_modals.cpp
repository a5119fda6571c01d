/*
 * Shows the duas in two stacked bottom sheets: a scrolling list, and a details sheet with three
 * swipeable pages for the dua that was tapped. showDuahListModal opens the list, whose state
 * copies the catalogue and makes one row per entry. Tapping a row records the view and opens the
 * details over the list, which stays open beneath. The details state holds the current page, and
 * each swipe rebuilds the sheet so that the dots follow. Both sheets draw their own background
 * through panel, since their routes are transparent.
 */
#include "tessarin/components/campaigns/duah_modals.h"

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Converts a design length for the device. Convert each value once: duaContainerWidget takes a
// font size that is already converted, while carouselDesignHeight returns one that is not.
double duahSize(double v) { return Dimensions::dynamicSizeOf(v); }

constexpr ui::Color kDuahPanel = ZandrelColor::navy;
constexpr ui::Color kCard = ZandrelColor::sheetNavy;
constexpr ui::Color kDuahGreyBlue{0xFF8DA2BD};

// Height left between the top and bottom system insets. On a screen 800 high with insets of 40 and
// 20 this is 740, so the list panel at 0.9 is 666 high and the details panel at 0.6 is 444.
double safeHeight(ui::BuildContext& context) {
  const auto& mq = ui::MediaQuery::of(context);
  return mq.size.height - mq.padding.top - mq.padding.bottom;
}

// The routes have a transparent background, so the sheet's colour and rounded corners come from
// this container alone.
ui::WidgetPtr panel(double height, ui::WidgetPtr child) {
  const double r = duahSize(15);
  return ui::Container(
      {.decoration = ui::BoxDecoration{.color = kDuahPanel,
                                       .borderRadius = ui::BorderRadius::only(ui::Radius::circular(r),
                                                                              ui::Radius::circular(r))},
       .width = ui::kInfinity,
       .height = height,
       .child = std::move(child)});
}

// Changes only the bytes a to z. In UTF-8 the bytes of other letters lie outside that range, so
// they pass through unbroken but are not raised: "duâ" becomes "DUâ".
std::string asciiUpper(std::string s) {
  for (auto& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  }
  return s;
}

class DuahListState : public ui::State<DuahListModal> {
 public:
  std::vector<Duah> duas;

  // Runs once per opened sheet, so rebuilds don't count the opening again. The tracking future is
  // not awaited, so the sheet doesn't wait for analytics.
  void initState() override {
    duas = duahCatalogue();
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::duahListModalOpened),
                       "duas opened");
  }

  void showDuahDetailsModal(ui::BuildContext& context, const Duah& duah) {
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::duahDetailViewed,
                                                                 core::Json{{"duah_name", duah.title}}),
                       "dua viewed");
    // The call returns without waiting for the sheet to close, so the builder captures its own
    // copy of the dua and doesn't depend on the caller's reference.
    runtime::unawaited(
        ui::showModalBottomSheet(context, {.builder = [duah](ui::BuildContext&) -> ui::WidgetPtr {
                                             return DuahDetailsModal(duah);
                                           },
                                           .backgroundColor = ui::Colors::transparent,
                                           .isScrollControlled = true}),
        "dua details");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // The heading is the first row of the scrolled column, so it scrolls away with the list.
    ui::WidgetList rows{
        ui::Padding({.padding = ui::EdgeInsets::symmetric(duahSize(30), duahSize(24)),
                     .child = ui::Text(l10n.ramadanDuasTitle(),
                                       {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                               .fontSize = duahSize(25),
                                                               .fontWeight = ui::FontWeight::w600,
                                                               .fontFamily = "Poppins"}})})};
    ui::BuildContext* c = &context;
    for (const auto& d : duas) {
      // Each row's callback captures its own copy of the entry, because the loop variable is gone
      // by the time of a tap.
      rows.push_back(
          ui::Padding({.padding = ui::EdgeInsets::only(duahSize(27), 0, duahSize(27), duahSize(16)),
                       .child = DuahListItemWidget([this, c, d] { showDuahDetailsModal(*c, d); }, d.title)}));
    }
    return ScreenshotScope(
        {.labels = {{"screen", "ramadan"}, {"sheet", "duah_list"}},
         .child =
             panel(0.9 * safeHeight(context),
                   ui::SingleChildScrollView(
                       {.child = ui::Column({.children = std::move(rows),
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}))});
  }
};

class DuahDetailsState : public ui::State<DuahDetailsModal> {
 public:
  // Kept in the state so that the same controller serves every rebuild. The pager gets only a raw
  // pointer, and ownership stays here.
  std::unique_ptr<ui::PageController> controller = std::make_unique<ui::PageController>(0, true, 1.0);
  // Index of the page in view, from 0 to 2. It starts at the first page and changes only through
  // onPageChanged.
  int currentPage = 0;

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const Duah& d = widget().duah;
    ui::WidgetPtr header = ui::Padding(
        {.padding = ui::EdgeInsets::only(duahSize(40), duahSize(40), duahSize(20), 0),
         .child = ui::Column(
             {.children = {ui::Text(asciiUpper(l10n.ramadanDuasTitle()),
                                    {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                            .fontSize = duahSize(10),
                                                            .fontFamily = "Poppins"}}),
                           ui::SizedBox({.height = duahSize(3)}),
                           ui::Text(d.title, {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                     .fontSize = duahSize(22),
                                                                     .fontWeight = ui::FontWeight::w500,
                                                                     .fontFamily = "Poppins"},
                                              .directionFromText = true})},
              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    // A pager can't take its height from its pages, and the scroll view around it sets no limit,
    // so a fixed height is given. The pages are Arabic, transliteration and meaning, in that
    // order; carouselDotWidget draws exactly three dots, so a change in their number must be made
    // there too.
    ui::WidgetPtr pager = ui::SizedBox(
        {.height = duahSize(DuahDetailsModal::carouselDesignHeight(d.title)),
         .child = ui::PageView({.controller = controller.get(),
                                .onPageChanged = [this](int p) { setState([&] { currentPage = p; }); },
                                .children = {duaContainerWidget(d.arabic, true, duahSize(20)),
                                             duaContainerWidget(d.transliteration, false, duahSize(16)),
                                             duaContainerWidget(d.meaning, false, duahSize(16))}})});
    ui::WidgetPtr content = ui::SingleChildScrollView(
        {.padding = ui::EdgeInsets::only(0, 0, 0, duahSize(10)),
         .child = ui::Column({.children = {header, ui::SizedBox({.height = duahSize(20)}), pager,
                                           ui::SizedBox({.height = duahSize(10)}), carouselDotWidget(currentPage)},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    // Placed in the stack beside the scrolling content, so it stays put while the content moves.
    ui::WidgetPtr source = ui::Positioned(
        {.left = duahSize(40),
         .bottom = duahSize(50),
         .child = ui::Text(
             d.source.value_or(""),
             {.style = ui::TextStyle{.color = kDuahGreyBlue, .fontSize = duahSize(12), .fontFamily = "Poppins"},
              .directionFromText = true})});
    // The insets are on the physical sides in either direction; the header reads from the
    // language's start, as the list does.
    return ScreenshotScope(
        {.labels = {{"screen", "ramadan"}, {"sheet", "duah_detail"}},
         .child = panel(0.6 * safeHeight(context),
                        ui::Stack({.children = {ui::Positioned::fill(content), source}}))});
  }
};

}  // namespace

// Picks the taller pager for two long texts by exact title; any other title, such as "For Laylatul
// Qadr", gets 120. A text that still doesn't fit scrolls inside its card.
double DuahDetailsModal::carouselDesignHeight(const std::string& title) {
  return title == "For Witr prayers after Isha" || title == "Dhikr to repeat" ? 210 : 120;
}

// The direction follows the flag and not the app's language, so Arabic runs right to left in every
// locale. Only Arabic sets a line height, 1.8 times the font size; other text keeps the default.
ui::WidgetPtr duaContainerWidget(const std::string& text, bool arabic, double fontSize) {
  return ui::Container(
      {.decoration = ui::BoxDecoration{.color = kCard, .borderRadius = ui::BorderRadius::circular(duahSize(10))},
       .margin = ui::EdgeInsets::symmetric(duahSize(24), 0),
       .child = ui::Center(
           {.child = ui::SingleChildScrollView(
                {.padding = ui::EdgeInsets::all(duahSize(14)),
                 .child = ui::Text(
                     text,
                     {.style = ui::TextStyle{.color = ZandrelColor::coral,
                                             .fontSize = fontSize,
                                             .height = arabic ? std::optional<double>(1.8) : std::nullopt,
                                             .fontFamily = arabic ? "Amiri" : "Poppins"},
                      .textAlign = ui::TextAlign::center,
                      .textDirection = arabic ? ui::TextDirection::rtl : ui::TextDirection::ltr})})})});
}

// Page 1 gives a half-transparent dot, a white one, then another half-transparent one. An index
// outside 0 to 2 would leave all three dim.
ui::WidgetPtr carouselDotWidget(int currentPage) {
  ui::WidgetList dots;
  for (int i = 0; i < 3; ++i) {
    dots.push_back(ui::Container(
        {.decoration =
             ui::BoxDecoration{.color = i == currentPage ? ui::Color(0xFFFFFFFF) : ui::Color(0x80FFFFFF),
                               .shape = ui::BoxShape::circle},
         .width = duahSize(5),
         .height = duahSize(5),
         .margin = ui::EdgeInsets::all(duahSize(4))}));
  }
  return ui::Row({.children = std::move(dots), .mainAxisAlignment = ui::MainAxisAlignment::center});
}

// The title serves both as the label of the tap target and as the visible text. Expanded gives the
// text the width left by the icon, and beyond two lines it ends in an ellipsis.
ui::WidgetPtr DuahListItemWidget::build(ui::BuildContext&) const {
  auto tap = onTap;
  return labelledTapTarget(
      title, tap,
      ui::Container(
          {.padding = ui::EdgeInsets::symmetric(duahSize(16), duahSize(14)),
           .decoration =
               ui::BoxDecoration{.color = kCard, .borderRadius = ui::BorderRadius::circular(duahSize(12))},
           .child = ui::Row(
               {.children = {
                    ImageAssetWidget({.assetName = "duah_icon.png", .height = duahSize(24)}),
                    ui::SizedBox({.width = duahSize(14)}),
                    ui::Expanded({.child = ui::Text(
                                      title, {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                     .fontSize = duahSize(15),
                                                                     .fontWeight = ui::FontWeight::w500,
                                                                     .fontFamily = "Poppins"},
                                              .directionFromText = true,
                                              .overflow = ui::TextOverflow::ellipsis,
                                              .maxLines = 2})})}})}));
}

std::unique_ptr<ui::StateBase> DuahListModal::createState() const {
  return std::make_unique<DuahListState>();
}
// Each opening gets a new state, so the details start at the first page again.
std::unique_ptr<ui::StateBase> DuahDetailsModal::createState() const {
  return std::make_unique<DuahDetailsState>();
}

// Finishes when the list sheet closes, while the details sheet is opened without anyone waiting
// for it.
runtime::Future<void> showDuahListModal(ui::BuildContext& context) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return DuahListModal(); },
                .backgroundColor = ui::Colors::transparent,
                .isScrollControlled = true,
                .routeSettings = {.name = "duah_list"}});
}

}  // namespace tessarin
