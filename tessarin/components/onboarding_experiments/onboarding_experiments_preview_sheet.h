#pragma once
// The internal builds' sheet of onboarding experiment pins, opened by a long press on the salaam
// page of the v4 and v9 flows: one row per experiment of the catalogue with a chip per arm (the
// effective arm highlighted, the pinned one bordered too), and "All control", "All test" and
// "Reset". A tap pins an arm, or unpins it when it is the pinned one; pins apply at once. Its
// texts are the testers' own, in English.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// Opens the sheet as a modal bottom sheet (transparent, no elevation, in the safe area, at most
// 85 % of the screen high); done when it closes.
runtime::Future<void> showOnboardingExperimentsPreviewSheet(ui::BuildContext& context);

class OnboardingExperimentsPreviewSheet : public ui::StatefulWidget {
 public:
  static constexpr double kMaxHeightFraction = 0.85;
  static constexpr const char* kTitle = "Onboarding experiments";
  static constexpr const char* kNote =
      "Internal builds only. Pins apply immediately \u2014 close and keep walking. Unpinned rows use the forced default.";

  explicit OnboardingExperimentsPreviewSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// One experiment: its label (with "default" while unpinned), its key or why it does not apply
// here, and its chips.
class ExperimentRow : public ui::StatelessWidget {
 public:
  struct Args {
    const OnboardingExperimentPreviewEntry* entry = nullptr;
    std::optional<std::string> pinnedArm{};
    std::function<void(const std::string& arm)> onPin{};
  };
  explicit ExperimentRow(Args a);
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class ArmChip : public ui::StatelessWidget {
 public:
  struct Args {
    std::string arm;
    bool effective = false;
    bool pinned = false;
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit ArmChip(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
