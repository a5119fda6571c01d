/*
 * Builds the pieces of a report form as functions that take an argument struct and return a widget
 * tree, keeping nothing between calls. A tappable control draws its face first, wraps it for touch
 * (ReportPressable, or a bare gesture detector for the link), and then passes it to button, which
 * describes it to screen readers. An action therefore travels by two paths, touch and semantics,
 * and a change to one has to be made in the other. The only state that changes here is whether a
 * finger is down. Selection, stance and highlight come in as arguments, so a control shows a new
 * choice only when the caller rebuilds it.
 */
#include "tessarin/components/masjid/masjid_report_controls.h"

#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using namespace report_colors;

ui::Color white(double opacity) { return ui::Colors::white.withOpacity(opacity); }

// Without a border colour no border is set at all, and borderWidth then has no effect.
ui::BoxDecoration box(ui::Color fill, double radius, std::optional<ui::Color> border = std::nullopt,
                      double borderWidth = 1) {
  ui::BoxDecoration d{.color = fill, .borderRadius = ui::BorderRadius::circular(radius)};
  if (border) d.border = ui::Border::all(*border, borderWidth);
  return d;
}

// One button to screen readers: its label, its state, the same tap.
ui::WidgetPtr button(ui::WidgetPtr child, std::string label, std::function<void()> onTap, bool enabled,
                     std::optional<bool> selected, ui::Key key = {}) {
  // excludeSemantics drops what the child would say itself, so the label must carry everything
  // worth hearing and the text inside is not read a second time. A disabled button also hands over
  // an empty callback, so a screen reader has nothing to activate. An empty `selected` means the
  // button is not a choice, which differs from false, a choice not taken.
  return ui::Semantics({.label = std::move(label),
                        .button = true,
                        .selected = selected,
                        .enabled = enabled,
                        .onTap = enabled ? onTap : std::function<void()>(),
                        .excludeSemantics = true,
                        .child = std::move(child),
                        .key = std::move(key)});
}

// Keeps the finger state across rebuilds and turns it into a scale. The gesture callbacks only
// flip pressed_; build derives the size from it together with the current arguments.
class ReportPressableState final : public ui::State<ReportPressable> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    // Needs both a finger and an action: if the action is removed while pressed_ is still true,
    // the target goes back to 1.0 on that rebuild.
    double target = pressed_ && a.onTap ? a.pressedScale : 1.0;
    // Both ends of the tween are the target, so the first build already stands at its size and
    // plays nothing on appearing. Later a press moves the target, for example from 1.0 to 0.96,
    // and that change is what animates.
    ui::WidgetPtr scaled = ui::TweenAnimationBuilder<double>(
        {.tween = ui::Tween<double>(target, target),
         .duration = reportMotion(context, 150),
         .curve = ui::Curves::easeOutCubic,
         .builder = [](ui::BuildContext&, const double& s, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           return ui::Transform::scale(s, child);
         },
         .child = a.child});
    // With no action there is no detector here, so this widget does not take the touch.
    if (!a.onTap) return scaled;
    // Cancel matters as much as up: a touch that ends up as something other than a tap, such as a
    // scroll, never reports up, and the child would stay shrunk. Opaque hit testing makes the gaps
    // inside the child count as part of it.
    return ui::GestureDetector({.onTapDown = [this](const ui::TapDownDetails&) { setPressed(true); },
                                .onTapUp = [this](const ui::TapUpDetails&) { setPressed(false); },
                                .onTap = a.onTap,
                                .onTapCancel = [this] { setPressed(false); },
                                .behavior = ui::HitTestBehavior::opaque,
                                .child = scaled});
  }

 private:
  // The mounted check comes first because the action may close the page, and a late callback must
  // not call setState on a removed widget. An unchanged value returns early to spare a rebuild.
  void setPressed(bool p) {
    if (!mounted() || p == pressed_) return;
    setState([&] { pressed_ = p; });
  }
  bool pressed_ = false;
};

// Draws from two sources: five icons map to the shared pill glyphs, the other four to characters
// of a font. The switch has no default, and a value without a case would run on to the last
// character of the chain below.
ui::WidgetPtr glyph(ReportIcon icon, double size, ui::Color color) {
  switch (icon) {
    case ReportIcon::check: return pillGlyph(PillGlyph::check, size, color);
    case ReportIcon::mosque: return pillGlyph(PillGlyph::mosque, size, color);
    case ReportIcon::location: return pillGlyph(PillGlyph::location, size, color);
    case ReportIcon::warning: return pillGlyph(PillGlyph::warning, size, color);
    case ReportIcon::moreTime: return pillGlyph(PillGlyph::addCircle, size, color);
    case ReportIcon::lock:
    case ReportIcon::schedule:
    case ReportIcon::nearMe:
    case ReportIcon::wrongLocation: break;
  }
  // Reached only by the four icons that break out above; schedule has no test of its own and takes
  // the final branch.
  uint32_t cp = icon == ReportIcon::lock            ? 0x2716   // ✖
                : icon == ReportIcon::nearMe        ? 0x25CE   // ◎
                : icon == ReportIcon::wrongLocation ? 0x2298   // ⊘
                                                    : 0x25F7;  // ◷
  return ui::Icon(ui::IconData{.codePoint = cp, .fontFamily = "DejaVu Sans"}, {.size = size, .color = color});
}

}  // namespace

