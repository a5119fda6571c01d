#include "tessarin/widgets/settings_controls.h"

#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"

namespace tessarin {

std::string SettingsSearchText::resolve(const AppLocalizations& l10n) const {
  if (text_) return *text_;
  if (compute_) return compute_(l10n);
  throw core::StateError("SettingsSearchText has neither a text nor a compute function");
}

std::string SettingsSearchText::of(ui::BuildContext& context) const {
  if (text_) return *text_;
  const AppLocalizations* l10n = AppLocalizations::of(context);
  if (!l10n) throw core::StateError("SettingsSearchText.of needs the text catalogue above the context");
  return resolve(*l10n);
}

std::string SettingsTagBadges::textOf(SettingsTag tag, const AppLocalizations& l10n) {
  return tag == SettingsTag::labs ? l10n.labsBadge() : l10n.newBadge();
}

double SettingsTagBadges::minimumWidth(SettingsTag tag) { return tag == SettingsTag::labs ? 48 : 30; }

ui::WidgetPtr SettingsTagBadges::build(ui::BuildContext& context) const {
  const AppLocalizations* l10n = AppLocalizations::of(context);
  auto scaled = [](double v) { return Dimensions::dynamicSizeOf(v); };
  ui::WidgetList row;
  for (size_t i = 0; i < tags.size(); ++i) {
    SettingsTag tag = tags[i];
    if (i > 0) row.push_back(ui::SizedBox({.width = scaled(6)}));
    ui::WidgetList inside{ui::Text(l10n ? textOf(tag, *l10n) : std::string(),
                                   {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                           .fontSize = Dimensions::fontSize9(),
                                                           .fontWeight = ui::FontWeight::w600,
                                                           .fontFamily = "Poppins"}})};
    if (tag == SettingsTag::labs) {
      inside.push_back(ui::SizedBox({.width = scaled(2)}));
      inside.push_back(ui::ExcludeSemantics(
          {.child = ImageAssetWidget({.assetName = "settings/labs_icon.png", .height = scaled(8), .width = scaled(8)})}));
    }
    row.push_back(ui::ConstrainedBox(
        {.constraints = ui::BoxConstraints(scaled(minimumWidth(tag)), ui::kInfinity, 0, ui::kInfinity),
         .child = ui::DecoratedBox(
             {.decoration = {.color = ZandrelColor::peach.withOpacity(0.12),
                             .borderRadius = ui::BorderRadius::circular(999)},
              .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(scaled(7), scaled(3)),
                                    .child = ui::Row({.children = std::move(inside),
                                                      .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                      .mainAxisSize = ui::MainAxisSize::min})})})}));
  }
  return ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min});
}

}  // namespace tessarin
