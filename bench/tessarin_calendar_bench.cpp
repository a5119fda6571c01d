// The calendar: a Hijri year's events built on a cold service, and the Hijri month list's first
// frame (the weekday row and the scroller over a new service) on a phone, 393 x 852 at 3x.

#include <benchmark/benchmark.h>

#include "platform/shared_preferences.h"
#include "tessarin/components/calendar/calendar_views.h"
#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "ui/raster/renderer.h"

namespace {

tessarin::IslamicEventObservance night(const core::DateTime& d) {
  return tessarin::IslamicEventObservance(core::DateTime::local(d.year(), d.month(), d.day(), 18),
                                          core::DateTime::local(d.year(), d.month(), d.day() + 1, 5));
}

void BM_IslamicEventsColdHijriYear(benchmark::State& state) {
  for (auto _ : state) {
    tessarin::IslamicEventsService service(night);
    benchmark::DoNotOptimize(service.eventsInHijriYear(1447, 0).size());
  }
}
BENCHMARK(BM_IslamicEventsColdHijriYear)->Unit(benchmark::kMicrosecond);

void BM_CalendarHijriMonthListFirstFrame(benchmark::State& state) {
  ui::raster::RenderOptions o;
  o.view.size = {393, 852};
  o.view.devicePixelRatio = 3;
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  o.at = core::DateTime::utc(2026, 2, 17, 12);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ui::raster::renderToImage(tessarin::calendarPanelView({"--system", "hijri", "--month", "1447-9"}), o));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_CalendarHijriMonthListFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
