/*
 * Draws the tracker in fixed situations over preferences in memory and the picture's clock.
 * Registration turns each variant into a view; building one makes a holder, whose first build
 * makes the fixture. The fixture fills the store, answers the Screen Time channel and creates the
 * managers, and then wraps the screen in their providers. The store and the channel registry are
 * shared by the process, so a fixture sets them for its own options rather than relying on what an
 * earlier picture left. A separate view shows bare prayer slots, one of them pressed by code.
 */
#include "tessarin/previews/tracker/habits_screen_views.h"

#include "core/errors.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/provider.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/widgets/interactive_prayer_slots.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"
#include "tessarin/utils/dimensions.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"

namespace tessarin {

namespace {

constexpr ui::Color kTrackerBackground = ZandrelColor::navy;

// The five slots of a day in their card, with Asr pressed on the first frame: the render's
// advance of 400 ms shows its ring half full.
class SlotPreview : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Owns the key that joins the two halves of the picture: build attaches it to the Asr slot, and
// the callback from initState uses it to press that slot.
class SlotPreviewState final : public ui::State<SlotPreview> {
 public:
  void initState() override {
    // The slot has no state until the first frame has built it, so the press waits for the end of
    // that frame. The callback holds a copy of the key, not this object, and does nothing if the
    // slot is not in the tree by then.
    ui::Binding::instance().addPostFrameCallback([key = asr_](core::Duration) {
      if (auto* s = key.currentState()) s->handlePressStart();
    });
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto* l10n = AppLocalizations::of(context);
    // Gives an empty name when there are no localizations. The default case serves index 4, the
    // last slot.
    auto name = [&](int i) -> std::string {
      if (!l10n) return "";
      switch (i) {
        case 0: return l10n->fajr();
        case 1: return l10n->dhuhr();
        case 2: return l10n->asr();
        case 3: return l10n->maghrib();
        default: return l10n->isha();
      }
    };
    const char* times[] = {"05:12", "12:24", "15:41", "18:02", "19:20"};
    // Read by the same index as the names and times, so row 2 is Asr at 15:41 with status 0. The
    // three lists must keep one order and five entries.
    const int statuses[] = {1, 2, 0, 3, 0};
    ui::WidgetList rows;
    for (int i = 0; i < 5; ++i) {
      // Only row 2 carries the global key, since such a key may stand in one place of the tree at
      // a time.
      ui::Key key = i == 2 ? ui::Key(asr_) : ui::Key();
      rows.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(20),
                                                                       Dimensions::dynamicSizeOf(12)),
                                  .child = PrayerTimeSlotWidget({.status = statuses[i],
                                                                 .prayerName = name(i),
                                                                 .timeText = times[i],
                                                                 .key = key})}));
    }
    ui::WidgetPtr card = ui::Container(
        {.decoration = ui::BoxDecoration{.color = ui::Color(0xFFFFFFFF).withOpacity(0.05),
                                         .borderRadius = ui::BorderRadius::circular(Dimensions::dynamicSizeOf(20))},
         .margin = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(16), 0),
         .child = ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min})});
    // The practice slot borrows the last row's name and time (Isha, 19:20) but has its own status
    // 2, while Isha in the card has 0.
    ui::WidgetPtr practice = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(36), Dimensions::dynamicSizeOf(12)),
         .child = ui::Column({.children = {TutorialProgressBar(1, 5), ui::SizedBox({.height = Dimensions::dynamicSizeOf(16)}),
                                           FullInteractiveSlot({.prayerName = name(4), .timeText = times[4], .status = 2})},
                              .mainAxisSize = ui::MainAxisSize::min})});
    return ui::ColoredBox(
        {.color = kTrackerBackground,
         .child = ui::Center({.child = ui::Column({.children = {card, ui::SizedBox({.height = Dimensions::dynamicSizeOf(40)}),
                                                                practice},
                                                   .mainAxisSize = ui::MainAxisSize::min})})});
  }

 private:
  // Kept in the state so that rebuilds reuse the same key. A new key on each build would throw
  // away the slot's state, and the running press with it.
  ui::GlobalKey<PrayerTimeSlotWidgetState> asr_;
};

// Defined down here because make_unique needs the complete SlotPreviewState.
std::unique_ptr<ui::StateBase> SlotPreview::createState() const { return std::make_unique<SlotPreviewState>(); }

// The tracker's managers over a store in memory, kept alive by the tree. The phone is at the
// prayers fixture's place (Makkah), its clock in that place's zone unless the host gives one.
PrayersViewOptions makkahPhone() { return PrayersViewOptions{}; }

