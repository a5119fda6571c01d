#pragma once
// The look the developer pages share: their colours, the small grey captions, the list tiles
// (title, grey subtitle, a trailing control), the switch tile, the info box, line glyphs of the
// system's sans font (there is no icon font here) and the confirming snack bar. The developer
// pages are English only: every text is the caller's.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/text.h"

namespace tessarin::dev_tools {

inline constexpr ui::Color kAccent{0xFFF9A68E};  // trailing icons, dialogs' text buttons
inline constexpr ui::Color kAction = ZandrelColor::peach;  // action buttons, confirming snack bars
inline constexpr ui::Color kPage = ZandrelColor::sheetNavy;    // pages and sheets
inline constexpr ui::Color kWhite{0xFFFFFFFF};
inline constexpr ui::Color kGrey{0xFF9E9E9E};
inline constexpr ui::Color kGreen{0xFF4CAF50};
inline constexpr ui::Color kOrange{0xFFFF9800};
inline constexpr ui::Color kRed{0xFFF44336};
inline constexpr ui::Color kBlue{0xFF2196F3};
inline constexpr ui::Color kYellow{0xFFFFEB3B};

ui::TextStyle style(double size, ui::Color color = kWhite, ui::FontWeight weight = ui::FontWeight::w400);
ui::TextStyle mono(double size, ui::Color color = kWhite);

namespace glyphs {
inline ui::IconData glyph(uint32_t codePoint) { return ui::IconData{.codePoint = codePoint, .fontFamily = "DejaVu Sans"}; }
inline const ui::IconData refresh = glyph(0x21BB);       // ↻
inline const ui::IconData analytics = glyph(0x2261);     // ≡
inline const ui::IconData checkCircle = glyph(0x2714);   // ✔
inline const ui::IconData warning = glyph(0x26A0);       // ⚠
inline const ui::IconData list = glyph(0x2630);          // ☰
inline const ui::IconData del = glyph(0x2716);           // ✖
inline const ui::IconData deleteForever = glyph(0x2620); // ☠
inline const ui::IconData storage = glyph(0x26C1);       // ⛁
inline const ui::IconData data = glyph(0x25A6);          // ▦
inline const ui::IconData close = glyph(0x2715);         // ✕
inline const ui::IconData table = glyph(0x25A4);         // ▤
inline const ui::IconData upload = glyph(0x21EA);        // ⇪
inline const ui::IconData download = glyph(0x21E9);      // ⇩
inline const ui::IconData sweep = glyph(0x2672);         // ♲
inline const ui::IconData swap = glyph(0x21C4);          // ⇄
inline const ui::IconData bug = glyph(0x2699);           // ⚙
inline const ui::IconData copy = glyph(0x2398);          // ⎘
inline const ui::IconData expand = glyph(0x25BE);        // ▾
inline const ui::IconData collapse = glyph(0x25B4);      // ▴
inline const ui::IconData dataUsage = glyph(0x25D4);     // ◔
inline const ui::IconData settings = glyph(0x2699);      // ⚙
inline const ui::IconData back = glyph(0x2039);          // ‹
inline const ui::IconData mens = glyph(0x2640);          // ♀
inline const ui::IconData badge = glyph(0x2605);         // ★
inline const ui::IconData counter = glyph(0x0023);       // #
inline const ui::IconData calendar = glyph(0x2637);      // ☷
}  // namespace glyphs

// Small grey capitals above a group of tiles (11 points, semi-bold, spaced 0.5).
ui::WidgetPtr caption(const std::string& text);
ui::WidgetPtr divider();
ui::WidgetPtr icon(const ui::IconData& glyph, ui::Color color = kAccent, double size = 22);
// An icon button read as `label` by screen readers.
ui::WidgetPtr iconButton(const ui::IconData& glyph, ui::Color color, const std::string& label,
                         std::function<void()> onPressed, std::optional<std::string> tooltip = std::nullopt);
// A small spinner in `color` where a trailing button stands while its work runs.
ui::WidgetPtr smallSpinner(ui::Color color = kAccent);

struct TileArgs {
  std::string title;
  ui::WidgetPtr subtitle{};  // or the plain grey text below
  std::optional<std::string> subtitleText{};
  ui::WidgetPtr trailing{};
  bool dense = false;  // 14-point title, 11-point subtitle
  ui::Key key{};
};
ui::WidgetPtr tile(TileArgs a);

// A dense tile with a switch (14-point title, grey 11-point subtitle); the switch carries the
// title for screen readers.
ui::WidgetPtr switchTile(const std::string& title, const std::string& subtitle, bool value,
                         std::function<void(bool)> onChanged);

// A tinted box with a bold heading over its text.
ui::WidgetPtr infoBox(const std::string& heading, const std::string& text, ui::Color color);

// A dialog's text button in `color` (the accent colour unless told).
ui::WidgetPtr dialogButton(const std::string& label, std::function<void()> onPressed, ui::Color color = kAccent);
// A filled dialog button: `foreground` on `background`.
ui::WidgetPtr filledButton(const std::string& label, std::function<void()> onPressed, ui::Color background,
                           ui::Color foreground = kWhite);

// A drop-down showing `current`: a tap lists `entries` in a navy dialog and gives the chosen
// index to `onSelected` (nothing when dismissed). Read as `label` and the current entry.
ui::WidgetPtr dropdown(const std::string& label, const std::string& current, std::vector<std::string> entries,
                       std::function<void(size_t)> onSelected, bool enabled = true);

// A full-screen developer page: the title bar (a back button that pops the page, the title),
// the body, an optional bottom bar, on the page navy; inside the safe area.
ui::WidgetPtr page(const std::string& title, ui::WidgetPtr body, ui::WidgetPtr bottom = nullptr);

// A snack bar of one line on `background` (the action colour unless told; dark text on light
// backgrounds) through the nearest messenger; nothing without one.
void showSnackBar(ui::BuildContext& context, const std::string& text, std::optional<ui::Color> background = std::nullopt,
                  int seconds = 4);

}  // namespace tessarin::dev_tools
