// Pictures of a phone-sized view (393 x 852 points): layout and paint of the kit's sample
// app, a text-heavy list, and the PNG encoding on top; a glass card's backdrop blur.

#include <benchmark/benchmark.h>

#include "ui/raster/cairo_canvas.h"
#include "ui/raster/renderer.h"
#include "ui/samples/sample_app.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace {

ui::raster::RenderOptions rasterPhone(double dpr) {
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
  auto options = rasterPhone(double(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ui::raster::renderToImage(ui::samples::sampleApp(), options));
}
BENCHMARK(BM_RenderSampleApp)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RenderBusyScreen(benchmark::State& state) {
  auto options = rasterPhone(double(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ui::raster::renderToImage(busyScreen(), options));
}
BENCHMARK(BM_RenderBusyScreen)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RenderBusyScreenToPng(benchmark::State& state) {
  auto options = rasterPhone(3);
  for (auto _ : state) benchmark::DoNotOptimize(ui::raster::renderToPng(busyScreen(), options));
}
BENCHMARK(BM_RenderBusyScreenToPng)->Unit(benchmark::kMillisecond);

// A glass alert card's backdrop blur on a phone picture (393 x 852 at 3x): 270 x 220 points,
// sigma 30 (90 pixels), over stripes. Each iteration moves the stripes under the card, so the
// blur is made anew; "Still" draws over the same content each time (what a dialog over a still
// page pays a frame).
void backdropCard(benchmark::State& state, bool still) {
  ui::raster::RasterImage picture(393 * 3, 852 * 3);
  int shift = 0;
  for (auto _ : state) {
    ui::raster::CairoCanvas canvas(picture, 3);
    canvas.drawRect(ui::Rect::fromLTWH(0, 0, 393, 852), ui::Paint::fill(ui::Color(0xFF0B2A5B)));
    for (int i = 0; i < 40; ++i) {
      canvas.drawRect(ui::Rect::fromLTWH(i * 10.0 + (still ? 0 : shift % 10), 0, 4, 852), ui::Paint::fill(ui::Color(0xFFE8A15C)));
    }
    canvas.blurBackdrop(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(61, 316, 270, 220), ui::Radius::circular(34)), 30);
    canvas.flush();
    ++shift;
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
void BM_BackdropBlurGlassCard(benchmark::State& s) { backdropCard(s, false); }
BENCHMARK(BM_BackdropBlurGlassCard)->Unit(benchmark::kMillisecond);
void BM_BackdropBlurGlassCardStill(benchmark::State& s) { backdropCard(s, true); }
BENCHMARK(BM_BackdropBlurGlassCardStill)->Unit(benchmark::kMillisecond);

}  // namespace
