#pragma once
// The bridge to the native Quran (mushaf) reader over "com.zandrel.zandrel/mushaf_reader": the
// page fonts fetched ahead, the reader presented with the font base address and the typeface
// the developer menu may change ("mushafTypefaceDebug", "qcf4" when absent). A host error or a
// host without the channel is logged; `present` then answers false. Other errors go on.

#include <string>

#include "runtime/future.h"

namespace tessarin {

class MushafReaderService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/mushaf_reader";
  static constexpr const char* kTypefaceKey = "mushafTypefaceDebug";
  static constexpr const char* kDefaultTypeface = "qcf4";

  static runtime::Future<void> prefetchFonts();
  // Whether the reader was shown (an absent answer: false). Fails with "SharedPrefs not
  // initialized" before the store is loaded.
  static runtime::Future<bool> present();
  static void setTypeface(const std::string& name);
  static std::string typeface();
  // The remote "mushafFontBaseUrl", else the built-in default (empty without a font host).
  static std::string fontBaseUrl();
};

}  // namespace tessarin
