#pragma once
// TestFlightDataToolsPage: the testers' data tools (staging and development builds only; the
// production build shows one line): export the whole preference store as "user.zandrel" through
// the host's save dialog (the share sheet when the build has none), import such a file in its
// place, clear the tracker's data, switch this device between the old and the new tracker page,
// and the menstruation and tracker debug card with its copied report.
//
// While any of the four operations runs every action is disabled; the running one shows a
// spinner. A cancelled save or pick shows nothing. Developer pages: fixed English texts.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/date_time.h"

#include "platform/shared_preferences.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class TestFlightDataToolsPage : public ui::StatefulWidget {
 public:
  TestFlightDataToolsPage() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  // The status line after an import for the stored "migration_state" (none: absent).
  static std::string migrationStateLine(std::optional<int64_t> migrationState);
};

// The debug card's texts, from the store and the computed menstruation set (the habit keys the
// tracker holds as excused). Days step by calendar day back from `now`'s local date.
struct MenstruationDebugFacts {
  static std::string dayLabel(int64_t year, int month, int day, bool today);
  // "  Fajr     = 1  [MENS]" in the card, "  Fajr     = 1  [IN MENSTRUATION SET]" in the report.
  static std::string perDayReport(const std::set<std::string>& computed, const platform::SharedPreferences& prefs,
                                  core::DateTime now, int days = 14);
  static std::string debugReport(const std::set<std::string>& computed, const platform::SharedPreferences& prefs,
                                 core::DateTime now);
  enum class Tone { dimmed, orange, red };
  // One prayer line of the card's per-day panel: in the set and marked (not 0) red, in the set
  // otherwise orange, else dimmed.
  static std::pair<std::string, Tone> cardLine(const std::string& prayer, std::optional<int64_t> value, bool inSet);
  // The stored habit keys in the set by their value: unticked (0), completed (1), late (2).
  static std::array<int64_t, 3> overlap(const std::set<std::string>& computed, const platform::SharedPreferences& prefs);
  // The local dates of the `days` days ending today, today first.
  static std::vector<std::tuple<int64_t, int, int>> lastDays(core::DateTime now, int days);
};

}  // namespace tessarin
