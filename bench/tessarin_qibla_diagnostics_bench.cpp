// The Qibla diagnostics: the report (verdict and seven sections) and the text the sheet copies
// from a full log, and the sheet's first frame on a phone (393 x 852 points) over that log —
// the build, layout and paint of the verdict and the open sections, then its software raster
// at 3x.

#include <benchmark/benchmark.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_sheet.h"
#include "tessarin/previews/qibla_diagnostics/qibla_diagnostics_render.h"
#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

void BM_QiblaDiagnosticsReportAndText(benchmark::State& state) {
  core::Json log = tessarin::qiblaDiagnosticsFixtureLog("healthy");
  for (auto _ : state) {
    auto report = tessarin::QiblaDiagnosticsPresenter::report(log);
    benchmark::DoNotOptimize(report);
    std::string text = tessarin::QiblaDiagnosticsPresenter::reportBody(log, false);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_QiblaDiagnosticsReportAndText)->Unit(benchmark::kMicrosecond);

ui::WidgetPtr diagnosticsSheet(const core::Json& log) {
  return ui::App({.home = tessarin::QiblaDiagnosticsSheet(
                      {.collect = [log]() -> runtime::Future<core::Json> { return runtime::Future<core::Json>::value(log); }}),
                  .debugShowCheckedModeBanner = false});
}

// From the sheet's creation to the frame that shows the collected report (the collection
// itself answers at once).
void BM_QiblaDiagnosticsSheetFirstFrame(benchmark::State& state) {
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  core::Json log = tessarin::qiblaDiagnosticsFixtureLog("healthy");
  ui::WidgetTester t;
  t.setSurfaceSize({393, 852});
  t.pumpWidget(diagnosticsSheet(log));
  t.pump();
  for (auto _ : state) {
    state.PauseTiming();
    t.pumpWidget(ui::SizedBox({}));
    state.ResumeTiming();
    t.pumpWidget(diagnosticsSheet(log));
    t.pump();
  }
  t.pumpWidget(ui::SizedBox({}));
}
BENCHMARK(BM_QiblaDiagnosticsSheetFirstFrame)->Unit(benchmark::kMillisecond);

void BM_QiblaDiagnosticsSheetRaster(benchmark::State& state) {
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  ui::WidgetTester t;
  t.setSurfaceSize({393, 852});
  t.pumpWidget(diagnosticsSheet(tessarin::qiblaDiagnosticsFixtureLog("healthy")));
  t.pump();
  for (auto _ : state) benchmark::DoNotOptimize(t.renderToImage(3.0));
  t.pumpWidget(ui::SizedBox({}));
}
BENCHMARK(BM_QiblaDiagnosticsSheetRaster)->Unit(benchmark::kMillisecond);

}  // namespace
