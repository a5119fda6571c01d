/*
 * Shows the prayer calculation sheets over a small app core made for a picture or a test. Options
 * are parsed into SettingsViewOptions, from which SettingsSheetFixture writes preferences and then
 * builds the managers. Its app method provides those managers above a stage holding the sheet, and
 * a holder widget keeps the fixture alive while the tree refers to it. Preferences, the device
 * zone and channel handlers are shared by the whole process, so they have to be in place before
 * the managers that may read them. The helpers for scenes, channels and registration are open to
 * other previews too.
 */
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"

#include <algorithm>

#include "core/errors.h"
#include "core/json.h"
#include "mirvex/src/rules/method_numbers.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times/source_decision.h"
#include "tessarin/components/prayer_settings/auto_pilot.h"
#include "tessarin/components/prayer_settings/calculation_method_bottom_sheet.h"
#include "tessarin/components/prayer_settings/custom_adjustments_bottom_sheet.h"
#include "tessarin/components/prayer_settings/custom_angle_bottom_sheet.h"
#include "tessarin/components/prayer_settings/high_lat_rule_bottom_sheet.h"
#include "tessarin/components/prayer_settings/madhab_settings.h"
#include "tessarin/components/prayer_settings/malaysia_zone_sheet.h"
#include "tessarin/components/prayer_settings/prayer_times_bottom_sheet.h"
#include "tessarin/components/settings/always_on_location_info_modal.h"
#include "tessarin/components/settings/no_permission_bottom_sheet.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

// One row of the place table: name is the key --place takes, and method is the calculation method
// used when --method is absent.
struct Place {
  const char* name;
  double latitude, longitude;
  const char* city;
  const char* country;
  const char* code;
  int64_t method;
};

const Place kPlaces[] = {
    {"makkah", 21.4225, 39.8262, "Makkah", "Saudi Arabia", "sa", 3},
    {"london", 51.5072, -0.1276, "London", "United Kingdom", "gb", 5},
    {"kuala-lumpur", 3.1390, 101.6869, "Kuala Lumpur", "Malaysia", "my", 22},
    {"istanbul", 41.0082, 28.9784, "Istanbul", "Turkey", "tr", 10},
    {"diyanet-north", 45.5, 9.19, "Milano", "Italy", "it", 23},
};

// Returns a reference into the static table, so it stays valid for the whole run. An unknown name
// throws, which lets parse call this purely as a check and drop the result.
const Place& placeNamed(const std::string& name) {
  for (const auto& p : kPlaces)
    if (name == p.name) return p;
  throw core::ArgumentError("unknown place '" + name + "'");
}

// The page under the sheets: the app's navy with the sheet at its foot.
class SheetStage : public ui::StatelessWidget {
 public:
  SheetStage(SettingsSheetFixture* fixture, std::function<ui::WidgetPtr()> sheet) : fixture(fixture), sheet(std::move(sheet)) {}
  // A plain pointer, not ownership: the fixture must outlive this widget. settingsSheetScene sees
  // to that through SceneHolder; a caller using app() directly has to keep the fixture itself.
  SettingsSheetFixture* fixture;
  std::function<ui::WidgetPtr()> sheet;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // Publishes the page's context to the fixture during build, so home stays null until the tree
    // has been built once and is replaced if the stage is built under another context.
    fixture->home = &context;
    ui::WidgetList layers{ui::ColoredBox({.color = ZandrelColor::navy})};
    // An empty function is allowed and leaves the bare navy page. Otherwise the sheet is made
    // afresh at each build.
    if (sheet) layers.push_back(ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = sheet()}));
    return ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand});
  }
};

}  // namespace

