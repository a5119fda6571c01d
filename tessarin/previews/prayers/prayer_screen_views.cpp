/*
 * Renders the prayers tab, its variants and the notification settings sheet over it. Options, from
 * the command line or set by a variant, go to prayerScreenView, which installs the channel answers
 * and then builds a PrayerScreenFixture; that order matters because the managers are created in
 * the fixture's constructor. The fixture's app method builds the screen or the do-not-disturb
 * view, adds the modal or the mosque layer if asked, and puts the managers around it. A holder
 * widget owns the fixture, so the managers last as long as the picture. Preferences, weather and
 * flag overrides are shared by the process.
 */
#include "tessarin/previews/prayers/prayer_screen_views.h"

#include "core/errors.h"
#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "platform/alarm_centre.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/notification_modal/notification_modal.h"
#include "tessarin/components/notification_modal/reminder_cards.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/masjid/masjid_view_fixture.h"
#include "tessarin/screens/prayers_screen/prayer_screen.h"
#include "tessarin/screens/prayers_screen/prayer_screen_header.h"
#include "tessarin/screens/prayers_screen/prayer_screen_mosques.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/services/weather/weather_service.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"

namespace tessarin {

PrayersViewOptions PrayersViewOptions::parse(const std::vector<std::string>& options) {
  PrayersViewOptions o;
  // Fields such as expanded, bothAsr, dayOffset and modalPrayer have no option here; the
  // registered variants set them after parsing.
  PreviewLanguage language = readPreviewOptions(options, [&o](const std::string& a, const std::function<std::string()>& value) {
    if (a == "--weather") {
      o.weather = value();
      // Checked here because the fixture dereferences the same lookup without testing it. Options
      // filled in by code must likewise name a known condition.
      if (!weatherConditionNamed(*o.weather)) throw core::ArgumentError("unknown weather condition '" + *o.weather + "'");
    } else if (a == "--animated-clouds") {
      o.animatedClouds = true;
    } else if (a == "--from") {
      o.from = value();
      if (*o.from != "day" && *o.from != "night" && *o.from != "fajr") throw core::ArgumentError("bad look '" + *o.from + "'");
    } else if (a == "--system-off") {
      o.systemOff = true;
    } else if (a == "--in-app-off") {
      o.inAppOff = true;
    } else if (a == "--alarms") {
      o.alarms = true;
    } else if (a == "--mosque") {
      o.mosque = value();
      // The constructor and app() use the directory entry without a null check, so this test is
      // what keeps an unknown ID from reaching them.
      if (!masjid_service::MasjidDirectory::builtIn().find(*o.mosque))
        throw core::ArgumentError("no mosque \"" + *o.mosque + "\" in the local directory");
    } else {
      return false;
    }
    return true;
  });
  if (!language.lang.empty()) o.lang = language.lang;
  o.rtl = language.rtl || o.lang == "ar";
  return o;
}

void PrayerScreenFixture::grantNotifications() {
  // Answers "granted" to whatever method is called on the permission channel and replaces a
  // handler set earlier. It is static, so it can run before a fixture exists, and nothing here
  // removes the handler again.
  platform::ChannelRegistry::instance().setMethodHandler(
      platform::Permissions::kChannel, platform::syncHandler([](const platform::MethodCall&) { return core::Json("granted"); }));
}

PrayerScreenFixture::PrayerScreenFixture(const PrayersViewOptions& o) : options(o) {
  // Comes first because the preference writes further down need the store.
  usePreviewStore();
  auto& prefs = platform::SharedPrefs::instance();
  PrayerTimeManagerSettings s;
  s.latitude = 21.4225;
  s.longitude = 39.8262;
  s.cityName = o.manualLocation ? "Makkah - default" : "Makkah";
  if (o.mosque) {
    // At the mosque's city.
    const auto* m = masjid_service::MasjidDirectory::builtIn().find(*o.mosque);
    // Places the phone a little south-west of the mosque: 0.006 degrees of latitude is roughly 670
    // metres. app() repeats the same two offsets for the mosque layer, so change them together or
    // the two will disagree about where the phone is.
    s.latitude = m->lat - 0.006;
    s.longitude = m->lng - 0.012;
    // Falls back to the mosque's own name when the directory gives no city.
    s.cityName = m->city.value_or(m->name);
  }
  s.paramInt = 4;
  s.inAppAutomaticLocationPermission = !o.manualLocation;
  PrayerTimeManagerDependencies d;
  // The prayer manager sees each feature flag as off. The alarm flag takes another route, the
  // override on FeatureFlagManager further down.
  d.isFeatureEnabled = [](FeatureFlag) { return false; };
  d.encodedFeatureFlags = [] { return std::string("{}"); };
  d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  prayers = std::make_shared<PrayerTimeManager>(s, d);
  if (o.bothAsr) prayers->setShowBothAsrMithl(true);
  // The preferences repeat what the managers are given directly, so code reading either source
  // sees the same location mode, city and notification switch.
  runtime::unawaited(prefs.setBool("manualMode", o.manualLocation), "fixture");
  runtime::unawaited(prefs.setString("cityName", *s.cityName), "fixture");
  runtime::unawaited(prefs.setBool("allNotifications", !o.inAppOff), "fixture");
  // The Dhuhr reminder as its card stores it: on, 15 minutes before.
  runtime::unawaited(prefs.setBool("prayerReminderOn1", true), "fixture");
  runtime::unawaited(prefs.setString("minsOption1", PrayerReminderWidget::chipOptions()[0]), "fixture");

  NotificationManagerSettings n;
  n.fajrAllowed = n.sunriseAllowed = n.dhuhrAllowed = n.asrAllowed = n.maghribAllowed = n.ishaAllowed = true;
  n.maghribAdhan = n.fajrAdhan = true;
  n.dhuhrReminder = true;
  n.notifsAllowed = true;
  // The zone follows the final coordinates, including those of a chosen mosque, so it must be
  // worked out after they have been set.
  n.currentTimeZone = usePreviewDeviceZone(s.latitude.value_or(0), s.longitude.value_or(0));
  notifications = std::make_shared<NotificationManager>(n);
  // The two switches are separate: one stands for the system's permission, the other for the app's
  // own setting. Both act on a manager that starts with everything allowed.
  if (o.systemOff) notifications->setSystemNotificationsEnabled(false);
  if (o.inAppOff) notifications->setNotifsAllowed(false);
  if (o.alarms) FeatureFlagManager::setOverride(FeatureFlag::prayerAlarm, true);
  theme = std::make_shared<ThemeManager>(PrayerPageTheme::AUTO);
  services = std::make_shared<PrayerScreenServices>();
  if (o.weather) {
    // The developer's override: the sky shows the condition asked for, no fetch.
    auto& w = WeatherService::instance();
    w.setWeatherServiceEnabled(true);
    w.setWeatherOverrideEnabled(true);
    w.setDebugWeatherCondition(*weatherConditionNamed(*o.weather));
    w.setWeatherAnimationsEnabled(o.animatedClouds);
  }
  // Two flags encode three looks: night gives (true, false), fajr gives (false, true) and day
  // gives (false, false). Saved here, before app() creates the screen, so it counts as the look
  // shown last.
  if (o.from) ThemeTransitionService::saveLastTheme(*o.from == "night", *o.from == "fajr");
  if (o.expanded) services->additionalTimes->triggerExpandAdditionalTimes();
}

PrayerScreenFixture::~PrayerScreenFixture() {
  // A test may have disposed a manager already, so each is checked first.
  if (prayers && !prayers->isDisposed()) prayers->dispose();
  if (notifications && !notifications->isDisposed()) notifications->dispose();
}

ui::WidgetPtr PrayerScreenFixture::app() {
  bool rtl = options.rtl, dnd = options.dnd;
  auto servicesCopy = services;
  int offset = options.dayOffset;
  // The do-not-disturb view takes the place of the whole screen, so services and the day offset
  // play no part in it.
  ui::WidgetPtr home = dnd ? ui::WidgetPtr(DoNotDisturb())
                           : ui::WidgetPtr(PrayerScreen({.services = servicesCopy, .initialDayOffset = offset}));
  if (options.modalPrayer) {
    // The sheet as the row's tap opens it: its own route over the tab, behind the route's barrier
    // (a screen reader meets the sheet alone).
    int index = *options.modalPrayer;
    // The builder may run many times, but the sheet must open once. The flag is shared so that
    // copies of the function see the same value.
    auto opened = std::make_shared<bool>(false);
    home = ui::Builder([home, index, opened](ui::BuildContext& c) -> ui::WidgetPtr {
      if (!*opened) {
        *opened = true;
        ui::BuildContext* at = &c;
        // A route cannot be pushed while the tree is being built, so opening waits until the frame
        // is done. The context may have left the tree by then, hence the mounted check.
        ui::Binding::instance().addPostFrameCallback([at, index](core::Duration) {
          if (at->mounted()) runtime::unawaited(showNotificationModal(*at, index), "notification settings");
        });
      }
      return home;
    });
  }
  ui::WidgetPtr shown = ui::ChangeNotifierProvider<DateTimeManager>(
      {.create = [](ui::BuildContext&) { return std::make_shared<DateTimeManager>(); },
       .child = previewApp(home, {.lang = options.lang, .rtl = rtl})});
  if (options.mosque) {
    // The screen's view of the mosques is the app's, over the fixture's managers.
    auto screenMosques = std::make_shared<std::shared_ptr<AppPrayerScreenMosques>>();
    // A local copy lets the lambda share ownership of the services without capturing this.
    auto services = this->services;
    const auto* m = masjid_service::MasjidDirectory::builtIn().find(*options.mosque);
    // ownPrayerManagers is off so that the layer does not bring its own prayer managers; the ones
    // provided at the end of this method are then found from inside it.
    shown = MasjidViewFixture({.saved = {*options.mosque},
                               .selected = 1,
                               // The phone a short walk from the mosque.
                               .latitude = m->lat - 0.006,
                               .longitude = m->lng - 0.012,
                               .ownPrayerManagers = false,
                               .builder = [shown, screenMosques, services](ui::BuildContext& c, int64_t) -> ui::WidgetPtr {
                                 // Made on the first build and kept across rebuilds. The context
                                 // lookup returns null once the element is unmounted, so the
                                 // object does not hand out a dead context.
                                 if (!*screenMosques) {
                                   ui::BuildContext* at = &c;
                                   *screenMosques = std::make_shared<AppPrayerScreenMosques>(
                                       [at]() -> ui::BuildContext* { return at->mounted() ? at : nullptr; });
                                   // Set before shown is returned, so the screen beneath finds the
                                   // mosques in its services when it is built.
                                   services->mosques = *screenMosques;
                                 }
                                 return shown;
                               }});
  }
  // These providers wrap everything, the mosque layer included, so its builder context can reach
  // the managers too. Being the value form, they take objects the fixture already owns.
  return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
      prayers, ui::ChangeNotifierProvider<NotificationManager>::value(
                   notifications, ui::ChangeNotifierProvider<ThemeManager>::value(theme, shown)));
}