std::unique_ptr<ui::StateBase> ReportPressable::createState() const { return std::make_unique<ReportPressableState>(); }

// The old value is not used: the result depends on the new text alone, so typing, pasting and
// replacing are treated alike.
ui::TextEditingValue CodePointLimit::formatEditUpdate(const ui::TextEditingValue&,
                                                      const ui::TextEditingValue& newValue) const {
  // Counts code points, not bytes: an Arabic letter takes two bytes in UTF-8 but uses up one of
  // the limit.
  auto cps = ui::utf8Decode(newValue.text);
  // A text that fits, including one exactly at the limit, goes back untouched and so keeps its
  // caret and selection.
  if (int(cps.size()) <= limit_) return newValue;
  // The excess goes from the end, wherever the edit was made. With the limit at 280, a paste that
  // makes 300 code points loses the last 20 and the caret lands at 280. The limit must not be
  // negative, since it is cast to an unsigned size here.
  cps.resize(size_t(limit_));
  // The kit counts caret offsets in code points.
  return {ui::utf8Encode(cps), ui::TextSelection::collapsed(limit_)};
}

// One ink colours both glyph and label, so the two change together on selection: navy on a peach
// fill, or faint white on a bordered, nearly clear one.
ui::WidgetPtr ReportChip(ReportChipArgs a) {
  ui::Color ink = a.selected ? ZandrelColor::navy : white(0.7);
  ui::WidgetList row;
  if (a.icon) {
    row.push_back(pillGlyph(*a.icon, 16, ink));
    row.push_back(ui::SizedBox({.width = 6}));
  }
  // Flexible lets a long label wrap within the width left beside the glyph.
  row.push_back(ui::Flexible(
      {.child = ui::Text(a.label, {.style = reportStyle(13.5, ink, a.selected ? ui::FontWeight::w600 : ui::FontWeight::w500),
                                   .textAlign = ui::TextAlign::center})}));
  // The radius of 19 is half the minimum height of 38, which gives a one-line chip fully round
  // ends. The two numbers should change together. The height is a minimum so that wrapped text can
  // make the chip taller.
  ui::WidgetPtr pill = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(14, 8),
       .decoration = a.selected ? box(ZandrelColor::peach, 19) : box(white(0.06), 19, white(0.10)),
       .constraints = ui::BoxConstraints{.minHeight = 38},
       .child = ui::Row({.children = std::move(row),
                         .mainAxisAlignment = ui::MainAxisAlignment::center,
                         .mainAxisSize = ui::MainAxisSize::min})});
  std::string label = a.label;
  return button(ReportPressable({.child = pill, .onTap = a.onTap, .pressedScale = 0.96}), label, a.onTap, a.enabled,
                a.selected, a.key);
}

// Quiet changes only the colours, to white on a faint fill; the tap works the same. The check
// glyph is part of the face in every state, so selection is shown by the ring alone.
ui::WidgetPtr ReportPrimaryButton(ReportPrimaryButtonArgs a) {
  ui::Color ink = a.quiet ? ui::Colors::white : ZandrelColor::navy;
  ui::WidgetPtr face = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(16, 12),
       .decoration = a.quiet ? box(white(0.10), 10, white(0.10)) : box(ZandrelColor::coral, 10),
       .constraints = ui::BoxConstraints{.minHeight = 54},
       .child = ui::Row({.children = {pillGlyph(PillGlyph::check, 20, ink), ui::SizedBox({.width = 8}),
                                      ui::Flexible({.child = ui::Text(a.label, {.style = reportStyle(15, ink, ui::FontWeight::w600),
                                                                                 .textAlign = ui::TextAlign::center})})},
                         .mainAxisAlignment = ui::MainAxisAlignment::center})});
  // The radii follow the paddings so the curves stay parallel: 16 less 4 is 12, and 12 less 2 is
  // the face's own 10. The ring adds 6 on each side, so a face 54 high becomes 66 and the content
  // below moves down.
  if (a.selected) {
    // A dark ring inside a peach one.
    face = ui::Container({.padding = ui::EdgeInsets::all(4),
                          .decoration = box(ZandrelColor::peach, 16),
                          .child = ui::Container({.padding = ui::EdgeInsets::all(2), .decoration = box(ZandrelColor::navy, 12), .child = face})});
  }
  std::string label = a.label;
  // The outer padding lies outside the button, so the side margins do not respond to taps. This
  // button has no disabled state.
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                      .child = button(ReportPressable({.child = face, .onTap = a.onTap, .pressedScale = 0.98}), label, a.onTap,
                                      true, a.selected, a.key)});
}

