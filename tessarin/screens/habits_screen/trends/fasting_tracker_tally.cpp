/*
 * Feeds a tappable card from an asynchronous count. A change of dependencies or of the widget's
 * settings starts a numbered read of the manager, and only the newest read may store its result in
 * count_, from which build makes the centred paragraph. A tap takes a separate path: it opens the
 * sheet, waits for it to close and then reports the new-feature mark as seen. The state may be
 * gone when either wait ends, so both coroutines check for that before they touch it again.
 */
#include "tessarin/screens/habits_screen/trends/fasting_tracker_tally.h"

#include <string>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace trend_card;

// messageSpans combines the translated message with the styled countPhrase; p[0] marks where the
// phrase belongs, so a language can place it in its own word order. With a count of 3 the phrase
// has the full accent and the words around it 0.5; with 0 both are full.
ui::InlineSpanPtr fastingTallySpan(const AppLocalizations& l10n, int64_t count) {
  ui::TextStyle message{.color = kAccent.withOpacity(count == 0 ? 1.0 : 0.5),
                        .fontSize = Dimensions::fontSize18(),
                        .fontFamily = "Poppins"};
  ui::TextStyle phrase = message;
  phrase.color = kAccent;
  auto countPhrase = std::make_shared<ui::TextSpan>(l10n.trackerFastingDayCount(count, std::to_string(count)), phrase);
  auto children = messageSpans(
      [&](const std::vector<std::string>& p) { return l10n.trackerFastingTallyRemaining(count, p[0]); }, {countPhrase});
  return std::make_shared<ui::TextSpan>(std::string(), message, std::move(children));
}

namespace {

class FastingTallyTrackerState final : public ui::State<FastingTallyTracker> {
 public:
  void didChangeDependencies() override {
    // When this is null, refresh starts no read and count_ stays as it was.
    manager_ = ui::maybeWatch<FastingTrackerManager>(context());
    refresh();
  }
  void didUpdateWidget(const FastingTallyTracker&) override { refresh(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    double u = Dimensions::dynamicSizeOf(1);
    const auto& a = widget().args;
    bool rtl = isRightToLeft(context);
    ui::WidgetList layers{title(l10n.trackerFastingTallyTitle(), rtl, true)};
    if (count_) {
      // Centred in the card, 10 units below its top.
      layers.push_back(ui::Positioned::fill(ui::Padding(
          {.padding = ui::EdgeInsets::only(8 * u, 10 * u, 8 * u, 0),
           .child = ui::Center({.child = ui::Text::rich(fastingTallySpan(l10n, *count_),
                                                        {.textAlign = ui::TextAlign::center, .maxLines = 2})})})));
    }
    // The previous design carries the mark whatever showNewBadge says; the current one needs the
    // badge and must not be in the detail view.
    bool marker = a.previousDesign || (a.showNewBadge && !a.isDetailView);
    if (marker) layers.push_back(newFeatureMark());
    ui::WidgetPtr card = frame(90, ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand}));
    card = ui::GestureDetector({.onTap = [this] { runtime::unawaited(open(), "fasting tally tap"); },
                                .behavior = ui::HitTestBehavior::opaque,
                                .child = card});
    if (a.previousDesign) return card;
    // The child's semantics are excluded, its tap included, so the button's action has to be given
    // again here.
    return ui::Semantics({.label = l10n.trackerOpenFastingTally(),
                          .button = true,
                          .onTap = [this] { runtime::unawaited(open(), "fasting tally tap"); },
                          .excludeSemantics = true,
                          .child = card});
  }

 private:
  void refresh() {
    // The number goes up before the read starts, so a read still under way no longer matches
    // generation_ and drops its result.
    if (manager_) runtime::unawaited(read(++generation_), "fasting tally count");
  }

  runtime::Future<void> read(int64_t generation) {
    auto alive = lifetime();
    auto reading = manager_->missedFastingDaysOrNone();
    auto count = co_await reading;
    // alive is tested first because mounted() and generation_ belong to the state, which may no
    // longer exist. The generation test stops a slow older read from replacing a newer one: if
    // read 2 finishes before read 1, read 1 ends here.
    if (alive.expired() || !mounted() || generation != generation_) co_return;
    // An empty result leaves the last count in place, and an equal one skips the rebuild.
    if (count && count != count_) setState([&] { count_ = count; });
  }

  runtime::Future<void> open() {
    auto alive = lifetime();
    const auto a = widget().args;
    if (!a.previousDesign) {
      if (a.showNewBadge) {
        runtime::unawaited(AnalyticsService::instance().trackWithMap(
            AnalyticsEvent::newFeatureIndicatorTapped, core::Json{{"trend_widget_name", "fasting_tally_tracker"}}));
      }
      // Counted in steps of 24 hours from the present moment: a page index 2 below
      // calendarStartIndex() gives the time 48 hours ago.
      core::DateTime date =
          core::DateTime::now() + core::Duration::hours(24 * (a.dayPageIndex - AdditionalPrayersService::calendarStartIndex()));
      runtime::unawaited(AnalyticsService::instance().trackWithMap(
          AnalyticsEvent::fastingModalOpened,
          core::Json{{"date", date.toIso8601String()}, {"source", "fasting_tally_trends_widget"}}));
    }
    auto closed = showFastingTrackerModal(context(), a.dayPageIndex);
    co_await closed;
    if (alive.expired() || !mounted()) co_return;
    // Read again after the wait, because the parent may have rebuilt the card with another
    // callback while the sheet was open.
    const auto& now = widget().args;  // the card's settings when the sheet closed
    if (!now.previousDesign && now.showNewBadge && now.onNewBadgeSeen) now.onNewBadgeSeen();
  }

  // Borrowed from the context, not owned, and looked up again when dependencies change.
  FastingTrackerManager* manager_ = nullptr;
  // Empty is not the same as 0: empty leaves the paragraph out, while 0 shows it in the full
  // accent.
  std::optional<int64_t> count_;
  int64_t generation_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> FastingTallyTracker::createState() const { return std::make_unique<FastingTallyTrackerState>(); }

ui::WidgetPtr FastingTallyTrackerOld::build(ui::BuildContext&) const {
  return FastingTallyTracker({.dayPageIndex = dayPageIndex, .previousDesign = true});
}

}  // namespace tessarin
