#pragma once
// The kit's sample app: a provider-owned counter, a named route popped with a result, a modal
// sheet, a keyed cross-fade and a repeating animation that stops for reduced motion. Its
// tests live in ui/tests; the host draws it (`zandrel render sample`).

#include "runtime/change_notifier.h"
#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"

namespace ui::raster {
class RenderRegistry;
}

namespace ui::samples {

// The sample's colours, which its picture tests look for.
inline constexpr Color kSampleBackground{0xFF062447};
inline constexpr Color kSampleButton{0xFFFF8F6E};

class CounterModel : public runtime::ChangeNotifier {
 public:
  int count = 0;
  void increment() {
    ++count;
    notifyListeners();
  }
};

// Twinkles for ever (5.5 s a cycle) unless the platform asks for reduced motion.
class Starfield : public StatefulWidget {
 public:
  std::unique_ptr<StateBase> createState() const override;
};

class StarfieldState : public State<Starfield> {
 public:
  AnimationControllerPtr controller;
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  WidgetPtr build(BuildContext&) override;
};

WidgetPtr sampleApp();

// Registers "sample" (the counter screen).
void registerRenderableViews(raster::RenderRegistry& registry);

}  // namespace ui::samples
