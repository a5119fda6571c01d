/*
 * Builds a small app around one CounterModel that a provider creates above the App, so the routes
 * sit below it. CounterScreen watches the model, pushes the details route with the count as its
 * argument and shows the string that route pops with. The argument and the result both travel as
 * std::any, so the pushing and reading sides must agree on the exact types. Starfield is a
 * separate route whose controller follows the reduced motion settings. registerRenderableViews
 * offers the whole app to the render registry under one name.
 */
#include "ui/samples/sample_app.h"

#include <any>
#include <string>

#include "runtime/future_utils.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace ui::samples {

namespace {

// A labelled button: the detector's tap action and the label merge into one node.
WidgetPtr button(std::string label, std::function<void()> onTap) {
  // The label goes both to Semantics and to the visible Text, so it is copied rather than moved;
  // excludeSemantics keeps the Text from announcing it a second time.
  return GestureDetector(
      {.onTap = std::move(onTap),
       .child = Semantics(
           {.label = label,
            .button = true,
            .excludeSemantics = true,
            .child = SizedBox(
                {.width = 120.0,
                 .height = 44.0,
                 .child = DecoratedBox(
                     {.decoration = {.color = kSampleButton, .borderRadius = BorderRadius::circular(10)},
                      .child = Center({.child = Text(label, {.style = TextStyle{
                                                                 .color = Color(0xFF00193E),
                                                                 .fontWeight = FontWeight::w600}})})})})})});
}

class CounterScreen : public StatefulWidget {
 public:
  std::unique_ptr<StateBase> createState() const override;
};

// Holds what belongs to this screen alone, the last result and which letter shows; the count lives
// in the model.
class CounterScreenState : public State<CounterScreen> {
 public:
  std::string result = "none";
  // Picks between two Texts with different keys. Both are the same widget type, so the keys are
  // what tell AnimatedSwitcher that its child changed and a transition is due.
  bool first = true;

  // Waits for the details route and shows what it returned. With a count of 2, the page pops "done
  // 2" and this screen then reads "Result: done 2".
  runtime::Future<void> openDetails(int count) {
    // Taken before the suspension, because the state may be destroyed while the details page is
    // open and `this` could not be asked afterwards.
    auto alive = lifetime();
    std::any r = co_await Navigator::pushNamed(context(), "/details", count);
    // The order matters: alive is a local of the coroutine, while mounted() reads the state and
    // may run only once the state is known to exist.
    if (alive.expired() || !mounted()) co_return;
    // A route closed without a value gives an empty any, shown as "nothing". Any held type other
    // than std::string would make the cast throw.
    setState([&] { result = r.has_value() ? std::any_cast<std::string>(r) : "nothing"; });
  }

