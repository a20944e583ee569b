// Reading and staging list files.
#include "foundation/settings/list_files.h"

#include "foundation/core/files.h"
#include "foundation/settings/file_batch.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/codec.h"
#include "foundation/text/string_list.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {
// Each entry holds the list's name, its file name and a pointer to the matching SettingsState
// member.
#define VELMORA_LIST_ENTRY(NAME, FILE) OptionListDef{#NAME, FILE, &SettingsState::NAME},
const OptionListDef kLists[] = {VELMORA_OPTION_LISTS(VELMORA_LIST_ENTRY)};
#undef VELMORA_LIST_ENTRY
}  // namespace

bool LoadListFile(const QString& path, QStringList& list) { return LoadLinesFromFile(path, list); }

void StageListFile(FileBatch& batch, const QString& path, const QStringList& list) {
  // An empty list with no file on disk stages nothing, so no empty file is created. An existing
  // file is still staged when the list is empty, so that file gets emptied.
  if (list.isEmpty() && !QFileInfo::exists(path)) return;
  batch.Add(path, TextToGbkOrUtf8(ListText(list)), false);
}

std::span<const OptionListDef> OptionLists() { return kLists; }

// Exact, letter-case-sensitive match on the file name; null when no list uses it.
const OptionListDef* FindOptionList(const QString& fileName) {
  for (const OptionListDef& d : kLists)
    if (fileName == QLatin1String(d.file)) return &d;
  return nullptr;
}

}  // namespace velmora
