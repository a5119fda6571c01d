/*
 * Shows a dialog that searches cities as the user types and closes with the one tapped. Text
 * changes go from the field to the service, and the awaited answer is written into a loading flag,
 * an error text and a result list, which together decide what the result area and the reported
 * state show. Searches may overlap, so whichever finishes last sets those fields. An answer that
 * comes back after the dialog has closed is dropped. The tapped city leaves through the navigator
 * as a std::any, which show() turns back into an optional.
 */
#include "tessarin/components/city_search/city_search_dialog.h"

#include <any>
#include <cmath>
#include <utility>

#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/text_field.h"
#include "ui/controls/theme.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// The padding counts towards the maximum, so the content gets at most 400 - 2 * 16 = 368 by 568.
constexpr double kMaxWidth = 400, kMaxHeight = 600, kPadding = 16;
const ui::Color kIconColor(0xFF757575);

// The field's two glyphs, drawn: the app ships no icon font.
class SearchGlyph final : public ui::CustomPainter {
 public:
  // All measures are fractions of the box. At 24 by 24 the ring has its centre at 10.08 and a
  // radius of 6.24. The handle starts 4.8 right and down of the centre, about 6.8 away along the
  // diagonal, so it begins inside the 2.4 wide stroke of the ring and the two join.
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    double s = std::min(size.width, size.height);
    ui::Paint p{.color = kIconColor, .style = ui::PaintingStyle::stroke, .strokeWidth = s * 0.1,
                .strokeCap = ui::StrokeCap::round};
    ui::Offset c(size.width * 0.42, size.height * 0.42);
    canvas.drawCircle(c, s * 0.26, p);
    canvas.drawLine(ui::Offset(c.dx + s * 0.2, c.dy + s * 0.2), ui::Offset(size.width * 0.85, size.height * 0.85), p);
  }
  // The painter has no fields, so a new instance would draw the same picture.
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

class ClearGlyph final : public ui::CustomPainter {
 public:
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    double s = std::min(size.width, size.height);
    ui::Paint p{.color = kIconColor, .style = ui::PaintingStyle::stroke, .strokeWidth = s * 0.1,
                .strokeCap = ui::StrokeCap::round};
    // At 24 by 24 the two diagonals run between 6 and 18.
    double a = s * 0.25, b = s * 0.75;
    canvas.drawLine(ui::Offset(a, a), ui::Offset(b, b), p);
    canvas.drawLine(ui::Offset(b, a), ui::Offset(a, b), p);
  }
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

// The drawing is kept out of the semantics tree; the clear button gets its name from its tooltip
// instead.
ui::WidgetPtr glyph(ui::CustomPainterPtr painter) {
  return ui::ExcludeSemantics({.child = ui::CustomPaint({.painter = std::move(painter), .size = ui::Size(24, 24)})});
}

// Holds the search state. At rest error_ and results_ are both empty and the prompt to start
// typing shows. A search that finds nothing sets error_, so "empty" never stands for a search
// without matches.
class CitySearchDialogState final : public ui::State<CitySearchDialog> {
 public:
  void initState() override {
    service_ = widget().args.service ? widget().args.service : std::make_shared<CitySearchService>();
    controller_ = std::make_unique<ui::TextEditingController>();
    // Runs on every change of the controller but rebuilds only when the text turns from empty to
    // non-empty or back, which is when the clear button has to appear or go.
    controller_->addListener([this] {
      bool hasText = !controller_->text().empty();
      if (hasText != hasText_) setState([&] { hasText_ = hasText; });
    });
  }
  void dispose() override {
    controller_->dispose();
    ui::State<CitySearchDialog>::dispose();
  }

  // Tests in the same order as resultArea, so that the reported state matches what is drawn;
  // change both together. error_ comes before results_ because a search that throws leaves the
  // older results_ in place.
  std::string searchState() const {
    if (loading_) return "loading";
    if (error_) return "error";
    return results_.empty() ? "empty" : "results";
  }

