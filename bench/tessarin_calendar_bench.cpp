// The calendar: a Hijri year's events built on a cold service, and the first frames of the Hijri
// month list (the weekday row and the scroller), the calendar sheet and its events tab, each over
// a new service, on a phone, 393 x 852 at 3x: from the view's start to its painted picture
// (taking the tree down afterwards is not part of the frame and is not timed).

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/previews/calendar/calendar_views.h"
#include "tessarin/components/calendar_events/calendar_events_tab.h"
#include "tessarin/previews/shell/main_scaffold_views.h"
#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet.h"
#include "ui/raster/renderer.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace {

void BM_IslamicEventsColdHijriYear(benchmark::State& state) {
  for (auto _ : state) {
    tessarin::IslamicEventsService service(tessarin::IslamicEventObservance::fixedNight);
    benchmark::DoNotOptimize(service.eventsInHijriYear(1447, 0).size());
  }
}
BENCHMARK(BM_IslamicEventsColdHijriYear)->Unit(benchmark::kMicrosecond);

// The clock stops when the picture is painted; the loop body starts it again.
ui::raster::RenderOptions phone(benchmark::State& state) {
  ui::raster::RenderOptions o;
  o.painted = [&state] { state.PauseTiming(); };
  o.view.size = {393, 852};
  o.view.devicePixelRatio = 3;
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  o.at = core::DateTime::utc(2026, 2, 17, 12);
  return o;
}

void BM_CalendarHijriMonthListFirstFrame(benchmark::State& state) {
  const ui::raster::RenderOptions o = phone(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ui::raster::renderToImage(tessarin::calendarPanelView({"--system", "hijri", "--month", "1447-9"}), o));
    state.ResumeTiming();
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_CalendarHijriMonthListFirstFrame)->Unit(benchmark::kMillisecond);

// In the app's frame with the Hijri offset's manager, as the prayers screen opens it.
ui::WidgetPtr framed(ui::WidgetBuilder content) {
  if (!platform::SharedPrefs::isInitialized()) platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  return tessarin::shellFrame({}, [content](ui::BuildContext& context) -> ui::WidgetPtr {
    return ui::ChangeNotifierProvider<tessarin::DateTimeManager>(
        {.create = [](ui::BuildContext&) { return std::make_shared<tessarin::DateTimeManager>(); },
         .child = ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = content(context)})});
  });
}

void BM_CalendarSheetFirstFrame(benchmark::State& state) {
  const ui::raster::RenderOptions o = phone(state);
  const core::DateTime now = o.at->toLocal(), today = core::DateTime::local(now.year(), now.month(), now.day());
  for (auto _ : state) {
    auto events = std::make_shared<tessarin::IslamicEventsService>(tessarin::IslamicEventObservance::fixedNight);
    benchmark::DoNotOptimize(ui::raster::renderToImage(framed([=](ui::BuildContext&) -> ui::WidgetPtr {
                                                         return tessarin::CalendarSheet({.initialDate = today,
                                                                                         .firstDate = core::DateTime::local(2021, 1, 1),
                                                                                         .lastDate = core::DateTime::local(2036, 12, 31),
                                                                                         .openedAt = now,
                                                                                         .events = events});
                                                       }),
                                                       o));
    state.ResumeTiming();
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_CalendarSheetFirstFrame)->Unit(benchmark::kMillisecond);

void BM_CalendarEventsTabFirstFrame(benchmark::State& state) {
  const ui::raster::RenderOptions o = phone(state);
  const core::DateTime now = o.at->toLocal(), today = core::DateTime::local(now.year(), now.month(), now.day());
  for (auto _ : state) {
    auto events = std::make_shared<tessarin::IslamicEventsService>(tessarin::IslamicEventObservance::fixedNight);
    benchmark::DoNotOptimize(ui::raster::renderToImage(
        framed([=](ui::BuildContext&) -> ui::WidgetPtr {
          return ui::SizedBox({.height = 852 * 0.85,
                               .child = ui::ColoredBox({.color = ui::Color(0xFF062447),
                                                        .child = tessarin::CalendarEventsTab({.today = today,
                                                                                              .eventsService = events.get(),
                                                                                              .currentInstant = now})})});
        }),
        o));
    state.ResumeTiming();
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_CalendarEventsTabFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
