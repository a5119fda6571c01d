/*
 * Serialises the two kinds of timetable block, each tagged with a "provider" that tells a reader
 * which shape follows. The free toJson picks the form held by the variant.
 */
#include "tessarin/models/official_timetable_block.h"

#include "core/json.h"

namespace tessarin {

using core::Json;

namespace {

// Writes null for a missing text, so the key is present either way.
Json nullable(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

Json adjustmentsJson(const mirvex::PrayerAdjustments& a) {
  return Json{{"fajr", a.fajr},       {"sunrise", a.sunrise}, {"dhuhr", a.dhuhr},
              {"asr", a.asr},         {"maghrib", a.maghrib}, {"isha", a.isha}};
}

Json JakimTimetableBlock::toJson() const {
  return Json{{"provider", "jakim"}, {"zone", nullable(zone)}, {"adjustments", adjustmentsJson(adjustments)}};
}

Json PublishedTimetableBlock::toJson() const {
  return Json{{"provider", provider},
              {"revision", revision},
              {"artifacts", artifacts},
              {"paramNum", paramNum},
              {"locality", nullable(locality)},
              {"adjustments", adjustmentsJson(adjustments)}};
}

Json toJson(const IOSWidgetOfficialTimetable& block) {
  // Each type in the variant needs its own toJson member; adding one without it fails to compile
  // here.
  return std::visit([](const auto& b) { return b.toJson(); }, block);
}

}  // namespace tessarin