  ui::WidgetPtr build(ui::BuildContext& buildContext) override {
    const ui::ThemeData& theme = ui::Theme::of(buildContext);
    // Stays null while the field is empty, which leaves the field without a suffix icon.
    ui::WidgetPtr clear;
    if (hasText_) {
      clear = ui::IconButton({.icon = glyph(std::make_shared<ClearGlyph>()),
                              .onPressed = [this] { clearField(); },
                              .tooltip = std::string(CitySearchDialog::kClear)});
    }
    // Expanded gives the result area the height that the title, the field and the Cancel row leave
    // over, so a long list scrolls inside it and Cancel stays in view.
    ui::WidgetPtr content = ui::Column({
        .children = {
            ui::Semantics({.header = true, .child = ui::Text(CitySearchDialog::kTitle, {.style = theme.textTheme.titleLarge})}),
            ui::SizedBox({.height = 16}),
            ui::TextField({.controller = controller_.get(),
                           .decoration = {.hintText = std::string(CitySearchDialog::kPlaceholder),
                                          .prefixIcon = glyph(std::make_shared<SearchGlyph>()),
                                          .suffixIcon = clear},
                           .textInputAction = ui::TextInputAction::search,
                           .autofocus = true,
                           .onChanged = [this](const std::string& text) { textChanged(text); }}),
            ui::SizedBox({.height = 16}),
            ui::Expanded({.child = resultArea(theme)}),
            ui::SizedBox({.height = 8}),
            ui::Row({.children = {ui::TextButton({.onPressed = [this] { ui::Navigator::pop(context()); },
                                                  .child = ui::Text(CitySearchDialog::kCancel)})},
                     .mainAxisAlignment = ui::MainAxisAlignment::end}),
        },
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    // The state is published twice, as a screenshot label and as a semantics value, both from
    // searchState().
    return ScreenshotScope(
        {.labels = {{"view", "city_search"}, {"search_state", searchState()}},
         .child = ui::Semantics(
             {.value = searchState(),
              .identifier = std::string("city_search"),
              .container = true,
              .child = ui::Dialog({.child = ui::ConstrainedBox(
                                       {.constraints = ui::BoxConstraints(0, kMaxWidth, 0, kMaxHeight),
                                        .child = ui::Padding({.padding = ui::EdgeInsets::all(kPadding), .child = content})}),
                                   .semanticsLabel = std::string(CitySearchDialog::kTitle)})})});
  }

 private:
  ui::WidgetPtr resultArea(const ui::ThemeData& theme) {
    if (loading_) return ui::Center({.child = ui::CircularProgressIndicator()});
    if (error_) {
      return ui::Center({.child = ui::Text(*error_, {.style = theme.textTheme.bodyMedium.merge(ui::TextStyle{.color = theme.colorScheme.error}),
                                                     .textAlign = ui::TextAlign::center})});
    }
    if (results_.empty()) {
      return ui::Center({.child = ui::Text(CitySearchDialog::kStartTyping,
                                           {.style = theme.textTheme.bodyMedium, .textAlign = ui::TextAlign::center})});
    }
    // The row builder keeps its own copy, so an index below itemCount stays valid after a later
    // search has replaced results_.
    std::vector<CityData> cities = results_;
    return ui::ListView({.itemBuilder =
                             [this, cities, &theme](ui::BuildContext&, int i) -> ui::WidgetPtr {
                               const CityData& city = cities[size_t(i)];
                               ui::WidgetList lines{ui::Text(city.displayName(), {.style = theme.textTheme.bodyLarge})};
                               // A city of unknown population gets one line instead of two.
                               if (city.population) {
                                 lines.push_back(ui::Text(populationText(*city.population),
                                                          {.style = theme.textTheme.bodySmall}));
                               }
                               // The value popped must be a CityData inside the std::any, since
                               // show() casts to exactly that type.
                               return ui::InkWell(
                                   {.onTap = [this, city] { ui::Navigator::pop(context(), std::any(city)); },
                                    .child = ui::Padding(
                                        {.padding = ui::EdgeInsets::symmetric(8, 10),
                                         .child = ui::Column({.children = std::move(lines),
                                                              .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
                             },
                         .itemCount = int(cities.size())});
  }

  // Empty text sends no request. It clears error_ as well as results_, because a leftover error
  // would be shown in place of the prompt.
  void textChanged(const std::string& text) {
    if (text.empty()) {
      setState([&] {
        results_.clear();
        error_.reset();
      });
      return;
    }
    runtime::unawaited(search(text), "city search");
  }

  // Takes the text by value: the coroutine needs a copy of its own, as the caller's string is only
  // a reference passed to a callback.
  runtime::Future<void> search(std::string text) {
    // Taken before the first suspension, while this object surely exists, to tell afterwards
    // whether it still does.
    auto alive = lifetime();
    setState([&] {
      // One flag serves all searches: with four under way, the first answer already ends the
      // loading state.
      loading_ = true;
      error_.reset();
    });
    bool failed = false;
    std::string failure;
    try {
      std::vector<CityData> found = co_await service_->searchCity(std::move(text));
      // The order matters: expired() reads a local, while mounted() reads this object, which may
      // be gone by then.
      if (alive.expired() || !mounted()) co_return;  // closed meanwhile: the answer is dropped
      setState([&] {
        results_ = std::move(found);
        loading_ = false;
        // The last search to complete decides all of it: an earlier one's "No cities found"
        // does not stay over these results.
        if (results_.empty()) {
          error_ = CitySearchDialog::kNoCities;
        } else {
          error_.reset();
        }
      });
    } catch (...) {
      // Only records the failure; it is logged and shown below, after the handler.
      failed = true;
      failure = describeError(std::current_exception());
    }
    if (!failed) co_return;
    // Logged before the lifetime check, so a failure is recorded even when the dialog has closed;
    // nothing here touches this object.
    ZandrelLogger::error("Error searching cities: " + failure);
    if (alive.expired() || !mounted()) co_return;
    setState([&] {
      loading_ = false;
      error_ = CitySearchDialog::kSearchFailed;
    });
  }

  // Resets the results itself instead of going through textChanged; neither way starts a search.
  void clearField() {
    controller_->clear();
    setState([&] {
      results_.clear();
      error_.reset();
      hasText_ = false;
    });
  }

  std::shared_ptr<CitySearchService> service_;
  std::unique_ptr<ui::TextEditingController> controller_;
  std::vector<CityData> results_;
  bool loading_ = false;
  // The text to show in place of results, either kNoCities or kSearchFailed; nullopt when there is
  // none.
  std::optional<std::string> error_;
  bool hasText_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> CitySearchDialog::createState() const { return std::make_unique<CitySearchDialogState>(); }

runtime::Future<std::optional<CityData>> CitySearchDialog::show(ui::BuildContext& context,
                                                                std::shared_ptr<CitySearchService> service) {
  std::any picked = co_await ui::showDialog(
      context, {.builder = [service](ui::BuildContext&) -> ui::WidgetPtr { return CitySearchDialog({.service = service}); }});
  // The pointer form of any_cast yields null instead of throwing when the std::any is empty, as
  // after Cancel, and that becomes nullopt.
  if (const CityData* city = std::any_cast<CityData>(&picked)) co_return *city;
  co_return std::nullopt;
}

// Groups the digits without the sign, which is put back at the end, so -4500 becomes 4500, then
// 4,500, then -4,500.
std::string populationText(int64_t population) {
  std::string digits = std::to_string(population < 0 ? -population : population);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one at
    // i = 1 (6 left) and at i = 4 (3 left). The test i > 0 keeps 123456 from starting with a
    // comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return std::string("Population: ") + (population < 0 ? "-" : "") + grouped;
}

}  // namespace tessarin
