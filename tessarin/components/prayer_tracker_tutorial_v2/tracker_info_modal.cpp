/*
 * Shows a bottom sheet with four pages, three around a vector animation and the last around a
 * sample week. One state holds the pager, the index of the visible page and a single animation
 * clock that the three animations share. Taps on the dots only ask the pager to move; the pager
 * then reports the new page, and that report updates the index, rebuilds the sheet and restarts
 * the clock after a wait. A wait outlives the call that began it, so it checks that the state
 * still exists and that no newer wait has begun before it plays.
 */
#include "tessarin/components/prayer_tracker_tutorial_v2/tracker_info_modal.h"

#include <algorithm>
#include <string>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/widgets/day_view_metric_day.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr ui::Color kInfoSheet = ZandrelColor::sheetNavy;
constexpr ui::Color kButton = ZandrelColor::coral;
constexpr ui::Color kWhite{0xFFFFFFFF};

// Indexed by page, for pages 0 to 2 only. The last page draws the week card, so `animation()` must
// not be called with index 3.
const char* const kAnimations[3] = {"assets/prayer_tracker_minitutorial_page_1.json",
                                    "assets/prayer_tracker_minitutorial_page_2.json",
                                    "assets/prayer_tracker_minitutorial_page_3.json"};

double infoSize(double v) { return Dimensions::dynamicSizeOf(v); }

// Takes the size before scaling and scales it here; passing a result of `infoSize` would scale it
// twice.
ui::TextStyle infoPoppins(double size, ui::Color color, ui::FontWeight weight) {
  return ui::TextStyle{.color = color, .fontSize = infoSize(size), .fontWeight = weight, .fontFamily = "Poppins"};
}

