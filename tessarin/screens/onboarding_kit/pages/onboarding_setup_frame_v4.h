#pragma once
// The frame the v4 set-up pages and the choice question share: the side padding, the page
// column, the header, the plain and the tappable card, the location status card and the
// privacy line, and the shared onboarding pieces the pages place (named below): the autopilot
// badge, the sample notifications and the Next button.

#include <functional>
#include <optional>
#include <string>

#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

namespace onboarding_v4 {

inline constexpr const char* kFont = "Poppins";
inline constexpr const char* kNoteFont = "Kalam";

// A design size on this screen (its number in the fixed-reference mode).
double d(double design);
// Poppins in `size` (already scaled), `weight` and `color`; the line height and letter spacing
// when given.
ui::TextStyle poppinsStyle(double size, ui::FontWeight weight, ui::Color color, std::optional<double> height = {},
                           std::optional<double> letterSpacing = {});

// The pages' title (semi-bold 26, white, line height `height`) and body (medium 17.6, white at
// 72 %, line height 1.45).
ui::TextStyle pageTitleStyle(double height = 1.2);
ui::TextStyle pageBodyStyle();

// The side inset of every set-up page: design 24 (exactly 24 in the fixed-reference mode or
// while the screen is unmeasured).
double horizontalPadding();

// The children stretched across the width between the side insets; flexible spacers among
// them share out the free height.
ui::WidgetPtr setupPageScaffold(ui::WidgetList children);

// `leading` (then 16), the title (semi-bold 26, white) and, 16 below, the subtitle; no gap
// above the title without `leading`.
class SetupHeaderV4 : public ui::StatelessWidget {
 public:
  SetupHeaderV4(ui::WidgetPtr leading, std::string title, std::string subtitle)
      : leading(std::move(leading)), title(std::move(title)), subtitle(std::move(subtitle)) {}
  ui::WidgetPtr leading;
  std::string title, subtitle;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A card-navy box exactly `height` high (already scaled), padded 20 by 12, radius 10.
ui::WidgetPtr setupCard(ui::WidgetPtr child, double height);

// A full-width card-navy box whose 2-pixel border is always drawn (peach when selected, the fill
// colour otherwise), so selecting moves nothing; one button node with the selected flag.
class TappableSetupCardV4 : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    bool isSelected = false;
    std::function<void()> onTap{};
    std::optional<double> verticalPadding{};  // design; none: 18
    ui::Key key{};
  };
  explicit TappableSetupCardV4(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The 74-high card: "LOCATION" (with the location icon once there is one) over `text` on one
// line; one node, a live region, the line masked in screen recordings.
class LocationStatusCardV4 : public ui::StatelessWidget {
 public:
  LocationStatusCardV4(std::string text, bool hasLocation)
      : text(std::move(text)), hasLocation(hasLocation) {}
  std::string text;
  bool hasLocation;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The shield and "Your location never leaves your phone", centred.
class PrivacyNoticeV4 : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// An option's picture `size` square in `color`: the asset, tinted; a named icon ("icon:video",
// "icon:chat", "icon:reddit", "icon:more"); a filled circle when there is none.
ui::WidgetPtr optionIcon(const std::string& image, double size, ui::Color color);

// `OnboardingListTopFade` placed over the top of the list's stack.
ui::WidgetPtr listTopFade();

// The v4 Next button: the shared onboarding button, a tap taken only while enabled and not busy.
ui::WidgetPtr onboardingButton(std::string text, std::function<void()> onPressed, bool isEnabled = true,
                               bool isLoading = false);
// The "AUTOPILOT" badge (`AutoPilotPill`).
ui::WidgetPtr autoPilotPill(const AppLocalizations& l10n);
// The sample notification `MockNotification.meetingNow` on its card.
ui::WidgetPtr meetingNowNotificationCard(const AppLocalizations& l10n);
// The sample notification `MockNotification.istijabahDua` on its card.
ui::WidgetPtr istijabahNotificationCard(const AppLocalizations& l10n);

// The v5 flow's opening hook over a page's headline, redrawn on every step of `hook` (h, 0 to 1):
// the hook line rises in over the first 24 %, holds, and rises out between 72 % and 92 % (it
// takes no taps); the headline fades in from 78 % to the end, 8 (design) lower at first.
ui::WidgetPtr hookSequence(ui::AnimationPtr<double> hook, ui::WidgetPtr headline, ui::WidgetPtr hookLine);
// A hook line: `message` with `emphasis` in the accent peach, white Poppins 600 at `fontSize`
// (design), line height 1.16, centred.
ui::WidgetPtr hookLineText(const std::function<std::string(std::string_view)>& message, const std::string& emphasis,
                           double fontSize);

// "- default" (the default location's mark) removed everywhere; `trim`: then trimmed.
std::string withoutDefaultMark(std::string city, bool trim = true);

}  // namespace onboarding_v4

}  // namespace tessarin
