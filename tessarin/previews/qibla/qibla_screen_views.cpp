/*
 * Stages the Qibla tab without a device and registers it under seven names. A registered preset,
 * with any command arguments parsed over a copy of it, becomes the scene's options. The scene's
 * state turns these into preferences, a simulated heading and position, screen hooks and a view
 * model, in that order, and provides the last two above the app together with the prayer facts.
 * The preference store is process-wide, so a scene installs one when there is none and on disposal
 * removes just the one it installed.
 */
#include "tessarin/previews/qibla/qibla_screen_views.h"

#include <cmath>
#include <cstdlib>

#include "core/errors.h"
#include "platform/heading_host.h"
#include "platform/location_host.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/stream.h"
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_sheet.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/qibla_screen/compass.h"
#include "tessarin/screens/qibla_screen/qibla_app_bindings.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"
#include "tessarin/screens/qibla_screen/update_location_widget.h"
#include "tessarin/services/qibla/qibla_position_source.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// Answers that stay fixed for the scene's life. The automatic permission is false in the
// update-prompt and manual-location states and true in the others.
class SceneFacts : public QiblaPrayerFacts {
 public:
  SceneFacts(std::string city, bool automatic) : city_(std::move(city)), automatic_(automatic) {}
  std::string cityName() const override { return city_; }
  bool vibrateEnabled() const override { return true; }
  bool inAppAutomaticLocationPermission() const override { return automatic_; }

 private:
  std::string city_;
  bool automatic_;
};

