// The date-time edit: a date, a time or both typed through a mask built from an edit format,
// its value Null or a date-time; the element under the caret stepped by the arrow keys, the
// wheel and an up-down button; a typed separator jumps to the next element; leaving fixes the
// parts; the main button drops down the month calendar, whose choice keeps the time of day.
#pragma once

#include "grid/base/edits/date_time_text.h"
#include "grid/base/edits/db_edit.h"

#include <QDate>

#include <functional>

namespace velmora::grid {

class TPopupMonthCalendarX;

enum TDateTimeKindX : quint8 { dtkDateX, dtkTimeX, dtkDateTimeX, dtkCustomX };

class TCustomDBDateTimeEditX : public TCustomDBEditX {
  Q_OBJECT

 public:
  explicit TCustomDBDateTimeEditX(QWidget* parent = nullptr);
  ~TCustomDBDateTimeEditX() override;

  TDateTimeKindX Kind() const { return kind_; }
  void SetKind(TDateTimeKindX kind);
  const QString& EditFormat() const { return editFormat_; }
  // Makes the kind custom; a malformed format throws.
  void SetEditFormat(const QString& format);
  const QString& DisplayFormat() const { return displayFormat_; }
  // The kind unless custom; "EditFormat" only for a custom kind.
  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);
  const date_time_text::ElementPlaces& Elements() const { return elements_; }
  bool CalendarDropped() const { return calendarDropped_; }
  // The calendar, made on first use.
  TPopupMonthCalendarX* Calendar();
  // Today for fixing missing parts; tests fix it.
  std::function<QDate()> Today = [] { return QDate::currentDate(); };

  // Steps the element under the caret.
  void StepCurrentElement(bool up);

  void CloseUp(bool accept) override;
  std::function<void(TCustomDBDateTimeEditX*, bool accept)> OnCloseUp;
  std::function<void(TCustomDBDateTimeEditX*)> OnDropDown;

  void ValidateEdit() override;

 protected:
  Variant GetVariantValue() const override { return value_; }
  void InternalSetText(const QString& text) override;
  void InternalSetValue(const Variant& value) override;
  void PutValueToDataLink() override;
  void DataChanged() override;
  void Change() override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void KeyPress(QChar& key) override;
  bool WantSpecialKey(int key) override;
  bool WheelTurned(QWheelEvent* event) override;
  bool PasteText(const QString& text) override;
  void DropDownOnButtonDown(bool notTopButton) override;
  void DropDown() override;
  bool event(QEvent* event) override;
  virtual void UpdateEditFormat();

 private:
  void SetTextNoParse(const QString& text);
  void ShowValue(const Variant& value);
  bool CanStep();
  int CurrentYear() const { return Today().year(); }

  TDateTimeKindX kind_ = dtkDateX;
  QString editFormat_;
  QString displayFormat_;
  date_time_text::ElementPlaces elements_;
  Variant value_ = Variant::Null();
  TPopupMonthCalendarX* calendar_ = nullptr;
  bool calendarDropped_ = false;
  bool inValidateEdit_ = false;
  bool settingTextNoParse_ = false;
  PostedMessageX calendarClosed_{pmCalendarCalculatorClosedX};
};

// The published class.
class TDBDateTimeEditX : public TCustomDBDateTimeEditX {
  Q_OBJECT

 public:
  using TCustomDBDateTimeEditX::TCustomDBDateTimeEditX;
};

}  // namespace velmora::grid
