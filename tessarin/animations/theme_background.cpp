/*
 * Holds one built sky in the state and wraps it afresh on each build. Creation and every widget
 * update pass through the same cache check, which alone calls the builder; build then sizes and
 * clips the kept content and, given a scroll offset, shifts it upwards.
 */
#include "tessarin/animations/theme_background.h"

#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

class ThemeBackgroundState final : public ui::State<ThemeBackgroundWidget> {
  ui::WidgetPtr content_;
  bool night_ = false, fajr_ = false, weatherOn_ = false;
  std::optional<WeatherCondition> condition_;

  void updateCacheIfNeeded() {
    const auto& a = widget().args;
    // The builder itself is not compared, so whatever it depends on must show in these four
    // fields. Null content never counts as cached, so the builder is asked again at the next
    // update.
    if (content_ && a.isNight == night_ && a.showFajrTheme == fajr_ && a.weatherCondition == condition_ &&
        a.weatherOn == weatherOn_)
      return;
    night_ = a.isNight;
    fajr_ = a.showFajrTheme;
    condition_ = a.weatherCondition;
    weatherOn_ = a.weatherOn;
    content_ = a.builder ? a.builder() : nullptr;
  }

 public:
  void initState() override { updateCacheIfNeeded(); }
  void didUpdateWidget(const ThemeBackgroundWidget&) override { updateCacheIfNeeded(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& media = ui::MediaQuery::of(context);
    double height = ThemeBackgroundWidget::skyHeight(media.size, media.padding.top, media.padding.bottom);
    ui::WidgetPtr box = content_ ? ui::ClipRect({.child = ui::SizedBox({.height = height, .child = content_})})
                                 : ui::WidgetPtr(ui::SizedBox({.height = height}));
    box = ui::Align({.alignment = ui::Alignment::topCenter(), .child = box});
    auto offset = widget().args.scrollOffset;
    // The box goes in as the ready-made child, so a scroll step reruns only the small translating
    // lambda. Without an offset the sky stays put.
    if (offset)
      box = ui::ValueListenableBuilder<double>(
          {.valueListenable = offset.get(),
           .builder = [](ui::BuildContext&, const double& v, const ui::WidgetPtr& child) -> ui::WidgetPtr {
             return ui::Transform::translate(ui::Offset(0, -v), child);
           },
           .child = box});
    return ui::IgnorePointer({.child = box});
  }
};

}  // namespace

double ThemeBackgroundWidget::skyHeight(ui::Size screen, double top, double bottom) {
  return (screen.height - top - bottom) * 4 / 11 + top;
}

std::unique_ptr<ui::StateBase> ThemeBackgroundWidget::createState() const { return std::make_unique<ThemeBackgroundState>(); }

}  // namespace tessarin
