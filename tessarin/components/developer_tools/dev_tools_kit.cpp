/*
 * Builds the widgets that the developer pages are put together from, as free functions that keep
 * no state: each call returns a new widget tree from its arguments, and a changed value shows only
 * when the caller builds again. The text helpers style() and mono() feed the larger pieces, tile()
 * is the base of switchTile(), and page() sets a body under a title bar made with iconButton().
 * Several controls replace the semantics of their child with a label of their own, so that a
 * screen reader meets one node for each control. An empty callback generally stands for a disabled
 * control.
 */
#include "tessarin/components/developer_tools/dev_tools_kit.h"

#include <algorithm>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/controls/controls.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/list_tile.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"

namespace tessarin::dev_tools {

ui::TextStyle style(double size, ui::Color color, ui::FontWeight weight) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight};
}

ui::TextStyle mono(double size, ui::Color color) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontFamily = "DejaVu Sans Mono"};
}

// The label repeats the text and the child's own semantics are left out, so the caption is read
// once, and as a header.
ui::WidgetPtr caption(const std::string& text) {
  return ui::Padding({.padding = ui::EdgeInsets::only(16, 16, 16, 4),
                      .child = ui::Semantics({.label = text,
                                              .header = true,
                                              .excludeSemantics = true,
                                              .child = ui::Text(text, {.style = ui::TextStyle{.color = kGrey,
                                                                                             .fontSize = 11,
                                                                                             .fontWeight = ui::FontWeight::w600,
                                                                                             .letterSpacing = 0.5}})})});
}

ui::WidgetPtr divider() { return ui::Divider({.height = 9, .color = kWhite.withOpacity(0.12)}); }

ui::WidgetPtr icon(const ui::IconData& glyph, ui::Color color, double size) {
  return ui::Icon(glyph, {.size = size, .color = color});
}

// The same callback serves both the tap and the screen reader's action, because excludeSemantics
// hides the inner button from the latter. An empty callback marks the node as disabled, so the two
// ways in agree.
ui::WidgetPtr iconButton(const ui::IconData& glyph, ui::Color color, const std::string& label,
                         std::function<void()> onPressed, std::optional<std::string> tooltip) {
  return ui::Semantics({.label = label,
                        .button = true,
                        .enabled = bool(onPressed),
                        .onTap = onPressed,
                        .excludeSemantics = true,
                        .child = ui::IconButton({.icon = icon(glyph, color), .onPressed = onPressed, .tooltip = tooltip})});
}

// The fixed box of 20 by 20 keeps the indicator from taking the size of its surroundings.
ui::WidgetPtr smallSpinner(ui::Color color) {
  return ui::SizedBox(
      {.width = 20, .height = 20, .child = ui::CircularProgressIndicator({.color = color, .strokeWidth = 2})});
}