class QiblaScene : public ui::StatefulWidget {
 public:
  explicit QiblaScene(QiblaSceneOptions o) : options(std::move(o)) {}
  QiblaSceneOptions options;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class QiblaSceneState : public ui::State<QiblaScene> {
 public:
  // The order matters: preferences, heading and position are in place before the view model is
  // made, so it starts on the scene's values and not on leftovers.
  void initState() override {
    using S = QiblaSceneOptions::State;
    const auto& o = widget().options;
    // A store that is already installed is used as it is. ownPrefs_ stays null then, which later
    // tells dispose() to leave that store alone.
    if (!platform::SharedPrefs::isInitialized()) {
      ownPrefs_ = platform::SharedPreferences::inMemory();
      platform::SharedPrefs::setInstance(ownPrefs_);
    }
    // The flags are written even when false, because a store that was there before may still hold
    // true from an earlier scene. In such a store the values also outlast this scene.
    auto& prefs = platform::SharedPrefs::instance();
    (void)prefs.setBool("autoPilot", o.autoPilot);
    (void)prefs.setBool("debugMode", o.state == S::debugStrip);
    (void)prefs.setBool("manualMode", o.state == S::manualLocation);
    // Both states have a location set 90 minutes ago and no automatic permission; the manualMode
    // preference is what sets them apart.
    if (o.state == S::updatePrompt || o.state == S::manualLocation) {
      // The product is 5,400,000,000 microseconds, beyond 32 bits, hence the LL factor. A scene
      // made at 14:00 stores an update at 12:30.
      auto updated = core::DateTime::fromMicrosecondsSinceEpoch(core::DateTime::now().microsecondsSinceEpoch() - 90 * 60 * 1000000LL, false);
      (void)prefs.setString("locationUpdatedDate", locationUpdatedDateText(updated));
      (void)prefs.setString("locationUpdatedTime", locationUpdatedTimeText(updated));
      // This flag belongs to no scene, so a true left by an earlier update is cleared here.
      locationJustUpdated() = false;
    }
    host_ = std::make_unique<platform::HeadingHost>();
    // One sample at time 0 holds the heading and accuracy of the options. It is the fallback when
    // no script file takes its place.
    host_->setScript({platform::HeadingStep::sample(0, o.heading, o.accuracy)});
    // An explicit heading keeps the script file out. An accuracy given without a heading does not,
    // so a script found here plays instead of it.
    if (!o.headingGiven) {
      try {
        if (auto script = platform::HeadingHost::loadScript()) host_->setScript(std::move(*script));
      } catch (const std::exception& e) {
        // A script that can't be read costs a warning and not the picture: the single sample set
        // above stays.
        ZandrelLogger::warning(std::string("The heading script is not read: ") + e.what(), QiblaViewModel::kCategory);
      }
    }
    // Called before the view model exists, so the callback can still replace the script. The host
    // it receives lives until dispose().
    if (o.onHostReady) o.onHostReady(*host_);
    // The device stands where the options say, with the "always" permission; the view model
    // hears it through the app's geolocation plug-in, as in the app.
    location_ = std::make_unique<platform::LocationHost>();
    // Near Makkah the given coordinates are ignored. Adding 0.001 degrees of latitude puts the
    // device about 111 m north of the Kaaba, well within the 0.5 km that the view's description
    // names.
    platform::SimulatedPosition where;
    where.latitude = o.state == S::nearMakkah ? QiblaViewModel::kKaabaLatitude + 0.001 : o.latitude;
    where.longitude = o.state == S::nearMakkah ? QiblaViewModel::kKaabaLongitude : o.longitude;
    where.accuracy = 8;
    where.authorization = platform::LocationAuthorization::authorizedAlways;
    location_->apply(where);
    facts_ = std::make_shared<SceneFacts>(o.state == S::nearMakkah ? "Makkah" : o.city,
                                          o.state != S::updatePrompt && o.state != S::manualLocation);
    hooks_ = std::make_shared<QiblaScreenHooks>();
    addNoLocationPermissionHeader(*hooks_);
    bool banner = o.state == S::banner;
    // The same banner value also goes to the view model's bannerFlag below; the hook and the model
    // must agree on whether there is a banner.
    hooks_->shouldShowBanner = [banner](std::string) -> runtime::Future<bool> { co_return banner; };
    hooks_->partnerBanner = qiblaPartnerBanner;
    hooks_->autoPilot = [autoPilot = o.autoPilot] { return autoPilot; };
    hooks_->openDiagnostics = [](ui::BuildContext& context) {
      // Without a view model above the context the tap does nothing.
      if (auto* vm = ui::maybeRead<QiblaViewModel>(context)) {
        runtime::unawaited(QiblaDiagnosticsButton::showDiagnosticsSheet(context, *vm), "qibla diagnostics sheet");
      }
    };
    // Runs after the defaults are filled in, so whatever the caller sets here wins.
    if (o.configureHooks) o.configureHooks(*hooks_);
    vm_ = std::make_shared<QiblaViewModel>(
        CompassManager{}, prefs, std::make_shared<QiblaManager>(0), std::make_shared<NativeQiblaSensorService>(),
        std::make_shared<GeolocationQiblaPositionSource>(), QiblaViewModel::Options{.bannerFlag = [banner] { return banner; }});
  }

  void dispose() override {
    // The view model goes first, while the heading and location hosts it listens to still exist;
    // the preference store goes last.
    vm_->dispose();
    host_.reset();
    location_.reset();
    if (ownPrefs_) platform::SharedPrefs::reset();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& o = widget().options;
    // A language given here wins; else the one around the scene, else English.
    std::string code = o.language;
    if (code.empty()) {
      auto ambient = ui::Localizations::maybeLocaleOf(context);
      code = ambient ? ambient->languageCode() : "en";
    }
    bool rtl = o.rtl;
    // The providers stand above the app, so the sheets the tab opens read them too.
    return ui::MultiProvider(
        {.providers = {ui::ChangeNotifierProvider<QiblaViewModel>::value(vm_),
                       ui::ChangeNotifierProvider<QiblaPrayerFacts>::value(facts_),
                       ui::Provider<QiblaScreenHooks>::value(hooks_)},
         .child = previewApp(InterfaceOrientationLock(QiblaScreen()), {.lang = code, .rtl = rtl})});
  }

 private:
  std::shared_ptr<platform::SharedPreferences> ownPrefs_;
  std::unique_ptr<platform::HeadingHost> host_;
  std::unique_ptr<platform::LocationHost> location_;
  std::shared_ptr<SceneFacts> facts_;
  std::shared_ptr<QiblaScreenHooks> hooks_;
  std::shared_ptr<QiblaViewModel> vm_;
};

std::unique_ptr<ui::StateBase> QiblaScene::createState() const { return std::make_unique<QiblaSceneState>(); }

double number(const std::string& name, const std::string& v) {
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // Takes the whole text or throws: "12.5x" stops at the x, an empty value reads nothing, and
  // "nan" or "1e999" is not finite. The option's name is put into the message.
  if (v.empty() || !end || *end || !std::isfinite(d)) throw core::ArgumentError(name + " '" + v + "' is not a number");
  return d;
}

ui::raster::RenderOptions phone() {
  ui::raster::RenderOptions o;
  onPhone(o);
  // Set after onPhone(), so these values stand whatever it puts there.
  o.advance = core::Duration::milliseconds(200);
  o.background = kQiblaBackground;
  return o;
}

}  // namespace

