// Named values carried by edits, in-place editors and grids: reading a name that does not exist
// neither fails nor adds anything (a detached placeholder answers), and writing to it adds it.
// Names compare without case.
#pragma once

#include "grid/base/tools/form_data.h"

#include "data/variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velmora::grid {

class TDynVarsX;

class TDynVarX {
 public:
  const QString& Name() const { return name_; }
  // "A Variable named '%s' already exists in the Collection" when another one has it.
  void SetName(const QString& name);
  const Variant& Value() const { return value_; }
  void SetValue(const Variant& value);
  QString GetAsString() const { return value_.ToString(); }
  bool Detached() const { return detached_; }
  void AssignTo(TDynVarX& target) const;

 private:
  friend class TDynVarsX;
  explicit TDynVarX(TDynVarsX* owner, bool detached) : detached_(detached), owner_(owner) {}
  void Attach();

  Variant value_;
  bool detached_ = false;
  QString name_;
  TDynVarsX* owner_;
};

class TDynVarsX {
 public:
  TDynVarsX();
  ~TDynVarsX();
  TDynVarsX(const TDynVarsX&) = delete;
  TDynVarsX& operator=(const TDynVarsX&) = delete;

  int Count() const { return int(items_.size()); }
  // EListError outside the collection.
  TDynVarX* GetItem(int index) const;
  TDynVarX* FindDynVar(const QString& name) const;
  // The variable of that name, else the placeholder under that name.
  TDynVarX* GetDynVar(const QString& name);
  TDynVarX* DynVar(const QString& name) { return GetDynVar(name); }
  // Raise the duplicate-name error when the name is taken; the collection is then unchanged.
  TDynVarX* CreateDynVar(const QString& name, const Variant& value);
  // Moves a variable of any collection, a placeholder included, into this one; raises the
  // duplicate-name error when the name is taken here (a variable of this collection holds its
  // own), and then nothing moves.
  void AddDynVar(TDynVarX* var);
  // The placeholder joins the collection and a new one stands ready.
  void AttachDummyVar(TDynVarX* var);
  void Clear();
  void Assign(const TDynVarsX& source);

  std::function<void(TDynVarsX*)> OnChange;

  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);

 private:
  friend class TDynVarX;
  void CheckNameFree(const QString& name, const TDynVarX* except) const;
  // Gives up the variable; a placeholder given up is replaced by a new one.
  std::unique_ptr<TDynVarX> Release(TDynVarX* var);
  void Changed();

  std::vector<std::unique_ptr<TDynVarX>> items_;
  std::unique_ptr<TDynVarX> dummy_;
};

}  // namespace velmora::grid
