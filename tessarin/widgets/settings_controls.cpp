/*
 * Resolves the texts of settings controls and draws the pills that mark a settings row. A fixed
 * string is taken first, then the compute function run on the catalogue; `of` finds that catalogue
 * through the context and passes it to `resolve`. The badge row builds one pill per tag from its
 * text and minimum width, and scales the design sizes to the screen apart from the corner radius.
 */
#include "tessarin/widgets/settings_controls.h"

#include <algorithm>

#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"

namespace tessarin {

std::string SettingsSearchText::resolve(const AppLocalizations& l10n) const {
  if (text_) return *text_;
  if (compute_) return compute_(l10n);
  throw core::StateError("SettingsSearchText has neither a text nor a compute function");
}

// A fixed text returns before the catalogue is looked up, so it also works in a context with no
// catalogue above it.
std::string SettingsSearchText::of(ui::BuildContext& context) const {
  if (text_) return *text_;
  const AppLocalizations* l10n = AppLocalizations::of(context);
  if (!l10n) throw core::StateError("SettingsSearchText.of needs the text catalogue above the context");
  return resolve(*l10n);
}

std::string SettingsTagBadges::textOf(SettingsTag tag, const AppLocalizations& l10n) {
  return tag == SettingsTag::labs ? l10n.labsBadge() : l10n.newBadge();
}

// In design units: the caller scales the result before using it as a constraint.
double SettingsTagBadges::minimumWidth(SettingsTag tag) { return tag == SettingsTag::labs ? 48 : 30; }

ui::WidgetPtr SettingsTagBadges::build(ui::BuildContext& context) const {
  const AppLocalizations* l10n = AppLocalizations::of(context);
  auto scaled = [](double v) { return Dimensions::dynamicSizeOf(v); };
  ui::WidgetList row;
  for (size_t i = 0; i < tags.size(); ++i) {
    SettingsTag tag = tags[i];
    // The gap goes by the tag's first place in the list (a repeat of the first tag has none).
    size_t firstPlace = size_t(std::find(tags.begin(), tags.end(), tag) - tags.begin());
    // For {labs, newlyAdded} the first places are 0 and 1, so a single gap goes in, before the
    // second pill.
    if (firstPlace > 0) row.push_back(ui::SizedBox({.width = scaled(6)}));
    // Without a catalogue the pill is still drawn, with an empty text, where
    // SettingsSearchText::of would throw.
    ui::WidgetList inside{ui::Text(l10n ? textOf(tag, *l10n) : std::string(),
                                   {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                           .fontSize = Dimensions::fontSize9(),
                                                           .fontWeight = ui::FontWeight::w600,
                                                           .fontFamily = "Poppins"}})};
    // The icon is kept out of the semantics because the badge's text already says the same.
    if (tag == SettingsTag::labs) {
      inside.push_back(ui::SizedBox({.width = scaled(2)}));
      inside.push_back(ui::ExcludeSemantics(
          {.child = ImageAssetWidget({.assetName = "settings/labs_icon.png", .height = scaled(8), .width = scaled(8)})}));
    }
    // 17 high, 4 of padding at the sides, a fixed 17-point radius (not scaled).
    row.push_back(ui::ConstrainedBox(
        {.constraints = ui::BoxConstraints(scaled(minimumWidth(tag)), ui::kInfinity, scaled(17), scaled(17)),
         .child = ui::DecoratedBox(
             {.decoration = {.color = ZandrelColor::peach.withOpacity(0.10), .borderRadius = ui::BorderRadius::circular(17)},
              .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(scaled(4), 0),
                                    .child = ui::Row({.children = std::move(inside),
                                                      .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                      .mainAxisSize = ui::MainAxisSize::min})})})}));
  }
  // The minimum main size keeps the row as wide as its pills, which leaves the rest of the line to
  // the title beside it.
  return ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min,
                  .crossAxisAlignment = ui::CrossAxisAlignment::center});
}

}  // namespace tessarin
