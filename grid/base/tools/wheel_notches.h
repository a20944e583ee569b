// Wheel turns counted in whole notches. High-resolution wheels and touchpads send several small
// deltas per notch; every control that steps by the wheel adds them up here and steps once per
// whole notch, as it steps for one event of a classic wheel.
#pragma once

#include <functional>

namespace velmora::grid {

class WheelNotchesX {
 public:
  // One notch of QWheelEvent::angleDelta.
  static constexpr int kNotch = 120;

  // Adds a vertical delta and answers the whole notches it completes, positive away from the
  // user (wheel up). A turn the other way drops what was left of the last one.
  int Add(int delta);
  // Adds the delta and calls step(up) once per completed notch.
  void Turn(int delta, const std::function<void(bool up)>& step);
  // Calls step(up) once per notch of an answer of Add.
  static void Step(int notches, const std::function<void(bool up)>& step);

 private:
  int rest_ = 0;
};

}  // namespace velmora::grid
