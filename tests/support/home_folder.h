// The program's home folder pointed somewhere for a test's lifetime, as the program reads it at
// start (settings file, DB9.db, category files).
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace velmora {

class HomeFolder {
 public:
  explicit HomeFolder(const QString& path) : previous_(qgetenv("VELMORA_HOME")) {
    qputenv("VELMORA_HOME", path.toLocal8Bit());
  }
  ~HomeFolder() { qputenv("VELMORA_HOME", previous_); }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  QByteArray previous_;
};

}  // namespace velmora
