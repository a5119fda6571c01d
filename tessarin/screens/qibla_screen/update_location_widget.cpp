/*
 * Builds the prompt that asks for a fresh location, together with the line that tells how old the
 * last one is. After a finished update the tap handler stores a date text and a time text in the
 * shared preferences; each build reads both back, and lastUpdatedText turns the stored time into
 * an age or a date. The buttons reach the rest of the screen through the QiblaScreenHooks found
 * from the build context and through two flags kept outside the widget, locationJustUpdated and
 * qiblaFeedbackEnabled. Both tap handlers test manual mode before doing anything else.
 */
#include "tessarin/screens/qibla_screen/update_location_widget.h"

#include <array>
#include <cctype>

#include "platform/haptics.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/qibla_screen/compass.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// The teens are tested first because their last digit would mislead: 11 % 10 is 1, which would
// give "11st". 21 gets past that test and becomes "21st".
std::string daySuffix(int day) {
  if (day >= 11 && day <= 13) return "th";
  switch (day % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// Missing text and text that fails to parse both come back as nullopt, so a damaged preference
// cannot throw out of a build.
std::optional<core::DateTime> parseStored(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  try {
    return core::DateTime::parse(*text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// The day and month are taken after conversion to local time, so near midnight the text names the
// user's own date. Months count from 1, hence the - 1 into the table.
std::string locationUpdatedDateText(const core::DateTime& t) {
  static constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                          "July",    "August",   "September", "October", "November", "December"};
  auto local = t.toLocal();
  return std::to_string(local.day()) + daySuffix(int(local.day())) + " " + kMonths[size_t(local.month() - 1)];
}

std::string locationUpdatedDateLabel(const core::DateTime& t, std::string_view languageCode) {
  if (languageCode == "en") {
    std::string s = locationUpdatedDateText(t);
    // toupper is defined only for values that fit an unsigned char, so the cast keeps a negative
    // char out of it. Going byte by byte is enough here, as the English text is plain ASCII.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  return platform::DateFormat::skeleton("MMMMd", languageCode).format(t.toLocal());
}

std::string locationUpdatedTimeText(const core::DateTime& t) { return t.toLocal().toString(); }

// The text of storedDate is never shown: only its presence counts, and the date in the line is
// built again from the stored time in the current language. When either value is missing or the
// time cannot be parsed, the date message is used with an empty date.
std::string lastUpdatedText(const AppLocalizations& l10n, const core::DateTime& now,
                            const std::optional<std::string>& storedDate, const std::optional<std::string>& storedTime) {
  auto updated = parseStored(storedTime);
  if (!storedDate || !updated) return l10n.qiblaLocationUpdatedDate("");
  // Ages are compared in microseconds since the epoch, so time zones play no part. 119 seconds
  // divide to 1 minute and read as one minute; 45 minutes give 0 hours and read as 45; 5 hours 50
  // minutes read as 5 hours. A stored time ahead of now gives a negative age, which the first test
  // below catches.
  int64_t ageUs = now.microsecondsSinceEpoch() - updated->microsecondsSinceEpoch();
  int64_t minutes = ageUs / 60'000'000;  // whole minutes, truncated
  int64_t hours = ageUs / 3'600'000'000;
  if (minutes < 2) return l10n.qiblaLocationUpdatedMinutes(1);
  if (hours < 1) return l10n.qiblaLocationUpdatedMinutes(minutes);
  if (hours >= 2 && hours < 24) return l10n.qiblaLocationUpdatedHours(hours);
  return l10n.qiblaLocationUpdatedDate(locationUpdatedDateLabel(*updated, l10n.localeName));
}

}  // namespace tessarin

namespace tessarin {
namespace {

const ui::Color kGreyBlue{0xFF8A9BB5};

double dd(double v) { return Dimensions::dynamicSizeOf(v); }

// Read anew at each tap, so a change made while the prompt is showing counts. An unset preference
// means off.
bool manualModeOn() { return platform::SharedPrefs::instance().getBool("manualMode").value_or(false); }

class UpdateLocationState : public ui::State<UpdateLocationWidget> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto& prefs = platform::SharedPrefs::instance();
    auto storedDate = prefs.getString("locationUpdatedDate");
    auto storedTime = prefs.getString("locationUpdatedTime");
    // Font sizes below are fractions of this height: at 852, h / 53.25 gives 16 for the buttons
    // and h / 71 gives 12 for the last line.
    double h = Dimensions::designHeight();
    // Both buttons share this shape and differ only in their colours and border. The label is used
    // twice, as the semantics label and as the visible text, and the child's own semantics are
    // excluded so that it counts once. Capturing by reference is fine since the lambda is called
    // only inside this build.
    auto button = [&](std::string label, bool primary, std::function<void()> onTap) -> ui::WidgetPtr {
      return ui::Semantics(
          {.label = label,
           .button = true,
           .excludeSemantics = true,
           .child = ui::GestureDetector(
               {.onTap = std::move(onTap),
                .child = ui::Container(
                    {.alignment = ui::Alignment::center(),
                     .padding = ui::EdgeInsets::symmetric(dd(12), 0),
                     .decoration = ui::BoxDecoration{.color = primary ? ZandrelColor::peach : ZandrelColor::navy,
                                                     .border = primary ? std::optional<ui::Border>()
                                                                       : std::optional<ui::Border>(ui::Border::all(ZandrelColor::peach, 2)),
                                                     .borderRadius = ui::BorderRadius::circular(dd(12))},
                     .width = dd(200),
                     .height = dd(50),
                     // A label longer than the box (German, French) is made smaller on its one
                     // line, not wrapped onto the border.
                     .child = ui::FittedBox(
                         {.fit = ui::BoxFit::scaleDown,
                          .child = ui::Text(label, {.style = ui::TextStyle{.color = primary ? ZandrelColor::navy : ZandrelColor::peach,
                                                                           .fontSize = h / 53.25,
                                                                           .fontWeight = ui::FontWeight::w600,
                                                                           .fontFamily = "Poppins"},
                                                    .softWrap = false,
                                                    .maxLines = 1})})})})});
    };
    ui::WidgetList children{
        ui::SizedBox({.height = dd(50)}),
        ui::Image("assets/Location_.png", {.height = dd(200), .excludeFromSemantics = true}),
        ui::SizedBox({.height = dd(50)}),
        ui::Padding({.padding = ui::EdgeInsets::symmetric(dd(30), 0),
                     .child = ui::Text(l10n.qiblaRecentLocationRequired(),
                                       {.style = ui::TextStyle{.color = kGreyBlue, .fontSize = Dimensions::fontSize18(),
                                                               .fontFamily = "Poppins"},
                                        .textAlign = ui::TextAlign::center})}),
        ui::SizedBox({.height = dd(25)}),
        button(l10n.qiblaUpdateLocation(), true, [this] { runtime::unawaited(onUpdate()); }),
        ui::SizedBox({.height = dd(20)}),
        button(l10n.qiblaSetAutomaticLocation(), false, [this] { onAutomatic(); }),
        ui::SizedBox({.height = dd(20)}),
    };
    // Without a stored date there is no line at all. With a date but no usable time, the line
    // still appears, with its date left empty.
    if (storedDate) {
      children.push_back(ui::Text(lastUpdatedText(l10n, core::DateTime::now(), storedDate, storedTime),
                                  {.style = ui::TextStyle{.color = kGreyBlue, .fontSize = h / 71, .fontFamily = "Poppins"},
                                   .textAlign = ui::TextAlign::center}));
    }
    return ui::Column({.children = std::move(children)});
  }

 private:
  // May be null when no hooks are provided above this widget, so callers test the pointer and then
  // the single callback before using it.
  const QiblaScreenHooks* hooks() { return ui::maybeRead<QiblaScreenHooks>(context()); }

  void showNoPermission() {
    if (auto* h = hooks(); h && h->showNoPermissionSheet) runtime::unawaited(h->showNoPermissionSheet(context()));
  }

  // Runs as a coroutine started from the tap and not awaited there. The date and time are written
  // only after the awaited update has returned; if it throws, the lines after it do not run.
  runtime::Future<void> onUpdate() {
    if (manualModeOn()) {
      showNoPermission();
      co_return;
    }
    auto* facts = ui::maybeRead<QiblaPrayerFacts>(context());
    // The vibration comes before the await, so it answers the tap and not the end of the update.
    if (facts && facts->vibrateEnabled()) platform::Haptics::instance().heavyImpact();
    // Taken before the await, because the state may be destroyed while the coroutine is suspended.
    // Afterwards expired() has to be tested before mounted(), which itself needs a living object.
    auto alive = lifetime();
    if (auto* h = hooks(); h && h->updateLocation) co_await h->updateLocation();
    // The prompt went away meanwhile: nothing is recorded.
    if (alive.expired() || !mounted()) co_return;
    // One reading of the clock serves both texts, so the stored date and time cannot fall on
    // different sides of midnight.
    auto now = core::DateTime::now();
    auto& prefs = platform::SharedPrefs::instance();
    runtime::unawaited(prefs.setString("locationUpdatedDate", locationUpdatedDateText(now)));
    runtime::unawaited(prefs.setString("locationUpdatedTime", locationUpdatedTimeText(now)));
    setState([] { locationJustUpdated() = true; });
  }

  void onAutomatic() {
    if (manualModeOn()) {
      showNoPermission();
      return;
    }
    // The order matters: automatic mode is set first, then feedback is switched off, and only then
    // does the sheet open, so feedback is already off while the sheet is up.
    auto* h = hooks();
    if (h && h->setInAppAutomaticLocation) h->setInAppAutomaticLocation(true);
    setState([] { qiblaFeedbackEnabled() = false; });
    if (h && h->showAutoPilotSheet) {
      // The lambda captures nothing and takes its inputs as parameters, since parameters are kept
      // in the coroutine's frame while captures would vanish with the temporary lambda at the end
      // of this statement. After the await it touches only the flag outside the widget, so it
      // needs no lifetime check.
      runtime::unawaited([](const QiblaScreenHooks* hooks, ui::BuildContext& c) -> runtime::Future<void> {
        co_await hooks->showAutoPilotSheet(c);
        // The auto-pilot sheet turns the feedback back on when it goes away.
        qiblaFeedbackEnabled() = true;
      }(h, context()));
    }
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> UpdateLocationWidget::createState() const { return std::make_unique<UpdateLocationState>(); }

}  // namespace tessarin
