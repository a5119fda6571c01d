#include "tessarin/previews/onboarding_v9_visuals/onboarding_v9_visuals_views.h"

#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

PreviewAppOptions appOptions(const PreviewLanguage& l) {
  return {.lang = l.lang.empty() ? std::nullopt : std::optional<std::string>(l.lang), .rtl = l.rtl};
}

// A navy page inside the phone's safe area.
ui::WidgetPtr page(ui::WidgetPtr child) {
  return ui::ColoredBox({.color = OnboardingV9Colors::navy, .child = ui::SafeArea({.child = std::move(child)})});
}

// Every glyph in declaration order, six to a row, each drawn on as the page lands.
ui::WidgetPtr glyphGrid() {
  ui::WidgetList icons;
  int i = 0;
  for (ZandrelGlyphV9 g : allZandrelGlyphsV9()) {
    const ui::Color colour = i++ % 2 ? OnboardingV9Colors::peach : ui::Colors::white;
    icons.push_back(ui::SizedBox(
        {.width = 56,
         .height = 56,
         .child = ui::Center({.child = ZandrelIconV9({.glyph = g, .size = 36, .color = colour,
                                                      .entrance = ZandrelIconEntranceV9::onLanding})})}));
  }
  return page(ui::Padding({.padding = ui::EdgeInsets::symmetric(0, 24),
                           .child = ui::Center({.child = ui::SizedBox({.width = 6 * 56, .child = ui::Wrap({.children = icons})})})}));
}

}  // namespace

void registerOnboardingV9VisualsViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView glyphs;
  glyphs.name = "onboarding-glyphs";
  glyphs.description = "every v9 line icon, drawn on and moved as its page lands (--at-ms N, default 1600: at rest)";
  glyphs.optionsUsage = "      --at-ms N  --rtl  --lang CODE\n";
  glyphs.build = [] { return previewApp(glyphGrid()); };
  glyphs.buildWithOptions = [](const std::vector<std::string>& args) {
    return previewApp(glyphGrid(), appOptions(readPreviewOptions(args)));
  };
  onPhone(glyphs.defaults);
  glyphs.defaults.advance = ZandrelIconV9::kDrawOn + ZandrelIconV9::kMotion;
  registry.add(std::move(glyphs));
}

}  // namespace tessarin
