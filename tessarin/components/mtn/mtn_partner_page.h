#pragma once
// What every partner popup and banner shares: the partner page opened in the system's Safari
// view (a large screen's full-screen web page, else the in-app browser sheet), a donation
// call-to-action (the campaigns marked ended, the page after the next frame, the sheet
// closed), and the My Ten Nights night panel (navy under the stars, the moon over the top end
// corner, the partner logo at the top start).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

inline constexpr ui::Color kMtnNavy{0xFF01112C};

// Not awaited; a failure is not observed.
void openPartnerPage(const std::string& url, bool largeScreen, bool barCollapsing);

// setDonationClicked for each key, then the page after the next frame, then the sheet of
// `context` popped.
void runDonationCallToAction(ui::BuildContext& context, const std::vector<std::string>& campaignKeys,
                             std::string url, bool largeScreen, bool barCollapsing);

ui::TextStyle poppinsStyle(double size, ui::FontWeight weight, ui::Color colour,
                           std::optional<ui::FontStyle> fontStyle = std::nullopt);

// The title's "<em>" part underlined.
ui::WidgetPtr underlinedEmphasisText(const std::string& text, const ui::TextStyle& style);

struct NightPanelArgs {
  double height = 0;
  double moonTop = 8, moonEnd = -20;
  double moonHeight = 125;  // design size, scaled
  double logoStart = 33, logoTop = 27, logoHeight = 9;
  double cornerRadius = 15;
  ui::TextDirection direction = ui::TextDirection::ltr;
  ui::WidgetPtr child{};
};
ui::WidgetPtr mtnNightPanel(NightPanelArgs args);

// A popup's panel in its scroll view, `wanted` high but never taller than the sheet it is in:
// the campaign sheet is not scroll-controlled, so at most 9/16 of the screen, and what the
// popup shows at its foot (the donation button) must be on screen.
ui::WidgetPtr sheetFittedPanel(double wanted, std::function<ui::WidgetPtr(double height)> panel);

// The coral bar with its navy label; one button for screen readers.
ui::WidgetPtr coralDonateButton(const std::string& label, double height, double fontSize,
                                ui::FontWeight weight, std::function<void()> onTap);

// The safe screen height: the screen less its top and bottom insets.
double safeScreenHeight(ui::BuildContext& context);

}  // namespace tessarin
