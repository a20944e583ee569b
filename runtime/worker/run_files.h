// The files an item run writes beside the save file. A name is claimed once per run, so no two
// pictures of a run share one and none deletes another; a file stays once a written line
// refers to it, and goes when every attempt that used it ended without a line.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>

namespace velmora {

class RunFiles {
 public:
  // Claims path for a new file of the calling attempt; false when a file of the run has it.
  bool Claim(const QString& path);
  // An attempt takes a file of the run into use; false when no such file is left.
  bool Hold(const QString& path);
  // Their lines are written: the files stay for the rest of the run.
  void Keep(const QStringList& paths);
  // Their attempt ended without a line: every file no other attempt holds and no line keeps is
  // deleted. The deleted paths.
  QStringList Release(const QStringList& paths);

 private:
  struct Use {
    int holders = 0;
    bool kept = false;
  };
  std::mutex mutex_;
  std::map<QString, Use> uses_;
};

// The files of one item attempt: the ones it made and the ones of the run it used. The attempt
// keeps them when its line is written and gives them back otherwise; neither happens by itself.
class AttemptFiles {
 public:
  explicit AttemptFiles(RunFiles* run = nullptr) : run_(run) {}
  AttemptFiles(const AttemptFiles&) = delete;
  AttemptFiles& operator=(const AttemptFiles&) = delete;

  // Claims path for a new file of the attempt; false when a file of the run has it.
  bool TryClaim(const QString& path);
  // A new file of the attempt whose name needed no claim (made exclusively, or renamed).
  void Add(const QString& path);
  // A claimed name the attempt did not use after all: free again (a file there is deleted).
  void Drop(const QString& path);
  // A file of the run used by this attempt; false when it is gone (the caller fetches anew).
  bool Hold(const QString& path);
  // The line is written: every file stays.
  void Keep();
  // Deletes the files only this attempt used. Runs once; never throws.
  void Release();

 private:
  RunFiles* run_;
  QStringList paths_;
  bool done_ = false;
};

}  // namespace velmora
