// The field structure: definitions owned in order, look-up by name, one change report per
// update bracket, and assignment that first carries the table's records over to the new fields.
#include "grid/data/memtable/mt_data_struct.h"

#include "data/field.h"
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/records_list.h"

namespace velmora::grid {

namespace {

// Puts the component name and ": " before the message, or leaves the message alone when the name
// is empty, as CheckFieldName passes it for a structure without an owner.
[[noreturn]] void NamedError(const QString& component, const QString& message) {
  throw DataSetError(component.isEmpty() ? message : component + QStringLiteral(": ") + message);
}

}  // namespace

TMTDataStructX::TMTDataStructX(TMemTableDataX* owner) : owner_(owner) {}

TMTDataStructX::~TMTDataStructX() = default;

const QString& TMTDataStructX::Name() {
  static const QString name = QStringLiteral("DataStruct");
  return name;
}

// Inside an update bracket nothing is reported; the outermost EndUpdate(true) calls back here once
// the count is back at 0. Without an owner the change is only remembered in changedWhileDetached_.
// OnChange runs in both cases.
void TMTDataStructX::Changed() {
  if (updateCount_ > 0) return;
  if (owner_) {
    owner_->DataStructChanged();
  } else {
    changedWhileDetached_ = true;
  }
  if (OnChange) OnChange();
}

// The guard keeps an unmatched EndUpdate from driving the count below zero. Example: Begin, Begin,
// EndUpdate(true) leaves 1 and reports nothing; the next EndUpdate(true) reaches 0 and reports
// once.
void TMTDataStructX::EndUpdate(bool changed) {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && changed) Changed();
}

// Post-increment: the first definition adopted gets serial 0, the next 1, and so on.
void TMTDataStructX::Adopt(TMTDataFieldX* field) {
  field->struct_ = this;
  field->serial_ = nextSerial_++;
}

// The structure keeps ownership; the returned pointer stays valid until the definition is removed,
// or until Clear or Assign replaces the list.
TMTDataFieldX* TMTDataStructX::CreateField(TMTFieldClassX fieldClass) {
  auto field = std::make_unique<TMTDataFieldX>(fieldClass);
  TMTDataFieldX* raw = field.get();
  Adopt(raw);
  fields_.push_back(std::move(field));
  Changed();
  return raw;
}

TMTDataFieldX* TMTDataStructX::CreateFieldFromField(const Field& field) {
  const auto fieldClass = FieldClassFor(field.DataType());
  // The class is checked before anything is created, so a refused type leaves the structure as it
  // was.
  if (!fieldClass) throw DataSetError(QStringLiteral("Can not assign DataType from Field"));
  // Creation, data type, name and properties report a single change when this scope ends, or none
  // if an outer bracket is still open.
  ScopedStructUpdate update(*this);
  TMTDataFieldX* created = CreateField(*fieldClass);
  created->AssignDataType(field.DataType());
  created->SetFieldName(field.FieldName());
  created->AssignPropsFromField(field);
  return created;
}

void TMTDataStructX::AddField(std::unique_ptr<TMTDataFieldX> field) {
  // Adopt runs first so DeriveName can reach the other definitions through struct_. The definition
  // is not yet in fields_, so it is never compared with itself.
  Adopt(field.get());
  field->name_ = field->DeriveName(field->fieldName_);
  fields_.push_back(std::move(field));
  Changed();
}

// Hands ownership back to the caller and detaches the definition. A pointer that is not in the
// list gives nullptr and reports no change.
std::unique_ptr<TMTDataFieldX> TMTDataStructX::RemoveField(TMTDataFieldX* field) {
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    if (it->get() != field) continue;
    std::unique_ptr<TMTDataFieldX> removed = std::move(*it);
    fields_.erase(it);
    removed->struct_ = nullptr;
    Changed();
    return removed;
  }
  return nullptr;
}

TMTDataFieldX* TMTDataStructX::FindField(const QString& name) const {
  const int index = FieldIndex(name);
  return index < 0 ? nullptr : fields_[size_t(index)].get();
}

TMTDataFieldX* TMTDataStructX::FieldByName(const QString& name) const {
  TMTDataFieldX* field = FindField(name);
  if (!field) NamedError(Name(), QStringLiteral("Field '%1' not found").arg(name));
  return field;
}

// A linear search on FieldName, not the derived component name; the first match wins.
int TMTDataStructX::FieldIndex(const QString& name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

// Parts are trimmed and empty ones skipped, so "A; ;B" yields two definitions. A name given twice
// appears twice. The first unknown name raises from FieldByName and no partial list is returned.
std::vector<TMTDataFieldX*> TMTDataStructX::GetFieldList(const QString& names) const {
  std::vector<TMTDataFieldX*> result;
  for (const QString& part : names.split(u';')) {
    const QString name = part.trimmed();
    if (!name.isEmpty()) result.push_back(FieldByName(name));
  }
  return result;
}

void TMTDataStructX::CheckFieldName(const QString& name) const {
  const QString owner = owner_ ? owner_->Name() : QString();
  if (name.isEmpty()) NamedError(owner, QStringLiteral("Field name missing"));
  if (FindField(name)) NamedError(owner, QStringLiteral("Duplicate field name '%1'").arg(name));
}

void TMTDataStructX::Assign(const TMTDataStructX& source, bool keepIdentity) {
  if (&source == this) return;
  ScopedStructUpdate update(*this);
  // The records are converted while both the old definitions (this) and the new ones (source)
  // still exist, because fields_ is cleared right after.
  if (owner_) owner_->RecordsList().ConvertRecords(*this, source);
  fields_.clear();
  for (int i = 0; i < source.FieldCount(); ++i) {
    const TMTDataFieldX& from = *source.GetDataField(i);
    auto field = std::make_unique<TMTDataFieldX>(from.FieldClass());
    Adopt(field.get());
    fields_.push_back(std::move(field));
    TMTDataFieldX& made = *fields_.back();
    made.Assign(from);
    if (keepIdentity) {
      made.identifier_ = from.identifier_;
      made.serial_ = from.serial_;
    }
  }
  // Taking the larger counter keeps later serials from repeating the serials copied under
  // keepIdentity.
  nextSerial_ = std::max(nextSerial_, source.nextSerial_);
}

void TMTDataStructX::Clear() {
  // An empty structure reports no change.
  if (fields_.empty()) return;
  fields_.clear();
  Changed();
}

}  // namespace velmora::grid
