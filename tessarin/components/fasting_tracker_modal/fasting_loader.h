#pragma once
// FastingLoader<T>: a view that draws what a read of the fasting tracker answered. It reads
// when it is first built and again every time its parent rebuilds it (the fasting views
// rebuild whenever the manager notifies), keeps showing the last answer while a newer read runs
// and drops answers that a newer read has overtaken. Until the first answer it draws its
// `initial` value, or nothing without one.

#include <functional>
#include <memory>
#include <optional>

#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/framework.h"

namespace tessarin {

template <class T>
class FastingLoader : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<runtime::Future<T>()> load;
    std::function<ui::WidgetPtr(ui::BuildContext&, const T&)> builder;
    std::optional<T> initial{};
    ui::Key key{};
  };
  explicit FastingLoader(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

template <class T>
class FastingLoaderState final : public ui::State<FastingLoader<T>> {
 public:
  void initState() override {
    value_ = this->widget().args.initial;
    reload();
  }
  void didUpdateWidget(const FastingLoader<T>&) override { reload(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    if (!value_) return ui::SizedBox({.width = 0, .height = 0});
    return this->widget().args.builder(context, *value_);
  }

 private:
  void reload() { runtime::unawaited(run(++generation_), "fasting tracker read"); }
  runtime::Future<void> run(uint64_t generation) {
    auto alive = this->lifetime();
    T value = co_await this->widget().args.load();
    if (alive.expired() || !this->mounted() || generation != generation_) co_return;
    this->setState([&] { value_ = std::move(value); });
  }
  std::optional<T> value_;
  uint64_t generation_ = 0;
};

template <class T>
std::unique_ptr<ui::StateBase> FastingLoader<T>::createState() const {
  return std::make_unique<FastingLoaderState<T>>();
}

}  // namespace tessarin