SettingsViewOptions SettingsViewOptions::parse(const std::vector<std::string>& options, const PreviewOptionReader& own) {
  SettingsViewOptions o;
  PreviewLanguage language = readPreviewOptions(options, [&o, &own](const std::string& a, const std::function<std::string()>& value) {
    if (own && own(a, value)) return true;  // the view's own options come first
    if (a == "--place") {
      o.place = value();
      (void)placeNamed(o.place);
    } else if (a == "--method") {
      std::string v = value();
      try {
        size_t used = 0;
        o.paramInt = std::stoll(v, &used);
        // stoll stops at the first character it cannot use, so "5x" yields 5 with used at 1 while
        // the text has 2 characters, and is refused here. This throw, and those of stoll for text
        // without a number or a number out of range, land in the catch below and give one message.
        if (used != v.size() || !mirvex::method_number::isKnown(*o.paramInt)) throw std::invalid_argument(v);
      } catch (const std::exception&) {
        throw core::ArgumentError("--method takes a method number from 0 to 24, not '" + v + "'");
      }
    } else if (a == "--auto") {
      o.autoMethod = true;
    } else if (a == "--jakim") {
      o.jakim = true;
      // The Malaysian timetable needs a Malaysian place, so this replaces an earlier --place. A
      // --place read afterwards replaces it in turn, while jakim stays on.
      o.place = "kuala-lumpur";
    } else if (a == "--zone") {
      o.manualZone = value();
      // A hand-chosen zone implies the timetable: the fixture looks at manualZone only when jakim
      // is set.
      o.jakim = true;
      o.place = "kuala-lumpur";
    } else {
      return false;
    }
    return true;
  });
  if (!language.lang.empty()) o.lang = language.lang;
  // Arabic turns the layout right to left even without --rtl; for another language the flag alone
  // decides.
  o.rtl = language.rtl || o.lang == "ar";
  return o;
}

SettingsSheetFixture::SettingsSheetFixture(const SettingsViewOptions& o, std::function<void(PrayerTimeManagerDependencies&)> adjust)
    : options(o) {
  // The store has to exist before the preferences are used, and the writes below come before the
  // managers are constructed, so that a manager reading its settings at start finds them.
  usePreviewStore();
  auto& prefs = platform::SharedPrefs::instance();
  const Place& place = placeNamed(o.place);
  runtime::unawaited(prefs.setString("countryCode", place.code), "fixture");
  if (o.jakim) {
    LocalitySelection selection = AutomaticLocality{};
    // Without a zone the locality stays automatic, following the coordinates; a zone from --zone
    // replaces it with a manual choice.
    if (o.manualZone) selection = ManualLocality{*o.manualZone};
    for (const PrefWrite& w : PrayerTimeSourceCodec::write(OfficialTimetable{"jakim", selection})) {
      // The codec may return entries that carry no text; those are skipped and only actual values
      // are stored.
      if (w.text) runtime::unawaited(prefs.setString(w.key, *w.text), "fixture");
    }
  }
  // The zone comes from the place's coordinates and is handed to the notification manager below,
  // so both describe the same spot.
  const std::string zone = usePreviewDeviceZone(place.latitude, place.longitude);
  PrayerTimeManagerSettings s;
  s.latitude = place.latitude;
  s.longitude = place.longitude;
  s.cityName = place.city;
  s.countryName = place.country;
  // An explicit --method wins over the table: "--place london" alone uses 5, "--place london
  // --method 3" uses 3.
  s.paramInt = o.paramInt.value_or(place.method);
  s.autoMethodChange = o.autoMethod;
  s.autoPilot = o.autoPilot;
  PrayerTimeManagerDependencies d;
  bool jakim = o.jakim;
  // Answers true for one flag only, and only when jakim was asked for; other flags read as off.
  // The bool is copied, so the function does not depend on the options object.
  d.isFeatureEnabled = [jakim](FeatureFlag f) { return jakim && f == FeatureFlag::malaysiaOfficialTimetable; };
  d.encodedFeatureFlags = [] { return std::string("{}"); };
  d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  // Runs after the defaults and before the manager takes them, so a caller can replace single
  // dependencies and keep the others.
  if (adjust) adjust(d);
  prayers = std::make_shared<PrayerTimeManager>(s, d);
  NotificationManagerSettings n;
  n.fajrAllowed = n.dhuhrAllowed = n.asrAllowed = n.maghribAllowed = n.ishaAllowed = true;
  n.notifsAllowed = true;
  n.currentTimeZone = zone;  // the manager applies its zone to the process
  notifications = std::make_shared<NotificationManager>(n);
  // Without a Screen Time host the feature reads as never set up.
  screenTime_ = std::make_unique<ChannelStandIn>(ScreenTimeService::kChannel, [](const platform::MethodCall& c) -> core::Json {
    if (c.method() == "getSelectedAppsCount") return 0;
    // rfind with position 0 tests for a prefix: "isX" or "hasX" is answered false. The count is
    // handled first by its full name, and what remains gets null.
    if (c.method().rfind("is", 0) == 0 || c.method().rfind("has", 0) == 0) return false;
    return nullptr;
  });
  orvessa = std::make_shared<OrvessaStateManager>();
}

