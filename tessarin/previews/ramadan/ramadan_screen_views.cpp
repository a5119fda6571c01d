/*
 * Registers the Ramadan tab, its sheets and the moon-sighting banner as pictures over sample data.
 * A table gives each view its name, the options it accepts, whether it needs sample fasts, and a
 * function that builds its widget. All of them go through one holder widget, whose state makes the
 * managers, fills the tracker store if asked, and then creates the fasting manager. Until that
 * manager exists the holder shows a plain background; afterwards it builds the view below the
 * providers.
 */
#include "tessarin/previews/ramadan/ramadan_screen_views.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/intl.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/fasting_tracker_info_modal.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/fasting_tracker_whats_new_modal.h"
#include "tessarin/components/menstruation_info_modal.h"
#include "tessarin/components/moon_sighting/ramadan_moon_sighting_modal.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/screens/ramadan_screen/ramadan_screen.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::DateTime;

// The language reads "en" even when none was given, so langGiven is what tells a chosen English
// from the default. For guides, page counts from 0 although the command line counts from 1.
struct ViewOptions {
  std::string lang = "en";
  bool langGiven = false;  // else the language the host wraps the view in
  bool rtl = false;
  int page = 0;  // guides: 0-3; fasting tracker: days from today
  RamadanMoonSightingModal::ModalState state = RamadanMoonSightingModal::ModalState::question;
};

// "--lang CODE", "--rtl", and, where the view has them, "--page N" and "--state S".
ViewOptions parseOptions(const std::vector<std::string>& args, bool pages, bool guidePages, bool states) {
  // The three flags say which options the view has. An option it lacks is handed back as unknown,
  // so "--page 2" is not taken for the Ramadan tab.
  ViewOptions o;
  PreviewLanguage language = readPreviewOptions(args, [&o, pages, guidePages, states](const std::string& a,
                                                                                     const std::function<std::string()>& value) {
    if (a == "--page" && pages) {
      std::string v = value();
      try {
        size_t used = 0;
        // stoi stops at the first character that isn't part of the number: "3x" gives 3 with one
        // character used out of two, and the length check rejects it. Text without a number and
        // values too large for an int throw by themselves and end in the same error.
        o.page = std::stoi(v, &used);
        if (used != v.size()) throw std::invalid_argument(v);
      } catch (const std::exception&) {
        throw core::ArgumentError("bad page '" + v + "'");
      }
      if (guidePages) {
        if (o.page < 1 || o.page > 4) throw core::ArgumentError("--page runs from 1 to 4");
        // From the user's 1-4 to the guide's 0-3: "--page 4" opens page 3.
        o.page -= 1;
      } else if (o.page < -3650 || o.page > 3650) {
        throw core::ArgumentError("--page is a number of days within ten years of today");
      }
    } else if (a == "--state" && states) {
      std::string v = value();
      if (v == "question") {
        o.state = RamadanMoonSightingModal::ModalState::question;
      } else if (v == "no") {
        o.state = RamadanMoonSightingModal::ModalState::noFeedback;
      } else if (v == "yes") {
        o.state = RamadanMoonSightingModal::ModalState::yesConfirmation;
      } else {
        throw core::ArgumentError("--state is question, no or yes");
      }
    } else {
      return false;
    }
    return true;
  });
  o.langGiven = !language.lang.empty();
  if (o.langGiven) o.lang = language.lang;
  // In this function Arabic alone implies right to left; for another language the flag comes from
  // --rtl.
  o.rtl = language.rtl || o.lang == "ar";
  return o;
}

// A few missed fasts of the last Ramadan that has begun: the 2nd (travel), the 3rd (health, made
// up yesterday) and the 4th (menstruation), and one Shawwal fast when Shawwal has come.
runtime::Future<void> seedSampleFasts(TrackerRepository& store, DateTime now) {
  // Month 9 of the Umm al-Qura calendar is Ramadan. From that month on the current Hijri year is
  // used, before it the previous one: in month 8 of 1447 the samples fall in 1446, in month 9 in
  // 1447.
  auto today = platform::UmmAlQura::fromGregorian(now.year(), now.month(), now.day());
  int year = today.month >= 9 ? today.year : today.year - 1;
  auto dayOf = [&](int month, int day) {
    auto g = platform::UmmAlQura::toGregorian(year, month, day);
    // Noon keeps the date on its day even if the clock shifts by an hour.
    return DateTime::local(g.year, g.month, g.day, 12);
  };
  struct Sample {
    int day;
    const char* reason;
    bool madeUp;
  };
  // The fasts are stored one after another, each awaited before the next, so they go in by day.
  for (const Sample& s : {Sample{2, "Travel", false}, Sample{3, "Health", true}, Sample{4, "Menstruation", false}}) {
    FastingDay f;
    f.date = dayOf(9, s.day);
    f.reason = s.reason;
    f.hijriDay = s.day;
    f.hijriMonth = 9;
    f.hijriYear = year;
    if (s.madeUp) {
      f.isMadeUp = true;
      f.dateTimeMadeUp = now - core::Duration::days(1);
    }
    co_await store.addMissedFastingDay(f);
  }
  // Holds in months 10 to 12. From the new Hijri year on, the samples belong to the previous year
  // and no Shawwal fast is added.
  if (today.year == year && today.month >= 10) {
    SunnahFastingDay d;
    // The 1st of Shawwal is Eid al-Fitr, not a day of fasting, so the 2nd is the earliest that
    // fits. This record keeps its date as text, unlike the missed fasts above.
    d.day = "2";
    d.month = "10";
    d.year = std::to_string(year);
    d.sunnahFast = "Shawwal";
    co_await store.addSunnahFastingDay(d);
  }
}

