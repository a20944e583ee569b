// The number edit: a value that is Null or a double, typed through a filter, stepped by the
// up-down button, the arrow keys and the wheel, clamped and rounded on every user change,
// shown in the edit format while focused and the display format otherwise; with a drop-down
// main button it opens the popup calculator.
#pragma once

#include "grid/base/edits/db_edit.h"

namespace velmora::grid {

class TPopupCalculatorX;

class TCustomDBNumberEditX : public TCustomDBEditX {
  Q_OBJECT

 public:
  explicit TCustomDBNumberEditX(QWidget* parent = nullptr);
  ~TCustomDBNumberEditX() override;

  bool Currency() const;
  void SetCurrency(bool value);
  unsigned DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(unsigned value);
  QString DisplayFormat() const;
  void SetDisplayFormat(const QString& format);
  double Increment() const { return increment_; }
  void SetIncrement(double value) { increment_ = value; }
  // The explicit bound, else the bound field's, else 0. Clamping reads only explicit bounds.
  double MinValue() const;
  double MaxValue() const;
  void SetMinValue(double value);
  void SetMaxValue(double value);
  const QString& FocusedFormat() const { return focusedFormat_; }
  bool CalculatorDropped() const { return calculatorDropped_; }
  // The calculator, made on first use.
  virtual TPopupCalculatorX* GetCalculator();
  virtual QString GetDisplayTextOfValue() const;
  // One step up or down, as the up-down button, the arrows and the wheel do.
  void IncrementValue(bool up);

  std::function<void(TCustomDBNumberEditX*, bool accept)> OnCloseUp;
  std::function<void(TCustomDBNumberEditX*)> OnDropDown;

  void CloseUp(bool accept) override;

 protected:
  FieldAlignment GetDefaultAlignment() const override;
  Qt::Alignment NativeAlignment() const override;
  QString GetDisplayText() const override { return GetDisplayTextOfValue(); }
  Variant GetVariantValue() const override { return value_; }
  void InternalSetText(const QString& text) override;
  void InternalSetValue(const Variant& value) override;
  void PutValueToDataLink() override;
  void DataChanged() override;
  void Change() override;
  bool BodyEvent(QEvent* event) override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void KeyPress(QChar& key) override;
  bool WantSpecialKey(int key) override;
  bool WheelTurned(QWheelEvent* event) override;
  bool PasteText(const QString& text) override;
  void DropDownOnButtonDown(bool notTopButton) override;
  void DropDown() override;
  bool event(QEvent* event) override;

 private:
  enum StoredFlag : quint8 { sfDisplayFormat = 1, sfCurrency = 2, sfMaxValue = 4, sfMinValue = 8 };

  double Check(double value) const;
  void SetTextQuietly(const QString& text);
  void ReformatText(const QString& text);
  bool IsUpDownStyle() const;

  quint8 storedFlags_ = 0;
  bool calculatorDropped_ = false;
  bool currencyValue_ = false;
  unsigned decimalPlaces_ = 2;
  QString displayFormatValue_;
  TPopupCalculatorX* calculator_ = nullptr;
  QString focusedFormat_;
  double increment_ = 1;
  bool quietTextChange_ = false;
  double minValueValue_ = 0;
  double maxValueValue_ = 0;
  Variant value_ = Variant::Null();
  PostedMessageX calculatorClosed_{pmCalendarCalculatorClosedX};
};

// The published class.
class TDBNumberEditX : public TCustomDBNumberEditX {
  Q_OBJECT

 public:
  using TCustomDBNumberEditX::TCustomDBNumberEditX;
};

}  // namespace velmora::grid
