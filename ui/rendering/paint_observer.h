#pragma once
// Who drew what: told as each render object starts and ends painting on this thread, while a
// Scope holds the observer (the tester's checks of what is drawn over or under a control).

namespace ui {

class RenderObject;

class PaintObserver {
 public:
  virtual ~PaintObserver() = default;
  virtual void willPaint(RenderObject& object) = 0;
  virtual void didPaint(RenderObject& object) = 0;

  // The observer of this thread's painting, if any.
  static PaintObserver* current();
  class Scope {
   public:
    explicit Scope(PaintObserver& observer);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    PaintObserver* previous_;
  };
};

}  // namespace ui
