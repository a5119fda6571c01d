#pragma once
// A v9 page's placeholder notes for its step, kept in the text asset
// "assets/onboarding/v9_placeholder_notes.json" beside the app (one object: step name → list of
// notes) rather than in the catalogue. The asset is read once per process, at the first notes
// view built; a failure to read or decode it stays for the process, and the views then show
// nothing.

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace tessarin {

// The notes of one step (its name among the v9 steps, e.g. "widget"): a column across the width
// with one text per note, 14 above each (Poppins 500, 16, line height 1.45, white at 80 %);
// nothing and no height for a step without notes.
class OnboardingPlaceholderNotesV9 : public ui::StatelessWidget {
 public:
  explicit OnboardingPlaceholderNotesV9(std::string step, ui::Key key = {})
      : StatelessWidget(std::move(key)), step(std::move(step)) {}
  std::string step;
  static constexpr const char* kAsset = "assets/onboarding/v9_placeholder_notes.json";
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

namespace onboarding_v9 {

struct PlaceholderNotes {
  std::map<std::string, std::vector<std::string>> byStep;
  std::exception_ptr failure;  // set when the asset could not be read or decoded
};

// Made on first use and kept.
const PlaceholderNotes& notesByStep();
// The asset's text (the asset bundle unless replaced; throws when there is none).
using PlaceholderNotesReader = std::function<std::string()>;
// Tests: another reader, and the kept notes forgotten (nullptr: the asset bundle again).
void setPlaceholderNotesReaderForTesting(PlaceholderNotesReader reader);

}  // namespace onboarding_v9

}  // namespace tessarin
