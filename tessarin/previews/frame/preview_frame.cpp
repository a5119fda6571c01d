#include "tessarin/previews/frame/preview_frame.h"

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/controls/app.h"
#include "ui/widgets/basic.h"

namespace tessarin {

const std::vector<ui::Locale>& previewLocales() {
  static const std::vector<ui::Locale> locales = [] {
    std::vector<ui::Locale> out;
    for (const char* code : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) out.emplace_back(code);
    return out;
  }();
  return locales;
}

void onPhone(ui::raster::RenderOptions& o) {
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
}

ui::WidgetPtr previewApp(ui::WidgetPtr home, const PreviewAppOptions& options) {
  std::function<ui::WidgetPtr(ui::BuildContext&, ui::WidgetPtr)> builder;
  if (options.rtl || options.pinDirection) {
    ui::TextDirection direction = options.rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr;
    builder = [direction](ui::BuildContext&, ui::WidgetPtr child) -> ui::WidgetPtr {
      return ui::Directionality({.textDirection = direction, .child = child});
    };
  }
  return ui::App({.home = std::move(home),
                  .builder = builder,
                  .locale = options.lang ? std::optional<ui::Locale>(ui::Locale(*options.lang)) : std::nullopt,
                  .supportedLocales = previewLocales(),
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

void usePreviewStore() {
  if (!platform::SharedPrefs::isInitialized()) platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
}

PreviewLanguage readPreviewOptions(const std::vector<std::string>& args, const PreviewOptionReader& own) {
  PreviewLanguage o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&args, &i, a]() -> std::string {
      if (i + 1 >= args.size()) throw core::ArgumentError(a + " needs a value");
      return args[++i];
    };
    if (a == "--rtl") {
      o.rtl = true;
    } else if (a == "--lang") {
      o.lang = value();
      if (!isSupportedLocale(ui::Locale(o.lang))) throw core::ArgumentError("bad language '" + o.lang + "'");
    } else if (!own || !own(a, value)) {
      throw core::ArgumentError("unknown option '" + a + "'");
    }
  }
  return o;
}

}  // namespace tessarin
