/*
 * Shows one page per day and lets a controller or a new configuration move it. The state registers
 * itself with the controller, which forwards its calls while attached and does nothing otherwise.
 * Each page change updates currentPage_, and is reported to the screen unless the configuration
 * caused it.
 */
#include "tessarin/screens/prayers_screen/prayer_day_pager.h"

#include "ui/animation/curves.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

void PrayerDayPagerController::jumpToPage(int page) {
  if (state_) state_->jumpTo(page);
}

runtime::Future<void> PrayerDayPagerController::shift(int delta) {
  if (!state_) return runtime::Future<void>::done();
  return state_->shiftBy(delta);
}

std::unique_ptr<ui::StateBase> PrayerDayPager::createState() const { return std::make_unique<PrayerDayPagerState>(); }

void PrayerDayPagerState::attach(PrayerDayPagerController* c) {
  if (c) c->state_ = this;
}
void PrayerDayPagerState::detach(PrayerDayPagerController* c) {
  // Clears the link only if it still points here, so a state that attached to the same controller
  // later is not cut off.
  if (c && c->state_ == this) c->state_ = nullptr;
}

void PrayerDayPagerState::initState() {
  currentPage_ = widget().args.page;
  pageController_ = std::make_unique<ui::PageController>(widget().args.page, true, 1.0);
  attach(widget().args.controller.get());
}

void PrayerDayPagerState::didUpdateWidget(const PrayerDayPager& old) {
  if (old.args.controller != widget().args.controller) {
    detach(old.args.controller.get());
    attach(widget().args.controller.get());
  }
  // Compared with the page on show, not the old configuration's, so a swipe the screen stores and
  // passes back causes no second jump.
  if (widget().args.page != currentPage_ && pageController_->hasClients()) {
    isSyncingFromWidget = true;
    try {
      jumpTo(widget().args.page);
    } catch (...) {
      // Left set, the flag would silence the report of every later swipe.
      isSyncingFromWidget = false;
      throw;
    }
    isSyncingFromWidget = false;
  }
}

void PrayerDayPagerState::dispose() {
  detach(widget().args.controller.get());
}

void PrayerDayPagerState::jumpTo(int page) {
  if (page >= 0 && pageController_ && pageController_->hasClients()) pageController_->jumpToPage(page);
}

runtime::Future<void> PrayerDayPagerState::shiftBy(int delta) {
  // Before page 0 there is nothing: from page 0 a delta of -1 completes without moving.
  if (!pageController_ || !pageController_->hasClients() || currentPage_ + delta < 0) co_return;
  co_await pageController_->animateToPage(currentPage_ + delta, core::Duration::milliseconds(250), ui::Curves::ease);
}

void PrayerDayPagerState::onPageChanged(int page) {
  // Updated even during a sync, because shiftBy and didUpdateWidget both reckon from it.
  currentPage_ = page;
  if (!isSyncingFromWidget && widget().args.onPageChanged) widget().args.onPageChanged(page);
}

ui::WidgetPtr PrayerDayPagerState::build(ui::BuildContext&) {
  const auto& a = widget().args;
  ui::ScrollPhysicsPtr physics;
  // This blocks only the user's drag; the controller can still move the pages.
  if (!a.swipeEnabled) physics = std::make_shared<ui::NeverScrollableScrollPhysics>();
  auto builder = a.itemBuilder;
  return ui::PageView({.controller = pageController_.get(),
                       .physics = physics,
                       .onPageChanged = [this](int p) { onPageChanged(p); },
                       .itemBuilder = [builder](ui::BuildContext& c, int i) { return builder(c, i); }});
}

}  // namespace tessarin
