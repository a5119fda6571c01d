/*
 * Adapts a runtime notifier, or a group of Listenables, to the one source interface that a handle
 * forwards to. A subscription goes from the handle to its source and on to the notifier or the
 * merged parts, and the returned id takes the same path back on removal. The notifier is held by
 * reference, so it has to outlive the handle's use.
 */
#include "ui/foundation/listenable.h"

#include <map>

#include "runtime/change_notifier.h"

namespace ui {

namespace {

class NotifierSource final : public ListenableSource {
 public:
  explicit NotifierSource(runtime::ChangeNotifier& n) : n_(n) {}
  ListenerId addListener(std::function<void()> l) override { return n_.addListener(std::move(l)); }
  void removeListener(ListenerId id) override { n_.removeListener(id); }

 private:
  runtime::ChangeNotifier& n_;
};

class MergedSource final : public ListenableSource {
 public:
  explicit MergedSource(std::vector<Listenable> parts) : parts_(std::move(parts)) {}
  ListenerId addListener(std::function<void()> l) override {
    auto shared = std::make_shared<std::function<void()>>(std::move(l));
    std::vector<ListenerId> ids;
    // An empty part gets 0 to keep ids and parts_ aligned by index, which removeListener relies
    // on.
    for (auto& p : parts_) ids.push_back(p ? p.addListener([shared] { (*shared)(); }) : 0);
    ListenerId id = next_++;
    ids_[id] = std::move(ids);
    return id;
  }
  void removeListener(ListenerId id) override {
    auto it = ids_.find(id);
    if (it == ids_.end()) return;
    for (size_t i = 0; i < parts_.size(); ++i) {
      if (parts_[i]) parts_[i].removeListener(it->second[i]);
    }
    ids_.erase(it);
  }

 private:
  std::vector<Listenable> parts_;
  std::map<ListenerId, std::vector<ListenerId>> ids_;
  ListenerId next_ = 1;
};

}  // namespace

Listenable::Listenable(runtime::ChangeNotifier& notifier)
    : source_(std::make_shared<NotifierSource>(notifier)), identity_(&notifier) {}

// identity_ reads source_ after the move, which works because source_ is declared first.
Listenable::Listenable(std::shared_ptr<ListenableSource> source) : source_(std::move(source)), identity_(source_.get()) {}

// Each merge makes a new source, so two merges of the same parts compare unequal.
Listenable Listenable::merge(std::vector<Listenable> parts) {
  Listenable l(std::make_shared<MergedSource>(std::move(parts)));
  return l;
}

ListenerId Listenable::addListener(std::function<void()> listener) const { return source_->addListener(std::move(listener)); }
void Listenable::removeListener(ListenerId id) const {
  if (source_) source_->removeListener(id);
}

}  // namespace ui
