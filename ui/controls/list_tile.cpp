#include "ui/controls/list_tile.h"

#include <algorithm>
#include <cmath>

#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/controls/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace ui {

WidgetPtr ListTile::build(BuildContext& context) const {
  const auto& theme = Theme::of(context);
  Color fg = args.textColor.value_or(theme.textTheme.bodyLarge.color.value_or(Color(0xDD000000)));
  if (!args.enabled) fg = fg.withOpacity(0.38);
  TextStyle titleStyle = theme.textTheme.bodyLarge.merge(TextStyle{.color = fg, .fontSize = args.dense ? 13.0 : 16.0});
  TextStyle subtitleStyle = theme.textTheme.bodyMedium.merge(TextStyle{.color = fg.withOpacity(0.7), .fontSize = args.dense ? 12.0 : 14.0});
  WidgetList lines;
  if (args.title) lines.push_back(DefaultTextStyle({.style = titleStyle, .child = args.title}));
  if (args.subtitle) lines.push_back(DefaultTextStyle({.style = subtitleStyle, .child = args.subtitle}));
  WidgetList row;
  if (args.leading) {
    row.push_back(args.leading);
    row.push_back(SizedBox({.width = 16}));
  }
  row.push_back(Expanded({.child = Column({.children = std::move(lines),
                                           .mainAxisAlignment = MainAxisAlignment::center,
                                           .mainAxisSize = MainAxisSize::min,
                                           .crossAxisAlignment = CrossAxisAlignment::start})}));
  if (args.trailing) {
    row.push_back(SizedBox({.width = 16}));
    row.push_back(args.trailing);
  }
  double minHeight = args.dense ? 48 : (args.subtitle ? 64 : 56);
  WidgetPtr body = ConstrainedBox(
      {.constraints = BoxConstraints{0, kInfinity, minHeight, kInfinity},
       .child = Padding({.padding = args.contentPadding.value_or(EdgeInsets::symmetric(16, 4)),
                         .child = Row({.children = std::move(row), .crossAxisAlignment = CrossAxisAlignment::center})})});
  if (!args.onTap) return body;
  std::function<void()> tap = args.enabled ? args.onTap : std::function<void()>{};
  return Semantics({.button = true,
                    .enabled = args.enabled,
                    .child = GestureDetector({.onTap = tap, .behavior = HitTestBehavior::opaque, .child = body})});
}

WidgetPtr Divider::build(BuildContext& context) const {
  Color c = args.color.value_or(Theme::of(context).dividerColor);
  return SizedBox({.height = args.height,
                   .child = Center({.child = Padding({.padding = EdgeInsetsDirectional::only(args.indent, 0, args.endIndent, 0),
                                                      .child = Container({.color = c, .height = args.thickness})})})});
}

WidgetPtr ChoiceChip::build(BuildContext& context) const {
  const auto& theme = Theme::of(context);
  Color bg = args.selected ? args.selectedColor.value_or(theme.colorScheme.primary.withOpacity(0.24))
                           : args.backgroundColor.value_or(Color(0x1F000000));
  TextStyle style = theme.textTheme.bodyMedium;
  if (args.labelStyle) style = style.merge(*args.labelStyle);
  bool enabled = bool(args.onSelected);
  auto onSelected = args.onSelected;
  bool selected = args.selected;
  WidgetPtr pill = Container({.padding = args.padding,
                              .decoration = BoxDecoration{.color = enabled ? bg : bg.withOpacity(0.5),
                                                          .borderRadius = BorderRadius::circular(16)},
                              .child = DefaultTextStyle({.style = style, .child = args.label})});
  return Semantics({.button = true,
                    .selected = selected,
                    .enabled = enabled,
                    .child = GestureDetector({.onTap = enabled ? std::function<void()>([onSelected, selected] { onSelected(!selected); })
                                                               : std::function<void()>{},
                                              .behavior = HitTestBehavior::opaque,
                                              .child = pill})});
}

namespace {

class LinearProgressState final : public State<LinearProgressIndicator> {
 public:
  void initState() override {
    controller_ = AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(1800)});
    sync();
  }
  void didUpdateWidget(const LinearProgressIndicator&) override { sync(); }
  void dispose() override { controller_->dispose(); }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    Color c = a.color.value_or(Theme::of(context).colorScheme.primary);
    Color track = a.backgroundColor.value_or(c.withOpacity(0.24));
    std::optional<std::string> value;
    WidgetPtr bar;
    if (a.value) {
      double v = std::clamp(*a.value, 0.0, 1.0);
      value = std::to_string(int(std::lround(v * 100))) + "%";
      bar = FractionallySizedBox({.widthFactor = v, .alignment = AlignmentDirectional::centerStart(), .child = ColoredBox({.color = c})});
    } else {
      auto controller = controller_;
      bar = AnimatedBuilder({.listenable = Listenable(controller_),
                             .builder = [controller, c](BuildContext&, const WidgetPtr&) -> WidgetPtr {
                               // A third of the track slides from the start to the end.
                               double x = controller->value() * 2.6 - 1.3;
                               return Align({.alignment = Alignment(x, 0),
                                             .child = FractionallySizedBox({.widthFactor = 0.3, .child = ColoredBox({.color = c})})});
                             }});
    }
    return Semantics({.label = a.semanticsLabel,
                      .value = value,
                      .child = SizedBox({.height = a.minHeight,
                                         .child = ClipRect({.child = ColoredBox({.color = track, .child = SizedBox::expand(bar)})})})});
  }

 private:
  void sync() {
    if (widget().args.value) {
      controller_->stop();
    } else if (!controller_->isAnimating()) {
      runtime::unawaited(controller_->repeat());
    }
  }
  AnimationControllerPtr controller_;
};

}  // namespace

std::unique_ptr<StateBase> LinearProgressIndicator::createState() const { return std::make_unique<LinearProgressState>(); }

}  // namespace ui