namespace {

// The tree keeps its fixture alive for as long as it is shown.
class FixtureHolder : public ui::StatelessWidget {
 public:
  explicit FixtureHolder(std::shared_ptr<PrayerScreenFixture> f) : fixture(std::move(f)) {}
  std::shared_ptr<PrayerScreenFixture> fixture;
  ui::WidgetPtr build(ui::BuildContext&) const override { return fixture->app(); }
};

}  // namespace

ui::WidgetPtr prayerScreenView(const PrayersViewOptions& o) {
  // One of the branches runs each time, so the permission answer left by an earlier view in this
  // process is replaced.
  if (o.systemOff) {
    platform::ChannelRegistry::instance().setMethodHandler(
        platform::Permissions::kChannel, platform::syncHandler([](const platform::MethodCall&) { return core::Json("denied"); }));
  } else {
    PrayerScreenFixture::grantNotifications();
  }
  if (o.alarms) {
    // The system's alarm facility, there and allowed; the view only reads it.
    platform::ChannelRegistry::instance().setMethodHandler(
        platform::AlarmCentre::kChannel, platform::syncHandler([](const platform::MethodCall& call) -> core::Json {
          // Reports the facility as present and authorised; other calls get null. Together with
          // the flag override in the fixture's constructor this makes up what --alarms promises.
          if (call.method() == "isAvailable") return true;
          if (call.method() == "authorizationStatus") return "authorized";
          return nullptr;
        }));
  }
  // Constructed last, so the managers start with the channel answers already installed.
  return FixtureHolder(std::make_shared<PrayerScreenFixture>(o));
}

