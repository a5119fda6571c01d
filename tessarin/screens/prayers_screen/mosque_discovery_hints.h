#pragma once
// One-time hints that lead the user to the mosque pages: each shows until its preference key is
// set. Reads go to the preference store's memory; a mark starts the write and answers whether
// the key was newly set. Without a store every hint shows and nothing is marked.

#include <string>

namespace tessarin {

class MosqueDiscoveryHints {
 public:
  static constexpr const char* kNearbyIntroSeen = "mosqueDiscoveryNearbyIntroSeen";
  static constexpr const char* kStackGlowSeen = "mosqueDiscoveryStackGlowSeen";
  static constexpr const char* kNearbyGlowSeen = "mosqueDiscoveryNearbyGlowSeen";
  static constexpr const char* kListDotSeen = "mosqueDiscoveryListDotSeen";
  static constexpr const char* kCalendarSeen = "discoveryCalendarSheetSeen";

  bool showNearbyIntro() const { return !seen(kNearbyIntroSeen); }
  bool showStackGlow() const { return !seen(kStackGlowSeen); }
  bool showNearbyGlow() const { return !seen(kNearbyGlowSeen); }
  bool showListDot() const { return !seen(kListDotSeen); }
  bool showCalendarDot() const { return !seen(kCalendarSeen); }

  bool markNearbyIntroSeen() { return mark(kNearbyIntroSeen); }
  bool markStackGlowSeen() { return mark(kStackGlowSeen); }
  bool markNearbyGlowSeen() { return mark(kNearbyGlowSeen); }
  bool markListDotSeen() { return mark(kListDotSeen); }
  bool markCalendarSeen() { return mark(kCalendarSeen); }

 private:
  static bool seen(const char* key);
  static bool mark(const char* key);
};

}  // namespace tessarin
