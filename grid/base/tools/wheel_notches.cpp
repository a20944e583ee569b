// Adding wheel deltas up to whole notches.
#include "grid/base/tools/wheel_notches.h"

namespace velmora::grid {

int WheelNotchesX::Add(int delta) {
  if (delta == 0) return 0;
  // A delta against the sign of the rest drops the rest first: with rest 80, a delta of -50 leaves
  // -50, not 30, and no notch.
  if ((delta > 0) != (rest_ > 0) && rest_ != 0) rest_ = 0;
  rest_ += delta;
  const int notches = rest_ / kNotch;
  // Division truncates toward zero, so a negative rest keeps its sign for the next call.
  rest_ -= notches * kNotch;
  return notches;
}

void WheelNotchesX::Turn(int delta, const std::function<void(bool up)>& step) { Step(Add(delta), step); }

void WheelNotchesX::Step(int notches, const std::function<void(bool up)>& step) {
  for (int i = 0; i < notches; ++i) step(true);
  for (int i = 0; i > notches; --i) step(false);
}

}  // namespace velmora::grid