void registerPrayerScreenRenderableViews(ui::raster::RenderRegistry& registry) {
  // The phone is in Makkah with the fixture's place, so the rows read its wall clock.
  struct Variant {
    const char* name;
    const char* description;
    void (*apply)(PrayersViewOptions&);
  };
  // Each entry changes at most one field of the default options; the plain tab changes none.
  const Variant variants[] = {
      {"prayers", "the prayers tab: today's times, the current prayer, the count to the next", [](PrayersViewOptions&) {}},
      {"prayers.expanded", "the prayers tab with the additional times shown",
       [](PrayersViewOptions& o) { o.expanded = true; }},
      {"prayers.both-asr", "the prayers tab with both Asr rows", [](PrayersViewOptions& o) { o.bothAsr = true; }},
      {"prayers.manual-location", "the prayers tab with the location set by hand (the no-location notice)",
       [](PrayersViewOptions& o) { o.manualLocation = true; }},
      {"prayers.dnd", "the do-not-disturb view", [](PrayersViewOptions& o) { o.dnd = true; }},
      {"prayers.tomorrow", "the prayers tab on tomorrow's page", [](PrayersViewOptions& o) { o.dayOffset = 1; }},
  };
  for (const auto& v : variants) {
    ui::raster::RenderableView view;
    view.name = v.name;
    view.description = v.description;
    view.optionsUsage =
        "      --rtl  --lang CODE  --weather CONDITION (rain, partlyCloudy, …)  --animated-clouds\n"
        "      --from day|night|fajr (the look last shown; with --advance, the catch-up mid-way)\n";
    // The tab itself also on a saved mosque's page (mosque access on, the mosque of the local
    // directory saved and chosen, the phone at its city).
    if (std::string(v.name) == "prayers")
      view.optionsUsage += "      --mosque lon-al-furqan|lon-tawhid-brixton (or another ID of the local directory)\n";
    // The function pointer is copied, so the two lambdas do not refer to the local variants array
    // after registration.
    auto apply = v.apply;
    view.build = [apply] {
      PrayersViewOptions o;
      apply(o);
      return prayerScreenView(o);
    };
    view.buildWithOptions = [apply](const std::vector<std::string>& args) {
      PrayersViewOptions o = PrayersViewOptions::parse(args);
      // Applied on top of the parsed options, so the variant's own field is set whatever the
      // arguments were.
      apply(o);
      return prayerScreenView(o);
    };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::seconds(1);
    registry.add(std::move(view));
  }
  // The position in this array is the index passed to showNotificationModal, so the order must
  // match what that function expects. For i = 3 the view is called "notification-modal.asr" and
  // opens the sheet with index 3.
  static const char* prayers[] = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
  for (int i = 0; i < 6; ++i) {
    ui::raster::RenderableView view;
    view.name = std::string("notification-modal.") + prayers[i];
    view.description = std::string("the notification settings of ") + prayers[i] + " over the prayers tab";
    view.optionsUsage = "      --rtl  --lang CODE  --system-off  --in-app-off  --alarms (the alarm facility and its flag)\n";
    view.build = [i] {
      PrayersViewOptions o;
      o.modalPrayer = i;
      return prayerScreenView(o);
    };
    view.buildWithOptions = [i](const std::vector<std::string>& args) {
      PrayersViewOptions o = PrayersViewOptions::parse(args);
      // The prayer comes from the view's name, not from an option, and is filled in after parsing.
      o.modalPrayer = i;
      return prayerScreenView(o);
    };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::seconds(1);
    registry.add(std::move(view));
  }
}

}  // namespace tessarin
