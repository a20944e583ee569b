// The data link of one data-aware control: one field (or several named with ";") of a dataset
// through a data source, or, with neither a source nor a field name, an unbound value the link
// keeps itself while behaving towards the control as if a field were there.
#pragma once

#include "data/data_link.h"
#include "data/life_token.h"
#include "data/variant.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace velmora::grid {

class TFieldDataLinkX : public DataLink {
 public:
  using Notify = std::function<void(TFieldDataLinkX*)>;

  TFieldDataLinkX();

  // The control that owns the link: named in field-not-found errors and focused for a field.
  QWidget* Control() const { return control_; }
  void SetControl(QWidget* control) { control_ = control; }
  const QString& FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  bool MultiFields() const { return multiFields_; }
  void SetMultiFields(bool value) { multiFields_ = value; }
  void SetDataSource(DataSource* source);

  bool Unbound() const { return unbound_; }
  // Unbound, or the dataset is open and the field resolved.
  bool Active() const;
  // The link's own editing state, in both modes.
  bool Editing() const { return editing_; }
  bool CanModify() const;
  bool IsModified() const { return modified_; }
  Field* GetField() const { return fields_.empty() ? nullptr : fields_.front(); }
  int FieldsCount() const { return int(fields_.size()); }
  Field* GetFieldsField(int index) const;
  const Variant& UnboundValue() const { return unboundValue_; }

  // Answers whether the link is editing afterwards. Controls call it before every user change.
  bool Edit();
  // Whether Edit would leave the link editing, asked without starting anything.
  bool CanEdit() const;
  // The control's value now differs from what the link delivered.
  void Modified() { modified_ = true; }
  // The control reloads its value; Modified is cleared.
  void Reset() { RecordChanged(nullptr); }
  void SetText(const QString& text);
  void SetValue(const Variant& value);
  // A control's value set by the program: a bound dataset goes into editing, set runs, then
  // writeBack unless the control is inside its own write-back event; a failing write-back
  // reloads the control and propagates. A control that set's change handler freed (the link with
  // it) ends there.
  void SetByProgram(const std::function<void()>& set, bool inUpdateDataEvent, const std::function<void()>& writeBack);

  Notify OnDataChange;
  Notify OnEditingChange;
  Notify OnUpdateData;
  Notify OnActiveChange;

 protected:
  void ActiveChanged() override;
  void DataEvent(DataEventKind event, qintptr info) override;
  void EditingChanged() override;
  void FocusControl(Field*& field) override;
  void LayoutChanged() override;
  void RecordChanged(Field* field) override;
  void UpdateData() override;
  virtual void UpdateField();
  virtual bool CheckUnbound() const;

 private:
  void UpdateUnbound();
  bool HasField(const Field* field) const;

  QPointer<QWidget> control_;
  QString fieldName_;
  bool multiFields_ = false;
  bool unbound_ = true;
  bool editing_ = false;
  bool modified_ = false;
  std::vector<Field*> fields_;
  Variant unboundValue_ = Variant::Null();
  LifeToken life_;
};

}  // namespace velmora::grid