SettingsSheetFixture::~SettingsSheetFixture() {
  if (prayers && !prayers->isDisposed()) prayers->dispose();
  if (notifications && !notifications->isDisposed()) notifications->dispose();
  if (orvessa && !orvessa->isDisposed()) orvessa->dispose();
}

ui::WidgetPtr SettingsSheetFixture::app(std::function<ui::WidgetPtr()> sheet) {
  bool rtl = options.rtl;
  // The managers sit outside previewApp, so whatever is built inside it can look them up. The
  // value form hands over existing objects, which the fixture's destructor disposes. An empty lang
  // becomes nullopt, which leaves the device's language in force.
  return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
      prayers,
      ui::ChangeNotifierProvider<NotificationManager>::value(
          notifications,
          ui::ChangeNotifierProvider<OrvessaStateManager>::value(
              orvessa, previewApp(SheetStage(this, std::move(sheet)), {.lang = options.lang.empty() ? std::nullopt : std::optional<std::string>(options.lang), .rtl = rtl}))));
}

namespace {

// Ties lifetimes to the tree: as long as this widget exists, the fixture that SheetStage points to
// and the optional keep object exist as well.
class SceneHolder : public ui::StatelessWidget {
 public:
  SceneHolder(std::shared_ptr<SettingsSheetFixture> f, std::function<ui::WidgetPtr()> sheet, std::shared_ptr<void> keep)
      : fixture(std::move(f)), sheet(std::move(sheet)), keep(std::move(keep)) {}
  std::shared_ptr<SettingsSheetFixture> fixture;
  std::function<ui::WidgetPtr()> sheet;
  std::shared_ptr<void> keep;
  ui::WidgetPtr build(ui::BuildContext&) const override { return fixture->app(sheet); }
};

// A dialog's look over the page: the dialog centred on a dimmed stage.
ui::WidgetPtr dimmed(ui::WidgetPtr child) {
  return ui::ColoredBox({.color = ui::Color(0x8A000000), .child = ui::Center({.child = std::move(child)})});
}

}  // namespace

ChannelStandIn::ChannelStandIn(std::string channel, std::function<core::Json(const platform::MethodCall&)> answer)
    : channel_(std::move(channel)) {
  auto& channels = platform::ChannelRegistry::instance();
  owns_ = !channels.hasMethodHandler(channel_);
  if (owns_) channels.setMethodHandler(channel_, platform::syncHandler(std::move(answer)));
}

ChannelStandIn::~ChannelStandIn() {
  // Only the instance that installed the handler clears it; an idle one leaves the channel alone.
  if (owns_) platform::ChannelRegistry::instance().setMethodHandler(channel_, nullptr);
}

ui::WidgetPtr settingsSheetScene(std::shared_ptr<SettingsSheetFixture> fixture, std::function<ui::WidgetPtr()> sheet,
                                 std::shared_ptr<void> keep) {
  return ui::WidgetPtr(SceneHolder(std::move(fixture), std::move(sheet), std::move(keep)));
}

void addSettingsSheetView(ui::raster::RenderRegistry& registry, std::string name, std::string description,
                          std::string usage, std::function<ui::WidgetPtr(const std::vector<std::string>&)> make) {
  ui::raster::RenderableView view;
  view.name = std::move(name);
  view.description = std::move(description);
  view.optionsUsage = std::move(usage);
  // make is copied here and moved on the next line; in the opposite order this lambda would
  // capture an emptied function.
  view.build = [make] { return make({}); };
  view.buildWithOptions = std::move(make);
  onPhone(view.defaults);
  view.defaults.advance = core::Duration::seconds(1);
  registry.add(std::move(view));
}