  WidgetPtr build(BuildContext& context) override {
    // Watching subscribes this screen to the model, so Increment needs no setState:
    // notifyListeners brings the rebuild.
    auto& model = watch<CounterModel>(context);
    TextStyle light{.color = Colors::white, .fontSize = 16.0};
    return ColoredBox(
        {.color = kSampleBackground,
         .child = SafeArea(
             {.child = Column(
                  {.children = {
                       Text("Count: " + std::to_string(model.count), {.style = light}),
                       button("Increment", [&model] { model.increment(); }),
                       button("Details", [this, &model] { runtime::unawaited(openDetails(model.count)); }),
                       Text("Result: " + result, {.style = light}),
                       button("Open sheet",
                              [this] {
                                // The parameter of build hides the member function context(),
                                // hence the explicit this-> inside the callbacks.
                                runtime::unawaited(showModalBottomSheet(
                                    this->context(),
                                    {.builder = [](BuildContext&) -> WidgetPtr {
                                       return SizedBox(
                                           {.width = 393.0,
                                            .height = 200.0,
                                            .child = ColoredBox(
                                                {.color = Colors::white,
                                                 .child = Column({.children = {Text("Sheet"),
                                                                               button("Close", [] {})}})})});
                                     },
                                     .backgroundColor = Colors::transparent}));
                              }),
                       button("Switch", [this] { setState([this] { first = !first; }); }),
                       AnimatedSwitcher(
                           {.child = first ? WidgetPtr(Text("A", {.style = light, .key = Key("a")}))
                                           : WidgetPtr(Text("B", {.style = light, .key = Key("b")})),
                            .duration = core::Duration::milliseconds(250)}),
                       button(
                           "Stars",
                           [this] { runtime::unawaited(Navigator::pushNamed(this->context(), "/stars")); }),
                   }})})});
  }
};
std::unique_ptr<StateBase> CounterScreen::createState() const { return std::make_unique<CounterScreenState>(); }

class DetailsScreen : public StatelessWidget {
 public:
  WidgetPtr build(BuildContext& context) const override {
    // Needs an argument of exactly int, as openDetails passes; a missing argument or another type
    // throws std::bad_any_cast.
    int n = std::any_cast<int>(ModalRoute::of(context)->settings().arguments);
    return ColoredBox({.color = kSampleBackground,
                       .child = Column({.children = {Text("Details for " + std::to_string(n),
                                                          {.style = TextStyle{.color = Colors::white}}),
                                                     button("Done", [&context, n] {
                                                       // The popped value must be a std::string, since
                                                       // openDetails casts it to that.
                                                       Navigator::pop(
                                                           context, std::string("done " + std::to_string(n)));
                                                     })}})});
  }
};

}  // namespace

// The controller has to exist before didChangeDependencies runs, which uses it without a null
// check.
void StarfieldState::initState() {
  controller = AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(5500)});
}
// Looking both settings up through MediaQuery makes this run again when they change, so the
// animation stops or resumes while the widget is on screen.
void StarfieldState::didChangeDependencies() {
  bool reduced = MediaQuery::disableAnimationsOf(context()) || MediaQuery::accessibleNavigationOf(context());
  if (reduced) {
    // Stopped first and then reset, so it rests at the start of the cycle and not at a half-way
    // frame.
    controller->stop();
    controller->setValue(0);
  } else if (!controller->isAnimating()) {
    // Reached only when idle, so an unrelated dependency change does not restart a running cycle.
    // The future is dropped because a repeat has no natural end to wait for.
    runtime::unawaited(controller->repeat());
  }
}
// The state owns the controller and must dispose of it, or its ticking could outlive the widget.
void StarfieldState::dispose() { controller->dispose(); }
WidgetPtr StarfieldState::build(BuildContext&) { return SizedBox({.width = 10.0, .height = 10.0}); }
std::unique_ptr<StateBase> Starfield::createState() const { return std::make_unique<StarfieldState>(); }

WidgetPtr sampleApp() {
  // The provider wraps App rather than one page, so pages pushed later are still below it. The
  // model is made in the create callback, not when sampleApp is called.
  return ChangeNotifierProvider<CounterModel>({
      .create = [](BuildContext&) { return std::make_shared<CounterModel>(); },
      .child = App({.routes = {{"/", [](BuildContext&) -> WidgetPtr { return CounterScreen(); }},
                               {"/details", [](BuildContext&) -> WidgetPtr { return DetailsScreen(); },
                                RouteTransition::fadeIn, core::Duration::milliseconds(450)},
                               {"/stars",
                                [](BuildContext&) -> WidgetPtr { return Center({.child = Starfield()}); }}}}),
  });
}

void registerRenderableViews(raster::RenderRegistry& registry) {
  raster::RenderableView v;
  v.name = "sample";
  v.description = "the view kit's sample app: a counter with buttons (393 x 852 at 3x)";
  v.build = [] { return sampleApp(); };
  // Both insets get the same values; the counter screen's SafeArea keeps its column within them.
  v.defaults.view.padding = v.defaults.view.viewPadding = EdgeInsets::only(0, 59, 0, 34);
  registry.add(std::move(v));
}

}  // namespace ui::samples