// The managers of one picture, made once the picture's loop runs (at the picture's time).
class PreviewHolder : public ui::StatefulWidget {
 public:
  PreviewHolder(ViewOptions options, std::function<ui::WidgetPtr(const ViewOptions&)> home, bool seed)
      : options(std::move(options)), home(std::move(home)), seed(seed) {}
  ViewOptions options;
  std::function<ui::WidgetPtr(const ViewOptions&)> home;
  bool seed;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PreviewHolderState final : public ui::State<PreviewHolder> {
 public:
  void initState() override {
    PrayersViewOptions p;
    p.lang = widget().options.lang;
    p.rtl = widget().options.rtl;
    // Comes before the fixture, so a permission request made while the managers are built already
    // finds its answer.
    PrayerScreenFixture::grantNotifications();
    // Made ahead of the tracker store, because the fixture supplies preferences in memory when the
    // host has none.
    fixture_ = std::make_shared<PrayerScreenFixture>(p);
    store_ = std::make_shared<SharedPrefsTrackerRepository>();
    // Not awaited: build() can run before it finishes and has to cope with fasting_ still being
    // null.
    runtime::unawaited(start(), "preview store");
  }

  void dispose() override {
    // The manager is null if the picture goes away before start() is done, and it must not be
    // disposed twice.
    if (fasting_ && !fasting_->isDisposed()) fasting_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    if (!fasting_) return ui::ColoredBox({.color = ZandrelColor::sheetNavy});
    bool rtl = widget().options.rtl;
    std::string lang = widget().options.lang;
    // The surrounding language counts just when none was given. An Arabic host then turns the view
    // right to left, while --rtl still holds for any language.
    if (auto outer = ui::Localizations::maybeLocaleOf(context); outer && !widget().options.langGiven) {
      lang = outer->languageCode();
      rtl = rtl || lang == "ar";
    }
    ui::WidgetPtr home = widget().home(widget().options);
    // The providers stand above the app, so sheets opened from within it can read the managers
    // too. Three managers belong to this state; the DateTimeManager is made by its provider.
    return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        fixture_->prayers,
        ui::ChangeNotifierProvider<ThemeManager>::value(
            fixture_->theme,
            ui::ChangeNotifierProvider<FastingTrackerManager>::value(
                fasting_,
                ui::ChangeNotifierProvider<DateTimeManager>(
                    {.create = [](ui::BuildContext&) { return std::make_shared<DateTimeManager>(); },
                     .child = previewApp(home, {.lang = lang, .rtl = rtl})}))));
  }

 private:
  runtime::Future<void> start() {
    // Taken before the first wait, while this state certainly exists.
    auto alive = lifetime();
    if (widget().seed) co_await seedSampleFasts(*store_, DateTime::now());
    // The state may be gone once the seeding is done. The token is tested first, since mounted()
    // would already read the state itself.
    if (alive.expired() || !mounted()) co_return;
    // Made after the seeding, so the manager finds the sample fasts from the start. setState then
    // replaces the plain background with the view.
    setState([&] { fasting_ = std::make_shared<FastingTrackerManager>(store_.get()); });
  }

  std::shared_ptr<PrayerScreenFixture> fixture_;
  std::shared_ptr<SharedPrefsTrackerRepository> store_;
  // The manager is given a bare pointer to the store. Declared after store_, this member is
  // released before it.
  std::shared_ptr<FastingTrackerManager> fasting_;
};

std::unique_ptr<ui::StateBase> PreviewHolder::createState() const { return std::make_unique<PreviewHolderState>(); }

