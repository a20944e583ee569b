// The run's file claims. One mutex of its own, never taken with WorkerLock held; a delete under
// it is one short system call, so a claim never sees a file half way out.
#include "engine/worker/run_files.h"

#include <QFile>

// Only the first claim of a path succeeds and sets one holder. A duplicate claim returns false and
// leaves the existing entry unchanged.
bool RunFiles::Claim(const QString& path) {
  std::lock_guard lock(mutex_);
  const auto [it, inserted] = uses_.try_emplace(path);
  if (!inserted) return false;
  it->second.holders = 1;
  return true;
}

// Hold only adds a holder to a path that is already claimed; it never creates one.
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
    // A kept path loses one holder but stays in the map, and Release never deletes it.
    it->second.kept = true;
    --it->second.holders;
  }
}

QStringList RunFiles::Release(const QStringList& paths) {
  QStringList deleted;
  std::lock_guard lock(mutex_);
  for (const QString& path : paths) {
    const auto it = uses_.find(path);
    if (it == uses_.end()) continue;
    // The file is deleted only when its last holder releases it and nobody has kept it. For
    // example, a claim plus a hold gives 2 holders: the first release leaves 1, the second removes
    // the file. A path listed twice is decremented twice.
    if (--it->second.holders > 0 || it->second.kept) continue;
    QFile::remove(path);
    // The entry is erased and reported as deleted whatever QFile::remove returned.
    uses_.erase(it);
    deleted << path;
  }
  return deleted;
}

bool AttemptFiles::TryClaim(const QString& path, const QString& imageUrl) {
  // With no run_, nothing is shared, so every claim succeeds and is only recorded locally.
  if (run_ && !run_->Claim(path)) return false;
  entries_.push_back({path, imageUrl});
  return true;
}

void AttemptFiles::Add(const QString& path, const QString& imageUrl) {
  for (Entry& entry : entries_) {
    // A path already in this attempt is not claimed again; only a non-empty URL replaces the
    // stored one.
    if (entry.path == path) {
      if (!imageUrl.isEmpty()) entry.imageUrl = imageUrl;
      return;
    }
  }
  // The result of the run's claim is not checked here; the entry is added either way.
  if (run_) run_->Claim(path);
  entries_.push_back({path, imageUrl});
}

void AttemptFiles::Drop(const QString& path) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->path != path) continue;
    entries_.erase(it);
    if (run_) run_->Release({path});
    return;
  }
}

bool AttemptFiles::Hold(const QString& path) {
  if (!run_) return true;
  if (!run_->Hold(path)) return false;
  // A held entry has no URL, so Release never reports its deletion to the callback.
  entries_.push_back({path, QString()});
  return true;
}

void AttemptFiles::Keep() {
  // done_ makes Keep and Release one-shot together: whichever runs first decides, and later calls
  // do nothing.
  if (done_) return;
  done_ = true;
  if (!run_) return;
  QStringList paths;
  for (const Entry& entry : entries_) paths << entry.path;
  run_->Keep(paths);
}

void AttemptFiles::Release(const std::function<void(const QString&)>& onImageDeleted) {
  if (done_) return;
  done_ = true;
  if (!run_) return;
  try {
    QStringList paths;
    for (const Entry& entry : entries_) paths << entry.path;
    const QStringList deleted = run_->Release(paths);
    if (!onImageDeleted) return;
    // Only entries that carry a URL and whose file was actually deleted reach the callback.
    for (const Entry& entry : entries_)
      if (!entry.imageUrl.isEmpty() && deleted.contains(entry.path)) onImageDeleted(entry.imageUrl);
  } catch (...) {
  }
}
