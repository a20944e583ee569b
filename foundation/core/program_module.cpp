// Finding and loading the program's modules.
#include "foundation/core/program_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace velmora {

QStringList ProgramModuleFolders() {
  QStringList folders;
  if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
  // Given by the build for this unit alone, so it is the one object that differs between clones.
  folders << QStringLiteral(VELMORA_MODULE_DIR);
  return folders;
}

QFunctionPointer LoadProgramModule(const QString& module, const char* entry, const QStringList& folders,
                                   QString& error) {
  const QString file = QStringLiteral("lib") + module + QStringLiteral(".so");
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(file);
    if (folder.isEmpty() || !QFileInfo(path).isFile()) continue;
    QLibrary library(path);
    // Every symbol now: a library the module needs that is missing fails here, not in a call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
      error = QStringLiteral("模块“%1”无法加载：%2").arg(module, library.errorString());
      return nullptr;
    }
    if (const QFunctionPointer function = library.resolve(entry)) return function;
    error = QStringLiteral("模块“%1”缺少入口“%2”：%3").arg(module, QLatin1String(entry), library.errorString());
    return nullptr;
  }
  error = QStringLiteral("找不到模块“%1”（%2）").arg(file, folders.join(QStringLiteral("；")));
  return nullptr;
}

}  // namespace velmora
