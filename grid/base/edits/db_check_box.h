// The data-aware check box: a Boolean or text field through a field data link (or its own
// state when unbound), checked, unchecked or grayed; texts that mean checked and unchecked for
// text fields; clicks, Space (on release) and the caption's accelerator toggle it, Esc puts the
// stored state back. It paints its box with the library's button faces, classic, themed or
// flat, and its caption beside it.
#pragma once

#include "grid/base/edits/field_data_link.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/form_data.h"

#include "data/data_types.h"

#include <QAbstractButton>

#include <functional>
#include <memory>

namespace velmora { class DataSource; }

namespace velmora::grid {

class TCustomDBCheckBoxX : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TCustomDBCheckBoxX(QWidget* parent = nullptr);
  ~TCustomDBCheckBoxX() override;

  TFieldDataLinkX& DataLink() { return *dataLink_; }
  void SetDataSource(DataSource* source);
  void SetDataField(const QString& name);
  bool IsUnbound() const { return dataLink_->Unbound(); }
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool value) { dataLink_->SetReadOnly(value); }

  // The caption's side: taRightJustify puts it right of the box.
  FieldAlignment Alignment() const { return alignment_; }
  void SetAlignment(FieldAlignment alignment);
  bool AllowGrayed = false;
  bool AlwaysShowBorder() const { return alwaysShowBorder_; }
  void SetAlwaysShowBorder(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  Qt::CheckState State() const { return state_; }
  // Puts a bound box's dataset into editing and writes the state back.
  void SetState(Qt::CheckState state);
  bool Checked() const { return state_ == Qt::Checked; }
  void SetChecked(bool value) { SetState(value ? Qt::Checked : Qt::Unchecked); }
  // ";"-separated texts that mean checked and unchecked; "True" and "False" by default.
  const QString& ValueChecked() const { return valueChecked_; }
  void SetValueChecked(const QString& value);
  const QString& ValueUnchecked() const { return valueUnchecked_; }
  void SetValueUnchecked(const QString& value);
  bool ModifiedByUser() const { return modifiedByUser_; }
  TDynVarsX& DynProps() { return dynProps_; }

  std::function<void(TCustomDBCheckBoxX*, bool& handled)> OnUpdateData;
  std::function<void(TCustomDBCheckBoxX*)> OnClick;

  // The texts only when they are not "True" and "False"; the state only when unbound and not
  // unchecked.
  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);

  QSize sizeHint() const override;
  // The state the field's value stands for.
  Qt::CheckState FieldState() const;
  virtual void Toggle();
  virtual void UpdateData();

 protected:
  virtual void InternalSetState(Qt::CheckState state);
  virtual void PutStateToField();
  virtual void DrawControl(QPainter& painter, Qt::CheckState state, bool focused, bool down, bool hot);
  virtual void DrawCaption(QPainter& painter, const QRect& rect, bool focused);
  virtual void DrawCheck(QPainter& painter, const QRect& rect, Qt::CheckState state, bool down, bool hot, bool focused);

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Load();
  bool FocusingClick() const;
  static bool MatchesList(const QString& list, const QString& text);

  std::unique_ptr<TFieldDataLinkX> dataLink_;
  FieldAlignment alignment_ = taRightJustify;
  bool alwaysShowBorder_ = false;
  bool flat_ = false;
  bool modifiedByUser_ = false;
  bool mouseAboveControl_ = false;
  bool focusingClick_ = false;
  bool focusedIn_ = false;
  bool inUpdateDataEvent_ = false;
  bool spacePressed_ = false;
  bool leftDown_ = false;
  Qt::CheckState state_ = Qt::Unchecked;
  QString valueChecked_ = QStringLiteral("True");
  QString valueUnchecked_ = QStringLiteral("False");
  TDynVarsX dynProps_;
};

// The published class.
class TDBCheckBoxX : public TCustomDBCheckBoxX {
  Q_OBJECT

 public:
  using TCustomDBCheckBoxX::TCustomDBCheckBoxX;
};

}  // namespace velmora::grid