QiblaSceneOptions QiblaSceneOptions::parse(const std::vector<std::string>& args, QiblaSceneOptions o) {
  // Returning false hands an argument back as not one of the scene's. value() is called just for
  // options that take one, so --autopilot leaves the next argument alone.
  PreviewLanguage language = readPreviewOptions(args, [&o](const std::string& a, const std::function<std::string()>& value) {
    if (a == "--heading") {
      o.heading = number(a, value());
      o.headingGiven = true;
    } else if (a == "--accuracy") {
      o.accuracy = number(a, value());
    } else if (a == "--lat") {
      o.latitude = number(a, value());
      // Both ends are valid: 90 passes and 90.5 throws. A heading, in contrast, is checked for
      // being a number but not for its range.
      if (o.latitude < -90 || o.latitude > 90) throw core::ArgumentError("--lat must lie from -90 to 90");
    } else if (a == "--lon") {
      o.longitude = number(a, value());
      if (o.longitude < -180 || o.longitude > 180) throw core::ArgumentError("--lon must lie from -180 to 180");
    } else if (a == "--city") {
      o.city = value();
    } else if (a == "--state") {
      // This replaces the preset's state, so "qibla.banner --state compass" draws no banner.
      const std::string s = value();
      if (s == "compass") o.state = State::compass;
      else if (s == "near-makkah") o.state = State::nearMakkah;
      else if (s == "update-prompt") o.state = State::updatePrompt;
      else if (s == "banner") o.state = State::banner;
      else if (s == "debug-strip") o.state = State::debugStrip;
      else if (s == "manual-location") o.state = State::manualLocation;
      else throw core::ArgumentError("--state '" + s +
                                     "' is not compass, near-makkah, update-prompt, banner, debug-strip or manual-location");
    } else if (a == "--autopilot") {
      o.autoPilot = true;
    } else {
      return false;
    }
    return true;
  });
  if (!language.lang.empty()) o.language = language.lang;
  // Arguments can turn right-to-left on but not off; a preset that has it keeps it.
  o.rtl = o.rtl || language.rtl;
  return o;
}

QiblaSceneOptions QiblaSceneOptions::parse(const std::vector<std::string>& args) { return parse(args, {}); }

ui::WidgetPtr qiblaScene(QiblaSceneOptions options) { return QiblaScene(std::move(options)); }

void registerQiblaRenderableViews(ui::raster::RenderRegistry& registry) {
  using S = QiblaSceneOptions::State;
  // Each state takes the view options too (--heading, --lat, --lon, ...) on top of its own.
  auto add = [&](std::string name, std::string description, QiblaSceneOptions o) {
    // Both builders hold their own copy of the preset, which outlives this function. Arguments are
    // laid over that copy for one picture, so nothing carries over to the next.
    registry.add({.name = std::move(name),
                  .description = std::move(description),
                  .build = [o] { return qiblaScene(o); },
                  .defaults = phone(),
                  .buildWithOptions = [o](const std::vector<std::string>& args) {
                    return qiblaScene(QiblaSceneOptions::parse(args, o));
                  },
                  .optionsUsage = "      --heading H --accuracy A --lat LAT --lon LON --city NAME --lang CODE\n"
                                  "      --state compass|near-makkah|update-prompt|banner|debug-strip|manual-location\n"
                                  "      --autopilot\n"});
  };
  add("qibla", "the Qibla tab, London, heading 100", {});
  QiblaSceneOptions facing;
  // The bearing of Makkah from London is about 119 degrees. headingGiven must be set as well, or a
  // script file on the host would turn the dial away.
  facing.heading = 119;
  facing.headingGiven = true;
  add("qibla.facing", "the Qibla tab facing Makkah from London", facing);
  QiblaSceneOptions near;
  near.state = S::nearMakkah;
  add("qibla.near-makkah", "the Qibla tab within 0.5 km of the Kaaba", near);
  QiblaSceneOptions prompt;
  prompt.state = S::updatePrompt;
  add("qibla.update-prompt", "the update-location prompt of a stale manual location", prompt);
  QiblaSceneOptions banner;
  banner.state = S::banner;
  add("qibla.banner", "the Qibla tab with the partner banner (dial at 90 %)", banner);
  QiblaSceneOptions strip;
  strip.state = S::debugStrip;
  // Reaches the screen two ways, as the autoPilot preference and through the hook of that name.
  strip.autoPilot = true;
  add("qibla.debug-strip", "the Qibla tab in debug mode with auto-pilot on", strip);
  QiblaSceneOptions manual;
  manual.state = S::manualLocation;
  add("qibla.manual-location", "the Qibla tab on a location set by hand, with the page's notice", manual);
}

}  // namespace tessarin
