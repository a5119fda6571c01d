// Pictures of a phone-sized view (393 x 852 points): layout and paint of the kit's sample
// app, a text-heavy list, and the PNG encoding on top.

#include <benchmark/benchmark.h>

#include "ui/raster/renderer.h"
#include "ui/samples/sample_app.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace {

ui::raster::RenderOptions phone(double dpr) {
  ui::raster::RenderOptions o;
  o.view.size = {393, 852};
  o.view.devicePixelRatio = dpr;
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  o.at = core::DateTime::utc(2026, 3, 1, 12);
  return o;
}

// Twenty rows of prayer names and times over a gradient, with rounded cards and shadows.
ui::WidgetPtr busyScreen() {
  using namespace ui;
  WidgetList rows;
  const char* names[] = {"Fajr", "Sunrise", "Dhuhr", "Asr", "Maghrib", "Isha", "\u0627\u0644\u0641\u062c\u0631"};
  for (int i = 0; i < 20; ++i) {
    rows.push_back(Container(
        {.padding = EdgeInsets::symmetric(16, 10),
         .decoration = BoxDecoration{.color = Color(0xFF00193E),
                                     .borderRadius = BorderRadius::circular(10),
                                     .boxShadow = {BoxShadow{Color(0x40000000), Offset(0, 4), 8, 0}}},
         .margin = EdgeInsets::symmetric(16, 4),
         .child =
             Row({.children = {Text(names[i % 7], {.style = TextStyle{.color = Colors::white,
                                                                      .fontSize = 17.0,
                                                                      .fontWeight = FontWeight::w500,
                                                                      .fontFamily = std::string("Poppins")}}),
                               Spacer(),
                               Text("0" + std::to_string(4 + i % 6) + ":1" + std::to_string(i % 10),
                                    {.style = TextStyle{.color = Color(0xFFFBBC91), .fontSize = 17.0}})}})}));
  }
  return MediaQuery::fromView(DecoratedBox(
      {.decoration = BoxDecoration{.gradient = LinearGradient{Alignment::topCenter(),
                                                              Alignment::bottomCenter(),
                                                              {Color(0xFF031831), Color(0xFF062447)},
                                                              {0.3, 0.6}}},
       .child = SafeArea({.child = Column({.children = std::move(rows)})})}));
}

void BM_RenderSampleApp(benchmark::State& state) {
  auto options = phone(double(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ui::raster::renderToImage(ui::samples::sampleApp(), options));
}
BENCHMARK(BM_RenderSampleApp)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RenderBusyScreen(benchmark::State& state) {
  auto options = phone(double(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ui::raster::renderToImage(busyScreen(), options));
}
BENCHMARK(BM_RenderBusyScreen)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RenderBusyScreenToPng(benchmark::State& state) {
  auto options = phone(3);
  for (auto _ : state) benchmark::DoNotOptimize(ui::raster::renderToPng(busyScreen(), options));
}
BENCHMARK(BM_RenderBusyScreenToPng)->Unit(benchmark::kMillisecond);

}  // namespace
