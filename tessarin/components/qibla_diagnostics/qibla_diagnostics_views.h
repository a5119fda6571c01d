#pragma once
// The views of a Qibla diagnostics report (qibla_diagnostics_presenter.h) in the diagnostics
// sheet: the verdict card, the titled card around each section (and the sheet's support
// package), the section cards whose rows open to explain each value, and the colours that
// carry severity and tone. Sizes are design units (Dimensions). Texts are fixed English.

#include <set>
#include <string>

#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// critical red, warning peach, info pale blue, healthy green.
ui::Color qiblaDiagnosticsSeverityColor(QiblaDiagnosticsSeverity severity);
// critical red, warning peach, neutral white at 48 %, waiting white at 38 %.
ui::Color qiblaDiagnosticsToneColor(QiblaDiagnosticsVisualTone tone);

// The sheet's icons, from the app's icon set.
using QiblaDiagnosticsGlyph = ZandrelIcon;
ui::WidgetPtr qiblaDiagnosticsGlyph(QiblaDiagnosticsGlyph glyph, ui::Color color, double size);

class QiblaDiagnosticsVerdictSection : public ui::StatelessWidget {
 public:
  explicit QiblaDiagnosticsVerdictSection(QiblaDiagnosticsVerdict verdict) : verdict(std::move(verdict)) {}
  QiblaDiagnosticsVerdict verdict;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A titled card: the title, the subtitle, then the content.
class QiblaDiagnosticsSectionContainer : public ui::StatelessWidget {
 public:
  struct Args {
    std::string title;
    ui::WidgetPtr content{};
    std::string subtitle;
    ui::Key key{};
  };
  explicit QiblaDiagnosticsSectionContainer(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A section's rows with hairlines between them; a section that is not always expanded keeps
// them behind a closed "<n> values" toggle. Rows and sections whose label or title is in
// `initiallyOpen` start open (the host's pictures).
class QiblaDiagnosticsReportSectionCard : public ui::StatelessWidget {
 public:
  explicit QiblaDiagnosticsReportSectionCard(QiblaDiagnosticsReportSection section, std::set<std::string> initiallyOpen = {})
      : section(std::move(section)), initiallyOpen(std::move(initiallyOpen)) {}
  QiblaDiagnosticsReportSection section;
  std::set<std::string> initiallyOpen;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One row: the tone dot, the label over its source badge, the selectable value; opened, its
// explanations in order (definition, why it matters, source, then formula, interpretation and
// privacy when present).
class QiblaDiagnosticsReportRowTile : public ui::StatelessWidget {
 public:
  explicit QiblaDiagnosticsReportRowTile(QiblaDiagnosticsReportRow row, bool initiallyOpen = false)
      : row(std::move(row)), initiallyOpen(initiallyOpen) {}
  QiblaDiagnosticsReportRow row;
  bool initiallyOpen;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class QiblaDiagnosticsRowDetail : public ui::StatelessWidget {
 public:
  QiblaDiagnosticsRowDetail(std::string label, std::string text) : label(std::move(label)), text(std::move(text)) {}
  std::string label, text;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class QiblaDiagnosticsSourceBadge : public ui::StatelessWidget {
 public:
  explicit QiblaDiagnosticsSourceBadge(std::string text) : text(std::move(text)) {}
  std::string text;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
