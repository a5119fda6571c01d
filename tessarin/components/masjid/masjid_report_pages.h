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
  static double heightRatio(bool hasAnswers) { return hasAnswers ? 0.9 : 0.66; }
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

// The back arrow of a page opened from another one (mirrored right to left).
ui::IconData reportBackArrow(ui::BuildContext& context);

}  // namespace tessarin
