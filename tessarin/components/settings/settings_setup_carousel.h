#pragma once
// The settings tab's set-up carousel: one card per feature still to set up (the watch app, the
// Fajr smart alarm, Orvessa, the widgets), in that order. None: nothing at all; one: a plain
// row; more: an endless loop that advances itself once per card (2 s, then every 5 s) until
// anything touches it, reporting each card seen, tapped or dismissed.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "runtime/timer.h"
#include "ui/foundation/listenable.h"
#include "ui/widgets/framework.h"

namespace ui {
class ScrollController;
}

namespace runtime {
template <class T>
class ValueNotifier;
}

namespace tessarin {

class SettingsSetupCarousel : public ui::StatefulWidget {
 public:
  static constexpr double kInset = 24, kGap = 12;
  static constexpr core::Duration kFirstAdvance = core::Duration::seconds(2);
  static constexpr core::Duration kAdvancePeriod = core::Duration::seconds(5);
  static constexpr core::Duration kAdvanceDuration = core::Duration::milliseconds(650);
  explicit SettingsSetupCarousel(std::function<void()> onWatchTap, ui::Key key = {})
      : StatefulWidget(std::move(key)), onWatchTap(std::move(onWatchTap)) {}
  std::function<void()> onWatchTap;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The cards shown now, in order: "apple_watch", "fajr_smart_alarm", "orvessa", "premium_widget".
struct SetupCardConditions {
  bool watchFlag = false, watchLoaded = false, watchPaired = false, watchSetUp = false, watchDismissed = false;
  bool fajrCanShow = false, fajrEnabled = false, fajrDismissed = false;
  bool orvessaFlag = false, orvessaConfigured = false, orvessaDismissed = false;
  bool widgetDismissed = false;
};
std::vector<std::string> visibleSetupCards(const SetupCardConditions& conditions);

class SettingsSetupCarouselState : public ui::State<SettingsSetupCarousel> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  // The card ids shown at the last build.
  const std::vector<std::string>& cards() const { return cards_; }
  // The loop's page under the leading inset, none without a position.
  std::optional<int> currentPage() const;
  int advances() const { return advances_; }
  bool autoAdvanceStopped() const { return stopped_; }
  ui::ScrollController* controller() const { return controller_.get(); }

 private:
  runtime::Future<void> load();
  void startAutoAdvance();
  void tick();
  void stopAutoAdvance();
  void reportViewed(const std::string& card);
  void reportCurrent();
  void scheduleCurrentReport();
  // fill: as tall as the carousel (the loop); else its own height.
  ui::WidgetPtr card(ui::BuildContext& context, const std::string& id, int index, double width, bool fill);

  runtime::ValueNotifier<bool>* complete_ = nullptr;
  ui::ListenerSubscription completeSub_;
  bool paired_ = false, loading_ = true;
  std::unique_ptr<ui::ScrollController> controller_;
  runtime::Timer timer_;
  bool stopped_ = false, reportScheduled_ = false;
  int advances_ = 0;
  double extent_ = 0;
  std::vector<std::string> cards_;
  std::set<std::string> waiting_, reported_;
};

}  // namespace tessarin
