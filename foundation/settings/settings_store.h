// The settings store: reads and writes the settings file section by section, chosen by a
// selector (0 for every section), with the list files and the template folders. The values live
// in one SettingsState; workers read an immutable snapshot that a read or save replaces
// atomically, so a dialog never changes what a running worker is reading. Only the GUI thread
// reads and writes files.
#pragma once

#include "foundation/settings/settings_state.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace velmora {

class SettingsStore {
 public:
  // Every value zero, false or empty until the first read.
  SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Safe from any thread; the snapshot never changes.
  std::shared_ptr<const SettingsState> Snapshot() const;

  // Reads the selector's sections. Selector 0 reads every section in the reading order and stops
  // at the first that fails; the sections read before it keep their new values. A settings file
  // that exists but cannot be read changes nothing and gives false.
  bool ReadParam(int selector);
  // Writes the selector's sections from the current values.
  bool SaveParam(int selector);
  // Writes the selector's sections from `edited` and, only when every file was written, makes
  // those values current. On failure neither the files nor the values change.
  bool SaveParam(int selector, const SettingsState& edited);
  // Replaces the values without writing (a dialog's choices that are not saved yet).
  void Publish(const SettingsState& state);

  // The reason of the last false result.
  QString LastError() const;

  // Called after every read that replaced values (the main window's restore of the defaults
  // reads every section again), on the reading thread, so that windows showing read values
  // can show them anew. The id removes it again.
  int AddReadListener(std::function<void()> listener);
  void RemoveReadListener(int id);

 private:
  void PublishLocked(std::shared_ptr<const SettingsState> next);

  mutable std::mutex mutex_;
  std::shared_ptr<const SettingsState> current_;
  QString lastError_;
  std::vector<std::pair<int, std::function<void()>>> readListeners_;
  int nextListenerId_ = 1;
};

// The store of the program.
SettingsStore& Settings();
bool ReadParam(int selector);
bool SaveParam(int selector);

}  // namespace velmora
