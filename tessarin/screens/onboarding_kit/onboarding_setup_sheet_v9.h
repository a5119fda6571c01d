#pragma once
// The v9 set-up sheets' shared frame: shown as a modal bottom sheet over black at 72 %, the
// frame takes 90 % of the height the sheet may take, navy with top corners of 30, the feature's
// label small and peach at the top and the current step's body below it, cross-fading (220 ms,
// at once with reduced motion) when the step's key changes. The frame is an active screenshot
// scope named by the step's screen properties. Also the steps' three text styles and their
// one-line privacy note.

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The sheet's route arguments: transparent, inside the safe area, over the 72 % barrier.
ui::ModalBottomSheetArgs onboardingSetupSheetArgsV9(ui::WidgetBuilder builder);

// Shows the builder's sheet and gives the value it was closed with; none when it was dismissed
// (or closed with a value of another type).
template <class T>
runtime::Future<std::optional<T>> showOnboardingSetupSheetV9(ui::BuildContext& context, ui::WidgetBuilder builder) {
  std::any result = co_await ui::showModalBottomSheet(context, onboardingSetupSheetArgsV9(std::move(builder)));
  if (const T* value = std::any_cast<T>(&result)) co_return *value;
  co_return std::nullopt;
}

class OnboardingSetupSheetV9 : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    std::string stepKey;
    std::map<std::string, std::string> screenProperties{};
    ui::WidgetPtr body{};
    bool edgeToEdge = false;  // the body without side padding
    bool showLabel = true;    // off: the step draws its own label (the v4 sheets)
    double heightFactor = 0.9;  // of the height the sheet may take
    ui::Key key{};
  };
  explicit OnboardingSetupSheetV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr core::Duration kCrossFade = core::Duration::milliseconds(220);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The feature's label as the frame draws it: small, peach, centred.
ui::WidgetPtr onboardingSetupSheetLabelV9(const std::string& text);

ui::TextStyle onboardingSetupSheetTitleStyleV9();     // 600, 22, line height 1.28, white
ui::TextStyle onboardingSetupSheetBodyStyleV9();      // 500, 16, line height 1.35, white at 72 %
ui::TextStyle onboardingSetupSheetFootnoteStyleV9();  // 600, 13, white at 55 %

// A centred row: the shield glyph (14, white at 55 %), 6, and the note in the footnote style on
// one line that gives way with an ellipsis.
class OnboardingSetupSheetPrivacyNoteV9 : public ui::StatelessWidget {
 public:
  explicit OnboardingSetupSheetPrivacyNoteV9(std::string note, ui::Key key = {})
      : StatelessWidget(std::move(key)), note(std::move(note)) {}
  std::string note;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
