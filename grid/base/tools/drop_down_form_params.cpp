// Drop-down form parameters of an edit button.
#include "grid/base/tools/drop_down_form_params.h"

#include <algorithm>

namespace velmora::grid {

// Notifies OnChange only when the name actually changes, so writing the same name again is silent.
void TDropDownFormCallParamsX::SetDropDownFormClassName(const QString& name) {
  if (name == dropDownFormClassName_) return;
  dropDownFormClassName_ = name;
  if (OnChange) OnChange(this);
}

// The stored pointer is a QPointer, so it reads back as null once the form widget is destroyed;
// OnChange fires only on a different pointer.
void TDropDownFormCallParamsX::SetDropDownForm(QWidget* form) {
  if (form == dropDownForm_) return;
  dropDownForm_ = form;
  if (OnChange) OnChange(this);
}

// The two private fields go through their setters, so OnChange fires for each of them that
// differs; the plain fields are copied silently, and OnChange itself is not copied.
void TDropDownFormCallParamsX::Assign(const TDropDownFormCallParamsX& source) {
  SetDropDownFormClassName(source.dropDownFormClassName_);
  AssignBackFieldNames = source.AssignBackFieldNames;
  Align = source.Align;
  PassParams = source.PassParams;
  PassFieldNames = source.PassFieldNames;
  SetDropDownForm(source.dropDownForm_);
  FormHeight = source.FormHeight;
  SaveFormSize = source.SaveFormSize;
  FormWidth = source.FormWidth;
}

// Each key is written only when its value differs from the default declared in the header (empty,
// daCenter, pspFieldValueX, -1, true), so a default object writes nothing.
void TDropDownFormCallParamsX::WriteFormData(FormData& data) const {
  if (!dropDownFormClassName_.isEmpty()) data.Write(QStringLiteral("DropDownFormClassName"), dropDownFormClassName_);
  if (!AssignBackFieldNames.isEmpty()) data.Write(QStringLiteral("AssignBackFieldNames"), AssignBackFieldNames);
  if (Align != daCenter) data.Write(QStringLiteral("Align"), int(Align));
  if (PassParams != pspFieldValueX) data.Write(QStringLiteral("PassParams"), int(PassParams));
  if (!PassFieldNames.isEmpty()) data.Write(QStringLiteral("PassFieldNames"), PassFieldNames);
  if (FormHeight != -1) data.Write(QStringLiteral("FormHeight"), FormHeight);
  if (!SaveFormSize) data.Write(QStringLiteral("SaveFormSize"), SaveFormSize);
  if (FormWidth != -1) data.Write(QStringLiteral("FormWidth"), FormWidth);
}

void TDropDownFormCallParamsX::ReadFormData(const FormData& data) {
  // The current name is the starting value, and the setter notifies only if the name read differs
  // from it.
  QString className = dropDownFormClassName_;
  data.Read(QStringLiteral("DropDownFormClassName"), className);
  SetDropDownFormClassName(className);
  data.Read(QStringLiteral("AssignBackFieldNames"), AssignBackFieldNames);
  int align = Align, pass = PassParams;
  data.Read(QStringLiteral("Align"), align);
  data.Read(QStringLiteral("PassParams"), pass);
  // Stored numbers are clamped onto the three enumerators: a stored 7 becomes 2 (daCenter, or
  // pspRecordValuesX), and -1 becomes 0.
  Align = TDropDownAlign(std::clamp(align, 0, 2));
  PassParams = TDropDownPassParamsX(std::clamp(pass, 0, 2));
  data.Read(QStringLiteral("PassFieldNames"), PassFieldNames);
  data.Read(QStringLiteral("FormHeight"), FormHeight);
  data.Read(QStringLiteral("SaveFormSize"), SaveFormSize);
  data.Read(QStringLiteral("FormWidth"), FormWidth);
}

}  // namespace velmora::grid
