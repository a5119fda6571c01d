/*
 * Draws five rows of small squares, one row per prayer and one square per day, with the opacity
 * taken from the prayer's status. The card's build fixes the order of the days and hands the
 * squares one shared tracker manager, a prayer index and a day. Each square's state then fetches
 * its own status, once when it is created and again when the card is rebuilt. Answers come back
 * asynchronously, so a counter in the state lets only the newest read change what is shown.
 */
#include "tessarin/screens/habits_screen_old/prayer_trends_metric_old.h"

#include <string>
#include <vector>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

double trendUnit(double v) { return Dimensions::dynamicSizeOf(v); }

class TrendDot : public ui::StatefulWidget {
 public:
  TrendDot(std::shared_ptr<TrackerManager> manager, int prayer, core::DateTime day)
      : manager(std::move(manager)), prayer(prayer), day(day) {}
  std::shared_ptr<TrackerManager> manager;
  int prayer;
  core::DateTime day;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The dots carry no key, so a rebuilt card keeps the state at each position and hands it a new
// widget. After midnight the same square therefore stands for a later day and needs the fresh
// read.
class TrendDotState : public ui::State<TrendDot> {
 public:
  void initState() override { read(); }
  // Every build of the card reads again; the dot keeps what it shows until the answer comes.
  void didUpdateWidget(const TrendDot&) override { read(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::Padding(
        {.padding = ui::EdgeInsetsDirectional::only(trendUnit(3), 0, 0, 0),
         .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::peach.withOpacity(PrayerTrendsMetricOld::dotOpacity(status_)),
                                                                 .borderRadius = ui::BorderRadius::circular(2)},
                                 .width = trendUnit(8),
                                 .height = trendUnit(8)})});
  }

 private:
  void read() {
    int64_t generation = ++generation_;
    // The lambda captures nothing and takes what it needs as arguments: a coroutine copies its
    // parameters into its frame, while captures would go away with the temporary lambda at the
    // first suspension.
    runtime::unawaited(
        [](TrendDotState* self, std::weak_ptr<void> alive, std::shared_ptr<TrackerManager> m, int prayer, core::DateTime day,
           int64_t generation) -> runtime::Future<void> {
          int64_t status = 0;
          try {
            status = co_await m->getPrayerValue(prayer, day);
          } catch (...) {
            // A failed read counts as unmarked, so the dot drops to 0.1 instead of staying at the
            // waiting strength.
            status = 0;
          }
          // The lifetime check must come first, because self may no longer exist after the wait
          // and the other tests read through it. A read overtaken by a newer one is dropped, even
          // if it answers last. An empty status_ never equals a number, so a first answer of 0
          // still redraws the dot from 0.5 to 0.1.
          if (alive.expired() || !self->mounted() || generation != self->generation_ || self->status_ == status) co_return;
          self->setState([&] { self->status_ = status; });
        }(this, lifetime(), widget().manager, widget().prayer, widget().day, generation),
        "trend dot");
  }

  std::optional<int64_t> status_;
  int64_t generation_ = 0;
};

std::unique_ptr<ui::StateBase> TrendDot::createState() const { return std::make_unique<TrendDotState>(); }

}  // namespace

double PrayerTrendsMetricOld::dotOpacity(std::optional<int64_t> status) {
  if (!status) return 0.5;
  if (*status == 0) return 0.1;
  if (*status == 1) return 1.0;
  return 0.5;
}

core::DateTime PrayerTrendsMetricOld::dotDay(const core::DateTime& now, int d) {
  // The moment is made local before its time is cut off, so the day is the user's own. For 3 March
  // 2026 15:00 and d = 25 this gives midnight of 6 February.
  core::DateTime l = now.toLocal();
  return addCalendarDays(core::DateTime::local(l.year(), l.month(), l.day()), -d);
}

ui::WidgetPtr PrayerTrendsMetricOld::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* language = ui::maybeWatch<LanguageManager>(context);
  bool rtl = language && language->isRightToLeft();
  std::string lang = l10n.localeName.substr(0, 2);
  std::vector<std::string> names = {l10n.fajr(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()};
  std::string widest;
  for (auto& n : names) {
    // Names are upper-cased before their lengths are compared, since that is the text drawn. On a
    // tie the earlier name stays.
    n = localeUpperCase(n, lang);
    if (n.size() > widest.size()) widest = n;
  }
  ui::TextStyle label{.color = ui::Color(0x4DFFFFFF), .fontSize = Dimensions::fontSize7(), .fontFamily = "Poppins"};
  // Without a manager from the caller, one is made for this build and shared by all the dots,
  // which keep it alive while their reads run.
  std::shared_ptr<TrackerManager> manager = args.trackerManager ? args.trackerManager : std::make_shared<TrackerManager>();
  // Taken once, so that all five rows agree on today even if midnight passes during the build.
  core::DateTime now = core::DateTime::now();
  ui::WidgetList labels, rows;
  for (int i = 0; i < 5; ++i) {
    // The hidden copy of the widest label keeps every label the same width.
    labels.push_back(ui::SizedBox(
        {.height = trendUnit(10),
         .child = ui::Stack({.children = {ui::Opacity({.opacity = 0, .child = ui::Text(widest, {.style = label})}),
                                          ui::Positioned::fill(ui::Align(
                                              {.alignment = ui::Alignment::centerRight(),
                                               .child = ui::Text(names[size_t(i)], {.style = label, .maxLines = 1})}))}})}));
    ui::WidgetList dots;
    for (int k = 0; k <= 25; ++k) {
      // Left to right, k = 0 is 25 days back and k = 25 is today. Right to left the row itself is
      // mirrored, so the days are counted the other way and today is the first child.
      int d = rtl ? k : 25 - k;
      dots.push_back(TrendDot(manager, i, dotDay(now, d)));
    }
    rows.push_back(ui::SizedBox({.height = trendUnit(10), .child = ui::Row({.children = std::move(dots), .mainAxisSize = ui::MainAxisSize::min})}));
  }
  // The dots alone are 26 × (8 + 3) = 286 units wide, so the grid is shrunk to the room the card
  // leaves. It is never enlarged.
  ui::WidgetPtr grid = ui::FittedBox(
      {.fit = ui::BoxFit::scaleDown,
       .child = ui::Row({.children = {ui::Column({.children = std::move(labels), .mainAxisSize = ui::MainAxisSize::min}),
                                      ui::SizedBox({.width = trendUnit(1)}),
                                      ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min})},
                         .mainAxisSize = ui::MainAxisSize::min})});
  ui::WidgetPtr card = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(trendUnit(12), trendUnit(8)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(trendUnit(16))},
       .height = trendUnit(100),
       .margin = ui::EdgeInsets::symmetric(trendUnit(24), 0),
       .child = ui::Column({.children = {ui::Text(l10n.pRAYERTRENDS(),
                                                  {.style = ui::TextStyle{.color = ui::Color(0x4DFFFFFF),
                                                             .fontSize = Dimensions::fontSize11(),
                                                             .fontFamily = "Poppins"}}),
                                         ui::SizedBox({.height = trendUnit(4)}), ui::Expanded({.child = grid})}})});
  return ui::Stack({.children = {card, ui::Positioned({.top = trendUnit(6),
                                                      .right = trendUnit(30),
                                                      .child = ImageAssetWidget({.assetName = "New_feature_icon.png",
                                                                                 .height = trendUnit(15)})})}});
}

}  // namespace tessarin
