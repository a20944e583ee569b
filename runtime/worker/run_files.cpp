// The run's file claims. One mutex of its own, never taken with WorkerLock held; a delete under
// it is one short system call, so a claim never sees a file half way out.
#include "runtime/worker/run_files.h"

#include <QFile>

namespace velmora {

// try_emplace adds an entry only when the path has none, so a name already claimed, held or kept
// by any attempt of the run fails here until Release erases it. The claimer counts as the first
// holder.
bool RunFiles::Claim(const QString& path) {
  std::lock_guard lock(mutex_);
  const auto [it, inserted] = uses_.try_emplace(path);
  if (!inserted) return false;
  it->second.holders = 1;
  return true;
}

// Counts one more holder of an existing entry. Once Release has erased the entry and deleted its
// file, this returns false.
bool RunFiles::Hold(const QString& path) {
  std::lock_guard lock(mutex_);
  const auto it = uses_.find(path);
  if (it == uses_.end()) return false;
  ++it->second.holders;
  return true;
}

void RunFiles::Keep(const QStringList& paths) {
  std::lock_guard lock(mutex_);
  for (const QString& path : paths) {
    const auto it = uses_.find(path);
    if (it == uses_.end()) continue;
    it->second.kept = true;
    --it->second.holders;
  }
}

// Each path drops one holder. The file is deleted only when no holder is left and no written line
// kept it. A kept entry stays in the map, so its name can never be claimed again.
QStringList RunFiles::Release(const QStringList& paths) {
  QStringList deleted;
  std::lock_guard lock(mutex_);
  for (const QString& path : paths) {
    const auto it = uses_.find(path);
    if (it == uses_.end()) continue;
    if (--it->second.holders > 0 || it->second.kept) continue;
    QFile::remove(path);
    uses_.erase(it);
    deleted << path;
  }
  return deleted;
}

bool AttemptFiles::TryClaim(const QString& path) {
  if (run_ && !run_->Claim(path)) return false;
  paths_ << path;
  return true;
}

// Claim's result is not used, since this name needed no claim. A path already listed is skipped,
// so Release drops its holder only once.
void AttemptFiles::Add(const QString& path) {
  if (paths_.contains(path)) return;
  if (run_) run_->Claim(path);
  paths_ << path;
}

void AttemptFiles::Drop(const QString& path) {
  if (!paths_.removeOne(path)) return;
  if (run_) run_->Release({path});
}

bool AttemptFiles::Hold(const QString& path) {
  if (!run_) return true;
  if (!run_->Hold(path)) return false;
  paths_ << path;
  return true;
}

// done_ is shared with Release, so an attempt either keeps or releases its files, once, and the
// second call does nothing.
void AttemptFiles::Keep() {
  if (done_) return;
  done_ = true;
  if (run_) run_->Keep(paths_);
}

void AttemptFiles::Release() {
  if (done_) return;
  done_ = true;
  if (!run_) return;
  try {
    run_->Release(paths_);
  } catch (...) {
  }
}

}  // namespace velmora
