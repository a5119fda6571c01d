// A lazy list of 500 rows of their own heights (40 to 120 points) on a phone-sized view,
// scrolled 40 points a frame (a brisk fling) down to the end and back: the cost of one scroll
// frame (the rows coming in built, the list laid out, the rows leaving disposed, the tree
// painted onto a recording canvas), and how many rows stay alive.

#include <benchmark/benchmark.h>

#include "bench/bench_once.h"

#include <algorithm>
#include <memory>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace {

struct Census {
  int live = 0, built = 0, disposed = 0, maxLive = 0;
};

class CountedRow final : public ui::StatefulWidget {
 public:
  CountedRow(int index, Census* census) : index(index), census(census) {}
  int index;
  Census* census;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class RowState final : public ui::State<CountedRow> {
 public:
  void initState() override {
    Census& c = *widget().census;
    ++c.built;
    c.maxLive = std::max(c.maxLive, ++c.live);
  }
  void dispose() override {
    --widget().census->live;
    ++widget().census->disposed;
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    using namespace ui;
    int i = widget().index;
    return Container({.padding = EdgeInsets::symmetric(16, 8),
                      .height = 40.0 + (i * 37) % 81,
                      .child = Row({.children = {Text("Row " + std::to_string(i)), Spacer(),
                                                 Text("05:1" + std::to_string(i % 10))}})});
  }
};

std::unique_ptr<ui::StateBase> CountedRow::createState() const { return std::make_unique<RowState>(); }

void BM_ScrollLazyListFrame(benchmark::State& state) {
  using namespace ui;
  Census census;
  WidgetTester t;
  ScrollController controller;
  t.pumpWidget(Directionality({.textDirection = TextDirection::ltr,
                               .child = ListView({.controller = &controller,
                                                  .itemBuilder = [&](BuildContext&, int i) -> WidgetPtr {
                                                    return CountedRow(i, &census);
                                                  },
                                                  .itemCount = 500})}));
  double step = 40;
  int frames = 0, liveAtEnd = 0;
  for (auto _ : state) {
    double max = controller.position().maxScrollExtent();
    double next = std::clamp(controller.offset() + step, 0.0, max);
    if (next == controller.offset()) {
      if (step > 0) liveAtEnd = census.live;
      step = -step;
      next = std::clamp(controller.offset() + step, 0.0, max);
    }
    controller.jumpTo(next);
    t.pump();
    benchmark::DoNotOptimize(t.paint());
    ++frames;
  }
  state.counters["rows_alive_at_end"] = liveAtEnd;
  state.counters["rows_alive_max"] = census.maxLive;
  state.counters["rows_built"] = census.built;
  state.counters["rows_disposed"] = census.disposed;
  state.counters["rows_left_undisposed"] = census.built - census.disposed - census.live;
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_ScrollLazyListFrame)->Unit(benchmark::kMicrosecond)->MinTime(bench::minTime(2.0));

}  // namespace
