#pragma once
// The tab bar a user picks on the v9 navigation-bar page: which tabs (the fixed ones always, at
// most five through add) and whether labels show under the icons, kept in two preference keys
// that only that page reads back.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/future.h"

namespace tessarin {

enum class OnboardingTabV9 { prayer, qibla, ramadan, tracker, quranReader, quranHabitBuilder, tasbih, settings };

// Every tab in declaration order.
const std::vector<OnboardingTabV9>& allOnboardingTabsV9();
// "prayer", "qibla", "ramadan", "tracker", "quran_reader", "quran_habit_builder", "tasbih",
// "settings".
std::string_view storedName(OnboardingTabV9 tab);
// Always present, cannot be removed: prayer, qibla, settings.
bool isFixed(OnboardingTabV9 tab);
// In `initial`: prayer, qibla, tracker, settings.
bool isInitiallySelected(OnboardingTabV9 tab);

// The tab whose stored name is `text`.
std::optional<OnboardingTabV9> parseOnboardingTabV9(std::string_view text);

// Immutable. Built from any tabs: declaration order, no duplicates, the fixed tabs added.
class OnboardingTabBarChoiceV9 {
 public:
  static constexpr const char* kTabsKey = "onboardingV9TabBarTabs";
  static constexpr const char* kShowLabelsKey = "onboardingV9TabBarShowLabels";
  static constexpr size_t kMaxTabs = 5;

  OnboardingTabBarChoiceV9(const std::vector<OnboardingTabV9>& tabs, bool showLabels);

  // The initially selected tabs, labels on.
  static const OnboardingTabBarChoiceV9& initial();
  // The stored choice (unknown names dropped); `initial` with the stored labels flag when none is
  // stored or the stored one would hold six tabs or more. Labels: absent means on.
  static OnboardingTabBarChoiceV9 load(const platform::SharedPreferences& preferences);
  // The tabs' names, then the labels flag, each write awaited.
  runtime::Future<void> save(platform::SharedPreferences& preferences) const;

  const std::vector<OnboardingTabV9>& tabs() const { return tabs_; }
  bool showLabels() const { return showLabels_; }
  bool contains(OnboardingTabV9 tab) const;
  // Not contained, and fewer than five tabs.
  bool canAdd(OnboardingTabV9 tab) const;
  OnboardingTabBarChoiceV9 add(OnboardingTabV9 tab) const;
  // The same choice for a fixed tab.
  OnboardingTabBarChoiceV9 remove(OnboardingTabV9 tab) const;
  OnboardingTabBarChoiceV9 withLabels(bool showLabels) const;

  bool operator==(const OnboardingTabBarChoiceV9&) const = default;

 private:
  std::vector<OnboardingTabV9> tabs_;
  bool showLabels_ = true;
};

}  // namespace tessarin
