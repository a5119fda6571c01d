#pragma once
// The day pager of the prayers screen's location page: one page per calendar day from page 0
// on, with no last page. The screen moves it through a controller; a page the screen sets by a
// new configuration is not reported back.

#include <functional>
#include <memory>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

class PrayerDayPagerState;

class PrayerDayPagerController {
 public:
  void jumpToPage(int page);
  runtime::Future<void> shift(int delta);
  bool isAttached() const { return state_ != nullptr; }

 private:
  friend class PrayerDayPagerState;
  PrayerDayPagerState* state_ = nullptr;
};

class PrayerDayPager : public ui::StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<PrayerDayPagerController> controller;
    int page = 0;
    std::function<void(int)> onPageChanged{};
    std::function<ui::WidgetPtr(ui::BuildContext&, int)> itemBuilder{};
    bool swipeEnabled = true;
    ui::Key key{};
  };
  explicit PrayerDayPager(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PrayerDayPagerState : public ui::State<PrayerDayPager> {
 public:
  void initState() override;
  void didUpdateWidget(const PrayerDayPager& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  int currentPage() const { return currentPage_; }
  bool isSyncingFromWidget = false;

 private:
  friend class PrayerDayPagerController;
  void jumpTo(int page);
  runtime::Future<void> shiftBy(int delta);
  void onPageChanged(int page);
  void attach(PrayerDayPagerController* c);
  void detach(PrayerDayPagerController* c);

  std::unique_ptr<ui::PageController> pageController_;
  int currentPage_ = 0;
};

}  // namespace tessarin
