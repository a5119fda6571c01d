#include "tessarin/components/masjid/masjid_report_controls.h"

#include "ui/painting/text_layout.h"

namespace tessarin {

ui::TextEditingValue CodePointLimit::formatEditUpdate(const ui::TextEditingValue&,
                                                      const ui::TextEditingValue& newValue) const {
  auto cps = ui::utf8Decode(newValue.text);
  if (int(cps.size()) <= limit_) return newValue;
  cps.resize(size_t(limit_));
  // The kit counts caret offsets in code points.
  return {ui::utf8Encode(cps), ui::TextSelection::collapsed(limit_)};
}

}  // namespace tessarin
