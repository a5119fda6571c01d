/*
 * Implements four independent helpers that keep no state: each works only from its arguments and
 * from what the context, the binding or the locale data reports. Each one that can lack an answer
 * has a fallback, the given name for a country and the screen's centre for a rectangle.
 */
#include "tessarin/widgets/view_helpers.h"

#include "platform/gazetteer.h"
#include "platform/intl.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/country_helpers.h"
#include "tessarin/utils/text.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

std::string displayCountryName(const std::string& countryName, const std::string& countryCode,
                               const AppLocalizations& l10n) {
  // Comes before the language check, so the catalogue's name applies in English too.
  if (isPalestineRegion(countryCode, countryName)) return l10n.countryNamePalestine();
  // The stored name is the geocoder's English one; another language takes its own from the
  // locale's data ("المملكة المتحدة" for gb in Arabic).
  const std::string code = trimmed(countryCode);
  if (l10n.localeName != "en" && code.size() == 2) {
    std::string local = platform::countryDisplayName(code, l10n.localeName);
    // An answer that merely repeats the code, such as "QQ" for qq, counts as no name and falls
    // through to the stored one.
    if (!local.empty() && local != asciiUpper(code)) return local;
  }
  return countryName;
}

ui::Rect shareOrigin(ui::BuildContext& context) {
  ui::Size screen = ui::MediaQuery::maybeSizeOf(context).value_or(ui::Binding::instance().view().size);
  ui::Rect bounds = ui::Rect::fromLTWH(0, 0, screen.width, screen.height);
  ui::RenderObject* box = context.findRenderObject();
  if (box && box->hasSize()) {
    ui::Offset topLeft = box->localToGlobal(ui::Offset(0, 0));
    ui::Rect visible = ui::Rect::fromOffsetSize(topLeft, box->size()).intersect(bounds);
    // Boxes that do not overlap intersect to a zero or negative extent, so both sides must be
    // positive before the result is usable.
    if (visible.width() > 0 && visible.height() > 0) return visible;
  }
  return ui::Rect::fromCenter(ui::Offset(screen.width / 2, screen.height / 2), 1, 1);
}

std::string formatPrayerTimeForDisplay(bool militaryTime, const core::DateTime& time, bool showDayPeriod) {
  bool noon = time.hour() == 12 && time.minute() == 0;
  // For 13:05 in English the three patterns give "13:05", "1:05 PM" and "1:05". Noon tests only
  // hour and minute, so 12:00:30 also reads "12:00", while midnight stays "12:00 AM" in 12-hour
  // form.
  const char* pattern = militaryTime || noon ? "HH:mm" : showDayPeriod ? "h:mm a" : "h:mm";
  return FormattingLocale::pattern(pattern, FormattingLocale::defaultLocale()).format(time);
}

// The callback is copied into both the semantics node and the gesture detector, so a screen
// reader's activation and a touch run the same action. The child's own semantics are dropped,
// which keeps its text from being read besides the label.
ui::WidgetPtr labelledTapTarget(const std::string& label, std::function<void()> onTap, ui::WidgetPtr child) {
  return ui::Semantics(
      {.label = label,
       .button = true,
       .onTap = onTap,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = std::move(child)})});
}

}  // namespace tessarin
