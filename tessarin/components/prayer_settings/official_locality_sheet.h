#pragma once
// The locality chooser of a published authority: the automatic choice, then the localities in
// force today grouped under their group's heading; and the step that applies a choice made here
// or in the Malaysian zone sheet.

#include <string>
#include <variant>
#include <vector>

#include "mirvex/src/data/official_row.h"
#include "runtime/future.h"
#include "tessarin/backend/official_times/locality_selection.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OfficialLocalitySheet : public ui::StatelessWidget {
 public:
  explicit OfficialLocalitySheet(std::string authorityId, ui::Key key = {})
      : StatelessWidget(std::move(key)), authorityId(std::move(authorityId)) {}
  std::string authorityId;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

struct LocalityHeading {
  std::string text;
  bool operator==(const LocalityHeading&) const = default;
};
struct LocalityRow {
  mirvex::Locality locality;
  bool operator==(const LocalityRow&) const = default;
};
using LocalityListRow = std::variant<LocalityHeading, LocalityRow>;

// The localities of the parts in force on the day, grouped by their group (headed by the name of
// the locality whose id is the group, else the group itself), groups sorted by heading and each
// group's own locality first, the rest by name, both in code-unit order.
std::vector<LocalityListRow> localityRowsByGroup(const std::vector<mirvex::Locality>& localities,
                                                 const mirvex::DateComponents& today, const std::string& language);

// "in" → "id", "iw" → "he", "ji" → "yi", "jw" → "jv", "mo" → "ro".
std::string currentLanguageCode(std::string code);

runtime::Future<void> showOfficialLocalitySheet(ui::BuildContext& context, std::string authorityId);

// The choice is fed to the source choice at once, notifications are rescheduled, the sheet
// closes, and the app-blocking windows follow once the widget record is written.
runtime::Future<void> applyLocalitySelection(ui::BuildContext& context, LocalitySelection selection);

}  // namespace tessarin
