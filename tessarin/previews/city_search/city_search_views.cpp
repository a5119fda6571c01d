/*
 * Registers the city search dialog, centred on a half-transparent black page, as a view with a
 * plain `build` and no options of its own.
 */
#include "tessarin/previews/city_search/city_search_views.h"

#include <memory>

#include "tessarin/components/city_search/city_search_dialog.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"

namespace tessarin {

void registerCitySearchViews(ui::raster::RenderRegistry& registry) {
  registry.add({.name = "city-search",
                .description = "the developer menu's city search, before typing",
                .build = [] {
                  // A new service is made on each build and shared with the dialog, which keeps it
                  // alive after this function returns.
                  auto service = std::make_shared<CitySearchService>("", "", nullptr);
                  // A developer tool with fixed English texts: English whatever the device's language.
                  return previewApp(ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                    .child = ui::Center({.child = CitySearchDialog({.service = service})})}),
                                    {.lang = "en"});
                }});
}

}  // namespace tessarin
