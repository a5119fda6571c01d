// Reading the mosque-times service's replies as the app does: a nearby reply of 40 mosques and
// a week of one mosque's timetable (each under 1 ms); the preview sheet's first frame.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/phone_render_options.h"
#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "tessarin/previews/masjid/masjid_views.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/render_registry.h"
#include "ui/raster/renderer.h"

namespace {

using core::Json;

// 40 mosques of the directory's form, the service's envelope around them.
std::string nearbyReply() {
  const auto& all = masjid_service::MasjidDirectory::builtIn().all();
  Json list = Json::array();
  for (size_t i = 0; list.size() < 40; ++i) {
    Json o = all[i % all.size()].summaryJson();
    o["id"] = o["id"].get<std::string>() + "-" + std::to_string(i);
    o["distance_km"] = 0.5 * double(i);
    list.push_back(std::move(o));
  }
  return Json{{"data", {{"masjids", list}}}}.dump();
}

// Monday to Sunday of a mosque with Friday sessions.
std::string weekReply() {
  const auto& d = masjid_service::MasjidDirectory::builtIn();
  const auto* m = d.find("lon-al-furqan");
  Json days = Json::array();
  int64_t monday = 20'157;  // 2025-03-10
  for (int64_t day = monday; day < monday + 7; ++day) days.push_back(d.day(*m, day));
  return Json{{"data", {{"masjid_id", m->id}, {"days", days}, {"times_reliable", true}}}}.dump();
}

void BM_MasjidNearbyReply40(benchmark::State& state) {
  const std::string body = nearbyReply();
  for (auto _ : state) {
    auto list = tessarin::MasjidTimesClient::readMasjids(body, "/v1/masjids/nearby");
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_MasjidNearbyReply40)->Unit(benchmark::kMicrosecond);

void BM_MasjidWeekTimetable(benchmark::State& state) {
  const std::string body = weekReply();
  for (auto _ : state) {
    auto week = tessarin::MasjidTimesClient::readTimetable(body, "/v1/masjids/lon-al-furqan/timetable");
    benchmark::DoNotOptimize(week);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_MasjidWeekTimetable)->Unit(benchmark::kMicrosecond);

// The preview sheet's first frame on a phone (393 x 852 at 3x): build, layout and the software
// paint of the sheet over a dimmed page, its days from the local directory (under 16 ms).
void BM_MasjidPreviewSheetFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  ui::raster::RenderRegistry registry;
  tessarin::registerMasjidViews(registry);
  const auto* view = registry.find("mosque-preview");
  auto options = phoneRenderOptions();
  options.at = view->defaults.at;
  for (auto _ : state) benchmark::DoNotOptimize(ui::raster::renderToImage(view->build(), options));
}
BENCHMARK(BM_MasjidPreviewSheetFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
