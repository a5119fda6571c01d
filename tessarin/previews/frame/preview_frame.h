#pragma once
// What every preview shares: the phone it is drawn on, the catalogue's languages, the app around
// its home (language and direction), a preference store in memory when the view runs without a
// data directory of its own, and the one reader of its options.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/locale.h"
#include "ui/raster/render_registry.h"
#include "ui/raster/renderer.h"
#include "ui/widgets/framework.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

struct OnboardingServices;

// The catalogue's languages, English first, as the app offers them.
const std::vector<ui::Locale>& previewLocales();

// Draws on the phone: its safe area, the notch's 59 points and the home indicator's 34 (the
// renderer's default size and scale are the phone's, 393 x 852 points at 3x).
void onPhone(ui::raster::RenderOptions& options);

struct PreviewAppOptions {
  std::optional<std::string> lang{};  // the app's language; none: the device's (the host's --locale)
  bool rtl = false;                 // laid out right to left whatever the language
  bool pinDirection = false;        // left to right pinned too when not rtl (else the language's)
  // The page of a route the view opens (a screen that navigates on its own); none: no routes.
  std::function<ui::WidgetPtr(const std::string& route)> routePage{};
};

// The app around a preview's home: the catalogue with Arabic digits, the language and direction,
// the script typography of the app's page frame.
ui::WidgetPtr previewApp(ui::WidgetPtr home, const PreviewAppOptions& options = {});

// The onboarding services previewApp hands down (the process's own), for what a view makes
// before its page is mounted (an answer store, a flow's effects).
const OnboardingServices& previewOnboardingServices();

// A preference store in memory when none is set (a view drawn without a data directory).
void usePreviewStore();

// A new, empty preference store in memory, whatever was set: a state set up from nothing.
platform::SharedPreferences& freshPreviewStore();

// A v9 page as the stage shows it below its chrome: navy, inside the phone's safe area.
ui::WidgetPtr onV9Navy(ui::WidgetPtr child);

// The phone's one clock for a view drawn at a place: its zone is $TZ (the host's --tz), else the
// place's. Sets the device's zone and answers its name.
std::string usePreviewDeviceZone(double latitude, double longitude);

// What --lang and --rtl asked for.
struct PreviewLanguage {
  std::string lang;  // empty when --lang was not given
  bool rtl = false;
};

// Offered each option a view reads itself, with a reader of the option's value; false leaves the
// option unknown.
using PreviewOptionReader = std::function<bool(const std::string& option, const std::function<std::string()>& value)>;

// Reads a view's options in order: "--rtl" and "--lang CODE" (one of the catalogue's languages)
// are every view's, the others go to `own`. A bad language, a missing value or an unknown option
// throws core::ArgumentError.
PreviewLanguage readPreviewOptions(const std::vector<std::string>& args, const PreviewOptionReader& own = {});

// The app around a home in what --lang and --rtl asked for.
PreviewAppOptions previewAppOptions(const PreviewLanguage& language);

// Registers a view drawn on the phone with options of its own (`usage`: its option lines); the
// plain view is `build` without options; `advance`: how long it runs before its picture.
void addPhoneView(ui::raster::RenderRegistry& registry, std::string name, std::string description, std::string usage,
                  std::function<ui::WidgetPtr(const std::vector<std::string>&)> build,
                  core::Duration advance = core::Duration::zero());

}  // namespace tessarin
