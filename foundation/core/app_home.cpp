// Resolves the home folder once per call so tests can point it at a fresh folder.
#include "foundation/core/app_home.h"

#include <QCoreApplication>
#include <QDir>

namespace velmora {

QString AppHomeDir() {
  const QByteArray env = qgetenv("VELMORA_HOME");
  if (!env.isEmpty()) return QDir::cleanPath(QDir(QString::fromLocal8Bit(env)).absolutePath());
  if (QCoreApplication::instance()) return QDir::cleanPath(QCoreApplication::applicationDirPath());
  return QDir::cleanPath(QDir::currentPath());
}

}  // namespace velmora
