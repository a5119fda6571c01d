#pragma once
// The report wizard's navigation pages (the grid of topics and the Friday router) and the
// pieces of its answers card; the sheet (masjid_report_sheet.h) builds what they show and
// gives them their actions.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/components/masjid/masjid_report_text.h"
#include "tessarin/services/masjid/masjid_report_day.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/text.h"

namespace tessarin {

// One tile of the grid; `word` makes its key ("masjidReportTile" + word), `image` names
// "assets/masjid_report/<image>.webp".
struct ReportTileSpec {
  std::string word;
  std::string image;
  std::string title;
  std::string subLine;
  std::function<void()> onTap;
  std::string key() const { return "masjidReportTile" + word; }
};

// One line of the answers card.
struct ReportAnswer {
  ReportStance stance = ReportStance::confirm;
  std::string text;
  std::function<void()> onChange{};  // none: the answer cannot be changed here
};

class MasjidReportGridView : public ui::StatelessWidget {
 public:
  struct Args {
    std::string displayName;
    std::string day;  // "YYYY-MM-DD", for the navigation title
    MasjidReportText text;
    std::vector<ReportTileSpec> tiles;
    std::vector<ReportAnswer> answers;
    std::function<void()> onSupport;
    std::function<void()> onClose;
  };
  explicit MasjidReportGridView(Args a) : StatelessWidget(ui::Key("masjid_report_grid")), args(std::move(a)) {}
  Args args;

  // 3 columns, 2 above text scale 1.3.
  static int columns(double textScale);
  // The tile's picture circle and the tile's height at the text scale.
  static double circle(double textScale);
  static double tileHeight(double textScale);
  // Without answers 0.75 of the safe height (0.66 left the support link under the screen's edge).
  static double heightRatio(bool hasAnswers) { return hasAnswers ? 0.9 : 0.75; }
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class MasjidReportRouterView : public ui::StatelessWidget {
 public:
  static constexpr double kHeightRatio = 0.58;
  struct Args {
    MasjidReportTarget target;  // the Friday Dhuhr, with its sessions
    std::string displayName;
    MasjidReportText text;
    std::map<std::string, ReportStance> stances;  // of the target's day
    std::function<void(const MasjidReportTarget&)> onSession;
    std::function<void()> onDhuhrToo;
    std::function<void()> onClose;
  };
  explicit MasjidReportRouterView(Args a) : StatelessWidget(ui::Key("masjid_report_router")), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// "Is … open?": open, or closed for now, for good, moved, not here, not public; one tap sends.
class MasjidReportStatusView : public ui::StatelessWidget {
 public:
  static constexpr double kHeightRatio = 0.8;
  struct Args {
    std::string displayName;
    MasjidReportText text;
    std::function<void(std::shared_ptr<const StatusReport>)> onSend;
    std::function<void()> onBack;
  };
  explicit MasjidReportStatusView(Args a) : StatelessWidget(ui::Key("masjid_report_status")), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A note to the team, up to 280 characters; Send stays off while it is blank.
class MasjidReportNoteView : public ui::StatefulWidget {
 public:
  static constexpr double kHeightRatio = 0.76;
  struct Args {
    std::string displayName;
    MasjidReportText text;
    std::function<void(const std::string&)> onSend;  // the trimmed text
    std::function<void()> onBack;
  };
  explicit MasjidReportNoteView(Args a) : StatefulWidget(ui::Key("masjid_report_note")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// "Couldn't get in": when (just now, or earlier today around which prayer), then what was
// found; the finding sends.
class MasjidReportAccessView : public ui::StatefulWidget {
 public:
  static constexpr double kHeightRatio = 0.84;
  struct Args {
    std::string displayName;
    MasjidReportText text;
    AccessWindow present = AccessWindow::between;
    std::vector<AccessWindow> passed{AccessWindow::between};
    std::function<void(AccessWindow, AccessFinding)> onSend;
    std::function<void()> onBack;
  };
  explicit MasjidReportAccessView(Args a) : StatefulWidget(ui::Key("masjid_report_access")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// "Is this where … is?": the address (right, or what is off about it) and the map pin
// (right, wrong, or marked from where the user stands at the entrance); each answer sends.
// While the entrance is being located every answer waits.
class MasjidReportPlaceView : public ui::StatefulWidget {
 public:
  static constexpr double kHeightRatio = 0.9;
  struct Args {
    std::string displayName;
    MasjidReportText text;
    std::string addressLine;  // empty: only the map and the pin
    std::function<void(std::optional<AddressIssue>)> onAddress;
    std::function<void()> onPinRight;
    std::function<void()> onPinWrong;
    std::function<runtime::Future<void>()> onAtEntrance;
    std::function<void()> onBack;
  };
  explicit MasjidReportPlaceView(Args a) : StatefulWidget(ui::Key("masjid_report_place")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The place page's map: the street map with the address on a pill at the bottom start.
ui::WidgetPtr ReportMiniMap(ui::BuildContext& context, const std::string& address);

class MasjidReportOutbox;

// "What's at …?": wudu, sisters' area, parking, step-free access; each answer sends on its own
// and counts down its own 5 s undo on one ticker, which stops when none is left.
class MasjidReportFacilitiesView : public ui::StatefulWidget {
 public:
  static constexpr double kHeightRatio = 0.9;
  struct Args {
    std::string displayName;
    MasjidReportText text;
    MasjidReportOutbox* outbox = nullptr;
    // Queues the answer; none when it failed.
    std::function<runtime::Future<std::optional<PendingReport>>(MasjidReportBodyPtr)> onSend;
    std::function<void()> onClose;
    std::function<void()> onBack;
  };
  explicit MasjidReportFacilitiesView(Args a) : StatefulWidget(ui::Key("masjid_report_facilities")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The back arrow of a page opened from another one (mirrored right to left).
ui::IconData reportBackArrow(ui::BuildContext& context);

}  // namespace tessarin
