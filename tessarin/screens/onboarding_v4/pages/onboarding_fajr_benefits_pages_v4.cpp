#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_benefits_pages_v4.h"

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/settings_item_widget.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

double OnboardingFajrAlarmShortcutPageV4::previewHeight(double freeHeight) {
  return std::clamp(freeHeight, kMinPreviewHeight, kMaxPreviewHeight);
}

ui::WidgetPtr OnboardingFajrAlarmShortcutPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const ui::Color dim = ui::Colors::white.withOpacity(0.7);
  auto headline = pageTitleStyle();
  ui::WidgetPtr preview = ui::LayoutBuilder([](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    const double h = previewHeight(c.maxHeight);
    return ui::Center({.child = ui::SizedBox(
                           {.height = h,
                            .child = ui::Image::asset("assets/onboarding/fajr_alarm_shortcut_preview.webp",
                                                      {.height = h, .fit = ui::BoxFit::contain, .excludeFromSemantics = true}),
                            .key = ui::Key("fajr_shortcut_preview")})});
  });
  ui::WidgetPtr note = ui::Row(
      {.children = {ui::Icon(settings_icons::glyph(0x24D8), {.size = d(15), .color = dim}), ui::SizedBox({.width = d(6)}),
                    ui::Flexible({.child = ui::Text(l10n.onboardingFajrShortcutLater(),
                                                    {.style = poppinsStyle(Dimensions::fontSize15(), ui::FontWeight::w600, dim, 1.2),
                                                     .textAlign = ui::TextAlign::center})})},
       .mainAxisAlignment = ui::MainAxisAlignment::center});
  return setupPageScaffold({ui::SizedBox({.height = d(5)}),
                            ui::Text(l10n.onboardingFajrShortcutTitle(), {.style = headline, .textAlign = ui::TextAlign::center}),
                            ui::SizedBox({.height = d(22)}), ui::Expanded({.child = preview}), ui::SizedBox({.height = d(20)}),
                            note, ui::SizedBox({.height = d(18)}), onboardingButton(l10n.onboardingNext(), onNext)});
}

}  // namespace tessarin