ui::WidgetPtr ReportFooterButton(ReportFooterButtonArgs a) {
  // The action is emptied once and this copy goes to both touch and semantics, so a disabled
  // button neither shrinks nor fires.
  std::function<void()> tap = a.enabled ? a.onTap : std::function<void()>();
  ui::WidgetPtr face = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = a.enabled ? box(ZandrelColor::coral, 10) : box(white(0.08), 10),
       .height = 51,
       .child = ui::Text(a.label, {.style = reportStyle(15, a.enabled ? ZandrelColor::navy : white(0.36), ui::FontWeight::w600)})});
  std::string label = a.label;
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 10),
                      .child = button(ReportPressable({.child = face, .onTap = tap, .pressedScale = 0.98}), label, tap,
                                      a.enabled, std::nullopt, a.key)});
}

ui::WidgetPtr ReportLabel(ui::BuildContext& context, ReportLabelArgs a) {
  // Capitals depend on the language (Turkish writes the capital of i with a dot), so the locale in
  // force goes along with the text. Where the context has none, English is used.
  auto locale = ui::Localizations::maybeLocaleOf(context);
  std::string language = locale ? locale->languageCode() : "en";
  ui::WidgetList parts{ui::Text(localeUpperCase(a.text, language),
                                {.style = reportStyle(10, white(0.5), ui::FontWeight::w600, std::nullopt, 1.2)})};
  // The suffix keeps its own case. It is the only Flexible part of the row, so it is the one to
  // give way when space is short.
  if (a.suffix) {
    parts.push_back(ui::SizedBox({.width = 4}));
    parts.push_back(ui::Flexible({.child = ui::Text(*a.suffix, {.style = reportStyle(10, white(0.36), ui::FontWeight::w500,
                                                                                    std::nullopt, 0.4)})}));
  }
  return ui::Padding({.padding = ui::EdgeInsets::fromLTRB(a.horizontal, a.top, a.horizontal, 8),
                      .child = ui::Row({.children = std::move(parts)})});
}

// Uses a plain detector, so a link does not shrink under the finger. The padding sits inside the
// detector, which makes the tap area larger than the words.
ui::WidgetPtr ReportLinkButton(std::string label, std::function<void()> onTap, ui::Key key) {
  ui::WidgetPtr text = ui::Padding({.padding = ui::EdgeInsets::symmetric(4, 10),
                                    .child = ui::Text(label, {.style = reportStyle(14, ZandrelColor::peach, ui::FontWeight::w600)})});
  return button(ui::GestureDetector({.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = text}), label, onTap,
                true, std::nullopt, std::move(key));
}

ui::WidgetPtr ReportReceiptCard(ReportReceiptCardArgs a) {
  ui::WidgetList row{MasjidReportMark(a.stance, true), ui::SizedBox({.width = 10}),
                     ui::Expanded({.child = ui::Text(a.text, {.style = reportStyle(13.5, ui::Colors::white)})})};
  // The link needs both a label and a callback; with just one of them the card shows only the mark
  // and the text.
  if (a.actionLabel && a.onAction) {
    row.push_back(ui::SizedBox({.width = 8}));
    row.push_back(ReportLinkButton(*a.actionLabel, a.onAction, ui::Key("masjidReportReceiptChange")));
  }
  // The key goes to the card itself, not to the padding around it.
  return ui::Padding(
      {.padding = ui::EdgeInsets::fromLTRB(24, 0, 24, 14),
       .child = ui::Container({.padding = ui::EdgeInsets::symmetric(14, 8),
                               .decoration = box(ZandrelColor::navy, 12),
                               .child = ui::Row({.children = std::move(row)}),
                               .key = a.key})});
}

