/*
 * Registers three pictures of the tracker's trends, each drawn over sample data rather than a
 * user's own. A registered builder makes a Holder from the parsed options and a function that
 * draws the content. Its state fills a tracker store through seed(), loads the metrics from it,
 * creates the fasting manager and then rebuilds. From that rebuild on, the content sits under
 * providers for both notifiers, inside the preview app frame. The order matters: the notifiers
 * must come after the seeding, and the content after the notifiers.
 */
#include "tessarin/previews/tracker/trend_views.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/analytics_modal/analytics_modal.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/screens/habits_screen/progress_dialog.h"
#include "tessarin/screens/habits_screen/trends/day_view_metric.h"
#include "tessarin/screens/habits_screen/trends/fasting_tracker_tally.h"
#include "tessarin/screens/habits_screen/trends/prayer_stats_metric.h"
#include "tessarin/screens/habits_screen/trends/prayer_trends_metric.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::DateTime;

// langGiven tells an asked-for "en" from the default "en"; without it the host's own locale could
// not take over when no language was named.
struct Options {
  std::string lang = "en";
  bool langGiven = false;
  bool rtl = false;
  int page = 0;  // the analytics sheet: 0 prayers, 1 fasting
};

// Pages is true for a view that takes --page. For the others the callback answers false to --page,
// as it does to any option it doesn't know. A value other than the two names throws
// core::ArgumentError instead of falling back to a page. Arabic sets rtl by itself, so "--lang ar"
// needs no --rtl.
Options parse(const std::vector<std::string>& args, bool pages) {
  Options o;
  PreviewLanguage language = readPreviewOptions(args, [&o, pages](const std::string& a, const std::function<std::string()>& value) {
    if (a == "--page" && pages) {
      std::string v = value();
      if (v == "prayers") {
        o.page = 0;
      } else if (v == "fasting") {
        o.page = 1;
      } else {
        throw core::ArgumentError("--page is prayers or fasting");
      }
    } else {
      return false;
    }
    return true;
  });
  o.langGiven = !language.lang.empty();
  if (o.langGiven) o.lang = language.lang;
  o.rtl = language.rtl || o.lang == "ar";
  return o;
}

// 26 days of marks with gaps and late prayers, today half done; three fasts to make up; white
// days in this Hijri month and the one before; four Shawwal fasts of the last season.
runtime::Future<void> seed(TrackerRepository& store, DateTime now) {
  DateTime today = localMidnightOf(now);
  for (int d = 0; d < 26; ++d) {
    for (int p = 0; p < 5; ++p) {
      // The remainders scatter the marks in a fixed pattern, so each run gives the same history. A
      // gap (0) is tested before a late prayer (2): d = 0, p = 0 meets both tests and becomes 0.
      // With d = 6, p = 0 the first remainder is 42 % 11 = 9 and the second is 0, so the mark is
      // 2. With d = 1, p = 0 neither is 0 and the mark is 1.
      int64_t status = (d * 7 + p * 3) % 11 == 0 ? 0 : (d + p) % 6 == 0 ? 2 : 1;
      // These two override the pattern and so must follow it. Today ends as 0, 1, 1, 0, 0, and the
      // day nine days back has status 3 for all five prayers.
      if (d == 0 && p >= 3) status = 0;
      if (d == 9) status = 3;
      co_await store.setPrayerStatus(subtractCalendarDays(today, d), kAllPrayerNames[p], status);
    }
  }
  // The dates lie 200 to 203 days back, well clear of the 26 marked days. Just the first is made
  // up, which leaves three owing.
  for (int i = 0; i < 4; ++i) {
    FastingDay f;
    f.date = subtractCalendarDays(today, 200 + i);
    f.reason = "Travel";
    f.isMadeUp = i == 0;
    co_await store.addMissedFastingDay(f);
  }
  auto hijri = platform::UmmAlQura::fromGregorian(now.year(), now.month(), now.day());
  auto add = [&](int64_t year, int month, int day) -> runtime::Future<std::string> {
    SunnahFastingDay s;
    s.year = std::to_string(year);
    s.month = std::to_string(month);
    s.day = std::to_string(day);
    s.sunnahFast = month == 10 ? "Shawwal" : "WhiteDays";
    return store.addSunnahFastingDay(s);
  };
  co_await add(hijri.year, hijri.month, 13);
  co_await add(hijri.year, hijri.month, 15);
  // Month 1 steps back to month 12 of the year before: from month 1 of 1448 the earlier white days
  // go into month 12 of 1447.
  int prevMonth = hijri.month == 1 ? 12 : hijri.month - 1;
  int64_t prevYear = hijri.month == 1 ? hijri.year - 1 : hijri.year;
  for (int d : {13, 14, 15}) co_await add(prevYear, prevMonth, d);
  int64_t season = AnalyticsModal::shawwalSeasonYear(hijri.month, hijri.year);
  for (int d = 2; d <= 5; ++d) co_await add(season, 10, d);
}

