// The periodic look at the run that a long text step makes: every so many units of work it
// passes a step boundary, so pause holds it and stop ends it (RunStopped) however big the page.
#pragma once

#include "runtime/worker/run_control.h"

namespace velmora {

class StepCheck {
 public:
  // Never holds nor stops: for callers outside a run.
  StepCheck() = default;
  explicit StepCheck(RunControl& control) : control_(&control) {}

  // One unit of work; every kEvery units a boundary.
  void operator()() {
    if (control_ && ++count_ % kEvery == 0) control_->Boundary();
  }

  static constexpr unsigned kEvery = 4096;

 private:
  RunControl* control_ = nullptr;
  unsigned count_ = 0;
};

}  // namespace velmora
