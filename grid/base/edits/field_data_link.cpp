// The field data link: resolving the bound fields, the unbound value and editing state, and
// the notifications handed on to the owning control.
#include "grid/base/edits/field_data_link.h"

#include "grid/base/tools/value_helpers.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"

#include <algorithm>

namespace velmora::grid {

TFieldDataLinkX::TFieldDataLinkX() { SetVisualControl(true); }

bool TFieldDataLinkX::Active() const { return unbound_ || (DataLink::Active() && GetField()); }

bool TFieldDataLinkX::CanModify() const {
  if (unbound_) return true;
  const Field* field = GetField();
  return field && field->CanModify();
}

Field* TFieldDataLinkX::GetFieldsField(int index) const {
  if (fields_.empty() || index < 0 || index >= int(fields_.size())) return nullptr;
  return fields_[size_t(index)];
}

void TFieldDataLinkX::SetDataSource(DataSource* source) {
  if (source == GetDataSource()) return;
  // The control told of the state may free itself, and this link with it.
  if (CallFreeing([&] { DataLink::SetDataSource(source); })) return;
  UpdateUnbound();
}

void TFieldDataLinkX::SetFieldName(const QString& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  // The control's load may free the control, and this link with it.
  if (CallFreeing([this] { UpdateField(); })) return;
  UpdateUnbound();
}

bool TFieldDataLinkX::CheckUnbound() const { return !GetDataSource() && fieldName_.isEmpty(); }

void TFieldDataLinkX::UpdateUnbound() {
  const bool unbound = CheckUnbound();
  if (unbound == unbound_) return;
  unbound_ = unbound;
  // Binding keeps the value a control may still show; only a link that falls back to keeping
  // its own value starts empty.
  if (unbound_) unboundValue_ = Variant::Null();
  if (CallFreeing([this] { LayoutChanged(); })) return;
  if (unbound_) RecordChanged(nullptr);
}

void TFieldDataLinkX::UpdateField() {
  // The old fields go first: a name that no longer resolves must not leave the link on a field
  // the control would go on writing, or on one the dataset has freed.
  fields_.clear();
  std::vector<Field*> fields;
  DataSet* ds = GetDataSet();
  if (DataLink::Active() && ds && !fieldName_.isEmpty()) {
    const QString component = control_ ? control_->objectName() : QString();
    try {
      if (multiFields_) {
        fields = GetFieldsArrayX(*ds, component, fieldName_);
      } else {
        Field* field = ds->FindField(fieldName_);
        if (!field) {
          const QString text = QStringLiteral("Field '%1' not found").arg(fieldName_);
          throw DataSetError(component.isEmpty() ? text : component + QStringLiteral(": ") + text);
        }
        fields.push_back(field);
      }
    } catch (...) {
      // Without a field the control may not stay in editing, nor go on showing the value of
      // the field it lost. The control told may free itself, and this link with it.
      if (!CallFreeing([this] { EditingChanged(); })) RecordChanged(nullptr);
      throw;
    }
  }
  fields_ = std::move(fields);
  if (CallFreeing([this] { EditingChanged(); })) return;
  RecordChanged(nullptr);
}

bool TFieldDataLinkX::HasField(const Field* field) const {
  return std::find(fields_.begin(), fields_.end(), field) != fields_.end();
}

bool TFieldDataLinkX::Edit() {
  if (unbound_) {
    if (!editing_ && !ReadOnly()) {
      editing_ = true;
      modified_ = false;
      if (OnEditingChange) OnEditingChange(this);
    }
  } else if (CanModify() && !StartSourceEdit()) {
    return false;  // the edit's start freed the control, and this link with it
  }
  return editing_;
}

bool TFieldDataLinkX::CanEdit() const {
  if (editing_) return true;
  if (unbound_) return !ReadOnly();
  const DataSource* source = GetDataSource();
  return CanModify() && !ReadOnly() && source && source->AutoEdit() && source->State() == dsBrowse;
}

void TFieldDataLinkX::SetText(const QString& text) {
  if (unbound_) {
    unboundValue_ = Variant(text);
    RecordChanged(nullptr);
    return;
  }
  Field* field = GetField();
  if (!field) return;
  if (field->DataType() == ftMemo || field->DataType() == ftWideMemo) field->SetAsString(text);
  else field->SetText(text);
}

void TFieldDataLinkX::SetValue(const Variant& value) {
  if (unbound_) {
    unboundValue_ = value;
    RecordChanged(nullptr);
    return;
  }
  if (fields_.size() > 1) {
    if (value.IsNull()) {
      for (Field* field : fields_) field->Clear();
      return;
    }
    const std::vector<Variant>& elements = value.Elements();
    for (size_t i = 0; i < fields_.size() && i < elements.size(); ++i) fields_[i]->SetValue(elements[i]);
    return;
  }
  if (Field* field = GetField()) field->SetValue(value);
}

void TFieldDataLinkX::ActiveChanged() {
  // The control's load may free the control, and this link with it.
  if (CallFreeing([this] { UpdateField(); })) return;
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLinkX::DataEvent(DataEventKind event, qintptr info) {
  DataLink::DataEvent(event, info);
  if (event != deDisabledStateChange) return;
  if (info != 0) UpdateField();
  else fields_.clear();
}

void TFieldDataLinkX::EditingChanged() {
  const bool editing = DataLink::Editing() && CanModify();
  if (editing == editing_) return;
  editing_ = editing;
  modified_ = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLinkX::FocusControl(Field*& field) {
  if (!field || !HasField(field) || !control_) return;
  if (!control_->isEnabled() || !control_->isVisible() || control_->focusPolicy() == Qt::NoFocus) return;
  field = nullptr;
  control_->setFocus(Qt::OtherFocusReason);
}

void TFieldDataLinkX::LayoutChanged() { UpdateField(); }

void TFieldDataLinkX::RecordChanged(Field* field) {
  if (field && !HasField(field)) return;
  // The control's load may free the control, and this link with it.
  if (OnDataChange && CallFreeing([this] { OnDataChange(this); })) return;
  modified_ = false;
}

void TFieldDataLinkX::UpdateData() {
  if (unbound_) {
    if (modified_ && OnUpdateData) OnUpdateData(this);
    editing_ = false;
  } else if (modified_ && GetField() && OnUpdateData) {
    OnUpdateData(this);
  }
  modified_ = false;
}

void TFieldDataLinkX::SetByProgram(const std::function<void()>& set, bool inUpdateDataEvent,
                                   const std::function<void()>& writeBack) {
  if (!unbound_) {
    // Edit raises for a dataset that cannot take the value (closed, read-only) before the
    // control shows a value that nothing holds; one already editing stays as it is.
    if (DataSet* ds = GetDataSet()) ds->Edit();
  }
  const std::weak_ptr<const void> alive = life_.Watch();
  set();
  if (alive.expired() || inUpdateDataEvent) return;
  try {
    writeBack();
  } catch (...) {
    Reset();
    throw;
  }
}

}  // namespace velmora::grid
