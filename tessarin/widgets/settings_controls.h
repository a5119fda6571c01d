#pragma once
// The model every settings sheet declares its rows in: a control is an id, its texts (each
// resolvable from the catalogue alone), nested controls and the builder that draws it. A sheet
// makes its collection anew on each build and renders it whole, or control by control through
// `controlById`. Controls hold no state: the sheet's state object `S` is handed to the builder.
//
// Declarations allocate only small records and functions; no text is resolved until a builder
// draws it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// One text of a control: a fixed string (the same in every language) or a function of the
// catalogue. The fixed string wins when both are given.
class SettingsSearchText {
 public:
  using Compute = std::function<std::string(const AppLocalizations&)>;
  using Getter = std::string (AppLocalizations::*)() const;

  explicit SettingsSearchText(std::string text) : text_(std::move(text)) {}
  explicit SettingsSearchText(Compute compute) : compute_(std::move(compute)) {}
  // A catalogue getter, the usual case: SettingsSearchText(&AppLocalizations::prayerTimes).
  explicit SettingsSearchText(Getter getter) : compute_([getter](const AppLocalizations& l) { return (l.*getter)(); }) {}
  SettingsSearchText(std::string text, Compute compute) : text_(std::move(text)), compute_(std::move(compute)) {}

  // Throws core::StateError when neither was given.
  std::string resolve(const AppLocalizations& l10n) const;
  // The catalogue of the context; throws core::StateError without one.
  std::string of(ui::BuildContext& context) const;

 private:
  std::optional<std::string> text_;
  Compute compute_;
};

template <class S>
struct SettingsControl {
  using Builder = std::function<ui::WidgetPtr(ui::BuildContext&, S&, const SettingsControl<S>&)>;

  std::string id;
  std::optional<SettingsSearchText> title{};
  std::optional<SettingsSearchText> subtitle{};
  std::optional<SettingsSearchText> extraText{};
  std::vector<SettingsSearchText> extraSearchTexts{};
  std::vector<SettingsControl<S>> children{};
  Builder builder;

  // The builder's view in a subtree keyed by the id, so a control keeps its view state when
  // controls before it come and go.
  ui::WidgetPtr render(ui::BuildContext& context, S& state) const {
    return ui::KeyedSubtree(builder(context, state, *this), ui::Key("control:" + id));
  }
  // The children rendered in order (a parent's builder calls it).
  ui::WidgetList renderChildren(ui::BuildContext& context, S& state) const {
    ui::WidgetList out;
    out.reserve(children.size());
    for (const auto& c : children) out.push_back(c.render(context, state));
    return out;
  }
  // The texts a builder reads; an absent one reads "".
  std::string titleOf(ui::BuildContext& c) const { return title ? title->of(c) : std::string(); }
  std::string subtitleOf(ui::BuildContext& c) const { return subtitle ? subtitle->of(c) : std::string(); }
  std::string extraTextOf(ui::BuildContext& c) const { return extraText ? extraText->of(c) : std::string(); }
  std::string extraSearchTextOf(ui::BuildContext& c, size_t i) const {
    return i < extraSearchTexts.size() ? extraSearchTexts[i].of(c) : std::string();
  }
};

template <class S>
struct SettingsControlCollection {
  std::vector<SettingsControl<S>> controls;

  // Each top-level control's keyed view, in order; children are their parents' to render.
  ui::WidgetList render(ui::BuildContext& context, S& state) const {
    ui::WidgetList out;
    out.reserve(controls.size());
    for (const auto& c : controls) out.push_back(c.render(context, state));
    return out;
  }
  // The first top-level control with the id; core::ArgumentError("No such control", "id", id)
  // when none has it (children are not searched).
  const SettingsControl<S>& controlById(std::string_view id) const {
    for (const auto& c : controls) {
      if (c.id == id) return c;
    }
    throw core::ArgumentError("No such control", "id", std::string(id));
  }
};

// The markers a settings row carries, one badge each, in list order.
enum class SettingsTag { newlyAdded, labs };

// The badges of a row: small rounded pills on the trailing side, 6 design units apart; "NEW"
// at least 30 wide, "LABS" with the labs icon at least 48 wide.
class SettingsTagBadges : public ui::StatelessWidget {
 public:
  explicit SettingsTagBadges(std::vector<SettingsTag> tags, ui::Key key = {})
      : StatelessWidget(std::move(key)), tags(std::move(tags)) {}
  std::vector<SettingsTag> tags;
  // The badge's text and its minimum width in design units.
  static std::string textOf(SettingsTag tag, const AppLocalizations& l10n);
  static double minimumWidth(SettingsTag tag);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
