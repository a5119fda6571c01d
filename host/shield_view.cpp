/*
 * Builds the shield page as a widget and registers it twice, once for an app and once for a
 * website. At each build the page settles the language, asks the shield configuration extension
 * for its answer and lays out that answer's texts, colours and reading direction. The two views
 * differ in one flag, which travels from the registry's build callback through the widget to the
 * extension.
 */
#include "host/shield_view.h"

#include "core/json.h"

#include "ios/ZandrelShieldConfiguration/shield_configuration.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/text.h"

// The array and its length are separate symbols with C linkage; they must belong together, since
// registerShieldViews passes them on as one asset.
extern "C" const unsigned char shield_configuration_image[];
extern "C" const unsigned long shield_configuration_image_size;

namespace host {

namespace {

constexpr const char* kImageKey = "screentime_image.svg";

// The alpha is a fraction of one, rounded to a byte by adding a half before the cut: 0.5 gives
// 127.5 + 0.5 = 128, and 1.0 gives 255. The other channels go through as they are.
ui::Color colorOf(const ios::ShieldColor& c) {
  return ui::Color::fromARGB(int(c.alpha * 255 + 0.5), c.red, c.green, c.blue);
}

class ShieldView : public ui::StatelessWidget {
 public:
  explicit ShieldView(bool website) : website_(website) {}

  ui::WidgetPtr build(ui::BuildContext& context) const override {
    std::optional<ios::AppLanguage> language;
    // A locale around the view wins over the recorded language: its code replaces the record's in
    // a local copy of the inputs, which the resolver then reads. Without a locale the optional
    // stays empty and the extension is built without a language.
    if (auto locale = ui::Localizations::maybeLocaleOf(context)) {
      ios::AppLanguage::Inputs in = ios::AppLanguage::currentInputs();
      core::Json record = core::Json::parse(in.widgetData.value_or("{}"), nullptr, false);
      // Text that does not parse gives a discarded value rather than an exception, and valid JSON
      // may still be a list or a number. Both become an empty object, which the keyed write below
      // needs.
      if (!record.is_object()) record = core::Json::object();
      record["appLanguageCode"] = locale->languageCode();
      in.widgetData = record.dump();
      language = ios::AppLanguage::resolve(in);
    }
    ios::ShieldConfigurationExtension extension(language);
    const auto c = extension.buildShieldConfiguration(extension.shieldPrayerIndex(), website_);
    const auto direction =
        c.layoutDirection == ios::LayoutDirection::rightToLeft ? ui::TextDirection::rtl : ui::TextDirection::ltr;

    ui::WidgetPtr icon;
    // The answer's image only decides whether a picture is shown; the one drawn is the embedded
    // asset. The empty box has the same 96 by 96, so the title stays where it is.
    if (c.iconImage) {
      icon = ui::Image(kImageKey, {.width = 96.0, .height = 96.0, .semanticLabel = std::string("Prayer")});
    } else {
      icon = ui::SizedBox({.width = 96.0, .height = 96.0});
    }
    auto text = [](const std::string& s, ui::Color color, double size, ui::FontWeight weight) {
      return ui::Text(s, {.style = ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .height = 1.3},
                          .textAlign = ui::TextAlign::center});
    };
    // The label sits on the button's own node and the subtree's semantics are left out, so the
    // text inside is not announced a second time.
    auto primary = ui::Semantics(
        {.label = c.primaryButtonLabel,
         .button = true,
         .excludeSemantics = true,
         .child = ui::Container({.alignment = ui::Alignment::center(),
                                 .decoration = ui::BoxDecoration{.color = colorOf(c.primaryButtonBackgroundColor),
                                                                 .borderRadius = ui::BorderRadius::circular(14)},
                                 .height = 54.0,
                                 .child = text(c.primaryButtonLabel, colorOf(c.primaryButtonLabelColor), 17,
                                               ui::FontWeight::w600)})});
    auto secondary = ui::Semantics({.label = c.secondaryButtonLabel,
                                    .button = true,
                                    .excludeSemantics = true,
                                    .child = ui::SizedBox({.height = 44.0,
                                                           .child = ui::Center({.child = text(
                                                                                    c.secondaryButtonLabel,
                                                                                    colorOf(c.secondaryButtonLabelColor),
                                                                                    16, ui::FontWeight::w500)})})});
    return ui::Directionality(
        {.textDirection = direction,
         .child = ui::ColoredBox(
             {.color = colorOf(c.backgroundColor),
              .child = ui::Padding(
                  {.padding = ui::EdgeInsets::only(32, 110, 32, 56),
                   .child = ui::Column({.children = {
                                            icon,
                                            ui::SizedBox({.height = 28.0}),
                                            ui::Semantics({.header = true,
                                                           .child = text(c.title, colorOf(c.titleColor), 28,
                                                                         ui::FontWeight::w700)}),
                                            ui::SizedBox({.height = 14.0}),
                                            text(c.subtitle, colorOf(c.subtitleColor), 17, ui::FontWeight::w400),
                                            ui::Spacer(),
                                            primary,
                                            ui::SizedBox({.height = 10.0}),
                                            secondary,
                                        }})})})});
  }

 private:
  bool website_;
};

}  // namespace

void registerShieldViews(ui::raster::RenderRegistry& registry) {
  ui::registerEmbeddedAsset(kImageKey, shield_configuration_image, shield_configuration_image_size);
  for (bool web : {false, true}) {
    ui::raster::RenderableView v;
    v.name = web ? "shield_web" : "shield";
    v.description = web ? "the Screen Time shield over a blocked website (render shield --web)"
                        : "the Screen Time shield over a blocked app, from the shield configuration";
    // The flag is captured by value because the callback runs after the loop variable is gone.
    v.build = [web] { return ui::WidgetPtr(ShieldView(web)); };
    registry.add(std::move(v));
  }
}

}  // namespace host