class TrackerInfoModalState final : public ui::State<TrackerInfoModal> {
 public:
  void initState() override {
    // An index outside the pages goes to the nearest one: with four pages, 9 becomes 3 and -2
    // becomes 0. The pager starts from the same value, so the dots agree with it before it reports
    // any change.
    visiblePage_ = std::clamp(widget().initialPage, 0, TrackerInfoModal::kPageCount - 1);
    pageController_ = std::make_unique<ui::PageController>(visiblePage_);
    // 3 s until the first drawing has loaded and set its own length.
    animation_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::seconds(3)});
    // The pager reports changes, not the page it starts on, so the first wait begins here. The
    // clock must already exist, because the call rewinds it at once.
    playAnimationWithDelay();
  }

  void dispose() override {
    animation_->dispose();
    pageController_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto media = ui::MediaQuery::of(context);
    // Insets larger than the screen give 0 rather than a negative height. With 852 high and insets
    // of 59 and 34 this is 759, and the sheet takes 0.7 of it, about 531.
    const double safeHeight = std::max(0.0, media.size.height - media.padding.top - media.padding.bottom);
    ui::WidgetList pages;
    // The pages get the full screen height, not the safe one; `page()` takes its upper and lower
    // padding as shares of it.
    for (int i = 0; i < TrackerInfoModal::kPageCount; ++i) pages.push_back(page(context, l10n, i, media.size.height));
    ui::WidgetPtr pager = ui::PageView({.controller = pageController_.get(),
                                        .onPageChanged =
                                            [this](int p) {
                                              // Every change of page comes through here, whatever
                                              // caused it. The rebuild moves the bright dot and
                                              // the page index in the screenshot labels, which
                                              // counts from 0 while the spoken progress counts
                                              // from 1.
                                              setState([&] { visiblePage_ = p; });
                                              playAnimationWithDelay();
                                            },
                                        .children = std::move(pages)});
    return ScreenshotScope(
        {.labels = {{"screen", "tracker"}, {"sheet", "tracker_info"}, {"page_index", std::to_string(visiblePage_)}},
         .active = true,
         .child = ui::Container({.decoration = ui::BoxDecoration{.color = kInfoSheet,
                                                                 .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(infoSize(15)), {})},
                                 .height = safeHeight * 0.7,
                                 .child = pager})});
  }

 private:
  // Rewinds the shared clock and plays it once 1 s later; a later arrival's wait wins.
  void playAnimationWithDelay() {
    // Also stops a run in progress, so the page arrived at stands on its first frame during the
    // wait.
    animation_->reset();
    // Numbers the waits so that only the newest plays. If one arrival takes number 5 and another
    // takes 6 some 400 ms later, the first wait wakes at 1000 ms, finds 6 in `run_` and ends; the
    // second plays at 1400 ms.
    const uint64_t run = ++run_;
    auto alive = lifetime();
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // copies of its parameters, whereas captures would be gone with the temporary lambda at the
    // end of this statement.
    runtime::unawaited(
        [](TrackerInfoModalState* self, std::weak_ptr<void> alive, uint64_t run) -> runtime::Future<void> {
          co_await runtime::delay(core::Duration::seconds(1));
          // `alive` has to be tested first: once the state is destroyed, `self` must not be
          // touched, not even to ask whether it is mounted.
          if (alive.expired() || !self->mounted() || run != self->run_) co_return;
          co_await self->animation_->forward();
        }(this, alive, run),
        "tracker info animation");
  }

  void showNextPage() {
    // The last page has nowhere to go, and a controller that no pager is attached to cannot be
    // moved.
    if (visiblePage_ >= TrackerInfoModal::kPageCount - 1 || !pageController_->hasClients()) return;
    // `visiblePage_` is left for the pager's report to change. A second tap before that report
    // aims at the same page, so quick taps do not skip one.
    runtime::unawaited(pageController_->animateToPage(visiblePage_ + 1, core::Duration::milliseconds(300), ui::Curves::easeInOut),
                       "tracker info page");
  }

  void closeTutorial() { ui::Navigator::maybePop(context()); }

  ui::WidgetPtr animation(int index, std::optional<double> height) {
    // The load callback holds its own copy of the pointer instead of `this`, so it does not depend
    // on the state when a drawing finishes loading late.
    auto clock = animation_;
    return ui::ExcludeSemantics({.child = ui::raster::VectorAnimationView(
                                     {.asset = kAnimations[index],
                                      .progress = animation_,
                                      .height = height,
                                      .onLoaded = [clock](core::Duration d) {
                                        // A drawing that reports no length leaves the present
                                        // duration in place.
                                        if (d > core::Duration()) clock->duration = d;
                                      }})});
  }

  // Lays out one page in two forms: the first puts title, animation and text one below the other,
  // the others put a picture above a title and its explanation. The foot control and the close
  // button are added to both in the same way.
  ui::WidgetPtr page(ui::BuildContext& context, const AppLocalizations& l10n, int index, double screenHeight) {
    const ui::TextStyle explanation = infoPoppins(16, kWhite.withOpacity(0.5), ui::FontWeight::w400);
    auto text = [](std::string s, ui::TextStyle style) {
      return ui::Text(std::move(s), {.style = std::move(style), .textAlign = ui::TextAlign::center});
    };
    ui::WidgetPtr content;
    if (index == 0) {
      // The title stands at the close button's height: it keeps clear of it on both sides, so
      // that a longer one (German, Dutch) stays centred and off the button.
      const double clear = infoSize(8) + infoSize(44) - infoSize(24);
      // The button reaches 8 + 44 = 52 units in from the edge and the page's own padding already
      // covers 24, so 28 more are needed on each side.
      content = ui::Column({.children = {ui::Padding({.padding = ui::EdgeInsets::symmetric(clear, 0),
                                                      .child = text(l10n.introducingPrayerTracker(),
                                                                    infoPoppins(31, kWhite, ui::FontWeight::w600))}),
                                         animation(0, infoSize(180)), text(l10n.trackerInfoDescriptionPageOne(), explanation)},
                            .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween});
    } else {
      static constexpr double kTitleSizes[4] = {31, 18, 18, 16};
      std::string title, body;
      // The comma makes both assignments depend on the condition. A further page needs its own
      // line here, or its title and text stay empty.
      if (index == 1) title = l10n.tickCompletedPrayers(), body = l10n.tickCompletedPrayersDescription();
      if (index == 2) title = l10n.doubleTapForLatePrayers(), body = l10n.doubleTapForLatePrayersDescription();
      if (index == 3) title = l10n.completeStreaks(), body = l10n.completeStreaksDescription();
      ui::WidgetPtr texts = ui::Column({.children = {text(title, infoPoppins(kTitleSizes[index], kWhite, ui::FontWeight::w600)),
                                                     ui::SizedBox({.height = infoSize(8)}), text(body, explanation)},
                                        .mainAxisSize = ui::MainAxisSize::min});
      // On the middle pages the animation takes all the height the texts leave, so it needs none
      // of its own. The week card has a fixed height, and the even spacing below then shares out
      // what is left.
      ui::WidgetPtr top = index == 3 ? weekCard(context, l10n) : ui::Expanded({.child = ui::Center({.child = animation(index, {})})});
      content = ui::Column({.children = {std::move(top), std::move(texts)},
                            .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly});
    }
    // The lower padding keeps the texts above the control at the foot. On a screen 852 high it is
    // about 119, while the ready button, before scaling, reaches 50 + 51 = 101 from the bottom.
    content = ui::Padding({.padding = ui::EdgeInsets::only(infoSize(24), screenHeight * 0.03, infoSize(24), screenHeight * 0.14),
                           .child = std::move(content)});
    ui::WidgetPtr control = index == TrackerInfoModal::kPageCount - 1 ? readyButton(l10n) : pageDots(l10n);
    // Later children lie on top, so the close button comes last and the content cannot cover it or
    // take its touches.
    return ui::Stack({.children = {ui::Positioned::fill(std::move(content)),
                                   ui::Positioned({.left = 0.0, .right = 0.0, .bottom = infoSize(50), .child = ui::Center({.child = control})}),
                                   ui::Positioned({.top = infoSize(8), .right = infoSize(8), .child = closeButton(l10n)})}});
  }

  // The touch area is 44 units around an icon of 24, and the opaque behaviour lets the empty rim
  // take touches too. The semantics node needs its own `onTap`, because it hides everything below
  // it, the gesture detector included.
  ui::WidgetPtr closeButton(const AppLocalizations& l10n) {
    const double size = infoSize(44);
    return ui::Semantics(
        {.label = l10n.trackerTutorialClose(),
         .button = true,
         .onTap = [this] { closeTutorial(); },
         .tooltip = l10n.trackerTutorialClose(),
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = [this] { closeTutorial(); },
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::SizedBox({.width = size,
                                     .height = size,
                                     .child = ui::Center({.child = SVGImage({.assetName = "close_icon.svg",
                                                                             .color = kWhite,
                                                                             .height = infoSize(24),
                                                                             .width = infoSize(24)})})})})});
  }

  // The whole row is a single button that goes one page forward; the dots cannot be tapped one by
  // one.
  ui::WidgetPtr pageDots(const AppLocalizations& l10n) {
    ui::WidgetList dots;
    for (int i = 0; i < TrackerInfoModal::kPageCount; ++i) {
      dots.push_back(ui::Container({.decoration = ui::BoxDecoration{.color = kWhite.withOpacity(i == visiblePage_ ? 1.0 : 0.2),
                                                                    .shape = ui::BoxShape::circle},
                                    .width = infoSize(8),
                                    .height = infoSize(8),
                                    .margin = ui::EdgeInsets::symmetric(infoSize(3), 0)}));
    }
    // The padding belongs to the touch area: 8 + 2 * 18 makes it 44 units high.
    ui::WidgetPtr row = ui::Padding({.padding = ui::EdgeInsets::all(infoSize(18)),
                                     .child = ui::Row({.children = std::move(dots), .mainAxisSize = ui::MainAxisSize::min})});
    return ui::Semantics({.label = l10n.trackerTutorialNext(),
                          .value = l10n.trackerTutorialPageProgress(visiblePage_ + 1, TrackerInfoModal::kPageCount),
                          .hint = l10n.trackerTutorialContinueHint(),
                          .button = true,
                          .onTap = [this] { showNextPage(); },
                          .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = [this] { showNextPage(); },
                                                        .behavior = ui::HitTestBehavior::opaque,
                                                        .child = std::move(row)})});
  }

  ui::WidgetPtr readyButton(const AppLocalizations& l10n) {
    // One string serves both the drawn text and the spoken label, so the two cannot differ.
    const std::string label = l10n.iMReadyToGoButton();
    ui::WidgetPtr box = ui::Container(
        {.decoration = ui::BoxDecoration{.color = kButton, .borderRadius = ui::BorderRadius::circular(infoSize(10))},
         .width = infoSize(349),
         .height = infoSize(51),
         .child = ui::Center({.child = ui::Text(label, {.style = infoPoppins(18, ZandrelColor::navy, ui::FontWeight::w600)})})});
    return ui::Semantics({.label = label,
                          .button = true,
                          .onTap = [this] { closeTutorial(); },
                          .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = [this] { closeTutorial(); }, .child = std::move(box)})});
  }

  // The sample week: a navy card, "7-DAY TRACKER" on the reading side, seven rings at rest.
  ui::WidgetPtr weekCard(ui::BuildContext& context, const AppLocalizations& l10n) {
    // The insets and the alignment name left and right, not start and end, so both have to be
    // swapped by hand. Right to left, the 20 units stand on the right, which with the page's 24
    // puts the label 44 in from the sheet's edge.
    const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    ui::WidgetPtr label = ui::Padding(
        {.padding = ui::EdgeInsets::only(rtl ? 0 : infoSize(20), infoSize(9), rtl ? infoSize(20) : 0, infoSize(2)),
         .child = ui::Align({.alignment = rtl ? ui::Alignment::centerRight() : ui::Alignment::centerLeft(),
                             .child = ui::Text(l10n.trackerTutorialWeekPreview(),
                                               {.style = ui::TextStyle{.color = kWhite.withOpacity(0.3), .fontSize = infoSize(11)}})})});
    // Monday comes first, in step with weekday 1 and the first entry of the sample week.
    const std::string initials[7] = {l10n.mondayInitial(), l10n.tuesdayInitial(),  l10n.wednesdayInitial(), l10n.thursdayInitial(),
                                     l10n.fridayInitial(), l10n.saturdayInitial(), l10n.sundayInitial()};
    ui::WidgetList days;
    // Weekdays count from 1 and the arrays from 0: day 1 reads entry 0 and day 7 reads entry 6.
    for (int d = 1; d <= 7; ++d) {
      days.push_back(DayViewMetricDay({.weekday = d,
                                       .progress = TrackerInfoModal::kWeekSample[size_t(d - 1)],
                                       .label = initials[d - 1],
                                       .allWhiteLabels = false}));
    }
    ui::WidgetPtr rings = ui::Padding(
        {.padding = ui::EdgeInsets::only(infoSize(8), infoSize(8), infoSize(8), 0),
         .child = ui::Row({.children = std::move(days), .mainAxisAlignment = ui::MainAxisAlignment::spaceAround})});
    // The page's own side padding is the card's margin.
    return ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(infoSize(16))},
                          .height = infoSize(100),
                          .child = ui::Column({.children = {std::move(label), std::move(rings)},
                                               .mainAxisSize = ui::MainAxisSize::min})});
  }

  // The pager is given only a raw pointer to this, so the state has to keep it for as long as the
  // pager is in use.
  std::unique_ptr<ui::PageController> pageController_;
  ui::AnimationControllerPtr animation_;
  // Counts from 0. After `initState` only the pager's report changes it.
  int visiblePage_ = 0;
  // The number of the latest wait. It only grows, so an older wait can never match it again.
  uint64_t run_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> TrackerInfoModal::createState() const { return std::make_unique<TrackerInfoModalState>(); }

// Returns at once without waiting for the sheet to close. The route's own background is
// transparent so that the sheet's rounded upper corners show, and the scroll-controlled setting
// lets the sheet take the height it works out for itself.
void showTrackerInfoModal(ui::BuildContext& context) {
  runtime::unawaited(ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return TrackerInfoModal(); },
                                                         .backgroundColor = ui::Color(0x00000000),
                                                         .elevation = 0,
                                                         .isScrollControlled = true}),
                     "tracker info");
}

}  // namespace tessarin
