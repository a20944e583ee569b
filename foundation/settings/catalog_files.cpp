// Category-property file paths and reads.
#include "foundation/settings/catalog_files.h"

#include "foundation/core/app_home.h"
#include "foundation/core/files.h"
#include "foundation/core/site_code.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

QString CatalogFilePath(const QString& categoryId) {
  if (categoryId.isEmpty()) return QString();
  for (QChar c : categoryId)
    if (c < u'0' || c > u'9') return QString();
  const QString folder = AppHomeDir() + QStringLiteral("/ItemCatalog");
  // Made on every call: the writers of these files (the 1688 feature file among them) make no
  // folders, and a fresh install has none.
  QDir().mkpath(folder);
  return folder + u'/' + categoryId + QStringLiteral(".htm");
}

bool ReadCatalogFile(const QString& path, QString& error, QByteArray& data) {
  data.clear();
  const QString prefix = QStringLiteral("读取") + ItemWord() + QStringLiteral("属性文件失败: ");
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    error = prefix + (path.isEmpty() ? QStringLiteral("无效的文件名") : file.errorString());
    return false;
  }
  data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = prefix + file.errorString();
    data.clear();
    return false;
  }
  return true;
}

bool FileOlderThanDay(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return true;
  return QDateTime::currentDateTime() >= info.lastModified().addSecs(24 * 60 * 60);
}

bool DeleteCatFile(const QString&, const QString& fileName, QString& errorText) {
  DeleteFileIfExists(fileName);
  errorText.clear();
  return true;
}

}  // namespace velmora