// Holds everything one tracker picture needs. It must stay alive and in place while the screen is
// shown, because the services keep a pointer to its pending field.
struct TrackerViewFixture {
  explicit TrackerViewFixture(TrackerViewOptions o) : options(std::move(o)), prayersFixture(makkahPhone()) {
    auto& prefs = platform::SharedPrefs::instance();  // the prayers fixture made one
    // These four keys are written before the screen is built. Both date stamps come from the
    // picture's clock in local time, as this constructor runs during the first build.
    runtime::unawaited(prefs.setString("shownMenstruationInfoModalDate", core::DateTime::now().toLocal().toIso8601String()),
                       "view");
    runtime::unawaited(prefs.setBool("newFeatureAnalyticsSeen", true), "view");
    runtime::unawaited(prefs.setBool("newFeatureBadgesSeen", true), "view");
    runtime::unawaited(prefs.setString("shownFastingTrackerInfoModalDate", core::DateTime::now().toLocal().toIso8601String()),
                       "view");
    // Pictures drawn one after another in a process share the store: each sets both switches.
    runtime::unawaited(options.menstruation ? prefs.setBool("isMenstruating", true) : prefs.remove("isMenstruating"),
                       "view");
    // Off removes the key instead of storing false, which leaves the store as if the switch had
    // never been touched.
    runtime::unawaited(
        options.debugTools ? prefs.setBool("enableTrackerDebugging", true) : prefs.remove("enableTrackerDebugging"), "view");
    // The statuses and the missed fast below are both recorded for this day. With the clock at 3
    // March and an offset of -2 it is 1 March.
    core::DateTime day = addCalendarDays(core::DateTime::now(), options.dayOffset);
    // With writeStatuses off the loop ends before its first pass and the stored statuses stay as
    // they are. Otherwise statuses must hold at least five entries, because the index is not
    // checked.
    for (int i = 0; i < 5 && options.writeStatuses; ++i) {
      runtime::unawaited(store.setPrayerStatus(day, prayerNameFromInt(i), options.statuses[size_t(i)], PrayerSource::ui),
                         "view");
    }
    // Blocking on, as the host's Screen Time facility answers it.
    bool blocking = options.orvessaBlocking;
    // The handler captures a plain bool rather than the fixture, so it can still answer after the
    // fixture is gone.
    platform::ChannelRegistry::instance().setMethodHandler(
        ScreenTimeService::kChannel, platform::syncHandler([blocking](const platform::MethodCall& call) -> core::Json {
          const std::string& m = call.method();
          if (m == "isAuthorized" || m == "hasSelectedApps") return blocking;
          if (m == "isFeatureEnabled" || m == "isBlocking") return blocking;
          // The count agrees with hasSelectedApps above: 3 apps when blocking is on, none when it
          // is off.
          if (m == "getSelectedAppsCount") return blocking ? 3 : 0;
          if (m == "isBypassActive") return false;
          // Other methods get a null answer instead of an error.
          return nullptr;
        }));
    fasting = std::make_shared<FastingTrackerManager>();
    if (options.missedFast) {
      FastingDay fast;
      fast.date = day;
      fast.reason = "Travel";
      runtime::unawaited(fasting->addMissedFastingDay(fast), "view");
    }
    for (const auto& sunnah : options.sunnahFasts) runtime::unawaited(fasting->addSunnahFastingDay(sunnah), "view");
    orvessa = std::make_shared<OrvessaStateManager>();
    metrics = std::make_shared<TrackerMetricsNotifier>();
    services = std::make_shared<HabitsScreenServices>();
    services->locationAlwaysGranted = [] { return runtime::Future<bool>::value(true); };
    // An offset of 0 is stored as a value too, so the services see a request for today and not an
    // empty optional.
    pending = options.dayOffset;
    services->pendingTrackerDayOffset = &pending;
  }
  ~TrackerViewFixture() {
    // The check keeps a manager that is already disposed from being disposed a second time.
    if (fasting && !fasting->isDisposed()) fasting->dispose();
  }

  // Builds the tree from the inside out. The metrics, Orvessa and fasting providers sit inside
  // previewApp, while the prayer and date managers are placed around it. DateTimeManager is
  // created by its provider; the other managers are the fixture's own and are passed in by value.
  ui::WidgetPtr app() {
    bool rtl = options.rtl;
    // A replacement screen receives the same services as HabitsScreen, so it sees the same pending
    // day and location answer.
    ui::WidgetPtr home = options.screen ? options.screen(services) : ui::WidgetPtr(HabitsScreen({.services = services}));
    home = ui::ChangeNotifierProvider<TrackerMetricsNotifier>::value(metrics, home);
    home = ui::ChangeNotifierProvider<OrvessaStateManager>::value(orvessa, home);
    home = ui::ChangeNotifierProvider<FastingTrackerManager>::value(fasting, home);
    return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayersFixture.prayers,
        ui::ChangeNotifierProvider<DateTimeManager>(
            {.create = [](ui::BuildContext&) { return std::make_shared<DateTimeManager>(); },
             .child = previewApp(home, {.lang = options.lang, .rtl = rtl, .pinDirection = true})}));
  }

  TrackerViewOptions options;
  // Members are constructed in the order declared, so the prayers fixture has its preference store
  // in place before the repository is made and before the constructor body writes.
  PrayerScreenFixture prayersFixture;
  SharedPrefsTrackerRepository store;
  std::shared_ptr<FastingTrackerManager> fasting;
  std::shared_ptr<OrvessaStateManager> orvessa;
  std::shared_ptr<TrackerMetricsNotifier> metrics;
  std::shared_ptr<HabitsScreenServices> services;
  std::optional<int64_t> pending;
};

