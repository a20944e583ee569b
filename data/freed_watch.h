// A watch, across a call that runs handlers, of whether the object owning a slot was freed.
#pragma once

#include <utility>

namespace velmora {

// The owner keeps `bool* slot = nullptr` and its destructor sets `*slot = true` when the slot is
// set. While open, the watch holds the slot and notes the owner's freeing: a step that tells a
// handler may free the owner. Nested watches each hear of it; on its close a watch of a live owner
// gives the slot back to the outer one.
class FreedWatch {
 public:
  explicit FreedWatch(bool*& slot) : slot_(slot), outer_(std::exchange(slot, &freed_)) {}
  ~FreedWatch() {
    if (!freed_) slot_ = outer_;
    else if (outer_) *outer_ = true;
  }
  FreedWatch(const FreedWatch&) = delete;
  FreedWatch& operator=(const FreedWatch&) = delete;
  bool Freed() const { return freed_; }

 private:
  bool*& slot_;
  bool* const outer_;
  bool freed_ = false;
};

}  // namespace velmora
