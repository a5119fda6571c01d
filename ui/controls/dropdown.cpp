#include "ui/controls/dropdown.h"

#include <memory>

#include "runtime/future_utils.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace ui {

WidgetPtr DropdownButton::build(BuildContext& context) const {
  const auto& theme = Theme::of(context);
  TextStyle style = theme.textTheme.bodyMedium;
  if (args.style) style = style.merge(*args.style);
  bool enabled = bool(args.onChanged) && !args.items.empty();
  std::string shown = args.value && *args.value >= 0 && *args.value < int(args.items.size()) ? args.items[*args.value] : args.hint;
  Color arrow = args.iconColor.value_or(style.color.value_or(Color(0xDD000000)));
  if (!enabled) arrow = arrow.withOpacity(0.38);
  WidgetPtr face = Row({.children = {Flexible({.child = Text(shown, {.style = style, .overflow = TextOverflow::ellipsis, .maxLines = 1})}),
                                     SizedBox({.width = 4}),
                                     Text("\u25BE", {.style = TextStyle{.color = arrow, .fontSize = 16, .fontFamily = "DejaVu Sans"}})},
                        .mainAxisSize = MainAxisSize::min});
  auto a = std::make_shared<Args>(args);
  BuildContext* at = &context;
  auto open = [a, at, style] {
    runtime::unawaited(
        [](std::shared_ptr<Args> a, BuildContext* at, TextStyle style) -> runtime::Future<void> {
          Color bg = a->dropdownColor.value_or(Color(0xFFFFFFFF));
          std::any chosen = co_await showGeneralDialog(
              *at, {.pageBuilder = [a, bg, style](BuildContext& c, AnimationPtr<double>, AnimationPtr<double>) -> WidgetPtr {
                      BuildContext* menu = &c;
                      WidgetList rows;
                      for (int i = 0; i < int(a->items.size()); ++i) {
                        bool current = a->value && *a->value == i;
                        rows.push_back(Semantics(
                            {.button = true,
                             .selected = current,
                             .child = GestureDetector(
                                 {.onTap = [menu, i] { Navigator::pop(*menu, std::any(i)); },
                                  .behavior = HitTestBehavior::opaque,
                                  .child = Container({.padding = EdgeInsets::symmetric(16, 12),
                                                      .color = current ? Color(0x1FFFFFFF) : Color(0x00000000),
                                                      .child = Text(a->items[i], {.style = style})})})}));
                      }
                      return Center({.child = ConstrainedBox(
                                         {.constraints = BoxConstraints{160, 320, 0, 480},
                                          .child = Container({.decoration = BoxDecoration{.color = bg, .borderRadius = BorderRadius::circular(8)},
                                                              .clipBehavior = Clip::antiAlias,
                                                              .child = SingleChildScrollView(
                                                                  {.child = Column({.children = std::move(rows),
                                                                                    .mainAxisSize = MainAxisSize::min,
                                                                                    .crossAxisAlignment = CrossAxisAlignment::stretch})})})})});
                    },
                    .barrierDismissible = true,
                    .barrierLabel = std::string("Dismiss"),
                    .barrierColor = Color(0x33000000),
                    .transitionDuration = core::Duration::milliseconds(120),
                    .routeSettings = {.name = a->menuName}});
          if (auto* i = std::any_cast<int>(&chosen); i && a->onChanged) a->onChanged(*i);
        }(a, at, style),
        "dropdown menu");
  };
  return Semantics({.label = shown,
                    .button = true,
                    .enabled = enabled,
                    .child = GestureDetector({.onTap = enabled ? std::function<void()>(open) : std::function<void()>{},
                                              .behavior = HitTestBehavior::opaque,
                                              .child = Padding({.padding = EdgeInsets::symmetric(4, 8), .child = face})})});
}

}  // namespace ui
