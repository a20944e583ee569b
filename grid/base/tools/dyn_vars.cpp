// Named dynamic values with a placeholder for names not yet written.
#include "grid/base/tools/dyn_vars.h"

#include "data/filter_expression.h"

#include "grid/base/tools/value_helpers.h"

#include <QJsonArray>

#include <algorithm>

namespace velmora::grid {

// Only the detached placeholder does anything here: it asks its collection to take it in, after
// which detached_ is false and this returns at once.
void TDynVarX::Attach() {
  if (!detached_) return;
  owner_->AttachDummyVar(this);
}

// Writing to a placeholder from GetDynVar adds it under the name GetDynVar gave it. That first
// write notifies twice, once from joining and once here.
void TDynVarX::SetValue(const Variant& value) {
  Attach();
  value_ = value;
  owner_->Changed();
}

void TDynVarX::SetName(const QString& name) {
  // The name is checked before attaching, so a taken name throws with nothing changed. Passing
  // this lets a variable take its own name again, for example a different case of it.
  owner_->CheckNameFree(name, this);
  Attach();
  name_ = name;
  owner_->Changed();
}

// Name first, then value; a placeholder target therefore joins its collection on SetName.
void TDynVarX::AssignTo(TDynVarX& target) const {
  target.SetName(name_);
  target.SetValue(value_);
}

// The collection always holds one detached placeholder, owned apart from items_ and not counted.
TDynVarsX::TDynVarsX() : dummy_(new TDynVarX(this, true)) {}
TDynVarsX::~TDynVarsX() = default;

TDynVarX* TDynVarsX::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return items_[size_t(index)].get();
}

// Linear scan; the first match wins.
TDynVarX* TDynVarsX::FindDynVar(const QString& name) const {
  for (const auto& v : items_) {
    // Case-blind for A-Z only, as the names are compared everywhere else.
    if (CompareTextNoCase(v->name_, name) == 0) return v.get();
  }
  return nullptr;
}

TDynVarX* TDynVarsX::GetDynVar(const QString& name) {
  if (TDynVarX* v = FindDynVar(name)) return v;
  // The same placeholder object serves every miss, so a pointer kept from an earlier miss now
  // carries the latest name.
  dummy_->name_ = name;
  return dummy_.get();
}

void TDynVarsX::CheckNameFree(const QString& name, const TDynVarX* except) const {
  const TDynVarX* other = FindDynVar(name);
  if (other && other != except) {
    throw GridLibraryError(QStringLiteral("A Variable named '%1' already exists in the Collection").arg(name));
  }
}

TDynVarX* TDynVarsX::CreateDynVar(const QString& name, const Variant& value) {
  // Checked before anything is pushed, so on a duplicate the collection is unchanged.
  CheckNameFree(name, nullptr);
  items_.push_back(std::unique_ptr<TDynVarX>(new TDynVarX(this, false)));
  TDynVarX* v = items_.back().get();
  v->name_ = name;
  v->value_ = value;
  Changed();
  return v;
}

std::unique_ptr<TDynVarX> TDynVarsX::Release(TDynVarX* var) {
  std::unique_ptr<TDynVarX> owned;
  // A released placeholder is replaced at once, so the collection never lacks one. Nothing is
  // notified, because items_ did not change.
  if (var == dummy_.get()) {
    owned = std::move(dummy_);
    dummy_.reset(new TDynVarX(this, true));
    return owned;
  }
  const auto at = std::find_if(items_.begin(), items_.end(), [var](const auto& v) { return v.get() == var; });
  // A variable not in this collection yields an empty pointer, and AddDynVar then adds nothing.
  if (at == items_.end()) return owned;
  owned = std::move(*at);
  items_.erase(at);
  Changed();
  return owned;
}

void TDynVarsX::AddDynVar(TDynVarX* var) {
  // A variable already here holds its own name: added again, it is a duplicate.
  CheckNameFree(var->name_, nullptr);
  // Releasing from the old collection notifies that collection, except for a placeholder; this one
  // is notified after the push.
  std::unique_ptr<TDynVarX> owned = var->owner_->Release(var);
  if (!owned) return;
  // Rebinding the owner sends later setter notifications to this collection and turns Attach into
  // a no-op.
  owned->owner_ = this;
  owned->detached_ = false;
  items_.push_back(std::move(owned));
  Changed();
}

void TDynVarsX::AttachDummyVar(TDynVarX* var) {
  // Only this collection's current placeholder is accepted, not a placeholder of another
  // collection.
  if (var != dummy_.get()) throw GridLibraryError(QStringLiteral("DummyVar must be same as collection DummyVar"));
  AddDynVar(var);
}

void TDynVarsX::Clear() {
  // Notifies only when something was removed; the removed variables are destroyed.
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

// Builds new variables holding the source's names and values, skipping the name checks. One
// notification follows, even when both collections are empty.
void TDynVarsX::Assign(const TDynVarsX& source) {
  items_.clear();
  for (const auto& v : source.items_) {
    items_.push_back(std::unique_ptr<TDynVarX>(new TDynVarX(this, false)));
    items_.back()->name_ = v->name_;
    items_.back()->value_ = v->value_;
  }
  Changed();
}

void TDynVarsX::Changed() {
  if (OnChange) OnChange(this);
}

// Each variable becomes an object with Name and, unless FromVariant gives undefined, Value; the
// DynProps key is written only when there is at least one variable.
void TDynVarsX::WriteFormData(FormData& data) const {
  QJsonArray list;
  for (const auto& v : items_) {
    QJsonObject one{{QStringLiteral("Name"), v->name_}};
    const QJsonValue value = FormData::FromVariant(v->value_);
    if (!value.isUndefined()) one.insert(QStringLiteral("Value"), value);
    list.append(one);
  }
  if (!list.isEmpty()) data.Write(QStringLiteral("DynProps"), list);
}

// Without a DynProps key the current variables stay. With one they are all replaced, silently for
// the clearing, and each entry then notifies through CreateDynVar. A repeated name throws with the
// earlier entries already added.
void TDynVarsX::ReadFormData(const FormData& data) {
  if (!data.Contains(QStringLiteral("DynProps"))) return;
  items_.clear();
  for (const QJsonValue& v : data.Value(QStringLiteral("DynProps")).toArray()) {
    const QJsonObject one = v.toObject();
    CreateDynVar(one.value(QStringLiteral("Name")).toString(), FormData::ToVariant(one.value(QStringLiteral("Value"))));
  }
}

}  // namespace velmora::grid