PreviewOptionReader viewStateOption(const std::vector<std::string>& allowed, std::string& state) {
  // allowed is copied into the reader, but state is held by reference, so the caller's string must
  // outlive the reader. It is assigned before the check and thus already holds the refused name
  // when this throws.
  return [allowed, &state](const std::string& a, const std::function<std::string()>& value) {
    if (a != "--state") return false;
    state = value();
    if (std::find(allowed.begin(), allowed.end(), state) == allowed.end()) {
      std::string names;
      // Joins the names for the message: off, on and paused become "off, on, paused".
      for (const auto& n : allowed) names += (names.empty() ? "" : ", ") + n;
      throw core::ArgumentError("--state takes " + names + ", not '" + state + "'");
    }
    return true;
  };
}

void registerPrayerSettingsRenderableViews(ui::raster::RenderRegistry& registry) {
  struct Variant {
    const char* name;
    const char* description;
    std::function<ui::WidgetPtr()> sheet;
    void (*apply)(SettingsViewOptions&);
  };
  auto none = [](SettingsViewOptions&) {};
  std::vector<Variant> variants = {
      {"prayer-times", "the prayer-times settings sheet (the hub of the calculation settings)",
       [] { return ui::WidgetPtr(PrayerTimesBottomSheet()); }, none},
      {"calculation-method", "the calculation method sheet (--jakim: the Malaysian official timetable granted)",
       [] { return ui::WidgetPtr(CalculationMethodBottomSheet()); }, none},
      {"madhab", "the madhab sheet", [] { return ui::WidgetPtr(MadhabBottomSheet()); }, none},
      {"custom-adjustments", "the custom minute adjustments sheet", [] { return ui::WidgetPtr(CustomAdjustmentsBottomSheet()); }, none},
      {"custom-angles", "the custom Fajr and Isha angles sheet", [] { return ui::WidgetPtr(CustomAngleBottomSheet()); }, none},
      {"high-latitude", "the high-latitude rule sheet (--place diyanet-north --method 23: set by Diyanet)",
       [] { return ui::WidgetPtr(HighLatRuleBottomSheet()); }, none},
      {"auto-pilot", "the auto-pilot sheet the Qibla screen opens", [] { return ui::WidgetPtr(AutoPilotBottomSheet()); }, none},
      {"no-permission", "the location permission sheet", [] { return ui::WidgetPtr(NoPermissionBottomSheet()); }, none},
      {"always-location-info", "the \"Always\" location information modal",
       [] { return ui::WidgetPtr(AlwaysOnLocationInfoModal()); }, none},
      {"malaysia-zone", "the Malaysian prayer-zone chooser (--zone CODE: a zone chosen by hand)",
       [] { return ui::WidgetPtr(MalaysiaZoneSheet()); }, [](SettingsViewOptions& o) { o.jakim = true; o.place = "kuala-lumpur"; }},
      {"malaysia-zone-successor", "the dialog before a hand-chosen Selangor zone ends",
       [] {
         // Uses the zone's own end date when the catalogue has one, otherwise 31 December 2026, so
         // the dialog has a day to show either way. If no successor prompt results, an empty box
         // is drawn.
         auto zone = mirvex::MalaysiaZones::zone("SGR01");
         auto day = zone && zone->validTo() ? *zone->validTo() : mirvex::DateComponents{2026, 12, 31};
         auto prompt = MalaysiaZoneService::successorPrompt({3.1390, 101.6869}, ManualLocality{"SGR01"}, day);
         if (!prompt) return ui::WidgetPtr(ui::SizedBox({}));
         return dimmed(MalaysiaZoneSuccessorDialog(*prompt));
       },
       [](SettingsViewOptions& o) { o.jakim = true; o.place = "kuala-lumpur"; }},
  };
  for (auto& v : variants) {
    // Both are copied out because variants is local to this function, while the registered lambda
    // is called later.
    auto apply = v.apply;
    auto sheet = v.sheet;
    addSettingsSheetView(registry, v.name, v.description,
                         "      --rtl  --lang CODE  --place makkah|london|kuala-lumpur|istanbul|diyanet-north\n"
                         "      --method N  --auto  --jakim  --zone CODE\n",
                         [apply, sheet](const std::vector<std::string>& args) {
                           SettingsViewOptions o = SettingsViewOptions::parse(args);
                           // Applied after parsing, so what a variant requires beats the command
                           // line: malaysia-zone with "--place london" still shows Kuala Lumpur. A
                           // new fixture is then built for each picture.
                           apply(o);
                           return settingsSheetScene(std::make_shared<SettingsSheetFixture>(o), sheet);
                         });
  }
}

}  // namespace tessarin
