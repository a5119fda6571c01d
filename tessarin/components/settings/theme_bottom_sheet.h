#pragma once
// The theme sheet: Auto, Day and Night (the prayers page's theme), then the weather-themes
// switch (while the feature is available) and the theme-transitions switch (flag
// `themeTransitions`). A choice stores "prayerPageTheme", updates the page's theme state, checks
// night after the next frame and rewrites the widgets, also for the choice already made.

#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class ThemeBottomSheet : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class ThemeBottomSheetState : public ui::State<ThemeBottomSheet> {
 public:
  void initState() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  // 0 AUTO, 1 DAY, 2 NIGHT.
  void selectTheme(int index);
};

SettingsControlCollection<ThemeBottomSheetState> themeSettingsControls(bool weatherAvailable, bool transitions);

// The weather description around its attribution link: the text before the link and after.
std::pair<std::string, std::string> splitWeatherDescription(const std::string& withSeparator);

}  // namespace tessarin
