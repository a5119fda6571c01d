#pragma once
// Which flow a v4 page is shown in: the v5 flow shows the same pages with its own keys, events,
// texts and the few differences it lists (one implementation; the v5 names are thin entries).

namespace tessarin {

enum class OnboardingPageFlow { v4, v5 };

}  // namespace tessarin
