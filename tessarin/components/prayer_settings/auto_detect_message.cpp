/*
 * Composes the message about how the prayer calculation method is picked and draws it with its
 * bold parts. Text travels as a plain string with ** around bold passages, and becomes styled
 * spans only at the end, in markedText. The manager's two flags are reduced to one mode, and there
 * is one control per mode, of which just the matching one draws. That control hands the manager,
 * the language and the method name to autoDetectMessageText, which may replace the wording with an
 * official authority's. No state is kept here; the controls follow the manager by watching it.
 */
#include "tessarin/components/prayer_settings/auto_detect_message.h"

#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/services/official_choice/official_choice.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using State = AutoDetectMessageState;
using Control = SettingsControl<State>;

// Each pass removes two characters, so the loop ends. "by **Makkah** time" becomes "by Makkah
// time".
std::string withoutMarkers(std::string text) {
  for (size_t at; (at = text.find("**")) != std::string::npos;) text.erase(at, 2);
  return text;
}

Control modeControl(std::string id, AutoDetectMode mode) {
  return Control{
      .id = std::move(id),
      .subtitle = SettingsSearchText(SettingsSearchText::Compute(
          [mode](const AppLocalizations& l) { return withoutMarkers(markedAutoDetectMessage(l, mode, "", "")); })),
      .builder = [mode](ui::BuildContext& c, State&, const Control&) -> ui::WidgetPtr {
        // The watch comes before the mode test, so a control that draws nothing is still rebuilt
        // when the mode changes to its own.
        auto& manager = ui::watch<PrayerTimeManager>(c);
        if (autoDetectModeOf(manager) != mode) return ui::SizedBox({.width = 0.0, .height = 0.0});
        const auto& l10n = *AppLocalizations::of(c);
        return markedText(autoDetectMessageText(l10n, manager, mode, languageCodeOf(c), methodNameOf(c, manager)),
                          Dimensions::fontSize12());
      }};
}

}  // namespace

AutoDetectMode autoDetectModeOf(const PrayerTimeManager& manager) {
  // With automatic change off the mode is manual whatever the location permission says.
  if (!manager.autoMethodChange()) return AutoDetectMode::manual;
  return manager.inAppAutomaticLocationPermission() ? AutoDetectMode::currentLocation : AutoDetectMode::lastLocation;
}

std::string markedAutoDetectMessage(const AppLocalizations& l10n, AutoDetectMode mode, std::string_view method,
                                    std::string_view country) {
  switch (mode) {
    case AutoDetectMode::currentLocation: return l10n.settingsAutoDetectCurrentLocationMessage(method, country);
    case AutoDetectMode::lastLocation: return l10n.settingsAutoDetectLastLocationMessage(method, country);
    case AutoDetectMode::manual: break;
  }
  return l10n.settingsAutoDetectManualMessage();
}

std::string autoDetectMessageText(const AppLocalizations& l10n, const PrayerTimeManager& manager, AutoDetectMode mode,
                                  const std::string& languageCode, const std::string& methodName) {
  std::optional<std::string> official;
  // The local keeps the gate alive while granted points into it. get_if returns null for a null
  // gate as well as for another alternative, and either leaves official empty.
  auto gate = manager.gate();
  if (const auto* granted = std::get_if<OfficialGranted>(gate.get())) {
    if (granted->authority.isBundled()) {
      official = l10n.malaysiaOfficialAutoDetectMessage();
    } else if (const auto* p = granted->authority.published()) {
      official = l10n.officialAutoDetectMessage(p->name(languageCode));
    }
  }
  std::string message;
  // Manual mode keeps its own message even when an authority is granted. A missing country name or
  // code goes in as an empty string.
  if (mode == AutoDetectMode::manual || !official) {
    message = markedAutoDetectMessage(l10n, mode, methodName,
                                      displayCountryName(manager.countryName().value_or(""), manager.countryCode().value_or(""), l10n));
  } else {
    message = *official;
  }
  // Why a chosen published timetable does not supply today's times.
  if (const auto* chosen = std::get_if<OfficialTimetable>(&manager.chosenSource())) {
    auto registry = manager.officialTimesReader().registry();
    auto entry = registry ? (*registry)[chosen->chosen] : std::nullopt;
    if (entry && entry->published()) {
      auto reason = officialReasonText(l10n, manager.dayDecision(manager.today()), entry->published()->name(languageCode));
      if (reason) message += "\n" + *reason;
    }
  }
  return message;
}

ui::WidgetPtr markedText(const std::string& text, double fontSize) {
  std::vector<ui::InlineSpanPtr> spans;
  size_t start = 0;
  // i counts the pieces between markers, and odd ones are bold. Empty pieces are skipped but still
  // counted: "**Makkah** time" gives "", "Makkah", " time", so Makkah is piece 1 and bold. A
  // marker that is never closed makes the rest bold.
  for (int i = 0;; ++i) {
    size_t at = text.find("**", start);
    std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (!piece.empty()) {
      spans.push_back(ui::textSpan(piece, ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                        .fontSize = fontSize,
                                                        .fontWeight = i % 2 == 1 ? ui::FontWeight::w700
                                                                                 : ui::FontWeight::w400}));
    }
    if (at == std::string::npos) break;
    start = at + 2;
  }
  return ui::Text::rich(ui::textSpan("", std::nullopt, std::move(spans)));
}

SettingsControlCollection<State> autoDetectMessageSettingsControls() {
  // The three modes exclude one another and each has a control here, so one message shows at a
  // time. A new mode would need its own entry, or nothing would be drawn for it.
  return {{modeControl("auto-detect-on", AutoDetectMode::currentLocation),
           modeControl("automatic-location-off", AutoDetectMode::lastLocation),
           modeControl("auto-detect-off", AutoDetectMode::manual)}};
}

ui::WidgetPtr AutoDetectMessageState::build(ui::BuildContext& context) {
  return ui::Column({.children = autoDetectMessageSettingsControls().render(context, *this),
                     .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

std::unique_ptr<ui::StateBase> AutoDetectMessage::createState() const { return std::make_unique<AutoDetectMessageState>(); }

}  // namespace tessarin
