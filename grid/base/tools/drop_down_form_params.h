// The parameters an edit button carries for showing a drop-down form: which form, how it is
// aligned, what it is passed and given back, and its size.
#pragma once

#include "grid/base/tools/form_data.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace velmora::grid {

enum TDropDownAlign : quint8 { daLeft, daRight, daCenter };
enum TDropDownPassParamsX : quint8 { pspByFieldNamesX, pspFieldValueX, pspRecordValuesX };

class TDropDownFormCallParamsX {
 public:
  TDropDownFormCallParamsX() = default;
  TDropDownFormCallParamsX(const TDropDownFormCallParamsX&) = delete;
  TDropDownFormCallParamsX& operator=(const TDropDownFormCallParamsX&) = delete;

  const QString& DropDownFormClassName() const { return dropDownFormClassName_; }
  void SetDropDownFormClassName(const QString& name);
  QWidget* DropDownForm() const { return dropDownForm_; }
  void SetDropDownForm(QWidget* form);

  // Plain fields.
  QString AssignBackFieldNames;
  TDropDownAlign Align = daCenter;
  TDropDownPassParamsX PassParams = pspFieldValueX;
  QString PassFieldNames;
  int FormHeight = -1;
  bool SaveFormSize = true;
  int FormWidth = -1;
  std::function<void(TDropDownFormCallParamsX*)> OnChange;

  void Assign(const TDropDownFormCallParamsX& source);
  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);

 private:
  QString dropDownFormClassName_;
  QPointer<QWidget> dropDownForm_;
};

}  // namespace velmora::grid
