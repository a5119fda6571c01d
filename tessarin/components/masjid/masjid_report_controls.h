#pragma once
// The report wizard's own controls, drawn on its navy sheet.

#include "ui/controls/text_field.h"

namespace tessarin {

// Every edit of a report's text field: at most `limit` code points. A longer text is cut to
// them (never inside a character), the caret collapsed after the last one; nothing the user
// typed before the limit is refused.
class CodePointLimit final : public ui::TextInputFormatter {
 public:
  static constexpr int kReportLimit = 280;
  explicit CodePointLimit(int limit = kReportLimit) : limit_(limit) {}
  ui::TextEditingValue formatEditUpdate(const ui::TextEditingValue& oldValue,
                                        const ui::TextEditingValue& newValue) const override;

 private:
  int limit_;
};

}  // namespace tessarin