// Lays out the title and at most one subtitle. A subtitle widget wins over subtitleText when both
// are given, and without either the gap of 2 is left out too, so the title stands alone.
ui::WidgetPtr tile(TileArgs a) {
  ui::WidgetList lines{ui::Text(a.title, {.style = style(a.dense ? 14 : 16, kWhite, ui::FontWeight::w500)})};
  if (a.subtitle) {
    lines.push_back(ui::SizedBox({.height = 2}));
    lines.push_back(a.subtitle);
  } else if (a.subtitleText) {
    lines.push_back(ui::SizedBox({.height = 2}));
    lines.push_back(ui::Text(*a.subtitleText, {.style = style(a.dense ? 11 : 13, kGrey)}));
  }
  // The texts read as one node, the trailing control as its own.
  return ui::ListTile({.title = ui::Semantics({.container = true,
                                               .child = ui::Column({.children = std::move(lines),
                                                                    .mainAxisSize = ui::MainAxisSize::min,
                                                                    .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                       .trailing = a.trailing ? ui::WidgetPtr(ui::Semantics({.container = true, .child = a.trailing})) : nullptr,
                       .dense = a.dense,
                       .contentPadding = ui::EdgeInsets::symmetric(16, a.dense ? 2 : 6),
                       .key = a.key});
}

// The switch holds no state of its own: a tap reports the wanted value and the caller has to build
// the tile again with it. With value true, the screen reader's action calls onChanged(false). An
// empty onChanged gives an empty action as well, since a wrapper around it would look like a
// working control and fail when called.
ui::WidgetPtr switchTile(const std::string& title, const std::string& subtitle, bool value,
                         std::function<void(bool)> onChanged) {
  return tile({.title = title,
               .subtitleText = subtitle,
               .trailing = ui::Semantics({.label = title,
                                          .toggled = value,
                                          .onTap = onChanged ? std::function<void()>([onChanged, value] { onChanged(!value); })
                                                             : std::function<void()>(),
                                          .excludeSemantics = true,
                                          .child = ui::Switch({.value = value,
                                                               .onChanged = onChanged,
                                                               .activeColor = kAccent})}),
               .dense = true});
}

// One colour gives the whole look: 15 percent opacity for the fill, 50 percent for the border and
// full strength for the heading, while the text stays nearly white for contrast.
ui::WidgetPtr infoBox(const std::string& heading, const std::string& text, ui::Color color) {
  return ui::Container(
      {.padding = ui::EdgeInsets::all(12),
       .decoration = ui::BoxDecoration{.color = color.withOpacity(0.15),
                                       .border = ui::Border::all(color.withOpacity(0.5), 1),
                                       .borderRadius = ui::BorderRadius::circular(8)},
       .margin = ui::EdgeInsets::symmetric(16, 8),
       .child = ui::Column({.children = {ui::Text(heading, {.style = style(13, color, ui::FontWeight::w700)}),
                                         ui::SizedBox({.height = 4}),
                                         ui::Text(text, {.style = style(12, kWhite.withOpacity(0.85))})},
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

ui::WidgetPtr dialogButton(const std::string& label, std::function<void()> onPressed, ui::Color color) {
  return ui::TextButton({.onPressed = std::move(onPressed),
                         .style = ui::ButtonStyle{.foregroundColor = color},
                         .child = ui::Text(label, {.style = style(14, color, ui::FontWeight::w600)})});
}

// The foreground is given to the button and again to the text, as the text carries an explicit
// style that would otherwise bring its own white.
ui::WidgetPtr filledButton(const std::string& label, std::function<void()> onPressed, ui::Color background,
                           ui::Color foreground) {
  return ui::ElevatedButton({.onPressed = std::move(onPressed),
                             .style = ui::ButtonStyle{.foregroundColor = foreground,
                                                      .backgroundColor = background,
                                                      .borderRadius = ui::BorderRadius::circular(8)},
                             .child = ui::Text(label, {.style = style(14, foreground, ui::FontWeight::w600)})});
}

ui::WidgetPtr dropdown(const std::string& label, const std::string& current, std::vector<std::string> entries,
                       std::function<void(size_t)> onSelected, bool enabled) {
  // Looks up the entry to mark as chosen; with duplicates the first match counts. This must come
  // before entries is moved into the button below, which would leave nothing to search.
  auto at = std::find(entries.begin(), entries.end(), current);
  // A current value outside the list is allowed: no entry is marked and the hint shows the text
  // instead. For entries A, B, C, a current of B gives 1 and a current of D gives no value.
  std::optional<int> value = at == entries.end() ? std::nullopt : std::optional<int>(int(at - entries.begin()));
  std::function<void(int)> changed;
  // Disabled leaves the callback empty. When enabled, onSelected must be callable, as it is
  // wrapped here without a check; it receives the position in entries, not the text.
  if (enabled) changed = [onSelected](int i) { onSelected(size_t(i)); };
  return ui::Semantics(
      {.label = label + ": " + current,
       .button = true,
       .enabled = enabled,
       .excludeSemantics = true,
       .child = ui::Container({.padding = ui::EdgeInsets::symmetric(8, 4),
                               .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(8)},
                               // Wide: the whole box takes the tap.
                               .child = ui::SizedBox({.width = ui::kInfinity,
                                                   .child = ui::DropdownButton({.items = std::move(entries),
                                                                                .value = value,
                                                                                .hint = current,
                                                                                .onChanged = changed,
                                                                                .dropdownColor = ZandrelColor::navy,
                                                                                .style = style(14),
                                                                                .iconColor = kGrey})})})});
}

// The title bar is built in its own Builder so that the back button gets a context from inside the
// page, from which maybePop finds the navigator that holds it.
ui::WidgetPtr page(const std::string& title, ui::WidgetPtr body, ui::WidgetPtr bottom) {
  auto bar = ui::Builder([title](ui::BuildContext& context) -> ui::WidgetPtr {
    ui::BuildContext* ctx = &context;
    return ui::Container(
        {.padding = ui::EdgeInsets::only(4, 4, 16, 4),
         .color = kPage,
         .child = ui::Row({.children = {iconButton(glyphs::back, kWhite, "Back", [ctx] { ui::Navigator::maybePop(*ctx); }),
                                        ui::Expanded({.child = ui::Semantics({.label = title,
                                                                              .header = true,
                                                                              .excludeSemantics = true,
                                                                              .child = ui::Text(title, {.style = style(18, kWhite, ui::FontWeight::w700),
                                                                                                        .maxLines = 2})})})}})});
  });
  // Read before bottom is moved into the scaffold. With a bottom bar the body gives up its own
  // bottom inset, because the bar then takes up that edge and the inset would show as a gap above
  // it.
  bool hasBottom = bool(bottom);
  return ui::Scaffold({.body = ui::SafeArea({.bottom = !hasBottom,
                                             .child = ui::Column({.children = {bar, ui::Expanded({.child = std::move(body)})}})}),
                       .backgroundColor = kPage,
                       .bottomNavigationBar = std::move(bottom)});
}

// Without a messenger above the context the message is dropped silently, so callers must not rely
// on it as the only sign of a result.
void showSnackBar(ui::BuildContext& context, const std::string& text, std::optional<ui::Color> background, int seconds) {
  auto* messenger = ui::ScaffoldMessenger::maybeOf(context);
  if (!messenger) return;
  ui::Color bg = background.value_or(kAction);
  // The text is navy on the action colour only, whether that came from the default or from the
  // caller; any other background gets white text.
  ui::Color fg = bg == kAction ? ZandrelColor::navy : kWhite;
  messenger->showSnackBar(ui::SnackBar({.content = ui::Text(text, {.style = style(14, fg)}),
                                        .backgroundColor = bg,
                                        .duration = core::Duration::seconds(seconds)}));
}

}  // namespace tessarin::dev_tools