class Holder : public ui::StatefulWidget {
 public:
  Holder(Options o, std::function<ui::WidgetPtr(const Options&)> home) : options(std::move(o)), home(std::move(home)) {}
  Options options;
  std::function<ui::WidgetPtr(const Options&)> home;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class HolderState final : public ui::State<Holder> {
 public:
  void initState() override {
    // The picture's own store of sample marks (in memory) when the host has none open.
    usePreviewStore();
    store_ = std::make_shared<SharedPrefsTrackerRepository>();
    // initState can't wait for the seeding, so start() runs on by itself and build() shows plain
    // navy until it is through.
    runtime::unawaited(start(), "tracker preview");
  }
  void dispose() override {
    // Both notifiers are created by this state, so it disposes of them. Either can still be null
    // here: a view closed during the seeding has neither, and one closed while the metrics load
    // has no fasting manager.
    if (fasting_ && !fasting_->isDisposed()) fasting_->dispose();
    if (metrics_ && !metrics_->isDisposed()) metrics_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    // fasting_ is the last thing start() sets, so testing it alone also guarantees that metrics_
    // is there for the provider below.
    if (!fasting_) return ui::ColoredBox({.color = ZandrelColor::deepNavy});
    bool rtl = widget().options.rtl;
    std::string lang = widget().options.lang;
    // Without --lang the surrounding locale decides the language, and an Arabic one also turns the
    // layout. An explicit --rtl survives either way. The options passed on to home stay as parsed;
    // the resolved language reaches the content through previewApp.
    if (auto outer = ui::Localizations::maybeLocaleOf(context); outer && !widget().options.langGiven) {
      lang = outer->languageCode();
      rtl = rtl || lang == "ar";
    }
    return ui::ChangeNotifierProvider<TrackerMetricsNotifier>::value(
        metrics_, ui::ChangeNotifierProvider<FastingTrackerManager>::value(
                      fasting_, previewApp(widget().home(widget().options), {.lang = lang, .rtl = rtl})));
  }

 private:
  runtime::Future<void> start() {
    // Taken before the first co_await, because the state may be gone when the coroutine resumes.
    // After each wait the expired() test comes first: mounted() is a call on this object and may
    // not be made once it is destroyed.
    auto alive = lifetime();
    co_await seed(*store_, DateTime::now());
    if (alive.expired() || !mounted()) co_return;
    metrics_ = std::make_shared<TrackerMetricsNotifier>(store_.get());
    auto loading = metrics_->load({});
    co_await loading;
    if (alive.expired() || !mounted()) co_return;
    // This assignment goes through setState because it is what switches build() from the navy box
    // to the content. metrics_ needed no rebuild, as nothing reads it for drawing before this
    // point.
    setState([&] { fasting_ = std::make_shared<FastingTrackerManager>(store_.get()); });
  }

  // Declared first so that it is destroyed last: both notifiers below are handed a raw pointer to
  // this store.
  std::shared_ptr<SharedPrefsTrackerRepository> store_;
  std::shared_ptr<TrackerMetricsNotifier> metrics_;
  std::shared_ptr<FastingTrackerManager> fasting_;
};

std::unique_ptr<ui::StateBase> Holder::createState() const { return std::make_unique<HolderState>(); }

ui::WidgetPtr cards(const Options&) {
  double u = Dimensions::dynamicSizeOf(1);
  auto gap = [u] { return ui::SizedBox({.height = 16 * u}); };
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  return ui::ColoredBox(
      {.color = ZandrelColor::deepNavy,
       .child = ui::Center({.child = ui::Column({.children = {DayViewMetric({.showNewBadge = true}), gap(), PrayerTrendsMetric({.showNewBadge = true}),
                                                              gap(), FastingTallyTracker({.dayPageIndex = today, .showNewBadge = true}), gap(),
                                                              PrayerStreakBanner({.streakDays = 6}), gap(), PrayerStatsMetric()},
                                                 .mainAxisSize = ui::MainAxisSize::min})})});
}

// The sheet at the bottom of the dimmed tab, on the page asked for.
ui::WidgetPtr analyticsSheet(const Options& o) {
  return ui::ColoredBox({.color = ZandrelColor::deepNavy,
                         .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                  .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                      .child = AnalyticsModal(AdditionalPrayersService::calendarStartIndex(),
                                                                                              true, {}, o.page)})})});
}

}  // namespace

void registerTrackerTrendRenderableViews(ui::raster::RenderRegistry& registry) {
  struct Variant {
    const char* name;
    const char* description;
    const char* usage;
    bool pages;
    std::function<ui::WidgetPtr(const Options&)> home;
  };
  const std::vector<Variant> variants{
      {"tracker.cards", "the tracker's trend cards: the week's rings, prayer trends, fasting tally, streak banner, statistics",
       "      --rtl  --lang CODE\n", false, cards},
      {"tracker.analytics", "the tracker's analytics sheet", "      --page prayers|fasting  --rtl  --lang CODE\n", true,
       analyticsSheet},
      {"tracker.progress", "the progress ring after a held mark, filled to 0.6 over the blurred cards", "      --rtl  --lang CODE\n", false,
       [](const Options& o) -> ui::WidgetPtr {
         // Later children paint over earlier ones: the cards, then black at about half strength
         // (0x80 of 0xFF), then the ring. Moving the black box to the end would dim the ring too.
         return ui::Stack({.children = {cards(o), ui::ColoredBox({.color = ui::Color(0x80000000)}),
                                        ProgressRingPanel({.from = 0.4, .to = 0.6})},
                           .fit = ui::StackFit::expand});
       }},
  };
  for (const auto& v : variants) {
    ui::raster::RenderableView view;
    view.name = v.name;
    view.description = v.description;
    view.optionsUsage = v.usage;
    // The builders are kept in the registry after this function returns, when the local variants
    // vector is gone. They therefore capture a copy, not the loop's reference.
    Variant copy = v;
    view.build = [copy] { return Holder(Options{}, copy.home); };
    view.buildWithOptions = [copy](const std::vector<std::string>& args) { return Holder(parse(args, copy.pages), copy.home); };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(1200);
    registry.add(std::move(view));
  }
}

}  // namespace tessarin
