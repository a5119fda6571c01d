#pragma once
// The foot of the settings list: OurMission and PrivacyPolicy, two cards whose heading line
// toggles the body (the arrow turns a quarter in 300 ms, the card's height follows in 240 ms;
// each keeps its open state while it exists), and VersionText, "Zandrel v<version> [<build>]"
// (empty parts until the package information has loaded) whose tap opens the what's-new sheet
// and whose 3-second press opens the developer tools.

#include <functional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class OurMission : public ui::StatefulWidget {
 public:
  explicit OurMission(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PrivacyPolicy : public ui::StatefulWidget {
 public:
  explicit PrivacyPolicy(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class VersionText : public ui::StatefulWidget {
 public:
  struct Args {
    // The what's-new sheet; empty: a sheet naming it.
    std::function<ui::WidgetPtr(ui::BuildContext&)> whatsNew{};
    // The developer menu (or its password prompt); empty: a sheet naming it.
    std::function<void(ui::BuildContext&)> developerTools{};
    ui::Key key{};
  };
  explicit VersionText(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  // "Zandrel v" + version + " [" + build + "]".
  static std::string line(const std::string& version, const std::string& build);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
