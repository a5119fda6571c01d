#pragma once
// The report wizard's own controls, drawn on its navy sheet: each tappable one is a single
// button to screen readers, with its own label; durations pass through reportMotion.

#include <functional>
#include <optional>
#include <string>

#include "tessarin/components/masjid/masjid_visuals.h"
#include "tessarin/services/masjid/masjid_report.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace report_colors {
inline constexpr ui::Color green{0xFF63D39E};  // confirmed
inline constexpr ui::Color amber{0xFFF0A852};  // disputed
}  // namespace report_colors

// Every edit of a report's text field: at most `limit` code points. A longer text is cut to
// them (never inside a character), the caret collapsed after the last one.
class CodePointLimit final : public ui::TextInputFormatter {
 public:
  static constexpr int kReportLimit = 280;
  explicit CodePointLimit(int limit = kReportLimit) : limit_(limit) {}
  ui::TextEditingValue formatEditUpdate(const ui::TextEditingValue& oldValue,
                                        const ui::TextEditingValue& newValue) const override;

 private:
  int limit_;
};

// The child shrinks to `pressedScale` while a finger is on it (150 ms); nothing without an
// action. Adds nothing to the semantics tree.
class ReportPressable : public ui::StatefulWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    std::function<void()> onTap{};
    double pressedScale = 0.96;
    ui::Key key{};
  };
  explicit ReportPressable(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

struct ReportChipArgs {
  std::string label;
  std::function<void()> onTap{};
  bool selected = false;
  bool enabled = true;
  std::optional<PillGlyph> icon{};
  ui::Key key{};
};
ui::WidgetPtr ReportChip(ReportChipArgs a);

struct ReportPrimaryButtonArgs {
  std::string label;
  std::function<void()> onTap{};
  bool selected = false;
  bool quiet = false;  // nothing listed to confirm
  ui::Key key{};
};
ui::WidgetPtr ReportPrimaryButton(ReportPrimaryButtonArgs a);

struct ReportFooterButtonArgs {
  std::string label;
  std::function<void()> onTap{};
  bool enabled = true;
  ui::Key key{};
};
ui::WidgetPtr ReportFooterButton(ReportFooterButtonArgs a);

// A section heading in the locale's capitals, with a dimmer suffix.
struct ReportLabelArgs {
  std::string text;
  std::optional<std::string> suffix{};
  double top = 18;
  double horizontal = 24;
};
ui::WidgetPtr ReportLabel(ui::BuildContext& context, ReportLabelArgs a);

ui::WidgetPtr ReportLinkButton(std::string label, std::function<void()> onTap, ui::Key key = {});

struct ReportReceiptCardArgs {
  ReportStance stance = ReportStance::confirm;
  std::string text;
  std::optional<std::string> actionLabel{};
  std::function<void()> onAction{};
  ui::Key key{};
};
ui::WidgetPtr ReportReceiptCard(ReportReceiptCardArgs a);

enum class ReportIcon { schedule, moreTime, check, mosque, location, lock, warning, nearMe, wrongLocation };
struct ReportOptionRowArgs {
  ReportIcon icon = ReportIcon::schedule;
  std::string title;
  std::optional<std::string> subtitle{};
  std::function<void()> onTap{};
  std::optional<ReportStance> mark{};
  bool highlighted = false;
  bool enabled = true;
  ui::Key key{};
};
ui::WidgetPtr ReportOptionRow(ReportOptionRowArgs a);

// A navy field whose every edit passes through CodePointLimit (280).
struct ReportTextFieldArgs {
  ui::TextEditingController* controller = nullptr;  // the page's
  std::string hint;
  int maxLines = 1;
  bool autofocus = false;
  std::function<void(const std::string&)> onChanged{};
  ui::Key key{};
};
ui::WidgetPtr ReportTextField(ReportTextFieldArgs a);

// The small round mark of an answer: an amber dot for a dispute, a green dot with a check
// otherwise; pops in over 240 ms. Hidden from screen readers (the text beside it tells).
ui::WidgetPtr MasjidReportMark(ReportStance stance, bool onDark);

}  // namespace tessarin
