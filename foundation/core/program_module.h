// The program's modules: parts built as libraries of their own (those that link a large library
// that most starts never use) and loaded on first use, from the executable's folder, else from
// the folder the build writes them to (so tests and a program run from the build find them).
#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

namespace velmora {

// The folders a module is looked for in, in order.
QStringList ProgramModuleFolders();
// Loads module (its name without "lib" and ".so") from the first of folders that holds it and
// resolves entry. Null with a message naming the module and why when no folder has it, it does
// not load (a library it needs is missing) or the entry is not there. Never unloaded.
QFunctionPointer LoadProgramModule(const QString& module, const char* entry, const QStringList& folders,
                                   QString& error);

// A module's functions as its entry filled them in, or why it could not be loaded.
template <typename Functions>
struct ProgramModule {
  Functions functions{};
  QString error;
};

// Loads module from ProgramModuleFolders() and calls its entry, a void (Args..., Functions&).
template <typename Functions, typename... Args>
ProgramModule<Functions> OpenProgramModule(const char* module, const char* entry, Args... args) {
  ProgramModule<Functions> loaded;
  using Open = void (*)(Args..., Functions&);
  if (const auto open = reinterpret_cast<Open>(
          LoadProgramModule(QLatin1String(module), entry, ProgramModuleFolders(), loaded.error)))
    open(args..., loaded.functions);
  return loaded;
}

}  // namespace velmora
