/*
 * Keeps each kind's list of category ids in use and the shared category cache consistent across
 * item workers. PropFileCidList changes a kind's in-use list under that kind's busy flag.
 * CategoryInUse adds its id when constructed and removes it when destroyed. LoadCachedCategory
 * does the lookup, load and insert under CatFile, then trims the cache while sparing the ids in
 * use. Removal takes its flag through a local wait loop instead of TakeBusyFlag, so it still runs
 * after the run is stopped.
 */
#include "sites/category_file_busy.h"

#include "runtime/worker/my_thread.h"
#include "runtime/worker/state_codes.h"
#include "foundation/global_lists.h"
#include "foundation/text/json.h"

#include <chrono>
#include <mutex>

namespace velmora {

namespace {

// Only kind 1 gets the second flag; kind 0 and any other value map to the kind-0 flag.
BusyFlag CatIdFlag(int kind) {
  return kind == kCatFileKindSecond ? BusyFlag::CatIdList1 : BusyFlag::CatIdList0;
}

// Picks the in-use list by the same rule as CatIdFlag, so a list is always changed under its own
// flag.
SharedStringListPtr InUseList(int kind) {
  return kind == kCatFileKindSecond ? CatFile2InUseList(0) : CatFileInUseList(0);
}

// Takes the flag whatever the run's mode: a release must happen even after stop.
void TakeFlagForRelease(DownloadState& run, BusyFlag flag) {
  const auto index = std::size_t(flag);
  std::unique_lock<std::mutex> lock(run.WorkerLock);
  // Loops because a timed wait also returns on timeout with the flag still held; Busy is checked
  // again on every pass.
  while (run.Busy[index]) {
    // Counted like every poller of a flag, or its release would skip the wake-up.
    ++run.BusyWaiters;
    run.Control.WaitUntil(lock, std::chrono::steady_clock::now() + BusyPollInterval(flag),
                          [&] { return !run.Busy[index]; });
    --run.BusyWaiters;
  }
  run.Busy[index] = true;
}

}  // namespace

bool PropFileCidList(TMyThread& worker, const QString& categoryId, int op, int kind) {
  DownloadState& run = worker.Run();
  const BusyFlag flag = CatIdFlag(kind);
  // Add and trim go through TakeBusyFlag and may end with a stop; removal must not, or a stopped
  // worker would leave its id marked forever.
  if (op == kCatIdRemove)
    TakeFlagForRelease(run, flag);
  else
    TakeBusyFlag(run, flag);
  const SharedStringListPtr inUse = InUseList(kind);
  switch (op) {
    case kCatIdAdd: inUse->Add(categoryId); break;
    case kCatIdRemove: inUse->RemoveFirst(categoryId); break;
    // The trim gets the current in-use ids, so any category held by a CategoryInUse of this kind
    // stays cached.
    case kCatIdTrim: TrimCatalogCache(inUse->Lines(), kCatalogCacheLimit, kind); break;
    default: break;
  }
  ReleaseBusyFlag(run, flag);
  return true;
}

CategoryInUse::CategoryInUse(TMyThread& worker, QString categoryId, int kind)
    : worker_(worker), categoryId_(std::move(categoryId)), kind_(kind) {
  PropFileCidList(worker_, categoryId_, kCatIdAdd, kind_);
}

// Runs on every exit from the scope, exceptions included, and the removal path waits even after a
// stop.
CategoryInUse::~CategoryInUse() { PropFileCidList(worker_, categoryId_, kCatIdRemove, kind_); }

bool LoadCachedCategory(TMyThread& worker, const QString& categoryId, const CategoryFileLoad& load,
                        JsonValue& properties, JsonValue& values) {
  {
    BusyFlagHold busy(worker.Run(), BusyFlag::CatFile);
    if (!FindCatalogInfo(categoryId, properties, values)) {
      if (!load(properties, values)) return false;
      AddCatalogInfo(categoryId, properties, values);
      // Trims while CatFile is still held, right after the insert, with the default kind 0.
      PropFileCidList(worker, categoryId, kCatIdTrim);
      return true;
    }
  }
  // The log line's step boundary may hold or stop the worker: outside the flag.
  ReportState(worker, StateCode::CatFileCached);
  return true;
}

}  // namespace velmora
