#pragma once
// CitySearchDialog: the developer menu's city search. A search field and the cities the city
// search finds for it, one search per change of the text (typing or pasting; none delayed or
// cancelled, so the last answer to arrive is shown); it closes with the tapped CityData, or with
// nothing when cancelled or dismissed. The developer menu is English only, so are its texts.
//
// The result area reads "loading", "results", "empty" or "error" (searchState), as the
// semantics value of the dialog's "city_search" node.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/services/location/city_search_service.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class CitySearchDialog : public ui::StatefulWidget {
 public:
  static constexpr const char* kTitle = "Search City";
  static constexpr const char* kPlaceholder = "Enter city name...";
  static constexpr const char* kClear = "Clear";
  static constexpr const char* kCancel = "Cancel";
  static constexpr const char* kStartTyping = "Start typing to search for cities...";
  static constexpr const char* kNoCities = "No cities found";
  static constexpr const char* kSearchFailed = "Error searching for cities. Please try again.";

  struct Args {
    // None: a service over the app's settings.
    std::shared_ptr<CitySearchService> service{};
    ui::Key key{};
  };
  explicit CitySearchDialog(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  CitySearchDialog() : CitySearchDialog(Args{}) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Shows the dialog over the current screen.
  static runtime::Future<std::optional<CityData>> show(ui::BuildContext& context,
                                                       std::shared_ptr<CitySearchService> service = nullptr);
};

// "Population: 1,234,567"
std::string populationText(int64_t population);

}  // namespace tessarin
