/*
 * Reads the placeholder notes from a JSON asset and draws those of one step as a column of texts.
 * The first build triggers the load through notesByStep, and the result, good or failed, stays in
 * a function-local static that later views share. Loading never throws to the widget: an error is
 * stored beside an empty map, and build then adds no children.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_placeholder_page_v9.h"

#include <memory>
#include <optional>

#include "core/errors.h"
#include "core/json.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace onboarding_v9 {

namespace {

std::string readAsset() {
  auto bytes = ui::loadAsset(OnboardingPlaceholderNotesV9::kAsset);
  // Turns a missing asset into an exception, so that load handles it in the same way as malformed
  // JSON.
  if (!bytes) throw core::StateError(std::string("no asset ") + OnboardingPlaceholderNotesV9::kAsset);
  return *bytes;
}

PlaceholderNotesReader& reader() {
  static PlaceholderNotesReader r = readAsset;
  return r;
}

std::optional<PlaceholderNotes>& kept() {
  static std::optional<PlaceholderNotes> notes;
  return notes;
}

PlaceholderNotes load() {
  PlaceholderNotes out;
  try {
    const core::Json root = core::Json::parse(reader()());
    if (!root.is_object()) throw core::FormatError("the placeholder notes are not one JSON object");
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (!it.value().is_array()) throw core::FormatError("the notes of '" + it.key() + "' are not a list");
      std::vector<std::string> notes;
      // Items that are not strings are kept as their JSON text, so the number 3 becomes the note
      // "3".
      for (const auto& item : it.value()) notes.push_back(item.is_string() ? item.get<std::string>() : item.dump());
      out.byStep[it.key()] = std::move(notes);
    }
  } catch (...) {
    // Steps already decoded are dropped, so one malformed list leaves no notes for any step.
    out.byStep.clear();
    out.failure = std::current_exception();
  }
  return out;
}

}  // namespace

const PlaceholderNotes& notesByStep() {
  auto& notes = kept();
  // A failed load also fills the optional, so it is not tried again.
  if (!notes) notes = load();
  return *notes;
}

void setPlaceholderNotesReaderForTesting(PlaceholderNotesReader r) {
  reader() = r ? std::move(r) : PlaceholderNotesReader(readAsset);
  // This destroys the kept notes, so a reference obtained earlier from notesByStep must not be
  // used after this call.
  kept().reset();
}

}  // namespace onboarding_v9

ui::WidgetPtr OnboardingPlaceholderNotesV9::build(ui::BuildContext&) const {
  const auto& notes = onboarding_v9::notesByStep();
  ui::WidgetList children;
  if (!notes.failure) {
    if (auto it = notes.byStep.find(step); it != notes.byStep.end()) {
      const ui::TextStyle style{.color = ui::Colors::white.withAlpha(0xCC),  // white at 80 %
                                .fontSize = onboardingV9Size(16),
                                .fontWeight = ui::FontWeight::w500,
                                .height = 1.45,
                                .fontFamily = kOnboardingV9Font};
      for (const auto& note : it->second)
        children.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, onboardingV9Size(14), 0, 0),
                                        .child = ui::Text(note, {.style = style})}));
    }
  }
  return ui::Column({.children = std::move(children),
                     .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

}  // namespace tessarin