// A sheet at the bottom of the dimmed tab it opens over.
ui::WidgetPtr overDimmedTab(ui::WidgetPtr sheet) {
  // The alpha 0x8A is 138 of 255, so black at about 54 % lies over the navy, and the sheet is
  // drawn on top undimmed.
  return ui::ColoredBox({.color = ZandrelColor::deepNavy,
                         .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                  .child = ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = sheet})})});
}

// guidePages has an effect only together with pages: it chooses between guide pages 1-4 and a
// number of days.
struct Variant {
  const char* name;
  const char* description;
  const char* usage;
  bool pages, guidePages, states, seed;
  std::function<ui::WidgetPtr(const ViewOptions&)> home;
};

}  // namespace

void registerRamadanRenderableViews(ui::raster::RenderRegistry& registry) {
  // The entries are filled by position, so the four booleans must keep the order pages,
  // guidePages, states, seed. The fasting tracker's true, false, false, true means a page in days
  // and sample fasts.
  const std::vector<Variant> variants{
      {"ramadan", "the Ramadan tab: the count to Iftar or Fajr, today's Fajr and Maghrib, the trackers, the dua",
       "      --rtl  --lang CODE\n", false, false, false, false,
       [](const ViewOptions&) -> ui::WidgetPtr { return RamadanScreen(); }},
      {"moon-sighting", "the moon-sighting sheet: the question, the no and the yes states",
       "      --state question|no|yes  --rtl  --lang CODE\n", false, false, true, false,
       [](const ViewOptions& o) -> ui::WidgetPtr {
         // Worked out when the widget is built, so the Hijri year is that of the picture and not
         // of the registration.
         auto today = platform::UmmAlQura::fromGregorian(DateTime::now().year(), DateTime::now().month(), DateTime::now().day());
         return overDimmedTab(RamadanMoonSightingModal({}, {.state = o.state, .confirmedYear = today.year}));
       }},
      {"moon-sighting.banner", "the prayers screen's moon-sighting banner", "      --rtl  --lang CODE\n", false, false,
       false, false,
       [](const ViewOptions&) -> ui::WidgetPtr {
         return ui::ColoredBox(
             {.color = ZandrelColor::deepNavy,
              .child = ui::Padding({.padding = ui::EdgeInsets::all(20),
                                    .child = ui::Align({.alignment = ui::Alignment::topCenter(),
                                                        .child = RamadanMoonSightingBanner({.onTap = [] {}, .onClose = [] {}})})})});
       }},
      {"fasting-tracker", "the fasting tracker sheet over sample fasts of the last Ramadan",
       "      --page DAYS (from today)  --rtl  --lang CODE\n", true, false, false, true,
       [](const ViewOptions& o) -> ui::WidgetPtr {
         // Page 0 is today, so "--page -1" opens on yesterday.
         return overDimmedTab(FastingTrackerModal(AdditionalPrayersService::calendarStartIndex() + o.page));
       }},
      {"fasting-tracker-info", "the fasting tracker's four-page guide", "      --page 1-4  --rtl  --lang CODE\n", true, true,
       false, false, [](const ViewOptions& o) -> ui::WidgetPtr { return overDimmedTab(FastingTrackerInfoModal(o.page)); }},
      {"fasting-tracker-whats-new", "the fasting tracker's what's-new sheet", "      --rtl  --lang CODE\n", false, false,
       false, false, [](const ViewOptions&) -> ui::WidgetPtr { return overDimmedTab(FastingTrackerWhatsNewInfoModal()); }},
      {"menstruation-info", "the four-page guide to menstruation mode", "      --page 1-4  --rtl  --lang CODE\n", true, true,
       false, false, [](const ViewOptions& o) -> ui::WidgetPtr { return overDimmedTab(MenstruationInfoModal(o.page)); }},
  };
  for (const auto& v : variants) {
    ui::raster::RenderableView view;
    view.name = v.name;
    view.description = v.description;
    view.optionsUsage = v.usage;
    // The builders run after this function has returned and its table is gone, so they hold a copy
    // of the entry and not a reference.
    Variant copy = v;
    // Default options leave langGiven false, so a view built without arguments follows the
    // language around it.
    view.build = [copy] { return PreviewHolder(ViewOptions{}, copy.home, copy.seed); };
    view.buildWithOptions = [copy](const std::vector<std::string>& args) {
      return PreviewHolder(parseOptions(args, copy.pages, copy.guidePages, copy.states), copy.home, copy.seed);
    };
    onPhone(view.defaults);
    // Set after onPhone(), so that the 1600 ms stand.
    view.defaults.advance = core::Duration::milliseconds(1600);
    registry.add(std::move(view));
  }
}

}  // namespace tessarin
