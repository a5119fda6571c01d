/*
 * Shows a text that a long press selects as a whole and offers for copying in an overlay bubble.
 * The long press sets the highlight flag and opens the bubble. Copying, the callback given to the
 * bubble and a change of the text all lead to deselect, which removes the bubble and then clears
 * the flag. Screen readers skip the gesture and reach the same copy through a custom action.
 */
#include "ui/controls/selectable_text.h"

#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "ui/controls/tooltip.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/overlay.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

class SelectableTextState final : public State<SelectableText> {
 public:
  // The bubble sits in an overlay outside this subtree and its callbacks hold this, so it has to
  // go when the state does.
  void dispose() override { closeMenu(); }
  void didUpdateWidget(const SelectableText& old) override {
    if (old.data != widget().data) deselect();
  }

  WidgetPtr build(BuildContext&) override {
    const auto& w = widget();
    WidgetPtr text = Text(w.data, {.style = w.args.style, .textAlign = w.args.textAlign, .maxLines = w.args.maxLines});
    if (selected_) text = DecoratedBox({.decoration = BoxDecoration{.color = w.args.selectionColor}, .child = text});
    return Semantics({.label = w.data,
                      .customSemanticsActions = {{w.args.copyLabel, [this] { copy(); }}},
                      .excludeSemantics = true,
                      .child = GestureDetector({.onLongPress = [this] { select(); },
                                                .excludeFromSemantics = true,
                                                .child = text})});
  }

 private:
  void select() {
    // Without this, a second long press would overwrite the only handle to the first bubble.
    closeMenu();
    setState([this] { selected_ = true; });
    TextStyle style;
    style.color = Color(0xFFFFFFFF);
    style.fontSize = 14;
    WidgetPtr menu = Semantics(
        {.label = widget().args.copyLabel,
         .button = true,
         .onTap = [this] { copy(); },
         .excludeSemantics = true,
         .child = GestureDetector(
             {.onTap = [this] { copy(); },
              .behavior = HitTestBehavior::opaque,
              .child = Container({.padding = EdgeInsets::symmetric(14, 8),
                                  .decoration = BoxDecoration{.color = Color(0xF0303030),
                                                              .borderRadius = BorderRadius::circular(8)},
                                  .child = Text(widget().args.copyLabel, {.style = style, .maxLines = 1})})})});
    menu_ = showAnchoredBubble(context(), menu, 40, [this] { deselect(); });
  }
  void copy() {
    // The write is started and not awaited, so the highlight goes without waiting for the
    // clipboard.
    runtime::unawaited(platform::Clipboard::instance().setText(widget().data), "copy selected text");
    deselect();
  }
  void deselect() {
    closeMenu();
    // The flag test spares a rebuild when nothing was selected, for example after a text change
    // with no selection.
    if (selected_ && mounted()) setState([this] { selected_ = false; });
  }
  void closeMenu() {
    // The entry is dropped after removal, so a repeated call does nothing.
    if (menu_) menu_->remove();
    menu_.reset();
  }

  bool selected_ = false;
  OverlayEntryPtr menu_;
};

}  // namespace

std::unique_ptr<StateBase> SelectableText::createState() const { return std::make_unique<SelectableTextState>(); }

}  // namespace ui
