// One item worker (or, given kListTask, one list worker) of a run that never starts: the
// benchmarks run its members in its place.
#pragma once

#include "runtime/record/detail_var.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"

#include <memory>

namespace velmora {

struct ItemWorker {
  explicit ItemWorker(int taskKind = kItemTask) {
    DownloadState::Services services;
    services.bridge = std::make_shared<DirectGuiBridge>();
    run = DownloadState::Create(RunSettings{}, WorkerProcedures{}, services);
    worker = run->AddWorker(taskKind, 1, nullptr, QStringLiteral("save.csv"));
  }
  std::shared_ptr<DownloadState> run;
  std::shared_ptr<TMyThread> worker;
  DetailWorkObjects objects;
};

}  // namespace velmora