// The fixture is made at the first build, under the picture's clock: made with the view, its
// statuses would be written for the day the host was started, not the day drawn.
class TrackerFixtureHolder : public ui::StatelessWidget {
 public:
  explicit TrackerFixtureHolder(TrackerViewOptions o)
      : options(std::move(o)), fixture(std::make_shared<std::shared_ptr<TrackerViewFixture>>()) {}
  TrackerViewOptions options;
  // The outer pointer is a cell made with the widget and shared by its copies. That lets the const
  // build fill it once, and later builds of any copy find the same fixture.
  std::shared_ptr<std::shared_ptr<TrackerViewFixture>> fixture;
  ui::WidgetPtr build(ui::BuildContext&) const override {
    if (!*fixture) *fixture = std::make_shared<TrackerViewFixture>(options);
    return (*fixture)->app();
  }
};

}  // namespace

// Lays the arguments over the given base. An absent language keeps the base's own, and
// right-to-left can be switched on here but not off: "--lang ar" alone gives rtl true, while
// "--lang fr" leaves rtl as it was.
TrackerViewOptions TrackerViewOptions::parse(const std::vector<std::string>& args, TrackerViewOptions o) {
  PreviewLanguage language = readPreviewOptions(args);
  if (!language.lang.empty()) o.lang = language.lang;
  o.rtl = o.rtl || language.rtl || o.lang == "ar";
  return o;
}

ui::WidgetPtr trackerScreenView(const TrackerViewOptions& o) {
  // Nothing is written to the store yet; that waits for the holder's first build.
  return TrackerFixtureHolder(o);
}

void registerTrackerRenderableViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView slot;
  slot.name = "tracker.slot";
  slot.description = "the tracker's prayer slots (Asr held half way) and a practice slot under the tutorial's bar";
  slot.build = [] {
    // The app's store, as the hold's haptics read their tuning from it.
    usePreviewStore();
    return ui::WidgetPtr(SlotPreview());
  };
  // Together with the press after the first frame this sets how full the Asr ring is drawn, so a
  // change here changes the picture.
  slot.defaults.advance = core::Duration::milliseconds(400);
  registry.add(std::move(slot));

  struct Variant {
    const char* name;
    const char* description;
    TrackerViewOptions options;
    // Makkah is three hours ahead of UTC, so the evening variant's 16 means 19:00 there.
    int utcHour = 13;  // 16:00 in Makkah, in Asr's window
  };
  // Fields left out keep the defaults of TrackerViewOptions: the first variant names no statuses
  // and so shows 1, 2, 1, 0, 3 on day offset 0.
  const Variant variants[] = {
      {"tracker", "the tracker tab on 3 March 2026 (14 Ramadan, a white day): marked, late, unmarked and excused prayers, app blocking on",
       {.orvessaBlocking = true}},
      {"tracker.past", "the tracker on a past day (1 March 2026, the eve of the white days)",
       {.dayOffset = -2, .statuses = {1, 1, 2, 1, 0}}},
      {"tracker.white-day", "the tracker on a white day with a missed fast", {.statuses = {1, 1, 1, 0, 0}, .missedFast = true}},
      {"tracker.evening", "the tracker after Maghrib: the day header's Hijri date has turned to 15 Ramadan",
       {.statuses = {1, 1, 1, 1, 0}}, 16},
  };
  for (const auto& v : variants) {
    ui::raster::RenderableView view;
    view.name = v.name;
    view.description = v.description;
    view.optionsUsage = "      --rtl  --lang CODE\n";
    // The registered functions outlive this loop and its local array, so they hold a copy of the
    // options. Each call starts from that copy, and arguments given for one picture do not reach
    // the next.
    TrackerViewOptions base = v.options;
    view.build = [base] { return trackerScreenView(base); };
    view.buildWithOptions = [base](const std::vector<std::string>& args) {
      return trackerScreenView(TrackerViewOptions::parse(args, base));
    };
    onPhone(view.defaults);
    // Given in UTC so that the instant, and with it the prayer window in Makkah, does not depend
    // on the host's time zone.
    view.defaults.at = core::DateTime::utc(2026, 3, 3, v.utcHour);
    view.defaults.advance = core::Duration::milliseconds(500);
    registry.add(std::move(view));
  }
}

}  // namespace tessarin
