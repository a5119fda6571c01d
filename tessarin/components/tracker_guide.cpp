/*
 * Builds a sheet of swipeable guide pages and decides when the visible page's animation plays. The
 * state asks the widget's args for the page list on every build and hands all pages to one pager.
 * A page change stores the new index, which the dots and the screenshot labels read, and starts a
 * new delayed playback. Every page shares one animation controller, so a run counter lets only the
 * newest delay start it.
 */
#include "tessarin/components/tracker_guide.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

ui::TextStyle guidePoppins(double size, ui::Color color, ui::FontWeight weight) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

class TrackerGuideSheetState final : public ui::State<TrackerGuideSheet> {
 public:
  void initState() override {
    // The order matters here: the pager starts from pageIndex_, and playAnimationWithDelay()
    // resets controller_, so both must be set before they are used.
    pageIndex_ = widget().args.initialPage;
    pageController_ = std::make_unique<ui::PageController>(pageIndex_, true, 1.0);
    // Three seconds holds only until a loaded animation reports its own length in animation().
    controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::seconds(3)});
    playAnimationWithDelay();
  }

  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto pages = widget().args.pages(l10n);
    auto media = ui::MediaQuery::of(context);
    // The sheet takes 70 % of the height left between the insets: 800 high with 44 above and 34
    // below gives 722 * 0.7 = 505.4. The max keeps the height from going negative when the insets
    // exceed the screen.
    double height = std::max(0.0, media.size.height - media.padding.top - media.padding.bottom) * 0.7;
    ui::WidgetList children;
    for (size_t i = 0; i < pages.size(); ++i) children.push_back(page(l10n, pages[i], int(i), int(pages.size())));
    auto pager = ui::PageView({.controller = pageController_.get(),
                               .onPageChanged =
                                   [this](int p) {
                                     // The rebuild moves the lit dot and the page_index label; the
                                     // replay then cancels any delay still running for the page
                                     // just left.
                                     setState([&] { pageIndex_ = p; });
                                     playAnimationWithDelay();
                                   },
                               .children = std::move(children)});
    return ScreenshotScope(
        {.labels = {{"screen", "tracker"}, {"sheet", widget().args.sheetName}, {"page_index", std::to_string(pageIndex_)}},
         .active = true,
         .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                                                 .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(24), {})},
                                 .height = height,
                                 .child = pager})});
  }

 private:
  // Each call takes a new run number, and a waiting call compares its own with run_ when it wakes.
  // With swipes at 0 s (run 2) and 0.5 s (run 3), run 2 wakes at 1 s, sees 3 and stops; run 3
  // plays at 1.5 s.
  void playAnimationWithDelay() {
    controller_->reset();
    uint64_t run = ++run_;
    auto alive = lifetime();
    // The coroutine gets its values as parameters, not captures: parameters are kept in the
    // coroutine's frame, while captures would die with this temporary lambda before the delay
    // ends. The weak pointer must be tested first after the wait, because self may no longer exist
    // by then.
    runtime::unawaited(
        [](TrackerGuideSheetState* self, std::weak_ptr<void> alive, uint64_t run) -> runtime::Future<void> {
          co_await runtime::delay(core::Duration::seconds(1));
          // A later page change has started its own wait; only the latest one plays.
          if (alive.expired() || !self->mounted() || run != self->run_) co_return;
          co_await self->controller_->forward();
        }(this, alive, run),
        "guide animation");
  }

  ui::WidgetPtr animation(const TrackerGuidePage& p) {
    auto c = controller_;
    return ui::raster::VectorAnimationView({.asset = p.animation,
                                            .progress = controller_,
                                            .height = Dimensions::dynamicSizeOf(220),
                                            .onLoaded = [c](core::Duration d) {
                                              // The callback holds the controller itself, not the
                                              // state, so a load that finishes late still has a
                                              // live object to write to. A zero length is ignored
                                              // and the previous duration stays.
                                              if (d > core::Duration()) c->duration = d;
                                            }});
  }

  // The first page puts its heading above the animation, the others below it. In both layouts the
  // animation is the expanded child, so it absorbs the spare height and the text and footer stay
  // at the bottom.
  ui::WidgetPtr page(const AppLocalizations& l10n, const TrackerGuidePage& p, int index, int count) {
    double side = Dimensions::dynamicSizeOf(24);
    ui::TextStyle heading = guidePoppins(Dimensions::fontSize20(), ui::Color(0xFFFFFFFF), ui::FontWeight::w600);
    ui::TextStyle text = guidePoppins(Dimensions::fontSize14(), ui::Color(0x80FFFFFF), ui::FontWeight::w400);
    ui::WidgetList body;
    if (index == 0) {
      body = {ui::Text(p.heading, {.style = heading, .textAlign = ui::TextAlign::center}),
              ui::Expanded({.child = ui::Center({.child = animation(p)})}),
              ui::Text(p.text, {.style = text, .textAlign = ui::TextAlign::start})};
    } else {
      body = {ui::Expanded({.child = ui::Center({.child = animation(p)})}),
              ui::Text(p.heading, {.style = heading, .textAlign = ui::TextAlign::start}),
              ui::SizedBox({.height = Dimensions::dynamicSizeOf(8)}),
              ui::Text(p.text, {.style = text, .textAlign = ui::TextAlign::start})};
    }
    body.push_back(ui::SizedBox({.height = Dimensions::dynamicSizeOf(20)}));
    // Tested against the count, not a fixed number, so a guide with a single page gets the button
    // at once.
    if (index == count - 1) {
      body.push_back(readyButton(l10n));
    } else {
      // The dots follow pageIndex_, the page in view, not this page's own index, so two pages
      // visible during a swipe light the same dot until the pager reports the change.
      body.push_back(ui::Center({.child = pageDotsWidget(pageIndex_, count)}));
    }
    body.push_back(ui::SizedBox({.height = Dimensions::dynamicSizeOf(28)}));
    return ui::Padding({.padding = ui::EdgeInsets::only(side, Dimensions::dynamicSizeOf(28), side, 0),
                        .child = ui::Column({.children = std::move(body), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  ui::WidgetPtr readyButton(const AppLocalizations& l10n) {
    std::string label = l10n.iMReadyToGoButton();
    auto box = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(0, Dimensions::dynamicSizeOf(14)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(14)},
         .child = ui::Center({.child = ui::Text(label, {.style = guidePoppins(Dimensions::fontSize15(), ZandrelColor::navy,
                                                                         ui::FontWeight::w600)})})});
    // The label is set on the semantics node and the inner text is excluded, so a screen reader
    // announces it once.
    return ui::GestureDetector({.onTap = [this] { ui::Navigator::pop(context()); },
                                .child = ui::Semantics({.label = label, .button = true, .excludeSemantics = true, .child = box})});
  }

  std::shared_ptr<ui::AnimationController> controller_;
  std::unique_ptr<ui::PageController> pageController_;
  int pageIndex_ = 0;
  uint64_t run_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> TrackerGuideSheet::createState() const { return std::make_unique<TrackerGuideSheetState>(); }

// An index outside 0 to count - 1 lights no dot, and a count of 0 gives an empty row. The minimal
// main axis size keeps the row as narrow as its dots, so the caller can centre it.
ui::WidgetPtr pageDotsWidget(int pageIndex, int count) {
  ui::WidgetList dots;
  for (int i = 0; i < count; ++i) {
    dots.push_back(ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0xFFFFFFFF).withOpacity(i == pageIndex ? 1.0 : 0.2),
                                                                  .shape = ui::BoxShape::circle},
                                  .width = 7,
                                  .height = 7,
                                  .margin = ui::EdgeInsets::symmetric(3, 0)}));
  }
  return ui::Row({.children = std::move(dots), .mainAxisSize = ui::MainAxisSize::min});
}

}  // namespace tessarin
