#pragma once
// The small app-wide managers of display state that screens share and that survive restarts in
// the preference store: the prayers page's night and Fajr looks (ThemeManager), the day/night
// cross-fade (ThemeTransitionService), dismissed banners and cards (BannerStateManager), the
// share prompts (ShareManager), and the host's system-gesture requests (SystemGesturesService).
//
// Every preference read goes through SharedPrefs ("SharedPrefs not initialized" before it is
// set). Loop-bound.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"

namespace tessarin {

enum class PrayerPageTheme { AUTO, DAY, NIGHT };

// What the theme reads of the prayer-time manager.
class ThemePrayerSource {
 public:
  virtual ~ThemePrayerSource() = default;
  virtual core::DateTime maghribToday() const = 0;
  virtual core::DateTime sunriseToday() const = 0;
  virtual bool currentPrayerIsFajr() const = 0;
  virtual PrayerPageTheme pageTheme() const = 0;
};

class ThemeManager : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kFajrOverrideKey = "fajrThemeOverrideEnabled";

  // Night only for the NIGHT theme.
  explicit ThemeManager(PrayerPageTheme pageTheme);

  bool isNight() const { return isNight_; }
  bool doNotDisturb() const { return doNotDisturb_; }
  PrayerPageTheme pageTheme() const { return pageTheme_; }

  // After the next frame (never inside a build): the night flag by the page theme, then notify.
  // A failure keeps the flag and still notifies.
  void checkIsNight(const ThemePrayerSource& source, core::DateTime time);
  // After Maghrib or before sunrise.
  static bool isCurrentlyNight(const ThemePrayerSource& source, core::DateTime time);
  static bool shouldShowFajrTheme(const ThemePrayerSource& source);
  void updateTheme(PrayerPageTheme theme);
  void updateIsNight(bool value);
  void toggleDoNotDisturb(bool value);

  static bool fajrThemeOverrideEnabled();
  // The flag first, then the preference (which throws without a store).
  static void setFajrThemeOverrideEnabled(bool value);
  static void initializeFajrThemeOverrideState();

 protected:
  std::string debugName() const override { return "ThemeManager"; }

 private:
  bool isNight_ = false;
  bool doNotDisturb_ = false;
  PrayerPageTheme pageTheme_;
};

class ThemeTransitionService {
 public:
  static constexpr const char* kEnabledKey = "themeTransitionsEnabled";
  static constexpr const char* kLastIsNightKey = "themeLastIsNight";
  static constexpr const char* kLastFajrKey = "themeLastShowFajrTheme";

  static bool themeTransitionsEnabled();
  static void setThemeTransitionsEnabled(bool value);
  // The stored flag, on when absent.
  static void initializeOverrideState();
  static void saveLastTheme(bool isNight, bool showFajrTheme);
  static std::optional<std::pair<bool, bool>> loadLastTheme();
};

class BannerStateManager : public runtime::ChangeNotifier {
 public:
  // The bool preferences of the dismissal state, with their defaults.
  enum class Flag {
    shortcutsSetupBannerDismissed, shortcutsModalOpened, appleWatchSetupBannerDismissed, isWatchSetupComplete,
    isBannerDismissed, showWidgetIssueWarningBanner, fajrSmartAlarmSetupCardDismissed, orvessaSetupCardDismissed,
    premiumWidgetSetupCardDismissed, premiumSetupBannerDismissed
  };
  static constexpr const char* kPartnerBannersKey = "dismissedPartnerBanners";
  static const char* keyOf(Flag flag);
  static bool defaultOf(Flag flag);

  BannerStateManager();
  void reloadState();

  bool value(Flag flag) const;
  const std::vector<std::string>& dismissedPartnerBanners() const { return partners_; }
  int64_t revision() const { return revision_; }

  // Dismissals write true (the widget warning: false); resets remove the key, bump the revision.
  void dismiss(Flag flag);
  void reset(Flag flag);
  void dismissPartnerBanner(std::string name);
  void resetPartnerBanners();

  // The named operations of the screens and the developer menu: each waits for its writes,
  // then changes the state and notifies; the resets raise the revision. A write that fails
  // (or a store that is not ready) fails the operation with the state unchanged.
  runtime::Future<void> dismissShortcutsBanner();
  runtime::Future<void> markShortcutsModalOpened();
  runtime::Future<void> dismissWatchBanner();
  runtime::Future<void> dismissFajrAlarmCard();
  runtime::Future<void> dismissOrvessaCard();
  runtime::Future<void> dismissPremiumWidgetCard();
  runtime::Future<void> dismissPremiumSetupBanner();
  runtime::Future<void> resetShortcutsBannerState();
  runtime::Future<void> resetWatchBannerState();
  runtime::Future<void> resetRemoteConfigBannerState();
  runtime::Future<void> resetPartnerBannersState();
  runtime::Future<void> resetWidgetIssueWarningBannerState();
  runtime::Future<void> resetSetupCarouselState();
  runtime::Future<void> resetPremiumSetupBannerState();
  // Every reset above, one after the other.
  runtime::Future<void> resetAllBannerStates();

 protected:
  std::string debugName() const override { return "BannerStateManager"; }

 private:
  void load();
  // Sets the flags to true one write at a time, then in memory.
  runtime::Future<void> setFlags(std::vector<Flag> flags);
  // Removes the flags' keys one at a time (the remote-config banner's content with its flag),
  // then puts the defaults in memory and raises the revision.
  runtime::Future<void> removeFlags(std::vector<Flag> flags, std::vector<std::string> alsoRemoved = {});
  std::vector<bool> values_;
  std::vector<std::string> partners_;
  int64_t revision_ = 0;
};

class ShareManager : public runtime::ChangeNotifier {
 public:
  static constexpr core::Duration kPromptInterval = core::Duration::seconds(2'592'000);  // 30 days
  static constexpr core::Duration kBannerQuiet = core::Duration::seconds(172'800);       // 48 hours

  // Evaluates the prompt schedule once: when the next date has passed, it moves 30 days on and
  // the banner and the modal take turns.
  ShareManager(int64_t nextShareItem, core::DateTime showNextShareDialogDate);

  core::DateTime nextShareDate() const { return next_; }
  bool shareModalDue() const { return modalDue_; }
  void clearShareModalDue() { modalDue_ = false; }

  // Hidden for the year once tapped, and for 48 hours after a dismissal. A stored dismissal time
  // that does not parse fails the call.
  runtime::Future<bool> shouldShowBanner(std::string id) const;
  void dismissBanner(const std::string& id);
  void onTapBanner(const std::string& id);

 protected:
  std::string debugName() const override { return "ShareManager"; }

 private:
  core::DateTime next_;
  bool modalDue_ = false;
};

class SystemGesturesService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/system_gestures";
  static constexpr const char* kCategory = "👆 [SYSTEM_GESTURES]";
  // True when the host applied the request; never fails (logged).
  static runtime::Future<bool> setDefersBottomEdge(bool defers);
  static runtime::Future<bool> setLocksInterfaceOrientation(bool locks);
};

}  // namespace tessarin
