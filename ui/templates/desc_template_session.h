// What the template list dialog does to the description templates, without its widgets: the
// list in memory, its rows in apply order, and every add, edit, delete and move saved through
// settings section 30 at once. Rows name their template; nothing here holds a pointer into the
// list across a change.
#pragma once

#include "foundation/settings/desc_edit_info.h"

#include <QString>
#include <QStringList>

namespace velmora::ui {

class DescTemplateSession {
 public:
  // Reads section 30 again and takes its list; false when the settings file could not be read.
  bool Reload();
  // True when the stored list changed since this session last read or saved it (the main
  // window's restore of the defaults reads every section again): the rows must be rebuilt.
  bool StoreChanged() const;

  const DescEditTemplateList& List() const { return list_; }
  // The template names in the order the rows show them.
  QStringList RowNames() const;
  TEditDescInfo* Find(const QString& name);

  // A new template at the end of the list; nothing is written. Its name is returned.
  QString AddNew();
  // Takes a new template out again (its editor was left without saving).
  void Drop(const QString& name);
  // The rule editor's accepted record replaces the template of that name: ChangeState 1, the
  // label recomputed from its mode and OrderID. Then section 30 is saved.
  bool CommitEdit(const QString& name, const TEditDescInfo& edited);
  // Removes the template, saves section 30 and only then deletes its files; after a failed save
  // the files stay until a later save succeeds.
  bool Delete(const QString& name);
  enum class MoveResult { None, Saved, SaveFailed };
  MoveResult Move(const QString& name, bool upward);
  // Writes section 30 from the list in memory; when the write fails the list is still put in
  // effect for the process (the list an item run applies).
  bool Save();

 private:
  void Synced();

  DescEditTemplateList list_;
  DescEditTemplateList stored_;    // the store's list when this session last read or saved it
  QStringList pendingDeletes_;     // removed templates whose files wait for a successful save
};

}  // namespace velmora::ui
