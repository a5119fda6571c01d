#include "tessarin/previews/masjid/masjid_views.h"

#include "tessarin/components/masjid/masjid_preview_sheet.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

MasjidSummary sampleMosque() {
  MasjidSummary m;
  m.id = "lon-al-furqan";
  m.name = "AL-FURQAN MASJID";
  m.lat = 51.5172;
  m.lng = -0.0653;
  m.address = "41 Varden Row";
  m.city = "London";
  m.country = "GB";
  m.timezone = "Europe/London";
  return m;
}

}  // namespace

void registerMasjidViews(ui::raster::RenderRegistry& registry) {
  registry.add({.name = "masjid-preview",
                .description = "the mosque preview sheet (a stand-in: the mosque, Add Mosque, Cancel)",
                .build = [] {
                  return previewApp(ui::ColoredBox(
                      {.color = ui::Color(0xFF00193E),
                       .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                           .child = MasjidPreviewSheet({.mosque = sampleMosque(), .epoch = 1,
                                                                        .onChoice = [](bool) {}})})}));
                }});
}

}  // namespace tessarin
