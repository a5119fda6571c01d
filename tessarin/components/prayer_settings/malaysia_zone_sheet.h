#pragma once
// The prayer-zone chooser of the built-in Malaysian timetable (the automatic zone, then the
// zones by state), and the dialog that warns, from 30 days before a hand-chosen zone ends and
// at most once a week, that one of its successors must be chosen.

#include <optional>

#include "runtime/future.h"
#include "tessarin/services/official_choice/official_choice.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MalaysiaZoneSheet : public ui::StatelessWidget {
 public:
  explicit MalaysiaZoneSheet(std::optional<MalaysiaZoneSuccessorPrompt> prompt = std::nullopt, ui::Key key = {})
      : StatelessWidget(std::move(key)), prompt(std::move(prompt)) {}
  std::optional<MalaysiaZoneSuccessorPrompt> prompt;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

runtime::Future<void> showMalaysiaZoneSheet(ui::BuildContext& context, std::optional<MalaysiaZoneSuccessorPrompt> prompt);

class MalaysiaZoneSuccessorDialog : public ui::StatelessWidget {
 public:
  explicit MalaysiaZoneSuccessorDialog(MalaysiaZoneSuccessorPrompt prompt, ui::Key key = {})
      : StatelessWidget(std::move(key)), prompt(std::move(prompt)) {}
  MalaysiaZoneSuccessorPrompt prompt;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // Shows the dialog when it is due (not waiting for it) and answers whether it did. Throws
  // core::StateError("SharedPrefs not initialized") without a preference store.
  static runtime::Future<bool> showIfDue(ui::BuildContext& context);
};

}  // namespace tessarin