// Highlighting changes the well, the glyph, the fill and the border together, while the title
// stays white. The optional mark comes after the expanded texts, which pushes it to the end of the
// row.
ui::WidgetPtr ReportOptionRow(ReportOptionRowArgs a) {
  bool hi = a.highlighted;
  ui::WidgetPtr well = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = hi ? green : white(0.08), .shape = ui::BoxShape::circle},
                                      .width = 32,
                                      .height = 32,
                                      .child = glyph(a.icon, 18, hi ? ZandrelColor::navy : white(0.7))});
  ui::WidgetList texts{ui::Text(a.title, {.style = reportStyle(14.5, ui::Colors::white)})};
  if (a.subtitle) texts.push_back(ui::Text(*a.subtitle, {.style = reportStyle(12, white(0.5))}));
  ui::WidgetList row{well, ui::SizedBox({.width = 12}),
                     ui::Expanded({.child = ui::Column({.children = std::move(texts),
                                                        .crossAxisAlignment = ui::CrossAxisAlignment::start})})};
  if (a.mark) {
    row.push_back(ui::SizedBox({.width = 8}));
    row.push_back(MasjidReportMark(*a.mark, true));
  }
  ui::WidgetPtr face = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(12, 10),
       .decoration = hi ? box(green.withOpacity(0.12), 14, green.withOpacity(0.45)) : box(white(0.06), 14, white(0.10)),
       .constraints = ui::BoxConstraints{.minHeight = 52},
       .child = ui::Row({.children = std::move(row)})});
  std::function<void()> tap = a.enabled ? a.onTap : std::function<void()>();
  // Fades the whole face, mark and highlight included, so a disabled row can still be seen as
  // highlighted.
  if (!a.enabled) face = ui::Opacity({.opacity = 0.45, .child = face});
  // The spoken label joins both lines: title "Wrong time" with subtitle "Friday" reads "Wrong
  // time. Friday". The mark adds nothing to it, so a stance that must be heard has to be in the
  // title or subtitle.
  std::string label = a.subtitle ? a.title + ". " + *a.subtitle : a.title;
  return button(ReportPressable({.child = face, .onTap = tap, .pressedScale = 0.985}), label, tap, a.enabled,
                std::nullopt, a.key);
}

// The controller is a plain pointer that this function does not own, so the page must keep it
// alive as long as the field uses it. Any maxLines other than 1 selects the multiline keyboard. A
// new limiter on each build does no harm, as it remembers nothing between edits.
ui::WidgetPtr ReportTextField(ReportTextFieldArgs a) {
  return ui::TextField({.controller = a.controller,
                        .decoration = {.hintText = a.hint,
                                       .hintStyle = reportStyle(14.5, white(0.36), ui::FontWeight::w400),
                                       .contentPadding = ui::EdgeInsets::symmetric(14, 12),
                                       .filled = true,
                                       .fillColor = ZandrelColor::navy,
                                       .borderRadius = ui::BorderRadius::circular(12),
                                       .borderColor = white(0.14)},
                        .style = reportStyle(14.5, ui::Colors::white, ui::FontWeight::w400),
                        .keyboardType = a.maxLines == 1 ? ui::TextInputType::text : ui::TextInputType::multiline,
                        .maxLines = a.maxLines,
                        .inputFormatters = {std::make_shared<CodePointLimit>()},
                        .autofocus = a.autofocus,
                        .onChanged = a.onChanged,
                        .key = a.key});
}

// The two stances differ in size and content as well as colour, 9 and empty against 15 with a
// check, so they can be told apart without seeing colour. Off the dark sheet, deeper shades of
// amber and green are used.
ui::WidgetPtr MasjidReportMark(ReportStance stance, bool onDark) {
  bool dispute = stance == ReportStance::dispute;
  double size = dispute ? 9 : 15;
  ui::Color fill = dispute ? (onDark ? amber : ui::Color(0xFFE08A1E)) : (onDark ? green : ui::Color(0xFF1F8F5F));
  ui::WidgetPtr dot = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.color = fill, .shape = ui::BoxShape::circle},
       .width = size,
       .height = size,
       .child = dispute ? ui::WidgetPtr{} : pillGlyph(PillGlyph::check, 10, onDark ? ZandrelColor::navy : ui::Colors::white)});
  // The Builder supplies a context, which the motion helpers need and this function does not
  // receive.
  ui::WidgetPtr pop = ui::Builder([dot](ui::BuildContext& context) -> ui::WidgetPtr {
    // With reduced motion the tween runs from 1 to 1, so the mark is at full size from its first
    // frame. Otherwise it grows from 0, and easeOutBack carries it slightly past full size before
    // it settles.
    return ui::TweenAnimationBuilder<double>({.tween = ui::Tween<double>(reportReducesMotion(context) ? 1.0 : 0.0, 1.0),
                                              .duration = reportMotion(context, 240),
                                              .curve = ui::Curves::easeOutBack,
                                              .builder = [](ui::BuildContext&, const double& s, const ui::WidgetPtr& child) {
                                                return ui::WidgetPtr(ui::Transform::scale(s, child));
                                              },
                                              .child = dot});
  });
  return ui::ExcludeSemantics({.child = pop, .key = ui::Key("masjid_report_mark")});
}

}  // namespace tessarin
