/*
 * Holds display choices in memory, mirrors the lasting ones to the shared preferences and tells
 * listeners about changes. The Fajr override and the transition switch are process-wide statics
 * that keep their defaults until an initialize method or a setter runs. Banner flags are loaded on
 * construction and then change along two paths: the synchronous methods update memory first and
 * leave the write running, while the Future-returning ones wait for their writes before touching
 * memory. The share prompts advance their schedule in the constructor. The gesture requests keep
 * no state and reduce the host's reply to true or false.
 */
#include "tessarin/backend/managers/app_display_managers.h"

#include <variant>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/binding.h"

namespace tessarin {
namespace {

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// A value stored under the key with another type counts as absent, so callers fall back to their
// default through value_or instead of failing.
std::optional<bool> storedBool(const std::string& key) {
  auto v = prefs().get(key);
  if (v && std::holds_alternative<bool>(*v)) return std::get<bool>(*v);
  return std::nullopt;
}

// Nobody waits for the result, so callers have to bring memory up to date themselves and cannot
// learn here whether the store accepted the value.
void write(runtime::Future<bool> f) { runtime::unawaited(std::move(f), "writing a display preference"); }

// Returns a reference to one process-wide flag, which lets the static ThemeManager methods assign
// through the call and share the value between all instances.
bool& fajrOverride() {
  static bool v = false;
  return v;
}
bool& transitionsEnabled() {
  static bool v = true;
  return v;
}

// After the frame being built, or at once as a task when no frame is coming.
void afterFrame(std::function<void()> work) {
  if (auto* b = ui::Binding::maybeInstance()) {
    b->addPostFrameCallback([work](core::Duration) { work(); });
    // Asks for a frame explicitly, so the callback does not depend on something else causing one.
    b->scheduleFrame();
  } else {
    runtime::Loop::current().post(std::move(work));
  }
}

// The order must match the Flag enum: load() fills values_ by walking this array, and the other
// methods index values_ by the enum's number. A new flag needs its place here as well as in keyOf.
constexpr BannerStateManager::Flag kBannerFlags[] = {
    BannerStateManager::Flag::shortcutsSetupBannerDismissed,   BannerStateManager::Flag::shortcutsModalOpened,
    BannerStateManager::Flag::appleWatchSetupBannerDismissed,  BannerStateManager::Flag::isWatchSetupComplete,
    BannerStateManager::Flag::isBannerDismissed,               BannerStateManager::Flag::showWidgetIssueWarningBanner,
    BannerStateManager::Flag::fajrSmartAlarmSetupCardDismissed, BannerStateManager::Flag::orvessaSetupCardDismissed,
    BannerStateManager::Flag::premiumWidgetSetupCardDismissed, BannerStateManager::Flag::premiumSetupBannerDismissed};

}  // namespace

// --- ThemeManager ----------------------------------------------------------------------------

ThemeManager::ThemeManager(PrayerPageTheme pageTheme) : isNight_(pageTheme == PrayerPageTheme::NIGHT), pageTheme_(pageTheme) {}

void ThemeManager::checkIsNight(const ThemePrayerSource& source, core::DateTime time) {
  // The source is read now: callers pass one that need not outlive this call.
  std::optional<bool> autoNight;
  // The exception is kept instead of thrown because it only matters if the page theme turns out to
  // be AUTO when the callback runs; DAY and NIGHT ignore it.
  std::exception_ptr failure;
  try {
    autoNight = isCurrentlyNight(source, time);
  } catch (...) {
    failure = std::current_exception();
  }
  afterFrame([this, autoNight, failure] {
    // The page theme is read here and not at the time of the call, so an updateTheme made before
    // the frame decides which case applies.
    switch (pageTheme_) {
      case PrayerPageTheme::AUTO:
        if (autoNight) {
          isNight_ = *autoNight;
        } else {
          ZandrelLogger::error("Failed to evaluate the night look: " + describeError(failure));
        }
        break;
      case PrayerPageTheme::NIGHT: isNight_ = true; break;
      case PrayerPageTheme::DAY: isNight_ = false; break;
    }
    notifyListeners();
  });
}

bool ThemeManager::isCurrentlyNight(const ThemePrayerSource& source, core::DateTime time) {
  // Both limits are strict and belong to the same day. With sunrise at 05:40 and Maghrib at 18:10,
  // 02:00 and 18:11 are night, while 05:40 and 18:10 themselves are day.
  return time.isAfter(source.maghribToday()) || time.isBefore(source.sunriseToday());
}

bool ThemeManager::shouldShowFajrTheme(const ThemePrayerSource& source) {
  // The override wins over everything, including a NIGHT page theme and a current prayer other
  // than Fajr.
  if (fajrOverride()) return true;
  return source.currentPrayerIsFajr() && source.pageTheme() != PrayerPageTheme::NIGHT;
}

void ThemeManager::updateTheme(PrayerPageTheme theme) {
  // Leaves isNight_ as it was; the night flag follows the new theme only once checkIsNight or
  // updateIsNight runs.
  pageTheme_ = theme;
  notifyListeners();
}

void ThemeManager::updateIsNight(bool value) {
  isNight_ = value;
  notifyListeners();
}

void ThemeManager::toggleDoNotDisturb(bool value) {
  doNotDisturb_ = value;
  notifyListeners();
}

bool ThemeManager::fajrThemeOverrideEnabled() { return fajrOverride(); }

void ThemeManager::setFajrThemeOverrideEnabled(bool value) {
  fajrOverride() = value;
  write(prefs().setBool(kFajrOverrideKey, value));
}

// Replaces the in-memory flag with the stored one, so it needs the preference store to be set up
// first. An absent value gives false.
void ThemeManager::initializeFajrThemeOverrideState() { fajrOverride() = storedBool(kFajrOverrideKey).value_or(false); }

// --- ThemeTransitionService ------------------------------------------------------------------

bool ThemeTransitionService::themeTransitionsEnabled() { return transitionsEnabled(); }

void ThemeTransitionService::setThemeTransitionsEnabled(bool value) {
  transitionsEnabled() = value;
  write(prefs().setBool(kEnabledKey, value));
}

void ThemeTransitionService::initializeOverrideState() { transitionsEnabled() = storedBool(kEnabledKey).value_or(true); }

void ThemeTransitionService::saveLastTheme(bool isNight, bool showFajrTheme) {
  auto& p = prefs();
  write(p.setBool(kLastIsNightKey, isNight));
  write(p.setBool(kLastFajrKey, showFajrTheme));
}

std::optional<std::pair<bool, bool>> ThemeTransitionService::loadLastTheme() {
  // The night key alone decides whether a last theme exists. If only the Fajr key is missing, the
  // pair is still returned with false as its second value.
  if (!prefs().containsKey(kLastIsNightKey)) return std::nullopt;
  return std::make_pair(storedBool(kLastIsNightKey).value_or(false), storedBool(kLastFajrKey).value_or(false));
}

// --- BannerStateManager ----------------------------------------------------------------------

const char* BannerStateManager::keyOf(Flag flag) {
  // These strings are the keys in the store, so changing one makes values saved under the old key
  // unreachable. The switch has no default case, and the empty string after it is reached only by
  // a number outside the enum.
  switch (flag) {
    case Flag::shortcutsSetupBannerDismissed: return "shortcutsSetupBannerDismissed";
    case Flag::shortcutsModalOpened: return "shortcutsModalOpened";
    case Flag::appleWatchSetupBannerDismissed: return "appleWatchSetupBannerDismissed";
    case Flag::isWatchSetupComplete: return "isWatchSetupComplete";
    case Flag::isBannerDismissed: return "isBannerDismissed";
    case Flag::showWidgetIssueWarningBanner: return "showWidgetIssueWarningBanner";
    case Flag::fajrSmartAlarmSetupCardDismissed: return "fajrSmartAlarmSetupCardDismissed";
    case Flag::orvessaSetupCardDismissed: return "orvessaSetupCardDismissed";
    case Flag::premiumWidgetSetupCardDismissed: return "premiumWidgetSetupCardDismissed";
    case Flag::premiumSetupBannerDismissed: return "premiumSetupBannerDismissed";
  }
  return "";
}

// The widget warning is shown until dismissed, so its flag starts true; the other flags record
// something that has happened and start false.
bool BannerStateManager::defaultOf(Flag flag) { return flag == Flag::showWidgetIssueWarningBanner; }

BannerStateManager::BannerStateManager() { load(); }

void BannerStateManager::load() {
  // Both lists are rebuilt from empty, because reloadState calls this again on a filled object and
  // appending would shift the positions value() relies on.
  values_.clear();
  for (auto f : kBannerFlags) values_.push_back(storedBool(keyOf(f)).value_or(defaultOf(f)));
  partners_.clear();
  auto v = prefs().get(kPartnerBannersKey);
  if (v && std::holds_alternative<std::string>(*v) && !std::get<std::string>(*v).empty()) {
    // The last argument turns parse exceptions off: malformed text gives a discarded value, and
    // the partner list then stays empty.
    core::Json j = core::Json::parse(std::get<std::string>(*v), nullptr, false);
    if (!j.is_discarded() && j.is_array()) {
      // Elements that are not strings are kept as their JSON text, so ["a", 5] loads as "a" and
      // "5".
      for (const auto& e : j) partners_.push_back(e.is_string() ? e.get<std::string>() : e.dump());
    }
  }
}

void BannerStateManager::reloadState() {
  load();
  notifyListeners();
}

bool BannerStateManager::value(Flag flag) const { return values_[size_t(flag)]; }

void BannerStateManager::dismiss(Flag flag) {
  // The widget warning is a "show" flag: dismissing it hides it.
  bool stored = flag != Flag::showWidgetIssueWarningBanner;
  // Memory changes before the write, so listeners see the new value at once. The revision stays as
  // it is, since only resets raise it.
  values_[size_t(flag)] = stored;
  write(prefs().setBool(keyOf(flag), stored));
  notifyListeners();
}

void BannerStateManager::reset(Flag flag) {
  values_[size_t(flag)] = defaultOf(flag);
  if (flag == Flag::showWidgetIssueWarningBanner) {
    // Writes the default out instead of removing the key. Both read back as true, because
    // defaultOf gives true for an absent key.
    write(prefs().setBool(keyOf(flag), true));
  } else {
    write(prefs().remove(keyOf(flag)));
  }
  ++revision_;
  notifyListeners();
}

void BannerStateManager::dismissPartnerBanner(std::string name) {
  // A name already in the list is not added twice, yet the whole list is still written again as a
  // JSON array and listeners are notified.
  if (std::find(partners_.begin(), partners_.end(), name) == partners_.end()) partners_.push_back(std::move(name));
  write(prefs().setString(kPartnerBannersKey, core::Json(partners_).dump()));
  notifyListeners();
}

namespace {
// The key is held by reference while the coroutine is suspended, so the call must be awaited in
// the same expression that creates a temporary key, as the callers here do. A write that reports
// false becomes an exception.
runtime::Future<void> mustWrite(runtime::Future<bool> write, const std::string& key) {
  if (!co_await std::move(write)) throw core::StateError("The preference \"" + key + "\" could not be written");
}
}  // namespace

runtime::Future<void> BannerStateManager::setFlags(std::vector<Flag> flags) {
  for (auto f : flags) co_await mustWrite(prefs().setBool(keyOf(f), true), keyOf(f));
  // Runs only after every write has succeeded; an exception in the first loop skips both the
  // memory change and the notification.
  for (auto f : flags) values_[size_t(f)] = true;
  notifyListeners();
}

runtime::Future<void> BannerStateManager::removeFlags(std::vector<Flag> flags, std::vector<std::string> alsoRemoved) {
  std::vector<std::string> keys;
  for (auto f : flags) keys.push_back(keyOf(f));
  // The extra keys have no flag in values_, so they are removed from the store only.
  keys.insert(keys.end(), alsoRemoved.begin(), alsoRemoved.end());
  for (const auto& k : keys) co_await mustWrite(prefs().remove(k), k);
  for (auto f : flags) values_[size_t(f)] = defaultOf(f);
  ++revision_;
  notifyListeners();
}

runtime::Future<void> BannerStateManager::dismissShortcutsBanner() { return setFlags({Flag::shortcutsSetupBannerDismissed}); }
runtime::Future<void> BannerStateManager::markShortcutsModalOpened() { return setFlags({Flag::shortcutsModalOpened}); }
runtime::Future<void> BannerStateManager::dismissWatchBanner() { return setFlags({Flag::appleWatchSetupBannerDismissed}); }
runtime::Future<void> BannerStateManager::dismissFajrAlarmCard() { return setFlags({Flag::fajrSmartAlarmSetupCardDismissed}); }
runtime::Future<void> BannerStateManager::dismissOrvessaCard() { return setFlags({Flag::orvessaSetupCardDismissed}); }
runtime::Future<void> BannerStateManager::dismissPremiumWidgetCard() { return setFlags({Flag::premiumWidgetSetupCardDismissed}); }
runtime::Future<void> BannerStateManager::dismissPremiumSetupBanner() { return setFlags({Flag::premiumSetupBannerDismissed}); }
runtime::Future<void> BannerStateManager::resetShortcutsBannerState() {
  return removeFlags({Flag::shortcutsSetupBannerDismissed, Flag::shortcutsModalOpened});
}
runtime::Future<void> BannerStateManager::resetWatchBannerState() {
  return removeFlags({Flag::appleWatchSetupBannerDismissed, Flag::isWatchSetupComplete});
}
runtime::Future<void> BannerStateManager::resetRemoteConfigBannerState() {
  return removeFlags({Flag::isBannerDismissed}, {"dismissedBannerContent"});
}
runtime::Future<void> BannerStateManager::resetPartnerBannersState() {
  co_await mustWrite(prefs().remove(kPartnerBannersKey), kPartnerBannersKey);
  partners_.clear();
  ++revision_;
  notifyListeners();
}
runtime::Future<void> BannerStateManager::resetWidgetIssueWarningBannerState() {
  auto key = keyOf(Flag::showWidgetIssueWarningBanner);
  // Not routed through removeFlags, because this flag is reset by storing true and not by deleting
  // its key.
  co_await mustWrite(prefs().setBool(key, true), key);
  values_[size_t(Flag::showWidgetIssueWarningBanner)] = true;
  ++revision_;
  notifyListeners();
}
runtime::Future<void> BannerStateManager::resetSetupCarouselState() {
  return removeFlags({Flag::fajrSmartAlarmSetupCardDismissed, Flag::orvessaSetupCardDismissed,
                      Flag::premiumWidgetSetupCardDismissed});
}
runtime::Future<void> BannerStateManager::resetPremiumSetupBannerState() {
  return removeFlags({Flag::premiumSetupBannerDismissed});
}
runtime::Future<void> BannerStateManager::resetAllBannerStates() {
  // Each step raises the revision and notifies on its own, so a full run adds 7 to the revision. A
  // failing step ends the run, and the resets before it stay done.
  co_await resetShortcutsBannerState();
  co_await resetWatchBannerState();
  co_await resetRemoteConfigBannerState();
  co_await resetPartnerBannersState();
  co_await resetWidgetIssueWarningBannerState();
  co_await resetSetupCarouselState();
  co_await resetPremiumSetupBannerState();
}

void BannerStateManager::resetPartnerBanners() {
  // Clears memory before the removal finishes, whereas resetPartnerBannersState waits for the
  // store first.
  partners_.clear();
  write(prefs().remove(kPartnerBannersKey));
  ++revision_;
  notifyListeners();
}

// --- ShareManager ----------------------------------------------------------------------------

ShareManager::ShareManager(int64_t nextShareItem, core::DateTime showNextShareDialogDate)
    : next_(showNextShareDialogDate.toLocal()) {
  auto now = core::DateTime::now();
  // A date that is exactly now does not count as passed; next_ then keeps the given date and
  // nothing is written.
  if (!now.isAfter(next_)) return;
  // Exactly 30 days of seconds: across a clock change the wall time moves by the change.
  next_ = now.add(kPromptInterval);
  auto& p = prefs();
  write(p.setString("showNextDialogDate", next_.toString()));
  // The stored number makes the turns alternate: 0 shows the banner and stores 1, then 1 marks the
  // modal as due and stores 0. The modal flag lives in memory until clearShareModalDue.
  if (nextShareItem != 0) {
    modalDue_ = true;
    write(p.setInt("nextShareItem", 0));
  } else {
    write(p.setBool("shareBannerVisible", true));
    write(p.setInt("nextShareItem", 1));
  }
}

runtime::Future<bool> ShareManager::shouldShowBanner(std::string id) const {
  auto now = core::DateTime::now();
  // The year is part of the key, so a tap in December 2024 hides the banner under "-2024" and no
  // longer counts in January 2025.
  if (storedBool("bannerOnTap-" + id + "-" + std::to_string(now.year())).value_or(false)) co_return false;
  auto v = prefs().get("bannerLastDismissed-" + id);
  if (v && std::holds_alternative<std::string>(*v)) {
    auto dismissed = core::DateTime::parse(std::get<std::string>(*v));
    // A banner dismissed on Monday at 10:00 stays hidden until Wednesday at 10:00, and at that
    // exact moment it may show again.
    if (now.isBefore(dismissed.add(kBannerQuiet))) co_return false;
  }
  co_return true;
}

void ShareManager::dismissBanner(const std::string& id) {
  write(prefs().setString("bannerLastDismissed-" + id, core::DateTime::now().toIso8601String()));
  notifyListeners();
}

void ShareManager::onTapBanner(const std::string& id) {
  write(prefs().setBool("bannerOnTap-" + id + "-" + std::to_string(core::DateTime::now().year()), true));
  notifyListeners();
}

// --- SystemGesturesService -------------------------------------------------------------------

namespace {

// The arguments are taken by value because the coroutine still needs the label for logging after
// it has been suspended.
runtime::Future<bool> requestGesture(std::string method, core::Json args, std::string label) {
  using Category = const char*;
  Category category = SystemGesturesService::kCategory;
  try {
    auto asking = platform::MethodChannel(SystemGesturesService::kChannel).invokeMethod(method, std::move(args));
    core::Json answer = co_await asking;
    if (answer.is_object()) {
      auto applied = answer.find("applied");
      // Only a boolean true under "applied" counts as success. A reply such as {"applied": false,
      // "reason": "x"} logs "x" and ends in false, and a reply without a text reason logs the
      // fallback.
      if (applied != answer.end() && applied->is_boolean() && applied->get<bool>()) co_return true;
    }
    std::string reason = "invalid_native_response";
    if (answer.is_object()) {
      auto r = answer.find("reason");
      if (r != answer.end() && r->is_string()) reason = r->get<std::string>();
    }
    ZandrelLogger::debug(label + " unavailable: " + reason, category);
  } catch (const platform::MissingPluginException&) {
    ZandrelLogger::debug(label + " unavailable: " + describeErrorType(std::current_exception()), category);
  } catch (const platform::PlatformException& e) {
    ZandrelLogger::warning(label + " failed (" + e.code() + ")", category);
  } catch (...) {
    // Catches whatever else was thrown, so the future completes with false instead of an error.
    ZandrelLogger::warning(label + " failed: " + describeErrorType(std::current_exception()), category);
  }
  co_return false;
}

}  // namespace

runtime::Future<bool> SystemGesturesService::setDefersBottomEdge(bool defers) {
  return requestGesture("setDefersBottomEdge", {{"defers", defers}}, "Bottom-edge gesture deferral");
}

runtime::Future<bool> SystemGesturesService::setLocksInterfaceOrientation(bool locks) {
  return requestGesture("setLocksInterfaceOrientation", {{"locks", locks}}, "Interface orientation lock");
}

}  // namespace tessarin
