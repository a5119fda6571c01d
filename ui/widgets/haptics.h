#pragma once
// Haptic feedback. The kit forwards each request to the binding's haptics backend, which
// is the platform layer's (platform::Haptics) unless replaced.

#include <string>

namespace ui {

enum class HapticFeedbackType { lightImpact, mediumImpact, heavyImpact, selectionClick, vibrate };
const char* hapticFeedbackTypeName(HapticFeedbackType t);

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void perform(HapticFeedbackType type) = 0;
};

class HapticFeedback {
 public:
  static void lightImpact() { perform(HapticFeedbackType::lightImpact); }
  static void mediumImpact() { perform(HapticFeedbackType::mediumImpact); }
  static void heavyImpact() { perform(HapticFeedbackType::heavyImpact); }
  static void selectionClick() { perform(HapticFeedbackType::selectionClick); }
  static void vibrate() { perform(HapticFeedbackType::vibrate); }
  static void perform(HapticFeedbackType type);
};

}  // namespace ui
