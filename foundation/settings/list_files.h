// List files of the settings folder and the template folders: one entry per line, CRLF, code
// page 936. A missing file reads as an empty list; an empty list never creates a file.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace velmora {

class FileBatch;
struct SettingsState;

// Emptied first; true for a missing file; false when the file exists but cannot be read.
bool LoadListFile(const QString& path, QStringList& list);
// Adds the file to the batch unless it does not exist and the list is empty.
void StageListFile(FileBatch& batch, const QString& path, const QStringList& list);

// The option lists of SettingsState with their file names.
struct OptionListDef {
  const char* member;
  const char* file;
  QStringList SettingsState::*list;
};
std::span<const OptionListDef> OptionLists();
// By file name; null when unknown.
const OptionListDef* FindOptionList(const QString& fileName);

}  // namespace velmora
