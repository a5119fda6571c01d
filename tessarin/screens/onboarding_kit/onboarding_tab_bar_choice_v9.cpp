/*
 * Holds the user's tab-bar choice as a value and moves it to and from two preference keys. Each
 * edit yields another choice, and new sets of tabs go through the public constructor, which
 * restores the order and adds the fixed tabs. The canonical tab list drives both that ordering and
 * the parsing of stored names. The constructor sets no upper limit; add and load check the count
 * themselves.
 */
#include "tessarin/screens/onboarding_kit/onboarding_tab_bar_choice_v9.h"

#include <algorithm>
#include <string>

namespace tessarin {
namespace {

// The names come by value because the coroutine can outlive save's local vector; `preferences` is
// held by reference and must live until the future completes. The flag's write starts only once
// the names' write is done.
runtime::Future<void> storeChoice(platform::SharedPreferences& preferences, std::vector<std::string> names,
                                  bool showLabels) {
  auto tabs = preferences.setStringList(OnboardingTabBarChoiceV9::kTabsKey, std::move(names));
  co_await tabs;
  auto labels = preferences.setBool(OnboardingTabBarChoiceV9::kShowLabelsKey, showLabels);
  co_await labels;
}

}  // namespace

const std::vector<OnboardingTabV9>& allOnboardingTabsV9() {
  // A new tab must be listed here too: the constructor drops, and parsing cannot find, a tab that
  // is missing.
  static const std::vector<OnboardingTabV9> all = {
      OnboardingTabV9::prayer,      OnboardingTabV9::qibla,
      OnboardingTabV9::ramadan,     OnboardingTabV9::tracker,
      OnboardingTabV9::quranReader, OnboardingTabV9::quranHabitBuilder,
      OnboardingTabV9::tasbih,      OnboardingTabV9::settings};
  return all;
}

// These strings are what the preferences hold, so renaming one makes load ignore it in choices
// already stored.
std::string_view storedName(OnboardingTabV9 tab) {
  switch (tab) {
    case OnboardingTabV9::prayer: return "prayer";
    case OnboardingTabV9::qibla: return "qibla";
    case OnboardingTabV9::ramadan: return "ramadan";
    case OnboardingTabV9::tracker: return "tracker";
    case OnboardingTabV9::quranReader: return "quran_reader";
    case OnboardingTabV9::quranHabitBuilder: return "quran_habit_builder";
    case OnboardingTabV9::tasbih: return "tasbih";
    case OnboardingTabV9::settings: return "settings";
  }
  return "prayer";
}

bool isFixed(OnboardingTabV9 tab) {
  return tab == OnboardingTabV9::prayer || tab == OnboardingTabV9::qibla || tab == OnboardingTabV9::settings;
}

bool isInitiallySelected(OnboardingTabV9 tab) { return isFixed(tab) || tab == OnboardingTabV9::tracker; }

std::optional<OnboardingTabV9> parseOnboardingTabV9(std::string_view text) {
  for (auto tab : allOnboardingTabsV9()) {
    if (storedName(tab) == text) return tab;
  }
  return std::nullopt;
}

OnboardingTabBarChoiceV9::OnboardingTabBarChoiceV9(const std::vector<OnboardingTabV9>& tabs, bool showLabels)
    : showLabels_(showLabels) {
  // Walking the full list instead of `tabs` gives the order and removes duplicates: {tasbih,
  // tracker, tracker} becomes prayer, qibla, tracker, tasbih, settings.
  for (auto tab : allOnboardingTabsV9()) {
    if (isFixed(tab) || std::find(tabs.begin(), tabs.end(), tab) != tabs.end()) tabs_.push_back(tab);
  }
}

const OnboardingTabBarChoiceV9& OnboardingTabBarChoiceV9::initial() {
  static const OnboardingTabBarChoiceV9 choice = [] {
    std::vector<OnboardingTabV9> tabs;
    for (auto tab : allOnboardingTabsV9()) {
      if (isInitiallySelected(tab)) tabs.push_back(tab);
    }
    return OnboardingTabBarChoiceV9(tabs, true);
  }();
  return choice;
}

OnboardingTabBarChoiceV9 OnboardingTabBarChoiceV9::load(const platform::SharedPreferences& preferences) {
  const bool labels = preferences.getBool(kShowLabelsKey).value_or(true);
  auto names = preferences.getStringList(kTabsKey);
  if (!names) return initial().withLabels(labels);
  std::vector<OnboardingTabV9> tabs;
  for (const auto& n : *names) {
    if (auto tab = parseOnboardingTabV9(n)) tabs.push_back(*tab);
  }
  OnboardingTabBarChoiceV9 choice(tabs, labels);
  // Counted after the constructor has added the fixed tabs and merged duplicates: two optional
  // names make five and are kept, three make six and fall back. An empty stored list stays as the
  // three fixed tabs.
  if (choice.tabs().size() < 6) return choice;
  return initial().withLabels(labels);
}

runtime::Future<void> OnboardingTabBarChoiceV9::save(platform::SharedPreferences& preferences) const {
  std::vector<std::string> names;
  for (auto tab : tabs_) names.emplace_back(storedName(tab));
  return storeChoice(preferences, std::move(names), showLabels_);
}

bool OnboardingTabBarChoiceV9::contains(OnboardingTabV9 tab) const {
  return std::find(tabs_.begin(), tabs_.end(), tab) != tabs_.end();
}

bool OnboardingTabBarChoiceV9::canAdd(OnboardingTabV9 tab) const { return !contains(tab) && tabs_.size() < kMaxTabs; }

OnboardingTabBarChoiceV9 OnboardingTabBarChoiceV9::add(OnboardingTabV9 tab) const {
  if (!canAdd(tab)) return *this;
  std::vector<OnboardingTabV9> tabs = tabs_;
  // Appending is enough, as the constructor reorders: ramadan added to the initial four lands
  // between qibla and tracker.
  tabs.push_back(tab);
  return OnboardingTabBarChoiceV9(tabs, showLabels_);
}

OnboardingTabBarChoiceV9 OnboardingTabBarChoiceV9::remove(OnboardingTabV9 tab) const {
  if (isFixed(tab)) return *this;
  std::vector<OnboardingTabV9> tabs;
  for (auto t : tabs_) {
    if (t != tab) tabs.push_back(t);
  }
  return OnboardingTabBarChoiceV9(tabs, showLabels_);
}

OnboardingTabBarChoiceV9 OnboardingTabBarChoiceV9::withLabels(bool showLabels) const {
  return OnboardingTabBarChoiceV9(tabs_, showLabels);
}

}  // namespace tessarin
