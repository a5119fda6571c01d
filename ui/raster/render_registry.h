#pragma once
// The views the host can draw by name (`zandrel render NAME`): each screen or extension view
// registers a builder with the size and settings it is drawn at by default.

#include <functional>
#include <string>
#include <vector>

#include "ui/raster/renderer.h"

namespace ui::raster {

// An option of a view's own that takes one of a closed set of values (a page's name, a number
// of a range) or none (a bare flag): the every-view check draws each value. Options whose value
// is free (a date, an offset, an id) are not choices.
struct ViewChoice {
  std::string option;               // "--page"
  std::vector<std::string> values;  // none for a flag
  static ViewChoice flag(std::string option) { return {std::move(option), {}}; }
  // `first` to `last`, both drawn.
  static ViewChoice range(std::string option, int first, int last);
};

struct RenderableView {
  std::string name;         // "sample", "prayers", "widget.small" …
  std::string description;  // one line for the listing
  std::function<WidgetPtr()> build;
  RenderOptions defaults{};  // size, pixel ratio, insets, time, background
  // A view with options of its own gets every option the host does not know, in order, and
  // "--rtl" (it lays itself out right to left); it throws core::ArgumentError for bad ones.
  std::function<WidgetPtr(const std::vector<std::string>& options)> buildWithOptions{};
  std::string optionsUsage{};  // its option lines for the listing
  // The options of optionsUsage that take closed values, with all their values.
  std::vector<ViewChoice> choices{};

  // What drawing every choice takes besides the default: one option set a value or flag
  // ({"--page", "thanks"}, {"--night"}).
  std::vector<std::vector<std::string>> choiceVariants() const;
  // The values optionsUsage offers that no choice draws ("--page 5"), each option's own words
  // first: a list ("--tab a|b|c"), a range ("--page 1-4", "--index 1..9", "N (1-6, default
  // 3)", "N, 0 to 8"), a list in brackets ("KEY (a, b, …)") or a bare flag ("--night",
  // "--set-up (the feature is set up)"). A placeholder alone ("--date YYYY-MM-DD", "--offset
  // N") offers nothing; the host's own --rtl, --lang, --at-ms and --advance are not the view's.
  std::vector<std::string> undrawnOffers() const;
};

// What optionsUsage offers, as undrawnOffers reads it.
std::vector<ViewChoice> offeredChoices(const std::string& usage);

class RenderRegistry {
 public:
  // Adds a view (one of the same name is replaced).
  void add(RenderableView view);
  const RenderableView* find(const std::string& name) const;
  // The choices of the view of that name; false when there is none.
  bool setChoices(const std::string& name, std::vector<ViewChoice> choices);
  // By name.
  std::vector<const RenderableView*> all() const;

 private:
  std::vector<RenderableView> views_;
};

}  // namespace ui::raster
