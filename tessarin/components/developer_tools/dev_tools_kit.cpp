#include "tessarin/components/developer_tools/dev_tools_kit.h"

#include "ui/controls/controls.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"

namespace tessarin::dev_tools {

ui::TextStyle style(double size, ui::Color color, ui::FontWeight weight) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight};
}

ui::TextStyle mono(double size, ui::Color color) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontFamily = "DejaVu Sans Mono"};
}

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

ui::WidgetPtr divider() {
  return ui::Container({.height = 1, .color = kWhite.withOpacity(0.12), .margin = ui::EdgeInsets::symmetric(0, 4)});
}

ui::WidgetPtr icon(const ui::IconData& glyph, ui::Color color, double size) {
  return ui::Icon(glyph, {.size = size, .color = color});
}

ui::WidgetPtr iconButton(const ui::IconData& glyph, ui::Color color, const std::string& label,
                         std::function<void()> onPressed, std::optional<std::string> tooltip) {
  return ui::Semantics({.label = label,
                        .button = true,
                        .enabled = bool(onPressed),
                        .onTap = onPressed,
                        .excludeSemantics = true,
                        .child = ui::IconButton({.icon = icon(glyph, color), .onPressed = onPressed, .tooltip = tooltip})});
}

ui::WidgetPtr smallSpinner(ui::Color color) {
  return ui::SizedBox(
      {.width = 20, .height = 20, .child = ui::CircularProgressIndicator({.color = color, .strokeWidth = 2})});
}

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
  ui::WidgetList row{ui::Expanded({.child = ui::Semantics({.container = true,
                                                           .child = ui::Column({.children = std::move(lines),
                                                                                .mainAxisSize = ui::MainAxisSize::min,
                                                                                .crossAxisAlignment = ui::CrossAxisAlignment::start})})})};
  if (a.trailing) {
    row.push_back(ui::SizedBox({.width = 8}));
    row.push_back(ui::Semantics({.container = true, .child = a.trailing}));
  }
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(16, a.dense ? 4 : 8),
       .child = ui::Row({.children = std::move(row)}),
       .key = a.key});
}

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

ui::WidgetPtr filledButton(const std::string& label, std::function<void()> onPressed, ui::Color background,
                           ui::Color foreground) {
  return ui::ElevatedButton({.onPressed = std::move(onPressed),
                             .style = ui::ButtonStyle{.foregroundColor = foreground,
                                                      .backgroundColor = background,
                                                      .borderRadius = ui::BorderRadius::circular(8)},
                             .child = ui::Text(label, {.style = style(14, foreground, ui::FontWeight::w600)})});
}

void showSnackBar(ui::BuildContext& context, const std::string& text, std::optional<ui::Color> background, int seconds) {
  auto* messenger = ui::ScaffoldMessenger::maybeOf(context);
  if (!messenger) return;
  ui::Color bg = background.value_or(kAction);
  ui::Color fg = bg == kAction ? kNavy : kWhite;
  messenger->showSnackBar(ui::SnackBar({.content = ui::Text(text, {.style = style(14, fg)}),
                                        .backgroundColor = bg,
                                        .duration = core::Duration::seconds(seconds)}));
}

}  // namespace tessarin::dev_tools
